#pragma once

#include "import/epanet_result_import.h"
#include "model/hydraulic_simulation_status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The map of an input file as its text and the engine give it, before any
// transformation to WGS 84.
namespace epanet_inp_import {

struct SourceMapLabel {
    double x = 0.0;
    double y = 0.0;
    QString text;
    QString anchorNodeId;
};

// What [BACKDROP] and [LABELS] say; the engine keeps neither.
struct SourceMapMetadata {
    EpanetImportMapUnits units = EpanetImportMapUnits::None;
    QString unitsText;
    bool unitsDeclared = false;
    bool epsgDeclared = false;
    qint32 epsgCode = 0;
    QList<SourceMapLabel> labels;
    bool backdropSeen = false;
    std::optional<EpanetImportSourcePoint> lowerLeft;
    std::optional<EpanetImportSourcePoint> upperRight;
    QString file;
    EpanetImportSourcePoint offset;
};

// In engine index order.
struct ImportedNodeCoordinate {
    QString id;
    double x = 0.0;
    double y = 0.0;
    bool hasCoordinate = false;
};

struct ImportedLinkVertices {
    QString id;
    QList<EpanetImportSourcePoint> vertices;
};

// value receives the conversion in every case; true only for a finite number.
bool parseDouble(const QString& text, double& value);

class InpSourceText;

// Takes [BACKDROP] and [LABELS] from the file's text, and [VERTICES] for the
// positions the engine drops; malformed lines become warnings.
void parseSourceMapMetadata(const InpSourceText& text, EpanetResultImport& result, SourceMapMetadata& metadata);

// Every diagnostic of the geometry import; a lossy one clears clean.
void appendGeometryDiagnostic(EpanetResultImport& result,
                              HydraulicSimulationDiagnosticSeverity severity,
                              const QString& message, const QStringList& details, bool lossy);

} // namespace epanet_inp_import

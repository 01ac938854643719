#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"
#include "model/hydraulic_headloss_formula.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The project-wide options of an epanet-js project: analysis options, the
// pipe material library and the water-quality analysis. Every value that
// cannot be taken over becomes a diagnostic; the conversion goes on.
namespace EpanetJsSettings {

// The object in simulation_settings.data; empty when there is none or it is
// not a JSON object (then with a warning).
QJsonObject simulationSettingsObject(const EpanetJsProjectSnapshot& snapshot,
    EpanetJsProjectConversionResult& result);
void mapHeadlossFormula(const QJsonObject& projectSettings, EpanetJsProjectConversionResult& result);
// A present member must be a non-negative whole number of seconds.
void setUnsignedSecondsIfPresent(const QJsonObject& timing, const QString& key, quint64& target,
    EpanetJsProjectConversionResult& result);
// Times, hydraulics, reactions, energy and report options, in canonical units.
void mapSimulationSettings(const QJsonObject& simulationSettings, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
// Trimmed, lower-case, without spaces, underscores and hyphens.
QString normalizedSettingToken(QString token);

// Appends the library's materials, with roughness by age for the network's
// headloss formula, to the network.
void importPipeMaterials(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
QString projectPipeLibraryText(const EpanetJsProjectSnapshot& snapshot);
// Trimmed and case-folded: materials match and keep their UUID by this key.
QString pipeMaterialLookupKey(const QString& text);
std::optional<double> pipeLibraryRoughnessToCanonical(double value, HydraulicHeadlossFormula formula,
    const QString& roughnessUnit, const QString& flowUnit);

// Appends the one water-quality analysis the project asks for, if any, and
// reports the quality field only with one.
void mapQualitySimulationSettings(const QJsonObject& simulationSettings, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);

} // namespace EpanetJsSettings

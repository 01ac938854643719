#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The "pumps" and "valves" tables of an epanet-js project. A pump or valve is
// appended even when some of its fields drew errors, except a valve of an
// unknown kind.
namespace EpanetJsPumpsValves {

// Pumps, then valves.
void importPumpsAndValves(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
void importPumps(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
void importValves(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);

// Kilowatts or mechanical horsepower; no value for any other unit.
std::optional<double> powerToKw(double value, const QString& powerUnit);
HydraulicLinkPumpDefinitionType pumpDefinitionForCurve(const QString& definitionType, int headCurvePoints);
std::optional<HydraulicLinkValveType> valveType(const QString& valveKind);
// The points between the first and the last of the row's "coords".
void importLinkVertices(const EpanetJsRow& row, qint64 sourceId, const QString& table, const QString& kind,
    QList<HydraulicLinkVertex>& vertices, EpanetJsProjectConversionResult& result);
void importPumpStatus(const EpanetJsRow& row, qint64 sourceId, HydraulicLinkPump& pump,
    EpanetJsProjectConversionResult& result);
void importValveStatus(const EpanetJsRow& row, qint64 sourceId, HydraulicLinkValve& valve,
    EpanetJsProjectConversionResult& result);
// Appends the head curve written in the row's "curve_points"; null when there
// is none or it cannot be converted.
QUuid importInlinePumpHeadCurve(const EpanetJsRow& row, qint64 sourceId, const QString& pumpId,
    const QString& flowUnit, const QString& headUnit, EpanetJsProjectConversionResult& result);

} // namespace EpanetJsPumpsValves

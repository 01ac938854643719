#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QJsonObject>
#include <QString>

// Junctions, reservoirs, tanks, junction demands and emitters of an
// epanet-js project. Every value that cannot be taken over is an error; the
// node is still appended so that one pass reports every problem.
namespace EpanetJsNodes {

// Junctions, reservoirs, tanks, then junction demands.
void importNodes(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
void importJunctions(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
void importReservoirs(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
void importTanks(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
void importJunctionDemands(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
// Needs the junctions and the network's specific gravity in place.
void applyEmitterSettings(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    const QJsonObject& simulationSettings, EpanetJsProjectConversionResult& result);

// False after an error; an absent value leaves the target and is an error
// only when required.
bool importLengthValue(const EpanetJsRow& row, const QString& column, const QString& unit, double& target,
    const QString& table, qint64 sourceId, EpanetJsProjectConversionResult& result, bool required);
bool importVolumeValue(const EpanetJsRow& row, const QString& column, const QString& unit, double& target,
    const QString& table, qint64 sourceId, EpanetJsProjectConversionResult& result);

} // namespace EpanetJsNodes

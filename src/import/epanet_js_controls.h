#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// Pump and valve controls of an epanet-js project: the structured
// level-setting controls and the raw control texts. Whatever cannot be
// translated faithfully is an error, and every control is still examined.
namespace EpanetJsControls {

// Structured controls, then raw controls.
void importControls(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
void importStructuredControls(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
// True when a simple control was appended.
bool importStructuredPumpLevelAction(const QJsonObject& action, const QString& sourceId, const QString& actionName,
    HydraulicControlSimpleType type, HydraulicControlActionType actionType, const QUuid& pumpUuid,
    const QUuid& tankUuid, const QString& levelUnit, EpanetJsProjectConversionResult& result);
// The trimmed text "id", else "control-<1-based position>".
QString structuredControlSourceId(const QJsonObject& control, qint64 position);
bool networkHasPump(const NetworkHydraulic& network, const QUuid& uuid);
bool networkHasTank(const NetworkHydraulic& network, const QUuid& uuid);
const HydraulicLinkValve* networkValveByUuid(const NetworkHydraulic& network, const QUuid& uuid);

void importRawControls(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
// False when the template is not of the one translated form; a template of
// that form reports its own problems and gives true.
bool importRawSimpleLevelControl(const QJsonObject& control, qint64 position, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
bool applyRawSimpleControlAction(const QString& action, const QUuid& linkUuid, const QJsonObject& projectSettings,
    const QString& label, HydraulicControlSimple& control, EpanetJsProjectConversionResult& result);
// The asset id of the placeholder when its reference is usable and plays
// the expected role.
std::optional<qint64> rawControlAssetId(const QJsonArray& references, int placeholder, bool expectActionTarget,
    const QString& label, EpanetJsProjectConversionResult& result);

} // namespace EpanetJsControls

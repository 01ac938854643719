#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// Pump and valve controls of an epanet-js project: the structured
// level-setting controls and the raw control texts. Whatever cannot be
// translated faithfully is an error, and every control is still examined.
namespace EpanetJsControls {

// An error of the controls table, which no row id locates.
void appendControlsError(EpanetJsProjectConversionResult& result, const QString& code, const QString& message);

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

// The JSON document in the "data" column of the table's first row. None when
// the table or its text is absent, or, after the given error, when the text
// is not a JSON document of the wanted kind (array or object).
std::optional<QJsonDocument> controlsDataDocument(const EpanetJsProjectSnapshot& snapshot, const QString& table,
    bool wantArray, const QString& errorCode, const QString& errorMessage, EpanetJsProjectConversionResult& result);

// A numeric valve setting in model units by valve type. On failure, the
// quantity ("pressure" or "flow") whose project unit cannot be converted, with
// that unit; a GPV setting fails with an empty quantity.
struct ValveSettingFailure {
    QString quantity;
    QString unit;
};
std::optional<ValveSettingFailure> assignValveSetting(HydraulicLinkValveType type, double value,
    const QJsonObject& projectSettings, double specificGravity, HydraulicControlLinkSetting& setting);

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
// One keyword statement of a rule template.
struct RawRuleStatement {
    QString keyword;   // upper case
    QString text;      // the words up to the next keyword, trimmed
};

// True when the rule was appended; a rule converts whole or not at all.
bool importRawRule(const QJsonObject& rule, qint64 position, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
// Without comments, split at the keywords; words before the first are dropped.
QList<RawRuleStatement> rawRuleStatements(const QString& templateText);
bool importRawRulePremise(const RawRuleStatement& statement, const QJsonArray& references,
    const QJsonObject& projectSettings, const QString& ruleName, HydraulicControlRule& rule,
    EpanetJsProjectConversionResult& result);
bool importRawRuleAction(const RawRuleStatement& statement, const QJsonArray& references,
    const QJsonObject& projectSettings, const QString& ruleName, QList<HydraulicControlRuleAction>& actions,
    EpanetJsProjectConversionResult& result);
bool assignRawRulePremiseValue(HydraulicControlRulePremise& premise, const QString& valueText,
    const QJsonObject& projectSettings, const QString& ruleName, EpanetJsProjectConversionResult& result);
bool assignRawRuleLinkSetting(const QUuid& linkUuid, double value, const QJsonObject& projectSettings,
    const QString& ruleName, HydraulicControlLinkSetting& setting, EpanetJsProjectConversionResult& result);
std::optional<QUuid> rawRuleResolveObjectUuid(const QString& objectToken, int placeholder, bool expectActionTarget,
    const QJsonArray& references, const QString& ruleName, EpanetJsProjectConversionResult& result);
bool rawRuleVariableAllowedForObject(HydraulicControlRuleObject object, HydraulicControlRuleVariable variable,
    const QUuid& objectUuid, const NetworkHydraulic& network);
std::optional<HydraulicControlRuleVariable> rawRuleVariable(const QString& token);
std::optional<HydraulicControlRuleOperator> rawRuleComparison(const QString& token);
std::optional<HydraulicControlRuleStatus> rawRuleStatus(const QString& token);
bool rawRuleObjectMatchesTable(const QString& objectToken, const QString& table);
// Hours, "h:mm[:ss]", with " AM"/" PM" on a 12-hour clock; a clock time is
// below a day.
std::optional<qint64> rawRuleTimeSeconds(const QString& text, bool clockTime);
std::optional<qint64> rawRuleAssetId(const QJsonArray& references, int placeholder, bool expectActionTarget,
    const QString& ruleName, EpanetJsProjectConversionResult& result);

} // namespace EpanetJsControls

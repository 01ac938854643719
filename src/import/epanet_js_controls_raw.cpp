/*
 * Translates raw control texts, in which assets appear as numbered placeholders, into simple
 * controls, and hands raw rules to importRawRule. For a simple control, a pattern splits the
 * template, the placeholders are looked up in the control's asset references, and the id map turns
 * the asset ids into UUIDs. Trigger and action are then filled into a local control that joins the
 * network only when both succeed. The id map, pumps and valves must therefore be complete
 * beforehand. Failures are reported where they are found, with a label that gives the control's
 * position.
 */
#include "import/epanet_js_controls.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_units.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

using namespace EpanetJsConversionCommon;
using EpanetJsControls::appendControlsError;

// Who asks for an asset id: "control" or "rule" in the codes, "simple
// control" or "rule" and the label in the messages.
struct AssetOwner {
    const char* code;
    const char* kind;
    QString label;
};

// Resolves a placeholder for simple controls and rules alike, so that both apply the same checks;
// only the wording and the codes differ by owner.
std::optional<qint64> assetId(const QJsonArray& references, int placeholder, bool expectActionTarget,
    const AssetOwner& owner, EpanetJsProjectConversionResult& result)
{
    // The owner's code and the kind of failure build the diagnostic code: "rule" and "role" give
    // "invalid-raw-rule-asset-role".
    const auto fail = [&](const char* code, const char* message) {
        appendControlsError(result,
            QStringLiteral("invalid-raw-%1-asset-%2").arg(QLatin1String(owner.code), QLatin1String(code)),
            QStringLiteral("epanet-js raw %1 '%2' %3 %4.")
                .arg(
                    QLatin1String(owner.kind), owner.label, QLatin1String(message), QString::number(placeholder)));
        return std::nullopt;
    };
    // A placeholder is an index from zero into the references: with two references {{1}} is the
    // last and {{2}} is an error.
    if (placeholder < 0 || placeholder >= references.size() || !references.at(placeholder).isObject())
        return fail("reference", "references missing asset placeholder");
    const QJsonObject reference = references.at(placeholder).toObject();
    const std::optional<qint64> id = jsonIntegerValue(reference.value(QStringLiteral("assetId")));
    // Asset ids start at 1, so zero and negative ids are refused along with missing or non-integer
    // ones.
    if (!id || *id <= 0)
        return fail("reference", "has an invalid asset id at placeholder");
    // The link acted upon must be marked as action target and the trigger node must not be, which
    // catches swapped references. A missing mark counts as false.
    if (reference.value(QStringLiteral("isActionTarget")).toBool(false) != expectActionTarget)
        return fail("role", "has an unexpected asset role at placeholder");
    return id;
}

// "LINK {{0}} OPEN IF NODE {{1}} BELOW 2.5" is captured as 0, OPEN, 1, BELOW and 2.5, in groups 1
// to 5. Callers use these group numbers, so a new capturing group would shift them. Time-based
// controls do not match.
const QRegularExpression& simpleControlPattern()
{
    // The inner groups are non-capturing, because this text is put into the pattern twice and
    // would otherwise change the group numbers. A sign is allowed here; negative actions are
    // refused later with an error of their own.
    static const QString number = QStringLiteral(R"([-+]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][-+]?\d+)?)");
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*LINK\s+\{\{(\d+)\}\}\s+(OPEN|CLOSED|CLOSE|%1)\s+IF\s+NODE\s+\{\{(\d+)\}\}\s+)"
                       R"((BELOW|ABOVE)\s+(%1)\s*$)")
            .arg(number),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Sets the level or pressure threshold by the trigger node's kind; false
// after reporting.
bool setTrigger(qint64 nodeId, double threshold, const QJsonObject& projectSettings, const QString& label,
    HydraulicControlSimple& control, EpanetJsProjectConversionResult& result)
{
    // The meaning of the threshold depends on the table the node comes from, so an id found in no
    // node table or in several is refused rather than guessed.
    const QList<QString> tables = result.idMap.nodeTablesForId(nodeId);
    if (tables.size() != 1) {
        appendControlsError(result, QStringLiteral("ambiguous-raw-control-node-reference"),
            QStringLiteral("epanet-js raw simple control '%1' cannot determine the node type for id %2.")
                .arg(label)
                .arg(nodeId));
        return false;
    }
    const QJsonObject units = projectUnitsObject(projectSettings);
    // At a junction the threshold is a pressure and is stored as head; at other nodes it is a
    // level and is stored as a length. Just one of the two trigger members is set.
    if (tables.constFirst() == QLatin1String("junctions")) {
        const QString unit = firstUnit(units, {QStringLiteral("pressure")});
        const auto head = EpanetJsUnits::pressureToHeadM(threshold, unit, result.network.specificGravity);
        if (!head) {
            appendControlsError(result, QStringLiteral("unsupported-raw-control-pressure-unit"),
                QStringLiteral(
                    "ZARVO cannot convert the junction-pressure trigger in epanet-js raw simple control "
                    "'%1' with unit '%2'.")
                    .arg(label, unit));
            return false;
        }
        control.triggerPressureHeadM = *head;
        return true;
    }
    const QString unit = firstUnit(units, {QStringLiteral("level")});
    const auto level = EpanetJsUnits::lengthToM(threshold, unit);
    if (!level) {
        appendControlsError(result, QStringLiteral("unsupported-raw-control-level-unit"),
            QStringLiteral(
                "ZARVO cannot convert the tank/reservoir level trigger in epanet-js raw simple control '%1' "
                "with unit '%2'.")
                .arg(label, unit));
        return false;
    }
    control.triggerWaterLevelM = *level;
    return true;
}

// A numeric setting of a valve by its type; false after reporting.
bool setValveSetting(const HydraulicLinkValve& valve, double value, const QJsonObject& projectSettings,
    const QString& label, HydraulicControlLinkSetting& setting, EpanetJsProjectConversionResult& result)
{
    // An empty result is success. Otherwise the quantity in the failure selects the message, since
    // the shared function reports nothing itself.
    const std::optional<EpanetJsControls::ValveSettingFailure> failure = EpanetJsControls::assignValveSetting(
        valve.valveType, value, projectSettings, result.network.specificGravity, setting);
    if (!failure)
        return true;
    if (failure->quantity == QLatin1String("pressure")) {
        appendControlsError(result, QStringLiteral("unsupported-raw-control-valve-pressure-unit"),
            QStringLiteral(
                "ZARVO cannot convert the pressure setting in epanet-js raw simple control '%1' with "
                "unit '%2'.")
                .arg(label, failure->unit));
        return false;
    }
    if (failure->quantity == QLatin1String("flow")) {
        appendControlsError(result, QStringLiteral("unsupported-raw-control-valve-flow-unit"),
            QStringLiteral(
                "ZARVO cannot convert the flow setting in epanet-js raw simple control '%1' with unit "
                "'%2'.")
                .arg(label, failure->unit));
        return false;
    }
    // Neither pressure nor flow was named, which leaves the setting of a GPV.
    appendControlsError(result, QStringLiteral("unsupported-raw-control-gpv-setting"),
        QStringLiteral(
            "epanet-js raw simple control '%1' uses a numeric GPV setting that the ZARVO simple-control "
            "model cannot represent faithfully.")
            .arg(label));
    return false;
}

} // namespace

namespace EpanetJsControls {

void importRawControls(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const std::optional<QJsonDocument> document = controlsDataDocument(snapshot, QStringLiteral("raw_controls"),
        false, QStringLiteral("invalid-raw-controls-json"),
        QStringLiteral("epanet-js raw_controls.data is not a valid JSON object."), result);
    if (!document)
        return;
    // A missing member, or one that is no array, reads as an empty array, so the loop does not run
    // and the rules are still imported.
    const QJsonArray simple = document->object().value(QStringLiteral("simple")).toArray();
    for (qint64 i = 0; i < simple.size(); ++i) {
        if (!simple.at(i).isObject()) {
            appendControlsError(result, QStringLiteral("invalid-raw-simple-control"),
                QStringLiteral("epanet-js raw simple control %1 is not an object.").arg(i + 1));
        } else if (!importRawSimpleLevelControl(simple.at(i).toObject(), i, projectSettings, result)) {
            // False means only that the template has another form. A recognised template with a
            // bad reference or unit has reported that already and does not get this second, vaguer
            // error.
            appendControlsError(result, QStringLiteral("unsupported-raw-simple-control"),
                QStringLiteral(
                    "epanet-js raw simple control %1 uses a template that ZARVO does not translate yet: %2")
                    .arg(i + 1)
                    .arg(simple.at(i).toObject().value(QStringLiteral("template")).toString()));
        }
    }
    const QJsonArray rules = document->object().value(QStringLiteral("rules")).toArray();
    for (qint64 i = 0; i < rules.size(); ++i) {
        if (!rules.at(i).isObject()) {
            appendControlsError(result, QStringLiteral("invalid-raw-rule"),
                QStringLiteral("epanet-js raw rule %1 is not an object.").arg(i + 1));
        } else if (!importRawRule(rules.at(i).toObject(), i, projectSettings, result)) {
            // By its declaration importRawRule gives true only for an appended rule, so each rule
            // left out is quoted here, whatever the reason. The simple controls above differ in
            // this.
            appendControlsError(result, QStringLiteral("unsupported-raw-rule"),
                QStringLiteral(
                    "epanet-js raw rule %1 uses syntax or semantics that ZARVO cannot translate faithfully: %2")
                    .arg(i + 1)
                    .arg(rules.at(i).toObject().value(QStringLiteral("template")).toString()));
        }
    }
}

// After the match the method stops at the first stage that fails: references, UUIDs, threshold,
// trigger, then action. Each of these stages reports its problem and ends in true, so true does
// not tell that a control was added.
bool importRawSimpleLevelControl(const QJsonObject& control, qint64 position, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const QString label = QStringLiteral("raw-simple-%1").arg(position + 1);
    const QString text = control.value(QStringLiteral("template")).toString().trimmed();
    const QRegularExpressionMatch match = simpleControlPattern().match(text);
    if (!match.hasMatch())
        return false;
    bool linkOk = false;
    bool nodeOk = false;
    // The pattern admits any number of digits, so a placeholder too large for an int matches but
    // fails here, and the template then counts as not translated.
    const int linkPlaceholder = match.captured(1).toInt(&linkOk);
    const int nodePlaceholder = match.captured(3).toInt(&nodeOk);
    if (!linkOk || !nodeOk)
        return false;

    const QJsonArray references = control.value(QStringLiteral("assetReferences")).toArray();
    // Both placeholders are resolved before either result is tested, so that one import shows the
    // errors of both.
    const std::optional<qint64> linkId = rawControlAssetId(references, linkPlaceholder, true, label, result);
    const std::optional<qint64> nodeId = rawControlAssetId(references, nodePlaceholder, false, label, result);
    if (!linkId || !nodeId)
        return true;
    // Link ids are looked up without knowing the table, so a null UUID stands for an unknown id as
    // well as for one that several link tables share.
    const QUuid link = result.idMap.linkUuid(*linkId);
    if (link.isNull()) {
        appendControlsError(result, QStringLiteral("missing-raw-control-link-reference"),
            QStringLiteral("epanet-js raw simple control '%1' references missing or ambiguous link id %2.")
                .arg(label)
                .arg(*linkId));
        return true;
    }
    const QUuid node = result.idMap.nodeUuid(*nodeId);
    if (node.isNull()) {
        appendControlsError(result, QStringLiteral("missing-raw-control-node-reference"),
            QStringLiteral("epanet-js raw simple control '%1' references missing or ambiguous node id %2.")
                .arg(label)
                .arg(*nodeId));
        return true;
    }
    // The pattern vouches for the form of the number, not for its range, so the conversion is
    // still tested.
    const std::optional<double> threshold = cNumber(match.captured(5));
    if (!threshold) {
        appendControlsError(result, QStringLiteral("invalid-raw-control-trigger-value"),
            QStringLiteral("epanet-js raw simple control '%1' has an invalid trigger value.").arg(label));
        return true;
    }
    HydraulicControlSimple simpleControl;
    // The id counts from one and the UUID name from zero: the first control is "RAW_SIMPLE_1" with
    // a name ending in "/0". Both follow the position, so inserting a control before others
    // changes theirs. A different base for the name would change every UUID derived here.
    simpleControl.id = QStringLiteral("RAW_SIMPLE_%1").arg(position + 1);
    simpleControl.uuid =
        uuidV5(result.network.uuid, QStringLiteral("epanet-js/raw-controls/simple/%1").arg(position).toUtf8());
    // The pattern ignores case, so the captured word may be "below" and has to be compared in the
    // same way. It admits only the two words, so anything else is ABOVE.
    simpleControl.type = match.captured(4).compare(QLatin1String("BELOW"), Qt::CaseInsensitive) == 0
        ? HydraulicControlSimpleType::BelowLevelOrPressure
        : HydraulicControlSimpleType::AboveLevelOrPressure;
    simpleControl.linkUuid = link;
    simpleControl.triggerNodeUuid = node;
    simpleControl.enabled = true;
    // The action is looked at only after the trigger succeeded, so a control with both wrong
    // reports the trigger alone. The half-filled local control is then dropped.
    if (setTrigger(*nodeId, *threshold, projectSettings, label, simpleControl, result)
        && applyRawSimpleControlAction(match.captured(2), link, projectSettings, label, simpleControl, result))
        result.network.controlsSimple.append(simpleControl);
    return true;
}

// Fills in the action of the given control, which the caller must discard on false, as the action
// may already be set by then.
bool applyRawSimpleControlAction(const QString& action, const QUuid& linkUuid, const QJsonObject& projectSettings,
    const QString& label, HydraulicControlSimple& control, EpanetJsProjectConversionResult& result)
{
    // The words are tried before the number, and both CLOSE and CLOSED are taken as closing.
    const QString word = action.trimmed().toUpper();
    if (word == QLatin1String("OPEN")) {
        control.action = HydraulicControlActionType::Open;
        return true;
    }
    if (word == QLatin1String("CLOSED") || word == QLatin1String("CLOSE")) {
        control.action = HydraulicControlActionType::Close;
        return true;
    }
    const std::optional<double> value = cNumber(action);
    // Zero is a valid setting; a negative one such as -1 passes the pattern and is stopped here.
    if (!value || *value < 0) {
        appendControlsError(result, QStringLiteral("invalid-raw-simple-control-action"),
            QStringLiteral("epanet-js raw simple control '%1' has unsupported action '%2'.").arg(label, action));
        return false;
    }
    control.action = HydraulicControlActionType::Setting;
    // What a number means depends on the link: a speed for a pump, or for a valve a quantity
    // chosen by its type. The same 50 is a flow for an FCV and a percentage for a PCV.
    if (networkHasPump(result.network, linkUuid)) {
        control.setting.pumpSpeed = *value;
        return true;
    }
    if (const HydraulicLinkValve* valve = networkValveByUuid(result.network, linkUuid))
        return setValveSetting(*valve, *value, projectSettings, label, control.setting, result);
    // The link exists but is neither pump nor valve, for example a pipe, which can be opened or
    // closed but takes no number.
    appendControlsError(result, QStringLiteral("unsupported-raw-simple-control-setting-target"),
        QStringLiteral(
            "epanet-js raw simple control '%1' uses numeric setting %2 on a link type that cannot accept a "
            "numeric ZARVO simple-control setting.")
            .arg(label, QString::number(*value, 'g', 6)));
    return false;
}

std::optional<qint64> rawControlAssetId(const QJsonArray& references, int placeholder, bool expectActionTarget,
    const QString& label, EpanetJsProjectConversionResult& result)
{
    // The codes begin with "invalid-raw-control-asset-", while the messages speak of a "simple
    // control".
    return assetId(references, placeholder, expectActionTarget, {"control", "simple control", label}, result);
}

std::optional<qint64> rawRuleAssetId(const QJsonArray& references, int placeholder, bool expectActionTarget,
    const QString& ruleName, EpanetJsProjectConversionResult& result)
{
    // Rules use the same lookup under their own name, with codes that begin with
    // "invalid-raw-rule-asset-".
    return assetId(references, placeholder, expectActionTarget, {"rule", "rule", ruleName}, result);
}

} // namespace EpanetJsControls

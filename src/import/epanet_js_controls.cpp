/*
 * Turns the structured level-setting controls of a project into simple pump controls, and supplies
 * the JSON loading, error reporting, valve setting and network lookups that the raw controls use
 * too. Controls flow from the first row's JSON text through id checks and unit conversion into
 * result.network.controlsSimple, while problems become diagnostics in the same result. The
 * network's UUID, pumps, tanks, valves and id map must be filled in before any control is
 * imported, because references are resolved against them. A control that fails is reported and the
 * loop goes on to the next one.
 */
#include "import/epanet_js_controls.h"

#include "import/epanet_js_code_page_texts.h"
#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_units.h"
#include "model/throwing_hash.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using namespace EpanetJsConversionCommon;
using EpanetJsControls::appendControlsError;

// The pump and the tank of a level-setting control; no value after reporting.
std::optional<std::pair<QUuid, QUuid>> levelSettingEnds(const QJsonObject& control, const QString& sourceId,
    EpanetJsProjectConversionResult& result)
{
    // A missing or non-integer id gives a null UUID, so it ends in the same error as an id that
    // the map does not know.
    const auto uuidOf = [&](const char* member, const char* table) {
        const std::optional<qint64> id = jsonIntegerValue(control.value(QLatin1String(member)));
        return id ? result.idMap.uuidFor(QLatin1String(table), *id) : QUuid();
    };
    const QUuid pump = uuidOf("linkId", "pumps");
    // A mapped UUID alone is not enough: the pump must also be in the network, or the control
    // would point at a link that is not there.
    if (pump.isNull() || !EpanetJsControls::networkHasPump(result.network, pump)) {
        appendControlsError(result, QStringLiteral("missing-level-setting-link-reference"),
            QStringLiteral("epanet-js level-setting control '%1' references a missing or non-pump link.")
                .arg(sourceId));
        return std::nullopt;
    }
    const QUuid tank = uuidOf("tankId", "tanks");
    if (tank.isNull() || !EpanetJsControls::networkHasTank(result.network, tank)) {
        appendControlsError(result, QStringLiteral("missing-level-setting-tank-reference"),
            QStringLiteral("epanet-js level-setting control '%1' references a missing tank.").arg(sourceId));
        return std::nullopt;
    }
    return std::pair(pump, tank);
}

// One source control becomes up to two simple controls on the same pump and tank. With on at level
// 2 and off at level 5, the pump opens when the tank is below 2 and closes when it is above 5.
void importStructuredControl(const QJsonObject& control, const QString& sourceId, const QString& levelUnit,
    EpanetJsProjectConversionResult& result)
{
    const QString type = control.value(QStringLiteral("type")).toString().trimmed().toLower();
    if (type != QLatin1String("level-setting")) {
        appendControlsError(result, QStringLiteral("unsupported-structured-control-type"),
            QStringLiteral("epanet-js structured control '%1' uses unsupported type '%2'.").arg(sourceId, type));
        return;
    }
    const std::optional<std::pair<QUuid, QUuid>> ends = levelSettingEnds(control, sourceId, result);
    if (!ends)
        return;
    const QJsonValue on = control.value(QStringLiteral("on"));
    const QJsonValue off = control.value(QStringLiteral("off"));
    // The two actions are independent: if this one fails with its own error, the off action is
    // still tried.
    if (on.isObject())
        EpanetJsControls::importStructuredPumpLevelAction(on.toObject(), sourceId, QStringLiteral("on"),
            HydraulicControlSimpleType::BelowLevelOrPressure, HydraulicControlActionType::Open, ends->first,
            ends->second, levelUnit, result);
    if (off.isObject())
        EpanetJsControls::importStructuredPumpLevelAction(off.toObject(), sourceId, QStringLiteral("off"),
            HydraulicControlSimpleType::AboveLevelOrPressure, HydraulicControlActionType::Close, ends->first,
            ends->second, levelUnit, result);
    if (!on.isObject() && !off.isObject())
        appendControlsError(result, QStringLiteral("empty-level-setting-control"),
            QStringLiteral("epanet-js level-setting control '%1' has neither an on nor off action.")
                .arg(sourceId));
}

// The source ids of the object elements, which a repeated id must not take.
ThrowingSet<QString> structuredControlSourceIds(const QJsonArray& controls)
{
    // All ids are gathered before any is generated, so that a generated id also avoids those that
    // come later in the array.
    ThrowingSet<QString> ids;
    ids.reserve(controls.size());
    for (qint64 i = 0; i < controls.size(); ++i) {
        // Elements that are no objects get no id here, as the import loop reports and skips them.
        // The index is the original one, so that a fallback id is the same here as in that loop.
        if (controls.at(i).isObject())
            ids.insert(EpanetJsControls::structuredControlSourceId(controls.at(i).toObject(), i));
    }
    return ids;
}

// A repeated source id would give two controls one model id and one UUID:
// each repeat gets "<id>-<n>", n counting on from the last one given to that
// id, past the ids some element already has.
class RepeatedControlIds {
public:
    explicit RepeatedControlIds(ThrowingSet<QString> taken)
        : taken_(std::move(taken))
    {
    }

    // For the ids "a", "a", "a-2" the second element first tries "a-2", finds it taken by the
    // third and gets "a-3"; the third then keeps its own id.
    QString generate(const QString& sourceId, qint64 position)
    {
        Repeats& repeats = repeats_[sourceId];
        // The count is still zero only at the first repeat of an id, so the id enters the order
        // list once.
        if (repeats.count == 0)
            order_.append(sourceId);
        QString id;
        // The counter moves on even when a candidate is taken, so a later repeat does not try the
        // same numbers again.
        do
            id = QStringLiteral("%1-%2").arg(sourceId).arg(repeats.next++);
        while (taken_.contains(id));
        taken_.insert(id);
        // The count covers the repeats without the first holder: three elements with one id leave
        // it at 2.
        if (repeats.count++ == 0) {
            repeats.firstPosition = position;
            repeats.firstId = id;
        }
        repeats.lastPosition = position;
        repeats.lastId = id;
        return id;
    }

    // One warning per repeated id, in the order of their first repeats.
    void warn(EpanetJsProjectConversionResult& result) const
    {
        for (const QString& sourceId : order_) {
            // The lookup needs no end check, because generate() makes the hash entry before it
            // puts the id into the order list.
            const Repeats& repeats = *repeats_.find(sourceId);
            // Positions are stored from zero and shown from one. With several repeats only the
            // first and last generated ids are named; numbers between them may have been skipped
            // because other elements hold those ids.
            const QString message = repeats.count == 1
                ? QStringLiteral("epanet-js structured control %1 repeats id '%2'; ZARVO generated id '%3'.")
                      .arg(repeats.firstPosition + 1)
                      .arg(sourceId, repeats.firstId)
                : QStringLiteral("epanet-js structured control id '%1' is repeated %2 times, first by control %3 "
                                 "and last by control %4; ZARVO generated ids '%5' to '%6' for them.")
                      .arg(sourceId)
                      .arg(repeats.count)
                      .arg(repeats.firstPosition + 1)
                      .arg(repeats.lastPosition + 1)
                      .arg(repeats.firstId, repeats.lastId);
            appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Warning,
                QStringLiteral("generated-control-id"), message, QStringLiteral("controls"), std::nullopt);
        }
    }

private:
    struct Repeats {
        qint64 count = 0;
        // Numbering starts at 2 because the first holder counts as number one and keeps its id
        // unchanged.
        qint64 next = 2;
        qint64 firstPosition = 0;
        qint64 lastPosition = 0;
        QString firstId;
        QString lastId;
    };

    // Holds the source ids of the whole array and every id generated so far.
    ThrowingSet<QString> taken_;
    ThrowingHash<QString, Repeats> repeats_;
    // A hash has no dependable order, so this list keeps the warnings in the same order from run
    // to run.
    QStringList order_;
};

} // namespace

namespace EpanetJsControls {

void appendControlsError(EpanetJsProjectConversionResult& result, const QString& code, const QString& message)
{
    // Raw control errors come through here as well, so they also carry the table name "controls".
    appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Error, code, message,
        QStringLiteral("controls"), std::nullopt);
}

void importControls(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    // Both steps append to the same list of simple controls, so this order is also the order in
    // which they stand in the network.
    importStructuredControls(snapshot, projectSettings, result);
    importRawControls(snapshot, projectSettings, result);
}

// An empty result means success here, unlike the other optionals of this namespace. Only the
// member of the setting that belongs to the valve type is written.
std::optional<ValveSettingFailure> assignValveSetting(HydraulicLinkValveType type, double value,
    const QJsonObject& projectSettings, double specificGravity, HydraulicControlLinkSetting& setting)
{
    const QJsonObject units = projectUnitsObject(projectSettings);
    switch (type) {
    case HydraulicLinkValveType::PRV:
    case HydraulicLinkValveType::PSV:
    case HydraulicLinkValveType::PBV: {
        const QString unit = firstUnit(units, {QStringLiteral("pressure")});
        // Pressure is stored as metres of head, which depends on the density of the fluid: the
        // same pressure is less head in a heavier one. The test below asks whether there is a
        // value, so a setting of zero is a success.
        setting.valvePressureHeadM = EpanetJsUnits::pressureToHeadM(value, unit, specificGravity);
        if (!setting.valvePressureHeadM)
            return ValveSettingFailure{QStringLiteral("pressure"), unit};
        return std::nullopt;
    }
    case HydraulicLinkValveType::FCV: {
        const QString unit = firstUnit(units, {QStringLiteral("flow")});
        setting.valveFlowM3PerH = EpanetJsUnits::flowToM3PerH(value, unit);
        if (!setting.valveFlowM3PerH)
            return ValveSettingFailure{QStringLiteral("flow"), unit};
        return std::nullopt;
    }
    // Loss coefficient and percentage have no project unit, so the number is taken over as it is
    // and cannot fail.
    case HydraulicLinkValveType::TCV:
        setting.valveLossCoefficient = value;
        return std::nullopt;
    case HydraulicLinkValveType::PCV:
        setting.valvePositionPercent = value;
        return std::nullopt;
    // A GPV is governed by a head loss curve and not by a number, so it leaves the switch for the
    // failure with an empty quantity, by which callers recognise it.
    case HydraulicLinkValveType::GPV:
        break;
    }
    return ValveSettingFailure{};
}

std::optional<QJsonDocument> controlsDataDocument(const EpanetJsProjectSnapshot& snapshot, const QString& table,
    bool wantArray, const QString& errorCode, const QString& errorMessage, EpanetJsProjectConversionResult& result)
{
    const EpanetJsTableSnapshot* rows = EpanetJsSchema::tableByName(snapshot, table);
    // A project without such controls is normal, so an absent or empty table gives no diagnostic.
    if (!rows || rows->rows.isEmpty())
        return std::nullopt;
    const QString text = rows->rows.constFirst().value(QStringLiteral("data")).toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON of the wrong kind is refused like broken JSON: "{}" is an error where an array is
    // wanted.
    if (error.error != QJsonParseError::NoError || (wantArray ? !document.isArray() : !document.isObject())) {
        appendControlsError(result, errorCode, errorMessage);
        return std::nullopt;
    }
    // Row 0 is the row whose text was parsed above, so that a warning about its texts names the
    // right place.
    return EpanetJsCodePageTexts::readJsonTexts(document, *rows, 0, QStringLiteral("data"), result);
}

void importStructuredControls(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const std::optional<QJsonDocument> document = controlsDataDocument(snapshot, QStringLiteral("controls"), true,
        QStringLiteral("invalid-controls-json"), QStringLiteral("epanet-js controls.data is not a valid JSON array."),
        result);
    if (!document)
        return;
    const QString levelUnit = firstUnit(projectUnitsObject(projectSettings), {QStringLiteral("level")});
    const QJsonArray controls = document->array();
    RepeatedControlIds repeated(structuredControlSourceIds(controls));
    // Holds the ids given out so far, not those of the whole array, so the first holder of an id
    // keeps it and only later ones are renamed.
    ThrowingSet<QString> used;
    for (qint64 i = 0; i < controls.size(); ++i) {
        if (!controls.at(i).isObject()) {
            appendControlsError(result, QStringLiteral("invalid-structured-control"),
                QStringLiteral("epanet-js structured control %1 is not an object.").arg(i + 1));
            continue;
        }
        const QJsonObject control = controls.at(i).toObject();
        QString sourceId = structuredControlSourceId(control, i);
        if (used.contains(sourceId))
            sourceId = repeated.generate(sourceId, i);
        // The id is recorded before the import and whatever its outcome, so a control that fails
        // still keeps its id from later elements.
        used.insert(sourceId);
        importStructuredControl(control, sourceId, levelUnit, result);
    }
    // The counts and last positions are complete only after the loop.
    repeated.warn(result);
}

// Everything is checked before the append at the end, so a false result leaves the network as it
// was and has already been reported.
bool importStructuredPumpLevelAction(const QJsonObject& action, const QString& sourceId, const QString& actionName,
    HydraulicControlSimpleType type, HydraulicControlActionType actionType, const QUuid& pumpUuid,
    const QUuid& tankUuid, const QString& levelUnit, EpanetJsProjectConversionResult& result)
{
    const std::optional<double> level = finiteDouble(action.value(QStringLiteral("level")));
    // A level that is no finite number and a unit that cannot be converted both end up without a
    // value and share one error.
    const std::optional<double> metres = level ? EpanetJsUnits::lengthToM(*level, levelUnit) : std::nullopt;
    if (!metres) {
        appendControlsError(result, QStringLiteral("invalid-level-setting-control-level"),
            QStringLiteral("epanet-js level-setting control '%1' has an invalid %2 level for unit '%3'.")
                .arg(sourceId, actionName, levelUnit));
        return false;
    }
    HydraulicControlSimple control;
    // Source id "c1" with action "on" gives the id "c1_ON" and the UUID name
    // "epanet-js/controls/c1/on". Both depend only on the source id and the action, which is why
    // the caller must make repeated source ids distinct first.
    control.id = QStringLiteral("%1_%2").arg(sourceId, actionName.toUpper());
    control.uuid = uuidV5(result.network.uuid,
        QStringLiteral("epanet-js/controls/%1/%2").arg(sourceId, actionName).toUtf8());
    control.type = type;
    control.linkUuid = pumpUuid;
    control.action = actionType;
    control.triggerNodeUuid = tankUuid;
    control.triggerWaterLevelM = *metres;
    control.enabled = true;
    // An absent or null setting keeps the plain open or close action. Any other value must be a
    // usable speed, so a text is an error and is not ignored.
    const QJsonValue setting = action.value(QStringLiteral("setting"));
    if (!setting.isUndefined() && !setting.isNull()) {
        const std::optional<double> speed = finiteDouble(setting);
        if (!speed || *speed < 0) {
            appendControlsError(result, QStringLiteral("invalid-level-setting-control-setting"),
                QStringLiteral("epanet-js level-setting control '%1' has an invalid %2 pump setting.")
                    .arg(sourceId, actionName));
            return false;
        }
        // A given speed replaces the open or close action: an on action with setting 0.8 runs the
        // pump at 0.8. Zero is accepted, negative speeds are not.
        control.action = HydraulicControlActionType::Setting;
        control.setting.pumpSpeed = *speed;
    }
    result.network.controlsSimple.append(control);
    return true;
}

QString structuredControlSourceId(const QJsonObject& control, qint64 position)
{
    // An id that is not a JSON string reads as empty, so a numeric id also gets the fallback:
    // "control-2" for the second element. Another element may hold that text as its own id, so
    // fallbacks take part in the repeat check too.
    const QString id = control.value(QStringLiteral("id")).toString().trimmed();
    return id.isEmpty() ? QStringLiteral("control-%1").arg(position + 1) : id;
}

bool networkHasPump(const NetworkHydraulic& network, const QUuid& uuid)
{
    return std::any_of(network.pumps.cbegin(), network.pumps.cend(),
        [&](const HydraulicLinkPump& pump) { return pump.uuid == uuid; });
}

bool networkHasTank(const NetworkHydraulic& network, const QUuid& uuid)
{
    return std::any_of(network.tanks.cbegin(), network.tanks.cend(),
        [&](const HydraulicNodeTank& tank) { return tank.uuid == uuid; });
}

// Gives null when no valve has the UUID. The pointer refers into the network's own list and must
// not be kept across a change to that list.
const HydraulicLinkValve* networkValveByUuid(const NetworkHydraulic& network, const QUuid& uuid)
{
    const auto valve = std::find_if(network.valves.cbegin(), network.valves.cend(),
        [&](const HydraulicLinkValve& candidate) { return candidate.uuid == uuid; });
    return valve == network.valves.cend() ? nullptr : &*valve;
}

} // namespace EpanetJsControls

/*
 * Checks how the controls of an epanet-js snapshot become simple controls of a hydraulic network.
 * Two input forms are covered: structured level-setting controls, a JSON array in the controls
 * table, and raw template controls, a JSON object in raw_controls. convertControls builds a small
 * fixed network around the given data and runs the import; the tests then read controls and
 * diagnostics from the result it returns. Expected messages are whole texts in the order of
 * report, so a change of wording or of check order shows up here.
 */
#include "import/epanet_js_controls.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_units.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

using zarvo::test::registeredResult;
using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;

using Type = HydraulicControlSimpleType;
using Action = HydraulicControlActionType;

// Joins each diagnostic as "code: message", in order of report. It also expects the severity Error
// throughout, so a test that looks for warnings must build its list itself.
QStringList errorMessages(const EpanetJsProjectConversionResult& result)
{
    QStringList list;
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics) {
        EXPECT_EQ(diagnostic.severity, EpanetJsConversionDiagnosticSeverity::Error);
        list.append(diagnostic.code + ": " + diagnostic.message);
    }
    return list;
}

// Pump 12, pipe 13, valves 14 (FCV), 15 (GPV), 16 (PRV), 17 (TCV), tank 3,
// junction 4, and id 18 held by a pipe and a pump at once; all converted.
EpanetJsProjectConversionResult convertControls(
    const QString& table, const QString& data, const QJsonObject& units)
{
    // The table name is a parameter, so the same network serves both input forms. The data under
    // test is the single row with id 1.
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable(table, {"id", "data"}, {{qint64(1), data}}),
        snapshotTable("pumps", {"id"}, {{qint64(12)}, {qint64(18)}}),
        snapshotTable("pipes", {"id"}, {{qint64(13)}, {qint64(18)}}),
        snapshotTable("valves", {"id"}, {{qint64(14)}, {qint64(15)}, {qint64(16)}, {qint64(17)}}),
        snapshotTable("tanks", {"id"}, {{qint64(3)}}), snapshotTable("junctions", {"id"}, {{qint64(4)}})});
    // The id map in this result ties the snapshot's table ids to UUIDs. The elements below take
    // their UUIDs from it, so that a reference resolved through the map finds them in the network.
    EpanetJsProjectConversionResult result = registeredResult(snapshot);
    NetworkHydraulic& network = result.network;
    const auto uuid = [&](const char* t, qint64 id) { return result.idMap.uuidFor(t, id); };
    // Pressures turn into metres of head by way of the specific gravity; the expected values in
    // ConvertedValues are worked out with the same 1.0.
    network.specificGravity = 1.0;
    network.pumps.append(HydraulicLinkPump {});
    network.pumps.last().uuid = uuid("pumps", 12);
    network.pipes.append(HydraulicLinkPipe {});
    network.pipes.last().uuid = uuid("pipes", 13);
    // The type decides what a numeric setting means: a flow for the FCV, a pressure for the PRV, a
    // loss coefficient for the TCV. For the GPV it is refused.
    const std::pair<qint64, HydraulicLinkValveType> valves[] = {{14, HydraulicLinkValveType::FCV},
        {15, HydraulicLinkValveType::GPV}, {16, HydraulicLinkValveType::PRV}, {17, HydraulicLinkValveType::TCV}};
    for (const auto& [id, type] : valves) {
        HydraulicLinkValve valve;
        valve.uuid = uuid("valves", id);
        valve.valveType = type;
        network.valves.append(valve);
    }
    network.tanks.append(HydraulicNodeTank {});
    network.tanks.last().uuid = uuid("tanks", 3);
    // Comes last, because the references in the controls are resolved against the id map and
    // elements filled in above.
    EpanetJsControls::importControls(snapshot, QJsonObject {{"units", units}}, result);
    return result;
}

// Each side of a level-setting control becomes a simple control of its own: "on" acts below its
// level and "off" above it. A fault in one side does not drop the other, as P1 and S show.
TEST(EpanetJsStructuredControls, LevelSettingControlsSwitchThePump)
{
    // The first element is no object but still takes number 1, so the control without an id
    // becomes control-2. Its type passes despite blanks and capitals, and its tankId is a number
    // in quotes. The numeric id 17 is not used as an id, so that element is told as control-4.
    const QString data = R"([1,
        {"type": " Level-Setting ", "linkId": 12, "tankId": "3", "on": {"level": 2.5},
            "off": {"level": 10, "setting": 0.8}},
        {"id": " P1 ", "type": "level-setting", "linkId": 12, "tankId": 3, "on": {"level": 1, "setting": 0},
            "off": {"level": 9, "setting": -1}},
        {"id": 17, "type": "timer"},
        {"id": "V", "type": "level-setting", "linkId": 14, "tankId": 3, "on": {"level": 1}},
        {"id": "T", "type": "level-setting", "linkId": 12, "on": {"level": 1}},
        {"id": "E", "type": "level-setting", "linkId": 12, "tankId": 3, "on": 5},
        {"id": "S", "type": "level-setting", "linkId": 12, "tankId": 3, "on": {"level": "2"},
            "off": {"level": 3, "setting": null}}
    ])";
    const EpanetJsProjectConversionResult result = convertControls("controls", data, {{"level", "ft"}});
    // V names a valve where a pump is needed. In E the "on" value is no object and counts as
    // missing. In S the quoted "2" is no valid level, although ids may be quoted.
    EXPECT_EQ(errorMessages(result),
        QStringList({
            "invalid-structured-control: epanet-js structured control 1 is not an object.",
            "invalid-level-setting-control-setting: epanet-js level-setting control 'P1' has an invalid off pump "
            "setting.",
            "unsupported-structured-control-type: epanet-js structured control 'control-4' uses unsupported type "
            "'timer'.",
            "missing-level-setting-link-reference: epanet-js level-setting control 'V' references a missing or "
            "non-pump "
            "link.",
            "missing-level-setting-tank-reference: epanet-js level-setting control 'T' references a missing tank.",
            "empty-level-setting-control: epanet-js level-setting control 'E' has neither an on nor off action.",
            "invalid-level-setting-control-level: epanet-js level-setting control 'S' has an invalid on level for "
            "unit "
            "'ft'.",
        }));
    const QList<HydraulicControlSimple>& controls = result.network.controlsSimple;
    // Two from control-2, the on side of P1 and the off side of S.
    ASSERT_EQ(controls.size(), 4);
    EXPECT_EQ(controls.at(0).id, "control-2_ON");
    // The UUID is computed from the network's UUID and a path with the control's id, so the same
    // input gives the same UUID again.
    EXPECT_EQ(controls.at(0).uuid,
        EpanetJsConversionCommon::uuidV5(result.network.uuid, "epanet-js/controls/control-2/on"));
    EXPECT_EQ(controls.at(0).type, Type::BelowLevelOrPressure);
    EXPECT_EQ(controls.at(0).action, Action::Open);
    // 2.5 ft times 0.3048 is 0.762 m.
    EXPECT_DOUBLE_EQ(controls.at(0).triggerWaterLevelM, 0.762);
    EXPECT_EQ(controls.at(0).linkUuid, result.idMap.uuidFor("pumps", 12));
    EXPECT_EQ(controls.at(0).triggerNodeUuid, result.idMap.uuidFor("tanks", 3));
    // Without a setting, "on" just opens the pump and no speed is stored.
    EXPECT_FALSE(controls.at(0).setting.pumpSpeed.has_value());
    EXPECT_EQ(controls.at(1).id, "control-2_OFF");
    EXPECT_EQ(controls.at(1).type, Type::AboveLevelOrPressure);
    EXPECT_EQ(controls.at(1).action, Action::Setting);
    EXPECT_EQ(controls.at(1).setting.pumpSpeed, 0.8);
    EXPECT_EQ(controls.at(2).id, "P1_ON");
    // A written 0 is a speed and must not be taken for a missing setting.
    EXPECT_EQ(controls.at(2).setting.pumpSpeed, 0.0);
    EXPECT_EQ(controls.at(3).id, "S_OFF");
    // A null setting counts as none, so the off side closes the pump.
    EXPECT_EQ(controls.at(3).action, Action::Close);
}

// An id may be a number or digits in quotes, but never a fraction or a boolean.
TEST(EpanetJsStructuredControls, IdsAreWholeNumbers)
{
    // 11.7 and 2.6 would round to pump 12 and tank 3.
    const QString data = R"([
        {"id": "A", "type": "level-setting", "linkId": 11.7, "tankId": 3, "on": {"level": 1}},
        {"id": "B", "type": "level-setting", "linkId": 12, "tankId": 2.6, "on": {"level": 1}},
        {"id": "C", "type": "level-setting", "linkId": 12, "tankId": true, "on": {"level": 1}},
        {"id": "D", "type": "level-setting", "linkId": 12.0, "tankId": "3", "on": {"level": 1}}
    ])";
    // D passes because 12.0 is a whole number, whatever way it is written.
    const EpanetJsProjectConversionResult result = convertControls("controls", data, {{"level", "m"}});
    EXPECT_EQ(errorMessages(result),
        QStringList({"missing-level-setting-link-reference: epanet-js level-setting control 'A' references a "
                     "missing or non-pump link.",
            "missing-level-setting-tank-reference: epanet-js level-setting control 'B' references a missing tank.",
            "missing-level-setting-tank-reference: epanet-js level-setting control 'C' references a missing "
            "tank."}));
    ASSERT_EQ(result.network.controlsSimple.size(), 1);
    EXPECT_EQ(result.network.controlsSimple.at(0).id, "D_ON");
}

// Every repeat of an id gets an id and a UUID of its own, past the ids that
// other elements hold, and the repeats of one id are told once.
TEST(EpanetJsStructuredControls, RepeatedIdsAreRenamedAndToldOncePerId)
{
    // With this many repeats, a search for a free suffix that began again at 2 each time would
    // make about 128 million tries.
    constexpr int repeatedCount = 16000;
    QStringList elements;
    for (int i = 0; i < repeatedCount; ++i)
        elements.append(R"({"id": "fill", "type": "level-setting", "linkId": 12, "tankId": 3, "on": {"level": 1}})");
    // Holds the very id that the second repeat of fill would otherwise be given, and stands after
    // all of the repeats. The import must therefore know the ids of later elements before it
    // generates any.
    elements.append(R"({"id": "fill-3", "type": "level-setting", "linkId": 12, "tankId": 3, "on": {"level": 1}})");
    elements.append(R"({"id": "top", "type": "level-setting", "linkId": 12, "tankId": 3, "off": {"level": 9}})");
    elements.append(R"({"id": "top", "type": "level-setting", "linkId": 12, "tankId": 3, "off": {"level": 8}})");
    const EpanetJsProjectConversionResult result =
        convertControls("controls", "[" + elements.join(",") + "]", {{"level", "m"}});

    // Collected here because errorMessages expects errors, and a generated id is told without
    // failing the control.
    QStringList warnings;
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics)
        warnings.append(diagnostic.code + ": " + diagnostic.message);
    // The first fill keeps its id, which leaves 15999 repeats told in one message as a range. An
    // id with a single repeat gets the shorter form, naming the control and its new id. Controls
    // are numbered from 1, so the second top is 16003.
    EXPECT_EQ(warnings,
        QStringList({"generated-control-id: epanet-js structured control id 'fill' is repeated 15999 times, first "
                     "by control 2 and last by control 16000; ZARVO generated ids 'fill-2' to 'fill-16001' for "
                     "them.",
            "generated-control-id: epanet-js structured control 16003 repeats id 'top'; ZARVO generated id "
            "'top-2'."}));
    const QList<HydraulicControlSimple>& controls = result.network.controlsSimple;
    // Each element has one side, on or off, and so gives one control: 16000 named fill, then
    // fill-3 and the two named top.
    ASSERT_EQ(controls.size(), repeatedCount + 3);
    // A set drops duplicates, so a size equal to the list's proves that no id or UUID occurs
    // twice.
    QSet<QString> ids;
    QSet<QUuid> uuids;
    for (const HydraulicControlSimple& control : controls) {
        ids.insert(control.id);
        uuids.insert(control.uuid);
    }
    EXPECT_EQ(ids.size(), controls.size());
    EXPECT_EQ(uuids.size(), controls.size());
    // fill-3 belongs to its own element, so the second repeat takes fill-4.
    EXPECT_EQ(controls.at(1).id, "fill-2_ON");
    EXPECT_EQ(controls.at(2).id, "fill-4_ON");
    // From the second repeat on, the suffix is the list position plus 2, one of which comes from
    // the skipped fill-3: position 15999 gives 16001.
    EXPECT_EQ(controls.at(repeatedCount - 1).id, "fill-16001_ON");
    EXPECT_EQ(controls.at(repeatedCount).id, "fill-3_ON");
    EXPECT_EQ(controls.last().id, "top-2_OFF");
}

// A null or blank text means that there are no controls, while JSON of the wrong kind is an error.
// An object is wrong here, though it is the right container for raw_controls.
TEST(EpanetJsStructuredControls, MissingOrBlankDataIsNoControl)
{
    for (const QString& data : {QString(), QString("  ")})
        EXPECT_TRUE(convertControls("controls", data, {}).diagnostics.isEmpty());
    const EpanetJsProjectConversionResult object = convertControls("controls", "{}", {});
    EXPECT_EQ(errorMessages(object),
        QStringList({"invalid-controls-json: epanet-js controls.data is not a valid JSON array."}));
}

// The template goes inside a JSON string and must already be escaped for it, so a backslash and n
// in a raw literal reach the import as a line break. The references are pasted in as JSON. Both go
// in with one arg call, which leaves a percent sign in the template alone.
QString rawSimple(const QString& templateText, const QString& references)
{
    return QString(R"({"template": "%1", "assetReferences": %2})").arg(templateText, references);
}

// A placeholder is a position in this array: {{0}} is pump 12 and {{1}} is tank 3. The reference
// without isActionTarget counts as not being the target.
const QString pump_tank = R"([{"assetId": 12, "isActionTarget": true}, {"assetId": 3}])";

// An empty message list means that the control must convert; action and type are compared just in
// that case.
struct RawCase {
    const char* name;
    QString control;
    QStringList messages;
    // The defaults fit an OPEN ... BELOW template, so a case names an action or type where it
    // differs.
    Action action = Action::Open;
    Type type = Type::BelowLevelOrPressure;
};

TEST(EpanetJsRawControls, EveryTemplateFormAndItsFaults)
{
    // The flow unit is one the import does not know. It matters for the FCV case alone, as no
    // other case has a flow to convert.
    const QJsonObject units {{"level", "m"}, {"pressure", "psi"}, {"flow", "cfs-ish"}};
    // The node id is pasted without quotes, so a caller can pass any JSON value for it. The first
    // arg call fills %1, the second fills %2 and %3 together.
    const auto refs = [](qint64 link, const char* node, bool nodeTarget = false) {
        return QString(R"([{"assetId": %1, "isActionTarget": true}, {"assetId": %2, "isActionTarget": %3}])")
            .arg(link)
            .arg(node, nodeTarget ? "true" : "false");
    };
    // Two kinds of fault differ in their message. A template of no known form, such as AT TIME or
    // IF LINK, is quoted in full; one that is understood but cannot be converted is told under the
    // name raw-simple-1. So {{5}} is a missing reference, as the array has two entries, while
    // 99999999999 does not fit a 32-bit integer and counts as an unknown form. The threshold 1e999
    // overflows to infinity. Id 18 is ambiguous because a pipe and a pump both hold it.
    const QList<RawCase> cases = {
        {"closed above", rawSimple("LINK {{0}} CLOSED IF NODE {{1}} ABOVE 5", pump_tank), {}, Action::Close,
            Type::AboveLevelOrPressure},
        {"lower case, blanks", rawSimple(R"(  link  {{0}}\n open if node {{1}}   below 2.5 )", pump_tank), {}},
        {"close on a pipe", rawSimple("LINK {{0}} CLOSE IF NODE {{1}} BELOW 1", refs(13, "3")), {}, Action::Close},
        {"pump speed on a junction", rawSimple("LINK {{0}} 0.75 IF NODE {{1}} BELOW 20", refs(12, "4")), {},
            Action::Setting},
        {"TCV setting", rawSimple("LINK {{0}} 3 IF NODE {{1}} BELOW 1", refs(17, "3")), {}, Action::Setting},
        {"PRV setting", rawSimple("LINK {{0}} 30 IF NODE {{1}} BELOW 1", refs(16, "3")), {}, Action::Setting},
        {"FCV unit", rawSimple("LINK {{0}} 3 IF NODE {{1}} BELOW 1", refs(14, "3")),
            {"unsupported-raw-control-valve-flow-unit: ZARVO cannot convert the flow setting in epanet-js raw "
             "simple "
             "control 'raw-simple-1' with unit 'cfs-ish'."}},
        {"GPV", rawSimple("LINK {{0}} 3 IF NODE {{1}} BELOW 1", refs(15, "3")),
            {"unsupported-raw-control-gpv-setting: epanet-js raw simple control 'raw-simple-1' uses a numeric GPV "
             "setting that the ZARVO simple-control model cannot represent faithfully."}},
        {"pipe setting", rawSimple("LINK {{0}} 3.5 IF NODE {{1}} BELOW 1", refs(13, "3")),
            {"unsupported-raw-simple-control-setting-target: epanet-js raw simple control 'raw-simple-1' uses "
             "numeric "
             "setting 3.5 on a link type that cannot accept a numeric ZARVO simple-control setting."}},
        {"negative", rawSimple("LINK {{0}} -1 IF NODE {{1}} BELOW 1", pump_tank),
            {"invalid-raw-simple-control-action: epanet-js raw simple control 'raw-simple-1' has unsupported "
             "action "
             "'-1'."}},
        {"time", rawSimple("LINK {{0}} OPEN AT TIME 6", pump_tank),
            {"unsupported-raw-simple-control: epanet-js raw simple control 1 uses a template that ZARVO does not "
             "translate yet: LINK {{0}} OPEN AT TIME 6"}},
        {"link trigger", rawSimple("LINK {{0}} OPEN IF LINK {{1}} ABOVE 6", pump_tank),
            {"unsupported-raw-simple-control: epanet-js raw simple control 1 uses a template that ZARVO does not "
             "translate yet: LINK {{0}} OPEN IF LINK {{1}} ABOVE 6"}},
        {"placeholder out of range", rawSimple("LINK {{0}} OPEN IF NODE {{5}} ABOVE 6", pump_tank),
            {"invalid-raw-control-asset-reference: epanet-js raw simple control 'raw-simple-1' references missing "
             "asset placeholder 5."}},
        {"bad ids, link first",
            rawSimple("LINK {{0}} OPEN IF NODE {{1}} ABOVE 6",
                R"([{"assetId": 0, "isActionTarget": true}, {"assetId": "x"}])"),
            {"invalid-raw-control-asset-reference: epanet-js raw simple control 'raw-simple-1' has an invalid "
             "asset id "
             "at placeholder 0.",
                "invalid-raw-control-asset-reference: epanet-js raw simple control 'raw-simple-1' has an invalid "
                "asset "
                "id at placeholder 1."}},
        {"ids that are no whole numbers",
            rawSimple("LINK {{0}} OPEN IF NODE {{1}} ABOVE 6",
                R"([{"assetId": 12.7, "isActionTarget": true}, {"assetId": true}])"),
            {"invalid-raw-control-asset-reference: epanet-js raw simple control 'raw-simple-1' has an invalid "
             "asset id at placeholder 0.",
                "invalid-raw-control-asset-reference: epanet-js raw simple control 'raw-simple-1' has an invalid "
                "asset id at placeholder 1."}},
        {"node as target", rawSimple("LINK {{0}} OPEN IF NODE {{1}} ABOVE 6", refs(12, "3", true)),
            {"invalid-raw-control-asset-role: epanet-js raw simple control 'raw-simple-1' has an unexpected asset "
             "role "
             "at placeholder 1."}},
        {"ambiguous link", rawSimple("LINK {{0}} OPEN IF NODE {{1}} ABOVE 6", refs(18, "3")),
            {"missing-raw-control-link-reference: epanet-js raw simple control 'raw-simple-1' references missing "
             "or "
             "ambiguous link id 18."}},
        {"missing node", rawSimple("LINK {{0}} OPEN IF NODE {{1}} ABOVE 6", refs(12, "99")),
            {"missing-raw-control-node-reference: epanet-js raw simple control 'raw-simple-1' references missing "
             "or "
             "ambiguous node id 99."}},
        {"infinite threshold", rawSimple("LINK {{0}} OPEN IF NODE {{1}} ABOVE 1e999", pump_tank),
            {"invalid-raw-control-trigger-value: epanet-js raw simple control 'raw-simple-1' has an invalid "
             "trigger "
             "value."}},
        {"placeholder too big", rawSimple("LINK {{99999999999}} OPEN IF NODE {{1}} ABOVE 6", pump_tank),
            {"unsupported-raw-simple-control: epanet-js raw simple control 1 uses a template that ZARVO does not "
             "translate yet: LINK {{99999999999}} OPEN IF NODE {{1}} ABOVE 6"}},
    };
    // Each case runs a conversion of its own with a single control, so the numbers in the messages
    // and ids are 1 throughout.
    for (const RawCase& c : cases) {
        const EpanetJsProjectConversionResult result =
            convertControls("raw_controls", R"({"simple": [)" + c.control + "]}", units);
        EXPECT_EQ(errorMessages(result), c.messages) << c.name;
        // A faulty control must leave nothing behind in the network. This is an ASSERT because the
        // first control is read further down.
        ASSERT_EQ(result.network.controlsSimple.size(), c.messages.isEmpty() ? 1 : 0) << c.name;
        if (!c.messages.isEmpty())
            continue;
        const HydraulicControlSimple& control = result.network.controlsSimple.at(0);
        EXPECT_EQ(control.id, "RAW_SIMPLE_1") << c.name;
        EXPECT_EQ(control.action, c.action) << c.name;
        EXPECT_EQ(control.type, c.type) << c.name;
    }
}

// The kind of node decides how the threshold is read: as a water level for tank 3, as a pressure
// for junction 4. The kind of link does the same for the setting.
TEST(EpanetJsRawControls, ConvertedValues)
{
    // The leading 5 and the 7 are no objects, and each must be told without stopping the controls
    // beside it. The four texts go in with one arg call. The second control gives its link id in
    // quotes.
    const QString data = QString(R"({"simple": [5, %1, %2, %3, %4], "rules": [7]})")
                             .arg(rawSimple("LINK {{0}} CLOSED IF NODE {{1}} ABOVE 5", pump_tank),
                                 rawSimple("LINK {{0}} 0.75 IF NODE {{1}} BELOW 20",
                                     R"([{"assetId": "12", "isActionTarget": true}, {"assetId": 4}])"),
                                 rawSimple("LINK {{0}} 30 IF NODE {{1}} BELOW 1",
                                     R"([{"assetId": 16, "isActionTarget": true}, {"assetId": 3}])"),
                                 rawSimple("LINK {{0}} 3 IF NODE {{1}} BELOW 1",
                                     R"([{"assetId": 17, "isActionTarget": true}, {"assetId": 3}])"));
    const EpanetJsProjectConversionResult result =
        convertControls("raw_controls", data, {{"level", "ft"}, {"pressure", "psi"}});
    // Rules are counted apart from simple controls, so both messages speak of number 1.
    EXPECT_EQ(errorMessages(result),
        QStringList({"invalid-raw-simple-control: epanet-js raw simple control 1 is not an object.",
            "invalid-raw-rule: epanet-js raw rule 1 is not an object."}));
    const QList<HydraulicControlSimple>& controls = result.network.controlsSimple;
    ASSERT_EQ(controls.size(), 4);
    // The faulty first element keeps its number, so the first control that converts is number 2.
    // The UUID path counts from 0 instead and ends in 1 for the same element.
    EXPECT_EQ(controls.at(0).id, "RAW_SIMPLE_2");
    EXPECT_EQ(controls.at(0).uuid,
        EpanetJsConversionCommon::uuidV5(result.network.uuid, "epanet-js/raw-controls/simple/1"));
    // 5 ft times 0.3048 is 1.524 m.
    EXPECT_DOUBLE_EQ(controls.at(0).triggerWaterLevelM, 1.524);
    EXPECT_EQ(controls.at(0).triggerNodeUuid, result.idMap.uuidFor("tanks", 3));
    EXPECT_EQ(controls.at(1).setting.pumpSpeed, 0.75);
    // 20 psi is about 14.06 m of water.
    EXPECT_NEAR(controls.at(1).triggerPressureHeadM, 14.06, 0.01);
    // Compared exactly, as the import must use this same conversion; the check above ties it to a
    // known value.
    EXPECT_EQ(controls.at(1).triggerPressureHeadM, EpanetJsUnits::pressureToHeadM(20, "psi", 1.0));
    // The PRV setting is a pressure as well: 30 psi is about 21.09 m of head.
    EXPECT_EQ(controls.at(2).setting.valvePressureHeadM, EpanetJsUnits::pressureToHeadM(30, "psi", 1.0));
    // The setting has a field for each meaning, and those that do not belong to the link's type
    // stay unset.
    EXPECT_FALSE(controls.at(2).setting.pumpSpeed.has_value());
    // A loss coefficient has no unit, so the 3 passes through unchanged.
    EXPECT_EQ(controls.at(3).setting.valveLossCoefficient, 3.0);
}

// Blank data and an object without lists both mean that there are no raw controls. An array is
// refused, though it is the right container for the controls table.
TEST(EpanetJsRawControls, ContainerFaults)
{
    EXPECT_TRUE(convertControls("raw_controls", " ", {}).diagnostics.isEmpty());
    EXPECT_TRUE(convertControls("raw_controls", "{}", {}).diagnostics.isEmpty());
    EXPECT_EQ(errorMessages(convertControls("raw_controls", "[]", {})),
        QStringList({"invalid-raw-controls-json: epanet-js raw_controls.data is not a valid JSON object."}));
}

} // namespace

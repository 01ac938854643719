/*
 * Tests the conversion of epanet-js raw rule text into hydraulic control rules, from the time and
 * statement parsers up to the whole import. convertRules() builds a small snapshot whose
 * raw_controls row holds the rules as JSON text, fills a matching network and runs the importer on
 * both. rule() writes one JSON rule, whose template names assets by placeholders such as {{0}}
 * that index its reference list. A rule that fails to convert is left out of the network and
 * leaves diagnostics behind.
 */
#include "import/epanet_js_controls.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_units.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using EpanetJsControls::rawRuleTimeSeconds;
using zarvo::test::registeredResult;
using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;
using Operator = HydraulicControlRuleOperator;
using Status = HydraulicControlRuleStatus;
using Variable = HydraulicControlRuleVariable;

TEST(EpanetJsRawRules, TimesAndClockTimes)
{
    // A bare number is in hours, fractions included: 1.5 * 3600 = 5400. With colons it is hours,
    // minutes and seconds, so 6:30:15 gives 21600 + 1800 + 15 = 23415.
    EXPECT_EQ(rawRuleTimeSeconds("2", false), 7200);
    EXPECT_EQ(rawRuleTimeSeconds("1.5", false), 5400);
    EXPECT_EQ(rawRuleTimeSeconds("6:30", false), 23400);
    EXPECT_EQ(rawRuleTimeSeconds("6:30:15", true), 23415);
    EXPECT_EQ(rawRuleTimeSeconds("8 am", true), 28800);
    // The twelfth hour is special: 12 AM is midnight, hence 0, and 12:30 PM stays at 12.5 h =
    // 45000 s, while 1 pm gains twelve hours and becomes 13 * 3600 = 46800.
    EXPECT_EQ(rawRuleTimeSeconds("12 AM", true), 0);
    EXPECT_EQ(rawRuleTimeSeconds("12:30 PM", true), 45000);
    EXPECT_EQ(rawRuleTimeSeconds("1 pm", true), 46800);
    // The second argument changes the range: 24:00 is a valid time when it is false, and is
    // refused below when it is true.
    EXPECT_EQ(rawRuleTimeSeconds("24:00", false), 86400);
    // Refused are, among others, hours above 12 with PM, minutes of 60, a missing space before AM,
    // a fraction with PM, and empty or missing parts.
    for (const char* refused : {"13 PM", "6:60", "8AM", "24:00", "1.5 PM", "", " PM", "1:2:3:4", "-1", "x", "6:"})
        EXPECT_EQ(rawRuleTimeSeconds(refused, true), std::nullopt) << refused;
    // Totals that a signed 64-bit count cannot hold are refused, not wrapped.
    EXPECT_EQ(rawRuleTimeSeconds("3e15", false), std::nullopt);
    // The smallest whole hour count that overflows: times 3600 it is 9223372036854777600, just
    // above the signed 64-bit maximum of 9223372036854775807.
    EXPECT_EQ(rawRuleTimeSeconds("2562047788015216", false), std::nullopt);
    EXPECT_EQ(rawRuleTimeSeconds("2562047788015", false), 2562047788015 * 3600);
}

TEST(EpanetJsRawRules, StatementsDropCommentsAndSplitAtKeywords)
{
    // Splitting follows keywords, not lines, so PRIORITY ends the THEN statement on the same line.
    // Text ahead of the first keyword is dropped, and a comment runs from the semicolon to the
    // line end. Keywords come back in upper case while the statement text keeps its own case.
    const QList<EpanetJsControls::RawRuleStatement> statements = EpanetJsControls::rawRuleStatements(
        "junk RULE R1 ; first\r\n if tank {{0}} level above 19 ;c\n\nTHEN PUMP {{1}} STATUS = CLOSED Priority 2");
    QStringList flat;
    for (const auto& statement : statements)
        flat.append(statement.keyword + "|" + statement.text);
    EXPECT_EQ(flat, QStringList({"RULE|R1", "IF|tank {{0}} level above 19", "THEN|PUMP {{1}} STATUS = CLOSED",
        "PRIORITY|2"}));
}

// Tank 3, junction 4, pump 12, pipe 13, PRV 16, FCV 14, and id 18 held by a
// pipe and a pump.
EpanetJsProjectConversionResult convertRules(const QString& rulesJson, const QJsonObject& units)
{
    // The data column holds the rules as serialized JSON text, which the importer has to parse
    // itself.
    const QString data = QString(R"({"rules": %1})").arg(rulesJson);
    const EpanetJsProjectSnapshot snapshot
        = snapshotOf({snapshotTable("raw_controls", {"id", "data"}, {{qint64(1), data}}),
            snapshotTable("pumps", {"id"}, {{qint64(12)}, {qint64(18)}}),
            snapshotTable("pipes", {"id"}, {{qint64(13)}, {qint64(18)}}),
            snapshotTable("valves", {"id"}, {{qint64(14)}, {qint64(16)}}),
            snapshotTable("tanks", {"id"}, {{qint64(3)}}), snapshotTable("junctions", {"id"}, {{qint64(4)}})});
    // Registering gives ids to the rows of the snapshot, but the network needs its own objects.
    // They are added below for pump 12, the valves and tank 3; pipes, the junction and id 18 exist
    // just as registered ids.
    EpanetJsProjectConversionResult result = registeredResult(snapshot);
    NetworkHydraulic& network = result.network;
    const auto uuid = [&](const char* t, qint64 id) { return result.idMap.uuidFor(t, id); };
    network.pumps.append(HydraulicLinkPump {});
    network.pumps.last().uuid = uuid("pumps", 12);
    // The valve type decides how a SETTING is read: the PRV takes a pressure, the FCV a flow, so
    // each needs the type set before the import.
    for (const auto& [id, type] : {std::pair(qint64(14), HydraulicLinkValveType::FCV),
             std::pair(qint64(16), HydraulicLinkValveType::PRV)}) {
        network.valves.append(HydraulicLinkValve {});
        network.valves.last().uuid = uuid("valves", id);
        network.valves.last().valveType = type;
    }
    network.tanks.append(HydraulicNodeTank {});
    network.tanks.last().uuid = uuid("tanks", 3);
    // The import comes last because it resolves assets and valve types from what was filled in
    // above.
    EpanetJsControls::importRawControls(snapshot, QJsonObject {{"units", units}}, result);
    return result;
}

// Builds one rule object as JSON. Newlines are escaped here, but backslashes and quotes pass
// through unchanged, so a caller can write a JSON escape in the text and must not use a bare
// double quote. A non-empty extra has to start with its own comma.
QString rule(const QString& text, const QString& references, const QString& extra = {})
{
    QString escaped = text;
    escaped.replace("\n", "\\n");
    return QString(R"({"template": "%1", "assetReferences": %2%3})").arg(escaped, references, extra);
}

// The position in the array is the placeholder number: {{0}} is tank 3 and {{1}} is pump 12. The
// flag marks an entry meant for an action rather than a premise.
const QString tank_pump = R"([{"assetId": 3}, {"assetId": 12, "isActionTarget": true}])";

TEST(EpanetJsRawRules, LevelRuleConvertsWhole)
{
    const QString text = "RULE R1\nIF TANK {{0}} LEVEL ABOVE 19\nTHEN PUMP {{1}} STATUS = CLOSED\n"
                         "ELSE PUMP {{1}} STATUS = OPEN\nPRIORITY 2";
    // The same rule in four layouts: as written, in lower case, on a single line, and with a
    // comment ending each line but the last. All must give the same result, which shows that case,
    // line breaks and comments do not matter.
    for (const QString& form : {text, text.toLower(), QString(text).replace("\n", " "),
             QString(text).replace("\n", " ; note\n")}) {
        const EpanetJsProjectConversionResult result
            = convertRules("[" + rule(form, tank_pump) + "]", {{"level", "m"}});
        ASSERT_TRUE(result.diagnostics.isEmpty())
            << form.toStdString() << result.diagnostics.first().message.toStdString();
        ASSERT_EQ(result.network.controlRules.size(), 1);
        const HydraulicControlRule& r = result.network.controlRules.at(0);
        // The name keeps the case of the text, so the lower-case form yields "r1" and is raised
        // before comparing.
        EXPECT_EQ(r.id.toUpper(), "R1");
        // The uuid is derived from the network uuid and the zero-based rule position, so
        // converting the same project again gives the same uuid.
        EXPECT_EQ(r.uuid, EpanetJsConversionCommon::uuidV5(result.network.uuid, "epanet-js/raw-controls/rules/0"));
        ASSERT_EQ(r.premises.size(), 1);
        const HydraulicControlRulePremise& premise = r.premises.at(0);
        EXPECT_EQ(premise.logicalOperator, HydraulicControlRuleLogicalOperator::If);
        EXPECT_EQ(premise.object, HydraulicControlRuleObject::Node);
        EXPECT_EQ(premise.entityUuid, result.idMap.uuidFor("tanks", 3));
        EXPECT_EQ(premise.variable, Variable::Level);
        EXPECT_EQ(premise.comparison, Operator::Greater);
        EXPECT_EQ(premise.levelM, 19.0);
        ASSERT_EQ(r.thenActions.size(), 1);
        EXPECT_EQ(r.thenActions.at(0).linkUuid, result.idMap.uuidFor("pumps", 12));
        EXPECT_EQ(r.thenActions.at(0).status, Status::Closed);
        ASSERT_EQ(r.elseActions.size(), 1);
        EXPECT_EQ(r.elseActions.at(0).status, Status::Open);
        EXPECT_EQ(r.priority, 2.0);
        EXPECT_TRUE(r.enabled);
    }
}

// A rule name whose JSON escape leaves half of a surrogate pair alone reads
// as its bytes in the code page would, with the warning naming the template.
TEST(EpanetJsRawRules, ALoneSurrogateEscapeInATemplateReadsAsItsBytes)
{
    const EpanetJsProjectConversionResult result = convertRules(
        "[" + rule("RULE R\\udc00\nIF TANK {{0}} LEVEL ABOVE 19\nTHEN PUMP {{1}} STATUS = CLOSED", tank_pump) + "]",
        {{"level", "m"}});
    ASSERT_EQ(result.network.controlRules.size(), 1);
    // The bytes ED B0 80 of U+DC00: í, ° and € in Windows-1252.
    EXPECT_EQ(result.network.controlRules.at(0).id, QStringLiteral("R\u00ed\u00b0\u20ac"));
    ASSERT_EQ(result.diagnostics.size(), 1);
    EXPECT_EQ(result.diagnostics.at(0).code, "code-page-text");
    EXPECT_EQ(result.diagnostics.at(0).table, "raw_controls");
    EXPECT_EQ(result.diagnostics.at(0).message,
        "epanet-js raw_controls id 1 holds a lone surrogate escape, which UTF-8 cannot hold, in its data at "
        "rules[0].template; such a text was read as its bytes would be in the Windows-1252 (Western European) code "
        "page");
}

// One rule text with its references and the diagnostic codes expected, in order; name identifies
// the case when a check fails.
struct RuleCase {
    const char* name;
    QString text;
    QString references;
    QStringList codes;   // empty: the rule converts
};

TEST(EpanetJsRawRules, PremisesActionsAndFailures)
{
    // Pump 12 is listed twice because the role belongs to the entry: {{0}} serves the premise and
    // {{1}} the action.
    const QString pump = R"([{"assetId": 12}, {"assetId": 12, "isActionTarget": true}])";
    const QString junction = R"([{"assetId": 4}, {"assetId": 12, "isActionTarget": true}])";
    const QString prv = R"([{"assetId": 3}, {"assetId": 16, "isActionTarget": true}])";
    const QString fcv = R"([{"assetId": 3}, {"assetId": 14, "isActionTarget": true}])";
    const QString pipe = R"([{"assetId": 3}, {"assetId": 13, "isActionTarget": true}])";
    // Id 18 is both a pipe and a pump. LINK cannot tell them apart, so the reference is ambiguous;
    // a narrower keyword such as PUMP looks among pumps, which is why pipe 13 counts as missing
    // there.
    const QString shared = R"([{"assetId": 3}, {"assetId": 18, "isActionTarget": true}])";
    const QStringList unsupported = {"unsupported-raw-rule"};
    // Where a specific cause has its own code, it comes first and the general unsupported-raw-rule
    // follows. Several pairs mark a boundary: FILLTIME works for a tank but not a junction, IS is
    // accepted in a premise but not in an action, and a pipe can be closed but not given a
    // setting.
    const QList<RuleCase> cases = {
        {"clock time", "IF SYSTEM CLOCKTIME >= 8 AM THEN PUMP {{1}} OPEN", tank_pump, {}},
        {"is not", "IF TANK {{0}} LEVEL IS  NOT 5 THEN PUMP {{1}} 0.5", tank_pump, {}},
        {"pump status", "IF PUMP {{0}} STATUS IS OPEN THEN PUMP {{1}} CLOSED", pump, {}},
        {"fill time of a tank", "IF TANK {{0}} FILLTIME > 2 THEN PUMP {{1}} OPEN", tank_pump, {}},
        {"fill time of a junction", "IF JUNCTION {{0}} FILLTIME > 2 THEN PUMP {{1}} OPEN", junction, unsupported},
        {"power", "IF PUMP {{0}} POWER > 10 THEN PUMP {{1}} OPEN", pump,
            {"unsupported-raw-rule-power-premise", "unsupported-raw-rule"}},
        {"node flow", "IF NODE {{0}} FLOW > 3 THEN PUMP {{1}} OPEN", tank_pump, unsupported},
        {"status is in an action", "IF TANK {{0}} LEVEL > 1 THEN PUMP {{1}} STATUS IS CLOSED", tank_pump,
            unsupported},
        {"prv setting", "IF TANK {{0}} LEVEL > 1 THEN VALVE {{1}} SETTING = 30", prv, {}},
        {"fcv unit", "IF TANK {{0}} LEVEL > 1 THEN VALVE {{1}} SETTING = 30", fcv,
            {"unsupported-raw-rule-valve-flow-unit", "unsupported-raw-rule"}},
        {"pipe setting", "IF TANK {{0}} LEVEL > 1 THEN PIPE {{1}} 0.5", pipe, unsupported},
        {"pipe closed", "IF TANK {{0}} LEVEL > 1 THEN PIPE {{1}} CLOSED", pipe, {}},
        {"first premise and", "AND TANK {{0}} LEVEL > 1 THEN PUMP {{1}} OPEN", tank_pump, unsupported},
        {"no then", "IF TANK {{0}} LEVEL > 1", tank_pump, unsupported},
        {"only else", "IF TANK {{0}} LEVEL > 1 ELSE PUMP {{1}} OPEN", tank_pump, unsupported},
        {"or after then", "IF TANK {{0}} LEVEL > 1 THEN PUMP {{1}} OPEN OR TANK {{0}} LEVEL > 2", tank_pump,
            unsupported},
        {"two names", "RULE A RULE B IF TANK {{0}} LEVEL > 1 THEN PUMP {{1}} OPEN", tank_pump, unsupported},
        {"bad priority", "IF TANK {{0}} LEVEL > 1 THEN PUMP {{1}} OPEN PRIORITY high", tank_pump, unsupported},
        {"ambiguous link", "IF TANK {{0}} LEVEL > 1 THEN LINK {{1}} OPEN", shared,
            {"ambiguous-raw-rule-asset-reference", "unsupported-raw-rule"}},
        {"pump that is a pipe", "IF TANK {{0}} LEVEL > 1 THEN PUMP {{1}} OPEN", pipe,
            {"missing-raw-rule-asset-reference", "unsupported-raw-rule"}},
        {"premise as target", "IF TANK {{1}} LEVEL > 1 THEN PUMP {{1}} OPEN", tank_pump,
            {"invalid-raw-rule-asset-role", "unsupported-raw-rule"}},
    };
    for (const RuleCase& c : cases) {
        // The flow unit "?" is deliberately unknown, so the FCV setting fails while the PRV
        // setting, given in psi, converts.
        const EpanetJsProjectConversionResult result = convertRules(
            "[" + rule(c.text, c.references) + "]", {{"level", "m"}, {"pressure", "psi"}, {"flow", "?"}});
        QStringList codes;
        for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics)
            codes.append(diagnostic.code);
        EXPECT_EQ(codes, c.codes) << c.name;
        // Conversion is all or nothing per rule: one bad premise or action drops the whole rule.
        EXPECT_EQ(result.network.controlRules.size(), c.codes.isEmpty() ? 1 : 0) << c.name;
    }
}

TEST(EpanetJsRawRules, ConvertedValuesNamesAndEnabledState)
{
    // Four array entries: a disabled rule without a name, a plain number, and two rules whose text
    // ends in DISABLED or ENABLED.
    const QString rules = "["
        + rule("IF SYSTEM TIME = 12:30 AND TANK {{0}} LEVEL BELOW 5 THEN PUMP {{1}} OPEN "
               "AND VALVE {{2}} SETTING = 30",
            R"([{"assetId": 3}, {"assetId": 12, "isActionTarget": true},
                                    {"assetId": 16, "isActionTarget": true}])",
            R"(, "enabled": false)")
        + ", 4, "
        + rule("RULE X IF TANK {{0}} LEVEL > 1 THEN PUMP {{1}} OPEN DISABLED", tank_pump, R"(, "enabled": "no")")
        + ", " + rule("IF TANK {{0}} LEVEL > 1 THEN PUMP {{1}} OPEN ENABLED", tank_pump, R"(, "enabled": false)")
        + "]";
    const EpanetJsProjectConversionResult result = convertRules(rules, {{"level", "ft"}, {"pressure", "psi"}});
    ASSERT_EQ(result.diagnostics.size(), 1);
    // The number in the message counts from one, and the bad entry does not stop the rules after
    // it.
    EXPECT_EQ(result.diagnostics.at(0).message, "epanet-js raw rule 2 is not an object.");
    const QList<HydraulicControlRule>& converted = result.network.controlRules;
    ASSERT_EQ(converted.size(), 3);
    EXPECT_EQ(converted.at(0).id, "RAW_RULE_1");
    EXPECT_FALSE(converted.at(0).enabled);
    EXPECT_EQ(converted.at(0).premises.at(0).object, HydraulicControlRuleObject::System);
    // A time premise belongs to the system and stores seconds: 12:30 is 12 * 3600 + 30 * 60 =
    // 45000.
    EXPECT_EQ(converted.at(0).premises.at(0).timeS, 45000u);
    EXPECT_EQ(converted.at(0).premises.at(1).logicalOperator, HydraulicControlRuleLogicalOperator::And);
    EXPECT_EQ(converted.at(0).premises.at(1).comparison, Operator::Less);
    // Levels are stored in metres: 5 ft * 0.3048 = 1.524.
    EXPECT_DOUBLE_EQ(*converted.at(0).premises.at(1).levelM, 1.524);
    ASSERT_EQ(converted.at(0).thenActions.size(), 2);
    // The PRV setting is stored as a head, so 30 psi is converted. An action that gives a setting
    // leaves the status unset, as the next check shows.
    EXPECT_EQ(converted.at(0).thenActions.at(1).setting.valvePressureHeadM,
        EpanetJsUnits::pressureToHeadM(30, "psi", 1.0));
    EXPECT_FALSE(converted.at(0).thenActions.at(1).status.has_value());
    // Without a PRIORITY statement the priority is 0.
    EXPECT_EQ(converted.at(0).priority, 0.0);
    EXPECT_EQ(converted.at(1).id, "X");
    // The keyword in the text decides here, not the "enabled" value, which is not even a boolean
    // in this rule.
    EXPECT_FALSE(converted.at(1).enabled);
    // Names and uuids follow the position in the array, skipped entries included: the fourth entry
    // is RAW_RULE_4 counted from one and rules/3 counted from zero, although it is the third rule
    // converted.
    EXPECT_EQ(converted.at(2).id, "RAW_RULE_4");
    EXPECT_EQ(converted.at(2).uuid,
        EpanetJsConversionCommon::uuidV5(result.network.uuid, "epanet-js/raw-controls/rules/3"));
    // ENABLED in the text wins over "enabled": false in the JSON.
    EXPECT_TRUE(converted.at(2).enabled);
}

} // namespace

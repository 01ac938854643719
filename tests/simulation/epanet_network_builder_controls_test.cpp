/*
 * Tests how the network builder turns control rules into EPANET rule text and adds rules and
 * simple controls to an engine project. The RuleBuilding fixture builds a whole network before
 * each test, so that rules can point at its nodes and links by UUID, and its helpers make valid
 * parts that a test then changes. Wording and refusals of rules are checked mainly through
 * buildControlRuleText(), while additions are compared with what the engine and the registry hold
 * afterwards. GoogleTest creates a new fixture object for each test, so nothing added in one is
 * seen by the next.
 */
#include "simulation/epanet_network_builder.h"

#include "builder_fixture.h"
#include "validator_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace HydraulicSimulationStatusEnums;
using validator_fixture::uuid;

namespace {

using Variable = HydraulicControlRuleVariable;
using Operator = HydraulicControlRuleOperator;
using Logical = HydraulicControlRuleLogicalOperator;
using Object = HydraulicControlRuleObject;

// The fixture network: R1 uuid 1, J1..J6 uuids 2..7, T1 uuid 8, P1..P3
// uuids 10..12, PU1 uuid 13, PRV V1 uuid 14, GPV V2 uuid 15.
class RuleBuilding : public ::testing::Test {
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test works on a network
    // that was not built.
    void SetUp() override { ASSERT_TRUE(fixture.build(buildableNetwork()).ok); }

    // Fills in the fields that all premises share. The value to compare with has a field of its
    // own for each variable, such as levelM or clockTimeS, and is left to the caller; a numeric
    // premise without it is refused.
    static HydraulicControlRulePremise premise(Logical logical, Object object, const QUuid& entity,
                                               Variable variable, Operator comparison)
    {
        HydraulicControlRulePremise result;
        result.logicalOperator = logical;
        result.object = object;
        result.entityUuid = entity;
        result.variable = variable;
        result.comparison = comparison;
        return result;
    }

    // Makes a rule whose only action opens the pump PU1, uuid 13. With a valid first premise it is
    // accepted as it stands, so a refusal in a test comes from what that test changed.
    static HydraulicControlRule rule(QList<HydraulicControlRulePremise> premises)
    {
        HydraulicControlRule result;
        result.id = QStringLiteral("R1");
        result.uuid = uuid(80);
        result.premises = premises;
        result.thenActions = {{uuid(13), HydraulicControlRuleStatus::Open, {}}};
        return result;
    }

    // Starts with IF, which suits a first premise only; a caller that puts it later in a rule has
    // to change logicalOperator to AND or OR.
    static HydraulicControlRulePremise clockAt(quint64 seconds)
    {
        HydraulicControlRulePremise result =
            premise(Logical::If, Object::System, {}, Variable::ClockTime, Operator::GreaterOrEqual);
        result.clockTimeS = seconds;
        return result;
    }

    // Gives the rule text on success and the message on failure, so both kinds of outcome can be
    // compared in one expression. A caller that also needs the stage passes a status to be filled.
    QString text(const HydraulicControlRule& r, HydraulicSimulationStatus* status = nullptr)
    {
        QString result;
        const HydraulicSimulationStatus built = fixture.builder.buildControlRuleText(r, result);
        if (status)
            *status = built;
        return built.ok ? result : built.message;
    }

    BuilderFixture fixture;
};

} // namespace

TEST_F(RuleBuilding, WritesTheRuleLanguage)
{
    HydraulicControlRulePremise level =
        premise(Logical::If, Object::Node, uuid(8), Variable::Level, Operator::Greater);
    level.levelM = 5.5;
    // Clock times are written in hours: 21600 / 3600 = 6.
    HydraulicControlRulePremise clock = clockAt(21600);
    clock.logicalOperator = Logical::And;
    HydraulicControlRule r = rule({level, clock});
    // An action holds either a status or a setting. Without a status it is written as SETTING,
    // with the pressure head 30 for the valve V1.
    HydraulicControlRuleAction throttle{uuid(14), std::nullopt, {}};
    throttle.setting.valvePressureHeadM = 30.0;
    r.elseActions = {throttle};
    r.priority = 2.0;
    EXPECT_EQ(text(r), QStringLiteral("RULE R1\nIF NODE T1 LEVEL > 5.5\nAND SYSTEM CLOCKTIME >= 6\n"
                                      "THEN LINK PU1 STATUS = OPEN\nELSE LINK V1 SETTING = 30\n"
                                      "PRIORITY 2\n"));

    level.levelM = 0.1;
    // Values are written with up to 17 significant digits, enough for a double to be read back
    // unchanged; 0.1 therefore shows its binary rounding. The PRIORITY line is there even when no
    // priority was set.
    EXPECT_EQ(text(rule({level})), QStringLiteral("RULE R1\nIF NODE T1 LEVEL > 0.10000000000000001\n"
                                                  "THEN LINK PU1 STATUS = OPEN\nPRIORITY 0\n"));
    // The last second of the day is still valid and gives 86399 / 3600 = 23.9997... hours. 86400,
    // checked next, is refused, so the upper bound is exclusive.
    EXPECT_EQ(text(rule({clockAt(86399)})),
              QStringLiteral("RULE R1\nIF SYSTEM CLOCKTIME >= 23.999722222222221\n"
                             "THEN LINK PU1 STATUS = OPEN\nPRIORITY 0\n"));
    EXPECT_EQ(text(rule({clockAt(86400)})), QStringLiteral("CLOCKTIME premise value must be within one day"));
}

TEST_F(RuleBuilding, RefusesWhatTheEngineCannotRead)
{
    // One refusal: a label for the failure output, the change that spoils a valid rule and the
    // exact message expected for it.
    struct Case {
        const char* name;
        std::function<void(HydraulicControlRule&)> change;
        QString message;
    };
    // Returns a reference to the first premise, so a case can replace it as a whole or set a
    // single field of it.
    const auto fill = [](HydraulicControlRule& r) -> HydraulicControlRulePremise& {
        return r.premises.first();
    };
    const Case cases[] = {
        {"second premise with IF",
         [](HydraulicControlRule& r) { r.premises.append(r.premises.first()); },
         "The first control-rule premise must use IF and later premises must use AND or OR"},
        {"status premise with <",
         [fill](HydraulicControlRule& r) {
             // The status is filled in as it should be, which leaves the comparison as the only
             // fault.
             fill(r) = premise(Logical::If, Object::Link, uuid(13), Variable::Status, Operator::Less);
             fill(r).status = HydraulicControlRuleStatus::Open;
         },
         "A STATUS premise only supports equality or inequality comparisons"},
        {"numeric premise with a status",
         [fill](HydraulicControlRule& r) { fill(r).status = HydraulicControlRuleStatus::Open; },
         "A numeric control-rule premise requires the quantity-specific value for its selected "
         "variable"},
        {"setting premise on a pipe",
         [fill](HydraulicControlRule& r) {
             // A pump speed is given, but uuid 10 is the pipe P1, which has no setting to compare.
             // The message is the same as for a missing or surplus value.
             fill(r) = premise(Logical::If, Object::Link, uuid(10), Variable::Setting, Operator::Equal);
             fill(r).setting.pumpSpeed = 1.0;
         },
         "A numeric control-rule premise requires the quantity-specific value for its selected "
         "variable"},
        {"fill time of a reservoir",
         [fill](HydraulicControlRule& r) {
             // uuid 1 is the reservoir R1: being a node with a water surface is not enough, only a
             // tank fills and drains.
             fill(r) = premise(Logical::If, Object::Node, uuid(1), Variable::FillTime, Operator::Less);
             fill(r).fillTimeS = 3600;
         },
         "FILLTIME and DRAINTIME premises require a tank"},
        {"system level",
         [fill](HydraulicControlRule& r) {
             fill(r) = premise(Logical::If, Object::System, {}, Variable::Level, Operator::Less);
             fill(r).levelM = 1.0;
         },
         "Control-rule variable is not valid for its object type"},
        {"system premise naming an entity", [fill](HydraulicControlRule& r) { fill(r).entityUuid = uuid(8); },
         "A SYSTEM premise must not reference an entity UUID"},
        {"time beyond 32 bits",
         [fill](HydraulicControlRule& r) {
             // 3000000000 seconds is more than 2147483647, the largest signed 32-bit number. The
             // same number passes as a FILLTIME below, because that is written in hours.
             fill(r) = premise(Logical::If, Object::System, {}, Variable::Time, Operator::Less);
             fill(r).timeS = 3000000000ULL;
         },
         "Control-rule time value exceeds the EPANET time range"},
        {"active pump", [](HydraulicControlRule& r) { r.thenActions.first().status = HydraulicControlRuleStatus::Active; },
         "An ACTIVE rule action requires a valve"},
        {"negative speed",
         [](HydraulicControlRule& r) {
             // The status must be cleared first, so that the action is one with a setting and the
             // negative speed is what gets refused.
             r.thenActions.first().status.reset();
             r.thenActions.first().setting.pumpSpeed = -0.5;
         },
         "A control-rule action setting must be finite and non-negative"},
        {"no then action", [](HydraulicControlRule& r) { r.thenActions.clear(); },
         "Control rule requires at least one THEN action"},
    };
    for (const Case& c : cases) {
        // Each case gets a new valid rule, so that no change carries over into the next one.
        HydraulicControlRule r = rule({clockAt(3600)});
        c.change(r);
        HydraulicSimulationStatus status;
        EXPECT_EQ(text(r, &status), c.message) << c.name;
        // The stage is AddRule even though only the text was asked for and no rule is added.
        EXPECT_EQ(status.stage, Stage::AddRule) << c.name;
    }
    // A long FILLTIME is written as hours; ACTIVE suits any valve.
    HydraulicControlRulePremise fillTime =
        premise(Logical::If, Object::Node, uuid(8), Variable::FillTime, Operator::Greater);
    // 3000000000 / 3600 = 833333.33... hours, far below any 32-bit limit.
    fillTime.fillTimeS = 3000000000ULL;
    HydraulicControlRule valveRule = rule({fillTime});
    // uuid 15 is V2, a valve of another kind than V1; ACTIVE is accepted for it but was refused
    // for the pump.
    valveRule.thenActions = {{uuid(15), HydraulicControlRuleStatus::Active, {}}};
    EXPECT_EQ(text(valveRule), QStringLiteral("RULE R1\nIF NODE T1 FILLTIME > 833333.33333333337\n"
                                              "THEN LINK V2 STATUS = ACTIVE\nPRIORITY 0\n"));
}

TEST_F(RuleBuilding, AddedRulesAreCheckedAgainstTheEngine)
{
    HydraulicControlRule disabled = rule({clockAt(3600)});
    disabled.id = QStringLiteral("R2");
    disabled.uuid = uuid(81);
    disabled.enabled = false;
    ASSERT_TRUE(fixture.builder.addControlRule(disabled).ok);
    // Engine indices start at 1, so the 0 that value() gives for an unknown UUID cannot pass for a
    // real rule. The expected 2 means that the fixture network already brings one rule.
    const int index = fixture.registry.ruleIndices.value(uuid(81));
    EXPECT_EQ(index, 2);
    // Starts at -1, so the 0 checked below must have come from the engine. A disabled rule is
    // still added and keeps its index; only its flag is off.
    int enabled = -1;
    ASSERT_EQ(EN_getruleenabled(fixture.project.handle(), index, &enabled), 0);
    EXPECT_EQ(enabled, 0);

    // The engine cuts IDs to 31 characters; such a rule is taken out again.
    HydraulicControlRule longId = rule({clockAt(3600)});
    // At 32 characters the ID is one too long. The builder notices by comparing the ID the engine
    // returns with the one in the model.
    longId.id = QString(32, QLatin1Char('L'));
    longId.uuid = uuid(82);
    EXPECT_EQ(fixture.builder.addControlRule(longId).message,
              QStringLiteral("EPANET returned a control-rule ID different from the model rule ID"));
    int rules = 0;
    ASSERT_EQ(EN_getcount(fixture.project.handle(), EN_RULECOUNT, &rules), 0);
    // One rule from the network and the disabled one; the refused rule must not remain in the
    // engine, nor below in the registry, where its index would point at nothing.
    EXPECT_EQ(rules, 2);
    EXPECT_FALSE(fixture.registry.ruleIndices.contains(uuid(82)));
}

TEST_F(RuleBuilding, SimpleControls)
{
    // Makes a control on the pump PU1 without a trigger value or setting; each use below adds
    // those that its type and action need.
    const auto control = [](HydraulicControlSimpleType type, HydraulicControlActionType action) {
        HydraulicControlSimple result;
        result.id = QStringLiteral("C9");
        result.uuid = uuid(85);
        result.type = type;
        result.linkUuid = uuid(13);
        result.action = action;
        return result;
    };
    using Type = HydraulicControlSimpleType;
    using Action = HydraulicControlActionType;
    HydraulicControlSimple ofDay = control(Type::AtTimeOfDay, Action::Close);
    ofDay.triggerTimeOfDayS = 86399;
    ASSERT_TRUE(fixture.builder.addControlSimple(ofDay).ok);
    int type = 0;
    int link = 0;
    // The -1 shows that the 0 expected below is set by the engine: a control that depends on time
    // has no trigger node.
    int node = -1;
    double setting = 0.0;
    double level = 0.0;
    // Read before the next control is added, which uses the same UUID.
    const int index = fixture.registry.simpleControlIndices.value(uuid(85));
    ASSERT_EQ(EN_getcontrol(fixture.project.handle(), index, &type, &link, &setting, &node, &level), 0);
    EXPECT_EQ(type, EN_TIMEOFDAY);
    EXPECT_EQ(link, fixture.registry.pumpIndices.value(uuid(13)));
    // For a time control the engine returns the trigger time in place of a level, in seconds and
    // not in hours as in rule text.
    EXPECT_EQ(level, 86399.0);
    EXPECT_EQ(node, 0);

    // A junction trigger reads the pressure head, a tank the water level.
    HydraulicControlSimple pressure = control(Type::BelowLevelOrPressure, Action::Setting);
    // Zero is a valid speed; only a missing or unsuitable setting is refused.
    pressure.setting.pumpSpeed = 0.0;
    pressure.triggerNodeUuid = uuid(2);
    pressure.triggerPressureHeadM = 25.0;
    // The NaN proves that the water level is not looked at for a junction: the control is accepted
    // on its pressure head alone.
    pressure.triggerWaterLevelM = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(fixture.builder.addControlSimple(pressure).ok);

    struct Case {
        const char* name;
        HydraulicControlSimple control;
        QString message;
    };
    HydraulicControlSimple lateOfDay = ofDay;
    // One second more than the value accepted above, so a day ends before 86400 here as it does in
    // rules.
    lateOfDay.triggerTimeOfDayS = 86400;
    HydraulicControlSimple openWithSetting = control(Type::AfterElapsedTime, Action::Open);
    // OPEN already says what happens to the link, so a number beside it is refused rather than
    // ignored.
    openWithSetting.setting.pumpSpeed = 1.0;
    HydraulicControlSimple pipeSetting = control(Type::AfterElapsedTime, Action::Setting);
    pipeSetting.linkUuid = uuid(10);
    // The speed would suit a pump, but the link is now the pipe P1, which takes no setting.
    pipeSetting.setting.pumpSpeed = 1.0;
    HydraulicControlSimple wrongQuantity = control(Type::AfterElapsedTime, Action::Setting);
    // The reverse case: the link is a pump, but the quantity is a valve's flow.
    wrongQuantity.setting.valveFlowM3PerH = 1.0;
    HydraulicControlSimple longElapsed = control(Type::AfterElapsedTime, Action::Open);
    // 2147483648 is 2 to the power of 31, the first value that a signed 32-bit number cannot hold.
    longElapsed.triggerElapsedTimeS = 2147483648ULL;
    const Case cases[] = {
        {"time of day 86400", lateOfDay, "Time-of-day control trigger must be within one day"},
        {"open with a setting", openWithSetting,
         "OPEN simple control action must not define a numeric setting"},
        {"setting on a pipe", pipeSetting,
         "Simple control setting does not match the controlled pump or valve"},
        {"valve quantity on a pump", wrongQuantity,
         "Simple control setting does not match the controlled pump or valve"},
        {"elapsed time beyond 32 bits", longElapsed,
         "Simple control trigger time exceeds the EPANET time range"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixture.builder.addControlSimple(c.control).message, c.message) << c.name;
}

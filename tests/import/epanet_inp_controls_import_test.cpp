/*
 * Imports INP text and checks the simple controls and rules in the resulting model. Each test
 * appends its own section to one shared network whose units are LPS; the import turns flows into
 * m3/h and times into seconds, keeps levels and heads in metres, and ties controls to links and
 * nodes by UUID. A simple control that the model cannot hold fails the whole import, while a rule
 * that it cannot hold is dropped with a warning and the rest is kept.
 */
#include "epanet_inp_import_fixture.h"

using namespace zarvo::test;

namespace {

// Holds a pipe, a pump and a flow control valve, since what a number in a control means depends on
// the type of the link it names.
const std::string controlNetwork = "[JUNCTIONS]\n J1 10 5\n J2 5 3\n\n"
                                   "[RESERVOIRS]\n R1 50\n\n"
                                   "[TANKS]\n T1 40 5 0 10 10\n\n"
                                   "[PIPES]\n P1 R1 J1 1000 300 100\n P2 J1 T1 1000 200 100\n\n"
                                   "[PUMPS]\n PU1 R1 J2 POWER 5\n\n"
                                   "[VALVES]\n V1 J2 J1 100 FCV 20\n\n"
                                   "[OPTIONS]\n UNITS LPS\n\n";

} // namespace

TEST(EpanetInpControlsImport, ActionWordsComeFromTheSourceText)
{
    const EpanetResultImport result = importInpText(controlNetwork
                                                    + "[controls]\n"
                                                      " LINK PU1 OPEN AT TIME 2 ; comment\n"
                                                      " link PU1 1 AT TIME 3\n"
                                                      " LINK PU1 closed IF NODE T1 ABOVE 8\n"
                                                      " LINK V1 36 IF NODE J1 BELOW 20\n"
                                                      " LINK P1 CLOSED AT CLOCKTIME 6 AM\n"
                                                      "[END]\n");
    ASSERT_IMPORTED(result);
    const QList<HydraulicControlSimple>& controls = result.network.controlsSimple;
    ASSERT_EQ(controls.size(), 5);
    const NetworkHydraulic& network = result.network;
    EXPECT_EQ(controls[0].id, QStringLiteral("CONTROL_1"));
    EXPECT_EQ(controls[0].action, HydraulicControlActionType::Open);
    // OPEN and 1 on the same pump must stay apart: the word gives an Open action without a speed,
    // the number a Setting of 1.0.
    EXPECT_FALSE(controls[0].setting.pumpSpeed.has_value());
    EXPECT_EQ(controls[0].type, HydraulicControlSimpleType::AfterElapsedTime);
    // A bare time counts in hours, so 2 is 7200 s.
    EXPECT_EQ(controls[0].triggerElapsedTimeS, 7200u);
    EXPECT_EQ(controls[1].action, HydraulicControlActionType::Setting);
    EXPECT_EQ(controls[1].setting.pumpSpeed, 1.0);
    EXPECT_EQ(controls[2].action, HydraulicControlActionType::Close);
    EXPECT_EQ(controls[2].triggerNodeUuid, byId(network.tanks, "T1").uuid);
    // The level counts from the tank's bottom: the 40 m elevation of T1 is not added.
    EXPECT_NEAR(controls[2].triggerWaterLevelM, 8.0, 1e-9);
    // A junction's level is a pressure head; the FCV setting is a flow.
    EXPECT_NEAR(controls[3].triggerPressureHeadM, 20.0, 1e-9);
    // 36 L/s * 3.6 = 129.6 m3/h.
    EXPECT_NEAR(*controls[3].setting.valveFlowM3PerH, 36 * 3.6, 1e-9);
    EXPECT_EQ(controls[3].linkUuid, byId(network.valves, "V1").uuid);
    EXPECT_EQ(controls[4].type, HydraulicControlSimpleType::AtTimeOfDay);
    EXPECT_EQ(controls[4].triggerTimeOfDayS, 21600u);
    EXPECT_NE(controls[0].uuid, controls[1].uuid);
}

TEST(EpanetInpControlsImport, ASettingOnAPipeCannotBeRepresented)
{
    const EpanetResultImport result =
        importInpText(controlNetwork + "[CONTROLS]\n LINK P1 5 AT TIME 2\n[END]\n");
    // A pipe has neither a speed nor a valve setting to put the 5 in. The status names the control
    // by the ID the import generated, as the INP line has none.
    EXPECT_FALSE(result.status.ok);
    EXPECT_EQ(
        result.status.message,
        QStringLiteral("EPANET returned a simple-control setting that cannot be represented by the "
                       "controlled link type"));
    EXPECT_EQ(result.status.entityId, QStringLiteral("CONTROL_1"));
    EXPECT_FALSE(result.clean);
}

TEST(EpanetInpControlsImport, RulesTheModelCannotHoldAreLeftOutWithAWarning)
{
    const EpanetResultImport result = importInpText(
        controlNetwork
        + "[RULES]\n"
          "RULE R1\nIF TANK T1 LEVEL ABOVE 8\nAND SYSTEM CLOCKTIME >= 6 AM\n"
          "THEN PUMP PU1 STATUS IS CLOSED\nELSE VALVE V1 SETTING IS 25\nPRIORITY 3\n\n"
          "RULE R3\nIF PIPE P1 SETTING ABOVE 3\nTHEN PUMP PU1 STATUS IS OPEN\n\n"
          "RULE R4\nIF TANK T1 FILLTIME > 2\nOR JUNCTION J1 PRESSURE BELOW 10\nTHEN PUMP PU1 "
          "SETTING IS 0.8\n"
          "[END]\n");
    ASSERT_IMPORTED(result);
    const QList<HydraulicControlRule>& rules = result.network.controlRules;
    // R3 goes because of its premise on a pipe's setting; R1 and R4 keep their IDs, so R4 moves up
    // to index 1.
    ASSERT_EQ(rules.size(), 2);
    const HydraulicControlRule& first = rules[0];
    EXPECT_EQ(first.id, QStringLiteral("R1"));
    EXPECT_EQ(first.priority, 3.0);
    ASSERT_EQ(first.premises.size(), 2);
    EXPECT_EQ(first.premises[0].logicalOperator, HydraulicControlRuleLogicalOperator::If);
    // A TANK premise is stored under the general Node object and told apart by the UUID.
    EXPECT_EQ(first.premises[0].object, HydraulicControlRuleObject::Node);
    EXPECT_EQ(first.premises[0].entityUuid, byId(result.network.tanks, "T1").uuid);
    EXPECT_EQ(first.premises[0].comparison, HydraulicControlRuleOperator::Greater);
    EXPECT_NEAR(*first.premises[0].levelM, 8.0, 1e-9);
    EXPECT_EQ(first.premises[1].logicalOperator, HydraulicControlRuleLogicalOperator::And);
    EXPECT_EQ(first.premises[1].object, HydraulicControlRuleObject::System);
    EXPECT_EQ(first.premises[1].clockTimeS, 21600u);
    ASSERT_EQ(first.thenActions.size(), 1);
    EXPECT_EQ(first.thenActions[0].status, HydraulicControlRuleStatus::Closed);
    ASSERT_EQ(first.elseActions.size(), 1);
    EXPECT_NEAR(*first.elseActions[0].setting.valveFlowM3PerH, 25 * 3.6, 1e-9);

    const HydraulicControlRule& fourth = rules[1];
    EXPECT_EQ(fourth.id, QStringLiteral("R4"));
    // R4 has no PRIORITY line, which reads as 0.
    EXPECT_EQ(fourth.priority, 0.0);
    EXPECT_EQ(fourth.premises[0].fillTimeS, 7200u);
    EXPECT_EQ(fourth.premises[1].logicalOperator, HydraulicControlRuleLogicalOperator::Or);
    EXPECT_NEAR(*fourth.premises[1].pressureM, 10.0, 1e-9);
    EXPECT_EQ(fourth.thenActions[0].setting.pumpSpeed, 0.8);

    // The import as a whole succeeds, but one dropped rule leaves it not clean.
    EXPECT_FALSE(result.clean);
    ASSERT_EQ(importDiagnostics(result).size(), 1);
    EXPECT_TRUE(importDiagnostics(result)[0].message.startsWith(
        QStringLiteral("Rule R3 contains a SETTING premise")));
}

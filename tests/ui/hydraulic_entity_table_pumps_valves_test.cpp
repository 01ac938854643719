/*
 * Checks the pump and valve tables, whose columns depend on more than the stored number: the
 * currency, the controls that act on a pump, the energy records of a run and the type of a valve.
 * Each test loads a network into the fixture's HydraulicData, adds results if it needs them, and
 * asks table() for a filled model. Later changes to the network or to the current result are
 * checked with a new table, while unit changes are read from the existing one. A dash marks a
 * value that is absent or does not apply, which is not the same as a zero.
 */
#include "ui/hydraulic_entity_table_model.h"

#include "config/unit_profile_manager.h"
#include "entity_table_test_support.h"
#include "qstring_printer.h"
#include "widget_test_support.h"

#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace entity_table_test;
namespace Presentation = zarvo::units::UnitTablePresentation;

namespace {

const QString dash = QStringLiteral("\u2014");

using zarvo::units::activeUnitContext;

// Owns the data that the tables read and restores the shared unit context after each test, since
// one test here switches to US units.
class PumpValveTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zarvo::test::usePrivateConfigurationFolder();
        originalUnits = activeUnitContext().units();
    }
    void TearDown() override { activeUnitContext().setUnits(originalUnits); }

    // Returns a model that is already filled and belongs to the caller. It was given a pointer to
    // the fixture's data, so it must not outlive the fixture. Its rows reflect the data at the
    // time of the call, which is why tests call it again after a change.
    std::unique_ptr<HydraulicEntityTableModel> table(InfrastructureEntity kind)
    {
        auto model = std::make_unique<HydraulicEntityTableModel>(&data, kind, nullptr);
        model->rebuild();
        return model;
    }

    HydraulicData data;
    QJsonObject originalUnits;
};

HydraulicControlSimple simpleControl(HydraulicControlSimpleType type, const QUuid& link)
{
    HydraulicControlSimple control;
    control.type = type;
    control.linkUuid = link;
    control.enabled = false; // counted all the same
    return control;
}

// Takes separate links for the two branches, so that a test can place a pump in the else branch
// alone.
HydraulicControlRule ruleActingOn(const QUuid& thenLink, const QUuid& elseLink)
{
    HydraulicControlRule rule;
    rule.thenActions.append({thenLink, {}, {}});
    rule.elseActions.append({elseLink, {}, {}});
    return rule;
}

// PU1 with a multi-point head curve that is missing, controls and a rule;
// PU2 without anything.
NetworkHydraulic pumpNetwork(const QString& currency)
{
    NetworkHydraulic network;
    // The currency becomes part of the column titles, and an empty one has its own wording.
    network.energyPriceUnit = currency;
    HydraulicLinkPump first;
    first.id = "PU1";
    first.uuid = uuid(50);
    first.definitionType = HydraulicLinkPumpDefinitionType::MultiPointCurve;
    // No curve with this UUID is stored, so the cell must show the UUID instead of an id.
    first.headCurveUuid = uuid(98);
    // The value 4 has a name and shows as "Off". The 3 used for the efficiency input below has
    // none and shows as "Unknown".
    first.initialStatus = static_cast<HydraulicLinkPumpInitialStatus>(4);
    first.energyPricePerKwh = 0.25;
    HydraulicLinkPump second;
    second.id = "PU2";
    second.uuid = uuid(51);
    second.efficiencyInputType = static_cast<HydraulicLinkPumpEfficiencyInputType>(3);
    network.pumps = {first, second};
    // For uuid(50) this makes one level control and two elapsed-time controls. The time-of-day
    // control acts on uuid(70), which is not one of the pumps, and must not appear.
    network.controlsSimple = {simpleControl(HydraulicControlSimpleType::BelowLevelOrPressure, uuid(50)),
        simpleControl(HydraulicControlSimpleType::AfterElapsedTime, uuid(50)),
        simpleControl(HydraulicControlSimpleType::AfterElapsedTime, uuid(50)),
        simpleControl(HydraulicControlSimpleType::AtTimeOfDay, uuid(70))};
    // The first rule reaches uuid(50) only through its else action and still counts as one. The
    // second touches neither pump.
    network.controlRules = {ruleActingOn(uuid(70), uuid(50)), ruleActingOn(uuid(70), uuid(71))};
    return network;
}

// Running follows from the flow, so a flow of 0.0 gives a pump that is shown as "Closed". The
// state is a plain integer, which lets a test pass one that has no name.
HydraulicSimulationResultLinkPump pumpResult(const QUuid& pump, double flow, int state)
{
    HydraulicSimulationResultLinkPump record;
    record.uuid = pump;
    record.flowM3PerH = flow;
    record.running = flow > 0.0;
    record.operatingState = state;
    return record;
}

TEST_F(PumpValveTableTest, PumpTitlesFollowTheCurrency)
{
    data.replaceNetworkHydraulic(pumpNetwork("EUR"), {});
    const auto euro = table(InfrastructureEntity::Pump);
    const int price = columnOf(*euro, "Energy Price [EUR/kWh]");
    ASSERT_GE(price, 0);
    EXPECT_EQ(euro->tableColumns()[price].units.kind, Presentation::energy_price_column);
    EXPECT_EQ(euro->tableColumns()[price].units.currency, "EUR");
    // The columns are also checked by position: the price follows its input type, and the average
    // cost is the last but one column.
    EXPECT_EQ(euro->tableColumns()[price - 1].title, "Energy Price Input");
    EXPECT_EQ(euro->tableColumns()[euro->columnCount() - 2].title, "Cost Average [EUR/day]");

    data.replaceNetworkHydraulic(pumpNetwork({}), {});
    const auto plain = table(InfrastructureEntity::Pump);
    EXPECT_GE(columnOf(*plain, "Energy Price [/kWh]"), 0);
    // Without a currency there is nothing to put in brackets, so the title is worded differently
    // instead of showing an empty unit.
    EXPECT_GE(columnOf(*plain, "Cost Average / Day"), 0);
    // 8 + 16 columns stand before the flow, 9 begin with it, 6 hold the energy figures and 1 comes
    // last, 40 in all.
    EXPECT_EQ(plain->columnCount(), 8 + 16 + 9 + 6 + 1);
}

TEST_F(PumpValveTableTest, PumpInputsControlsAndReferences)
{
    data.replaceNetworkHydraulic(pumpNetwork({}), {});
    const auto pumps = table(InfrastructureEntity::Pump);
    ASSERT_EQ(pumps->rowCount(), 2);
    // Kinds without a control are left out, and the numbers include disabled controls.
    EXPECT_EQ(cellText(*pumps, 0, "Controls"), "Level (1), Elapsed Time (2), Rule (1)");
    EXPECT_EQ(cellText(*pumps, 1, "Controls"), "None");
    EXPECT_EQ(pumps->tableColumns()[columnOf(*pumps, "Controls")].filterKind, ColumnFilterKind::None);
    EXPECT_EQ(cellText(*pumps, 0, "Definition"), "Multi-Point Curve");
    EXPECT_EQ(cellText(*pumps, 1, "Definition"), "Constant Power");
    EXPECT_EQ(cellText(*pumps, 0, "Head Curve"), uuid(98).toString(QUuid::WithoutBraces));
    EXPECT_EQ(cellText(*pumps, 1, "Head Curve"), dash);
    EXPECT_EQ(cellText(*pumps, 0, "Status Initial"), "Off");
    EXPECT_EQ(cellText(*pumps, 1, "Status Initial"), "On");
    EXPECT_EQ(cellText(*pumps, 1, "Efficiency Input"), "Unknown");
    EXPECT_EQ(cellValue(*pumps, 0, "Energy Price [/kWh]").toDouble(), 0.25);
}

TEST_F(PumpValveTableTest, EnergyCellsDescribeTheWholeRunAndVanishAfterAnEdit)
{
    data.replaceNetworkHydraulic(pumpNetwork({}), {});
    HydraulicSimulationResult early;
    // The first result holds both pumps. The second holds PU1 alone and is the only one with an
    // energy record, so the test can tell per-step values from values for the whole run.
    early.pumps = {pumpResult(uuid(50), 40.0, 2), pumpResult(uuid(51), 0.0, 9)};
    HydraulicSimulationResult last;
    last.pumps = {pumpResult(uuid(50), 55.0, 3)};
    HydraulicSimulationResultLinkPumpEnergyUsage usage;
    usage.uuid = uuid(50);
    usage.utilizationPercent = 62.5;
    usage.peakPowerKw = 18.0;
    usage.costPerDay = 12.75;
    last.pumpEnergyUsage.append(usage);
    HydraulicSimulationResultTimeline timeline = timelineWith(early);
    timeline.results.append(last);
    data.setSimulationResultTimeline(timeline);

    const auto first = table(InfrastructureEntity::Pump);
    const int flow = columnOf(*first, "Flow [m³/h]");
    const int online = columnOf(*first, "Time Online [%]");
    // Ties the two column blocks together: nine flow columns, then the energy columns. The ranges
    // of 9, 6 and 15 cells below rely on it.
    ASSERT_EQ(online, flow + 9);
    EXPECT_EQ(cellText(*first, 0, "Flow [m³/h]"), "40 m³/h");
    EXPECT_EQ(cellText(*first, 0, "State Operating"), "Open");
    EXPECT_EQ(cellText(*first, 1, "State Operating"), "Unknown");
    EXPECT_EQ(cellText(*first, 1, "Status"), "Closed");
    // The fields left unset in the record show as zeros, because the record exists. A pump without
    // a record gets dashes instead.
    const QStringList energy{"62.5 %", "0 %", "0 kWh/m³", "0 kW", "18 kW", "12.75"};
    // The first result is current here and carries no energy record, so these figures must come
    // from the last one.
    EXPECT_EQ(rowTexts(*first, 0, online, 6), energy);
    EXPECT_EQ(rowTexts(*first, 1, online, 6), repeated(dash, 6)) << "PU2 has no energy record";

    // Moving to the second result changes the flow and the state, but the energy cells must stay
    // as they were.
    ASSERT_TRUE(data.setCurrentSimulationResultIndex(1));
    const auto second = table(InfrastructureEntity::Pump);
    EXPECT_EQ(cellText(*second, 0, "Flow [m³/h]"), "55 m³/h");
    EXPECT_EQ(cellText(*second, 0, "State Operating"), "Cannot Supply Flow");
    EXPECT_EQ(rowTexts(*second, 0, online, 6), energy);
    EXPECT_EQ(rowTexts(*second, 1, flow, 9), repeated(dash, 9)) << "PU2 is missing from the last result";

    // The edit concerns PU2 alone, yet the results of both pumps must vanish, since they were
    // computed for the network before the edit. The 15 cells are the 9 flow and 6 energy columns.
    ASSERT_TRUE(data.setPumpConstantPowerKw(uuid(51), 5.0));
    const auto edited = table(InfrastructureEntity::Pump);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(rowTexts(*edited, row, flow, 15), repeated(dash, 15)) << row;
}

HydraulicLinkValve valve(int n, const QString& id, HydraulicLinkValveType type)
{
    HydraulicLinkValve record;
    record.id = id;
    record.uuid = uuid(n);
    record.valveType = type;
    return record;
}

// PRV 25 m with a stored curve, FCV 36 m³/h, TCV, GPV with and without a
// known curve, and a valve of an unknown type.
NetworkHydraulic valveNetwork()
{
    NetworkHydraulic network;
    network.curvesValveHeadloss.append({"HL1", uuid(90), {}, {}});
    HydraulicLinkValve prv = valve(60, "V-PRV", HydraulicLinkValveType::PRV);
    // The PRV also gets a flow and a curve, which do not belong to its type. Only the 25 m may
    // show, so picking the wrong field would be noticed.
    prv.settingPressureHeadM = 25.0;
    prv.settingFlowM3PerH = 99.0;
    prv.headLossCurveUuid = uuid(90);
    HydraulicLinkValve fcv = valve(61, "V-FCV", HydraulicLinkValveType::FCV);
    fcv.settingFlowM3PerH = 36.0;
    HydraulicLinkValve tcv = valve(62, "V-TCV", HydraulicLinkValveType::TCV);
    tcv.settingLossCoefficient = 0.1234567;
    HydraulicLinkValve gpv = valve(63, "V-GPV", HydraulicLinkValveType::GPV);
    gpv.headLossCurveUuid = uuid(90);
    HydraulicLinkValve lost = valve(64, "V-LOST", HydraulicLinkValveType::GPV);
    // This curve is not stored, unlike uuid(90), so the row tests a dangling reference.
    lost.headLossCurveUuid = uuid(91);
    HydraulicLinkValve odd = valve(65, "V-ODD", static_cast<HydraulicLinkValveType>(9));
    odd.headLossCurveUuid = uuid(90);
    odd.settingPressureHeadM = 10.0;
    network.valves = {prv, fcv, tcv, gpv, lost, odd};
    return network;
}

TEST_F(PumpValveTableTest, ValveSettingsTakeTheUnitOfTheirType)
{
    data.replaceNetworkHydraulic(valveNetwork(), {});
    const auto valves = table(InfrastructureEntity::Valve);
    ASSERT_EQ(valves->rowCount(), 6);
    EXPECT_EQ(valves->columnCount(), 8 + 9 + 7 + 1);
    // Two columns share the title "Setting": the input comes first and the result later, so the
    // second search has to start behind the first hit.
    const int setting = columnOf(*valves, "Setting");
    const int resultSetting = columnOf(*valves, "Setting", setting + 1);
    ASSERT_GT(resultSetting, setting);
    for (const int column : {setting, resultSetting}) {
        EXPECT_EQ(valves->tableColumns()[column].units.kind, Presentation::valve_setting_column);
        // Neither column has a filter kind, as its numbers have different units from row to row.
        EXPECT_EQ(valves->tableColumns()[column].filterKind, ColumnFilterKind::None);
    }
    EXPECT_TRUE(valves->tableColumns()[resultSetting].simulationResult);

    // The type selects the field and the unit: head in metres, flow in m³/h, and a bare
    // coefficient rounded to six decimals, 0.1234567 to 0.123457. A GPV is set by a curve, so it
    // has no number here, and neither has the unknown type, despite its stored 10.0.
    const QStringList expected{"25 m", "36 m³/h", "0.123457", dash, dash, dash};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(cellData(*valves, row, setting).toString(), expected[row]) << row;
    EXPECT_EQ(cellText(*valves, 5, "Valve Type"), "Unknown");
    // The stored type is 9, but the group for unknown types is 5, right after the 4 of a GPV.
    EXPECT_EQ(cellData(*valves, 5, setting, HydraulicEntityTableModel::SettingGroupRole).toInt(), 5)
        << "the row keeps its unknown type";
    EXPECT_EQ(cellData(*valves, 3, setting, HydraulicEntityTableModel::SettingGroupRole).toInt(), 4);
    EXPECT_FALSE(cellData(*valves, 0, 0, HydraulicEntityTableModel::SettingGroupRole).isValid());

    // Only a GPV shows its curve. The PRV and the unknown type have one stored as well and must
    // still show a dash.
    const QStringList curves{dash, dash, dash, "HL1", uuid(91).toString(QUuid::WithoutBraces), dash};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(cellText(*valves, row, "Setting Curve"), curves[row]) << row;
    EXPECT_EQ(rowTexts(*valves, 0, columnOf(*valves, "Flow [m³/h]"), 7), repeated(dash, 7));

    // The table is not rebuilt, so each row has to convert by its own quantity when it is read:
    // the PRV as a pressure and the FCV as a flow.
    activeUnitContext().setUnits(QJsonObject{{"pressure_head", "psi"}, {"volumetric_flow_rate", "US gal/min"}});
    // 25 m / 0.3048 m/ft x 0.4333 psi/ft = 35.54 psi, shown with the two
    // decimals of pressures; 36 m³/h = 600 L/min / 3.785412 L/gal.
    EXPECT_EQ(cellData(*valves, 0, setting).toString(), "35.54 psi");
    EXPECT_EQ(cellData(*valves, 1, setting).toString(), "158.503 US gal/min");
    // The title names no unit, because no single one would fit all rows.
    EXPECT_EQ(valves->headerData(setting, Qt::Horizontal, Qt::DisplayRole).toString(), "Setting");
}

TEST_F(PumpValveTableTest, ResultSettingFollowsTheTypeInTheResult)
{
    data.replaceNetworkHydraulic(valveNetwork(), {});
    HydraulicSimulationResult result;
    HydraulicSimulationResultLinkValve record;
    record.uuid = uuid(60);
    // The network stores this valve as a PRV, while the result reports a PCV. Both a head and a
    // position are filled in, and the cell must follow the result's type and show 42.5 %, not 25
    // m.
    record.valveType = HydraulicLinkValveType::PCV;
    record.settingPressureHeadM = 25.0;
    record.settingPositionPercent = 42.5;
    record.open = true;
    record.active = true;
    result.valves.append(record);
    data.setSimulationResultTimeline(timelineWith(result));
    const auto valves = table(InfrastructureEntity::Valve);
    const int flow = columnOf(*valves, "Flow [m³/h]");
    EXPECT_EQ(rowTexts(*valves, 0, flow + 3, 4), QStringList({"Open", "Yes", "42.5 %", "No"}));
    // The run has no record for the second valve, so its seven result cells stay dashes even
    // though a result exists.
    EXPECT_EQ(rowTexts(*valves, 1, flow, 7), repeated(dash, 7));
}

} // namespace

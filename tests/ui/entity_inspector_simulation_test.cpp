/*
 * Checks the texts the inspector shows for simulation results, using result records filled by hand
 * instead of a solver run. A test stores a timeline in HydraulicData, opens an inspector for one
 * entity and reads its rows by their label. Selecting a timestep, changing the number formats,
 * storing a quality run or editing the network must update inspectors that are already open, and
 * the rows are read again straight afterwards. The network has to be complete before a run is
 * stored, because a later edit makes the results invalid.
 */
#include "inspector_results_test_support.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace results_test;
using Kind = InfrastructureEntity;

// Shown in place of a value that the result does not have or that is no longer valid.
const QString kDash = QStringLiteral("\u2014");

// Two junctions joined by a pipe, a pump and a valve.
struct NetworkFixture {
    NetworkFixture()
    {
        junction = data.addJunction(at(1.0));
        other = data.addJunction(at(2.0));
        pipe = data.addPipe(junction, other, {});
        pump = data.addPump(junction, other, at(1.5));
        valve = data.addValve(junction, other, at(1.6));
    }

    // Gives the fixture's entity for a kind, so that table-driven cases can name a kind before any
    // uuid exists. Every kind other than the three links yields the first junction.
    QUuid uuidOf(Kind kind) const
    {
        switch (kind) {
        case Kind::Pipe:
            return pipe;
        case Kind::Pump:
            return pump;
        case Kind::Valve:
            return valve;
        default:
            return junction;
        }
    }

    // A complete run with the given reporting times.
    void storeRun(const QList<HydraulicSimulationResult>& results)
    {
        HydraulicSimulationResultTimeline timeline;
        timeline.validity = 0;
        timeline.results = results;
        data.setSimulationResultTimeline(timeline);
    }

    HydraulicData data;
    QUuid junction;
    QUuid other;
    QUuid pipe;
    QUuid pump;
    QUuid valve;
};

GroupBoxCollapsible* simulationGroup(EntityInspectorWidget& inspector)
{
    return groupTitled(inspector.layoutSimMeas(), QStringLiteral("Simulation"));
}

// Reads the label afresh on each call, so it reflects the latest update. A missing row gives a
// marker text, which makes the comparison fail with a readable message instead of dereferencing
// null.
QString rowText(EntityInspectorWidget& inspector, const QString& row)
{
    QLabel* value = valueOfRow(simulationGroup(inspector), row);
    return value ? value->text() : QStringLiteral("<no row>");
}

// Only the one junction gets a record. Any other entity has no result at this time, which one of
// the tests below relies on.
HydraulicSimulationResult resultAt(qint64 timeS, const QUuid& junction)
{
    HydraulicSimulationResult result;
    result.timeS = timeS;
    HydraulicSimulationResultNodeJunction record;
    record.uuid = junction;
    record.headM = 100.0;
    result.junctions.append(record);
    return result;
}

TEST(EntityInspectorSimulationTest, TimeRowCountsDaysBeyondTheClock)
{
    const ScopedUnitProfile units;
    NetworkFixture f;
    // The cases sit on both sides of the day boundary: 86399 s is the last time without a day
    // count and 86400 s becomes "1d 00:00:00". In between, 3725 = 3600 + 2 * 60 + 5 gives
    // 01:02:05, and 90061 = 86400 + 3661 gives one day and 01:01:01.
    const std::vector<std::pair<qint64, QString>> cases {{0, "00:00:00"}, {3725, "01:02:05"},
        {86399, "23:59:59"}, {86400, "1d 00:00:00"}, {90061, "1d 01:01:01"},
        {864000, "10d 00:00:00"}};
    QList<HydraulicSimulationResult> results;
    for (const auto& [seconds, text] : cases)
        results.append(resultAt(seconds, f.junction));
    f.storeRun(results);
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);

    // One inspector stays open for all the steps, so each new text comes from the change of index
    // and not from building the inspector.
    for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
        ASSERT_TRUE(f.data.setCurrentSimulationResultIndex(i));
        EXPECT_EQ(rowText(inspector, "Time"), cases[i].second) << cases[i].first;
    }
    EXPECT_EQ(rowText(inspector, "Head"), QStringLiteral("100 m"));
    EXPECT_EQ(statusOf(simulationGroup(inspector)), QString());
}

TEST(EntityInspectorSimulationTest, FlowIsConvertedIntoTheProfileUnit)
{
    const ScopedUnitProfile units(QStringLiteral("LPS"));
    NetworkFixture f;
    HydraulicSimulationResult result;
    HydraulicSimulationResultLinkPipe pipe;
    pipe.uuid = f.pipe;
    pipe.flowM3PerH = 12.5;
    result.pipes.append(pipe);
    f.storeRun({result});
    ResultsInspector inspector(&f.data, Kind::Pipe, f.pipe);

    // 12.5 m³/h = 12.5 / 3.6 L/s.
    EXPECT_EQ(rowText(inspector, "Flow"), QStringLiteral("3.472 L/s"));
}

// One expected row text. The fill callback takes the uuid as an argument because the link is
// created only when the case runs.
struct LinkCase {
    const char* name;
    Kind kind;
    std::function<void(HydraulicSimulationResult&, const QUuid&)> fill;
    QString row;
    QString expected;
};

TEST(EntityInspectorSimulationTest, LinkRowsShowTheirKindsTexts)
{
    const ScopedUnitProfile units;
    // Each of these three helpers turns a setter for one record into a callback that fills a whole
    // result: it creates the record, gives it the uuid, applies the setter and appends it. The
    // setter is captured by value because the parameter is gone by the time the callback runs.
    const auto pipeWith = [](std::function<void(HydraulicSimulationResultLinkPipe&)> set) {
        return [set](HydraulicSimulationResult& result, const QUuid& uuid) {
            HydraulicSimulationResultLinkPipe record;
            record.uuid = uuid;
            set(record);
            result.pipes.append(record);
        };
    };
    const auto pumpWith = [](std::function<void(HydraulicSimulationResultLinkPump&)> set) {
        return [set](HydraulicSimulationResult& result, const QUuid& uuid) {
            HydraulicSimulationResultLinkPump record;
            record.uuid = uuid;
            set(record);
            result.pumps.append(record);
        };
    };
    const auto valveWith = [](std::function<void(HydraulicSimulationResultLinkValve&)> set) {
        return [set](HydraulicSimulationResult& result, const QUuid& uuid) {
            HydraulicSimulationResultLinkValve record;
            record.uuid = uuid;
            set(record);
            result.valves.append(record);
        };
    };
    // Besides plain numbers, the cases cover texts that depend on other fields: a roughness names
    // its formula, a missing one gives a dash, an unlisted pump state reads "Unknown", and a GPV
    // has no number as its setting while a TCV shows its loss coefficient.
    const std::vector<LinkCase> cases {
        {"Hazen-Williams roughness", Kind::Pipe, pipeWith([](auto& r) { r.roughnessHw = 130.0; }),
            "Roughness", "130 (Hazen-Williams)"},
        {"no roughness", Kind::Pipe, pipeWith([](auto&) {}), "Roughness", kDash},
        {"friction factor", Kind::Pipe, pipeWith([](auto& r) { r.frictionFactor = 0.0215; }),
            "Friction Factor", "0.0215"},
        {"pump speed", Kind::Pump, pumpWith([](auto& r) { r.speed = 1.0; }), "Speed",
            "1 \u00d7"},
        {"pump state", Kind::Pump, pumpWith([](auto& r) { r.operatingState = 4; }),
            "Operating State", "Unknown"},
        {"pump head gain", Kind::Pump, pumpWith([](auto& r) { r.headGainM = 42.5; }),
            "Head Gain", "42.5 m"},
        {"GPV setting", Kind::Valve,
            valveWith([](auto& r) { r.valveType = HydraulicLinkValveType::GPV; }), "Setting",
            "Curve-defined"},
        {"TCV setting", Kind::Valve,
            valveWith([](auto& r) {
                r.valveType = HydraulicLinkValveType::TCV;
                r.settingLossCoefficient = 2.5;
            }),
            "Setting", "2.5"},
        {"regulating valve", Kind::Valve, valveWith([](auto& r) { r.active = true; }),
            "Regulating", "Yes"},
    };
    for (const LinkCase& c : cases) {
        // A new network for each case keeps a stored run from reaching the next one.
        NetworkFixture f;
        HydraulicSimulationResult result;
        c.fill(result, f.uuidOf(c.kind));
        f.storeRun({result});
        ResultsInspector inspector(&f.data, c.kind, f.uuidOf(c.kind));
        EXPECT_EQ(rowText(inspector, c.row), c.expected) << c.name;
        // A pump is described by its head gain, so a row called "Head" must not be there at all;
        // an empty value would not be enough.
        if (c.kind == Kind::Pump) {
            EXPECT_EQ(valueOfRow(simulationGroup(inspector), "Head"), nullptr) << c.name;
        }
    }
}

TEST(EntityInspectorSimulationTest, UserNumberFormatsWinOverTheRowDecimals)
{
    const ScopedUnitProfile units;
    NetworkFixture f;
    HydraulicSimulationResult result = resultAt(0, f.junction);
    result.junctions[0].requestedDemandM3PerH = 12.5;
    result.junctions[0].headM = 123.456;
    f.storeRun({result});
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);
    inspector.setCurrentTabIndex(2);
    inspector.show();
    // The default format is checked first, to prove that the shorter text below comes from the new
    // policy.
    ASSERT_EQ(rowText(inspector, "Head"), QStringLiteral("123.456 m"));

    zarvo::units::NumericFormatPolicy ownFlow;
    ownFlow.notation = zarvo::units::NumericFormatPolicy::fixed_notation;
    ownFlow.precision = 4;
    zarvo::units::NumericFormatPolicy general3;
    general3.precision = 3;
    // The first policy applies to every quantity without an entry of its own. The head therefore
    // shrinks from 123.456 to three significant digits, 123, while the demand follows the flow
    // entry and gets four decimals, 12.5000.
    unitContext().setNumberFormats(general3, {{"volumetric_flow_rate", ownFlow}});

    EXPECT_EQ(rowText(inspector, "Requested Demand"), QStringLiteral("12.5000 m\u00b3/h"));
    EXPECT_EQ(rowText(inspector, "Head"), QStringLiteral("123 m"));
}

TEST(EntityInspectorSimulationTest, AnEditAfterTheRunInvalidatesEveryValue)
{
    const ScopedUnitProfile units;
    NetworkFixture f;
    f.storeRun({resultAt(0, f.junction)});
    WaterQualitySimulationResultTimeline quality;
    quality.analysisType = WaterQualityAnalysisType::WaterAge;
    quality.state = 1;
    quality.results.append(WaterQualitySimulationResult {});
    // The position of 5.5 in this record is that of the water age, as in qualityRun() below.
    quality.results[0].junctions.append(WaterQualitySimulationResultNode {{}, f.junction, 0, 5.5, 0, 0});
    f.data.setWaterQualitySimulationResultTimeline(quality);
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);
    // This inspector shows a junction the run has no record for. It reports that in its status but
    // still shows the time, since the timestep itself is valid.
    ResultsInspector otherNode(&f.data, Kind::Junction, f.other);
    ASSERT_EQ(rowText(inspector, "Head"), QStringLiteral("100 m"));
    EXPECT_EQ(statusOf(simulationGroup(otherNode)),
        QStringLiteral("No result for this entity at the selected timestep."));
    EXPECT_EQ(rowText(otherNode, "Time"), QStringLiteral("00:00:00"));

    // Renaming the other junction is enough: any result on display is then out of date, including
    // those of the junction that was not touched. The quality group loses its values too, because
    // it depends on the hydraulic timestep.
    ASSERT_TRUE(f.data.setNodeId(f.other, QStringLiteral("J2")));

    EXPECT_EQ(statusOf(simulationGroup(inspector)),
        QStringLiteral("No valid simulation results available."));
    EXPECT_EQ(rowText(inspector, "Head"), kDash);
    EXPECT_EQ(rowText(inspector, "Time"), kDash);
    EXPECT_EQ(statusOf(groupTitled(inspector.layoutQualitySimMeas(), "Simulation")),
        QStringLiteral("No water-quality result is available for the selected hydraulic timestep."));
}

// Builds a timestep with a pump record and, on request, the energy usage that belongs to it.
// Leaving the usage out gives a step from which the summary cannot be read directly.
HydraulicSimulationResult pumpResult(const QUuid& pump, const QString& currency, bool withEnergy)
{
    HydraulicSimulationResult result;
    HydraulicSimulationResultLinkPump record;
    record.uuid = pump;
    result.pumps.append(record);
    if (withEnergy) {
        HydraulicSimulationResultLinkPumpEnergyUsage usage;
        usage.uuid = pump;
        usage.priceUnit = currency;
        usage.utilizationPercent = 75.0;
        usage.costPerDay = 12.3456;
        result.pumpEnergyUsage.append(usage);
    }
    return result;
}

TEST(EntityInspectorSimulationTest, EnergySummaryDescribesTheWholeRunAtEveryStep)
{
    const ScopedUnitProfile units;
    for (const auto& [currency, cost] : {std::pair {"EUR", "12.3456 EUR/day"}, {"", "12.3456 /day"}}) {
        NetworkFixture f;
        // Only the second step carries the energy usage. The summary must find it there whichever
        // step is selected, because it describes the run and not a moment in it.
        f.storeRun({pumpResult(f.pump, currency, false), pumpResult(f.pump, currency, true)});
        ResultsInspector inspector(&f.data, Kind::Pump, f.pump);
        GroupBoxCollapsible* energy =
            groupTitled(inspector.layoutSimMeas(), QStringLiteral("Simulation Energy Summary"));
        ASSERT_NE(energy, nullptr);
        // Returning to step 0 shows that the summary also survives a move away from the step that
        // holds the usage.
        for (const int step : {0, 1, 0}) {
            ASSERT_TRUE(f.data.setCurrentSimulationResultIndex(step));
            EXPECT_EQ(valueOfRow(energy, "Average Energy Cost")->text(), QString::fromUtf8(cost));
            EXPECT_EQ(valueOfRow(energy, "Time Online")->text(), QStringLiteral("75 %"));
            EXPECT_EQ(statusOf(energy), QString());
        }
    }
}

// Builds a run of one step with a junction and a pipe record. The numbers all differ, so the text
// of a row reveals which field was read: 0.25 is the junction's concentration, 5.5 its age and 120
// its mass flow, while the pipe's concentration is 0.5.
WaterQualitySimulationResultTimeline qualityRun(WaterQualityAnalysisType analysis,
    const QUuid& junction, const QUuid& pipe)
{
    WaterQualitySimulationResultTimeline timeline;
    timeline.analysisType = analysis;
    timeline.state = 1;
    WaterQualitySimulationResult result;
    result.timeS = 0;
    result.junctions.append({{}, junction, 0.25, 5.5, 40.0, 120.0});
    result.pipes.append({{}, pipe, 0.5, 6.0, 30.0});
    timeline.results.append(result);
    return timeline;
}

// Reads the quality group by grid cell and not by label, because the label in row 2 changes with
// the analysis and is itself under test. The cells are looked up on each call, so no label is held
// across an update.
struct QualityRows {
    explicit QualityRows(EntityInspectorWidget& inspector)
        : group(groupTitled(inspector.layoutQualitySimMeas(), QStringLiteral("Simulation")))
    {
    }
    QString name() const { return static_cast<QLabel*>(cell(group, 2, 0))->text(); }
    QString value() const { return static_cast<QLabel*>(cell(group, 2, 1))->text(); }
    // Tests the hidden flag of the row's label, which is meaningful even though the inspector is
    // never shown in the test that uses it.
    bool massFlowShown() const { return !cell(group, 3, 0)->isHidden(); }
    QString massFlow() const { return static_cast<QLabel*>(cell(group, 3, 1))->text(); }
    GroupBoxCollapsible* group;
};

TEST(EntityInspectorSimulationTest, WaterQualityGroupFollowsTheAnalysis)
{
    const ScopedUnitProfile units;
    NetworkFixture f;
    f.storeRun({resultAt(0, f.junction)});
    ResultsInspector junction(&f.data, Kind::Junction, f.junction);
    ResultsInspector pipe(&f.data, Kind::Pipe, f.pipe);
    // A hydraulic run without a quality run has a message of its own, distinct from the one for
    // results that have become invalid.
    EXPECT_EQ(statusOf(QualityRows(junction).group),
        QStringLiteral("Water-quality simulation was not run."));

    f.data.setWaterQualitySimulationResultTimeline(
        qualityRun(WaterQualityAnalysisType::WaterAge, f.junction, f.pipe));
    EXPECT_EQ(QualityRows(junction).name(), QStringLiteral("Water Age"));
    EXPECT_EQ(QualityRows(junction).value(), QStringLiteral("5.5 h"));
    EXPECT_FALSE(QualityRows(junction).massFlowShown());

    // Replacing the age run by a chemical one must switch name, unit and source field in the
    // inspectors that are already open. The mass flow row appears for the junction only; a pipe
    // record has no such value.
    f.data.setWaterQualitySimulationResultTimeline(
        qualityRun(WaterQualityAnalysisType::Chemical, f.junction, f.pipe));
    EXPECT_EQ(QualityRows(junction).name(), QStringLiteral("Chemical Concentration"));
    EXPECT_EQ(QualityRows(junction).value(), QStringLiteral("0.25 mg/L"));
    EXPECT_TRUE(QualityRows(junction).massFlowShown());
    EXPECT_EQ(QualityRows(junction).massFlow(), QStringLiteral("120 mg/min"));
    EXPECT_EQ(QualityRows(pipe).value(), QStringLiteral("0.5 mg/L"));
    EXPECT_FALSE(QualityRows(pipe).massFlowShown());
    EXPECT_EQ(statusOf(QualityRows(pipe).group), QString());
}

} // namespace

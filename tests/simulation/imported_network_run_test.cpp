#include "simulation/adapter/epanet_project.h"
#include "simulation/epanet_runner.h"

#include "hydraulic_checker.h"
#include "hydraulic_run_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using hydraulic_run_fixture::HydraulicRun;

namespace {

// The importer reads every value from the engine as a double and the builder
// hands it back as one; only the unit round trip (feet, gallons) rounds, at
// about 1e-15 relative. Heads of a few hundred metres therefore agree far
// below a micrometre unless the model lost or changed something.
constexpr double kHeadToleranceM = 1e-6;
// c-town's closed pumps and valves leave zones joined only through the
// solver's tiny conductance of a closed link: its equations are so badly
// conditioned that the same rounding moves heads by some 1e-5 m. Its steps
// often end after one trial within the file's accuracy, where head losses
// of low-flow pipes are still some percent off the law in the engine's own
// run as well, so only its heads and steps are compared.
constexpr double kIllConditionedHeadToleranceM = 1e-4;

struct RunFile {
    std::string path;
    double headToleranceM;
    bool checkPhysics;
};

std::string fileStem(const testing::TestParamInfo<RunFile>& info)
{
    std::string stem = std::filesystem::path(info.param.path).stem().string();
    std::erase(stem, '-');
    return stem;
}

class ImportedNetworkRun : public testing::TestWithParam<RunFile> {};

// Steps both projects in lockstep over the whole period: the imported model,
// prepared and configured as a run does it, against the engine's own run of
// the raw file.
TEST_P(ImportedNetworkRun, GivesTheEngineHeadsOfTheRawFile)
{
    const std::string file = GetParam().path;
    HydraulicRun run(hydraulic_run_fixture::importNetwork(file));
    const EN_Project built = run.prepared.project().handle();

    EpanetProject original;
    const HydraulicSimulationStatus opened = original.openInput(QString::fromStdString(file));
    ASSERT_TRUE(opened.ok) << opened.backendMessage.toStdString();
    const EN_Project raw = original.handle();
    // The raw file runs in its own units: switching the engine's units after
    // reading leaves a constant pump power as written, so a horsepower figure
    // would be taken as kilowatts.
    int flowUnits = 0;
    ASSERT_EQ(EN_getflowunits(raw, &flowUnits), 0);
    const double metresPerHeadUnit = flowUnits < EN_LPS ? 0.3048 : 1.0;

    std::vector<int> rawIndices;
    for (const HydraulicNodeJunction& junction : run.prepared.network().junctions) {
        int index = 0;
        ASSERT_EQ(EN_getnodeindex(raw, junction.id.toUtf8().constData(), &index), 0) << junction.id.toStdString();
        rawIndices.push_back(index);
    }

    ASSERT_EQ(EN_openH(built), 0);
    ASSERT_EQ(EN_initH(built, EN_NOSAVE), 0);
    ASSERT_EQ(EN_openH(raw), 0);
    ASSERT_EQ(EN_initH(raw, EN_NOSAVE), 0);
    long builtStep = 0;
    long rawStep = 0;
    do {
        long builtTime = 0;
        long rawTime = 0;
        ASSERT_LE(EN_runH(built, &builtTime), 6);
        ASSERT_LE(EN_runH(raw, &rawTime), 6);
        ASSERT_EQ(builtTime, rawTime);
        SCOPED_TRACE("t = " + std::to_string(rawTime) + " s");
        if (GetParam().checkPhysics) {
            const std::vector<std::string> violations = zarvo::engine::test::checkhydraulics(built);
            EXPECT_TRUE(violations.empty()) << violations.front();
        }

        const RecordList<HydraulicNodeJunction>& junctions = run.prepared.network().junctions;
        for (qsizetype k = 0; k < junctions.size(); ++k) {
            double expected = 0.0;
            double head = 0.0;
            ASSERT_EQ(EN_getnodevalue(raw, rawIndices[k], EN_HEAD, &expected), 0);
            expected *= metresPerHeadUnit;
            ASSERT_EQ(EN_getnodevalue(built, run.prepared.indices().junctionIndices.value(junctions[k].uuid),
                                      EN_HEAD, &head),
                      0);
            ASSERT_NEAR(head, expected, GetParam().headToleranceM) << junctions[k].id.toStdString();
        }
        ASSERT_EQ(EN_nextH(built, &builtStep), 0);
        ASSERT_EQ(EN_nextH(raw, &rawStep), 0);
        ASSERT_EQ(builtStep, rawStep);
    } while (rawStep > 0);
}

INSTANTIATE_TEST_SUITE_P(Files, ImportedNetworkRun,
                         testing::Values(RunFile{ZARVO_ENGINE_TEST_DATA_DIR "/4tanks.inp", kHeadToleranceM, true},
                                         RunFile{zarvo::test::networkFile("ky4.inp").string(), kHeadToleranceM, true},
                                         RunFile{zarvo::test::networkFile("c-town.inp").string(),
                                                 kIllConditionedHeadToleranceM, false}),
                         fileStem);

// c-town starts with most pumps closed under level controls: a closed pump
// built with a speed would count those controls as pending and add steps.
TEST(ImportedNetworkRunSteps, CTownTakesTheEngineStepsOverTwoDays)
{
    constexpr long twoDaysS = 48 * 3600;
    const std::string file = zarvo::test::networkFile("c-town.inp").string();
    NetworkHydraulic network = hydraulic_run_fixture::importNetwork(file);
    network.durationS = twoDaysS;
    HydraulicRun run(network);
    const HydraulicSimulationStatus solved = run.solve();
    ASSERT_TRUE(solved.ok) << solved.message.toStdString();

    EpanetProject original;
    ASSERT_TRUE(original.openInput(QString::fromStdString(file)).ok);
    const EN_Project raw = original.handle();
    ASSERT_EQ(EN_settimeparam(raw, EN_DURATION, twoDaysS), 0);
    ASSERT_EQ(EN_openH(raw), 0);
    ASSERT_EQ(EN_initH(raw, EN_NOSAVE), 0);
    std::vector<qint64> engineTimes;
    long step = 0;
    do {
        long time = 0;
        ASSERT_LE(EN_runH(raw, &time), 6);
        engineTimes.push_back(time);
        ASSERT_EQ(EN_nextH(raw, &step), 0);
    } while (step > 0);

    std::vector<qint64> modelTimes;
    for (const HydraulicSimulationResult& result : run.timeline.results)
        modelTimes.push_back(result.timeS);
    EXPECT_EQ(modelTimes, engineTimes);
}

// Mean node quality over the report times of the engine's own run of the file.
double engineMeanQuality(const std::string& file, int type, const char* traceNode)
{
    const zarvo::test::TemporaryDirectory directory;
    EpanetProject original;
    EXPECT_TRUE(
        original.openInput(QString::fromStdString(file), QString::fromStdString(directory.file("raw.rpt").string()))
            .ok);
    const EN_Project raw = original.handle();
    EXPECT_EQ(EN_setqualtype(raw, type, "", "", traceNode), 0);
    EXPECT_EQ(EN_solveH(raw), 0);
    EXPECT_EQ(EN_openQ(raw), 0);
    EXPECT_EQ(EN_initQ(raw, EN_NOSAVE), 0);
    long reportStep = 0;
    EN_gettimeparam(raw, EN_REPORTSTEP, &reportStep);
    int nodes = 0;
    EN_getcount(raw, EN_NODECOUNT, &nodes);
    double sum = 0.0;
    long count = 0;
    long step = 0;
    do {
        long time = 0;
        EXPECT_EQ(EN_runQ(raw, &time), 0);
        for (int i = 1; i <= nodes && time % reportStep == 0; ++i, ++count) {
            double value = 0.0;
            EN_getnodevalue(raw, i, EN_QUALITY, &value);
            sum += value;
        }
        EXPECT_EQ(EN_nextQ(raw, &step), 0);
    } while (step > 0);
    EN_closeQ(raw);
    return sum / double(count);
}

double modelMeanQuality(const WaterQualitySimulationResultTimeline& timeline,
                        double WaterQualitySimulationResultNode::*field)
{
    double sum = 0.0;
    long count = 0;
    const auto add = [&](const auto& nodes) {
        for (const WaterQualitySimulationResultNode& node : nodes) {
            sum += node.*field;
            ++count;
        }
    };
    for (const WaterQualitySimulationResult& result : timeline.results) {
        add(result.junctions);
        add(result.reservoirs);
        add(result.tanks);
    }
    return sum / double(count);
}

// The file as the engine writes it in m3/h and metres, the units the model
// runs in. Pump curves compiled from m3/h points differ from those of the
// file's litres per second in the last bits, which moves c-town's mean trace
// by some 1e-3 percent in the engine's own runs.
std::string fileInCubicMetresPerHour(const std::string& file, const zarvo::test::TemporaryDirectory& directory)
{
    EpanetProject original;
    EXPECT_TRUE(original.openInput(QString::fromStdString(file)).ok);
    EXPECT_EQ(EN_setflowunits(original.handle(), EN_CMH), 0);
    EXPECT_EQ(EN_setoption(original.handle(), EN_PRESS_UNITS, EN_METERS), 0);
    const std::string written = directory.file("cmh.inp").string();
    EXPECT_EQ(EN_saveinpfile(original.handle(), written.c_str()), 0);
    return written;
}

// Water age and a source trace through the model, read at every report time
// from the start to the end of the day, average as in the engine's own run
// of the file in the model's units.
TEST(ImportedNetworkQuality, CTownMeanAgeAndTraceAreTheEngines)
{
    const zarvo::test::TemporaryDirectory directory;
    const std::string source = zarvo::test::networkFile("c-town.inp").string();
    const std::string file = fileInCubicMetresPerHour(source, directory);
    EpanetRunRequest request;
    request.network = hydraulic_run_fixture::importNetwork(source);
    WaterQualitySolverOptions age;
    age.analysisType = WaterQualityAnalysisType::WaterAge;
    WaterQualitySolverOptions trace;
    trace.analysisType = WaterQualityAnalysisType::SourceTrace;
    trace.sourceTraceNodeUuid = request.network.reservoirs.first().uuid;
    request.qualityRuns = {age, trace};
    const EpanetResultRun run = EpanetRunner().run(request);
    ASSERT_TRUE(run.status.ok) << run.status.message.toStdString();
    ASSERT_EQ(run.qualityResults[0].timeline.results.last().timeS, qint64(request.network.durationS));

    const QByteArray reservoir = request.network.reservoirs.first().id.toUtf8();
    EXPECT_NEAR(modelMeanQuality(run.qualityResults[0].timeline, &WaterQualitySimulationResultNode::waterAgeH),
                engineMeanQuality(file, EN_AGE, ""), 1e-9);
    EXPECT_NEAR(modelMeanQuality(run.qualityResults[1].timeline,
                                 &WaterQualitySimulationResultNode::sourceTracePercent),
                engineMeanQuality(file, EN_TRACE, reservoir.constData()), 1e-9);
}

} // namespace


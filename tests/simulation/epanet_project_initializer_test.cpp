/*
 * Hands a filled NetworkHydraulic to initializeEpanetProject and reads the settings back through
 * the EPANET toolkit, so the expectations judge what the engine holds. The fixture creates the
 * project first; a test then changes fields of network, calls initialize() and asks for values
 * with time(), option() or demandModel(). Further runs within a test get their own project and
 * collector. In the table of refused settings, an empty function with code 0 marks a value turned
 * down before the engine saw it, a named function the engine's own refusal.
 */
#include "simulation/adapter/epanet_project.h"
#include "simulation/epanet_project_initializer.h"
#include "simulation/adapter/epanet_report_collector.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>

using namespace HydraulicSimulationStatusEnums;

namespace {

class ProjectInitializer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(project.create().ok); }

    HydraulicSimulationStatus initialize() { return initializeEpanetProject(project, network, collector); }

    long time(int parameter) const
    {
        long value = -1;
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function that returns long.
        EXPECT_EQ(EN_gettimeparam(project.handle(), parameter, &value), 0);
        return value;
    }

    struct DemandModel {
        int model = -1;
        double minimum = 0.0;
        double required = 0.0;
        double exponent = 0.0;
    };

    DemandModel demandModel() const
    {
        DemandModel d;
        EXPECT_EQ(EN_getdemandmodel(project.handle(), &d.model, &d.minimum, &d.required, &d.exponent), 0);
        return d;
    }

    double option(int code) const
    {
        double value = -1.0;
        EXPECT_EQ(EN_getoption(project.handle(), code, &value), 0);
        return value;
    }

    EpanetProject project;
    NetworkHydraulic network;
    EpanetReportCollector collector;
};

} // namespace

TEST_F(ProjectInitializer, SetsUnitsTimesModelAndOptions)
{
    network.titleLine1 = QStringLiteral("Grünstadt");
    network.durationS = 86400;
    // EPANET cuts the hydraulic step down to the pattern and report steps if it is longer. 1800 s
    // lies below 7200 s and 3600 s, so it comes back unchanged.
    network.hydraulicTimestepS = 1800;
    network.qualityTimestepS = 300;
    network.patternTimestepS = 7200;
    network.reportTimestepS = 3600;
    network.startClockTimeS = 21600;
    network.reportStatistic = 3;
    network.demandModel = 1;
    network.minimumPressureM = 5.0;
    network.requiredPressureM = 20.0;
    network.pressureExponent = 0.6;
    network.unbalancedMode = 1;
    // Mode 1 lets the engine go on after an unbalanced step, with this many extra trials. Zero is
    // a valid count and must come back as 0, not as the -1 that stands for stopping.
    network.unbalancedExtraTrials = 0;
    network.maximumTrials = 55;
    network.checkFrequency = 3;
    network.maximumCheck = 7;
    network.dampingLimit = 0.25;
    network.maximumHeadErrorM = 0.05;
    network.demandMultiplier = 1.25;
    network.energyGlobalEfficiencyPercent = 80.0;
    network.energyDemandCharge = 3.5;
    network.headlossFormula = HydraulicHeadlossFormula::DarcyWeisbach;
    HydraulicNodeJunction plain;
    // The engine has one emitter exponent for the whole network. This junction comes first but has
    // no emitter coefficient, so its 0.9 must be passed over and the 0.6 of the next one taken.
    plain.emitterPressureExponent = 0.9;
    HydraulicNodeJunction emitter;
    emitter.emitterCoefficient = 0.2;
    emitter.emitterPressureExponent = 0.6;
    network.junctions = {plain, emitter};

    const HydraulicSimulationStatus status = initialize();
    ASSERT_TRUE(status.ok) << status.message.toStdString();
    EXPECT_EQ(time(EN_DURATION), 86400);
    EXPECT_EQ(time(EN_HYDSTEP), 1800);
    EXPECT_EQ(time(EN_PATTERNSTEP), 7200);
    EXPECT_EQ(time(EN_STARTTIME), 21600);
    EXPECT_EQ(time(EN_STATISTIC), 3);
    const DemandModel model = demandModel();
    EXPECT_EQ(model.model, 1);
    EXPECT_EQ(model.minimum, 5.0);
    EXPECT_EQ(model.required, 20.0);
    EXPECT_EQ(model.exponent, 0.6);
    EXPECT_EQ(option(EN_PRESS_UNITS), EN_METERS);
    EXPECT_EQ(option(EN_TRIALS), 55.0);
    EXPECT_EQ(option(EN_CHECKFREQ), 3.0);
    EXPECT_EQ(option(EN_MAXCHECK), 7.0);
    EXPECT_EQ(option(EN_DAMPLIMIT), 0.25);
    // EPANET keeps this length in feet, so 0.05 m goes through two conversions and may differ in
    // the last bits.
    EXPECT_DOUBLE_EQ(option(EN_HEADERROR), 0.05);
    EXPECT_EQ(option(EN_UNBALANCED), 0.0);
    EXPECT_EQ(option(EN_DEMANDMULT), 1.25);
    EXPECT_EQ(option(EN_EMITEXPON), 0.6);
    EXPECT_EQ(option(EN_EMITBACKFLOW), 0.0);
    EXPECT_EQ(option(EN_GLOBALEFFIC), 80.0);
    EXPECT_EQ(option(EN_DEMANDCHARGE), 3.5);
    // The formula is set by the run, not here.
    EXPECT_EQ(option(EN_HEADLOSSFORM), EN_HW);
    std::array<char, 80> line1{};
    std::array<char, 80> line2{};
    std::array<char, 80> line3{};
    ASSERT_EQ(EN_gettitle(project.handle(), line1.data(), line2.data(), line3.data()), 0);
    // The engine stores plain bytes: the nine letters take ten bytes, as ü is two in UTF-8.
    EXPECT_EQ(QByteArray(line1.data()), QStringLiteral("Grünstadt").toUtf8());
}

// A pressure-driven pair less than 0.1 m apart, as a file in psi holds it,
// is given in a finer unit and comes back in metres; closer than 0.1 kPa, the
// finest unit at gravity 1, it is refused.
TEST_F(ProjectInitializer, PressuresCloserThanTheStepInMetresAreGivenInAFinerUnit)
{
    network.demandModel = 1;
    network.minimumPressureM = 20.0;
    // EPANET wants the required pressure at least 0.1 above the minimum, in the pressure unit in
    // force. 0.1 psi is 0.1 * 0.3048 / 0.4333 = 0.0703 m, too little in metres but about 0.69 kPa.
    network.requiredPressureM = 20.0 + 0.1 * 0.3048 / 0.4333;
    const HydraulicSimulationStatus status = initialize();
    ASSERT_TRUE(status.ok) << status.message.toStdString();
    const DemandModel model = demandModel();
    EXPECT_EQ(model.model, 1);
    EXPECT_NEAR(model.minimum, 20.0, 1e-12);
    EXPECT_NEAR(model.required, network.requiredPressureM, 1e-12);
    // The finer unit serves for setting the pair; metres must be back in force, or later pressures
    // would be taken in another unit.
    EXPECT_EQ(option(EN_PRESS_UNITS), EN_METERS);

    // kPa stand for heads only with the gravity: at 1.5 a pair 0.12 kPa apart,
    // which would be 0.08 kPa at the engine's own gravity of 1.
    const double metresPerKpa = 0.3048 / 2.9876035 / 1.5;
    network.specificGravity = 1.5;
    // One kPa is 0.3048 / 2.9876035 / 1.5 = 0.0680 m here, so the pair is 3.4007 m and 3.4089 m,
    // 0.0082 m apart. Leaving the gravity out would turn that into 0.08 kPa, below the 0.1 limit.
    network.minimumPressureM = 50 * metresPerKpa;
    network.requiredPressureM = 50.12 * metresPerKpa;
    EpanetProject heavier;
    ASSERT_TRUE(heavier.create().ok);
    EpanetReportCollector heavierLines;
    const HydraulicSimulationStatus heavy = initializeEpanetProject(heavier, network, heavierLines);
    ASSERT_TRUE(heavy.ok) << heavy.message.toStdString() << " " << heavy.backendMessage.toStdString();
    DemandModel given;
    ASSERT_EQ(EN_getdemandmodel(heavier.handle(), &given.model, &given.minimum, &given.required, &given.exponent), 0);
    EXPECT_NEAR(given.minimum, network.minimumPressureM, 1e-12);
    EXPECT_NEAR(given.required, network.requiredPressureM, 1e-12);

    network.specificGravity = 1.0;
    network.minimumPressureM = 20.0;
    // At gravity 1 the gap of 0.005 m is about 0.049 kPa, so the finest unit does not bring it up
    // to 0.1 and the engine's refusal must reach the caller.
    network.requiredPressureM = 20.005;
    EpanetProject fresh;
    ASSERT_TRUE(fresh.create().ok);
    EpanetReportCollector lines;
    const HydraulicSimulationStatus refused = initializeEpanetProject(fresh, network, lines);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.backendFunction, QStringLiteral("EN_setdemandmodel"));
    EXPECT_EQ(refused.backendCode, 208);
}

// The junction carries an exponent of 0.9 but no emitter coefficient, so the expected value is
// 0.5, the exponent of an ordinary orifice.
TEST_F(ProjectInitializer, EmitterExponentDefaultsWithoutEmitters)
{
    HydraulicNodeJunction junction;
    junction.emitterPressureExponent = 0.9;
    network.junctions = {junction};
    network.unbalancedMode = 0;
    ASSERT_TRUE(initialize().ok);
    EXPECT_EQ(option(EN_EMITEXPON), 0.5);
    EXPECT_EQ(option(EN_UNBALANCED), -1.0);
}

TEST_F(ProjectInitializer, ReportLinesReachTheCollectorAfterInit)
{
    ASSERT_TRUE(initialize().ok);
    // Initialization may already have produced lines, so the growth by one is checked and not the
    // total.
    const qsizetype before = collector.lines().size();
    ASSERT_EQ(EN_writeline(project.handle(), "collected"), 0);
    ASSERT_EQ(collector.lines().size(), before + 1);
    EXPECT_EQ(collector.lines().last(), QStringLiteral("collected"));
}

// Without the callback the engine writes to its report file, which must not
// be standard output: a run prints nothing the user did not ask for.
TEST_F(ProjectInitializer, TheReportFileGoesNowhere)
{
    // Capturing starts before initialize() so that its output counts too. Results go into locals
    // and are judged after the capture has ended, because an ASSERT leaving early would keep
    // standard output redirected.
    testing::internal::CaptureStdout();
    const bool initialized = initialize().ok;
    const int dropped = EN_setreportcallback(project.handle(), nullptr);
    const int written = EN_writeline(project.handle(), "not for standard output");
    // C output is buffered; text still in the buffer would otherwise escape the capture.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(initialized);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(written, 0);
}

TEST_F(ProjectInitializer, TimeBeyondThe32BitRangeNeverReachesTheEngine)
{
    // This is 2^31, one above the largest signed 32-bit value, which is all a long holds on some
    // platforms. Narrowed there, it would turn into a negative duration.
    network.durationS = 2147483648ULL;
    network.hydraulicTimestepS = 1800;
    const HydraulicSimulationStatus status = initialize();
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, QStringLiteral("A simulation time value exceeds the range supported "
                                             "by EPANET on this platform: EN_DURATION"));
    EXPECT_EQ(status.stage, Stage::ConfigureOptions);
    EXPECT_EQ(status.operation, Operation::ConfigureTime);
    EXPECT_EQ(status.backendCode, 0);
    EXPECT_EQ(time(EN_DURATION), 0);
    EXPECT_NE(time(EN_HYDSTEP), 1800);
}

TEST_F(ProjectInitializer, StopsAtTheFirstRefusedSetting)
{
    struct Case {
        const char* name;
        std::function<void(NetworkHydraulic&)> change;
        QString message;
        QString function;
        int code;
    };
    // Rows start from a default network and spoil a single setting, so the first refusal met is
    // the one under test.
    const Case cases[] = {
        {"late time beyond range", [](NetworkHydraulic& n) { n.reportStartS = 1ULL << 40; },
         "A simulation time value exceeds the range supported by EPANET on this platform: "
         "EN_REPORTSTART",
         "", 0},
        {"zero hydraulic step", [](NetworkHydraulic& n) { n.hydraulicTimestepS = 0; },
         "Failed to configure an EPANET time parameter", "EN_settimeparam(EN_HYDSTEP)", 213},
        {"statistic 5", [](NetworkHydraulic& n) { n.reportStatistic = 5; },
         "Unsupported hydraulic report statistic", "", 0},
        {"demand model 2", [](NetworkHydraulic& n) { n.demandModel = 2; },
         "Unsupported hydraulic demand model", "", 0},
        {"negative extra trials",
         [](NetworkHydraulic& n) {
             n.unbalancedMode = 1;
             n.unbalancedExtraTrials = -3;
         },
         "Unbalanced continuation trials cannot be negative", "", 0},
        {"unbalanced mode 2", [](NetworkHydraulic& n) { n.unbalancedMode = 2; },
         "Unsupported unbalanced-action value", "", 0},
        {"no trials", [](NetworkHydraulic& n) { n.maximumTrials = 0; },
         "Failed to configure an EPANET simulation option", "EN_setoption(EN_TRIALS)", 213},
    };
    for (const Case& c : cases) {
        EpanetProject fresh;
        ASSERT_TRUE(fresh.create().ok);
        NetworkHydraulic changed;
        c.change(changed);
        EpanetReportCollector lines;
        const HydraulicSimulationStatus status = initializeEpanetProject(fresh, changed, lines);
        EXPECT_FALSE(status.ok) << c.name;
        EXPECT_EQ(status.message, c.message) << c.name;
        EXPECT_EQ(status.backendFunction, c.function) << c.name;
        EXPECT_EQ(status.backendCode, c.code) << c.name;
    }
}

// Whole water-quality runs through the toolkit: input file read, hydraulics
// solved and saved, quality routed over the saved hydraulics. Checked against
// travel times, flow shares, the decay law and the mass balance.

#include "decimal_comma_locale.h"
#include "toolkit_project.h"

#include "engine/project.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>
#include <algorithm>

namespace {

std::string datafile(const std::string& name)
{
    return ZARVO_TEST_DATA_DIR "/" + name;
}

class QualityRun : public ToolkitProject {
public:
    void open(const std::string& name)
    {
        ASSERT_EQ(EN_open(handle, datafile(name).c_str(), directory.file("run.rpt").c_str(),
                      directory.file("run.out").c_str()),
            0);
    }

    // Warnings of the hydraulics (negative pressures) do not matter here.
    void solve()
    {
        ASSERT_LE(EN_solveH(handle), 6);
        ASSERT_EQ(EN_solveQ(handle), 0);
    }

    void chemical()
    {
        ASSERT_EQ(EN_setqualtype(handle, EN_CHEM, "Chlorine", "mg/L", ""), 0);
    }

    double massRatio() const
    {
        double ratio = 0;
        EXPECT_EQ(EN_getstatistic(handle, EN_MASSBALANCE, &ratio), 0);
        return ratio;
    }

    zarvo::test::TemporaryDirectory directory;
};

// Each pipe of the chain holds pi/4 x 0.2^2 x 1000 m3 and carries 10 L/s.
const double chainTravelTime = std::numbers::pi / 4 * 0.2 * 0.2 * 1000 / 0.010; // seconds

TEST(QualityRuns, WaterAgeAlongAChainIsTheTravelTimeWhateverTheLocale)
{
    for (bool comma : {false, true}) {
        std::optional<DecimalCommaLocale> locale;
        if (comma) locale.emplace();
        QualityRun run;
        run.open("quality_chain.inp");
        run.solve();
        for (int i = 1; i <= 3; ++i) {
            const std::string junction = "J" + std::to_string(i);
            EXPECT_NEAR(run.nodeValue(junction, EN_QUALITY), i * chainTravelTime / 3600, 1.0 / 60)
                << junction << (comma ? " with decimal commas" : "");
        }
        EXPECT_NEAR(run.massRatio(), 1.0, 1e-6);
    }
}

TEST(QualityRuns, FirstOrderDecayAlongAChainFollowsTheExponential)
{
    QualityRun run;
    run.open("quality_chain.inp");
    run.chemical();
    // parcels a step apart differ by less than the default tolerance; kept
    // apart, each follows the law
    ASSERT_EQ(EN_setoption(run, EN_TOLERANCE, 1e-9), 0);
    ASSERT_EQ(EN_setnodevalue(run, run.node("R1"), EN_INITQUAL, 1.0), 0);
    const double kb = -1.0; // per day
    for (const char* pipe : {"P1", "P2", "P3"}) ASSERT_EQ(EN_setlinkvalue(run, run.link(pipe), EN_KBULK, kb), 0);
    run.solve();
    // a parcel reacts once per 60 s quality step it spends in a pipe
    const double stepDecay = std::fabs(kb) / 86400 * 60;
    for (int i = 1; i <= 3; ++i) {
        const std::string junction = "J" + std::to_string(i);
        EXPECT_NEAR(run.nodeValue(junction, EN_QUALITY), std::exp(kb / 86400 * i * chainTravelTime), 2 * stepDecay)
            << junction;
    }
    EXPECT_NEAR(run.massRatio(), 1.0, 1e-6);
}

TEST(QualityRuns, SourceTraceSharesFollowTheFlows)
{
    QualityRun run;
    run.open("quality_trace.inp");
    run.solve();
    const double q1 = run.linkValue("P1", EN_FLOW);
    const double q2 = run.linkValue("P2", EN_FLOW);
    ASSERT_GT(q1, 0.0);
    ASSERT_GT(q2, 0.0);
    EXPECT_EQ(run.nodeValue("R1", EN_QUALITY), 100.0);
    EXPECT_NEAR(run.nodeValue("J1", EN_QUALITY), 100 * q1 / (q1 + q2), 1e-6);
    EXPECT_NEAR(run.nodeValue("J2", EN_QUALITY), 100 * q1 / (q1 + q2), 1e-6);
    EXPECT_EQ(run.nodeValue("R2", EN_QUALITY), 0.0);
    EXPECT_NEAR(run.massRatio(), 1.0, 1e-6);
}

struct FourTanksCase {
    int analysis;
    int mixModel;
};

// A day of the four-tank network with decay in pipes and tanks; the
// reservoir is raised for the first 12 hours so that the tanks fill, then
// they drain.
void openfourtanks(QualityRun& run, FourTanksCase c)
{
    run.open("4tanks.inp");
    ASSERT_EQ(EN_settimeparam(run, EN_DURATION, 24 * 3600), 0);
    ASSERT_EQ(EN_addpattern(run, "RAISE"), 0);
    std::vector<double> factors(24, 1.0);
    std::fill(factors.begin(), factors.begin() + 12, 1.07);
    ASSERT_EQ(EN_setpattern(run, 1, factors.data(), 24), 0);
    ASSERT_EQ(EN_setnodevalue(run, run.node("R1"), EN_PATTERN, 1), 0);
    ASSERT_EQ(EN_setqualtype(run, c.analysis, "Chlorine", "mg/L", "R1"), 0);
    if (c.analysis == EN_CHEM) {
        ASSERT_EQ(EN_setnodevalue(run, run.node("R1"), EN_INITQUAL, 1.0), 0);
        for (int k = 1; k <= 11; ++k) ASSERT_EQ(EN_setlinkvalue(run, k, EN_KBULK, -0.5), 0);
    }
    for (const char* tank : {"T1", "T2", "T3", "T4"}) {
        const int n = run.node(tank);
        ASSERT_EQ(EN_setnodevalue(run, n, EN_MIXMODEL, c.mixModel), 0);
        ASSERT_EQ(EN_setnodevalue(run, n, EN_MIXFRACTION, 0.4), 0);
        if (c.analysis == EN_CHEM) {
            ASSERT_EQ(EN_setnodevalue(run, n, EN_INITQUAL, 0.5), 0);
            ASSERT_EQ(EN_setnodevalue(run, n, EN_TANK_KBULK, -0.2), 0);
        }
    }
}

class FourTanksMassBalance : public ::testing::TestWithParam<FourTanksCase> {};

TEST_P(FourTanksMassBalance, ClosesForEveryAnalysisAndMixingModel)
{
    QualityRun run;
    openfourtanks(run, GetParam());
    run.solve();
    // flows pass through the hydraulics file as 4-byte reals
    EXPECT_NEAR(run.massRatio(), 1.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Analyses, FourTanksMassBalance,
    ::testing::Values(FourTanksCase{EN_CHEM, EN_MIX1}, FourTanksCase{EN_CHEM, EN_MIX2},
        FourTanksCase{EN_CHEM, EN_FIFO}, FourTanksCase{EN_CHEM, EN_LIFO}, FourTanksCase{EN_AGE, EN_MIX1},
        FourTanksCase{EN_AGE, EN_FIFO}, FourTanksCase{EN_TRACE, EN_MIX2}, FourTanksCase{EN_TRACE, EN_LIFO}));

} // namespace

namespace {

TEST(QualityRuns, SteppingAlongWithTheHydraulicsGivesTheResultsOfTheSavedRun)
{
    const FourTanksCase c{EN_CHEM, EN_MIX2};
    QualityRun saved;
    openfourtanks(saved, c);
    saved.solve();

    QualityRun along;
    openfourtanks(along, c);
    ASSERT_EQ(EN_openH(along), 0);
    ASSERT_EQ(EN_initH(along, EN_NOSAVE), 0);
    ASSERT_EQ(EN_openQ(along), 0);
    ASSERT_EQ(EN_initQ(along, EN_NOSAVE), 0);
    long time = 0;
    long step = 0;
    long qualityStep = 0;
    do {
        ASSERT_LE(EN_runH(along, &time), 6);
        ASSERT_EQ(EN_runQ(along, &time), 0);
        ASSERT_EQ(EN_nextH(along, &step), 0);
        ASSERT_EQ(EN_nextQ(along, &qualityStep), 0);
        EXPECT_EQ(qualityStep, step);
    } while (step > 0);
    ASSERT_EQ(EN_closeQ(along), 0);
    ASSERT_EQ(EN_closeH(along), 0);

    int nodes = 0;
    ASSERT_EQ(EN_getcount(along, EN_NODECOUNT, &nodes), 0);
    for (int n = 1; n <= nodes; ++n) {
        const std::string id = saved.nodeId(n);
        const double expected = saved.nodeValue(id, EN_QUALITY);
        EXPECT_NEAR(along.nodeValue(id, EN_QUALITY), expected, 1e-5 * expected + 1e-9) << id;
    }
    // the solver balances flows at each junction to its accuracy only
    EXPECT_NEAR(along.massRatio(), 1.0, 1e-5);
}

TEST(QualityRuns, TheRoughnessCorrelationGivesWallCoefficients)
{
    QualityRun run;
    std::string text = zarvo::test::readTextFile(datafile("quality_chain.inp"));
    text.insert(text.find("[END]"), "[REACTIONS]\n ROUGHNESS CORRELATION -0.65\n\n");
    zarvo::test::writeTextFile(run.directory.file("wall.inp"), text);
    ASSERT_EQ(EN_open(run, run.directory.file("wall.inp").c_str(), "", ""), 0);
    // Hazen-Williams: correlation / C, per day
    EXPECT_NEAR(run.linkValue("P1", EN_KWALL), -0.65 / 130, 1e-12);
}

} // namespace

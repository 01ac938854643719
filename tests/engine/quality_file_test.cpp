// Quality runs over a saved hydraulics file: the output file's quality
// results against the toolkit getters at each report time, the two ways of
// stepping, tank volumes against net inflow, and an exhausted file.

#include "quality_fixture.h"
#include "result_files.h"

#include "engine/epanet.h"
#include "engine/hydfile.h"
#include "engine/output.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace zarvo::engine;
using zarvo::engine::test::QualityNetwork;
using zarvo::engine::test::readOutFile;

namespace {

constexpr EngineTime hour = 3600;

// R (quality 2) -> P1 -> J -> P2 -> tank T (area 100 ft2, 1000 ft3 at 1).
// Hours 0-2: 2 cfs from R, 1 cfs into T, 1 cfs demand at J. Hours 2-4: 1
// cfs from R, T drains 0.5 cfs, demand 1.5 cfs. Decay in P1 and in T.
class QualityFromFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The nodes and links are created in the order that gives them indices from 1; the checks
        // subtract 1 to find them in the file's tables.
        j = net.junction("J");
        t = net.tank("T", 1000, 10000, MixModel::Mixed, 1.0);
        r = net.reservoir("R", 2.0);
        p1 = net.pipe("P1", r, j, 1800, 0);
        p2 = net.pipe("P2", j, t, 900, 0);
        net.link(p1).bulkCoeff = -1e-5;
        net.tankRecord(t).bulkCoeff = -2e-6;
        EngineProject* p = net.project();
        // Set by hand because no input file is read here; without it the toolkit calls answer 102.
        p->networkLoaded = 1;
        p->times.duration = 4 * hour;
        p->times.hydraulicStep = p->times.reportStep = hour;
        // Twelve quality steps fit into each hydraulic step of an hour. One test changes this to a
        // step that does not divide the hour.
        p->times.qualityStep = 300;
        OutputFileState& files = p->outputFiles;
        std::strcpy(files.hydFileName, directory.file("run.hyd").c_str());
        std::strcpy(files.outFileName, directory.file("run.out").c_str());
        files.hydFileMode = FileMode::Save;
    }

    // Also runs after tests that never opened the quality run or have already closed it, so the
    // two close functions must cope with that. The hydraulics file is closed directly through its
    // handle.
    void TearDown() override
    {
        closequal(net.project());
        closeoutfile(net.project());
        if (net.project()->outputFiles.hydFile) std::fclose(net.project()->outputFiles.hydFile);
    }

    // The hydraulic state at time t (s) and the tank volume it implies.
    void sethydraulics(EngineTime time)
    {
        // The comparison is strict: the record at 2 h already has the draining flows, because a
        // record holds for the hour that follows it. The tank is fullest at that moment.
        const bool filling = time < 2 * hour;
        net.setFlow(p1, filling ? 2.0 : 1.0);
        net.setFlow(p2, filling ? 1.0 : -0.5);
        net.setDemand(j, filling ? 1.0 : 1.5);
        net.setDemand(t, filling ? 1.0 : -0.5);
        net.setDemand(r, filling ? -2.0 : -1.0);
        // Volume goes from 1000 to 8200 ft3 at 2 h, then down by 0.5 cfs to 4600 at 4 h. Divided
        // by the area of 100 ft2 the heads are 10, 82 and 46 ft.
        const double volume = time <= 2 * hour ? 1000 + time : 1000 + 2 * hour - 0.5 * (time - 2 * hour);
        net.project()->hydraulics.nodeHead[t] = volume / 100;
    }

    // Records at 0, 1, 2, 3 and 4 h; only records up to `last` when given.
    void writehistory(EngineTime last = 4 * hour)
    {
        EngineProject* p = net.project();
        ASSERT_EQ(openhydfile(p), 0);
        for (EngineTime time = 0; time <= last; time += hour) {
            sethydraulics(time);
            ASSERT_EQ(savehyd(p, time), 0);
            // Step 0 marks the end of the run and belongs to the 4 h record alone. A history cut
            // off earlier ends with a step of an hour and no record after it.
            ASSERT_EQ(savehydstep(p, time == 4 * hour ? 0 : hour), 0);
        }
        // the quality run must take everything from the file
        sethydraulics(0);
        // With zero flows left in memory, a run that failed to read the file would move no water
        // and miss the expected values.
        net.setFlow(p1, 0.0);
        net.setFlow(p2, 0.0);
        // Tells the quality functions that solved hydraulics are on file, since no solver ran to
        // set it; without it opening quality gives 104.
        p->outputFiles.savedHydraulics = 1;
    }

    void startsaving()
    {
        EngineProject* p = net.project();
        // The quality run is opened and initialised before the results file, and saving is
        // switched on last, when there is an open file for the periods to go to.
        ASSERT_EQ(openqual(p), 0);
        ASSERT_EQ(initqual(p), 0);
        ASSERT_EQ(openoutfile(p), 0);
        p->outputFiles.savingResults = 1;
    }

    // Quality results through the toolkit getters, in user units.
    struct Snapshot {
        // Order J, T, R for nodes and P1, P2 for links; expectfilematches lists them in the same
        // order.
        std::vector<double> node;
        std::vector<double> link;
    };

    Snapshot getters()
    {
        EngineProject* p = net.project();
        Snapshot s;
        for (int n : {j, t, r}) {
            double v = 0;
            // EXPECT is used because the ASSERT macros return without a value and so do not
            // compile in a function with a result.
            EXPECT_EQ(EN_getnodevalue(p, n, EN_QUALITY, &v), 0);
            s.node.push_back(v);
        }
        for (int k : {p1, p2}) {
            double v = 0;
            EXPECT_EQ(EN_getlinkvalue(p, k, EN_LINKQUAL, &v), 0);
            s.link.push_back(v);
        }
        return s;
    }

    // Runs with runqual and nextqual; a snapshot at each saved period.
    std::vector<Snapshot> runbyevents()
    {
        EngineProject* p = net.project();
        std::vector<Snapshot> snapshots;
        EngineTime step = 0;
        do {
            EngineTime time = 0;
            // runqual saves a period only at report times, so a risen count shows that one was
            // written. The getters are read before nextqual moves the water on; afterwards they
            // would belong to a later time.
            const int periods = p->report.periodCount;
            EXPECT_EQ(runqual(p, &time), 0);
            if (p->report.periodCount > periods) snapshots.push_back(getters());
            EXPECT_EQ(nextqual(p, &step), 0);
        } while (step > 0);
        return snapshots;
    }

    // Runs with stepqual; the number of periods saved.
    int runbysteps()
    {
        EngineProject* p = net.project();
        EngineTime left = 0;
        do {
            EXPECT_EQ(stepqual(p, &left), 0);
            // The time left must agree with the engine's own clock after each step, and it is what
            // ends the loop: 0 is reached at exactly the duration.
            EXPECT_EQ(left, p->times.duration - p->times.qualityTime);
        } while (left > 0);
        return p->report.periodCount;
    }

    void expectfilematches(const std::vector<Snapshot>& snapshots)
    {
        // Closed first so that buffered data is on disk before the file is read through another
        // handle.
        closeoutfile(net.project());
        const auto out = readOutFile(directory.file("run.out"));
        // Stops here on a mismatch, since the loop below uses the snapshot index in both lists.
        ASSERT_EQ(out.periods.size(), snapshots.size());
        ASSERT_EQ(out.periodCount, static_cast<int>(snapshots.size()));
        for (std::size_t i = 0; i < snapshots.size(); ++i) {
            const Snapshot& s = snapshots[i];
            const int nodes[] = {j, t, r};
            for (int n = 0; n < 3; ++n) {
                EXPECT_FLOAT_EQ(out.periods[i].node[3][nodes[n] - 1], static_cast<float>(s.node[n]))
                    << "period " << i << " node " << nodes[n];
            }
            const int links[] = {p1, p2};
            for (int k = 0; k < 2; ++k) {
                EXPECT_FLOAT_EQ(out.periods[i].link[3][links[k] - 1], static_cast<float>(s.link[k]))
                    << "period " << i << " link " << links[k];
            }
            // first-order decay at 1e-5 per second takes kb x c per second
            // from the water of P1, reported per day; P2 does not react
            EXPECT_NEAR(out.periods[i].link[6][p1 - 1], 1e-5 * 86400 * s.link[0], 0.02 * s.link[0]) << i;
            EXPECT_EQ(out.periods[i].link[6][p2 - 1], 0.0f) << i;
        }
        const QualityState& q = net.quality();
        // The file gives average rates per hour: the mass reacted over the run divided by its 4
        // hours.
        EXPECT_FLOAT_EQ(out.reactionRates[0], static_cast<float>(q.bulkReactedMass / 4));
        EXPECT_FLOAT_EQ(out.reactionRates[2], static_cast<float>(q.tankReactedMass / 4));
        EXPECT_GT(q.bulkReactedMass, 0.0);
        EXPECT_GT(q.tankReactedMass, 0.0);
    }

    double tankchainvolume()
    {
        double volume = 0;
        // Follows the behind links from the first segment until null, so an empty chain gives 0.
        // tankChain turns the node index into the tank's place in firstSegment.
        for (const QualitySegment* s = net.quality().firstSegment[net.tankChain(t)]; s; s = s->behind) {
            volume += s->volume;
        }
        return volume;
    }

    // Declared before the network, so it is destroyed after it.
    zarvo::test::TemporaryDirectory directory;
    QualityNetwork net{3, 2, QualityType::Chemical};
    int j = 0, t = 0, r = 0, p1 = 0, p2 = 0;
};

TEST_F(QualityFromFile, OutputFileHoldsTheGetterValuesOfEveryReportTime)
{
    writehistory();
    startsaving();
    const std::vector<Snapshot> snapshots = runbyevents();
    // Report times include both ends: 0, 1, 2, 3 and 4 h.
    EXPECT_EQ(snapshots.size(), 5u);
    expectfilematches(snapshots);
    // the tank gained 2 h x 1 cfs and lost 2 h x 0.5 cfs
    EXPECT_NEAR(tankchainvolume(), 1000 + 7200 - 3600, 1e-6);
    EXPECT_NEAR(net.quality().massBalance.ratio, 1.0, 1e-9);
}

TEST_F(QualityFromFile, SteppingByQualityStepsWritesTheSameFile)
{
    writehistory();
    startsaving();
    runbyevents();
    closeoutfile(net.project());
    // The whole content is kept in memory, because the second run writes to the same file name.
    const std::string byEvents = zarvo::test::readTextFile(directory.file("run.out"));

    // Starts the run again without reopening quality. The 5 returned below, not 10, shows that the
    // period count also started over.
    ASSERT_EQ(initqual(net.project()), 0);
    ASSERT_EQ(openoutfile(net.project()), 0);
    EXPECT_EQ(runbysteps(), 5);
    closeoutfile(net.project());
    EXPECT_EQ(zarvo::test::readTextFile(directory.file("run.out")), byEvents);
}

TEST_F(QualityFromFile, QualityStepsThatDoNotDivideTheHourEndCleanly)
{
    // 420 s goes into an hour 8 times with 240 s left over, and into the 4 h run 34 times with 120
    // s left over. Report times therefore fall inside a step, yet the five periods and the volumes
    // must come out the same.
    net.project()->times.qualityStep = 420;
    writehistory();
    startsaving();
    EXPECT_EQ(runbysteps(), 5);
    closeoutfile(net.project());
    EXPECT_EQ(readOutFile(directory.file("run.out")).periodCount, 5);
    EXPECT_NEAR(tankchainvolume(), 1000 + 7200 - 3600, 1e-6);
    EXPECT_NEAR(net.quality().massBalance.ratio, 1.0, 1e-9);
}

TEST_F(QualityFromFile, AnExhaustedFileGives307)
{
    writehistory(hour);
    // The file is closed and opened again for use as an existing one. The handle is cleared
    // because TearDown closes a non-null handle, and closing the same one twice is undefined.
    std::fclose(net.project()->outputFiles.hydFile);
    net.project()->outputFiles.hydFileMode = FileMode::Use;
    net.project()->outputFiles.hydFile = nullptr;
    // a file cut short after the record at 1 h
    std::filesystem::resize_file(directory.file("run.hyd"),
        std::filesystem::file_size(directory.file("run.hyd")) - 4);
    // The four bytes cut off held the step after the 1 h record. The run at 0 h finds its record
    // complete and moves on by an hour; the next read lacks its step and gives 307.
    ASSERT_EQ(openhydfile(net.project()), 0);
    ASSERT_EQ(openqual(net.project()), 0);
    ASSERT_EQ(initqual(net.project()), 0);
    EngineTime time = 0;
    EngineTime step = 0;
    ASSERT_EQ(runqual(net.project(), &time), 0);
    ASSERT_EQ(nextqual(net.project(), &step), 0);
    EXPECT_EQ(step, hour);
    EXPECT_EQ(runqual(net.project(), &time), 307);
}

// Kept outside the fixture because the progress callback receives the text alone, with no pointer
// to pass a list through. Tests clear it before they use it.
std::vector<std::string> progressTexts;

void keepprogress(char* text)
{
    progressTexts.emplace_back(text);
}

// The first argument is the reportUserData pointer set by the test, here the vector to append to.
// The line is copied into it.
void keepline(void* lines, void*, const char* line)
{
    static_cast<std::vector<std::string>*>(lines)->emplace_back(line);
}

TEST_F(QualityFromFile, ToolkitCallsGuardTheirOrder)
{
    EngineProject* p = net.project();
    // A value other than 0 shows that the call sets the output to 0 even when it fails.
    long value = 7;
    EXPECT_EQ(EN_initQ(p, EN_SAVE), 105);
    EXPECT_EQ(EN_runQ(p, &value), 105);
    EXPECT_EQ(value, 0);
    value = 7;
    EXPECT_EQ(EN_nextQ(p, &value), 105);
    EXPECT_EQ(value, 0);
    value = 7;
    EXPECT_EQ(EN_stepQ(p, &value), 105);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(EN_openQ(p), 104); // nothing solved or saved yet
    EXPECT_EQ(EN_solveQ(p), 104);
    // Both conditions now fail, as there are still no hydraulics; 102 shows that the network is
    // checked first.
    p->networkLoaded = 0;
    EXPECT_EQ(EN_openQ(p), 102);
    EXPECT_EQ(EN_solveQ(p), 102);
    EXPECT_EQ(EN_closeQ(p), 102);
}

TEST_F(QualityFromFile, SolveQWritesEveryPeriodAndReportsProgress)
{
    writehistory();
    EngineProject* p = net.project();
    std::vector<std::string> lines;
    p->report.reportCallback = keepline;
    p->report.reportUserData = &lines;
    p->progressCallback = keepprogress;
    progressTexts.clear();
    ASSERT_EQ(EN_solveQ(p), 0);
    EXPECT_EQ(p->outputFiles.savedResults, 1);
    // EN_solveQ opens and closes the quality run itself, so nothing is left open for the caller.
    EXPECT_EQ(p->quality.openQuality, 0);
    ASSERT_EQ(progressTexts.size(), 5u);
    EXPECT_EQ(progressTexts[0], "    Computing water quality at hour 0:00:00       ");
    EXPECT_EQ(progressTexts[4], "    Computing water quality at hour 4:00:00       ");
    ASSERT_FALSE(lines.empty());
    // A match of rfind at position 0 means the line starts with this text; the rest of it varies.
    EXPECT_EQ(lines.back().rfind("Analysis ended ", 0), 0u);
    // the mass balance goes with the status report only
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Water Quality Mass Balance"), 0);
    const auto out = readOutFile(directory.file("run.out"));
    EXPECT_EQ(out.periodCount, 5);
    EXPECT_EQ(out.prologue[7], QualityType::Chemical);
    EXPECT_NEAR(p->quality.massBalance.ratio, 1.0, 1e-9);
}

TEST_F(QualityFromFile, TheStatusReportEndsWithTheMassBalance)
{
    writehistory();
    EngineProject* p = net.project();
    std::vector<std::string> lines;
    p->report.reportCallback = keepline;
    p->report.reportUserData = &lines;
    // Level 1 is enough to add the balance to the report lines. It must be set before the solve,
    // which writes them.
    p->report.statusLevel = 1;
    ASSERT_EQ(EN_solveQ(p), 0);
    const auto heading = std::find(lines.begin(), lines.end(), "Water Quality Mass Balance");
    ASSERT_NE(heading, lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Mass Ratio:         1.00000"), 1);
}

TEST_F(QualityFromFile, WithoutAnAnalysisSolveQTransfersTheHydraulics)
{
    // With no quality analysis the solve just goes through the saved hydraulics and writes each
    // report time, with a single progress text for the whole run.
    net.quality().qualityType = QualityType::None;
    writehistory();
    EngineProject* p = net.project();
    p->progressCallback = keepprogress;
    progressTexts.clear();
    ASSERT_EQ(EN_solveQ(p), 0);
    EXPECT_EQ(progressTexts, std::vector<std::string>{"    Transferring results to file ...              "});
    const auto out = readOutFile(directory.file("run.out"));
    ASSERT_EQ(out.periods.size(), 5u);
    // the flows of the last hour; no quality
    EXPECT_FLOAT_EQ(out.periods[4].link[0][p2 - 1], -0.5f);
    EXPECT_EQ(out.periods[4].node[3][j - 1], 0.0f);
}

TEST_F(QualityFromFile, SteppingThroughTheToolkitCompletesTheSavedResults)
{
    writehistory();
    EngineProject* p = net.project();
    ASSERT_EQ(EN_openQ(p), 0);
    ASSERT_EQ(EN_initQ(p, EN_SAVE), 0);
    long left = 0;
    do {
        // The results count as saved only once the last step has completed the file; a run stopped
        // halfway leaves the flag at 0.
        EXPECT_EQ(p->outputFiles.savedResults, 0);
        ASSERT_EQ(EN_stepQ(p, &left), 0);
    } while (left > 0);
    EXPECT_EQ(p->outputFiles.savedResults, 1);
    EXPECT_EQ(EN_closeQ(p), 0);
    EXPECT_EQ(readOutFile(directory.file("run.out")).periodCount, 5);
}

} // namespace

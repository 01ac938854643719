/*
 * Runs EpanetMsxProject against free functions that stand in for the library, so stepping,
 * failures and closing order can be tested without it. The fakes keep no state of their own: they
 * read and update one global script, which a test fills in before calling run(). A test then
 * checks the returned status, the timeline and cancel flag the run filled, and the calls the
 * script logged. The fixture resets the script for each test, but a test that steps through a
 * second run must reset it again, because the position in the step list lives there.
 */
#include "msx_model_fixture.h"

#include "qstring_printer.h"

#include "simulation/epanet_msx_run.h"
#include "simulation/epanet_result_budget.h"
#include "simulation/epanet_result_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace msx_test;
using namespace HydraulicSimulationStatusEnums;
using Severity = HydraulicSimulationDiagnosticSeverity;
using Validity = MultiSpeciesSimulationResultValidity;

namespace {

// A scripted library: every call is logged and returns the code set for it;
// steps, identifiers and concentrations come from the script.
struct Script {
    // Keyed by the exact text passed to called(). Node lookups append the identifier, so a code
    // set for "ENgetnodeindex R1" fails the reservoir while J1 still resolves. A name with no
    // entry returns 0, the success code.
    std::map<std::string, int> codes;
    std::vector<std::string> speciesIds{"CL2"};
    // Each pair is the simulation time and the time left, in seconds. A run stops after the pair
    // with 0 left, so a script meant to complete must end with one.
    std::vector<std::pair<double, double>> steps{{300, 600}, {600, 300}, {900, 0}};
    // Keyed by the 1-based species index, so the first entry of speciesIds is species 1. An index
    // with no entry reads as 0.
    std::map<int, double> concentrationBySpecies;
    int failingQualityStep = -1; // 1-based step whose reads fail
    // Chooses how the step in failingQualityStep fails: false returns an error code, true returns
    // success with NAN as the value.
    bool nonFiniteQuality = false;
    int bridge = 0;
    double ratio = 0.98;
    std::size_t stepsTaken = 0;
    std::vector<std::string> calls;

    // Logs before looking up the code, so a call that fails still appears in calls. Concentration
    // reads, ratio reads and error texts do not pass through here and leave no trace in the log.
    int called(const std::string& name)
    {
        calls.push_back(name);
        const auto found = codes.find(name);
        return found == codes.end() ? 0 : found->second;
    }
};

Script script;

int fakeENopen(const char*, const char*, const char*) { return script.called("MSXENopen"); }
int fakeOpen(const char*) { return script.called("MSXopen"); }
int fakeUseHydFile(const char*) { return script.called("MSXusehydfile"); }
int fakeGetCount(int, int* count)
{
    *count = static_cast<int>(script.speciesIds.size());
    return script.called("MSXgetcount");
}
// The index is 1-based, hence the subtraction. The length excludes the terminating zero.
int fakeGetIdLength(int, int index, int* length)
{
    *length = static_cast<int>(script.speciesIds[index - 1].size());
    return script.called("MSXgetIDlen");
}
int fakeGetId(int, int index, char* id, int length)
{
    // strncpy pads a short identifier with zeros but writes no terminator when the identifier
    // fills the whole length.
    std::strncpy(id, script.speciesIds[index - 1].c_str(), static_cast<std::size_t>(length));
    return script.called("MSXgetID");
}
int fakeInit(int) { return script.called("MSXinit"); }
int fakeStep(double* time, double* left)
{
    // A scripted failure returns before the outputs are written or the position moves, so no step
    // is used up.
    if (const int code = script.called("MSXstep")) return code;
    // The counter moves as the step is handed out, so it is already 1 while the first step's
    // concentrations are read. Using at() makes a run that steps past the script throw instead of
    // reading beyond the vector.
    std::tie(*time, *left) = script.steps.at(script.stepsTaken++);
    return 0;
}
int fakeGetQual(int, int, int species, double* value)
{
    // Compares with the steps already handed out, which makes failingQualityStep 1-based: 3 fails
    // the reads that follow the third step. The default of -1 never matches.
    const bool failing = static_cast<int>(script.stepsTaken) == script.failingQualityStep;
    if (failing && !script.nonFiniteQuality) return 520;
    *value = failing ? NAN : script.concentrationBySpecies[species];
    return 0;
}
int fakeClose() { return script.called("MSXclose"); }
int fakeENclose() { return script.called("MSXENclose"); }
int fakeGetError(int code, char* text, int length)
{
    std::snprintf(text, static_cast<std::size_t>(length), "library error %d", code);
    return 0;
}
int fakeBridge(int, double* ratio)
{
    *ratio = script.ratio;
    return script.bridge;
}
// Identifiers starting with J get index 1 and others get 2, which keeps the fixture's J1 and R1
// apart. The identifier goes into the logged name so that a test can fail, or look for, one
// particular node.
int fakeNodeIndex(const char* id, int* index)
{
    *index = id[0] == 'J' ? 1 : 2;
    return script.called(std::string("ENgetnodeindex ") + id);
}
int fakeLinkIndex(const char*, int* index)
{
    *index = 1;
    return script.called("ENgetlinkindex");
}
int fakeEngineError(int code, char* text, int length)
{
    // Worded differently from fakeGetError so that a test can tell which of the two lookups
    // supplied a message.
    std::snprintf(text, static_cast<std::size_t>(length), "engine error %d", code);
    return 0;
}

// The entries are matched by position. Some fakes share a signature, such as fakeClose and
// fakeENclose or fakeGetError and fakeEngineError, so swapping them would still compile and only
// show up as wrong calls or messages.
const EpanetMsxCalls fakeCalls{fakeENopen, fakeOpen, fakeUseHydFile, fakeGetCount, fakeGetIdLength, fakeGetId,
    fakeInit, fakeStep, fakeGetQual, fakeClose, fakeENclose, fakeGetError, fakeBridge, fakeNodeIndex,
    fakeLinkIndex, fakeEngineError};

// Holds a network with one junction, one reservoir, one pipe and one species, plus the objects a
// run writes to. Tests add to the network or change the script before calling run().
class EpanetMsxRunFake : public ::testing::Test {
protected:
    EpanetMsxRunFake()
    {
        // The script is global, so without this reset, codes and step positions from an earlier
        // test would carry over.
        script = Script();
        script.concentrationBySpecies[1] = 0.7;
        // Only the file's existence matters, as the fakes never read it. It is left empty and
        // closes when this local object goes out of scope.
        QFile file(directory_.filePath("saved.hyd"));
        // ASSERT macros return from the function, which a constructor does not allow, so this uses
        // EXPECT.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        network_.junctions.append(entity<HydraulicNodeJunction>("J1"));
        network_.reservoirs.append(entity<HydraulicNodeReservoir>("R1"));
        network_.pipes.append(entity<HydraulicLinkPipe>("P1"));
        network_.multiSpecies.species.append(species("CL2"));
    }

    // Builds a new project for each call but passes the same timeline_, budget_ and cancelled_, so
    // what a run leaves in them is visible to the next one. An empty cancel function means the run
    // is never cancelled.
    HydraulicSimulationStatus run(const std::function<bool()>& cancel = {})
    {
        // The INP text only has to be non-blank, since fakeENopen ignores its arguments.
        return EpanetMsxProject(fakeCalls).run(network_, options_, "[JUNCTIONS]\n", hydraulicsPath(),
            timeline_, budget_, cancel, cancelled_);
    }

    QString hydraulicsPath() const { return directory_.filePath("saved.hyd"); }

    // Filters the log down to the two closing calls and keeps their order, so a test can check
    // both which were made and that the model is closed before the project.
    std::vector<std::string> closingCalls() const
    {
        std::vector<std::string> closing;
        for (const std::string& call : script.calls) {
            if (call == "MSXclose" || call == "MSXENclose") closing.push_back(call);
        }
        return closing;
    }

    QTemporaryDir directory_;
    NetworkHydraulic network_ = emptyNetwork();
    MultiSpeciesRunOptions options_;
    MultiSpeciesSimulationResultTimeline timeline_;
    EpanetResultBudget budget_;
    bool cancelled_ = false;
};

TEST_F(EpanetMsxRunFake, ACompleteRunReadsEveryStepAndTheBalanceAtTheEnd)
{
    const HydraulicSimulationStatus status = run();
    ASSERT_TRUE(status.ok) << status.message.toStdString();
    EXPECT_EQ(status.backend, "EPANET-MSX");
    EXPECT_EQ(timeline_.validity, Validity::Complete);
    EXPECT_TRUE(timeline_.timestamp.isValid());
    ASSERT_EQ(timeline_.results.size(), 3);
    EXPECT_EQ(timeline_.results[0].timeSeconds, 300);
    EXPECT_EQ(timeline_.results[2].timeSeconds, 900);
    const MultiSpeciesSimulationResult& last = timeline_.results[2];
    ASSERT_EQ(last.nodesJunctions.size(), 1);
    EXPECT_EQ(last.nodesJunctions[0].id, "J1");
    EXPECT_EQ(last.nodesJunctions[0].values[0].value, 0.7);
    EXPECT_EQ(last.linksPipes[0].uuid, network_.pipes[0].uuid);
    // The ratio belongs to the end of the run, so earlier steps must carry none.
    EXPECT_TRUE(timeline_.results[0].massBalanceRatios.isEmpty());
    ASSERT_EQ(last.massBalanceRatios.size(), 1);
    EXPECT_EQ(last.massBalanceRatios[0].ratio, 0.98);
    EXPECT_EQ(closingCalls(), (std::vector<std::string>{"MSXclose", "MSXENclose"}));
}

TEST_F(EpanetMsxRunFake, StoresConcentrationsInCanonicalUnits)
{
    network_.multiSpecies.options.areaUnits = MultiSpeciesAreaUnits::SquareCentimeters;
    MultiSpeciesSpecies& micro = network_.multiSpecies.species[0];
    // Set through the reference before the list grows below, because appending can reallocate the
    // list and leave micro dangling.
    micro.units = MultiSpeciesUnits::Micrograms;
    MultiSpeciesSpecies moles = species("FE");
    moles.units = MultiSpeciesUnits::Moles;
    MultiSpeciesSpecies wall = species("FILM", MultiSpeciesSpeciesType::Wall);
    wall.units = MultiSpeciesUnits::Micrograms;
    network_.multiSpecies.species << moles << wall;
    // Same order as the model's species, so indexes 1, 2 and 3 in the concentrations below mean
    // CL2, FE and FILM.
    script.speciesIds = {"CL2", "FE", "FILM"};
    script.concentrationBySpecies = {{1, 2500}, {2, 0.5}, {3, 5}};
    ASSERT_TRUE(run().ok);
    const MultiSpeciesSimulationResult& first = timeline_.results[0];
    ASSERT_EQ(first.linksPipes[0].values.size(), 3);
    // Micrograms are stored as milligrams: 2500 / 1000 = 2.5. Moles are stored as millimoles: 0.5
    // * 1000 = 500. The wall value is also converted from square centimeters to square meters: 5 /
    // 1000 * 10000 = 50.
    EXPECT_DOUBLE_EQ(first.linksPipes[0].values[0].value, 2.5);
    EXPECT_DOUBLE_EQ(first.linksPipes[0].values[1].value, 500);
    EXPECT_DOUBLE_EQ(first.linksPipes[0].values[2].value, 50);
    EXPECT_EQ(first.linksPipes[0].values[2].speciesUuid, wall.uuid);
    // A wall species lives on pipe walls only.
    EXPECT_EQ(first.nodesJunctions[0].values.size(), 2);
    EXPECT_EQ(first.nodesReservoirs[0].values.size(), 2);
}

TEST_F(EpanetMsxRunFake, ReadsOnlyTheSelectedSpecies)
{
    network_.multiSpecies.species.append(species("FE"));
    script.speciesIds = {"CL2", "FE"};
    options_.outputSpeciesUuids = {network_.multiSpecies.species[1].uuid};
    ASSERT_TRUE(run().ok);
    ASSERT_EQ(timeline_.results[0].nodesJunctions[0].values.size(), 1);
    EXPECT_EQ(timeline_.results[0].nodesJunctions[0].values[0].speciesUuid, options_.outputSpeciesUuids[0]);

    // The script is not reset here because this run is refused before it takes a step.
    options_.outputSpeciesUuids = {newUuid()};
    EXPECT_FALSE(run().ok); // the run validator refuses a species outside the model
}

TEST_F(EpanetMsxRunFake, PassesOverEntitiesLeftOutOfTheEngineNetwork)
{
    network_.junctions.append(entity<HydraulicNodeJunction>("J9", false));
    ASSERT_TRUE(run().ok);
    for (const std::string& call : script.calls) EXPECT_NE(call, "ENgetnodeindex J9");
    EXPECT_EQ(timeline_.results[0].nodesJunctions.size(), 1);
}

TEST_F(EpanetMsxRunFake, ChecksItsInputsBeforeTouchingTheLibrary)
{
    // Passes the directory itself, which exists but is not a file, so a check for mere existence
    // would not be enough.
    EXPECT_EQ(EpanetMsxProject(fakeCalls).run(network_, options_, "x", directory_.path(), timeline_, budget_, {}, cancelled_).message,
        "A reusable EPANET hydraulic results file is required for the multi-species run");
    EXPECT_EQ(timeline_.validity, Validity::NoResults);
    EXPECT_EQ(EpanetMsxProject(fakeCalls).run(network_, options_, " \n\t ", hydraulicsPath(), timeline_, budget_, {}, cancelled_).message,
        "A configured EPANET INP snapshot matching the reusable hydraulic results is required for the multi-species run");
    // Both refused runs wrote to the same timeline, so a count of one shows that diagnostics do
    // not pile up between runs.
    ASSERT_EQ(timeline_.diagnostics.size(), 1);
    EXPECT_EQ(timeline_.diagnostics[0].severity, Severity::Fatal);
    EXPECT_TRUE(script.calls.empty());

    // A cancel at entry is not a failure: the status is ok, the validity is None rather than
    // NoResults, and the diagnostic from the refused run is gone.
    EXPECT_TRUE(run([] { return true; }).ok);
    EXPECT_TRUE(cancelled_);
    EXPECT_EQ(timeline_.validity, Validity::None);
    EXPECT_TRUE(timeline_.diagnostics.isEmpty());
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(EpanetMsxRunFake, CancellationKeepsTheStoredStepsAndClosesTheLibrary)
{
    script.steps = {{300, 1200}, {600, 900}, {900, 600}, {1200, 300}, {1500, 0}};
    int asked = 0;
    // Asked at entry, before locking, then before and after every step.
    const HydraulicSimulationStatus status = run([&] { return ++asked == 2 + 2 * 3; });
    EXPECT_TRUE(status.ok);
    EXPECT_TRUE(cancelled_);
    EXPECT_EQ(timeline_.results.size(), 3);
    EXPECT_EQ(timeline_.validity, Validity::Partial);
    EXPECT_EQ(closingCalls(), (std::vector<std::string>{"MSXclose", "MSXENclose"}));
}

// Past the run's budget the timeline keeps the reporting times and the
// last step, which carries the mass balance, and says how many it left out.
TEST_F(EpanetMsxRunFake, PastTheBudgetTheReportingTimesAndTheLastStepAreKept)
{
    // Scripts 37 steps of 300 s, ending at 11100 s with 0 left. It resets the script too, since
    // both runs below have to start from the first step.
    const auto fiveMinuteSteps = [] {
        script = Script();
        script.concentrationBySpecies[1] = 0.7;
        script.steps.clear();
        for (int step = 1; step <= 37; ++step)
            script.steps.push_back({300.0 * step, 300.0 * (37 - step)});
    };
    fiveMinuteSteps();
    ASSERT_TRUE(run().ok);
    ASSERT_EQ(timeline_.results.size(), 37);
    // Measured from a real stored step, so the budget below follows the size of the result types
    // instead of a fixed byte count.
    const qint64 oneStep = epanetResultBytes(timeline_.results.first());

    fiveMinuteSteps();
    timeline_ = {};
    // Room for about six steps, far fewer than the 37 scripted, which forces the run to thin out
    // its results.
    budget_ = EpanetResultBudget(6 * oneStep);
    ASSERT_TRUE(run().ok);
    QList<double> times;
    for (const MultiSpeciesSimulationResult& result : timeline_.results)
        times.append(result.timeSeconds);
    // Multiples of 3600 s are kept, and 11100 s only because it is the last step. That makes 4 of
    // 37, hence the 33 in the warning.
    EXPECT_EQ(times, QList<double>({3600, 7200, 10800, 11100}));
    EXPECT_EQ(timeline_.validity, Validity::Complete);
    ASSERT_EQ(timeline_.results.last().massBalanceRatios.size(), 1);
    EXPECT_EQ(timeline_.results.last().massBalanceRatios[0].ratio, 0.98);
    ASSERT_EQ(timeline_.diagnostics.size(), 1);
    EXPECT_EQ(timeline_.diagnostics[0].severity, Severity::Warning);
    EXPECT_TRUE(timeline_.diagnostics[0].message.startsWith("33 of 37 multi-species time steps were not kept: "))
        << timeline_.diagnostics[0].message.toStdString();
}

// One row of the failure table: how to break the script, and the status, timeline and closing
// calls that must follow.
struct FailureCase {
    const char* name;
    std::function<void()> arrange;
    QString function;
    // 0 when the library reported success but the run rejected what it returned.
    int code;
    QString message;
    Validity validity;
    // Steps stored before the failure. In the table, 0 goes with NoResults, 1 or 2 with Partial
    // and all 3 with Complete.
    int results;
    Severity severity;
    // Only what was opened gets closed: nothing if MSXENopen fails, MSXENclose alone if MSXopen
    // fails, and both after that.
    std::vector<std::string> closing;
};

TEST_F(EpanetMsxRunFake, EveryLibraryFailureIsRecordedWithItsClosingCalls)
{
    const std::vector<std::string> both{"MSXclose", "MSXENclose"};
    // Rows follow the order of a run. Row 11 shows that species identifiers are matched with case.
    // Row 17 loses the third step because its ratio cannot be read, leaving 2 results. In rows 20
    // and 21 the closing call fails after all steps are stored, so the results stay Complete
    // although the status is not ok, and row 20 still goes on to MSXENclose.
    const std::vector<FailureCase> cases{
        {"5", [] { script.codes["MSXENopen"] = 302; }, "MSXENopen", 302,
            "Failed to open the EPANET project for multi-species execution", Validity::NoResults, 0, Severity::Fatal, {}},
        {"6", [] { script.codes["MSXopen"] = 506; }, "MSXopen", 506, "Failed to open the multi-species reaction model",
            Validity::NoResults, 0, Severity::Fatal, {"MSXENclose"}},
        {"7", [] { script.codes["MSXusehydfile"] = 504; }, "MSXusehydfile", 504,
            "Failed to load the ZARVO EPANET hydraulic results for the multi-species run", Validity::NoResults, 0,
            Severity::Fatal, both},
        {"8", [] { script.codes["MSXgetcount"] = 513; }, "MSXgetcount", 513,
            "Failed to read the multi-species species count", Validity::NoResults, 0, Severity::Fatal, both},
        {"9", [] { script.codes["MSXgetIDlen"] = 518; }, "MSXgetIDlen", 518,
            "Failed to read a multi-species identifier length", Validity::NoResults, 0, Severity::Fatal, both},
        {"10", [] { script.codes["MSXgetID"] = 518; }, "MSXgetID", 518, "Failed to read a multi-species identifier",
            Validity::NoResults, 0, Severity::Fatal, both},
        {"11", [] { script.speciesIds = {"cl2"}; }, "MSXgetID", 0,
            "EPANET-MSX returned a species that cannot be mapped back to the ZARVO model", Validity::NoResults, 0,
            Severity::Fatal, both},
        {"12", [] { script.codes["ENgetnodeindex R1"] = 203; }, "ENgetnodeindex", 203,
            "Failed to resolve an EPANET node index while preparing multi-species result reads", Validity::NoResults,
            0, Severity::Fatal, both},
        {"13", [] { script.codes["MSXinit"] = 515; }, "MSXinit", 515,
            "Failed to initialize multi-species water-quality state", Validity::NoResults, 0, Severity::Fatal, both},
        {"14", [] { script.codes["MSXstep"] = 511; }, "MSXstep", 511, "Failed to advance the multi-species timestep",
            Validity::NoResults, 0, Severity::Fatal, both},
        {"15", [] { script.steps[1] = {NAN, 300}; }, "MSXstep", 0, "EPANET-MSX returned an invalid simulation time",
            Validity::Partial, 1, Severity::Fatal, both},
        {"16", [] { script.steps[1] = {300, 300}; }, "MSXstep", 0, "EPANET-MSX simulation time did not advance",
            Validity::Partial, 1, Severity::Fatal, both},
        {"17", [] { script.bridge = 3; }, "zarvoMsxGetMassBalanceRatio", 0,
            "Failed to read the EPANET-MSX species mass-balance ratio", Validity::Partial, 2, Severity::Error, both},
        {"18", [] { script.failingQualityStep = 1; }, "MSXgetqual", 520,
            "Failed to read a multi-species concentration result", Validity::NoResults, 0, Severity::Error, both},
        {"19", [] { script.failingQualityStep = 3; script.nonFiniteQuality = true; }, "MSXgetqual", 0,
            "EPANET-MSX returned a non-finite concentration result", Validity::Partial, 2, Severity::Error, both},
        {"20", [] { script.codes["MSXclose"] = 513; }, "MSXclose", 513,
            "Failed to close the multi-species reaction model", Validity::Complete, 3, Severity::Error, both},
        {"21", [] { script.codes["MSXENclose"] = 102; }, "MSXENclose", 102,
            "Failed to close the EPANET project after the multi-species run", Validity::Complete, 3, Severity::Error, both},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before arrange(), which changes the global script. It also drops the fixture's
        // 0.7, so concentrations read as 0 here, which no row checks.
        script = Script();
        c.arrange();
        timeline_ = {};
        const HydraulicSimulationStatus status = run();
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.backend, "EPANET-MSX");
        EXPECT_EQ(status.backendFunction, c.function);
        EXPECT_EQ(status.backendCode, c.code);
        EXPECT_EQ(status.message, c.message);
        EXPECT_EQ(timeline_.status.message, c.message);
        EXPECT_EQ(timeline_.validity, c.validity);
        EXPECT_EQ(timeline_.results.size(), c.results);
        // Stops the whole test on a mismatch, because the next line would index an empty list;
        // later rows are then not run.
        ASSERT_EQ(timeline_.diagnostics.size(), 1);
        EXPECT_EQ(timeline_.diagnostics[0].severity, c.severity);
        EXPECT_EQ(closingCalls(), c.closing);
        // With code 0 there is no library error to look up, so the text is checked only for real
        // codes.
        if (c.code != 0) {
            // The MSXEN calls open and close the EPANET project, so their codes take the engine's
            // text. They are named one by one because they do not start with "EN".
            const bool engine = c.function.startsWith("EN") || c.function == "MSXENopen" || c.function == "MSXENclose";
            EXPECT_EQ(status.backendMessage, QStringLiteral("%1 error %2").arg(engine ? "engine" : "library").arg(c.code));
        }
    }
}

TEST_F(EpanetMsxRunFake, FailuresNameTheirEntityAndDetails)
{
    script.failingQualityStep = 1;
    HydraulicSimulationStatus status = run();
    EXPECT_EQ(status.entityType, EntityType::Junction);
    EXPECT_EQ(status.entityId, "J1");
    EXPECT_EQ(status.stage, Stage::ReadJunctionResults);
    EXPECT_EQ(status.property, Property::Quality);
    // The index comes from fakeNodeIndex, which gives 1 to identifiers starting with J.
    EXPECT_EQ(status.entityIndex, 1);
    const QString uuid = network_.multiSpecies.species[0].uuid.toString(QUuid::WithoutBraces);
    EXPECT_EQ(status.details, QStringList({"Species: CL2", "Species UUID: " + uuid, "MSX species index: 1",
                                  "Simulation time: 300 s"}));

    script = Script();
    // The second step repeats the first step's time. Equal times count as no progress, not just
    // times that go backwards.
    script.steps[1] = {300, 300};
    status = run();
    EXPECT_EQ(status.entityType, EntityType::MultiSpeciesSolver);
    EXPECT_EQ(status.entityId, network_.name);
    EXPECT_EQ(status.details, QStringList({"Previous simulation time: 300", "Current simulation time: 300"}));

    script = Script();
    script.codes["ENgetnodeindex R1"] = 203;
    status = run();
    EXPECT_EQ(status.entityType, EntityType::Reservoir);
    EXPECT_EQ(status.entityUuid, network_.reservoirs[0].uuid);

    script = Script();
    script.speciesIds = {"cl2"};
    // The identifier is reported as the library returned it, and without a UUID, since no model
    // species matched.
    EXPECT_EQ(run().details, QStringList({"Species: cl2", "MSX species index: 1"}));

    script = Script();
    script.bridge = 3;
    // Skips the first three details and checks the rest. The ratio is printed with 17 significant
    // digits, so 0.98 appears as its nearest double.
    EXPECT_EQ(run().details.mid(3), QStringList({"Bridge status: 3", "Mass-balance ratio: 0.97999999999999998"}));
}

} // namespace

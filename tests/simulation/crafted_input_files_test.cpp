#include "import/epanet_inp_importer.h"
#include "simulation/epanet_run_readiness.h"
#include "simulation/epanet_runner.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A pumped network with a tank, a control and a map, to which each case
// adds its crafted lines.
std::string craftedNetwork(const std::string& extra)
{
    return "[TITLE]\nCrafted\n\n"
           "[JUNCTIONS]\n J1 10 5\n J2 5 3\n\n"
           "[RESERVOIRS]\n R1 20\n\n"
           "[TANKS]\n T1 30 5 1 10 10\n\n"
           "[PIPES]\n P1 R1 J1 1000 300 100\n P2 J1 J2 1000 200 100\n P3 J2 T1 500 200 100\n\n"
           "[PUMPS]\n PU1 R1 J1 HEAD C1\n\n"
           "[CURVES]\n C1 50 40\n\n"
           "[CONTROLS]\n LINK PU1 CLOSED IF NODE T1 ABOVE 9\n\n"
           "[TIMES]\n DURATION 2\n\n"
           "[OPTIONS]\n UNITS CMH\n\n"
           "[COORDINATES]\n R1 0 0\n J1 10 0\n J2 20 0\n T1 30 0\n\n"
           + extra + "\n[END]\n";
}

struct CraftedCase {
    const char* name;
    std::string extra;
    // Refused at import: a text the failure must quote. Imported otherwise.
    std::string refusedLine;
    // Imported: the value read, which the export must carry unchanged, and
    // what it must be where the engine's reading settles it.
    std::function<double(const NetworkHydraulic&)> value;
    std::optional<double> expected;
};

EpanetResultImport importText(const zarvo::test::TemporaryDirectory& directory, const std::string& name,
                              const std::string& text)
{
    const std::filesystem::path path = directory.file(name);
    zarvo::test::writeTextFile(path, text);
    return EpanetRunner().importInp(QString::fromStdString(path.string()));
}

// Everything the import said about its failure.
std::string failureText(const EpanetResultImport& result)
{
    std::string text = result.status.message.toStdString() + "\n" + result.status.details.join('\n').toStdString();
    for (const HydraulicSimulationDiagnostic& diagnostic : result.diagnostics)
        text += "\n" + diagnostic.message.toStdString() + "\n" + diagnostic.backendMessage.toStdString() + "\n"
                + diagnostic.details.join('\n').toStdString();
    return text;
}

EpanetRunRequest requestOf(const NetworkHydraulic& network)
{
    EpanetRunRequest request;
    request.network = network;
    return request;
}

// Refused naming the line, or imported, exported, imported again with the
// same value, and run.
void checkRoundTrip(const CraftedCase& c)
{
    const zarvo::test::TemporaryDirectory directory;
    const EpanetResultImport first = importText(directory, "crafted.inp", craftedNetwork(c.extra));
    if (!c.refusedLine.empty()) {
        EXPECT_FALSE(first.status.ok);
        EXPECT_NE(failureText(first).find(c.refusedLine), std::string::npos) << failureText(first);
        return;
    }
    ASSERT_TRUE(first.status.ok) << failureText(first);
    if (c.expected) {
        EXPECT_EQ(c.value(first.network), *c.expected);
    }

    const EpanetResultInp exported = EpanetRunner().retrieveInp(requestOf(first.network));
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString() << " "
                                    << exported.status.details.join('\n').toStdString();
    const EpanetResultImport second = importText(directory, "exported.inp", exported.inpText.toStdString());
    ASSERT_TRUE(second.status.ok) << failureText(second) << exported.inpText.toStdString();
    EXPECT_EQ(c.value(second.network), c.value(first.network));

    const EpanetResultRun run = EpanetRunner().run(requestOf(second.network));
    EXPECT_TRUE(run.status.ok) << run.status.message.toStdString() << " "
                               << run.status.backendMessage.toStdString();
}

} // namespace

// Texts that once imported into a network that could neither be exported
// nor run, or exported to a file the importer refused: each is either
// refused at import naming its line, or imports, exports as it was read,
// imports again and runs.
TEST(CraftedInputFiles, ImportExportImportAgainAndRun)
{
    const auto times = [](const NetworkHydraulic& n) { return double(n.hydraulicTimestepS); };
    const CraftedCase cases[] = {
        {"check frequency below one", "[OPTIONS]\n CHECKFREQ 0.5\n", "CHECKFREQ 0.5", {}, {}},
        {"maximum checks below one", "[OPTIONS]\n MAXCHECK 0.5\n", "MAXCHECK 0.5", {}, {}},
        {"trials below one", "[OPTIONS]\n TRIALS 0.5\n", "TRIALS 0.5", {}, {}},
        {"trials beyond an int", "[OPTIONS]\n TRIALS 1e40\n", "TRIALS 1e40", {}, {}},
        {"duration beyond an engine time", "[TIMES]\n DURATION 600000 HOURS\n", "DURATION 600000 HOURS", {}, {}},
        {"timer beyond an engine time", "[CONTROLS]\n LINK P2 CLOSED AT TIME 700000\n",
         "LINK P2 CLOSED AT TIME 700000", {}, {}},
        {"rule time beyond an engine time",
         "[RULES]\nRULE R1\nIF SYSTEM TIME > 700000\nTHEN PIPE P2 STATUS IS CLOSED\n", "IF SYSTEM TIME > 700000",
         {}, {}},
        {"tiny specific gravity", "[OPTIONS]\n SPECIFIC GRAVITY 1e-9\n", "",
         [](const NetworkHydraulic& n) { return n.specificGravity; }, 1e-9},
        // Read as 1 s; the quality and rule steps, a tenth of it, keep 1 s.
        {"half-second time step", "[TIMES]\n HYDRAULIC TIMESTEP 0:00:00.5\n", "", times, 1.0},

        {"control level of 1e308", "[CONTROLS]\n LINK P2 CLOSED IF NODE T1 ABOVE 1e308\n",
         "LINK P2 CLOSED IF NODE T1 ABOVE 1e308", {}, {}},
        {"leakage of 1e308", "[LEAKAGE]\n P2 1e308 1e308\n", "",
         [](const NetworkHydraulic& n) { return n.pipes.value(1).leakAreaMm2Per100M; }, 1e308},
        // Inches and gallons of 1e308 become infinite in millimetres and m3/h.
        {"pipe diameter beyond the model's units", "[OPTIONS]\n UNITS GPM\n[PIPES]\n P9 J1 J2 100 1e308 100\n",
         "The line of P9 gives EN_DIAMETER a value too large to be represented", {}, {}},
        {"leakage beyond the model's units", "[OPTIONS]\n UNITS GPM\n[LEAKAGE]\n P2 1e308 0\n",
         "The line of P2 gives EN_LEAK_AREA a value too large to be represented", {}, {}},
        {"tank diameter of 1e308", "[TANKS]\n T2 30 5 1 10 1e308\n[PIPES]\n P9 J2 T2 100 100 100\n",
         "The line of T2 gives", {}, {}},
        {"initial quality of 1e308", "[QUALITY]\n J1 1e308\n[OPTIONS]\n QUALITY Chlorine mg/L\n",
         "The line of J1 gives", {}, {}},
        // Flows and pressures of 1e308 in a US file become infinite in m3/h and
        // metres, whichever line gives them.
        {"demand beyond the model's units", "[OPTIONS]\n UNITS CFS\n[DEMANDS]\n J2 1e308\n",
         "The demand line of J2 gives its base demand a value too large to be represented", {}, {}},
        {"curve point beyond the model's units", "[OPTIONS]\n UNITS CFS\n[CURVES]\n C1 1e308 30\n",
         "The line of curve C1 gives point 2 a value too large to be represented", {}, {}},
        {"control setting beyond the model's units",
         "[OPTIONS]\n UNITS CFS\n[VALVES]\n V1 J1 J2 100 FCV 5 0\n[CONTROLS]\n LINK V1 1e308 AT TIME 1\n",
         "The [CONTROLS] line gives its setting a value too large to be represented", {}, {}},
        {"rule premise beyond the model's units",
         "[OPTIONS]\n UNITS CFS\n[RULES]\nRULE R9\nIF LINK P2 FLOW > 1e308\nTHEN PIPE P2 STATUS IS CLOSED\n",
         "Rule R9 gives premise 1 a value too large to be represented", {}, {}},
        {"rule action beyond the model's units",
         "[OPTIONS]\n UNITS CFS\n[VALVES]\n V1 J1 J2 100 FCV 5 0\n"
         "[RULES]\nRULE R9\nIF SYSTEM TIME > 1\nTHEN VALVE V1 SETTING IS 1e308\n",
         "Rule R9 gives THEN action 1 a value too large to be represented", {}, {}},
        {"flow change beyond the model's units", "[OPTIONS]\n UNITS CFS\n FLOWCHANGE 1e308\n",
         "The [OPTIONS] section gives FLOWCHANGE a value too large to be represented", {}, {}},
        {"required pressure beyond the model's units",
         "[OPTIONS]\n UNITS CFS\n DEMAND MODEL PDA\n REQUIRED PRESSURE 1e308\n",
         "The [OPTIONS] section gives REQUIRED PRESSURE a value too large to be represented", {}, {}},
        {"global efficiency above 100", "[ENERGY]\n GLOBAL EFFIC 1e308\n", "GLOBAL EFFIC 1e308", {}, {}},
        {"quoted ID with a blank", "[JUNCTIONS]\n \"J 3\" 5\n[PIPES]\n P9 J2 \"J 3\" 100 100 100\n",
         "\"J 3\" 5", {}, {}},
        {"pump speed after the end", "[END]\n[PUMPS]\n PU1 R1 J1 HEAD C1 SPEED 2\n", "",
         [](const NetworkHydraulic& n) { return n.pumps.value(0).initialSpeed; }, 1.0},
        {"report line after the end", "[END]\n[REPORT]\n 1\n", "", times, 3600.0},
    };
    for (const CraftedCase& c : cases) {
        SCOPED_TRACE(c.name);
        checkRoundTrip(c);
    }
}

// A duration off the hydraulic step ends with a part of a quality step: the
// water quality run still ends at the duration, where the results it saves
// for the report are complete.
TEST(CraftedInputFiles, AQualityRunEndingOffTheHydraulicStepSucceeds)
{
    for (const char* duration : {"1:05", "24:15", "1:30"}) {
        SCOPED_TRACE(duration);
        const zarvo::test::TemporaryDirectory directory;
        const EpanetResultImport imported = importText(
            directory, "offstep.inp",
            craftedNetwork(std::string("[TIMES]\n DURATION ") + duration + "\n[OPTIONS]\n QUALITY AGE\n"));
        ASSERT_TRUE(imported.status.ok) << failureText(imported);
        EpanetRunRequest request = requestOf(imported.network);
        request.qualityRuns = imported.qualityAnalyses;
        const EpanetResultRun run = EpanetRunner().run(request);
        EXPECT_TRUE(run.status.ok) << run.status.message.toStdString() << " "
                                   << run.status.backendMessage.toStdString();
        ASSERT_EQ(run.qualityResults.size(), 1);
        const WaterQualitySimulationResultTimeline& quality = run.qualityResults[0].timeline;
        EXPECT_TRUE(quality.status.ok) << quality.status.message.toStdString();
        ASSERT_GE(quality.results.size(), 2);
        // Read at every quality step that starts before the end, then at the end.
        const auto step = qint64(imported.network.qualityTimestepS);
        const auto end = qint64(imported.network.durationS);
        EXPECT_EQ(quality.results.at(quality.results.size() - 2).timeS, (end - 1) / step * step);
        EXPECT_EQ(quality.results.last().timeS, end);
    }
}

namespace {

// An input file that opens: it either runs and exports as read, or its
// import warnings name what a run or an export would refuse.
struct OpenedCase {
    const char* name;
    std::string extra;
    std::vector<std::string> named; // in the warnings; none: runs and exports
    // Cleaned at import: named in the warnings, then runs and exports.
    bool cleaned = false;
};

void checkOpened(const OpenedCase& c)
{
    const zarvo::test::TemporaryDirectory directory;
    const EpanetResultImport imported = importText(directory, "crafted.inp", craftedNetwork(c.extra));
    ASSERT_TRUE(imported.status.ok) << failureText(imported);
    EpanetRunRequest request = requestOf(imported.network);
    request.qualityRuns = imported.qualityAnalyses;
    EXPECT_EQ(imported.clean, c.named.empty()) << failureText(imported);
    for (const std::string& text : c.named)
        EXPECT_NE(failureText(imported).find(text), std::string::npos) << text << " in " << failureText(imported);
    const bool runs = EpanetRunner().run(request).status.ok;
    const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
    if (c.named.empty() || c.cleaned) {
        EXPECT_TRUE(runs);
        EXPECT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    } else {
        // What the warnings announce is what a run or an export then meets.
        EXPECT_FALSE(runs && exported.status.ok);
    }
}

} // namespace

// Forms that once opened without a word and then could not run or be
// exported: the import now says why, naming the entity, the field and the rule.
TEST(CraftedInputFiles, WhatARunOrAnExportWouldRefuseIsNamedWhenTheFileOpens)
{
    const OpenedCase cases[] = {
        {"tank levels out of order", "[TANKS]\n T2 30 5 8 2 10\n[PIPES]\n P9 J2 T2 100 100 100\n",
         {"Levels of tank T2 in [TANKS] (minimum 8 m, initial 5 m, maximum 2 m): the initial level must lie between "
          "the minimum and the maximum"}},
        {"pump curve with rising heads", "[CURVES]\n C2 0 20\n C2 20 30\n C2 30 40\n[PUMPS]\n PU2 J1 J2 HEAD C2\n",
         {"C2"}},
        {"three-point curve not at zero flow",
         "[CURVES]\n C3 10 50\n C3 20 40\n C3 30 20\n[PUMPS]\n PU3 J1 J2 HEAD C3\n",
         {"C3", "Three-point pump curve must start at zero flow"}},
        {"negative damping limit", "[OPTIONS]\n DAMPLIMIT -1\n", {"DAMPLIMIT -1 in [OPTIONS]: must be 0 or more"}},
        {"pressure exponent 0", "[OPTIONS]\n DEMAND MODEL PDA\n PRESSURE EXPONENT 0\n",
         {"PRESSURE EXPONENT 0 in [OPTIONS]: must be above 0"}},
        {"rule clock time beyond a day",
         "[RULES]\nRULE R1\nIF SYSTEM CLOCKTIME > 25\nTHEN PIPE P2 STATUS IS CLOSED\n",
         {"R1", "CLOCKTIME premise value must be within one day"}},
        // Said as the file says them, in feet.
        {"tank levels out of order in feet",
         "[OPTIONS]\n UNITS GPM\n[TANKS]\n T2 30 5 8 2 10\n[PIPES]\n P9 J2 T2 100 100 100\n",
         {"Levels of tank T2 in [TANKS] (minimum 8 ft, initial 5 ft, maximum 2 ft): the initial level must lie "
          "between the minimum and the maximum"}},
        // The engine passes over map lines that hold no numbers.
        {"vertex at nan", "[VERTICES]\n P2 nan 5\n", {"A vertex of link P2 is not at a finite position"}, true},
        {"label far away", "[LABELS]\n 1e308 5 \"Far\"\n 10 5 \"Near\"\n",
         {"The map label \"Far\" lies where no place on the map stands for its position"}, true},
        // The engine keeps 79 bytes of a line, cutting the last character here.
        {"title line cut in a character", "[TITLE]\n" + std::string(78, 'A') + "\xc3\xa9\n",
         {"Title line 2 was cut inside a character by the 79-byte limit of EPANET; the cut character was dropped: "
          + std::string(78, 'A')},
         true},
        // Bytes that are no UTF-8 are read in the Windows code page.
        {"title line not UTF-8", "[TITLE]\nx\xff\xfey\n",
         {"bytes that are not UTF-8; they were read in the Windows-1252 (Western European) code page"}, true},
    };
    for (const OpenedCase& c : cases) {
        SCOPED_TRACE(c.name);
        checkOpened(c);
    }
}

// Tank levels out of order are refused by a run and an export in the words
// the import warned in, the values in the units of the file the export
// writes, metres; the engine's own message stays beside them.
TEST(CraftedInputFiles, ARunAndAnExportRefuseTankLevelsInTheImportsWords)
{
    const char* rule = "the initial level must lie between the minimum and the maximum";
    const struct {
        const char* units;
        QString levels;
    } cases[] = {
        {"CMH", QStringLiteral("(minimum 8 m, initial 5 m, maximum 2 m)")},
        // 8, 5 and 2 ft.
        {"GPM", QStringLiteral("(minimum 2.4384 m, initial 1.524 m, maximum 0.6096 m)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        const zarvo::test::TemporaryDirectory directory;
        const EpanetResultImport imported = importText(
            directory, "levels.inp",
            craftedNetwork(std::string("[OPTIONS]\n UNITS ") + c.units
                           + "\n[TANKS]\n T2 30 5 8 2 10\n[PIPES]\n P9 J2 T2 100 100 100\n"));
        ASSERT_TRUE(imported.status.ok) << failureText(imported);
        const QString words = QStringLiteral("Levels of tank T2 in [TANKS] %1: %2").arg(c.levels, QLatin1String(rule));
        const EpanetResultInp exported = EpanetRunner().retrieveInp(requestOf(imported.network));
        EXPECT_EQ(exported.status.message, words);
        EXPECT_TRUE(exported.status.backendMessage.startsWith(QLatin1String("Error 225")))
            << exported.status.backendMessage.toStdString();
        const EpanetResultRun run = EpanetRunner().run(requestOf(imported.network));
        EXPECT_EQ(run.status.message, words);
    }
}

// A pressure-driven file in psi that leaves out the required pressure: the
// engine puts it 0.1 psi (0.0703 m) above the minimum and runs the file, and
// so does a run here. 1000 gpm through 1000 ft of 6 in pipe (C 100) would lose
// 120.6 ft of the reservoir's 100 ft, so the junction sits between 10 and
// 10.1 psi; Hazen-Williams, hL = 4.727 L q^1.852 / (C^1.852 d^4.871), then
// brings 177.89 to 178.18 m3/h (783.2 to 784.5 gpm), and with the demand
// rising as the root of the pressure above 10 psi, 178.005 m3/h at 10.061 psi.
TEST(CraftedInputFiles, APressureDrivenFileInPsiWithoutARequiredPressureRuns)
{
    const zarvo::test::TemporaryDirectory directory;
    const EpanetResultImport imported = importText(
        directory, "pda.inp",
        "[JUNCTIONS]\n J1 0 1000\n[RESERVOIRS]\n R1 100\n[PIPES]\n P1 R1 J1 1000 6 100\n"
        "[OPTIONS]\n UNITS GPM\n DEMAND MODEL PDA\n MINIMUM PRESSURE 10\n[COORDINATES]\n R1 0 0\n J1 1 0\n[END]\n");
    ASSERT_TRUE(imported.status.ok) << failureText(imported);
    const EpanetResultRun run = EpanetRunner().run(requestOf(imported.network));
    ASSERT_TRUE(run.status.ok) << run.status.message.toStdString() << "\n" << failureText(imported);
    ASSERT_FALSE(run.hydraulic.results.isEmpty());
    const HydraulicSimulationResultNodeJunction& junction = run.hydraulic.results.first().junctions.value(0);
    constexpr double metresPerPsi = 0.3048 / 0.4333;
    EXPECT_GT(junction.pressureM, 10.0 * metresPerPsi);
    EXPECT_LT(junction.pressureM, 10.1 * metresPerPsi);
    EXPECT_NEAR(junction.pressureM, 10.061 * metresPerPsi, 0.002);
    EXPECT_NEAR(junction.deliveredDemandM3PerH, 178.005, 0.01);
    EXPECT_NEAR(junction.requestedDemandM3PerH, 1000 * 101.9406477312 / 448.8311688311688, 1e-9);

    // The export holds the pair in psi, the file's own unit, where the engine
    // reads it back: metres hold no pair 0.07 m apart, and no number of kPa
    // reads into the heads of 10 psi. The import has nothing to say about it.
    EXPECT_EQ(failureText(imported).find("REQUIRED PRESSURE"), std::string::npos) << failureText(imported);
    const EpanetResultInp exported = EpanetRunner().retrieveInp(requestOf(imported.network));
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    EXPECT_TRUE(exported.inpText.contains(QStringLiteral("\n PRESSURE            PSI\n")));
    EXPECT_TRUE(exported.inpText.contains(QStringLiteral("\n MINIMUM PRESSURE    10\n REQUIRED PRESSURE   10.1\n")));
    const EpanetResultImport again = importText(directory, "exported.inp", exported.inpText.toStdString());
    ASSERT_TRUE(again.status.ok) << failureText(again);
    EXPECT_EQ(again.network.minimumPressureM, imported.network.minimumPressureM);
    EXPECT_EQ(again.network.requiredPressureM, imported.network.requiredPressureM);

    // Closer than the engine's finest step, 0.1 kPa, no run goes.
    NetworkHydraulic closer = imported.network;
    closer.requiredPressureM = closer.minimumPressureM + 0.005;
    EXPECT_FALSE(EpanetRunner().run(requestOf(closer)).status.ok);
    QStringList warnings;
    for (const HydraulicSimulationDiagnostic& warning : runReadinessWarnings(closer, {}, imported.sourceUnits))
        warnings.append(warning.message);
    EXPECT_TRUE(warnings.join('\n').contains(": must be at least 0.1 kPa (0.0145 psi) above MINIMUM PRESSURE 10 psi"))
        << warnings.join('\n').toStdString();
}

// The engine reads a number too small for a double as 0: the vertex stays
// where a vertex written at 0 stands, and nothing is said about it.
TEST(CraftedInputFiles, AVertexTooSmallForADoubleStandsAtZero)
{
    const zarvo::test::TemporaryDirectory directory;
    const EpanetResultImport tiny = importText(directory, "tiny.inp", craftedNetwork("[VERTICES]\n P2 1e-400 5\n"));
    const EpanetResultImport zero = importText(directory, "zero.inp", craftedNetwork("[VERTICES]\n P2 0 5\n"));
    ASSERT_TRUE(tiny.status.ok) << failureText(tiny);
    ASSERT_TRUE(zero.status.ok) << failureText(zero);
    // The file's lack of map units is said for both; the vertex itself is not.
    EXPECT_EQ(failureText(tiny), failureText(zero));
    EXPECT_EQ(tiny.clean, zero.clean);
    ASSERT_EQ(tiny.network.pipes.value(1).vertices.size(), 1);
    ASSERT_EQ(zero.network.pipes.value(1).vertices.size(), 1);
    const CoordinateWGS84 kept = tiny.network.pipes.value(1).vertices[0].coordinate;
    const CoordinateWGS84 atZero = zero.network.pipes.value(1).vertices[0].coordinate;
    EXPECT_EQ(kept.longitude, atZero.longitude);
    EXPECT_EQ(kept.latitude, atZero.latitude);
}

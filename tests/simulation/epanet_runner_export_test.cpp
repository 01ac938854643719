/*
 * Plays the export and the import of EPANET input files against each other: a network goes out as
 * INP text through retrieveInp, comes back through importInp or the engine itself, and is compared
 * with what went in. The stricter tests export the imported network once more and ask for
 * identical text, which exposes numbers that lose digits with each pass. Texts the format cannot
 * hold are followed to their outcome: refused, cut, or changed with a warning. The helpers
 * reimport, exportedText and expectSameTextAgain carry most round trips and go on after a failed
 * check, so a caller that indexes into a result has to test its status first.
 */
#include "simulation/epanet_runner.h"

#include "import/epanet_js_project_importer.h"

#include "hydraulic_run_fixture.h"
#include "quality_network_fixture.h"
#include "sqlite_test_database.h"
#include "network_doubles.h"
#include "model/hydraulic_node_initial_quality.h"
#include "test_support.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

using namespace HydraulicSimulationStatusEnums;
using quality_network_fixture::chemical;
using quality_network_fixture::requestFor;
using quality_network_fixture::uuid;

namespace {

// Hands out runners whose writing step is counted and leaves its file on disk, so a test can show
// that nothing was written, or open the written file with the engine afterwards.
class EngineWriter {
public:
    // The writer passed to the runner captures this, so the EngineWriter must outlive the runners
    // it makes. Each call gives a new runner, but they share one counter and one path: a later
    // export replaces the file of an earlier one.
    EpanetRunner runner()
    {
        return EpanetRunner([this](EpanetProject& project, const NetworkHydraulic&, QString& text) {
            ++calls;
            return quality_network_fixture::writeInpWithEngine(project, path(), text);
        });
    }

    QString path() const { return directory.filePath(QStringLiteral("network.inp")); }

    // Removed from disk together with this object, so path() names a usable file just as long as
    // the EngineWriter lives.
    QTemporaryDir directory;
    int calls = 0;
};

// The importer's reading of an exported text.
EpanetResultImport reimport(const QString& text)
{
    // importInp takes a path, so the text has to pass through a real file. It is written as UTF-8,
    // which lets IDs and tags with characters such as a no-break space make the whole trip. The
    // directory and the file are gone when the function returns.
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("exported.inp"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    // Closing flushes what QFile still buffers. Without it importInp, which opens the file by its
    // path, could read a short or empty text.
    file.close();
    return EpanetRunner().importInp(path);
}

} // namespace

// Goes through the requests that end without a text. The counter of the shared writer shows which
// of them stop before the writing step, and the report lines tell the refusals apart further.
TEST(EpanetRunnerExport, RefusesWhatAnInputFileCannotHold)
{
    const NetworkHydraulic network = quality_network_fixture::chainNetwork();
    EngineWriter writer;
    // Two reasons to refuse meet in this request: two analyses and a multi-species run. The
    // message must name the multi-species run, so that check comes before the count of analyses,
    // which is tested alone in the next request.
    EpanetRunRequest both = requestFor(network, {chemical("A"), chemical("B")});
    both.multiSpeciesRun = MultiSpeciesRunOptions {};
    const EpanetResultInp multi = writer.runner().retrieveInp(both);
    EXPECT_EQ(multi.status.message,
              QStringLiteral("A multi-species (MSX) run cannot be represented in a single EPANET INP file; "
                             "retrieveInp() does not support multi_species_run"));
    EXPECT_EQ(multi.status.operation, Operation::ConfigureMultiSpecies);
    EXPECT_EQ(multi.status.entityId, network.name);
    EXPECT_EQ(multi.status.entityUuid, network.uuid);
    EXPECT_TRUE(multi.inpText.isEmpty());
    EXPECT_TRUE(multi.reportLines.isEmpty());

    const EpanetResultInp two = writer.runner().retrieveInp(requestFor(network, {chemical("A"), chemical("B")}));
    EXPECT_EQ(two.status.message,
              QStringLiteral("An EPANET INP file can contain only one water-quality analysis configuration"));
    EXPECT_EQ(two.status.operation, Operation::ConfigureQuality);
    EXPECT_TRUE(two.reportLines.isEmpty());

    const EpanetResultInp blank = writer.runner().retrieveInp(requestFor(network, {chemical("   ")}));
    EXPECT_EQ(blank.status.message, QStringLiteral("Chemical water-quality analysis requires a chemical name"));
    EXPECT_TRUE(blank.inpText.isEmpty());
    // A blank chemical name does leave report lines, unlike the multi-species run, the two
    // analyses, the invalid network and the empty network. Three blanks count as no name at all.
    EXPECT_FALSE(blank.reportLines.isEmpty());

    // The damage is done to a copy, because the last request of this test needs the intact network
    // again. Pointing one pipe end at another UUID is the single change, so the refusal has to
    // come from that reference.
    NetworkHydraulic broken = network;
    broken.pipes[0].node1Uuid = uuid(999);
    const EpanetResultInp invalid = writer.runner().retrieveInp(requestFor(broken, {}));
    EXPECT_FALSE(invalid.status.ok);
    EXPECT_TRUE(invalid.inpText.isEmpty());
    EXPECT_TRUE(invalid.reportLines.isEmpty());

    const EpanetResultInp empty = writer.runner().retrieveInp(requestFor(NetworkHydraulic {}, {}));
    EXPECT_EQ(empty.status.message,
              QStringLiteral("The network has no junction, reservoir or tank: there is nothing to export"));
    EXPECT_TRUE(empty.reportLines.isEmpty());
    // Covers all five requests made through this writer so far: each was refused before the
    // writing step. The next request uses a runner of its own and does not touch the counter.
    EXPECT_EQ(writer.calls, 0);

    // An empty writer passed in explicitly is not the same as the default-constructed EpanetRunner
    // used further down, which does export. It must end in a failed status, not in a call of an
    // empty function.
    const EpanetResultInp unwritten = EpanetRunner(EpanetInpTextWriter {}).retrieveInp(requestFor(network, {}));
    EXPECT_EQ(unwritten.status.message, QStringLiteral("No writer of the configured INP text is available"));
    EXPECT_FALSE(unwritten.reportLines.isEmpty());
}

// Reads the written file with the engine and not with the importer, so that a mistake the exporter
// and the importer share could not cancel itself out.
TEST(EpanetRunnerExport, TheTextCarriesTheRunConfiguration)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    network.reactionGlobalBulkCoefficient = -0.5;
    // With Hazen-Williams roughness the engine derives a wall coefficient as correlation divided
    // by roughness. For P2 that is 2.0 / 100 = 0.02, the value expected from EN_KWALL below, while
    // EN_KBULK gives the global -0.5.
    network.reactionRoughnessCorrelation = 2.0;
    network.pipes[1].roughnessHw = 100.0;
    EngineWriter writer;
    const EpanetResultInp result = writer.runner().retrieveInp(requestFor(network, {chemical("Chlorine")}));
    ASSERT_TRUE(result.status.ok) << result.status.message.toStdString();
    EXPECT_EQ(result.status.backend, QStringLiteral("EPANET"));
    EXPECT_TRUE(result.inpText.contains(QStringLiteral("[QUALITY]")));
    EXPECT_FALSE(result.reportLines.isEmpty());

    EpanetProject reread;
    ASSERT_TRUE(reread.openInput(writer.path()).ok);
    // The return code of EN_getqualinfo is not looked at, so the start value matters: -1 is no
    // analysis type, and a call that fails and leaves it alone shows up in the comparison below.
    int type = -1;
    int traceNode = -1;
    // An EPANET ID has at most 31 characters, and the terminating zero makes 32. The engine writes
    // into these buffers without knowing their size, so they must not be made smaller.
    std::array<char, 32> name {};
    std::array<char, 32> units {};
    EN_getqualinfo(reread.handle(), &type, name.data(), units.data(), &traceNode);
    // The engine's code 1 is a chemical analysis; the 0 expected at the end of the test is no
    // analysis.
    EXPECT_EQ(type, 1);
    EXPECT_STREQ(name.data(), "Chlorine");
    int p2 = 0;
    ASSERT_EQ(EN_getlinkindex(reread.handle(), "P2", &p2), 0);
    double value = 0.0;
    EN_getlinkvalue(reread.handle(), p2, EN_ROUGHNESS, &value);
    EXPECT_DOUBLE_EQ(value, 100.0);
    EN_getlinkvalue(reread.handle(), p2, EN_KBULK, &value);
    EXPECT_NEAR(value, -0.5, 1e-9);
    EN_getlinkvalue(reread.handle(), p2, EN_KWALL, &value);
    EXPECT_NEAR(value, 0.02, 1e-9);

    // Uses the same writer, so this export overwrites the file just read. The variable type still
    // holds 1 from the first file, which means the 0 expected below can only come from the second
    // one.
    const EpanetResultInp none = writer.runner().retrieveInp(requestFor(network, {}));
    ASSERT_TRUE(none.status.ok);
    EpanetProject plain;
    ASSERT_TRUE(plain.openInput(writer.path()).ok);
    EN_getqualinfo(plain.handle(), &type, name.data(), units.data(), &traceNode);
    EXPECT_EQ(type, 0);
}

// Compares by position, so the order of junctions and pipes has to survive the round trip along
// with their values. The sizes are asserted first, which keeps the indexes into the imported lists
// valid.
TEST(EpanetRunnerExport, TheExportedTextImportsAsTheSameNetwork)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    network.pipes[1].roughnessHw = 110.0;
    const EpanetRunner runner;
    const EpanetResultInp exported = runner.retrieveInp(requestFor(network, {chemical("Chlorine")}));
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();

    const EpanetResultImport imported = reimport(exported.inpText);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    const NetworkHydraulic& back = imported.network;
    ASSERT_EQ(back.junctions.size(), network.junctions.size());
    ASSERT_EQ(back.pipes.size(), network.pipes.size());
    ASSERT_EQ(back.reservoirs.size(), network.reservoirs.size());
    for (qsizetype i = 0; i < network.junctions.size(); ++i) {
        EXPECT_EQ(back.junctions[i].id, network.junctions[i].id);
        EXPECT_NEAR(back.junctions[i].elevationM, network.junctions[i].elevationM, 1e-4);
    }
    for (qsizetype i = 0; i < network.pipes.size(); ++i) {
        EXPECT_EQ(back.pipes[i].id, network.pipes[i].id);
        // An imported length is the file's measured length.
        EXPECT_NEAR(back.pipes[i].measuredLengthM.value_or(-1.0), network.pipes[i].lengthM, 1e-3);
        EXPECT_NEAR(back.pipes[i].diameterMm, network.pipes[i].diameterMm, 1e-3);
    }
    EXPECT_NEAR(back.pipes[1].roughnessHw, 110.0, 1e-9);
    ASSERT_EQ(imported.qualityAnalyses.size(), 1);
    EXPECT_EQ(imported.qualityAnalyses[0].chemicalName, QStringLiteral("Chlorine"));
}

// The engine names the node and the link quality field alike; the node
// quality's settings come back, not the link quality's.
TEST(EpanetRunnerExport, NodeQualityReportSettingsComeBack)
{
    const EpanetRunner runner;
    const EpanetResultImport first =
        runner.importInp(QStringLiteral(ZARVO_ENGINE_TEST_DATA_DIR "/quality_trace.inp"));
    ASSERT_TRUE(first.status.ok) << first.status.message.toStdString();
    // Pins the starting point. If the first import did not already hold the setting and its
    // precision, the comparison after the round trip would say nothing about the export.
    ASSERT_TRUE(first.network.reportOptions.quality.enabled);
    ASSERT_EQ(first.network.reportOptions.quality.precision, 2);
    const EpanetResultInp exported = runner.retrieveInp(requestFor(first.network, first.qualityAnalyses));
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    const HydraulicSimulationReportOptions back = reimport(exported.inpText).network.reportOptions;
    EXPECT_TRUE(back.quality.enabled);
    EXPECT_EQ(back.quality.precision, 2);
}

TEST(EpanetRunnerExport, ImportOfAMissingFileIsTheImportersFailure)
{
    QTemporaryDir directory;
    // The directory exists and the file does not. The failure has to come back as a status with an
    // empty network, the same way as any other failed import.
    const EpanetResultImport imported =
        EpanetRunner().importInp(directory.filePath(QStringLiteral("missing.inp")));
    EXPECT_FALSE(imported.status.ok);
    EXPECT_TRUE(imported.network.junctions.isEmpty());
}

// Puts line breaks followed by valid section syntax into free text. If a break reached the file,
// the text behind it would be read as data of its own.
TEST(EpanetRunnerExport, CommentsAndTagsCannotAddLinesToTheFile)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    // Written out with its breaks, this comment would open a second [PIPES] section and add a pipe
    // PX from J1 to J3. The tag below tries the same with a Windows line ending.
    network.junctions[0].metadata.comment = QStringLiteral("note\n[PIPES]\nPX J1 J3 10 100 100");
    network.pipes[0].metadata.tags = {QStringLiteral("main\r\n[TAGS]")};
    const EpanetRunner runner;
    const EpanetResultInp exported = runner.retrieveInp(requestFor(network, {}));
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    EXPECT_FALSE(exported.inpText.contains(QStringLiteral("\nPX ")));
    // Each section heading starts a line once: the texts stayed on their lines.
    const QStringList lines = exported.inpText.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*\\[PIPES\\]"))).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*\\[TAGS\\]"))).size(), 1);

    const EpanetResultImport imported = reimport(exported.inpText);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    // The count is the final proof: a PX read from the comment would make the imported network one
    // pipe larger than the exported one.
    EXPECT_EQ(imported.network.pipes.size(), network.pipes.size());
}

// Runs the chemical names against a network whose first title line tries to smuggle in a pipe, so
// both texts are checked in the same export.
TEST(EpanetRunnerExport, TitlesAndChemicalNamesComeBackAsTheyWere)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    // The two breaks become blanks, which gives the single line "Plan [PIPES] PX J1 J3 10 100 100"
    // expected below. In the second title line the semicolon must not cut the text off as a
    // comment.
    network.titleLine1 = QStringLiteral("Plan\n[PIPES]\nPX J1 J3 10 100 100");
    network.titleLine2 = QStringLiteral("Zone A; east");
    const EpanetRunner runner;
    const QString lineBreaks = QStringLiteral("was written as \"Cl x\": an EPANET INP file holds a chemical name on "
                                              "one line, so each line break became a blank");
    // The first three names must pass unchanged, with an inner blank, as the bare word "Chemical"
    // and with blanks at both ends. The other four each hold a different line break, and each of
    // them comes back as "Cl x". The warning shows the break in escaped form, so that the message
    // itself stays on one line.
    const struct {
        QString name;
        QString warning; // empty: none
    } cases[] = {
        {QStringLiteral("Free Chlorine"), {}},
        {QStringLiteral("Chemical"), {}},
        {QStringLiteral(" padded "), {}},
        {QStringLiteral("Cl\nx"), QStringLiteral("The chemical name \"Cl\\x0ax\" ") + lineBreaks},
        {QStringLiteral("Cl\rx"), QStringLiteral("The chemical name \"Cl\\x0dx\" ") + lineBreaks},
        {QStringLiteral("Cl\u0085x"), QStringLiteral("The chemical name \"Cl<U+0085>x\" ") + lineBreaks},
        {QStringLiteral("Cl\u2028x"), QStringLiteral("The chemical name \"Cl<U+2028>x\" ") + lineBreaks},
    };
    for (const auto& [name, warning] : cases) {
        SCOPED_TRACE(name.toStdString());
        const EpanetResultInp exported = runner.retrieveInp(requestFor(network, {chemical(name)}));
        ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
        // Collects just the messages about the chemical name, so other diagnostics of the export
        // do not matter. Comparing the whole list catches a missing warning, a wrong one and one
        // given twice.
        QStringList told;
        for (const HydraulicSimulationDiagnostic& diagnostic : exported.diagnostics) {
            if (diagnostic.message.startsWith(QStringLiteral("The chemical name")))
                told.append(diagnostic.message);
        }
        EXPECT_EQ(told, warning.isEmpty() ? QStringList() : QStringList {warning});
        const QStringList lines = exported.inpText.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*\\[PIPES\\]"))).size(), 1);
        const EpanetResultImport imported = reimport(exported.inpText);
        ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
        EXPECT_EQ(imported.network.pipes.size(), network.pipes.size());
        EXPECT_EQ(imported.network.titleLine1, QStringLiteral("Plan [PIPES] PX J1 J3 10 100 100"));
        EXPECT_EQ(imported.network.titleLine2, network.titleLine2);
        ASSERT_EQ(imported.qualityAnalyses.size(), 1);
        EXPECT_EQ(imported.qualityAnalyses[0].analysisType, WaterQualityAnalysisType::Chemical);
        // A line break becomes a blank, as in every other one-line text.
        EXPECT_EQ(imported.qualityAnalyses[0].chemicalName, warning.isEmpty() ? name : QStringLiteral("Cl x"));
    }
}

// The counterpart of the test before: here a changed text would mean something else to the reader
// of the file, so the export fails and names the text instead of altering it.
TEST(EpanetRunnerExport, TextsTheFileWouldGiveBackAsSomethingElseAreRefused)
{
    const NetworkHydraulic network = quality_network_fixture::chainNetwork();
    struct Case {
        const char* title;
        const char* chemicalName;
        const char* message;
    };
    // What counts is the reading, not the exact spelling. In "  ;note" the blanks in front do not
    // hide the semicolon, "Agent X" fails on its first three letters, and "chemical B" fails
    // though it is written in lower case, while the bare "Chemical" passed above. The last name
    // has 32 bytes, one more than fits. An empty title is no reason to refuse.
    const Case cases[] = {
        {"[Draft] zone", "Chlorine",
         "Title line 1 \"[Draft] zone\" cannot be written to an EPANET INP file: it begins with '[', which starts "
         "a section"},
        {"  ;note", "Chlorine",
         "Title line 1 \"  ;note\" cannot be written to an EPANET INP file: it begins with ';', which starts a "
         "comment"},
        {"", "Agent X",
         "The chemical name \"Agent X\" cannot be written to an EPANET INP file: it begins with AGE, which is read "
         "as an analysis type"},
        {"", "chemical B",
         "The chemical name \"chemical B\" cannot be written to an EPANET INP file: it begins with CHEM, which is "
         "read as an analysis type"},
        {"", "Cl;2", "The chemical name \"Cl;2\" cannot be written to an EPANET INP file: it contains a ';'"},
        {"", "Cl\"2", "The chemical name \"Cl\"2\" cannot be written to an EPANET INP file: it contains a '\"'"},
        {"", "Monochloramine and free chlorine",
         "The chemical name \"Monochloramine and free chlorine\" cannot be written to an EPANET INP file: it is "
         "longer than 31 bytes"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.message);
        NetworkHydraulic titled = network;
        titled.titleLine1 = QString::fromUtf8(entry.title);
        const EpanetResultInp result =
            EpanetRunner().retrieveInp(requestFor(titled, {chemical(QString::fromUtf8(entry.chemicalName))}));
        EXPECT_FALSE(result.status.ok);
        EXPECT_EQ(result.status.message, QString::fromUtf8(entry.message));
        EXPECT_TRUE(result.inpText.isEmpty());
    }
    // Every text refused is named at once: the first as the message, the
    // others as its details.
    NetworkHydraulic several = network;
    // Three texts are wrong at once. The expected order is title line, then chemical name, then
    // option, so the title becomes the message and the other two become the details.
    several.titleLine2 = QStringLiteral("[Draft] zone");
    several.checkFrequency = 0;
    const EpanetResultInp all = EpanetRunner().retrieveInp(requestFor(several, {chemical(QStringLiteral("Cl;2"))}));
    EXPECT_FALSE(all.status.ok);
    EXPECT_EQ(all.status.message, "Title line 2 \"[Draft] zone\" cannot be written to an EPANET INP file: it begins "
                                  "with '[', which starts a section");
    EXPECT_EQ(all.status.details,
              QStringList({"The chemical name \"Cl;2\" cannot be written to an EPANET INP file: it contains a ';'",
                           "CHECKFREQ 0 in [OPTIONS] cannot be written to an EPANET INP file: there it must be a "
                           "whole number from 1 up"}));
    EXPECT_TRUE(all.inpText.isEmpty());
    // A title line longer than the file holds is cut, not refused.
    NetworkHydraulic longTitle = network;
    // One character too many: 80 go in and 79 come out. The check looks for a whole line equal to
    // 79 letters, so neither a longer line nor an added character would pass.
    longTitle.titleLine3 = QString(80, QLatin1Char('t'));
    const EpanetResultInp cut = EpanetRunner().retrieveInp(requestFor(longTitle, {}));
    ASSERT_TRUE(cut.status.ok) << cut.status.message.toStdString();
    EXPECT_TRUE(cut.inpText.split(QLatin1Char('\n')).contains(QString(79, QLatin1Char('t'))));
    // Only a chemical analysis writes its name.
    WaterQualitySolverOptions age = chemical(QStringLiteral("Agent X"));
    age.analysisType = WaterQualityAnalysisType::WaterAge;
    EXPECT_TRUE(EpanetRunner().retrieveInp(requestFor(network, {age})).status.ok);
}

TEST(EpanetRunnerExport, AnIdTheEngineCannotTakeIsNamedBeforeAnythingIsWritten)
{
    // The quote is a defect at the start of an ID. Inside one it is allowed, as the tag test
    // further down shows with the junction ID J"1.
    const struct {
        const char* id;
        const char* defect;
    } cases[] = {{"Main Street 1", "it contains a blank"},
                 {"Main\tStreet", "it contains a control character such as a tab or a line break"},
                 {"Main;1", "it contains a ';'"},
                 {"\"Main", "it begins with '\"'"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        NetworkHydraulic network = quality_network_fixture::chainNetwork();
        // Renaming is enough to set up the case: pipes refer to their end nodes by UUID, so the
        // network stays connected and the ID is its one defect.
        network.junctions[0].id = QString::fromUtf8(c.id);
        const EpanetResultInp result = EpanetRunner().retrieveInp(requestFor(network, {}));
        EXPECT_FALSE(result.status.ok);
        EXPECT_TRUE(result.status.message.startsWith(QStringLiteral("Junction ID \"")));
        // The start and the end of the message are checked, not the middle. That leaves open how
        // the ID is displayed between the quotes, which matters for the one that holds a tab.
        EXPECT_TRUE(result.status.message.endsWith(QStringLiteral("\" cannot be used by EPANET: ")
                                                   + QString::fromUtf8(c.defect)))
            << result.status.message.toStdString();
        // The status carries the junction's UUID as well as the message, so a caller can find the
        // entity even when its ID is unusable or shown in another form.
        EXPECT_EQ(result.status.entityUuid, network.junctions[0].uuid);
        EXPECT_TRUE(result.inpText.isEmpty());
    }
}

TEST(EpanetRunnerExport, ALabelTooLongForItsLineIsCutWithAWarningAndTheFileImports)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    HydraulicMapLabel label;
    label.id = QStringLiteral("L1");
    label.uuid = uuid(900);
    // At 1500 characters the label is longer than the text that comes back; the checks at the end
    // of the test bound how much of it may be lost.
    label.text = QString(1500, QLatin1Char('x'));
    network.mapLabels = {label};
    const EpanetResultInp exported = EpanetRunner().retrieveInp(requestFor(network, {}));
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    const auto cut = std::find_if(exported.diagnostics.cbegin(), exported.diagnostics.cend(),
                                  [](const HydraulicSimulationDiagnostic& d) { return d.entityId == "L1"; });
    // Must stay an ASSERT: the lines below dereference the iterator, which is not allowed at the
    // end of the list.
    ASSERT_NE(cut, exported.diagnostics.cend());
    EXPECT_EQ(cut->severity, HydraulicSimulationDiagnosticSeverity::Warning);
    EXPECT_TRUE(cut->message.startsWith(QStringLiteral("A map label text was cut to ")));

    const EpanetResultImport imported = reimport(exported.inpText);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    ASSERT_EQ(imported.network.mapLabels.size(), 1);
    // Together with the next check this bounds the cut. The imported text has to be a prefix of
    // the original and still longer than 1000 characters, so a writer that drops the label or
    // shortens it far more than needed fails.
    EXPECT_TRUE(label.text.startsWith(imported.network.mapLabels[0].text));
    EXPECT_GT(imported.network.mapLabels[0].text.size(), 1000);
}

TEST(EpanetRunnerExport, ATextItsImporterRefusesIsNeverASuccess)
{
    const NetworkHydraulic network = quality_network_fixture::chainNetwork();
    // Reports success although "high" is no elevation. The runner must therefore not rely on the
    // writer's status: it has to read the text back, turn the result into a failure and hand out
    // no text.
    const EpanetRunner runner([](EpanetProject&, const NetworkHydraulic&, QString& text) {
        text = QStringLiteral("[JUNCTIONS]\nJ1 high\n[END]\n");
        return makeEpanetSuccess();
    });
    const EpanetResultInp result = runner.retrieveInp(requestFor(network, {}));
    EXPECT_FALSE(result.status.ok);
    EXPECT_TRUE(result.status.message.startsWith(QStringLiteral("The exported INP text cannot be read back: ")))
        << result.status.message.toStdString();
    EXPECT_EQ(result.status.stage, Stage::GenerateReport);
    EXPECT_TRUE(result.inpText.isEmpty());
}

// Global reaction coefficients go into the file as globals, not as an
// override on every pipe, whether or not an analysis is configured: the
// engine reads the file with the coefficients a quality run configures, and
// the importer (which takes reactions with a chemical analysis) gets the same
// globals and only the overrides back.
TEST(EpanetRunnerExport, ReactionCoefficientsAreWrittenAsGlobalsAndOverrides)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    network.reactionGlobalBulkCoefficient = -0.5;
    network.reactionGlobalTankBulkCoefficient = -0.5;
    network.reactionGlobalWallCoefficient = -0.5;
    network.pipes[1].overrideBulkReaction = true;
    // One third has no finite binary or decimal form, so exact equality after the round trip also
    // shows that the file carries enough digits.
    network.pipes[1].bulkReactionCoefficient = -1.0 / 3.0;
    network.pipes[2].overrideWallReaction = true;
    network.pipes[2].wallReactionCoefficient = -0.25;
    // The expected coefficients per pipe. The first pipe has no override and shows both globals,
    // the second replaces just the bulk value and the third just the wall value.
    const double bulk[] = {-0.5, -1.0 / 3.0, -0.5};
    const double wall[] = {-0.5, -0.5, -0.25};
    for (const QList<WaterQualitySolverOptions>& analyses :
         {QList<WaterQualitySolverOptions> {}, QList<WaterQualitySolverOptions> {chemical("Chlorine")}}) {
        SCOPED_TRACE(analyses.size());
        const EpanetResultInp exported = EpanetRunner().retrieveInp(requestFor(network, analyses));
        ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
        // Matches rows that begin with BULK or WALL, which is how a value for a single pipe is
        // written. The rows of the globals begin with GLOBAL and are not counted. Two rows are
        // right for two overrides; globals spread over the pipes would give more.
        const QStringList pipeLines =
            exported.inpText.split(u'\n').filter(QRegularExpression(QStringLiteral("^ (BULK|WALL)\\s")));
        EXPECT_EQ(pipeLines.size(), 2) << exported.inpText.toStdString();

        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("exported.inp"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(exported.inpText.toUtf8());
        file.close();
        EpanetProject engine;
        // The second path puts the engine's report file into the temporary directory, where it is
        // removed with the rest.
        ASSERT_TRUE(engine.openInput(path, directory.filePath(QStringLiteral("exported.rpt"))).ok);
        for (int i = 0; i < 3; ++i) {
            int index = 0;
            // The byte array made by toUtf8 lives until the end of this call, which is long enough
            // here. Its pointer must not be kept for later use.
            ASSERT_EQ(EN_getlinkindex(engine.handle(), network.pipes[i].id.toUtf8().constData(), &index), 0);
            double kb = 0.0;
            double kw = 0.0;
            EN_getlinkvalue(engine.handle(), index, EN_KBULK, &kb);
            EN_getlinkvalue(engine.handle(), index, EN_KWALL, &kw);
            // EXPECT_DOUBLE_EQ grants the engine four units in the last place. The values the
            // importer gives back are held to exact equality further down.
            EXPECT_DOUBLE_EQ(kb, bulk[i]) << i;
            EXPECT_DOUBLE_EQ(kw, wall[i]) << i;
        }
        if (analyses.isEmpty())
            continue;
        const EpanetResultImport imported = reimport(exported.inpText);
        ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
        const NetworkHydraulic& back = imported.network;
        EXPECT_EQ(back.reactionGlobalBulkCoefficient, -0.5);
        EXPECT_EQ(back.reactionGlobalWallCoefficient, -0.5);
        ASSERT_EQ(back.pipes.size(), 3);
        for (qsizetype i = 0; i < 3; ++i) {
            // Flag and value are checked apart. A pipe without an override still carries the
            // global number in its coefficient field, so pipe 0 must show -0.5 with both flags
            // false; a value check alone would not notice a global turned into an override.
            EXPECT_EQ(back.pipes[i].overrideBulkReaction, i == 1) << i;
            EXPECT_EQ(back.pipes[i].overrideWallReaction, i == 2) << i;
            EXPECT_EQ(back.pipes[i].bulkReactionCoefficient, bulk[i]) << i;
            EXPECT_EQ(back.pipes[i].wallReactionCoefficient, wall[i]) << i;
        }
    }
}

// Steps over an hour are the network's own: the engine's one-hour defaults of
// the pattern and report steps must not cut the hydraulic step.
TEST(EpanetRunnerExport, ATwoHourStepSurvivesRunExportAndImport)
{
    const QString file = QStringLiteral("[JUNCTIONS]\n J1 10 5\n"
                                        "[RESERVOIRS]\n R1 100\n"
                                        "[PIPES]\n P1 R1 J1 1000 300 100\n"
                                        "[TIMES]\n DURATION 24:00\n HYDRAULIC TIMESTEP 2:00\n"
                                        " PATTERN TIMESTEP 2:00\n REPORT TIMESTEP 2:00\n"
                                        "[END]\n");
    const EpanetResultImport imported = reimport(file);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    // Makes sure the import itself kept the two hours, so that a shorter step found later can be
    // blamed on the run or the export.
    ASSERT_EQ(imported.network.hydraulicTimestepS, 7200u);

    EpanetRunRequest request;
    request.network = imported.network;
    const EpanetResultRun run = EpanetRunner().run(request);
    ASSERT_TRUE(run.status.ok) << run.status.message.toStdString();
    // 24 hours in steps of 2 give 12 intervals, and the result at time 0 makes 13. The last one
    // lies at 12 * 7200 = 86400 s. With steps cut to one hour there would be 25.
    ASSERT_EQ(run.hydraulic.results.size(), 13);
    for (qsizetype step = 0; step < run.hydraulic.results.size(); ++step)
        EXPECT_EQ(run.hydraulic.results[step].timeS, step * 7200) << step;

    const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    // The hours come out with minutes and seconds. The width of the gap is left open, so a change
    // in column alignment does not break the test.
    EXPECT_TRUE(exported.inpText.contains(QRegularExpression(QStringLiteral("HYDRAULIC TIMESTEP\\s+2:00:00"))))
        << exported.inpText.toStdString();
    const EpanetResultImport back = reimport(exported.inpText);
    ASSERT_TRUE(back.status.ok) << back.status.message.toStdString();
    EXPECT_EQ(back.network.hydraulicTimestepS, 7200u);
    EXPECT_EQ(back.network.patternTimestepS, 7200u);
    EXPECT_EQ(back.network.reportTimestepS, 7200u);
}

namespace {

// Takes a std::string because the tests below assemble their files by joining literals. The text
// then goes the same way as an exported one.
EpanetResultImport importText(const std::string& text)
{
    return reimport(QString::fromStdString(text));
}

// A function that returns a value cannot use ASSERT, so a failed export is recorded and its text
// handed back all the same. In the refusals tested above that text is empty, which callers can
// test for.
QString exportedText(const NetworkHydraulic& network, const QList<WaterQualitySolverOptions>& qualityRuns = {})
{
    EpanetRunRequest request;
    request.network = network;
    request.qualityRuns = qualityRuns;
    const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
    EXPECT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    return exported.inpText;
}

} // namespace

// A tank's levels, diameter and minimum volume are the file's numbers,
// converted once into metres, and an export read back gives the same doubles.
TEST(EpanetRunnerExport, TankValuesSurviveImportExportAndImportBitForBit)
{
    struct Case {
        const char* units;
        // A row of [TANKS]: the ID, the elevation, then the same five quantities in the order of
        // values.
        const char* line;
        double values[5]; // initial, minimum, maximum level, diameter, minimum volume
    };
    const double ft = 0.3048;
    // The cubic foot is 0.3048 to the third power, which is exactly this number.
    const double ft3 = 0.028316846592;
    // With LPS and CMH the file is metric and the numbers are expected untouched. With GPM and CFS
    // they are feet: an initial level of 17.06 becomes 17.06 * 0.3048 = 5.199888 m. The expected
    // value is formed by a single multiplication, so an importer that converts in two steps could
    // miss it by the last bit.
    const Case cases[] = {
        {"LPS", " T1 101.5 5.2 0 5.5 8.33 0", {5.2, 0, 5.5, 8.33, 0}},
        {"LPS", " T1 112.9 3 0.1 6.75 13.73 0", {3, 0.1, 6.75, 13.73, 0}},
        {"CMH", " T1 132.5 2.5 0.3 4.7 8 12.3", {2.5, 0.3, 4.7, 8, 12.3}},
        {"GPM", " T1 330 17.06 1.1 18.04 27.33 0", {17.06 * ft, 1.1 * ft, 18.04 * ft, 27.33 * ft, 0}},
        {"CFS", " T1 330 9.7 0.7 21.3 45.1 310.5", {9.7 * ft, 0.7 * ft, 21.3 * ft, 45.1 * ft, 310.5 * ft3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + c.line);
        const std::string file = std::string("[RESERVOIRS]\n R1 400\n[JUNCTIONS]\n J1 100 1\n[TANKS]\n") + c.line
                               + "\n[PIPES]\n P1 R1 J1 1000 300 100\n P2 J1 T1 1000 300 100\n[OPTIONS]\n UNITS "
                               + c.units + "\n[END]\n";
        const EpanetResultImport first = importText(file);
        ASSERT_TRUE(first.status.ok) << first.status.message.toStdString();
        const EpanetResultImport second = reimport(exportedText(first.network));
        ASSERT_TRUE(second.status.ok) << second.status.message.toStdString();
        // Both imports are held to the constants and not to each other, so a shift that happens in
        // the first import and then stays stable would still be found.
        for (const EpanetResultImport* imported : {&first, &second}) {
            const HydraulicNodeTank& tank = imported->network.tanks.first();
            EXPECT_EQ(tank.waterLevelInitialM, c.values[0]);
            EXPECT_EQ(tank.waterLevelMinimumM, c.values[1]);
            EXPECT_EQ(tank.waterLevelMaximumM, c.values[2]);
            EXPECT_EQ(tank.diameterM, c.values[3]);
            EXPECT_EQ(tank.minimumVolumeM3, c.values[4]);
        }
    }
}

// A closed pump is written closed with the speed it runs at once opened:
// c-town's closed pumps come back with speed 1, a closed pump of speed 0.8
// with 0.8.
TEST(EpanetRunnerExport, AClosedPumpKeepsItsSpeed)
{
    NetworkHydraulic network = hydraulic_run_fixture::importNetwork(zarvo::test::networkFile("ctown-batadal.inp"));
    const auto closed = [](const HydraulicLinkPump& pump) {
        return pump.initialStatus == HydraulicLinkPumpInitialStatus::Off;
    };
    // States what the test relies on: the file must bring closed pumps along, or their default
    // speed would not be tested at all.
    ASSERT_EQ(std::count_if(network.pumps.begin(), network.pumps.end(), closed), 10);
    network.pumps[0].initialStatus = HydraulicLinkPumpInitialStatus::Off;
    // Any value other than 1 would do. It tells a speed that was really written apart from the 1
    // that the other closed pumps come back with.
    network.pumps[0].initialSpeed = 0.8;
    const EpanetResultImport back = reimport(exportedText(network));
    ASSERT_TRUE(back.status.ok) << back.status.message.toStdString();
    ASSERT_EQ(back.network.pumps.size(), network.pumps.size());
    // Pumps are compared by position, so their order has to survive too. Speeds are compared
    // exactly, including those of the pumps that are open.
    for (qsizetype i = 0; i < network.pumps.size(); ++i) {
        SCOPED_TRACE(network.pumps[i].id.toStdString());
        EXPECT_EQ(back.network.pumps[i].initialStatus, network.pumps[i].initialStatus);
        EXPECT_EQ(back.network.pumps[i].initialSpeed, network.pumps[i].initialSpeed);
    }
}

// Values whose last digits drifted from one round to the next: a tank
// diameter of 8 m, a flow threshold of 50 L/s, an emitter coefficient of 0.8
// in L/s and a base demand of 27.2549648448 m3/h.
constexpr const char* driftingValues = R"([RESERVOIRS]
 R1 60
[JUNCTIONS]
 J1 10 1
 J2 12 2
[TANKS]
 T1 40 2 0 5 8 0
[PIPES]
 P1 R1 J1 1000 300 100
 P2 J1 J2 1000 300 100
 P3 J2 T1 1000 300 100
[EMITTERS]
 J2 0.8
[REPORT]
 FLOW ABOVE 50
[OPTIONS]
 UNITS LPS
[END]
)";

// The unit of this file is the model's own, so no conversion can excuse a changed digit. It also
// serves as the second text of the repeated export below and as the plain network for the warnings
// about demand-driven values.
constexpr const char* cubicMetresDemand = R"([RESERVOIRS]
 R1 60
[JUNCTIONS]
 J1 10 27.2549648448
[PIPES]
 P1 R1 J1 1000 300 100
[OPTIONS]
 UNITS CMH
[END]
)";

// A base demand in the model's own unit comes in as the file gives it.
TEST(EpanetRunnerExport, ADemandInCubicMetresPerHourIsImportedAsWritten)
{
    const EpanetResultImport imported = importText(cubicMetresDemand);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    EXPECT_EQ(imported.network.junctions.first().demands.first().baseDemandM3PerH, 27.2549648448);
}

namespace {

// Exports a model as the user does, with its quality analysis, reads the
// text back and exports that again: the two texts are the same. Gives what
// was read back.
EpanetResultImport expectSameTextAgain(const NetworkHydraulic& network,
                                       const QList<WaterQualitySolverOptions>& analyses)
{
    // Takes at most one analysis, since an export with two is refused. For an empty list mid()
    // gives an empty list again, and the network is exported without an analysis.
    const QString first = exportedText(network, analyses.mid(0, 1));
    EXPECT_FALSE(first.isEmpty());
    EpanetResultImport again = reimport(first);
    EXPECT_TRUE(again.status.ok) << again.status.message.toStdString();
    // The second export runs just when the first gave a text that could be read. Otherwise one
    // broken step would be reported again as a difference between two texts.
    if (!first.isEmpty() && again.status.ok) {
        const QString second = exportedText(again.network, again.qualityAnalyses.mid(0, 1));
        EXPECT_EQ(second.toStdString(), first.toStdString());
    }
    return again;
}

} // namespace

// Exporting what an export imports to gives the same text, and the model read
// back the same numbers: none drifts in its last digits from one round to the
// next.
TEST(EpanetRunnerExport, ExportImportExportGivesTheSameTextAndNumbers)
{
    const zarvo::test::TemporaryDirectory directory;
    // Two inline files with known trouble spots join the files of the data directory, so all of
    // them take the same path through the loop.
    std::vector<std::filesystem::path> files{directory.file("drifting.inp"), directory.file("cmh.inp")};
    zarvo::test::writeTextFile(files[0], driftingValues);
    zarvo::test::writeTextFile(files[1], cubicMetresDemand);
    for (const auto& entry : std::filesystem::directory_iterator(ZARVO_ENGINE_TEST_DATA_DIR))
        if (entry.path().extension() == ".inp")
            files.push_back(entry.path());
    // A directory iterator gives its entries in no fixed order. Sorting makes the sequence of
    // failures the same from run to run.
    std::sort(files.begin(), files.end());
    int compared = 0;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const EpanetResultImport imported = EpanetRunner().importInp(QString::fromStdString(file.string()));
        if (!imported.status.ok)
            continue; // fixtures of refused files
        EpanetRunRequest request;
        request.network = imported.network;
        request.qualityRuns = imported.qualityAnalyses.mid(0, 1);
        // This export merely finds out whether the network can be exported at all.
        // expectSameTextAgain exports it once more and treats a refusal as a failure, so the
        // question has to be settled before.
        if (!EpanetRunner().retrieveInp(request).status.ok)
            continue; // networks a run refuses cannot be exported either
        const EpanetResultImport again = expectSameTextAgain(imported.network, imported.qualityAnalyses);
        network_doubles::expectSameDoubles(imported.network, again.network);
        ++compared;
    }
    // Two branches of the loop skip files without a word. This lower bound keeps the test from
    // passing when the directory is empty or an importer that refuses too much leaves next to
    // nothing to compare.
    EXPECT_GE(compared, 12);
}

// Every demand category of a junction is the file's number in m3/h, the
// model's unit, also where the engine gives back a shorter number it holds
// alike; a model's demands, as an edit or an epanet-js project gives them,
// come back from an export unchanged, the later categories as the first: an
// export is its own fixpoint, from a file in any unit.
TEST(EpanetRunnerExport, EveryDemandCategoryKeepsItsDigitsThroughExportAndImport)
{
    // J2 is given 7 in [JUNCTIONS] and three rows in [DEMANDS]. The rows replace the 7, so three
    // demands are expected and not four. J1 has no row there and keeps the demand of its junction
    // line. Two of J2's rows have equal numbers and must still stay separate.
    const auto file = [](const char* units) {
        return std::string("[RESERVOIRS]\n R1 60\n[JUNCTIONS]\n J1 10 0.0008411760209122638\n J2 12 7\n"
                           "[PIPES]\n P1 R1 J1 1000 300 100\n P2 J1 J2 1000 300 100\n"
                           "[DEMANDS]\n J2 0.5\n J2 0.0008411760209122638 ;second\n J2 0.0008411760209122638\n"
                           "[OPTIONS]\n UNITS ")
               + units + "\n[END]\n";
    };
    const EpanetResultImport cubic = importText(file("CMH"));
    ASSERT_TRUE(cubic.status.ok) << cubic.status.message.toStdString();
    const auto bases = [](const HydraulicNodeJunction& junction) {
        QList<double> values;
        for (const HydraulicDemand& demand : junction.demands)
            values.append(demand.baseDemandM3PerH);
        return values;
    };
    const double d = 0.0008411760209122638;
    EXPECT_EQ(bases(cubic.network.junctions[0]), QList<double>({d}));
    EXPECT_EQ(bases(cubic.network.junctions[1]), QList<double>({0.5, d, d}));

    NetworkHydraulic edited = cubic.network;
    // Both new values need more than 15 significant digits: 0.1 + 0.2 is 0.30000000000000004 and
    // would come back as 0.3 from a shorter text. The category between them is left alone and
    // shows that the values are not mixed up.
    edited.junctions[1].demands[0].baseDemandM3PerH = 1.0 / 3.0;
    edited.junctions[1].demands[2].baseDemandM3PerH = 0.1 + 0.2;
    const EpanetResultImport again = expectSameTextAgain(edited, {});
    EXPECT_EQ(bases(again.network.junctions[1]), QList<double>({1.0 / 3.0, d, 0.1 + 0.2}));
    network_doubles::expectSameDoubles(edited, again.network);

    // m3/h in one unit of each, from the units' definitions.
    const struct {
        const char* units;
        double cubicMetresPerHour;
    } factors[] = {
        {"CFS", 0.028316846592 * 3600}, {"GPM", 0.003785411784 * 60}, {"MGD", 3785.411784 / 24},
        {"IMGD", 4546.09 / 24},         {"AFD", 1233.48183754752 / 24}, {"LPS", 3.6},
        {"LPM", 0.06},                  {"MLD", 1000.0 / 24},          {"CMH", 1},
        {"CMD", 1.0 / 24},              {"CMS", 3600},
    };
    for (const auto& f : factors) {
        SCOPED_TRACE(f.units);
        const EpanetResultImport imported = importText(file(f.units));
        ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
        const QList<double> read = bases(imported.network.junctions[1]);
        ASSERT_EQ(read.size(), 3);
        // The tolerance grows with the unit, from 0.06 for LPM up to 3600 for CMS, and leaves room
        // for rounding in the conversion. The round trip after it gets no such room in its text.
        EXPECT_NEAR(read[0], 0.5 * f.cubicMetresPerHour, 1e-14 * f.cubicMetresPerHour);
        EXPECT_NEAR(read[1], d * f.cubicMetresPerHour, 1e-14 * d * f.cubicMetresPerHour);
        const EpanetResultImport back = expectSameTextAgain(imported.network, {});
        network_doubles::expectSameDoubles(imported.network, back.network);
    }
}

// A pressure-driven pair 0.12 psi apart, which an export holds in psi, with
// everything else a file gives in pressure units: a valve setting, control
// and rule levels, a rule's setting, an emitter and a report limit.
constexpr const char* pressuresInPsi = R"([RESERVOIRS]
 R1 200
[JUNCTIONS]
 J1 10 100
 J2 12 50
[PIPES]
 P1 R1 J1 1000 12 100
[VALVES]
 V1 J1 J2 12 PRV 45.3
[EMITTERS]
 J2 0.8
[CONTROLS]
 LINK P1 CLOSED IF NODE J2 ABOVE 61.7
[RULES]
RULE R1
IF JUNCTION J1 PRESSURE BELOW 33.3
THEN VALVE V1 SETTING IS 41.9
[REPORT]
 PRESSURE BELOW 20.5
 PRESSURE ABOVE 39.7
[OPTIONS]
 UNITS GPM
 DEMAND MODEL PDA
 MINIMUM PRESSURE 10
 REQUIRED PRESSURE 10.12
[END]
)";

// Exported in psi, the file's own unit, where the engine reads the pair back
// (metres hold no pair 0.12 psi apart, and no number of kPa reads into the
// heads of 10 psi), with every other pressure converted alike: the export of
// what it reads back is the same text, and each pressure of the model comes
// back within the rounding of a pass through the engine's feet.
TEST(EpanetRunnerExport, AFileInPsiHoldsEveryPressureOfTheModel)
{
    const EpanetResultImport imported = importText(pressuresInPsi);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    const EpanetResultImport again = expectSameTextAgain(imported.network, imported.qualityAnalyses);
    ASSERT_TRUE(again.status.ok);
    const NetworkHydraulic& a = imported.network;
    const NetworkHydraulic& b = again.network;
    // The engine counts 0.4333 psi to a foot of water, so one psi is 0.3048 / 0.4333, about 0.7034
    // m. The minimum of 10 psi is therefore expected near 7.034 m, and the pair lies about 0.084 m
    // apart.
    constexpr double metresPerPsi = 0.3048 / 0.4333;
    // Checks two steps: the first import against the file's number, and the second import, much
    // more tightly, against the first. The tolerances are relative to the value itself. An
    // optional that was never set arrives as 0, and then the tolerance is 0 as well, so it cannot
    // pass as a small pressure.
    const auto expectPsi = [&](double first, double second, double psi) {
        EXPECT_NEAR(first, psi * metresPerPsi, 1e-12 * first);
        EXPECT_NEAR(second, first, 1e-14 * first);
    };
    expectPsi(a.minimumPressureM, b.minimumPressureM, 10);
    expectPsi(a.requiredPressureM, b.requiredPressureM, 10.12);
    expectPsi(a.valves.value(0).settingPressureHeadM, b.valves.value(0).settingPressureHeadM, 45.3);
    expectPsi(a.controlsSimple.value(0).triggerPressureHeadM, b.controlsSimple.value(0).triggerPressureHeadM, 61.7);
    const HydraulicControlRule& rule = a.controlRules.value(0);
    const HydraulicControlRule& ruleAgain = b.controlRules.value(0);
    expectPsi(rule.premises.value(0).pressureM.value_or(0), ruleAgain.premises.value(0).pressureM.value_or(0), 33.3);
    expectPsi(rule.thenActions.value(0).setting.valvePressureHeadM.value_or(0),
              ruleAgain.thenActions.value(0).setting.valvePressureHeadM.value_or(0), 41.9);
    // The report's limits are read as the file's numbers, and written as the
    // numbers that read back as them: 39.7 psi rescaled from metres, as the
    // engine holds it, reads back an ulp away.
    expectPsi(a.reportOptions.pressure.below.value_or(0), b.reportOptions.pressure.below.value_or(0), 20.5);
    EXPECT_EQ(b.reportOptions.pressure.below, a.reportOptions.pressure.below);
    expectPsi(a.reportOptions.pressure.above.value_or(0), b.reportOptions.pressure.above.value_or(0), 39.7);
    EXPECT_EQ(b.reportOptions.pressure.above, a.reportOptions.pressure.above);
    // An emitter coefficient depends on the pressure unit as well as on the flow unit. It
    // therefore gets the tolerance of the other converted values and not the exact equality of the
    // report limits.
    EXPECT_NEAR(b.junctions.value(1).emitterCoefficient, a.junctions.value(1).emitterCoefficient,
                1e-14 * a.junctions.value(1).emitterCoefficient);
}

// A demand-driven file keeps its pair and exponent for a later switch to the
// pressure-driven model: 0.1 psi apart, which metres do not hold and no
// number of kPa reads into the heads of 10 psi, they are written in psi.
TEST(EpanetRunnerExport, ADemandDrivenFilesOwnPressuresAreWrittenWhereTheyComeBackExactly)
{
    // Differs from the psi file above in its demand model, DDA, which makes no use of the pair.
    // The pair has to be carried along all the same. The exponent 0.6 is not the engine's default
    // of 0.5, so a lost exponent would be noticed.
    const EpanetResultImport imported = importText(R"([RESERVOIRS]
 R1 200
[JUNCTIONS]
 J1 10 100
[PIPES]
 P1 R1 J1 1000 12 100
[OPTIONS]
 UNITS GPM
 DEMAND MODEL DDA
 MINIMUM PRESSURE 10
 REQUIRED PRESSURE 10.1
 PRESSURE EXPONENT 0.6
[END]
)");
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    const QString first = exportedText(imported.network);
    // The leading and closing line breaks belong to the pattern: they make sure that whole rows
    // match and that 10 and 10.1 are written without stray digits such as a conversion would
    // leave.
    EXPECT_TRUE(first.contains(QStringLiteral("\n PRESSURE            PSI\n"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("\n DEMAND MODEL        DDA\n MINIMUM PRESSURE    10\n"
                                              " REQUIRED PRESSURE   10.1\n PRESSURE EXPONENT   0.6\n")))
        << first.toStdString();
    const EpanetResultImport again = expectSameTextAgain(imported.network, imported.qualityAnalyses);
    ASSERT_TRUE(again.status.ok);
    // 0 is the engine's code for the demand-driven model.
    EXPECT_EQ(again.network.demandModel, 0);
    EXPECT_EQ(again.network.minimumPressureM, imported.network.minimumPressureM);
    EXPECT_EQ(again.network.requiredPressureM, imported.network.requiredPressureM);
    EXPECT_EQ(again.network.pressureExponent, 0.6);
    network_doubles::expectSameDoubles(imported.network, again.network);
}

// What no input file holds of a demand-driven model is named in one warning;
// the rest is written, and the export goes on.
TEST(EpanetRunnerExport, ADemandDrivenModelsValuesNoFileHoldsAreNamedInOneWarning)
{
    const EpanetResultImport imported = importText(cubicMetresDemand);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    struct Case {
        double minimum;
        double required;
        double exponent;
        const char* warning;
        const char* writtenExponent; // empty when none is written
    };
    // The two pressures stand or fall together. In the first case they are equal, closer than the
    // file allows, but the exponent is fine and is still written. In the second the minimum is
    // negative, so the required 5 m is given up with it, and the negative exponent is dropped as
    // well. Each case still gives one warning that lists all it lost.
    const Case cases[] = {
        {10, 10, 0.6,
         "The demand-driven model's MINIMUM PRESSURE 10 m and REQUIRED PRESSURE 10 m are not written to the "
         "EPANET INP file, which holds a required pressure only at least 0.0102022 m above the minimum; read "
         "back, the file gives the engine's defaults instead",
         "0.6"},
        {-1, 5, -0.5,
         "The demand-driven model's MINIMUM PRESSURE -1 m, REQUIRED PRESSURE 5 m and PRESSURE EXPONENT -0.5 are "
         "not written to the EPANET INP file, which holds no minimum pressure below 0 and no pressure exponent "
         "below 0; read back, the file gives the engine's defaults instead",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        NetworkHydraulic network = imported.network;
        network.minimumPressureM = c.minimum;
        network.requiredPressureM = c.required;
        network.pressureExponent = c.exponent;
        EpanetRunRequest request;
        request.network = network;
        const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
        ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
        QStringList warnings;
        for (const HydraulicSimulationDiagnostic& diagnostic : exported.diagnostics)
            if (diagnostic.message.contains(QLatin1String("demand-driven")))
                warnings.append(diagnostic.message);
        // Compares the complete list, so a separate warning for each value would fail even if the
        // texts were right.
        EXPECT_EQ(warnings, QStringList{QString::fromLatin1(c.warning)});
        EXPECT_FALSE(exported.inpText.contains(QLatin1String("MINIMUM PRESSURE")));
        const EpanetResultImport back = reimport(exported.inpText);
        ASSERT_TRUE(back.status.ok) << back.status.message.toStdString();
        // These are the defaults the warning speaks of: a minimum of 0 m, a required pressure of
        // 0.1 m and, further down, an exponent of 0.5. None of them equals a value set in the
        // cases, so a default cannot be mistaken for a value that survived.
        EXPECT_EQ(back.network.minimumPressureM, 0.0);
        EXPECT_DOUBLE_EQ(back.network.requiredPressureM, 0.1);
        if (*c.writtenExponent != '\0') {
            EXPECT_TRUE(exported.inpText.contains(QStringLiteral("\n PRESSURE EXPONENT   %1\n").arg(QLatin1String(c.writtenExponent))));
            EXPECT_EQ(back.network.pressureExponent, c.exponent);
        } else {
            EXPECT_EQ(back.network.pressureExponent, 0.5);
        }
    }
}

// Gives each network a test of its own, so one that fails does not keep the others from running.
// The parameter is a file name held as a pointer, which is fine for string literals because they
// live as long as the program.
class SharedNetworkFixpoint : public testing::TestWithParam<const char*> {};

// A shared network exports, and what its export reads back to exports to the
// same text and holds the imported network's numbers bit for bit.
TEST_P(SharedNetworkFixpoint, ExportAndImportKeepTheTextAndTheNumbers)
{
    const EpanetResultImport imported =
        EpanetRunner().importInp(QString::fromStdString(zarvo::test::networkFile(GetParam()).string()));
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    const EpanetResultImport again = expectSameTextAgain(imported.network, imported.qualityAnalyses);
    network_doubles::expectSameDoubles(imported.network, again.network);
}

// A network listed here must import and export. Unlike in the loop over the data directory, a
// refused file is a failure and is not skipped.
INSTANTIATE_TEST_SUITE_P(Networks, SharedNetworkFixpoint,
                         testing::Values("c-town.inp", "ctown-batadal.inp", "DMAs.inp", "exnet.inp", "ky4.inp",
                                         "richmond.inp"));


namespace {

// A reservoir with a patterned chlorine source feeding two junctions and a
// tank (two-compartment unless told otherwise) through Darcy-Weisbach pipes,
// one of them with bulk and wall coefficients of its own; the tank has its
// own bulk coefficient, and it, the reservoir and a junction initial
// qualities.
QByteArray epanetJsReactionProject(const QString& qualitySettings, const QString& tankMixing)
{
    // Both arguments are spliced into the statements as they are. qualitySettings must be JSON
    // members without a comma at the end, since the template adds one. tankMixing must be exactly
    // two SQL values, the model and the fraction, such as '2comp', 0.4, or the tank row no longer
    // fits its columns. The duration of 21600 s is six hours.
    return zarvo::test::sqliteDatabase({
        "CREATE TABLE project (id INTEGER, settings TEXT)",
        R"(INSERT INTO project VALUES (1, '{"name": "Hill", "headlossFormula": "D-W",
            "units": {"flow": "l/s", "elevation": "m", "head": "m", "level": "m", "length": "m",
                "headloss": "m", "diameter": "mm", "pressure": "m", "volume": "m^3", "power": "kW",
                "roughness": "mm", "chemicalConcentration": "mg/L", "waterAge": "h"}}'))",
        "CREATE TABLE simulation_settings (id INTEGER, data TEXT)",
        QStringLiteral(R"(INSERT INTO simulation_settings VALUES (1, '{%1,
            "qualityChemicalName": "Chlorine", "reactionBulkOrder": 1, "reactionWallOrder": 1,
            "reactionGlobalBulk": -0.5, "reactionGlobalWall": -0.2, "timing": {"duration": 21600}}'))")
            .arg(qualitySettings),
        "CREATE TABLE patterns (id INTEGER, label TEXT, multipliers TEXT)",
        "INSERT INTO patterns VALUES (60, 'Day', '[1.0, 1.5]')",
        "CREATE TABLE reservoirs (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, head REAL, "
        "chemical_source_type TEXT, chemical_source_strength REAL, chemical_source_pattern_id INTEGER, "
        "initial_quality REAL)",
        "INSERT INTO reservoirs VALUES (1, 'R1', 0, 0, 60, 'concen', 1.2, 60, 0.5)",
        "CREATE TABLE junctions (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, elevation REAL, "
        "initial_quality REAL)",
        "INSERT INTO junctions VALUES (2, 'J2', 0.001, 0, 10, 0.25)",
        "INSERT INTO junctions VALUES (3, 'J3', 0.002, 0, 12, NULL)",
        "CREATE TABLE junction_demands (junction_id INTEGER, ordinal INTEGER, base_demand REAL, "
        "pattern_id INTEGER)",
        "INSERT INTO junction_demands VALUES (2, 1, 2, NULL)",
        "INSERT INTO junction_demands VALUES (3, 1, 1.5, 60)",
        "CREATE TABLE tanks (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, elevation REAL, "
        "initial_level REAL, min_level REAL, max_level REAL, diameter REAL, min_volume REAL, "
        "volume_curve_id INTEGER, overflow INTEGER, mixing_model TEXT, mixing_fraction REAL, "
        "bulk_reaction_coeff REAL, initial_quality REAL)",
        QStringLiteral("INSERT INTO tanks VALUES (4, 'T4', 0.003, 0, 30, 2, 1, 5, 10, NULL, NULL, 0, %1, -0.3, 40)")
            .arg(tankMixing),
        "CREATE TABLE pipes (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER, "
        "length REAL, diameter REAL, roughness REAL, bulk_reaction_coeff REAL, wall_reaction_coeff REAL)",
        "INSERT INTO pipes VALUES (21, 'P21', 1, 2, 1000, 300, 0.26, NULL, NULL)",
        "INSERT INTO pipes VALUES (22, 'P22', 2, 3, 800, 200, 0.15, -0.8, -0.25)",
        "INSERT INTO pipes VALUES (23, 'P23', 3, 4, 500, 200, 0.045, NULL, NULL)",
    });
}

// The lines of one section of an input text, its header included.
QStringList sectionLines(const QString& text, const QString& header)
{
    QStringList lines;
    bool inside = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Each line that starts with a bracket decides anew whether the wanted section has begun
        // or ended. The header must match the whole line. A section that is absent gives an empty
        // list, so two texts that both lack it compare as equal.
        if (line.startsWith(QLatin1Char('[')))
            inside = line == header;
        if (inside)
            lines.append(line);
    }
    return lines;
}

EpanetJsProjectConversionResult convertedEpanetJsProject(const char* analysis,
                                                         const QString& tankMixing = "'2comp', 0.4")
{
    QString settings = QStringLiteral(R"("qualitySimulationType": "%1")").arg(QLatin1String(analysis));
    // Wrapped in a QByteArray because == between two plain char pointers would compare addresses
    // and not letters. A trace is the one analysis here that needs an origin, and 1 is the
    // project's number for the reservoir R1.
    if (QByteArray(analysis) == "trace")
        settings += QStringLiteral(R"(, "qualityTraceNodeId": 1)");
    const EpanetJsProjectImportResult imported =
        EpanetJsProjectImporter::importBytes(epanetJsReactionProject(settings, tankMixing));
    // As the function returns a value, a failure can just be recorded here. The conversion is
    // handed back either way, and callers assert its success before they look at the network.
    EXPECT_TRUE(imported.ok) << imported.error.toStdString();
    EXPECT_TRUE(imported.conversion.success) << imported.conversion.errorSummary().toStdString();
    return imported.conversion;
}

} // namespace

// Under every analysis an epanet-js project's export reads back with its
// source, reactions and tank mixing, and the export of that writes the same
// quality sections and the same report fields (the friction factor's among
// them) as the first.
TEST(EpanetRunnerExport, AnEpanetJsProjectKeepsItsQualityDataAndReportThroughExportAndImport)
{
    for (const char* analysis : {"chemical", "age", "trace", "none"}) {
        SCOPED_TRACE(analysis);
        const EpanetJsProjectConversionResult conversion = convertedEpanetJsProject(analysis);
        ASSERT_TRUE(conversion.success);
        // Without a source in the converted project, the comparison of the [SOURCES] sections
        // below would have nothing to lose.
        ASSERT_EQ(conversion.network.reservoirs.at(0).qualitySource.type,
                  HydraulicNodeQualitySourceType::Concentration);
        const QString first = exportedText(conversion.network, conversion.qualityAnalyses);
        const EpanetResultImport again = reimport(first);
        ASSERT_TRUE(again.status.ok) << again.status.message.toStdString();
        network_doubles::expectSameDoubles(conversion.network, again.network,
                                           {"source", "mixing", "bulk", "wall"});
        // The link is followed inside the imported network: the source has to point at that
        // network's own pattern and not merely carry some UUID.
        EXPECT_EQ(again.network.reservoirs.at(0).qualitySource.patternUuid, again.network.timePatterns.at(0).uuid);
        const QString second = exportedText(again.network, again.qualityAnalyses);
        for (const char* section : {"[SOURCES]", "[MIXING]", "[REACTIONS]", "[REPORT]"})
            EXPECT_EQ(sectionLines(second, QLatin1String(section)), sectionLines(first, QLatin1String(section)));
        // Needed because the loop above is also satisfied by two empty lists. This shows that the
        // section exists and has a row for the reservoir.
        EXPECT_TRUE(sectionLines(first, QStringLiteral("[SOURCES]")).join('\n').contains(" R1 ")) << analysis;
    }
}

// An epanet-js project with wall reactions and Darcy-Weisbach pipes is a
// fixpoint of export and import under every analysis: the same text, and the
// project's numbers bit for bit, though the engine gives roughness and
// elevations back through its feet (12 m as 12.000000000000002).
TEST(EpanetRunnerExport, AnEpanetJsProjectWithWallReactionsIsAFixpoint)
{
    for (const char* analysis : {"chemical", "age", "trace", "none"}) {
        SCOPED_TRACE(analysis);
        const EpanetJsProjectConversionResult conversion = convertedEpanetJsProject(analysis);
        ASSERT_TRUE(conversion.success);
        // This and the next check hold the premise of the test. With another headloss formula, or
        // without a wall coefficient of its own on a pipe, the values at stake would not be in the
        // network.
        ASSERT_EQ(conversion.network.headlossFormula, HydraulicHeadlossFormula::DarcyWeisbach);
        ASSERT_TRUE(conversion.network.pipes.at(1).overrideWallReaction);
        const EpanetResultImport again = expectSameTextAgain(conversion.network, conversion.qualityAnalyses);
        network_doubles::expectSameDoubles(conversion.network, again.network);
    }
}

namespace {

// Each kind of node and a pipe twice, the second ID the first with a
// no-break space and a 1 after it: the engine splits tokens at blanks, tabs
// and line ends only, so these are different entities with values and
// places of their own.
constexpr const char* noBreakSpaceIds = "[JUNCTIONS]\n"
                                        " J 40 1\n"
                                        " J\u00A01 50 2\n"
                                        "[RESERVOIRS]\n"
                                        " R 100\n"
                                        " R\u00A01 110\n"
                                        "[TANKS]\n"
                                        " T 60 3 1 6 10 0\n"
                                        " T\u00A01 70 4 2 8 12 5\n"
                                        "[PIPES]\n"
                                        " P R J 1000 300 100\n"
                                        " P\u00A01 R\u00A01 J\u00A01 900 250 120\n"
                                        " P2 J T 800 200 110\n"
                                        " P3 J\u00A01 T\u00A01 700 150 130\n"
                                        "[COORDINATES]\n"
                                        " J 10.001 50.001\n"
                                        " J\u00A01 10.002 50.002\n"
                                        " R 10.003 50.003\n"
                                        " R\u00A01 10.004 50.004\n"
                                        " T 10.005 50.005\n"
                                        " T\u00A01 10.006 50.006\n"
                                        "[VERTICES]\n"
                                        " P 10.0031 50.0021\n"
                                        " P\u00A01 10.0032 50.0022\n"
                                        " P\u00A01 10.0033 50.0023\n"
                                        "[OPTIONS]\n"
                                        " UNITS LPS\n"
                                        "[REPORT]\n"
                                        " NODES J\u00A01\n"
                                        "[LABELS]\n"
                                        " 10.0021 50.0021 \"Second\" J\u00A01\n"
                                        "[BACKDROP]\n"
                                        " UNITS DEGREES\n"
                                        "[END]\n";

// The pointer leads into the list itself, so it is good just as long as the list lives and is not
// changed. It is null when no ID matches. IDs are compared whole, so the short ID J does not find
// the longer one that begins with it.
template <typename Entity>
const Entity* entityById(const RecordList<Entity>& entities, const QString& id)
{
    const auto found = std::find_if(entities.begin(), entities.end(), [&](const Entity& e) { return e.id == id; });
    return found == entities.end() ? nullptr : &*found;
}

// Pairs entities by ID and not by position. Equal sizes, together with a partner for each expected
// entity, mean that nothing was lost or added. An ASSERT in here leaves this function but not the
// test that called it.
template <typename Entity>
void expectSamePlaces(const RecordList<Entity>& expected, const RecordList<Entity>& actual)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (const Entity& entity : expected) {
        SCOPED_TRACE(entity.id.toStdString());
        const Entity* other = entityById(actual, entity.id);
        ASSERT_NE(other, nullptr);
        // Decided when the template is compiled: types with a vertices member are compared vertex
        // by vertex in their order, other types by their one coordinate. The branch not taken is
        // not instantiated, so a pipe needs no coordinate member and a node no vertices.
        if constexpr (requires { entity.vertices; }) {
            ASSERT_EQ(other->vertices.size(), entity.vertices.size());
            for (qsizetype i = 0; i < entity.vertices.size(); ++i) {
                EXPECT_EQ(other->vertices[i].coordinate.longitude, entity.vertices[i].coordinate.longitude);
                EXPECT_EQ(other->vertices[i].coordinate.latitude, entity.vertices[i].coordinate.latitude);
            }
        } else {
            EXPECT_EQ(other->coordinate.longitude, entity.coordinate.longitude);
            EXPECT_EQ(other->coordinate.latitude, entity.coordinate.latitude);
        }
    }
}

// The export writes a [QUALITY] line for each of the nodes with an initial
// quality, and reads back to the same text and numbers.
void expectInitialQualitiesWrittenAndReadBack(const NetworkHydraulic& network,
                                              const QList<WaterQualitySolverOptions>& analyses, int nodes)
{
    const QString exported = exportedText(network, analyses);
    // Counts rows of exactly one blank followed by text, which leaves out the section header. The
    // count catches nodes that drop out of the file as well as rows written for nodes without an
    // initial quality.
    EXPECT_EQ(sectionLines(exported, QStringLiteral("[QUALITY]")).filter(QRegularExpression("^ \\S")).size(), nodes)
        << exported.toStdString();
    const EpanetResultImport again = expectSameTextAgain(network, analyses);
    network_doubles::expectSameDoubles(network, again.network);
}

} // namespace

// Four initial qualities, kept whatever the analysis: a network saved to run
// hydraulics only keeps them for the analysis it runs later.
TEST(EpanetRunnerExport, InitialQualitiesSurviveExportAndImportUnderEveryAnalysis)
{
    struct Case {
        const char* option;
        WaterQualityAnalysisType kept; // the analysis whose field holds them
    };
    // The file is the same in all four cases except for its QUALITY option. What changes is the
    // field that takes the numbers: a trace has none of its own for them here and shares that of
    // no analysis.
    const Case cases[] = {{"NONE", WaterQualityAnalysisType::None},
                          {"TRACE R1", WaterQualityAnalysisType::None},
                          {"AGE", WaterQualityAnalysisType::WaterAge},
                          {"Chlorine mg/L", WaterQualityAnalysisType::Chemical}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string file = std::string("[RESERVOIRS]\n R1 100\n[JUNCTIONS]\n J1 10 1\n J2 12 1\n"
                                             "[TANKS]\n T1 40 2 0 5 8 0\n"
                                             "[PIPES]\n P1 R1 J1 1000 300 100\n P2 J1 J2 1000 300 100\n"
                                             " P3 J2 T1 1000 300 100\n"
                                             "[QUALITY]\n R1 0.8\n J1 0.25\n J2 1.5\n T1 0.4\n"
                                             "[OPTIONS]\n UNITS LPS\n QUALITY ")
                               + c.option + "\n[END]\n";
        const EpanetResultImport imported = importText(file);
        ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
        const NetworkHydraulic& network = imported.network;
        // The same numbers are expected under each option, so 0.25 stays 0.25 whether it stands
        // for an age or a concentration. Asking for the field by c.kept also fails if the importer
        // put the values under another analysis.
        EXPECT_EQ(nodeInitialQuality(network.reservoirs[0], c.kept), 0.8);
        EXPECT_EQ(nodeInitialQuality(network.junctions[0], c.kept), 0.25);
        EXPECT_EQ(nodeInitialQuality(network.junctions[1], c.kept), 1.5);
        EXPECT_EQ(nodeInitialQuality(network.tanks[0], c.kept), 0.4);

        expectInitialQualitiesWrittenAndReadBack(network, imported.qualityAnalyses, 4);
    }
}

// An ID that holds a no-break space is one token to the engine: the export
// finds each line's entity as the engine does, and every entity keeps its own
// values and place through export, import and export.
TEST(EpanetRunnerExport, IdsThatDifferByANoBreakSpaceKeepTheirOwnValues)
{
    const EpanetResultImport imported = importText(noBreakSpaceIds);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    const NetworkHydraulic& network = imported.network;
    ASSERT_EQ(network.junctions.size(), 2);
    // The escape takes exactly four hexadecimal digits, so the literal is J, a no-break space and
    // then the digit 1.
    ASSERT_EQ(network.junctions[1].id, QStringLiteral("J\u00A01"));
    ASSERT_EQ(network.junctions[1].elevationM, 50.0);
    ASSERT_EQ(network.tanks[1].waterLevelInitialM, 4.0);
    // The import's own readers of [REPORT] and [LABELS] take the ID whole too.
    ASSERT_EQ(network.reportOptions.nodes.mode, 2);
    EXPECT_EQ(network.reportOptions.nodes.entityUuids, QList<QUuid>{network.junctions[1].uuid});
    ASSERT_EQ(network.mapLabels.size(), 1);
    EXPECT_EQ(network.mapLabels[0].anchorNodeUuid, network.junctions[1].uuid);

    const EpanetResultImport again = expectSameTextAgain(network, imported.qualityAnalyses);
    // Repeated as an ASSERT because expectSameTextAgain merely records a failed import, and the
    // lines below look up entities in the result.
    ASSERT_TRUE(again.status.ok);
    network_doubles::expectSameDoubles(network, again.network);
    expectSamePlaces(network.junctions, again.network.junctions);
    expectSamePlaces(network.reservoirs, again.network.reservoirs);
    expectSamePlaces(network.tanks, again.network.tanks);
    expectSamePlaces(network.pipes, again.network.pipes);
    const HydraulicLinkPipe* second = entityById(again.network.pipes, QStringLiteral("P\u00A01"));
    ASSERT_NE(second, nullptr);
    // The twins were given different numbers so that a mix-up shows: the pipe P has roughness 100
    // and one vertex, this one 120 and two. The same goes for the tank volumes 0 and 5 and the
    // reservoir heads 100 and 110.
    EXPECT_EQ(second->roughnessHw, 120.0);
    EXPECT_EQ(second->vertices.size(), 2);
    EXPECT_EQ(entityById(again.network.tanks, QStringLiteral("T\u00A01"))->minimumVolumeM3, 5.0);
    EXPECT_EQ(entityById(again.network.reservoirs, QStringLiteral("R\u00A01"))->headM, 110.0);
}

namespace {

// A tank's source-trace percentages at the reporting times of a run of the
// model.
QMap<qint64, double> modelTankTrace(const NetworkHydraulic& network,
                                    const QList<WaterQualitySolverOptions>& analyses, qsizetype tank)
{
    // Gives time in seconds mapped to percent. The first analysis has to be the source trace, and
    // tank is a position in the list of tanks. After a failed run the map is empty, which the
    // comparison with the engine then reports through its count.
    EpanetRunRequest request;
    request.network = network;
    request.qualityRuns = analyses;
    const EpanetResultRun run = EpanetRunner().run(request);
    EXPECT_TRUE(run.status.ok) << run.status.message.toStdString();
    QMap<qint64, double> percents;
    if (run.status.ok)
        for (const WaterQualitySimulationResult& result : run.qualityResults.at(0).timeline.results)
            percents.insert(result.timeS, result.tanks.at(tank).sourceTracePercent);
    return percents;
}

// The engine's own run of the file gives the tank the model's value at each
// reporting time of the model's run, seven of them.
void expectTheEnginesTankValues(const std::filesystem::path& path, const char* tankId,
                                const QMap<qint64, double>& ours)
{
    EpanetProject engine;
    // A copy, because replace_extension changes the path it is called on. The report ends up next
    // to the input file, with .rpt as its extension.
    std::filesystem::path report = path;
    ASSERT_TRUE(engine.openInput(QString::fromStdString(path.string()),
                                 QString::fromStdString(report.replace_extension(".rpt").string()))
                    .ok);
    const EN_Project handle = engine.handle();
    int tank = 0;
    ASSERT_EQ(EN_getnodeindex(handle, tankId, &tank), 0);
    // The quality solver works on finished hydraulics, so these calls have to keep their order:
    // solve the hydraulics, open the quality solver, initialise it, then step through time.
    ASSERT_EQ(EN_solveH(handle), 0);
    ASSERT_EQ(EN_openQ(handle), 0);
    ASSERT_EQ(EN_initQ(handle, EN_NOSAVE), 0);
    int compared = 0;
    // EN_nextQ sets step to the time until the next stop and to 0 at the end of the run. The start
    // value of 1 merely lets the loop begin. EN_runQ comes first in the body, so the state at time
    // 0 is compared too.
    for (long step = 1; step > 0;) {
        long time = 0;
        ASSERT_EQ(EN_runQ(handle, &time), 0);
        double value = 0.0;
        EN_getnodevalue(handle, tank, EN_QUALITY, &value);
        // The engine may stop at times for which the model has no result. Those are passed over
        // here, and the count after the loop makes sure that enough times were left.
        if (ours.contains(time)) {
            EXPECT_NEAR(ours.value(time), value, 1e-9) << time;
            ++compared;
        }
        ASSERT_EQ(EN_nextQ(handle, &step), 0);
    }
    // Both callers run six hours, and the full hours from 0 to 6 make seven. Without this check an
    // empty map would pass, as there would be nothing to compare.
    EXPECT_EQ(compared, 7);
}

} // namespace

// A source trace starts a tank at its initial quality, as the engine runs
// the file: a run of the imported network gives the engine's tank values at
// every reporting time.
TEST(EpanetRunnerExport, ASourceTraceStartsATankAtTheFilesInitialQualityAsTheEngineDoes)
{
    const zarvo::test::TemporaryDirectory directory;
    const std::filesystem::path path = directory.file("trace.inp");
    zarvo::test::writeTextFile(path, "[RESERVOIRS]\n R1 100\n[JUNCTIONS]\n J1 10 1\n[TANKS]\n T1 40 2 0 5 8 0\n"
                                     "[PIPES]\n P1 R1 J1 1000 300 100\n P2 J1 T1 1000 300 100\n"
                                     "[QUALITY]\n T1 40\n[TIMES]\n DURATION 6\n"
                                     "[OPTIONS]\n UNITS LPS\n QUALITY TRACE R1\n[END]\n");
    const EpanetResultImport imported = EpanetRunner().importInp(QString::fromStdString(path.string()));
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    // The engine reads the very file that was imported and not an export of it. The exporter has
    // no part in this comparison, so a difference lies in the import or in the run.
    expectTheEnginesTankValues(path, "T1", modelTankTrace(imported.network, imported.qualityAnalyses, 0));
}

// An epanet-js project keeps its initial qualities under every analysis, as
// an input file does: under none and a source trace as the values it holds.
// Its export writes them, and reads back to the same text and numbers.
TEST(EpanetRunnerExport, AnEpanetJsProjectKeepsItsInitialQualitiesUnderEveryAnalysis)
{
    const struct {
        const char* analysis;
        WaterQualityAnalysisType kept; // the analysis whose field holds them
    } cases[] = {{"none", WaterQualityAnalysisType::None},
                 {"trace", WaterQualityAnalysisType::None},
                 {"age", WaterQualityAnalysisType::WaterAge},
                 {"chemical", WaterQualityAnalysisType::Chemical}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.analysis);
        const EpanetJsProjectConversionResult conversion = convertedEpanetJsProject(c.analysis);
        ASSERT_TRUE(conversion.success);
        const NetworkHydraulic& network = conversion.network;
        EXPECT_EQ(nodeInitialQuality(network.reservoirs.at(0), c.kept), 0.5);
        EXPECT_EQ(nodeInitialQuality(network.junctions.at(0), c.kept), 0.25);
        // The project holds NULL for J3, which reads as 0.
        EXPECT_EQ(nodeInitialQuality(network.junctions.at(1), c.kept), 0.0);
        EXPECT_EQ(nodeInitialQuality(network.tanks.at(0), c.kept), 40.0);
        // Three rows, for the reservoir, J2 and the tank. J3 has a quality of 0 and gets none.
        expectInitialQualitiesWrittenAndReadBack(network, conversion.qualityAnalyses, 3);
    }
}

// A source trace of an epanet-js project starts its tank at the project's
// initial quality, as the engine runs the project's export.
TEST(EpanetRunnerExport, AnEpanetJsSourceTraceStartsATankAtItsInitialQualityAsTheEngineDoes)
{
    const EpanetJsProjectConversionResult conversion = convertedEpanetJsProject("trace");
    ASSERT_TRUE(conversion.success);
    const QMap<qint64, double> ours = modelTankTrace(conversion.network, conversion.qualityAnalyses, 0);
    // For five minutes the tank takes in only the water the pipes held at
    // the start, none of it from the source: it dilutes its own 40 % with
    // about a tenth of its volume. A tank started at 0 would stay at 0.
    EXPECT_GT(ours.value(300), 30.0);
    EXPECT_LT(ours.value(300), 40.0);

    const zarvo::test::TemporaryDirectory directory;
    const std::filesystem::path path = directory.file("trace.inp");
    // An epanet-js project is no input file the engine could open, so its export stands in as the
    // engine's input. The comparison therefore also covers how the export writes the initial
    // qualities.
    zarvo::test::writeTextFile(path, exportedText(conversion.network, conversion.qualityAnalyses).toStdString());
    expectTheEnginesTankValues(path, "T4", ours);
}

// An epanet-js tank keeps its mixing fraction under every model, also where
// the model does not use it: the export writes it, its import reads it back,
// and the export of that is the same text.
TEST(EpanetRunnerExport, AnEpanetJsTanksMixingFractionComesBackUnderEveryModel)
{
    // Each string is the pair of SQL values for the tank row. Zero is among the fractions, so a
    // fraction of 0 must not be taken for one that was not given.
    for (const char* mixing : {"'mixed', 0.4", "'fifo', 0.25", "'lifo', 0", "'2comp', 0.4"}) {
        SCOPED_TRACE(mixing);
        const EpanetJsProjectConversionResult conversion =
            convertedEpanetJsProject("chemical", QString::fromLatin1(mixing));
        ASSERT_TRUE(conversion.success);
        // Takes what follows the first comma and blank: "'fifo', 0.25" gives "0.25".
        const double fraction = QString::fromLatin1(mixing).section(", ", 1).toDouble();
        ASSERT_EQ(conversion.network.tanks.at(0).qualityMixingFraction, fraction);
        const EpanetResultImport again = expectSameTextAgain(conversion.network, conversion.qualityAnalyses);
        EXPECT_EQ(again.network.tanks.value(0).qualityMixingFraction, fraction);
        network_doubles::expectSameDoubles(conversion.network, again.network);
    }
}

// A tag with a blank or a tab is written between double quotes, so it
// comes back whole beside an ID that holds a quote; what no word of the
// file can hold, a ';' or a '"' between quotes, is changed with a warning
// that says to what; labels keep their blanks, tabs and semicolons. A second
// export writes the same text.
TEST(EpanetRunnerExport, TagsIdsAndLabelsComeBackWithTheirBlanksTabsSemicolonsAndQuotes)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    // A quote inside the ID, which is allowed. The labels below are anchored to this junction and
    // it has a tag as well, so the ID is written and read in several sections.
    network.junctions[0].id = QStringLiteral("J\"1");
    // Whether a quote survives depends on its place. In a"b it stands inside a word without blanks
    // and stays. The tag with "hi" has blanks, so it is put between quotes and its own quotes
    // become apostrophes. One at the start of a word is changed as well. A semicolon ends the
    // text, and "; all" has nothing in front of it, so no tag is left.
    const struct {
        const char* tag;
        const char* readBack; // empty: no tag
        const char* warning;  // empty: none
    } cases[] = {
        {"zone A", "zone A", ""},
        {"zone\tA", "zone\tA", ""},
        {"a\"b", "a\"b", ""},
        {"say \"hi\" now", "say 'hi' now",
         "was written as \"say 'hi' now\": an EPANET INP file reads a '\"' at the start of a word, or inside one "
         "between double quotes, as a quote, so each became an apostrophe"},
        {"\"quoted", "'quoted", "was written as \"'quoted\""},
        {"zone;A", "zone",
         "was written as \"zone\": a ';' starts a comment in an EPANET INP file, so it ends before its first ';'"},
        {"; all", "", "was left out: a ';' starts a comment"},
    };
    // One entity for each case, in the same order, and the check below guards that pairing. The
    // pointers stay good as long as these three lists are not resized; the labels appended later
    // go into another list.
    std::vector<EntityMetadata*> tagged{&network.reservoirs[0].metadata, &network.junctions[0].metadata,
                                        &network.junctions[1].metadata, &network.junctions[2].metadata,
                                        &network.pipes[0].metadata, &network.pipes[1].metadata,
                                        &network.pipes[2].metadata};
    ASSERT_EQ(tagged.size(), std::size(cases));
    for (std::size_t i = 0; i < tagged.size(); ++i)
        tagged[i]->tags = {QString::fromUtf8(cases[i].tag)};
    const QStringList labels{QStringLiteral("Zone A; east"), QStringLiteral("Tab\there"),
                             QStringLiteral("He said \"go\"")};
    for (int i = 0; i < labels.size(); ++i) {
        HydraulicMapLabel label;
        label.id = QStringLiteral("L%1").arg(i);
        label.uuid = uuid(900 + i);
        label.coordinate.longitude = 10.0 + i;
        label.coordinate.latitude = 47.0;
        label.text = labels.at(i);
        label.anchorNodeUuid = network.junctions[0].uuid;
        network.mapLabels.append(label);
    }
    const EpanetResultInp exported = EpanetRunner().retrieveInp(requestFor(network, {}));
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    QStringList warnings;
    for (const HydraulicSimulationDiagnostic& diagnostic : exported.diagnostics)
        warnings.append(diagnostic.message);

    const EpanetResultImport imported = reimport(exported.inpText);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    const NetworkHydraulic& back = imported.network;
    ASSERT_EQ(back.junctions.size(), 3);
    EXPECT_EQ(back.junctions[0].id, QStringLiteral("J\"1"));
    const std::vector<const EntityMetadata*> read{&back.reservoirs[0].metadata, &back.junctions[0].metadata,
                                                  &back.junctions[1].metadata, &back.junctions[2].metadata,
                                                  &back.pipes[0].metadata, &back.pipes[1].metadata,
                                                  &back.pipes[2].metadata};
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(cases[i].tag);
        const QString expected = QString::fromUtf8(cases[i].readBack);
        EXPECT_EQ(read[i]->tags, expected.isEmpty() ? QStringList() : QStringList{expected});
        const QString warning = QString::fromUtf8(cases[i].warning);
        // The test for an empty warning is needed because each string contains the empty one.
        // Without it, a tag that should pass in silence would count all the tag warnings.
        const qsizetype told = std::count_if(warnings.cbegin(), warnings.cend(), [&](const QString& message) {
            return message.startsWith(QStringLiteral("The tag of ")) && !warning.isEmpty() && message.contains(warning);
        });
        EXPECT_EQ(told, warning.isEmpty() ? 0 : 1) << warnings.join('\n').toStdString();
    }
    // Four of the seven tags are changed or dropped. The total rules out warnings about the three
    // that come back as they were.
    EXPECT_EQ(warnings.filter(QStringLiteral("The tag of ")).size(), 4) << warnings.join('\n').toStdString();
    ASSERT_EQ(back.mapLabels.size(), 3);
    EXPECT_EQ(back.mapLabels[0].text, labels[0]);
    EXPECT_EQ(back.mapLabels[1].text, labels[1]);
    // A label stands between quotes in the file, so its own quotes cannot stay. The semicolon and
    // the tab in the other two do no harm there and come back unchanged.
    EXPECT_EQ(back.mapLabels[2].text, QStringLiteral("He said 'go'"));
    EXPECT_TRUE(warnings.contains(QStringLiteral("A map label text was written as \"He said 'go'\": it stands between "
                                                 "double quotes in an EPANET INP file, so each '\"' in it became an "
                                                 "apostrophe")))
        << warnings.join('\n').toStdString();
    for (const HydraulicMapLabel& label : back.mapLabels)
        EXPECT_EQ(label.anchorNodeUuid, back.junctions[0].uuid);

    // Exports what was read back. Tags and labels that were altered the first time must now pass
    // as they are, so the change happens once and does not go on with each round.
    const EpanetResultInp again = EpanetRunner().retrieveInp(requestFor(back, {}));
    ASSERT_TRUE(again.status.ok) << again.status.message.toStdString();
    for (const QString& header : {QStringLiteral("[TAGS]"), QStringLiteral("[LABELS]")})
        EXPECT_EQ(sectionLines(again.inpText, header), sectionLines(exported.inpText, header));
}

// An input file holds one tag per node or link, on one line and without
// white space at its ends: c-town's junctions given blank, padded, broken
// and several tags export with a warning naming the junction and what was
// written instead; a tag the file holds as it is gets none.
TEST(EpanetRunnerExport, TagsTheFileCannotHoldAsTheyAreAreWarnedWithWhatWasWritten)
{
    NetworkHydraulic network = hydraulic_run_fixture::importNetwork(zarvo::test::networkFile("c-town.inp"));
    const QString trimmed = QStringLiteral("white space at its ends does not come back from an EPANET INP file, so "
                                           "it was trimmed");
    const QString lineBreaks = QStringLiteral("an EPANET INP file holds a tag on one line, so each line break became "
                                              "a blank");
    // The first tag with something in it is written, so the pair of an empty tag and " two " gives
    // "two". Two reasons are joined by a semicolon, trimming first. A break at the ends counts as
    // white space and is trimmed, while one inside becomes a blank; carriage return, form feed,
    // U+0085 and U+2028 count as breaks too.
    const struct {
        QStringList tags;
        QStringList readBack;
        QString warning; // after "The tag of junction <id> "; empty: none
    } cases[] = {
        {{"   "}, {}, "was left out: an EPANET INP file holds no tag that is empty or only white space"},
        {{" lead"}, {"lead"}, "was written as \"lead\": " + trimmed},
        {{"trail "}, {"trail"}, "was written as \"trail\": " + trimmed},
        {{"\tzone A"}, {"zone A"}, "was written as \"zone A\": " + trimmed},
        {{"first", "second", "third"}, {"first"},
         "was written as \"first\": an EPANET INP file holds one tag per node or link, so \"second\", \"third\" "
         "were left out"},
        {{"", " two "}, {"two"},
         "was written as \"two\": " + trimmed + "; an EPANET INP file holds one tag per node or link, so \"\" was "
         "left out"},
        {{"zone A"}, {"zone A"}, {}},
        {{"zone\nA"}, {"zone A"}, "was written as \"zone A\": " + lineBreaks},
        {{QString::fromUtf8("a\rb\fc\u0085d\u2028e")}, {"a b c d e"}, "was written as \"a b c d e\": " + lineBreaks},
        {{"\nedge\n"}, {"edge"}, "was written as \"edge\": " + trimmed},
    };
    // Keeps the index of the next loop inside the list, and leaves at least one junction that no
    // case touches.
    ASSERT_GT(network.junctions.size(), qsizetype(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        network.junctions[qsizetype(i)].metadata.tags = cases[i].tags;

    EpanetRunRequest request;
    request.network = network;
    const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    const EpanetResultImport imported = reimport(exported.inpText);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    QStringList tagWarnings;
    for (const HydraulicSimulationDiagnostic& diagnostic : exported.diagnostics) {
        if (diagnostic.message.startsWith(QStringLiteral("The tag of ")))
            tagWarnings.append(diagnostic.message);
    }
    qsizetype warned = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const HydraulicNodeJunction& junction = network.junctions[qsizetype(i)];
        SCOPED_TRACE(junction.metadata.tags.join(QLatin1Char('|')).toStdString());
        // The junction is looked up by ID, which is what the file carries. The warning further
        // down is found by UUID, because diagnostics speak of the network that was exported.
        const auto back = std::find_if(imported.network.junctions.cbegin(), imported.network.junctions.cend(),
                                       [&](const HydraulicNodeJunction& read) { return read.id == junction.id; });
        ASSERT_NE(back, imported.network.junctions.cend());
        EXPECT_EQ(back->metadata.tags, cases[i].readBack);
        const auto told = std::find_if(exported.diagnostics.cbegin(), exported.diagnostics.cend(),
                                       [&](const HydraulicSimulationDiagnostic& diagnostic) {
                                           return diagnostic.entityUuid == junction.uuid;
                                       });
        if (cases[i].warning.isEmpty()) {
            // The message after << is evaluated just when the check fails, and then the iterator
            // points at a real diagnostic. When it is at the end, nothing is dereferenced.
            EXPECT_EQ(told, exported.diagnostics.cend()) << told->message.toStdString();
            continue;
        }
        ++warned;
        ASSERT_NE(told, exported.diagnostics.cend()) << tagWarnings.join('\n').toStdString();
        EXPECT_EQ(told->severity, HydraulicSimulationDiagnosticSeverity::Warning);
        EXPECT_EQ(told->entityType, EntityType::Junction);
        // Giving both values to one arg call fills the two places at the same time, so a percent
        // sign in the first could not be taken for a place to fill.
        EXPECT_EQ(told->message, QStringLiteral("The tag of junction %1 %2").arg(junction.id, cases[i].warning));
    }
    // Each expected warning was found above. Equal totals add that no junction was warned about
    // twice and that no other entity of the network got a tag warning.
    EXPECT_EQ(tagWarnings.size(), warned) << tagWarnings.join('\n').toStdString();
}

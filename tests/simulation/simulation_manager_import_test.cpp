/*
 * Drives the manager's network imports end to end and checks what the user gets: the model, the
 * recorded signals and the message boxes. Content reaches the manager directly through
 * importContent, as a named path, or through the file dialog. EPANET input text is imported within
 * the call, while an .ejsdb project finishes only once the event loop turns, so those tests wait
 * before they look. The tests share the fixture's model, event list and window, and takeEvents and
 * takeMessageBoxes empty what has built up, so each check covers only what came after the last
 * take. A unit question has to be closed before the warnings of the same project can appear.
 */
#include "simulation/simulation_manager.h"

#include "epanet_js_unit_question.h"
#include "hill_town_project.h"
#include "qstring_printer.h"
#include "simulation_manager_fixture.h"
#include "test_support.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Every entry of the details is one diagnostic: severity, code, location,
// message.
void expectConversionDetails(const QString& details, qsizetype entries)
{
    // Entries are parted by a blank line. Splitting an empty text still gives one empty part, so
    // an expected count of 0 would fail here, and the empty part would fail the pattern as well.
    const QStringList parts = details.split("\n\n");
    EXPECT_EQ(parts.size(), entries) << details.toStdString();
    // Only the severity is required; code, location and message may each be absent. "Error
    // [some-code] (pipes id=22): text" fits with all four parts, and "(controls)" or "(id=22)"
    // alone are valid locations too. The dot does not match a line break, so an entry with a
    // second line inside it is rejected.
    static const QRegularExpression entry(
        "^(Warning|Error)( \\[[a-z0-9-]+\\])?( \\((\\w+( id=\\d+)?|id=\\d+)\\))?(: .+)?$");
    // A non-fatal check, so one run lists all malformed entries and not just the first.
    for (const QString& part : parts)
        EXPECT_TRUE(entry.match(part).hasMatch()) << part.toStdString();
}

} // namespace

// The network takes the file name without folder and extension: "plans/Small Town.inp" becomes
// "Small Town". A path that ends in a slash has no such part and falls back to "import", and an
// empty file name imports nothing at all.
TEST_F(SimulationManagerTest, AnInputFileReplacesTheNetworkAndIsNamedAfterTheFile)
{
    importContent("plans/Small Town.inp", smallNetworkInp());
    // The whole list is compared, so this also shows that an import neither starts a run nor
    // changes the availability of the engine log.
    EXPECT_EQ(takeEvents(), QStringList({"Imported"}));
    EXPECT_EQ(data.networkHydraulic().name, "Small Town");
    EXPECT_EQ(data.networkHydraulic().junctions.size(), 1);
    EXPECT_TRUE(takeMessageBoxes().isEmpty()) << "a clean import shows nothing";

    importContent("plans/", smallNetworkInp());
    EXPECT_EQ(data.networkHydraulic().name, "import");
    importContent("", smallNetworkInp());
    // Two calls were made since the last take but one event is expected: it belongs to "plans/",
    // and the empty name adds none.
    EXPECT_EQ(takeEvents(), QStringList({"Imported"}));
}

// A failed import must be all or nothing: one box, no signal, and the network of the earlier
// import still in place.
TEST_F(SimulationManagerTest, ABrokenInputFileShowsTheFailureAndLeavesTheModel)
{
    importContent("small.inp", smallNetworkInp());
    // Drops the event of the good import, so that the empty list below speaks for the broken file
    // alone.
    takeEvents();
    // Two separate faults: an elevation that is no number, and a pipe to J9, which is not declared
    // anywhere.
    importContent("broken.inp", "[JUNCTIONS]\nJ1 not-a-number\n[PIPES]\nP1 J1 J9 1 1 1\n");

    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_EQ(data.networkHydraulic().name, "small");
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "EPANET import failed");
    EXPECT_EQ(boxes[0].text, "The selected EPANET project could not be imported.");
    // Details and text can carry pieces of the imported file, and plain text keeps Qt from
    // rendering them as markup.
    EXPECT_EQ(boxes[0].format, Qt::PlainText);
    EXPECT_FALSE(boxes[0].details.isEmpty());
    // A set drops duplicates, so the two sizes agree only if no diagnostic is listed twice.
    const QStringList parts = boxes[0].details.split("\n\n");
    EXPECT_EQ(parts.size(), QSet<QString>(parts.begin(), parts.end()).size()) << "no repeats";
}

// A line over the length limit fails the whole import instead of being cut, and the message gives
// its line number and section.
TEST_F(SimulationManagerTest, AnInputLineTooLongIsNamedAndLeavesTheModel)
{
    importContent("small.inp", smallNetworkInp());
    takeEvents();
    const QByteArray longTitle = "[TITLE]\n" + QByteArray(1100, 't') + "\n";
    // Only the title section is swapped. The rest stays a valid network, so the long line is the
    // sole cause of the failure.
    importContent("long.inp", smallNetworkInp().replace("[TITLE]\nSmall\n", longTitle));

    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_EQ(data.networkHydraulic().name, "small");
    EXPECT_EQ(data.networkHydraulic().junctions.size(), 1);
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "EPANET import failed");
    EXPECT_TRUE(boxes[0].details.contains("Line 2 in the [TITLE] section is longer than the 1023 bytes"))
        << boxes[0].details.toStdString();
}

// An import with issues still counts as an import: the model is replaced and the signal sent, and
// the box comes in addition.
TEST_F(SimulationManagerTest, AnInputFileImportedWithIssuesIsReportedAfterwards)
{
    // The extra section lands just before [END], where the fixture's text has its placeholder.
    importContent("lossy.inp", smallNetworkInp("[REPORT]\nSetting Above 5\n"));

    EXPECT_EQ(takeEvents(), QStringList({"Imported"}));
    EXPECT_EQ(data.networkHydraulic().name, "lossy");
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Project imported with warnings");
    // The first digit may not be 0, so a box that reports "0 import issue(s)" fails. The exact
    // number is left open.
    EXPECT_TRUE(QRegularExpression("^The project was imported, but [1-9]\\d* import issue\\(s\\) were "
                                   "reported\\.$")
                    .match(boxes[0].text)
                    .hasMatch())
        << boxes[0].text.toStdString();
    // The diagnostic's message and its detail line, joined by a line break.
    EXPECT_TRUE(boxes[0].details.contains("the threshold was not imported.\nSetting Above 5"))
        << boxes[0].details.toStdString();
}

// What the engine's reading of a file hides is one of the issues, with where
// it is: a line cut short by a zero byte, with what was read of it and the
// pipe it leaves out, and a tag the model holds otherwise than the file, or
// one it drops, with its junction.
TEST_F(SimulationManagerTest, WhatTheEnginesReadingHidesIsReportedWithWhereItIs)
{
    QByteArray cut = smallNetworkInp("[JUNCTIONS]\nJ2 5\n[PIPES]\nP2 J1 J2 100 200 100\n");
    // The length 6 is needed: built from the literal alone, the array would end before the zero
    // byte. The tab in place of the blank checks that the message spells out white space as <TAB>.
    cut.replace("P2 J1", QByteArray("P2\tJ1\0", 6));
    const struct {
        QByteArray content;
        QStringList tags; // of J1
        const char* detail;
    } cases[] = {
        {cut, {},
         "Line 24 in the [PIPES] section holds a zero byte, where the engine stops reading a line: it read "
         "\"P2<TAB>J1\" and not \" J2 100 200 100\" after it, so the pipe P2 is not in the network"},
        {smallNetworkInp("[TAGS]\nNODE J1 \"  zone A  \"\n"), {"zone A"},
         "The tag of junction J1, \"  zone A  \" in the file, was read as \"zone A\": white space at its ends does "
         "not stay in a tag, so it was trimmed"},
        {smallNetworkInp("[TAGS]\nNODE J1 first\nNODE J1 second\n"), {"second"},
         "The tag of junction J1 was read as \"second\": the engine keeps the last [TAGS] line of an entity, so "
         "\"first\" of an earlier line was dropped"},
    };
    // Each round imports over the network of the round before, so the one expected event also
    // proves that the model was replaced again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        importContent("issues.inp", c.content);
        EXPECT_EQ(takeEvents(), QStringList({"Imported"}));
        EXPECT_EQ(data.networkHydraulic().pipes.size(), 1) << "the cut line makes no pipe, as the engine reads it";
        // J1 is declared first in all three inputs, so it is the first junction even in the cut
        // file, which adds J2. That file has no tags, hence the empty list.
        EXPECT_EQ(data.networkHydraulic().junctions.first().metadata.tags, c.tags);
        const QList<MessageBoxText> boxes = takeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "Project imported with warnings");
        EXPECT_TRUE(boxes[0].details.contains(QString::fromUtf8(c.detail))) << boxes[0].details.toStdString();
    }
}

// The project import runs later, from the event loop. Until then the model is untouched, no signal
// has been sent and a progress window is open; all three change once the loop has run.
TEST_F(SimulationManagerTest, AnEpanetJsProjectIsImportedBehindTheProgressDialog)
{
    importContent("town.ejsdb", epanetJsProject(R"({"flow": "l/s", "length": "ft", "pressure": "m"})"));
    EXPECT_TRUE(takeEvents().isEmpty()) << "the import waits for the event loop";
    EXPECT_NE(openWindow<QWidget>("Importing project"), nullptr);

    // The model starts out empty, so the first junction marks the end of the import. The wait also
    // keeps the event loop turning, without which the import would not run.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !data.networkHydraulic().junctions.isEmpty(); }));
    EXPECT_EQ(takeEvents(), QStringList({"Imported"}));
    EXPECT_EQ(data.networkHydraulic().name, "Hill Town");
    EXPECT_EQ(openWindow<QWidget>("Importing project"), nullptr);
    ASSERT_EQ(data.networkHydraulic().pipes.size(), 1);
    // The model holds demands in m³/h, so 36 stands for 10 l/s: 10 × 3.6.
    EXPECT_DOUBLE_EQ(data.networkHydraulic().junctions.first().demands.first().baseDemandM3PerH, 36.0);

    // The project's units object decides the offer; feet with litres match no built-in.
    QDialog* unitDialog = openWindow<QDialog>(epanet_js_unit_dialog_title);
    ASSERT_NE(unitDialog, nullptr);
    EXPECT_TRUE(unitDialog->findChild<QLabel*>()->text().startsWith(
        "The imported project's units do not match any built-in"));
    // The warnings are held back while the question is open, so it has to go before the boxes are
    // collected.
    unitDialog->close();

    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Project imported with warnings");
    // The number is captured to be compared with the details: a box that speaks of 3 warnings must
    // list exactly 3 entries.
    const QRegularExpressionMatch count = QRegularExpression(
        "^The epanet-js project was imported, but (\\d+) warning\\(s\\) were reported\\.$")
                                              .match(boxes[0].text);
    ASSERT_TRUE(count.hasMatch()) << boxes[0].text.toStdString();
    expectConversionDetails(boxes[0].details, count.captured(1).toInt());
}

// Here the units fit a built-in system, so the question names that system, "LPS", and carries a
// check box.
TEST_F(SimulationManagerTest, AnEpanetJsProjectInBuiltInUnitsIsOfferedThatProfile)
{
    // Six quantities are given, among them millimetres for the diameter. In the previous test the
    // length in feet was enough to rule out a match.
    importContent("town.ejsdb", epanetJsProject(R"({"flow": "l/s", "length": "m", "pressure": "m",
        "head": "m", "elevation": "m", "diameter": "mm"})"));
    // Waits for the dialog itself and not for the model, since the dialog is what the test goes on
    // to use.
    ASSERT_TRUE(QTest::qWaitFor([] { return openWindow<QDialog>(epanet_js_unit_dialog_title) != nullptr; }));
    QDialog* unitDialog = openWindow<QDialog>(epanet_js_unit_dialog_title);
    EXPECT_TRUE(unitDialog->findChild<QLabel*>()->text().startsWith(
        "The imported project's units match the built-in \"LPS\" unit system."))
        << unitDialog->findChild<QLabel*>()->text().toStdString();
    EXPECT_NE(unitDialog->findChild<QCheckBox*>(), nullptr);
    unitDialog->close();
}

// Covers two stages of failure, a file that is no database and a database whose content cannot be
// translated. Both must leave the earlier network, send no signal and ask no unit question.
TEST_F(SimulationManagerTest, AFailedEpanetJsImportLeavesTheModel)
{
    importContent("small.inp", smallNetworkInp());
    takeEvents();

    // The extension decides how the content is read, in capitals too. The bytes are a valid input
    // file, yet they are refused because they are not SQLite.
    importContent("model.EJSDB", smallNetworkInp());
    ASSERT_TRUE(QTest::qWaitFor([] { return openWindow<QMessageBox>("epanet-js import failed"); }));
    QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text,
              "The selected SQLite project could not be recognized as an epanet-js project.");
    EXPECT_EQ(boxes[0].details, "The selected file is not a SQLite database.");

    // The pipe runs from node 2 to node 9, which the project does not have.
    const QString danglingPipe = "INSERT INTO pipes VALUES (22, 'P22', 2, 9, 10, 300, 100)";
    importContent("bad.ejsdb", epanetJsProject(R"({"flow": "l/s"})", {danglingPipe}));
    ASSERT_TRUE(QTest::qWaitFor([] { return openWindow<QMessageBox>("epanet-js import failed"); }));
    boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "The epanet-js project was recognized, but it could not be "
                             "translated into the ZARVO hydraulic model.");
    // The start of the text or a blank line must come first, so the match is a whole entry and not
    // words inside another message. The location has to name the table and the row of the bad
    // pipe.
    EXPECT_TRUE(boxes[0].details.contains(QRegularExpression(
        "(^|\\n\\n)Error \\[[a-z-]+\\] \\(pipes id=22\\): [^\\n]+")))
        << boxes[0].details.toStdString();
    // The expected count is taken from the text itself, so what this really tests is the form of
    // the entries.
    expectConversionDetails(boxes[0].details, boxes[0].details.count("\n\n") + 1);

    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_EQ(data.networkHydraulic().name, "small");
    EXPECT_EQ(openWindow<QDialog>(epanet_js_unit_dialog_title), nullptr);
}

// Only one project import can be pending, and a further project is ignored without a word. Input
// files do not share that limit: they are imported at once, and the pending project replaces them
// when its turn comes.
TEST_F(SimulationManagerTest, ASecondEpanetJsProjectWhilePendingIsDropped)
{
    importContent("first.ejsdb", epanetJsProject(R"({"flow": "l/s"})"));
    // Input file text under a project name would fail with a box if it were ever read. That makes
    // a missing failure box the proof that this call was dropped.
    importContent("second.ejsdb", smallNetworkInp());
    importContent("small.inp", smallNetworkInp());
    EXPECT_EQ(takeEvents(), QStringList({"Imported"})) << "an input file goes ahead at once";

    // The name goes from "small" to "Hill Town" here, since the first project is imported last.
    ASSERT_TRUE(QTest::qWaitFor([this] { return data.networkHydraulic().name == "Hill Town"; }));
    // Gives a box for the second project, if one were on its way, a chance to open before the
    // boxes are checked.
    QCoreApplication::processEvents();
    for (const MessageBoxText& box : takeMessageBoxes())
        EXPECT_NE(box.title, "epanet-js import failed") << "the second project never ran";
    if (QDialog* unitDialog = openWindow<QDialog>(epanet_js_unit_dialog_title))
        unitDialog->close();
}

namespace {

// A pump from the reservoir to the junction, a tank behind the junction, and
// the curves the pump names.
QStringList pumpAndTank(const QString& efficiencyPoints)
{
    // Statements to run on top of the base project, tables before their rows. Pump 20 joins nodes
    // 1 and 2, and pipe 22 leads from node 2 to tank 5. The points go into a quoted SQL string, so
    // they must not contain a single quote.
    return {"CREATE TABLE curves (id INTEGER, label TEXT, type TEXT, points TEXT)",
            "INSERT INTO curves VALUES (40, 'PumpCurve', 'pump', '[[10, 30]]')",
            QStringLiteral("INSERT INTO curves VALUES (41, 'Efficiency', 'efficiency', '%1')").arg(efficiencyPoints),
            "CREATE TABLE pumps (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER, "
            "definition_type TEXT, curve_id INTEGER, curve_points TEXT, efficiency_curve_id INTEGER)",
            "INSERT INTO pumps VALUES (20, 'PU20', 1, 2, 'curve', 40, NULL, 41)",
            "CREATE TABLE tanks (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, elevation REAL, "
            "initial_level REAL, min_level REAL, max_level REAL, diameter REAL)",
            "INSERT INTO tanks VALUES (5, 'T5', 0.002, 0, 30, 2, 1, 5, 10)",
            "INSERT INTO pipes VALUES (22, 'P22', 2, 5, 100, 300, 100)"};
}

QStringList entriesOf(const QString& details)
{
    return details.split("\n\n");
}

} // namespace

// Two structured controls under one id once gave two controls one ID and
// one UUID, and the warnings asked the user to mend a UUID.
TEST_F(SimulationManagerTest, ARepeatedControlIdGetsAnIdAndAUuidOfItsOwn)
{
    // The third id is the one the second would have been given first.
    const QString controls = R"([
        {"id": "fill", "type": "level-setting", "linkId": 20, "tankId": 5, "on": {"level": 1}, "off": {"level": 3}},
        {"id": "fill", "type": "level-setting", "linkId": 20, "tankId": 5, "on": {"level": 2}, "off": {"level": 4}},
        {"id": "fill-2", "type": "level-setting", "linkId": 20, "tankId": 5, "on": {"level": 1}}])";
    // The JSON is placed in a quoted SQL string as it stands, which works because it uses double
    // quotes only.
    const QStringList table{"CREATE TABLE controls (id INTEGER, data TEXT)",
                            QStringLiteral("INSERT INTO controls VALUES (1, '%1')").arg(controls)};
    importContent("town.ejsdb", epanetJsProject(R"({"flow": "l/s", "level": "m"})", pumpAndTank("[[10, 70]]") + table));
    // Has to come before the wait below: the warnings box does not open while the unit question is
    // unanswered.
    ASSERT_TRUE(cancelUnitQuestion());
    ASSERT_TRUE(QTest::qWaitFor([] { return openWindow<QMessageBox>("Project imported with warnings"); }));
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    const QStringList entries = entriesOf(boxes[0].details);
    // The search for a free id must look at the whole list, not just the controls read so far:
    // "fill-2" belongs to the third control, so the second gets "fill-3".
    EXPECT_TRUE(entries.contains("Warning [generated-control-id] (controls): epanet-js structured control 2 repeats "
                                 "id 'fill'; ZARVO generated id 'fill-3'."))
        << boxes[0].details.toStdString();
    // IDs that still clashed would be a reason to refuse a run, so no such entry may remain after
    // the renaming.
    for (const QString& entry : entries)
        EXPECT_FALSE(entry.contains("[not-runnable]")) << entry.toStdString();

    QStringList ids;
    QSet<QUuid> uuids;
    for (const HydraulicControlSimple& control : data.networkHydraulic().controlsSimple) {
        ids.append(control.id);
        uuids.insert(control.uuid);
    }
    // Each "on" and each "off" becomes a simple control of its own, with a suffix to tell them
    // apart. The third has no "off", which makes 2 + 2 + 1 = 5, in the order of the project.
    EXPECT_EQ(ids, QStringList({"fill_ON", "fill_OFF", "fill-3_ON", "fill-3_OFF", "fill-2_ON"}));
    // The set keeps equal values once, so 5 entries mean that no two controls share a UUID.
    EXPECT_EQ(uuids.size(), 5);
}

// A curve the engine refuses is named with its pump, once, and not as a
// lookup that failed.
TEST_F(SimulationManagerTest, ARefusedEfficiencyCurveIsNamedWithItsPump)
{
    // An efficiency of -5 is the refused value. The same project with 70 is used in the test
    // above.
    importContent("town.ejsdb", epanetJsProject(R"({"flow": "l/s"})", pumpAndTank("[[10, -5]]")));
    ASSERT_TRUE(cancelUnitQuestion());
    ASSERT_TRUE(QTest::qWaitFor([] { return openWindow<QMessageBox>("Project imported with warnings"); }));
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    const QStringList entries = entriesOf(boxes[0].details);
    // Keeps the entries that mention the pump. Exactly one is allowed, so the same fault may not
    // be reported a second time in other words.
    const QStringList pump = entries.filter("PU20");
    ASSERT_EQ(pump.size(), 1) << boxes[0].details.toStdString();
    EXPECT_TRUE(pump[0].contains("efficiency curve 'Efficiency'")) << pump[0].toStdString();
    EXPECT_FALSE(boxes[0].details.contains("Could not resolve")) << boxes[0].details.toStdString();
}

// The first argument says where to read and the second what to call it: the name is used in the
// failure box and, without its extension, for the network. If either is empty, the call does
// nothing and shows nothing.
TEST_F(SimulationManagerTest, ExamplesComeFromTheirResourcePath)
{
    manager->importNetworkProjectResource(":/examples/missing.inp", "Missing example.inp");
    QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Example project failed");
    EXPECT_TRUE(boxes[0].text.endsWith(": Missing example.inp"));

    // An ordinary file serves as well as a resource path. It is called "stored" on disk so that
    // the name "Example net" can only come from the second argument.
    const zarvo::test::TemporaryDirectory folder;
    zarvo::test::writeTextFile(folder.file("stored.inp"), smallNetworkInp().toStdString());
    manager->importNetworkProjectResource(QString::fromStdString(folder.file("stored.inp").string()),
                                          "Example net.inp");
    EXPECT_EQ(takeEvents(), QStringList({"Imported"}));
    EXPECT_EQ(data.networkHydraulic().name, "Example net");
    manager->importNetworkProjectResource(QString(), "x.inp");
    manager->importNetworkProjectResource("x.inp", QString());
    EXPECT_TRUE(takeMessageBoxes().isEmpty());
}

namespace {

// Encodes a small image in memory, to have real binary content for a file that only claims to be
// an input file.
QByteArray pngPicture()
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return buffer.data();
}

// One project of the table below: a label for the trace, the SQL added to the base project, and
// the texts its warnings must contain. The units come last and have a default, so most cases can
// leave them out.
struct OpenedProject {
    const char* name;
    QStringList extra;
    QStringList named; // in the warnings
    QString units = R"({"flow": "l/s"})";
};

// Only inserts the row, so the statement that creates the table must come before it. A single
// quote in the JSON would end the SQL string early.
QString simulationSettings(const QString& json)
{
    return QStringLiteral("INSERT INTO simulation_settings VALUES (1, '%1')").arg(json);
}

} // namespace

// A file holding no node would replace the network with an empty one: it is
// refused, and the box saying why outlives the file dialog it came from.
TEST_F(SimulationManagerTest, APickedFileWithoutANetworkIsRefusedAndTheBoxStays)
{
    struct Case {
        const char* fileName;
        QByteArray content;
        QString title;
        QString why;
    };
    const QString inpFailed = "EPANET import failed";
    // The first three fail as input files: nothing at all, prose and binary data. The last is a
    // proper project database with a pattern but no table of nodes, so it is recognized and
    // refused for its content.
    const QList<Case> cases = {
        {"empty.inp", QByteArray(), inpFailed, "empty.inp does not contain a network"},
        {"notes.inp", "Meeting on Monday\nbring the valve plans\n", inpFailed,
         "notes.inp does not contain a network"},
        {"picture.inp", pngPicture(), inpFailed, "picture.inp does not contain a network"},
        {"patterns.ejsdb",
         zarvo::test::sqliteDatabase(
             {"CREATE TABLE project (id INTEGER, settings TEXT)",
              R"(INSERT INTO project VALUES (1, '{"name": "Only patterns", "units": {"flow": "l/s"}}'))",
              "CREATE TABLE patterns (id INTEGER, label TEXT, multipliers TEXT)",
              "INSERT INTO patterns VALUES (5, 'day', '[1, 1.5]')"}),
         "epanet-js import failed", "The epanet-js project does not contain a network"},
    };
    // Gives the model something to lose, so that each refusal can be shown to leave it alone.
    importContent("small.inp", smallNetworkInp());
    takeEvents();
    const zarvo::test::TemporaryDirectory folder;
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const std::filesystem::path path = folder.file(c.fileName);
        zarvo::test::writeTextFile(path, c.content.toStdString());

        // Returns while the file dialog is still open, which lets the test pick the file in the
        // next step.
        manager->importNetworkProject();
        ASSERT_TRUE(pickInFileDialog(QString::fromStdString(path.string())));
        // Both conditions matter: a box that belonged to the file dialog could be open for a
        // moment and vanish with it, so the dialog must be gone while the box is there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return openFileDialogs() == 0 && openWindow<QMessageBox>(c.title); }));
        QTest::qWait(1); // one more turn: nothing else goes with the dialog

        const QList<MessageBoxText> boxes = takeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, c.title);
        // The reason names the file, or the project as a whole for a database, followed by the
        // same explanation in all four cases.
        EXPECT_TRUE(boxes[0].details.contains(c.why + ": no junction, reservoir or tank"))
            << boxes[0].details.toStdString();
        EXPECT_TRUE(takeEvents().isEmpty());
        EXPECT_EQ(data.networkHydraulic().name, "small");
        EXPECT_EQ(data.networkHydraulic().junctions.size(), 1);
    }
}

// A project picked in the file dialog that asks the unit-system question
// and has warnings: the question comes alone over the window, and the
// warnings only once it is answered, over the window too.
TEST_F(SimulationManagerTest, TheUnitQuestionAndTheWarningsOfAProjectComeOneAfterTheOther)
{
    const zarvo::test::TemporaryDirectory folder;
    const std::filesystem::path path = folder.file("town.ejsdb");
    const QByteArray project = epanetJsProject(R"({"flow": "l/s", "length": "ft", "pressure": "m"})");
    zarvo::test::writeTextFile(path, project.toStdString());
    window.show();
    // Both ways of turning the question down count as an answer, so either must release the
    // warnings. The second round imports the same file again.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        manager->importNetworkProject();
        ASSERT_TRUE(pickInFileDialog(QString::fromStdString(path.string())));
        ASSERT_TRUE(QTest::qWaitFor([] { return openWindow<QDialog>(epanet_js_unit_dialog_title) != nullptr; }));
        QDialog* question = openWindow<QDialog>(epanet_js_unit_dialog_title);
        // The question belongs to the window and not to the file dialog, which closes once the
        // file is picked and would take its children with it.
        EXPECT_EQ(question->parentWidget(), &window);
        EXPECT_EQ(openWindow<QMessageBox>("Project imported with warnings"), nullptr) << "one box at a time";

        if (escape)
            QTest::keyClick(question, Qt::Key_Escape);
        else
            QTest::mouseClick(question->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return openWindow<QMessageBox>("Project imported with warnings"); }));
        EXPECT_EQ(openWindow<QDialog>(epanet_js_unit_dialog_title), nullptr);
        EXPECT_EQ(openWindow<QMessageBox>("Project imported with warnings")->parentWidget(), &window);
        // Also clears the box away, so the next round's check that no warnings are open yet is not
        // met by this one.
        ASSERT_EQ(takeMessageBoxes().size(), 1);
    }
}

// The import succeeds here, unlike with the refused files above, but its warnings must survive the
// closing of the file dialog in the same way.
TEST_F(SimulationManagerTest, TheWarningsOfAPickedFileOutliveTheFileDialog)
{
    const zarvo::test::TemporaryDirectory folder;
    zarvo::test::writeTextFile(folder.file("lossy.inp"),
                               smallNetworkInp("[REPORT]\nSetting Above 5\n").toStdString());
    window.show();

    manager->importNetworkProject();
    ASSERT_TRUE(pickInFileDialog(QString::fromStdString(folder.file("lossy.inp").string())));
    ASSERT_TRUE(QTest::qWaitFor([] { return openFileDialogs() == 0; }));
    // One more turn of the event loop, so that anything due to be deleted along with the dialog is
    // gone before the boxes are counted.
    QTest::qWait(1);

    EXPECT_EQ(takeEvents(), QStringList({"Imported"}));
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Project imported with warnings");
}

// Longitudes and latitudes without a UNITS line are placed as metres around
// 0 deg, 0 deg, a network a few centimetres wide: the import says so, and
// what would place them.
TEST_F(SimulationManagerTest, CoordinatesWithoutUnitsAreReportedWithTheImport)
{
    QByteArray lonLat = smallNetworkInp();
    // Swaps in degree-like values and removes the UNITS METERS line, so the file no longer says
    // what its coordinates mean.
    lonLat.replace("R1 0 0\nJ1 1 0\n[BACKDROP]\nUNITS METERS\n", "R1 8.53 47.37\nJ1 8.545 47.376\n");
    const zarvo::test::TemporaryDirectory folder;
    zarvo::test::writeTextFile(folder.file("town.inp"), lonLat.toStdString());
    window.show();
    manager->importNetworkProject();
    ASSERT_TRUE(pickInFileDialog(QString::fromStdString(folder.file("town.inp").string())));
    ASSERT_TRUE(QTest::qWaitFor([] { return openFileDialogs() == 0; }));
    QTest::qWait(1);

    EXPECT_EQ(takeEvents(), QStringList({"Imported"}));
    const auto& junctions = data.networkHydraulic().junctions;
    ASSERT_EQ(junctions.size(), 1);
    // Read as metres and centered, J1 lies 0.0075 m from the middle, about 7e-8 degrees. Without
    // the centering its 8.545 m would come to about 8e-5 degrees and fail, as would 8.545 read as
    // degrees.
    EXPECT_LT(std::abs(junctions.first().coordinate.longitude), 1e-6) << "placed at 0 deg, 0 deg";
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Project imported with warnings");
    EXPECT_TRUE(boxes[0].details.contains("look like longitudes and latitudes, but the file does not declare them "
                                          "as degrees; ZARVO interpreted one map unit as one metre and centered the "
                                          "network at WGS84 0°,0°. A [BACKDROP] line UNITS DEGREES places them as "
                                          "longitudes and latitudes."))
        << boxes[0].details.toStdString();
}

// Projects that once opened without a word and then could not run or be
// exported: the warnings shown when they open name the entity or option and
// the rule a run or an export would stop at.
TEST_F(SimulationManagerTest, WhatARunOrAnExportWouldRefuseIsShownWhenAProjectOpens)
{
    const QString settingsTable = "CREATE TABLE simulation_settings (id INTEGER, data TEXT)";
    // Ties the added junction 3 to node 2, so that the cases differ from a sound network only in
    // their labels.
    const QString secondPipe = "INSERT INTO pipes VALUES (22, 'P22', 2, 3, 100, 300, 100)";
    const QString curves = "CREATE TABLE curves (id INTEGER, label TEXT, type TEXT, points TEXT)";
    const QString pumps = "CREATE TABLE pumps (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER, "
                          "definition_type TEXT, curve_id INTEGER, curve_points TEXT, efficiency_curve_id INTEGER)";
    const QString patterns = "CREATE TABLE patterns (id INTEGER, label TEXT, multipliers TEXT)";
    // Each case has one fault. The first four are clashing names, including one that arises only
    // after trimming and one where a junction without a label gets the ID "junctions-3", which
    // another already has. The others are option values, chemical names and curves just outside
    // what a run or an export accepts.
    const OpenedProject cases[] = {
        {"the same label on two junctions",
         {"INSERT INTO junctions VALUES (3, 'J2', 0.002, 0, 0)", secondPipe},
         {"J2: Junction ID is duplicated in the EPANET node namespace"}},
        {"a label equal after trimming",
         {"INSERT INTO junctions VALUES (3, ' J2 ', 0.002, 0, 0)", secondPipe},
         {"J2: Junction ID is duplicated in the EPANET node namespace"}},
        {"a label equal to a generated ID",
         {"INSERT INTO junctions VALUES (3, NULL, 0.002, 0, 0)", "INSERT INTO junctions VALUES (4, 'junctions-3', 0.003, 0, 0)",
          secondPipe, "INSERT INTO pipes VALUES (23, 'P23', 3, 4, 100, 300, 100)"},
         {"junctions-3: Junction ID is duplicated in the EPANET node namespace"}},
        {"a duplicated pattern label",
         {patterns, "INSERT INTO patterns VALUES (60, 'Day', '[1.0, 1.5]')",
          "INSERT INTO patterns VALUES (61, 'Day', '[1.0, 2.5]')"},
         {"Day: Time pattern ID is duplicated in the EPANET pattern namespace"}},
        {"viscosity 0", {settingsTable, simulationSettings(R"({"viscosity": 0})")},
         {"VISCOSITY 0 in [OPTIONS]: must be above 0"}},
        {"maximum trials 0", {settingsTable, simulationSettings(R"({"maximumTrials": 0})")},
         {"TRIALS 0 in [OPTIONS]: must be a whole number from 1 up"}},
        {"global efficiency 0", {settingsTable, simulationSettings(R"({"energyGlobalEfficiency": 0})")},
         {"GLOBAL EFFIC 0 % in [ENERGY]: must be above 1 and at most 100"}},
        {"damping limit -1", {settingsTable, simulationSettings(R"({"dampingLimit": -1})")},
         {"DAMPLIMIT -1 in [OPTIONS]: must be 0 or more"}},
        {"limiting potential -1", {settingsTable, simulationSettings(R"({"reactionLimitingPotential": -1})")},
         {"limiting_concentration_mg_per_l: must be finite and non-negative"},
         R"({"flow": "l/s", "chemicalConcentration": "mg/L"})"},
        // Chemical names an export could not write back as the same analysis.
        {"a chemical named Tracer",
         {settingsTable, simulationSettings(R"({"qualitySimulationType": "chemical", "qualityChemicalName": "Tracer"})")},
         {"The chemical name \"Tracer\" cannot be written to an EPANET INP file: it begins with TRACE, which is read "
          "as an analysis type"}},
        {"a chemical name over 31 bytes",
         {settingsTable,
          simulationSettings(R"({"qualitySimulationType": "chemical", "qualityChemicalName": "Monochloramine and free chlorine"})")},
         {"The chemical name \"Monochloramine and free chlorine\" cannot be written to an EPANET INP file: it is "
          "longer than 31 bytes"}},
        {"a chemical name with a quote",
         {settingsTable, simulationSettings(R"({"qualitySimulationType": "chemical", "qualityChemicalName": "Cl\"2"})")},
         {"The chemical name \"Cl\"2\" cannot be written to an EPANET INP file: it contains a '\"'"}},
        {"unbalanced trials -1",
         {settingsTable, simulationSettings(R"({"unbalancedMode": "CONTINUE", "unbalancedExtraTrials": -1})")},
         {"Unbalanced continuation trials cannot be negative"}},
        {"report start 2^31-1",
         {settingsTable, simulationSettings(R"({"timing": {"duration": 7200, "reportStart": 2147483647}})")},
         {"REPORT START 2147483647 s in [TIMES]: must not be later than the DURATION, 7200 s"}},
        {"an efficiency point of -5",
         {curves, "INSERT INTO curves VALUES (40, 'PumpCurve', 'pump', '[[10, 30]]')",
          "INSERT INTO curves VALUES (41, 'Efficiency', 'efficiency', '[[10, -5]]')", pumps,
          "INSERT INTO pumps VALUES (20, 'PU20', 1, 2, 'curve', 40, NULL, 41)"},
         {"[not-runnable]: Efficiency: Pump efficiency curve"}},
        {"a three-point pump curve not starting at zero flow",
         {curves, "INSERT INTO curves VALUES (40, 'PumpCurve', 'pump', '[[10, 50], [20, 40], [30, 20]]')", pumps,
          "INSERT INTO pumps VALUES (20, 'PU20', 1, 2, 'curve', 40, NULL, NULL)"},
         {"PumpCurve: Three-point pump curve must start at zero flow"}},
    };
    for (const OpenedProject& c : cases) {
        SCOPED_TRACE(c.name);
        importContent("town.ejsdb", epanetJsProject(c.units, c.extra));
        // The default units give only the flow, and the question is asked all the same; it must be
        // answered before the warnings open.
        ASSERT_TRUE(cancelUnitQuestion());
        ASSERT_TRUE(QTest::qWaitFor([] { return openWindow<QMessageBox>("Project imported with warnings"); }));
        const QList<MessageBoxText> boxes = takeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1);
        // The texts need only be contained in the details, because a project can bring other
        // warnings along.
        for (const QString& text : c.named)
            EXPECT_TRUE(boxes[0].details.contains(text)) << text.toStdString() << "\n" << boxes[0].details.toStdString();
        expectConversionDetails(boxes[0].details, boxes[0].details.count("\n\n") + 1);
    }
}

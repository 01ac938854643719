/*
 * These tests export networks through the simulation manager and check the message boxes it shows,
 * the file it leaves in a temporary folder and, where one was written, often what a new import
 * reads from it. The fixture stands in for the user at the save dialog and can import an epanet-js
 * project with chosen settings. Message boxes and events are taken out of the fixture as they are
 * checked, so what a step leaves untaken would be met by the next one.
 */
#include "simulation/simulation_manager.h"

#include "import/epanet_inp_importer.h"

#include "epanet_js_unit_question.h"
#include "hill_town_project.h"
#include "qstring_printer.h"
#include "simulation_manager_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace {

// A Qt message handler is a plain function that cannot capture anything, so what it collects has
// to live outside the test.
QStringList warnings;

// Messages of other types are dropped while this handler is installed; they are not passed on to
// the previous one.
void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

// A test starts with the small network imported and the events of that import already taken.
class SimulationManagerExportTest : public SimulationManagerTest {
protected:
    SimulationManagerExportTest()
    {
        importContent("small.inp", smallNetworkInp());
        takeEvents();
    }

    // Answers the save dialog as a user typing the name would.
    void exportAs(const QString& typed)
    {
        // The runner replaces the showing of the dialog: it notes how the manager set the dialog
        // up, fills in the name and returns the result. If the manager never gets as far as a
        // dialog, the notes stay as they were.
        manager->setExportFileDialogRunner([this, typed](QFileDialog& dialog) {
            shown = {dialog.windowTitle(), dialog.nameFilters().join(";"), dialog.defaultSuffix(),
                     QString::number(dialog.acceptMode())};
            // The folder is set before the file is selected, so a bare name lands in the temporary
            // folder.
            dialog.setDirectory(folderPath());
            dialog.selectFile(typed);
            // An empty name stands for a user who closes the dialog without saving.
            return typed.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
        });
        manager->exportEpanetNetwork();
    }

    // Imports a project whose simulation settings are this JSON, past the
    // unit question; the warnings box it shows is returned.
    QList<MessageBoxText> importWithSettings(const QString& settings)
    {
        // The settings are pasted into a quoted SQL text, so they must not contain a single quote.
        importContent("hill.ejsdb",
                      epanetJsProject(R"({"flow": "l/s"})",
                                      {"CREATE TABLE simulation_settings (id INTEGER, data TEXT)",
                                       QStringLiteral("INSERT INTO simulation_settings VALUES (1, '%1')").arg(settings)}));
        // An empty list means that the unit question or the warnings box did not appear, which is
        // why callers check the number of boxes before they read one.
        if (!cancelUnitQuestion()
            || !QTest::qWaitFor([] { return openWindow<QMessageBox>("Project imported with warnings"); }))
            return {};
        EXPECT_EQ(takeEvents(), QStringList({"Imported"}));
        return takeMessageBoxes();
    }

    QString folderPath() const { return QString::fromStdString(folder.path().string()); }
    QString path(const QString& name) const { return QDir(folderPath()).filePath(name); }

    zarvo::test::TemporaryDirectory folder;
    QStringList shown;
};

} // namespace

TEST_F(SimulationManagerExportTest, TheNetworkIsWrittenAsAnInputFileThatImportsAgain)
{
    exportAs("plan");
    EXPECT_EQ(shown, QStringList({"Export EPANET network", "EPANET INP files (*.inp)", "inp",
                                  QString::number(QFileDialog::AcceptSave)}));
    EXPECT_TRUE(takeMessageBoxes().isEmpty());
    ASSERT_TRUE(QFileInfo::exists(path("plan.inp"))) << "the dialog adds the default suffix";

    const EpanetResultImport again = importEpanetInp(path("plan.inp"));
    ASSERT_TRUE(again.status.ok) << again.status.message.toStdString();
    ASSERT_EQ(again.network.junctions.size(), 1);
    EXPECT_EQ(again.network.junctions.first().id, "J1");
    // The model holds demands in m³/h and diameters in mm, so the expected values do not depend on
    // the units the file is written in.
    EXPECT_NEAR(again.network.junctions.first().demands.first().baseDemandM3PerH, 36.0, 1e-9);
    ASSERT_EQ(again.network.pipes.size(), 1);
    EXPECT_NEAR(again.network.pipes.first().diameterMm, 300.0, 1e-9);

    // An extension in capitals is accepted, and the name stays as typed without a second suffix.
    exportAs("Plan.INP");
    EXPECT_TRUE(QFileInfo::exists(path("Plan.INP")));
    EXPECT_TRUE(takeMessageBoxes().isEmpty());
}

TEST_F(SimulationManagerExportTest, OnlyInputFilesAreWritten)
{
    // A name that already has another extension is refused with a message instead of being
    // changed, and the folder stays empty.
    exportAs("plan.ejsdb");
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Unsupported EPANET export format");
    EXPECT_TRUE(boxes[0].text.startsWith("ZARVO currently exports EPANET .inp files only."));
    EXPECT_TRUE(QDir(folderPath()).isEmpty());

    // Cancelling is not an error: there is neither a box nor a file.
    exportAs(QString());
    EXPECT_TRUE(takeMessageBoxes().isEmpty());
    EXPECT_TRUE(QDir(folderPath()).isEmpty());
}

TEST_F(SimulationManagerExportTest, TwoQualityAnalysesAreRefusedByTheRunner)
{
    WaterQualitySolverOptions age;
    age.analysisType = WaterQualityAnalysisType::WaterAge;
    WaterQualitySolverOptions chemical;
    chemical.analysisType = WaterQualityAnalysisType::Chemical;
    NetworkHydraulic network = data.networkHydraulic();
    // The network stays the same and only the analyses change, so the refusal can come from
    // nothing else.
    data.replaceNetworkHydraulic(network, {age, chemical});

    warnings.clear();
    // The handler applies to the whole process, so it is installed for this one export and the
    // previous one is put back before any check can leave the test.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    exportAs("plan.inp");
    qInstallMessageHandler(previous);
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "EPANET export failed");
    EXPECT_TRUE(boxes[0].text.startsWith(
        "An EPANET INP file can contain only one water-quality analysis configuration"))
        << boxes[0].text.toStdString();
    // The log has to hold one whole entry made of this prefix and the exact text of the box.
    EXPECT_TRUE(warnings.contains("EPANET INP export failed: " + boxes[0].text))
        << warnings.join("|").toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("plan.inp")));
}

TEST_F(SimulationManagerExportTest, AnUnwritableTargetIsReported)
{
    // A folder with the file's name cannot be opened for writing by any user, whereas a permission
    // bit would not stop a privileged one.
    ASSERT_TRUE(QDir(folderPath()).mkdir("plan.inp"));
    exportAs("plan.inp");
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "EPANET export failed");
    EXPECT_TRUE(boxes[0].text.startsWith("Could not open the selected file for writing:\n"));
}

TEST_F(SimulationManagerExportTest, TextsCutToFitTheirLinesAreShownAfterTheFileIsWritten)
{
    NetworkHydraulic network = data.networkHydraulic();
    HydraulicMapLabel label;
    label.id = "L1";
    label.uuid = QUuid::createUuid();
    label.text = QString(1500, QLatin1Char('x'));
    // The network is a copy, so the label reaches the model only through the replacement on the
    // next line.
    network.mapLabels = {label};
    data.replaceNetworkHydraulic(network, data.simulationQualityRunOptions());

    exportAs("plan.inp");
    EXPECT_TRUE(QFileInfo::exists(path("plan.inp")));
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "EPANET export warnings");
    EXPECT_TRUE(boxes[0].text.startsWith("The network was exported with these changes:\nL1: A map label text was "
                                         "cut to "))
        << boxes[0].text.toStdString();
    // Only the original length is pinned; how many bytes were kept is left open between the two
    // checks.
    EXPECT_TRUE(boxes[0].text.endsWith(" of its 1500 bytes to fit one line of the EPANET INP file"));
    // The shortened label must still give a file that the importer accepts.
    EXPECT_TRUE(importEpanetInp(path("plan.inp")).status.ok);
}

// Every entity can carry a change: the box names the first 20, its details
// the next ones up to the 1,000th, and the rest are counted.
TEST_F(SimulationManagerExportTest, ManyChangesAreBoundedInTheBoxAndItsDetails)
{
    NetworkHydraulic network = data.networkHydraulic();
    for (int i = 0; i < 1005; ++i) {
        HydraulicMapLabel label;
        label.id = QStringLiteral("L%1").arg(i);
        label.uuid = QUuid::createUuid();
        // The quotes in the text make each of the 1005 labels yield one change.
        label.text = QStringLiteral("say \"hi\"");
        network.mapLabels.append(label);
    }
    data.replaceNetworkHydraulic(network, data.simulationQualityRunOptions());

    exportAs("plan.inp");
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    const QStringList text = boxes[0].text.split('\n');
    // One heading, the 20 changes L0 to L19 and one closing line make 22.
    ASSERT_EQ(text.size(), 22) << boxes[0].text.toStdString();
    EXPECT_EQ(text[0], "The network was exported with these changes:");
    EXPECT_TRUE(text[1].startsWith("L0: ")) << text[1].toStdString();
    EXPECT_TRUE(text[20].startsWith("L19: ")) << text[20].toStdString();
    // 1005 changes less the 20 shown in the box leave 985.
    EXPECT_EQ(text[21], "985 more changes are listed in the details.");
    const QStringList details = boxes[0].details.split('\n');
    // The details go on from L20 to L999, which is 980 lines, and end with a line that counts the
    // rest: 1005 less 1000 is 5.
    ASSERT_EQ(details.size(), 981);
    EXPECT_TRUE(details[0].startsWith("L20: ")) << details[0].toStdString();
    EXPECT_TRUE(details[979].startsWith("L999: ")) << details[979].toStdString();
    EXPECT_EQ(details[980], "5 more changes are not listed here.");
    EXPECT_TRUE(importEpanetInp(path("plan.inp")).status.ok);
}

// A tag edited with a line break is written on one line, and the box names
// the junction and what the file holds instead.
TEST_F(SimulationManagerExportTest, ALineBreakInATagIsShownAfterTheFileIsWritten)
{
    NetworkHydraulic network = data.networkHydraulic();
    // The line break is put straight into the model, so the export is the step that has to deal
    // with it.
    network.junctions[0].metadata.tags = {"zone\nA"};
    data.replaceNetworkHydraulic(network, data.simulationQualityRunOptions());

    exportAs("plan.inp");
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "EPANET export warnings");
    // The whole text is compared, so a second change in the export would fail here too.
    EXPECT_EQ(boxes[0].text, "The network was exported with these changes:\nJ1: The tag of junction J1 was written as "
                             "\"zone A\": an EPANET INP file holds a tag on one line, so each line break became a blank");
    const EpanetResultImport again = importEpanetInp(path("plan.inp"));
    ASSERT_TRUE(again.status.ok);
    EXPECT_EQ(again.network.junctions.first().metadata.tags, QStringList{"zone A"});
}

// An epanet-js chemical name holding a line break of any kind is written on
// one line, and the box names the chemical and what the file holds instead.
TEST_F(SimulationManagerExportTest, ALineBreakInAChemicalNameIsShownAfterTheFileIsWritten)
{
    // The escape goes into the JSON as a backslash sequence and becomes a real line break only
    // when the project is read. The box then shows \n and \r as \x0a and \x0d, but the two Unicode
    // separators as <U+0085> and <U+2028>.
    const struct {
        const char* escape; // in the project's JSON
        const char* shown;
    } cases[] = {{"\\u0085", "<U+0085>"}, {"\\n", "\\x0a"}, {"\\r", "\\x0d"}, {"\\u2028", "<U+2028>"}};
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The first argument is the escape, put inside the name; a project that failed to import
        // would return no box and end the case here.
        ASSERT_FALSE(importWithSettings(QStringLiteral(R"({"qualitySimulationType": "chemical", )"
                                                       R"("qualityChemicalName": "Chlo%1rine"})")
                                            .arg(QLatin1String(c.escape)))
                         .isEmpty());

        exportAs("plan.inp");
        const QList<MessageBoxText> boxes = takeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "EPANET export warnings");
        const QStringList lines = boxes[0].text.split('\n');
        EXPECT_EQ(lines.value(0), "The network was exported with these changes:");
        // The line has to match as a whole but may stand among others, so further changes in the
        // box do not matter.
        EXPECT_TRUE(lines.contains(QStringLiteral("The chemical name \"Chlo%1rine\" was written as \"Chlo rine\": an "
                                                  "EPANET INP file holds a chemical name on one line, so each line "
                                                  "break became a blank")
                                       .arg(QLatin1String(c.shown))))
            << boxes[0].text.toStdString();
        const EpanetResultImport again = importEpanetInp(path("plan.inp"));
        ASSERT_TRUE(again.status.ok) << again.status.message.toStdString();
        ASSERT_EQ(again.qualityAnalyses.size(), 1);
        EXPECT_EQ(again.qualityAnalyses[0].chemicalName, "Chlo rine");
    }
}

// An epanet-js number the engine cannot take as it stands keeps the model's
// default: the import names the setting, the value found and the value kept,
// and that value is what the export writes.
TEST_F(SimulationManagerExportTest, ANumberKeptAtItsDefaultIsToldAtImportAndExportedAsTheDefault)
{
    // The cases cover a fraction, a number written as text, null and a boolean. A text fails even
    // when it spells the default: "2" for checkFrequency is reported, although the value kept is 2
    // as well.
    const struct {
        const char* settings;
        const char* warning;
        const char* option; // its line in [OPTIONS]
        double written;
    } cases[] = {
        {R"({"checkFrequency": 1.5})", "checkFrequency 1.5 is not a whole number; ZARVO kept its default 2.",
         "CHECKFREQ", 2},
        {R"({"checkFrequency": "2"})", "checkFrequency \"2\" is not a whole number; ZARVO kept its default 2.",
         "CHECKFREQ", 2},
        {R"({"checkFrequency": null})", "checkFrequency null is not a whole number; ZARVO kept its default 2.",
         "CHECKFREQ", 2},
        {R"({"maximumCheck": 0.5})", "maximumCheck 0.5 is not a whole number; ZARVO kept its default 10.",
         "MAXCHECK", 10},
        {R"({"maximumCheck": null})", "maximumCheck null is not a whole number; ZARVO kept its default 10.",
         "MAXCHECK", 10},
        {R"({"globalDemandMultiplier": "0"})",
         "globalDemandMultiplier \"0\" is not a number; ZARVO kept its default 1.", "DEMAND MULTIPLIER", 1},
        {R"({"globalDemandMultiplier": null})",
         "globalDemandMultiplier null is not a number; ZARVO kept its default 1.", "DEMAND MULTIPLIER", 1},
        {R"({"globalDemandMultiplier": false})",
         "globalDemandMultiplier false is not a number; ZARVO kept its default 1.", "DEMAND MULTIPLIER", 1},
    };
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        const QList<MessageBoxText> imported = importWithSettings(QLatin1String(c.settings));
        ASSERT_EQ(imported.size(), 1);
        const QString told = QStringLiteral("Warning [invalid-numeric-setting] (simulation_settings): epanet-js %1")
                                 .arg(QString::fromUtf8(c.warning));
        // The details separate their entries by an empty line, so each piece is compared as one
        // complete warning.
        EXPECT_TRUE(imported[0].details.split("\n\n").contains(told)) << imported[0].details.toStdString();

        exportAs("plan.inp");
        // Warnings are allowed here; only a refused export would make the reading below pointless.
        for (const MessageBoxText& box : takeMessageBoxes())
            EXPECT_NE(box.title, "EPANET export failed") << box.text.toStdString();
        QFile file(path("plan.inp"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        const QString option = QString::fromUtf8(c.option);
        // The option has to open its line and be followed by a space, so a longer keyword that
        // merely starts alike is not matched.
        const QStringList found =
            lines.filter(QRegularExpression("^\\s*" + option + "\\s", QRegularExpression::CaseInsensitiveOption));
        // A missing line would leave the default to the reader and a repeated one would be
        // ambiguous, so exactly one is required.
        ASSERT_EQ(found.size(), 1) << lines.join('\n').toStdString();
        // What follows the option's name is read as a number, so the way the value is formatted
        // does not matter.
        EXPECT_EQ(found[0].mid(found[0].indexOf(option, 0, Qt::CaseInsensitive) + option.size()).trimmed().toDouble(),
                  c.written)
            << found[0].toStdString();
    }
}

// The empty network the program starts with, and one whose every node was
// deleted: nothing to export, said before a file is asked for.
TEST_F(SimulationManagerExportTest, ANetworkWithoutNodesIsRefusedBeforeAFileIsAsked)
{
    const NetworkHydraulic small = data.networkHydraulic();
    HydraulicEntityDeletion everyNode;
    // The junction and the reservoir are the only nodes the small network has, so deleting both
    // leaves none.
    everyNode.junctions = {small.junctions.first().uuid};
    everyNode.reservoirs = {small.reservoirs.first().uuid};
    const std::function<void()> empties[] = {
        [this] { data.replaceNetworkHydraulic(NetworkHydraulic {}, {}); },
        [this, everyNode] { data.deleteEntities(everyNode); },
    };
    for (const std::function<void()>& empty : empties) {
        // The small network is put back first, so each way of emptying it starts from a model that
        // could be exported.
        data.replaceNetworkHydraulic(small, {});
        empty();
        // The notes are cleared so that only a dialog opened by this export could fill them.
        shown.clear();
        exportAs("plan.inp");
        EXPECT_TRUE(shown.isEmpty()) << "no file was asked for";
        const QList<MessageBoxText> boxes = takeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "EPANET export failed");
        EXPECT_EQ(boxes[0].text, "The network has no junction, reservoir or tank: there is nothing to export");
        EXPECT_TRUE(QDir(folderPath()).isEmpty());
    }
}

// Option values a run takes and an input file's reader refuses: the import
// of the project warns of them in the words the export then refuses it in,
// every one of them at once, and no file is written.
TEST_F(SimulationManagerExportTest, AnOptionTheFileCannotHoldIsToldAtImportInTheWordsTheExportRefusesIt)
{
    // A multiplier given as the number 0 is kept as it is and refused at export, unlike the text
    // "0" in the test above, which is replaced by the default.
    const QString multiplierZero =
        "DEMAND MULTIPLIER 0 in [OPTIONS] cannot be written to an EPANET INP file: there it must be above 0";
    const QString checkZero =
        "CHECKFREQ 0 in [OPTIONS] cannot be written to an EPANET INP file: there it must be a whole number from 1 up";
    const QString maximumZero =
        "MAXCHECK 0 in [OPTIONS] cannot be written to an EPANET INP file: there it must be a whole number from 1 up";
    const struct {
        const char* settings;
        QStringList refusals;
    } cases[] = {
        {R"({"globalDemandMultiplier": 0})", {multiplierZero}},
        {R"({"globalDemandMultiplier": -2})",
         {"DEMAND MULTIPLIER -2 in [OPTIONS] cannot be written to an EPANET INP file: there it must be above 0"}},
        {R"({"checkFrequency": 0})", {checkZero}},
        {R"({"maximumCheck": 0})", {maximumZero}},
        // In the order the engine takes its options.
        {R"({"globalDemandMultiplier": 0, "maximumCheck": 0})", {maximumZero, multiplierZero}},
        {R"({"globalDemandMultiplier": 0, "checkFrequency": 0, "maximumCheck": 0})",
         {checkZero, maximumZero, multiplierZero}},
    };
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        QList<MessageBoxText> boxes = importWithSettings(QLatin1String(c.settings));
        ASSERT_EQ(boxes.size(), 1);
        for (const QString& refusal : c.refusals) {
            // The import gives each refusal an entry of its own, while the export joins them into
            // one text further down.
            EXPECT_TRUE(boxes[0].details.contains(QStringLiteral("Warning [not-runnable]: %1").arg(refusal)))
                << boxes[0].details.toStdString();
        }

        exportAs("plan.inp");
        boxes = takeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "EPANET export failed");
        // The exact comparison pins the order as well as the words: a zero in all three settings
        // gives CHECKFREQ, MAXCHECK and then DEMAND MULTIPLIER, although the JSON names the
        // multiplier first.
        EXPECT_EQ(boxes[0].text, c.refusals.join(QLatin1Char('\n')));
        EXPECT_FALSE(QFileInfo::exists(path("plan.inp")));
    }
}

// A chemical name whose JSON escape leaves half of a surrogate pair alone is
// exported as the import read it, the half's bytes in the code page, and
// never as '?'.
TEST_F(SimulationManagerExportTest, AChemicalNameWithALoneSurrogateEscapeIsExportedAsItWasRead)
{
    window.show();
    QList<MessageBoxText> boxes =
        importWithSettings(R"({"qualitySimulationType": "chemical", "qualityChemicalName": "Chlo\ud800rine"})");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].details.contains("Warning [code-page-text] (simulation_settings id=1): epanet-js "
                                          "simulation_settings id 1 holds a lone surrogate escape, which UTF-8 cannot "
                                          "hold, in its data at qualityChemicalName;"))
        << boxes[0].details.toStdString();

    exportAs("plan.inp");
    // The name must not make the export fail; other boxes are let through.
    for (const MessageBoxText& box : takeMessageBoxes())
        EXPECT_NE(box.title, "EPANET export failed") << box.text.toStdString();
    QFile file(path("plan.inp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // 0xED, 0xA0 and 0x80 of the half U+D800 are í, a no-break space and € in
    // Windows-1252.
    const QString read = QStringLiteral("Chlo\u00ed\u00a0\u20acrine");
    // The file is searched for the name in UTF-8, where the three characters read from the half
    // take seven bytes: two for í, two for the no-break space and three for €.
    EXPECT_TRUE(text.contains(read.toUtf8())) << text.toStdString();
    EXPECT_FALSE(text.contains("Chlo?")) << text.toStdString();
    const EpanetResultImport again = importEpanetInp(path("plan.inp"));
    ASSERT_TRUE(again.status.ok) << again.status.message.toStdString();
    ASSERT_EQ(again.qualityAnalyses.size(), 1);
    // The name comes back unchanged, so another export and import does not alter it further.
    EXPECT_EQ(again.qualityAnalyses[0].chemicalName, read);
}

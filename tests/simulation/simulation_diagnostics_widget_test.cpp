/*
 * The tests put hand-made result timelines into a hydraulic model and read back what the
 * diagnostics widget shows in its three parts: a summary label, a list and a details pane. The
 * widget follows the model, so a test changes only the model or the current row and then looks at
 * the child widgets. The last test goes the whole way instead: it cancels real runs through the
 * simulation manager, opens the results window and records the painting of the list to see whether
 * text is cut off.
 */
#include "simulation/simulation_diagnostics_widget.h"

#include "model/hydraulic_data.h"
#include "simulation/simulation_manager.h"
#include "simulation/simulation_statistics_dialog.h"

#include "budget_chain_network.h"
#include "qstring_printer.h"
#include "paint_recorder.h"
#include "simulation_manager_fixture.h"
#include "spin_until.h"

#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

using EntityType = HydraulicSimulationStatusEnums::EntityType;
using Severity = HydraulicSimulationDiagnosticSeverity;

// Stage, operation, property and the backend fields keep their defaults, and the full details text
// expected further down relies on that: it reads None for the first three and 0 for the backend
// code.
HydraulicSimulationDiagnostic diagnostic(Severity severity, EntityType type, const QString& id,
                                         const QUuid& uuid, const QString& message)
{
    HydraulicSimulationDiagnostic result;
    result.severity = severity;
    result.entityType = type;
    result.entityId = id;
    result.entityUuid = uuid;
    result.message = message;
    return result;
}

// The tests expect validity 0 to be shown as Valid, 1 as Partial and 2 as Invalid. One empty
// result is added so that the timeline is not without results.
HydraulicSimulationResultTimeline timeline(int validity,
                                           const QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    HydraulicSimulationResultTimeline result;
    result.validity = validity;
    result.diagnostics = diagnostics;
    result.results.append(HydraulicSimulationResult{});
    return result;
}

// The model is declared before the widget, which is built with its address, so the widget is also
// destroyed first. The junction and the tank are added in the constructor body, when the widget
// already exists.
class SimulationDiagnosticsWidgetTest : public ::testing::Test {
protected:
    SimulationDiagnosticsWidgetTest()
    {
        junction = data.addJunction(CoordinateWGS84{8.0, 47.0, std::nullopt});
        tank = data.addTank(CoordinateWGS84{8.001, 47.0, std::nullopt});
    }

    // The children are found by type alone, so these three helpers depend on which label, list and
    // browser the widget's search meets first.
    QLabel* summary() const { return widget.findChild<QLabel*>(); }
    QListWidget* list() const { return widget.findChild<QListWidget*>(); }
    QTextBrowser* details() const { return widget.findChild<QTextBrowser*>(); }

    HydraulicData data;
    QUuid junction;
    QUuid tank;
    SimulationDiagnosticsWidget widget{&data, nullptr};
};

} // namespace

TEST(SimulationDiagnosticsWidgetEmptyTest, StaysEmptyWithoutModelOrTimeline)
{
    // One widget has no model at all and the other a model that never got a timeline; both have to
    // show nothing rather than a success message.
    SimulationDiagnosticsWidget withoutModel(nullptr, nullptr);
    HydraulicData data;
    SimulationDiagnosticsWidget withoutTimeline(&data, nullptr);
    for (const SimulationDiagnosticsWidget* widget : {&withoutModel, &withoutTimeline}) {
        EXPECT_TRUE(widget->findChild<QLabel*>()->text().isEmpty());
        EXPECT_EQ(widget->findChild<QListWidget*>()->count(), 0);
        EXPECT_TRUE(widget->findChild<QTextBrowser*>()->toPlainText().isEmpty());
    }
}

TEST_F(SimulationDiagnosticsWidgetTest, ACompleteRunWithoutDiagnosticsShowsOneUnselectableSuccessItem)
{
    data.setSimulationResultTimeline(timeline(0, {}));

    // The label holds rich text, so the colour and the word are matched as markup.
    EXPECT_TRUE(summary()->text().contains("color:#15803d; font-weight:600;\">Valid</span>"));
    // The error count is recognised by what follows it, the separator and the Warnings heading,
    // because a bare 0 could belong to either count.
    EXPECT_TRUE(summary()->text().contains("font-weight:600;\">0</span> &nbsp;·&nbsp; <b>Warnings:"));
    ASSERT_EQ(list()->count(), 1);
    const QListWidgetItem* item = list()->item(0);
    EXPECT_EQ(item->text(), "No issues · Simulation completed successfully");
    // The item stands for no diagnostic: it cannot be selected and carries no row number, whereas
    // the items of real diagnostics hold theirs under Qt::UserRole.
    EXPECT_FALSE(item->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(item->data(Qt::UserRole).isValid());
    EXPECT_EQ(item->foreground().color(), QColor(60, 150, 90));
    EXPECT_FALSE(item->icon().isNull());
    // This is the item's green again in hexadecimal: 60, 150 and 90 are 3c, 96 and 5a.
    EXPECT_TRUE(details()->toHtml().contains("#3c965a"));
    EXPECT_TRUE(details()->toPlainText().startsWith("Simulation completed successfully\n"
                                                    "No errors or warnings were reported"));
}

TEST_F(SimulationDiagnosticsWidgetTest, APartialRunWithoutDiagnosticsShowsOnlyTheSummary)
{
    // Nothing was reported, yet the run is not complete, so the success item must not appear.
    data.setSimulationResultTimeline(timeline(1, {}));

    EXPECT_TRUE(summary()->text().contains("color:#c77800; font-weight:600;\">Partial</span>"));
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(details()->toPlainText().isEmpty());
}

TEST_F(SimulationDiagnosticsWidgetTest, ListsEachDiagnosticWithItsIndexColourAndDetails)
{
    data.setSimulationResultTimeline(timeline(
        2, {diagnostic(Severity::Warning, EntityType::Junction, "J1", junction, "Low pressure"),
            diagnostic(Severity::Fatal, EntityType::Project, "", QUuid(), "Solver failed"),
            diagnostic(Severity::Info, EntityType::Tank, "T1", tank, "Tank filled")}));

    EXPECT_TRUE(summary()->text().contains("color:#d00000; font-weight:600;\">Invalid</span>"));
    // Of the three diagnostics the fatal one counts as an error and the warning as a warning,
    // while the informative one enters neither count.
    EXPECT_TRUE(summary()->text().contains(
        "<b>Errors:</b> <span style=\"color:#d00000; font-weight:600;\">1</span>"));
    EXPECT_TRUE(summary()->text().contains(
        "<b>Warnings:</b> <span style=\"color:#c77800; font-weight:600;\">1</span>"));
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(0)->text(), "Warning · Junction J1\nLow pressure");
    // A project diagnostic has no ID, so its heading ends after the type.
    EXPECT_EQ(list()->item(1)->text(), "Fatal · Project\nSolver failed");
    EXPECT_EQ(list()->item(2)->text(), "Info · Tank T1\nTank filled");
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list()->item(row)->data(Qt::UserRole), QVariant(row));
    EXPECT_EQ(list()->item(0)->foreground().color(), QColor(190, 110, 0));
    EXPECT_EQ(list()->item(1)->foreground().color(), QColor(210, 0, 0));
    // An informative entry sets neither a colour nor an icon, so the role stays unset and the view
    // falls back on its own palette.
    EXPECT_FALSE(list()->item(2)->data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(list()->item(2)->data(Qt::DecorationRole).isValid());

    // Filling the list makes the first row current without a click, which is why the details
    // already have text.
    EXPECT_EQ(list()->currentRow(), 0);
    const QString text = details()->toPlainText();
    EXPECT_TRUE(text.startsWith("Low pressure\n"));
    // Each table cell reads as a line of its own.
    EXPECT_EQ(text, QStringLiteral("Low pressure\nSeverity\nWarning\nStage\nNone\nOperation\nNone\n"
                                   "Property\nNone\nObject type\nJunction\nObject ID\nJ1\n"
                                   "Object UUID\n%1\nBackend\n\nBackend operation\n\n"
                                   "Backend code\n0\n")
                        .arg(junction.toString(QUuid::WithoutBraces)));

    // A null UUID is still printed in the details instead of being left out.
    list()->setCurrentRow(1);
    EXPECT_TRUE(details()->toPlainText().contains(QUuid().toString(QUuid::WithoutBraces)));
}

// A new timeline keeps the current row number if the new list still has such a row. Row 3 of four
// survives a refill with four entries; with two entries it no longer exists and the choice returns
// to row 0, not to the last row.
TEST_F(SimulationDiagnosticsWidgetTest, TheCurrentRowSurvivesByPositionOnly)
{
    QList<HydraulicSimulationDiagnostic> four;
    for (int index = 0; index < 4; ++index)
        four.append(diagnostic(Severity::Warning, EntityType::None, "", QUuid(),
                               QStringLiteral("Warning %1").arg(index)));
    data.setSimulationResultTimeline(timeline(0, four));
    list()->setCurrentRow(3);
    data.setSimulationResultTimeline(timeline(0, four));
    EXPECT_EQ(list()->currentRow(), 3);

    data.setSimulationResultTimeline(timeline(0, four.mid(0, 2)));
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_TRUE(details()->toPlainText().startsWith("Warning 0"));
}

// Diagnostics are matched to the edited entity by UUID: the junction's entry turns outdated and
// the tank's, from the same run, stays as it was.
TEST_F(SimulationDiagnosticsWidgetTest, AnEditMarksTheDiagnosticsOfThatEntityOutdated)
{
    data.setSimulationResultTimeline(timeline(
        0, {diagnostic(Severity::Error, EntityType::Junction, "J1", junction, "Negative pressure"),
            diagnostic(Severity::Warning, EntityType::Tank, "T1", tank, "Tank empty")}));
    ASSERT_TRUE(data.setJunctionElevationM(junction, 12.0));

    EXPECT_TRUE(summary()->text().contains("OUTDATED"));
    EXPECT_TRUE(summary()->text().contains(
        "<b>Edited diagnostics:</b> <span style=\"color:#808080; font-weight:600;\">1</span>"));
    // Grey replaces the colour of the severity, while the tank's warning keeps its orange.
    EXPECT_EQ(list()->item(0)->foreground().color(), QColor(128, 128, 128));
    EXPECT_EQ(list()->item(1)->foreground().color(), QColor(190, 110, 0));
    list()->setCurrentRow(0);
    EXPECT_TRUE(details()->toPlainText().startsWith(
        "Outdated diagnostic — this entity has been edited since this simulation."));
    list()->setCurrentRow(1);
    EXPECT_TRUE(details()->toPlainText().startsWith("Tank empty"));
}

// With no diagnostic to mark, the edit still outdates the run, so the message that all went well
// has to go.
TEST_F(SimulationDiagnosticsWidgetTest, AnEditAfterACleanRunLeavesNoSuccessItem)
{
    data.setSimulationResultTimeline(timeline(0, {}));
    ASSERT_TRUE(data.setJunctionElevationM(junction, 12.0));
    EXPECT_TRUE(summary()->text().contains("OUTDATED"));
    EXPECT_EQ(list()->count(), 0);
}

TEST_F(SimulationDiagnosticsWidgetTest, ClickingARowSelectsItsEntity)
{
    // Only the first row names something that can be selected. The others carry a type with no
    // selection of its own, a null UUID, and a link type whose UUID belongs to a tank.
    data.setSimulationResultTimeline(timeline(
        0, {diagnostic(Severity::Warning, EntityType::Node, "T1", tank, "Node named by a tank"),
            diagnostic(Severity::Warning, EntityType::DemandPoint, "D1", junction, "Demand point"),
            diagnostic(Severity::Warning, EntityType::Junction, "J1", QUuid(), "No UUID"),
            diagnostic(Severity::Warning, EntityType::Link, "L1", tank, "Link named by a tank")}));
    QList<QUuid> selected;
    // Both signals append to one list, so a selection of the wrong kind would show up in it as
    // well.
    QObject::connect(&data, &HydraulicData::signalSelectedTank,
                     [&](const HydraulicNodeTank& node) { selected.append(node.uuid); });
    QObject::connect(&data, &HydraulicData::signalSelectedJunction,
                     [&](const HydraulicNodeJunction& node) { selected.append(node.uuid); });
    // The rows have to be laid out in a visible window before their rectangles can be clicked.
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    const auto click = [this](int row) {
        const QRect rect = list()->visualItemRect(list()->item(row));
        // Item rectangles are in the coordinates of the viewport, so the click goes there and not
        // to the list.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    };
    click(0);
    EXPECT_EQ(selected, QList<QUuid>{tank});
    for (int row = 1; row < 4; ++row)
        click(row);
    // The list still holds just the tank from the first click, so rows 1 to 3 added nothing.
    EXPECT_EQ(selected, QList<QUuid>{tank}) << "demand point, null UUID, link that is a tank";
}

TEST_F(SimulationDiagnosticsWidgetTest, ProjectTextsAreShownLiterally)
{
    HydraulicSimulationDiagnostic odd =
        diagnostic(Severity::Error, EntityType::Junction, "<i>J&1</i>", junction, "a < b & <b>c</b>");
    odd.details = {"<script>x</script>"};
    // Text that already looks escaped has to survive as five characters; put into the HTML as it
    // is, it would read as a single ampersand.
    odd.backendMessage = "&amp;";
    // The number is cast straight into the enum, and the details have to fall back to None for it.
    odd.stage = static_cast<HydraulicSimulationStatusEnums::Stage>(999);
    data.setSimulationResultTimeline(timeline(0, {odd}));

    // The plain text is what remains after the browser has read its HTML, so it equals the
    // project's text only if that was escaped exactly once.
    const QString text = details()->toPlainText();
    EXPECT_TRUE(text.startsWith("a < b & <b>c</b>\n"));
    EXPECT_TRUE(text.contains("<i>J&1</i>"));
    EXPECT_TRUE(text.contains("<script>x</script>"));
    EXPECT_TRUE(text.contains("&amp;"));
    EXPECT_TRUE(text.contains("\nStage\nNone\n")) << text.toStdString();
    EXPECT_EQ(list()->item(0)->text(), "Error · Junction <i>J&1</i>\na < b & <b>c</b>");
}

namespace {

// The lines the list draws that its clip cuts, and whether every word of
// every entry is drawn at all.
struct DrawnEntries {
    // Painting the viewport into a recorder gives each line of text with its box and its clip.
    // Entries may be wrapped, so they are compared word by word and not line by line. A word
    // counts as drawn wherever it appears, so one that is missing from its own entry goes
    // unnoticed if another entry has it.
    explicit DrawnEntries(QListWidget& list)
    {
        ui_test::PaintRecorder recorder(list.viewport()->size());
        recorder.record(*list.viewport());
        QStringList drawn;
        for (const ui_test::PaintRecorder::PlacedText& line : recorder.placedTexts) {
            drawn += line.text.split(u' ', Qt::SkipEmptyParts);
            // A line without a clip cannot be cut by one; otherwise its whole box has to lie
            // inside.
            if (line.clip && !line.clip->contains(line.box))
                cut.append(line.text);
        }
        for (int row = 0; row < list.count(); ++row)
            for (const QString& word : list.item(row)->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                complete = complete && drawn.contains(word);
    }

    QStringList cut;
    bool complete = true;
};

} // namespace

// The cancel's headline, first and selected, showed "The run was cancelled
// at 1:08:18 of" and lost the rest of its line.
TEST_F(SimulationManagerTest, ACancelledRunsEntriesShowTheirWholeTextInTheResultsWindow)
{
    struct Stop {
        QList<WaterQualityAnalysisType> analyses;
        int pass;
        const char* passName;
    };
    // Without analyses the run is stopped in pass 0, the hydraulics; with water age it is stopped
    // in pass 1, which follows it.
    for (const Stop& stop : {Stop {{}, 0, "hydraulics"}, Stop {{WaterQualityAnalysisType::WaterAge}, 1, "water-age analysis"}}) {
        SCOPED_TRACE(stop.passName);
        importContent("chain.inp", QByteArray::fromStdString(budgetChainInp("2:00", "0:00:01", "-10")));
        // The flag only ever goes from false to true, so it cannot be lost if progress moves on
        // between two looks at it.
        bool past = false;
        const QMetaObject::Connection progress = QObject::connect(
            manager.get(), &SimulationManager::signalSimulationProgress,
            [&past, &stop](int, int pass, int, qint64 timeS) { past = past || (pass == stop.pass && timeS > 1800); });
        // The same call starts a run when none is going and stops the one that is, so the second
        // call below is the cancel.
        manager->runOrStop(stop.analyses);
        ASSERT_TRUE(spinUntil([&past] { return past; }, 120000));
        manager->runOrStop(stop.analyses);
        ASSERT_TRUE(waitForFinish());
        // The slot refers to variables of this round of the loop, so it has to be disconnected
        // before they go and the next run reports progress.
        QObject::disconnect(progress);

        manager->showSimulationStatistics();
        auto* dialog = window.findChild<SimulationStatisticsDialog*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Where the lines wrap depends on the width, so the size the check was made for is pinned.
        EXPECT_EQ(dialog->size(), QSize(1050, 650));
        QTabBar* tabs = dialog->findChild<QTabWidget*>()->tabBar();
        // The first tab is opened by a click, so the list is really visible when it is recorded.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QListWidget* list = dialog->findChild<QListWidget*>();
        ASSERT_TRUE(spinUntil([list] { return list->isVisible() && list->count() > 1; }));
        ASSERT_TRUE(list->item(0)->text().contains(QStringLiteral("of its %1.").arg(stop.passName)));
        EXPECT_TRUE(list->item(0)->isSelected());
        // The list lays its entries out once shown.
        EXPECT_TRUE(spinUntil([list] {
            // Each attempt paints the list afresh, and if time runs out one more recording
            // supplies the cut lines for the message.
            const DrawnEntries drawn(*list);
            return drawn.complete && drawn.cut.isEmpty();
        }, 10000)) << DrawnEntries(*list).cut.join(" / ").toStdString();
        dialog->close();
    }
}

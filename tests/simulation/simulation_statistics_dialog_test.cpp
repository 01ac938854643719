/*
 * Checks what the results dialog shows against timelines whose numbers can be worked out by hand.
 * A test puts a timeline into the fixture's HydraulicData and reads the dialog back through its
 * widgets: the table by row and column, the summary tree by label, the tabs by index. The dialog
 * is built at the first call that needs it, so data set earlier tests what it loads at
 * construction, and data set later tests how it follows a change.
 */
#include "simulation/simulation_statistics_dialog.h"

#include "model/hydraulic_data.h"
#include "simulation/epanet_result_budget.h"
#include "simulation/epanet_result_bytes.h"
#include "simulation/epanet_runner.h"

#include "imported_run_request.h"
#include "qstring_printer.h"
#include "test_support.h"
#include "unit_profile_test_environment.h"

#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

HydraulicSimulationResult result(qint64 timeS)
{
    HydraulicSimulationResult value;
    value.timeS = timeS;
    return value;
}

// Validity 0 marks the results as usable; the first test sets 1 and gets an empty table. The
// status keeps its default, which the summary shows as "Successful".
HydraulicSimulationResultTimeline timeline(const QList<HydraulicSimulationResult>& results)
{
    HydraulicSimulationResultTimeline value;
    value.validity = 0;
    value.results = results;
    value.timeStamp = QDateTime(QDate(2026, 3, 1), QTime(10, 30, 5), Qt::UTC);
    return value;
}

// A reservoir 30 m up feeds a junction at elevation 0 through 1 m of 1 m
// pipe, which loses next to nothing. Demands are pressure-driven: nothing
// below 0 m, all from 60 m, with exponent 0.5. The junction draws 10 L/s from
// 0:30 to 1:00 only; steps of 0:30 over 4:00 are 9 stops, of which the hours
// are reporting times.
std::string halfHourPeakInp()
{
    // Eight half-hour multipliers fill the 4:00 exactly, and the ninth stop, at 4:00, wraps round
    // to the first multiplier, 0. The 1 is the second, so it rules from 0:30 and is over by the
    // reporting time 1:00.
    return "[JUNCTIONS]\nJ1 0 10 Peak\n[RESERVOIRS]\nR1 30\n"
           "[PIPES]\nP1 R1 J1 1 1000 120 0 Open\n[PATTERNS]\nPeak 0 1 0 0 0 0 0 0\n"
           "[TIMES]\nDuration 4:00\nHydraulic Timestep 0:30\nPattern Timestep 0:30\n"
           "Report Timestep 1:00\n[OPTIONS]\nUnits LPS\nHeadloss H-W\n"
           "Demand Model PDA\nMinimum Pressure 0\nRequired Pressure 60\n"
           "Pressure Exponent 0.5\n[COORDINATES]\nR1 0 0\nJ1 1 0\n"
           "[BACKDROP]\nUNITS METERS\n[END]\n";
}

class SimulationStatisticsDialogTest : public ::testing::Test {
protected:
    SimulationStatisticsDialogTest() { testUnitProfiles(); }

    SimulationStatisticsDialog& dialog()
    {
        if (!dialog_)
            dialog_ = std::make_unique<SimulationStatisticsDialog>(&data, nullptr);
        return *dialog_;
    }
    QTableWidget* table() { return dialog().findChild<QTableWidget*>(); }
    QTreeWidget* tree() { return dialog().findChild<QTreeWidget*>(); }

    // Text as the user sees it. Columns 3 and 4, head error and flow change, hold bare numbers
    // that their column's delegate turns into text in the active unit, so the item's own text
    // would miss that step. The row must exist, since the item is dereferenced unchecked.
    QString cell(int row, int column)
    {
        const QTableWidgetItem* item = table()->item(row, column);
        if (column != 3 && column != 4)
            return item->text();
        const auto* delegate =
            static_cast<QStyledItemDelegate*>(table()->itemDelegateForColumn(column));
        return delegate->displayText(item->data(Qt::DisplayRole), QLocale());
    }
    QString header(int column) { return table()->horizontalHeaderItem(column)->text(); }

    // Value and time of a summary row found by its label.
    std::pair<QString, QString> summary(const QString& label)
    {
        const QList<QTreeWidgetItem*> found =
            tree()->findItems(label, Qt::MatchExactly | Qt::MatchRecursive, 0);
        // Two rows with the same label count as missing too, so a duplicated row fails the
        // comparison in place of passing on its first copy.
        if (found.size() != 1)
            return {"<missing>", "<missing>"};
        return {found.first()->text(1), found.first()->text(2)};
    }

    // Declared ahead of dialog_, and so destroyed after it: the dialog is given this object's
    // address and must not outlive it.
    HydraulicData data;

private:
    std::unique_ptr<SimulationStatisticsDialog> dialog_;
};

} // namespace

TEST_F(SimulationStatisticsDialogTest, WithoutUsableResultsTheSummarySaysSoAndTheTableIsEmpty)
{
    EXPECT_EQ(dialog().windowTitle(), "Simulation Results");
    EXPECT_TRUE(dialog().testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(summary("Result").first, "No valid simulation results available");
    EXPECT_EQ(table()->rowCount(), 0);

    HydraulicSimulationResultTimeline partial = timeline({result(0)});
    // A result is there, so it is the validity alone that keeps the table empty.
    partial.validity = 1;
    data.setSimulationResultTimeline(partial);
    EXPECT_EQ(summary("Result").first, "No valid simulation results available");
    EXPECT_EQ(table()->rowCount(), 0);

    const QTabWidget* tabs = dialog().findChild<QTabWidget*>();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Diagnostics");
    EXPECT_EQ(tabs->tabText(3), "EPANET Log");
}

TEST_F(SimulationStatisticsDialogTest, TimesAndNumbersFollowTheirTextRules)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row tests an edge. 3725 s is 1 h 2 min 5 s, and 90061 s is 86400 + 3661 s, which brings
    // in the day part. 0.00012 stays plain while 0.00005 turns scientific; 999999.9999999 rounds
    // to 1000000 and still stays plain, while 1500000 does not. NaN becomes a dash.
    const QList<std::pair<qint64, double>> rows{
        {0, 0.0}, {3725, 12.5}, {7200, 0.00005}, {90061, 1500000.0}, {90062, nan},
        {90063, 999999.9999999}, {90064, 0.00012}};
    QList<HydraulicSimulationResult> results;
    for (const auto& [time, value] : rows) {
        HydraulicSimulationResult step = result(time);
        step.relativeError = value;
        step.demandReductionPercent = value;
        results.append(step);
    }
    data.setSimulationResultTimeline(timeline(results));

    const QStringList times{"00:00:00", "01:02:05", "02:00:00", "1d 01:01:01", "1d 01:01:02",
                            "1d 01:01:03", "1d 01:01:04"};
    const QStringList numbers{"0", "12.5", "5.0000e-05", "1.5000e+06", "—", "1000000", "0.00012"};
    ASSERT_EQ(table()->rowCount(), rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(cell(row, 0), times[row]);
        EXPECT_EQ(cell(row, 2), numbers[row]);
        EXPECT_EQ(cell(row, 6), numbers[row]);
    }
    EXPECT_EQ(summary("Duration").first, "1d 01:01:04");
    EXPECT_EQ(summary("Result timesteps").first, "7");
    EXPECT_EQ(summary("Start UTC").first, "2026-03-01 10:30:05 UTC");
    EXPECT_EQ(summary("Status").first, "Successful");
    // NaN never replaces a kept maximum.
    EXPECT_EQ(summary("Maximum relative error"), std::make_pair(QString("1.5000e+06"),
                                                                QString("1d 01:01:01")));
    EXPECT_EQ(summary("Maximum demand reduction").first, "1.5000e+06 %");
}

TEST_F(SimulationStatisticsDialogTest, TheSummaryKeepsTheFirstResultOfEachMaximum)
{
    QList<HydraulicSimulationResult> results{result(0), result(3600), result(7200)};
    // Head errors tie at 1:00 and 2:00, and the earlier one must win. Iterations run 3, 2, 1, so
    // their maximum is the first result; deficient nodes peak in the last; the leakage is the same
    // throughout and so goes to 0:00.
    const double heads[] = {0.2, 0.5, 0.5};
    for (int index = 0; index < 3; ++index) {
        results[index].maximumHeadErrorM = heads[index];
        results[index].iterations = 3 - index;
        results[index].deficientNodeCount = index == 2 ? 4 : 0;
        results[index].leakageLossPercent = 1.25;
    }
    HydraulicSimulationResultTimeline failed = timeline(results);
    failed.status.ok = false;
    failed.timeStamp = QDateTime();
    data.setSimulationResultTimeline(failed);

    EXPECT_EQ(summary("Maximum head error"), std::make_pair(QString("0.5 m"), QString("01:00:00")));
    EXPECT_EQ(summary("Maximum iterations"), std::make_pair(QString("3"), QString("00:00:00")));
    EXPECT_EQ(summary("Maximum deficient nodes"), std::make_pair(QString("4"), QString("02:00:00")));
    EXPECT_EQ(summary("Maximum leakage loss"), std::make_pair(QString("1.25 %"), QString("00:00:00")));
    EXPECT_EQ(summary("Status").first, "Failed");
    EXPECT_EQ(summary("Start UTC").first, "—");
    EXPECT_EQ(summary("Duration").second, "");
}

// Past the budget only the hours are kept, but the worst values are those
// of every stop: the junction is short of demand at 0:30 alone, where its
// 30 m of pressure deliver the root of 30 / 60 of its demand.
TEST_F(SimulationStatisticsDialogTest, TheSummaryTakesTheWorstOfEveryStepAndNotOnlyOfThoseKept)
{
    const EpanetRunRequest request = importedRequest(halfHourPeakInp());
    const EpanetResultRun whole =
        EpanetRunner(retrieveEpanetInpText, EpanetResultBudget::defaultLimitBytes()).run(request);
    ASSERT_EQ(whole.hydraulic.results.size(), 9) << whole.status.message.toStdString();
    // Six results' worth of bytes cannot hold 9 stops but can hold the 5 at 0:00, 1:00, 2:00, 3:00
    // and 4:00.
    const EpanetResultRun run =
        EpanetRunner(retrieveEpanetInpText, 6 * epanetResultBytes(whole.hydraulic.results.first())).run(request);
    ASSERT_EQ(run.state, EpanetRunState::CompletedWithWarnings) << run.status.message.toStdString();
    ASSERT_EQ(run.hydraulic.results.size(), 5);
    // None of the kept results is short of demand, so the maximum of 1 at 0:30 expected below
    // cannot have been worked out from them.
    for (const HydraulicSimulationResult& kept : run.hydraulic.results) {
        EXPECT_EQ(kept.timeS % 3600, 0);
        EXPECT_EQ(kept.deficientNodeCount, 0) << kept.timeS;
    }
    data.setSimulationResultTimeline(run.hydraulic);

    EXPECT_EQ(summary("Result timesteps").first, "5");
    EXPECT_EQ(summary("Maximum deficient nodes"), std::make_pair(QString("1"), QString("00:30:00")));
    const auto [reduction, at] = summary("Maximum demand reduction");
    EXPECT_EQ(at, "00:30:00");
    ASSERT_TRUE(reduction.endsWith(" %")) << reduction.toStdString();
    // 1 - sqrt(30 / 60) is 0.2929, so about 29.29 percent. The margin of 0.05 leaves room for the
    // pipe's small loss and the rounding of the text, from which chopped(2) removes the " %".
    EXPECT_NEAR(reduction.chopped(2).toDouble(), (1.0 - std::sqrt(0.5)) * 100.0, 0.05);
}

TEST_F(SimulationStatisticsDialogTest, HeadAndFlowFollowTheActiveUnitProfile)
{
    HydraulicSimulationResult step = result(0);
    step.maximumHeadErrorM = 0.0001234;
    step.maximumFlowChangeM3PerH = 36.0;
    data.setSimulationResultTimeline(timeline({step}));

    EXPECT_EQ(summary("Maximum head error").first, "0.000123 m");
    EXPECT_EQ(summary("Maximum flow change").first, "36 m³/h");
    EXPECT_EQ(header(3), "Max head\nerror [m]");
    EXPECT_EQ(header(4), "Max flow\nchange [m³/h]");
    EXPECT_EQ(cell(0, 3), "0.000123");
    EXPECT_EQ(cell(0, 4), "36");

    // Unit changes reach a page when it is on screen.
    QTabWidget* tabs = dialog().findChild<QTabWidget*>();
    dialog().show();
    {
        const ActiveUnitProfile litres("LPS");
        // 36 m³/h is 36000 L in 3600 s, or 10 L/s. The delegate converts when asked for text, so
        // this needs no change of page; the summary and the headers hold finished text, and their
        // pages are brought to the front before they are read.
        EXPECT_EQ(cell(0, 4), "10");
        tabs->setCurrentIndex(1);
        EXPECT_EQ(summary("Maximum flow change").first, "10 L/s");
        tabs->setCurrentIndex(2);
        EXPECT_EQ(header(4), "Max flow\nchange [L/s]");
    }
    // The block above has ended, so the canonical profile came back while the table's page was on
    // screen, and its headers went back with it. The dialog is hidden, not closed, because closing
    // would delete an object that dialog_ still owns.
    dialog().hide();
    {
        const ActiveUnitProfile gallons("GPM");
        EXPECT_EQ(header(3), "Max head\nerror [m]") << "a hidden dialog waits for its next show";
        dialog().show();
        EXPECT_EQ(header(3), "Max head\nerror [ft]");
        // 0.0001234 m / 0.3048 m per ft
        EXPECT_EQ(cell(0, 3), "0.000405");
        EXPECT_EQ(header(4), "Max flow\nchange [US gal/min]");
        tabs->setCurrentIndex(1);
        EXPECT_EQ(summary("Maximum head error").first, "0.000405 ft");
    }
}

TEST_F(SimulationStatisticsDialogTest, TheTableSelectionFollowsTheModelsCurrentStep)
{
    data.setSimulationResultTimeline(timeline({result(0), result(3600), result(7200)}));
    ASSERT_EQ(table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table()->selectionModel()->selectedRows().first().row(), 0);

    ASSERT_TRUE(data.setCurrentSimulationResultIndex(2));
    EXPECT_EQ(table()->selectionModel()->selectedRows().first().row(), 2);

    // Selecting a row by hand moves the table alone; the model stays at the 2 set above.
    table()->selectRow(1);
    EXPECT_EQ(data.currentSimulationResultIndex(), 2) << "the dialog never changes the model";

    dialog().syncCurrentResultSelection(-1);
    EXPECT_TRUE(table()->selectionModel()->selectedRows().isEmpty());
    // Index 1 comes first to give the table a selection to lose. Index 3 is one past the last row,
    // 2, and must clear it as -1 does, not leave the old row marked.
    dialog().syncCurrentResultSelection(1);
    dialog().syncCurrentResultSelection(3);
    EXPECT_TRUE(table()->selectionModel()->selectedRows().isEmpty());
}

TEST_F(SimulationStatisticsDialogTest, TheLogIsPlainTextAndTheTabsCanBeChosen)
{
    dialog().setEpanetLog("=== Hydraulics ===\n\n<b>not bold</b>");
    const QTextBrowser* log = nullptr;
    // The log's browser is told from any other by its placeholder text, which stays set even while
    // the log has text to show.
    for (QTextBrowser* browser : dialog().findChildren<QTextBrowser*>())
        if (!browser->placeholderText().isEmpty())
            log = browser;
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->toPlainText(), "=== Hydraulics ===\n\n<b>not bold</b>");

    QTabWidget* tabs = dialog().findChild<QTabWidget*>();
    dialog().showEpanetLogTab();
    EXPECT_EQ(tabs->currentIndex(), 3);
    dialog().showDiagnosticsTab();
    EXPECT_EQ(tabs->currentIndex(), 0);
}

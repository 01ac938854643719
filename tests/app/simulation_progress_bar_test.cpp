#include "app/simulation_progress_bar.h"

#include "progress_text_rect.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

constexpr qint64 kWeekS = 168 * 3600;

} // namespace

// A run of four passes over a week: every text its passes show, the widest
// at the end of a water-quality pass, is whole in the bar, and the bar keeps
// the width it took at the start.
TEST(SimulationProgressBar, EveryTextOfARunIsWholeAndTheBarKeepsItsWidth)
{
    QWidget window;
    auto* bar = new SimulationProgressBar(&window);
    bar->start(kWeekS, 4);
    const int width = bar->width();
    for (const auto& [permille, pass, timeS] : {std::tuple(0, 0, qint64(0)), std::tuple(1000, 0, kWeekS),
                                                std::tuple(437, 2, qint64(73 * 3600 + 59 * 60 + 59)),
                                                std::tuple(1000, 3, kWeekS)}) {
        bar->showProgress(permille, pass, 4, timeS);
        SCOPED_TRACE(bar->text().toStdString());
        EXPECT_EQ(bar->width(), width);
        EXPECT_GE(progressTextRect(*bar).width(), bar->fontMetrics().horizontalAdvance(bar->text()));
    }
    EXPECT_EQ(bar->text(), "Water quality 168:00:00 · 100.0 % · pass 4 of 4");
}

// The bar takes only the room its run's texts need: hydraulics alone over a
// day need less than two passes over a week.
TEST(SimulationProgressBar, AShorterRunTakesANarrowerBar)
{
    QWidget window;
    auto* bar = new SimulationProgressBar(&window);
    bar->start(kWeekS, 2);
    const int twoPasses = bar->width();
    bar->start(24 * 3600, 1);
    EXPECT_LT(bar->width(), twoPasses);
    bar->showProgress(1000, 0, 1, 24 * 3600);
    EXPECT_EQ(bar->text(), "Hydraulics 24:00:00 · 100.0 %");
    EXPECT_GE(progressTextRect(*bar).width(), bar->fontMetrics().horizontalAdvance(bar->text()));
}

/*
 * Divides the right dock area's height between the inspector, legend and guide docks, and
 * collapses or restores the area as a whole. Visibility, floating and area changes of the window's
 * direct child docks, and a new preferred legend height, lead to one scheduled resize. While the
 * area is collapsed, a map remembers for each dock whether it is to be visible on expansion. A
 * separate set marks the hides the program makes itself, so that the visibility handler does not
 * take them for the owner's wish.
 */
#include "app/main_window.h"
#include "app/main_window_right_dock.h"

#include "map/canvas/map_editor_guide_dock.h"
#include "ui/call_once_next_turn.h"
#include "ui/entity_inspector_dock.h"
#include "ui/entity_map_legend_dock.h"

#include <QDockWidget>

#include <algorithm>

// With height 400, all three docks and a preferred legend height of 100, the legend gets 100, the
// guide 300 / 4 = 75 and the inspector the other 225. Every returned size is at least 1, so in a
// tiny area the sum can exceed the height.
QList<int> divideRightDockHeight(int height, RightDockEligibility docks, int legendPreferred)
{
    int rest = height;
    int legendHeight = 0;
    if (docks.legend) {
        const int available = std::max(1, height - (docks.count() - 1));
        legendHeight = std::max(1, std::min(legendPreferred, available));
        rest = std::max(0, height - legendHeight);
    }
    int guideHeight = 0;
    if (docks.guide && docks.inspector) {
        // Below 8 pixels a plain quarter could round to 0, as 3 / 4 does, so the guide gets a
        // fixed single pixel.
        if (rest < 8) {
            guideHeight = 1;
            rest = std::max(0, rest - 1);
        } else {
            guideHeight = rest / 4;
            rest -= guideHeight;
        }
    } else if (docks.guide) {
        guideHeight = std::max(1, rest);
    }
    QList<int> sizes;
    // The result has no entry for an absent dock, so the caller's dock list must use this same
    // order and the same eligibility.
    if (docks.inspector)
        sizes.append(std::max(1, rest));
    if (docks.legend)
        sizes.append(legendHeight);
    if (docks.guide)
        sizes.append(guideHeight);
    return sizes;
}

QList<QDockWidget*> MainWindow::directChildDocks() const
{
    return findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

bool MainWindow::rightDockAreaTakesPart(QDockWidget* dock) const
{
    return !dock->isFloating() && dockWidgetArea(dock) == Qt::RightDockWidgetArea;
}

void MainWindow::connectRightDocks()
{
    for (QDockWidget* dock : directChildDocks()) {
        connect(dock, &QDockWidget::visibilityChanged, this, [this, dock](bool visible) {
            onRightDockVisibilityChanged(dock, visible);
            scheduleRightDockResize();
        });
        connect(dock, &QDockWidget::topLevelChanged, this, &MainWindow::scheduleRightDockResize);
        connect(dock, &QDockWidget::dockLocationChanged, this, &MainWindow::scheduleRightDockResize);
    }
    connect(legendDock, &EntityMapLegendDock::signalDockHeightPreferredChanged, this,
            &MainWindow::scheduleRightDockResize);
}

void MainWindow::toggleRightDockArea()
{
    if (rightDockCollapsed)
        expandRightDockArea();
    else
        collapseRightDockArea();
}

void MainWindow::collapseRightDockArea()
{
    const QList<QDockWidget*> docks = directChildDocks();
    rightDockRememberedVisibility.clear();
    // The flag must be set before the first hide: the handler ignores notifications while it is
    // false, and the program's marks would then stay in the set.
    rightDockCollapsed = true;
    for (QDockWidget* dock : docks) {
        if (!rightDockAreaTakesPart(dock))
            continue;
        rightDockRememberedVisibility.insert(dock, dock->isVisible());
        // The hide notification takes the dock out of the program's set again.
        if (dock->isVisible())
            hideRightDock(dock);
    }
}

void MainWindow::expandRightDockArea()
{
    const QList<QDockWidget*> docks = directChildDocks();
    // Cleared before any dock is shown, because the handler would otherwise hide each one again at
    // once.
    rightDockCollapsed = false;
    rightDocksHiddenByProgram.clear();
    for (QDockWidget* dock : docks) {
        const auto remembered = rightDockRememberedVisibility.constFind(dock);
        // A dock without a record, or one that has since floated or moved to another area, keeps
        // its present state.
        if (remembered == rightDockRememberedVisibility.cend() || !rightDockAreaTakesPart(dock))
            continue;
        // The guide shows only where it belongs, whatever it was before.
        const bool visible = dock == guideDock ? *remembered && guideDock->shouldBeVisible()
                                               : *remembered;
        dock->setVisible(visible);
    }
    rightDockRememberedVisibility.clear();
    scheduleRightDockResize();
}

void MainWindow::hideRightDock(QDockWidget* dock)
{
    if (!dock || !dock->isVisible())
        return;
    // The mark has to be in place before hide(), whose notification arrives during the call. The
    // visibility check above avoids marking a hidden dock, which would send no notification to
    // remove the mark.
    rightDocksHiddenByProgram.insert(dock);
    dock->hide();
}

void MainWindow::onRightDockVisibilityChanged(QDockWidget* dock, bool visible)
{
    if (!rightDockCollapsed || !rightDockAreaTakesPart(dock))
        return;
    if (visible) {
        // Its owner showed it: shown again on expansion, hidden until then.
        rightDockRememberedVisibility.insert(dock, true);
        if (dock->isVisible())
            hideRightDock(dock);
        return;
    }
    // A hide that carries no mark came from elsewhere, so the dock stays hidden on expansion too.
    if (!rightDocksHiddenByProgram.remove(dock))
        rightDockRememberedVisibility.insert(dock, false);
}

void MainWindow::scheduleRightDockResize()
{
    callOnceNextTurn(this, &rightDockResizePending, [this] { resizeRightDocks(); });
}

void MainWindow::resizeRightDocks()
{
    if (rightDockCollapsed)
        return;
    const int height = centralWidget() ? centralWidget()->height() : this->height();
    if (height < 1)
        return;
    const auto eligible = [this](QDockWidget* dock) {
        return dock->isVisible() && rightDockAreaTakesPart(dock);
    };
    const RightDockEligibility docks{eligible(inspectorDock), eligible(legendDock), eligible(guideDock)};
    if (docks.count() == 0)
        return;
    QList<QDockWidget*> order;
    for (QDockWidget* dock : {static_cast<QDockWidget*>(inspectorDock),
                              static_cast<QDockWidget*>(legendDock),
                              static_cast<QDockWidget*>(guideDock)})
        if (eligible(dock))
            order.append(dock);
    // A single dock has nobody to share the height with.
    if (order.size() < 2)
        return;
    resizeDocks(order, divideRightDockHeight(height, docks, legendDock->dockHeightPreferred()),
                Qt::Vertical);
}

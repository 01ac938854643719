/*
 * Checks the menu bar by triggering its actions directly and recording the emitted signals with
 * spies. Entries are found by position, so the first test pins the Map menu's order that both
 * tests rely on.
 */
#include "app/menubar.h"

#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Gives null both when no title matches and when the matching action carries no menu.
QMenu* menuTitled(const QMenuBar& bar, const QString& title)
{
    for (QAction* action : bar.actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

QStringList entryTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST(MenuBarTest, ProviderChoiceIsExclusiveAndNamesTheProvider)
{
    MenuBar bar;
    QMenu* map = menuTitled(bar, "Map");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(menuTitled(bar, "File"), nullptr);
    // The separator takes index 2, so the providers sit at 3 to 5; ASSERT stops the test before a
    // changed list makes those indices wrong.
    ASSERT_EQ(entryTexts(*map),
        QStringList({"Zoom In", "Zoom Out", "-", "ArcGIS SAT", "OpenTopoMap", "OpenStreetMap"}));
    QAction* satellite = map->actions()[3];
    QAction* topographic = map->actions()[4];
    QAction* street = map->actions()[5];
    EXPECT_TRUE(satellite->isChecked());

    QSignalSpy changes(&bar, &MenuBar::signalMapChange);
    topographic->trigger();
    EXPECT_FALSE(satellite->isChecked());
    EXPECT_TRUE(topographic->isChecked());
    street->trigger();
    EXPECT_FALSE(topographic->isChecked());
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].value<MapProvider>(), MapProvider::TopographicMap);
    EXPECT_EQ(changes[1][0].value<MapProvider>(), MapProvider::StreetMap);
}

TEST(MenuBarTest, ZoomEntriesEmitTheirOwnSignal)
{
    MenuBar bar;
    QSignalSpy zoomIns(&bar, &MenuBar::signalMapZoomIn);
    QSignalSpy zoomOuts(&bar, &MenuBar::signalMapZoomOut);
    QMenu* map = menuTitled(bar, "Map");
    ASSERT_NE(map, nullptr);
    // Index 1 is Zoom Out, triggered twice against once for Zoom In, so swapped connections would
    // show as counts 2 and 1.
    map->actions()[1]->trigger();
    map->actions()[1]->trigger();
    map->actions()[0]->trigger();
    EXPECT_EQ(zoomIns.count(), 1);
    EXPECT_EQ(zoomOuts.count(), 2);
}

} // namespace

#include "map/canvas/map_editor_guide_dock.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// A main window with the dock on its right, hidden at first as the
// application's main window leaves it.
class GuideDockTest : public ::testing::Test {
protected:
    GuideDockTest()
    {
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->hide();
        window.show();
    }

    QTextCursor find(const QString& text) const
    {
        return dock->findChild<QTextBrowser*>()->document()->find(text);
    }

    QMainWindow window;
    MapEditorGuideDock* dock = new MapEditorGuideDock(&window);
};

TEST_F(GuideDockTest, ShownOnlyInTheEditorsEditNetworkSectionUntilClosed)
{
    EXPECT_FALSE(dock->isVisible());
    dock->setMapEditorActive(true);
    EXPECT_TRUE(dock->isVisible());
    dock->setEditNetworkSectionActive(false);
    EXPECT_FALSE(dock->isVisible());
    dock->setEditNetworkSectionActive(true);
    EXPECT_TRUE(dock->isVisible());
    dock->setMapEditorActive(false);
    EXPECT_FALSE(dock->isVisible());
    dock->setMapEditorActive(true);

    QSignalSpy requested(dock, &MapEditorGuideDock::requestedVisibilityChanged);
    dock->close();
    EXPECT_FALSE(dock->isVisible());
    ASSERT_EQ(requested.count(), 1);
    EXPECT_FALSE(requested.first().first().toBool());
    dock->setMapEditorActive(false);
    dock->setMapEditorActive(true);
    EXPECT_FALSE(dock->isVisible());
    dock->setRequestedVisible(true);
    EXPECT_TRUE(dock->isVisible());
}

TEST_F(GuideDockTest, TextHasTheHeadingsAndBoldParts)
{
    EXPECT_EQ(dock->windowTitle(), "Map Editor Guide");
    const QTextCursor heading = find("Map Editor Controls");
    ASSERT_FALSE(heading.isNull());
    EXPECT_EQ(heading.blockFormat().headingLevel(), 2);
    EXPECT_EQ(find("Edit elements").blockFormat().headingLevel(), 3);

    const QTextCursor del = find("Del:");
    ASSERT_FALSE(del.isNull());
    EXPECT_EQ(del.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(del.block().text(), "Del: delete selected elements.");
    EXPECT_EQ(find("Left mouse:").block().text(),
              QString("Left mouse: navigate and select.") + QChar::LineSeparator +
                  "Right mouse: place and edit.");
    EXPECT_NE(find("zoom in/out.").charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(find("Attach to network").charFormat().fontItalic());
    EXPECT_EQ(find("right-click to confirm").charFormat().fontWeight(), QFont::Bold);
}

} // namespace

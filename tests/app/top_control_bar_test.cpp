/*
 * Checks the project and revision boxes, the request buttons and the hand-placed layout of a top
 * control bar. Choosing the examples project fills the revision box, and only a choice there emits
 * an import request, with the resource path and the file name. The layout test resizes the content
 * widget and compares exact positions. The last test needs its own configuration file and builds
 * its bar in a separate process.
 */
#include "top_control_bar_test_support.h"

#include "qstring_printer.h"
#include "test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLayout>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// In the order of the revision box, where the prompt takes index 0: index 1 is River-Lake and
// index 3 is KY4.
const QStringList exampleNames{"ZARVO River-Lake", "EXNET-3", "KY4", "Tutorial - Extended Period",
                               "Tutorial - Leakage", "ZARVO 4 Tanks"};

class TopControlBarTest : public TopControlBarFixture, public ::testing::Test {
protected:
    QComboBox* project = comboStartingWith(*bar, "Select project");
    QComboBox* revision = comboStartingWith(*bar, "Select revision");
};

} // namespace

TEST_F(TopControlBarTest, IsAFixedTopBarThatStartsWithNothingChosen)
{
    EXPECT_EQ(bar->objectName(), "top_control_bar");
    EXPECT_EQ(bar->allowedAreas(), Qt::TopToolBarArea);
    EXPECT_FALSE(bar->isMovable());
    EXPECT_FALSE(bar->isFloatable());
    EXPECT_EQ(bar->height(), 62);
    ASSERT_NE(project, nullptr);
    ASSERT_NE(revision, nullptr);
    EXPECT_EQ(itemTexts(*project), QStringList({"Select project", "Examples"}));
    EXPECT_EQ(itemTexts(*revision), QStringList({"Select revision"}));
    EXPECT_FALSE(revision->isEnabled());
    for (const char* tooltip : {"Import project", "Show on map"}) {
        const QToolButton* button = buttonWithTooltip<QToolButton>(*bar, tooltip);
        ASSERT_NE(button, nullptr) << tooltip;
        EXPECT_FALSE(button->icon().isNull()) << "our artwork is in the resources";
    }
}

TEST_F(TopControlBarTest, ExamplesFillTheRevisionsAndOnlyARevisionRequestsAnImport)
{
    QSignalSpy requests(bar, &TopControlBar::signalBuiltinRevisionActivationRequested);
    project->setCurrentIndex(1);
    EXPECT_EQ(itemTexts(*revision), QStringList{"Select revision"} + exampleNames);
    EXPECT_TRUE(revision->isEnabled());
    EXPECT_EQ(revision->currentIndex(), 0);
    EXPECT_TRUE(requests.isEmpty()) << "filling the list imports nothing";

    revision->setCurrentIndex(3);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.takeFirst(), QVariantList({":/examples/epanet/ky4.inp", "ky4.inp"}));
    // Setting the index a box already has emits no change; going by way of the prompt below makes
    // the same example a new choice.
    revision->setCurrentIndex(3);
    EXPECT_TRUE(requests.isEmpty()) << "the example already shown is not imported again";
    revision->setCurrentIndex(0);
    EXPECT_TRUE(requests.isEmpty());
    revision->setCurrentIndex(3);
    EXPECT_EQ(requests.size(), 1);
    revision->setCurrentIndex(1);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.last(),
              QVariantList({":/examples/epanet/river-lake.inp", "river-lake.inp"}));
    requests.clear();

    project->setCurrentIndex(0);
    EXPECT_EQ(itemTexts(*revision), QStringList({"Select revision"}));
    EXPECT_FALSE(revision->isEnabled());
    project->setCurrentIndex(1);
    EXPECT_EQ(revision->currentIndex(), 0);
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(TopControlBarTest, EachButtonClickEmitsItsRequestOnce)
{
    QSignalSpy imports(bar, &TopControlBar::signalImportProject);
    QSignalSpy shows(bar, &TopControlBar::signalShowNetworkOnMap);
    buttonWithTooltip(*bar, "Import project")->click();
    buttonWithTooltip(*bar, "Import project")->click();
    buttonWithTooltip(*bar, "Show on map")->click();
    EXPECT_EQ(imports.size(), 2);
    EXPECT_EQ(shows.size(), 1);
}

// The three groups sit on the content widget, placed by hand at their hint
// sizes; a wide stand-in in the right group lets the centred position crowd
// it.
TEST_F(TopControlBarTest, TheCentreGroupIsCentredAsFarAsItsNeighboursAllow)
{
    QWidget* left = project->parentWidget()->parentWidget();
    QWidget* content = left->parentWidget();
    const QList<QWidget*> groups = content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(groups.size(), 3);
    ASSERT_EQ(groups[0], left);
    QWidget* centre = groups[1];
    QWidget* right = groups[2];
    auto* standIn = new QWidget;
    standIn->setFixedSize(600, 54);
    right->layout()->addWidget(standIn);
    window.show();
    QApplication::processEvents();
    const QSize a = left->sizeHint();
    const QSize b = centre->sizeHint();
    const QSize c = right->sizeHint();
    EXPECT_EQ(content->sizeHint(), QSize(a.width() + b.width() + c.width() + 64, 62));
    // Half the spare height, rounded down: a hint of 54 gives 4, and one of 61 or more sits at 0.
    const auto top = [](const QSize& hint) {
        return 62 - hint.height() >= 2 ? (62 - hint.height()) / 2 : 0;
    };

    struct Case {
        const char* what;
        int width;
        int centreX;
    };
    // 10 px margins at both ends and 14 px gaps around the centre group: 10 + 14 + 14 + 10 = 48.
    const int snug = a.width() + b.width() + c.width() + 48;
    const int roomy = 2 * (a.width() + b.width() + c.width());
    // With 40 px beyond snug the limit before the right group is width - 10 - c - 14 - b, which
    // comes to a + 64, the same as 10 + a + 14 + 40. At 50 px under snug that limit is a - 26,
    // inside the left group, so the left gap wins and the centre overlaps the right group.
    const Case cases[] = {
        {"just enough room: 14 px after the left group", snug, 10 + a.width() + 14},
        {"room to spare: centred", roomy, (roomy - b.width()) / 2},
        {"centred would crowd the right group: 14 px before it", snug + 40,
         10 + a.width() + 14 + 40},
        {"too little room: after the left group, over the right one", snug - 50,
         10 + a.width() + 14},
    };
    for (const Case& k : cases) {
        // Resizing a visible widget lays it out before the call returns, so the positions can be
        // read without processing events.
        content->resize(k.width, 62);
        EXPECT_EQ(left->geometry(), QRect(QPoint(10, top(a)), a)) << k.what;
        EXPECT_EQ(right->geometry(), QRect(QPoint(k.width - 10 - c.width(), top(c)), c)) << k.what;
        EXPECT_EQ(centre->geometry(), QRect(QPoint(k.centreX, top(b)), b)) << k.what;
    }
}

namespace {

// Builds a bar with a configuration file that turns the examples off and
// tells whether it offers nothing but the two prompts.
bool examplesOffShowsOnlyPrompts()
{
    const zarvo::test::TemporaryDirectory appData;
    // Has to be set before the bar is built, which takes its configuration from there. The
    // variable stays changed for the rest of the process, so call this only in one that ends
    // afterwards.
    qputenv("APPDATA", QFile::encodeName(QString::fromStdString(appData.path().string())));
    std::filesystem::create_directories(appData.file("zarvo-server-gui"));
    zarvo::test::writeTextFile(appData.file("zarvo-server-gui") / "zarvo-server-gui.ini",
                               "[gui]\nexamples_builtin_enable=false\n");
    QWidget window;
    const auto* bar = new TopControlBar(&window);
    const QComboBox* project = comboStartingWith(*bar, "Select project");
    const QComboBox* revision = comboStartingWith(*bar, "Select revision");
    return project && revision && project->count() == 1 && revision->count() == 1
           && !revision->isEnabled();
}

} // namespace

// The switch is read once per process, so the bar is built in a process of
// its own.
TEST(TopControlBarConfiguration, SwitchingTheExamplesOffLeavesOnlyTheProjectPrompt)
{
    // This style runs the test program anew for the child, where a plain fork would inherit a
    // switch the parent had read already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The function returns before _Exit is called, so its window and temporary folder are gone by
    // then; _Exit skips static destructors and exit handlers, and the exit code alone carries the
    // answer.
    EXPECT_EXIT(std::_Exit(examplesOffShowsOnlyPrompts() ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}

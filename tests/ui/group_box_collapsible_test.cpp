/*
 * Checks a collapsible group box from outside: its signals, its children's visibility and the
 * margins of its layout. Some cases call setCollapsed directly and one clicks the title's check
 * box, comparing the state with the signals caught. The others add or hide child widgets around a
 * collapse and an expansion, where the moment a child joins the box decides what is expected of
 * it.
 */
#include "ui/group_box_collapsible.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Exposes where the style draws the title's check box.
class ProbedBox : public GroupBoxCollapsible {
public:
    using GroupBoxCollapsible::GroupBoxCollapsible;

    // initStyleOption is protected in QGroupBox, so reading it takes a subclass. The rectangle is
    // in the widget's own coordinates, as mouseClick wants them, and depends on the current size
    // and title.
    QPoint checkBoxCenter() const
    {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        return style()
            ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this)
            .center();
    }
};

// A spy counts from its construction, so the place where this is created decides which signals a
// test sees.
struct Announcements {
    explicit Announcements(GroupBoxCollapsible* box)
        : collapsed(box, &GroupBoxCollapsible::signalCollapsed)
        , expanded(box, &GroupBoxCollapsible::signalExpanded)
    {
    }
    QSignalSpy collapsed;
    QSignalSpy expanded;
};

struct SetCollapsedCase {
    bool startCollapsed;
    bool request;
    int collapsedAnnouncements;
    int expandedAnnouncements;
};

class SetCollapsedTest : public ::testing::TestWithParam<SetCollapsedCase> {};

// A direct call announces even when nothing changes: expanded to expanded gives one expanded
// signal, while expanded to collapsed gives two collapsed signals and none of the other kind.
TEST_P(SetCollapsedTest, AnnouncesOnceForTheSameStateAndTwiceForAChange)
{
    const SetCollapsedCase& c = GetParam();
    GroupBoxCollapsible box(QStringLiteral("Pipes"));
    auto* child = new QLabel(QStringLiteral("row"), &box);
    // Done before the spies exist, so that the signals of this preparation stay out of the counts.
    if (c.startCollapsed)
        box.setCollapsed(true);
    Announcements spies(&box);

    box.setCollapsed(c.request);

    EXPECT_EQ(box.isCollapsed(), c.request);
    EXPECT_EQ(spies.collapsed.count(), c.collapsedAnnouncements);
    EXPECT_EQ(spies.expanded.count(), c.expandedAnnouncements);
    QSignalSpy& fired = c.request ? spies.collapsed : spies.expanded;
    EXPECT_EQ(fired.first().first().value<GroupBoxCollapsible*>(), &box);
    // The box is never shown, so isVisible would be false either way; isHidden reads the child's
    // own flag.
    EXPECT_EQ(child->isHidden(), c.request);
    EXPECT_EQ(child->isEnabled(), !c.request);
}

INSTANTIATE_TEST_SUITE_P(GroupBoxCollapsible, SetCollapsedTest,
    ::testing::Values(SetCollapsedCase{false, false, 0, 1}, SetCollapsedCase{false, true, 2, 0},
        SetCollapsedCase{true, true, 1, 0}, SetCollapsedCase{true, false, 0, 2}));

TEST(GroupBoxCollapsible, ClickingTheTitleAnnouncesOnce)
{
    ProbedBox box(QStringLiteral("Valves"));
    auto* layout = new QVBoxLayout;
    box.setLayout(layout);
    layout->addWidget(new QLabel(QStringLiteral("row")));
    box.resize(200, 120);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    Announcements spies(&box);

    QTest::mouseClick(&box, Qt::LeftButton, {}, box.checkBoxCenter());
    EXPECT_TRUE(box.isCollapsed());
    EXPECT_EQ(spies.collapsed.count(), 1);

    QTest::mouseClick(&box, Qt::LeftButton, {}, box.checkBoxCenter());
    EXPECT_FALSE(box.isCollapsed());
    EXPECT_EQ(spies.expanded.count(), 1);
    EXPECT_EQ(spies.collapsed.count(), 1);
}

TEST(GroupBoxCollapsible, ExpandingShowsEveryDirectChildButNotGrandchildren)
{
    GroupBoxCollapsible box(QStringLiteral("Tanks"));
    auto* layout = new QVBoxLayout;
    box.setLayout(layout);
    auto* hiddenByOwner = new QLabel(QStringLiteral("diameter"));
    auto* container = new QWidget;
    auto* grandchild = new QLabel(QStringLiteral("volume"), container);
    layout->addWidget(hiddenByOwner);
    layout->addWidget(container);
    box.show();
    // Hidden explicitly by its owner, yet expanding is expected to show it again, as it does with
    // every direct child.
    hiddenByOwner->hide();
    grandchild->hide();

    box.setCollapsed(true);
    EXPECT_FALSE(container->isVisible());
    box.setCollapsed(false);

    EXPECT_TRUE(hiddenByOwner->isVisible());
    EXPECT_TRUE(container->isVisible());
    // The container is visible by now, so only the grandchild's own hide can keep it out of sight.
    EXPECT_TRUE(grandchild->isHidden());
}

TEST(GroupBoxCollapsible, OnlyALayoutInstalledLaterGetsTheBoxMargins)
{
    GroupBoxCollapsible installed;
    auto* setLater = new QVBoxLayout;
    installed.setLayout(setLater);
    EXPECT_EQ(setLater->contentsMargins(), QMargins(6, 4, 6, 6));
    EXPECT_EQ(setLater->spacing(), 4);

    // A layout built with the box as parent keeps Qt's defaults, as it does
    // on a plain group box.
    GroupBoxCollapsible box;
    QGroupBox plain;
    auto* builtOnBox = new QGridLayout(&box);
    auto* builtOnPlain = new QGridLayout(&plain);
    EXPECT_EQ(builtOnBox->contentsMargins(), builtOnPlain->contentsMargins());
    EXPECT_EQ(builtOnBox->spacing(), builtOnPlain->spacing());
    // Guards the comparison with the plain box: if the style's defaults equalled the box margins,
    // that comparison would prove nothing.
    EXPECT_NE(builtOnBox->contentsMargins(), QMargins(6, 4, 6, 6));
}

TEST(GroupBoxCollapsible, WidgetAddedWhileCollapsedStaysHidden)
{
    GroupBoxCollapsible box(QStringLiteral("Pumps"));
    auto* layout = new QVBoxLayout;
    box.setLayout(layout);
    box.show();
    auto* addedExpanded = new QLabel(QStringLiteral("speed"), &box);
    layout->addWidget(addedExpanded);
    box.setCollapsed(true);

    auto* madeAsChild = new QLabel(QStringLiteral("curve"), &box);
    EXPECT_TRUE(madeAsChild->isHidden());
    auto* movedInByLayout = new QLabel(QStringLiteral("status"));
    layout->addWidget(madeAsChild);
    layout->addWidget(movedInByLayout);
    // A layout shows a widget added to a visible parent through a queued call, so staying hidden
    // is only proven once the events have run.
    QApplication::processEvents();
    EXPECT_TRUE(madeAsChild->isHidden());
    EXPECT_TRUE(movedInByLayout->isHidden());

    box.setCollapsed(false);
    QApplication::processEvents();
    EXPECT_TRUE(addedExpanded->isVisible());
    EXPECT_TRUE(madeAsChild->isVisible());

    // Added while expanded: keeps its own visibility.
    auto* late = new QLabel(QStringLiteral("energy"));
    layout->addWidget(late);
    QApplication::processEvents();
    EXPECT_TRUE(late->isVisible());
}

} // namespace

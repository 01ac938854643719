/*
 * Checks the navigation widget and its bar through synthetic events and grabbed pixels. The
 * fixture's tests drive a whole MainNavigationWidget, whose bar they reach by position, and look
 * at page switching, signals and entry geometry. The others drive a bare MainNavigationBar to pin
 * down painting, cursor, keys and tooltips. Pixel checks rely on a test palette and a test icon
 * whose colours differ clearly, so a colour found at a point tells which part was painted there.
 */
#include "ui/main_navigation_widget.h"

#include "qstring_printer.h"
#include "widget_test_support.h"

#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using ui_test::nearColor;
using ui_test::sendMouse;
using ui_test::solidPixmap;

namespace {

// Palette roles get colours far apart, so a pixel can be traced to a single role.
const QColor kBase(255, 255, 255);
const QColor kWindow(200, 200, 200);
const QColor kMid(90, 90, 90);
const QColor kHighlight(0, 0, 255);
// The antialiased 1 px border on pixel column 55 covers half of it.
const QColor kBorder((90 + 255) / 2, (90 + 255) / 2, (90 + 255) / 2);
// The icon colours do not occur in the palette above, so an icon pixel cannot be taken for a fill
// or an accent.
const QColor kIconNormalOff(0, 160, 0);
const QColor kIconNormalOn(200, 0, 0);
const QColor kIconActiveOff(230, 150, 0);

QPalette testPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, kBase);
    palette.setColor(QPalette::Window, kWindow);
    palette.setColor(QPalette::Mid, kMid);
    palette.setColor(QPalette::Highlight, kHighlight);
    return palette;
}

// One colour per icon mode and state, so the painted pixels tell them apart.
QIcon testIcon()
{
    QIcon icon;
    icon.addPixmap(solidPixmap(kIconNormalOff), QIcon::Normal, QIcon::Off);
    icon.addPixmap(solidPixmap(kIconNormalOn), QIcon::Normal, QIcon::On);
    icon.addPixmap(solidPixmap(kIconActiveOff), QIcon::Active, QIcon::Off);
    return icon;
}

// Start and length of the first run of `color` along a row or a column.
std::pair<int, int> colorRun(const QImage& image, const QColor& color, int fixed, bool alongRow)
{
    // Ends at the first pixel that differs after the run has begun, so a later run of the same
    // colour is not added. Without a match the result is {-1, 0}.
    const int extent = alongRow ? image.width() : image.height();
    int start = -1;
    int length = 0;
    for (int i = 0; i < extent; ++i) {
        const QColor pixel = alongRow ? image.pixelColor(i, fixed) : image.pixelColor(fixed, i);
        if (nearColor(pixel, color)) {
            if (start < 0)
                start = i;
            ++length;
        } else if (start >= 0) {
            break;
        }
    }
    return {start, length};
}

// A dotted highlight line along the top of the entry's focus frame.
bool hasFocusFrame(const QImage& image, int entryTop)
{
    // Scans a small band instead of one pixel because a dotted line leaves gaps. Blue minus red is
    // 255 for the pure highlight and 0 for the white and grey fills; the pale hover fill (231,
    // 231, 255) reaches 24, so the limit of 60 rejects it while still accepting blended dots.
    for (int y = entryTop + 4; y <= entryTop + 6; ++y) {
        for (int x = 15; x <= 40; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.blue() - pixel.red() > 60)
                return true;
        }
    }
    return false;
}

class NavigationTest : public ::testing::Test {
protected:
    // Fifteen pages, the last three in the bottom group.
    void addPages(int total, int bottom)
    {
        // With total 15 and bottom 3, indices 0 to 11 go to the top group and 12 to 14 to the
        // bottom group.
        for (int index = 0; index < total; ++index) {
            const auto placement =
                index >= total - bottom ? MainNavigationWidget::Bottom : MainNavigationWidget::Top;
            navigation.addPage(new QWidget, testIcon(), QStringLiteral("Page %1").arg(index), placement);
        }
    }

    // Pixel (10, 10) lies in the strip along the left edge, so the child found there is the bar,
    // which takes the mouse and key events.
    QWidget* bar() const { return navigation.childAt(QPoint(10, 10)); }

    MainNavigationWidget navigation;
};

// 700 / 15 gives 46 whole pixels per entry, 690 in total. The twelve top entries fill 0 to 551,
// the three bottom ones start at 700 - 3 * 46 = 562, and the 10 px left over form the gap between
// them.
TEST_F(NavigationTest, FifteenEntriesIn700PixelsAreFortySixHigh)
{
    addPages(15, 3);
    navigation.resize(400, 700);
    navigation.setPalette(testPalette());
    navigation.show();

    // Bottom entries at 562, 608 and 654; the 10 px gap above 562 is no entry.
    const struct {
        int y;
        int page;
    } presses[] = {{0, 0}, {551, 11}, {561, -1}, {562, 12}, {607, 12}, {608, 13}, {654, 14}, {699, 14}};
    // The rows sit on the edges of entries: 551 is the last pixel of entry 11, 561 the last one of
    // the gap, 607 and 608 the two sides of an edge.
    for (const auto& press : presses) {
        // Starting from page 5 each time shows a press in the gap as no change, since no other
        // press in the table leads to page 5.
        navigation.setCurrentIndex(5);
        sendMouse(bar(), QEvent::MouseButtonPress, QPoint(28, press.y));
        EXPECT_EQ(navigation.currentIndex(), press.page < 0 ? 5 : press.page) << press.y;
    }

    // The selected bottom entry: icon 34 px square centred at (27, 676).
    const QImage image = bar()->grab().toImage();
    // The last press, at 699, left page 14 selected. A run of 34 from x = 10 covers 10 to 43, and
    // one from y = 659 covers 659 to 692, which puts the icon in the middle of the entry.
    EXPECT_EQ(colorRun(image, kIconNormalOn, 676, true), std::make_pair(10, 34));
    EXPECT_EQ(colorRun(image, kIconNormalOn, 27, false), std::make_pair(659, 34));
    // Column 50 is right of the icon, so it shows the bare fill: row 655 is in the selected entry,
    // row 653 still in entry 13 above it.
    EXPECT_TRUE(nearColor(image.pixelColor(50, 655), kWindow));
    EXPECT_TRUE(nearColor(image.pixelColor(50, 653), kBase));
}

// Fifteen entries of 32 px need 480 px but only 400 are there. The bottom group keeps to the lower
// edge and starts at 400 - 96 = 304, while the top group runs on to 383.
TEST_F(NavigationTest, ShortBarOverlapsGroupsAndPressHitsFirstEntry)
{
    addPages(15, 3);
    navigation.resize(400, 400);
    navigation.show();

    // Entries 32 px high: top entry 9 spans 288..319, bottom entry 12 starts at 304.
    sendMouse(bar(), QEvent::MouseButtonPress, QPoint(28, 310));
    // Row 310 belongs to both entry 9 and entry 12; the top entry wins because it comes first.
    EXPECT_EQ(navigation.currentIndex(), 9);
    sendMouse(bar(), QEvent::MouseButtonPress, QPoint(28, 390));
    // Row 390 is below the top group, so only the bottom group can match: (390 - 304) / 32 gives
    // its third entry, page 14.
    EXPECT_EQ(navigation.currentIndex(), 14);
}

// A null page is refused with -1 and leaves the widget empty, so the pages added afterwards still
// count from 0.
TEST_F(NavigationTest, SetCurrentIndexEmitsOnlyForAnotherValidPage)
{
    EXPECT_EQ(navigation.addPage(nullptr, QIcon(), QStringLiteral("none"), MainNavigationWidget::Top), -1);
    EXPECT_EQ(navigation.currentWidget(), nullptr);
    // The spy starts before the pages are added, so the zero count below also proves that the
    // first page becomes current without a signal.
    QSignalSpy changed(&navigation, &MainNavigationWidget::currentChanged);
    addPages(3, 1);
    EXPECT_EQ(navigation.count(), 3);
    EXPECT_EQ(navigation.currentIndex(), 0);

    // With three pages, -1 and 3 are out of range and 0 is already current; none of them may emit.
    for (int index : {-1, 3, 0})
        navigation.setCurrentIndex(index);
    EXPECT_EQ(changed.count(), 0);

    // Records the page seen from inside the signal: a listener must already find the new page, not
    // the previous one.
    QWidget* shownAtSignal = nullptr;
    QObject::connect(&navigation, &MainNavigationWidget::currentChanged,
        [&] { shownAtSignal = navigation.currentWidget(); });
    navigation.setCurrentIndex(2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 2);
    EXPECT_EQ(shownAtSignal, navigation.currentWidget());
    // isVisibleTo() is used because the navigation widget itself is never shown in this test.
    EXPECT_TRUE(navigation.currentWidget()->isVisibleTo(&navigation));
}

// The focus entry and the current page are separate: a press or an arrow key moves the frame,
// while the page stays at 0 and nothing is emitted.
TEST_F(NavigationTest, ClickOnShownPageMovesOnlyTheFocusFrame)
{
    addPages(3, 0);
    navigation.resize(300, 300);
    navigation.setPalette(testPalette());
    navigation.show();
    navigation.activateWindow();
    // Keyboard focus needs an active window; without the wait the focus check below could fail for
    // reasons outside the widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigation));
    QSignalSpy changed(&navigation, &MainNavigationWidget::currentChanged);

    // Entries are 56 px high: tops at 0, 56, 112.
    sendMouse(bar(), QEvent::MouseButtonPress, QPoint(28, 20));
    ASSERT_TRUE(bar()->hasFocus());
    QImage image = bar()->grab().toImage();
    EXPECT_TRUE(hasFocusFrame(image, 0));
    EXPECT_FALSE(hasFocusFrame(image, 56));

    QTest::keyClick(bar(), Qt::Key_Down);
    image = bar()->grab().toImage();
    EXPECT_FALSE(hasFocusFrame(image, 0));
    EXPECT_TRUE(hasFocusFrame(image, 56));
    EXPECT_EQ(navigation.currentIndex(), 0);

    sendMouse(bar(), QEvent::MouseButtonPress, QPoint(28, 20));
    EXPECT_TRUE(hasFocusFrame(bar()->grab().toImage(), 0));
    EXPECT_EQ(changed.count(), 0);

    // The frame is tied to keyboard focus, so it goes away although the focus entry has not
    // changed.
    bar()->clearFocus();
    EXPECT_FALSE(hasFocusFrame(bar()->grab().toImage(), 0));
}

// Grabs the bar first without entries, then with one selected and one hovered entry, so that the
// border and base can be compared with what the entries paint over them.
TEST(NavigationBar, PaintsEveryPartFromThePalette)
{
    MainNavigationBar bar;
    bar.setPalette(testPalette());
    bar.resize(56, 300);
    QImage empty = bar.grab().toImage();
    EXPECT_TRUE(nearColor(empty.pixelColor(20, 20), kBase));
    EXPECT_TRUE(nearColor(empty.pixelColor(55, 20), kBorder));

    bar.addEntry(0, testIcon(), QStringLiteral("Selected"), MainNavigationWidget::Top);
    bar.addEntry(1, testIcon(), QStringLiteral("Hovered"), MainNavigationWidget::Top);
    bar.setCurrentPage(0);
    // Row 80 falls in the second entry, 56 to 111, which makes it the hovered one.
    sendMouse(&bar, QEvent::MouseMove, QPoint(28, 80));
    const QImage image = bar.grab().toImage();

    // Selected entry 0..55: window fill over the border, accent at x 0..2 from y 4.
    EXPECT_TRUE(nearColor(image.pixelColor(55, 30), kWindow));
    EXPECT_TRUE(nearColor(image.pixelColor(1, 28), kHighlight));
    EXPECT_TRUE(nearColor(image.pixelColor(1, 1), kWindow));
    EXPECT_TRUE(nearColor(image.pixelColor(27, 27), kIconNormalOn));
    // Hovered entry 56..111: highlight at alpha 24 over the base, active icon.
    const QColor hoverFill(231, 231, 255);
    // Alpha 24 of pure blue over white lowers red and green to 255 - 24 = 231 and leaves blue at
    // 255.
    EXPECT_TRUE(nearColor(image.pixelColor(6, 84), hoverFill)) << image.pixelColor(6, 84).name().toStdString();
    // The hover fill does not reach the left edge, so x = 2 still shows the base.
    EXPECT_TRUE(nearColor(image.pixelColor(2, 84), kBase));
    EXPECT_TRUE(nearColor(image.pixelColor(27, 83), kIconActiveOff));
    EXPECT_TRUE(nearColor(image.pixelColor(55, 200), kBorder));
}

// Counts the CursorChange events: one when the pointer enters another entry or leaves the entries,
// none while it stays on the same one. Moving from entry 0 to entry 1 counts as well, though the
// hand shape stays.
TEST(NavigationBar, CursorChangesOncePerEntryCrossed)
{
    MainNavigationBar bar;
    bar.resize(56, 300);
    for (int page = 0; page < 3; ++page)
        bar.addEntry(page, QIcon(), QString(), MainNavigationWidget::Top);
    int cursorChanges = 0;
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        // Returning false lets the event go on to the bar, so counting does not alter its
        // behaviour.
        bool eventFilter(QObject*, QEvent* event) override
        {
            *count += event->type() == QEvent::CursorChange;
            return false;
        }
    } counter(&cursorChanges);
    bar.installEventFilter(&counter);

    const struct {
        int y;
        int changes;
        bool pointing;
    } moves[] = {{10, 1, true}, {30, 1, true}, {60, 2, true}, {70, 2, true}, {200, 3, false},
        {250, 3, false}, {120, 4, true}};
    for (const auto& move : moves) {
        sendMouse(&bar, QEvent::MouseMove, QPoint(28, move.y));
        EXPECT_EQ(cursorChanges, move.changes) << move.y;
        EXPECT_EQ(bar.cursor().shape(), move.pointing ? Qt::PointingHandCursor : Qt::ArrowCursor)
            << move.y;
    }
    // The last move ended on the third entry with the hand cursor, so the arrow can only come from
    // the leave event.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_EQ(bar.cursor().shape(), Qt::ArrowCursor);
}

// The page current at the start, the keys typed, and the page that Return must activate
// afterwards.
struct KeyCase {
    int currentPage;
    QList<int> keys;
    int activatedPage;
};

class NavigationBarKeyTest : public ::testing::TestWithParam<KeyCase> {};

// Pages are numbered from 10, so a result that confuses an entry's position with its page number
// fails.
TEST_P(NavigationBarKeyTest, KeysMoveTheFocusEntryAndActivate)
{
    const KeyCase& c = GetParam();
    MainNavigationBar bar;
    bar.resize(56, 300);
    for (int page = 10; page < 13; ++page)
        bar.addEntry(page, QIcon(), QString(), MainNavigationWidget::Top);
    bar.setCurrentPage(c.currentPage);
    QList<int> activated;
    bar.setActivation([&](int page) { activated.append(page); });

    for (int key : c.keys)
        QTest::keyClick(&bar, Qt::Key(key));
    // Return is sent by hand instead of through keyClick so that the test can read whether the
    // event was accepted.
    QKeyEvent activate(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&bar, &activate);

    EXPECT_TRUE(activate.isAccepted());
    // Exactly one activation is expected, so the keys typed before Return must not activate
    // anything themselves.
    EXPECT_EQ(activated, QList<int>({c.activatedPage}));
}

// Without keys the current page is activated, and the unknown page 99 falls back to the first
// entry, 10. Up after Home and Down after End stay at the ends instead of wrapping around, and
// Left and Right change nothing.
INSTANTIATE_TEST_SUITE_P(NavigationBar, NavigationBarKeyTest,
    ::testing::Values(KeyCase{11, {}, 11}, KeyCase{99, {}, 10}, KeyCase{12, {Qt::Key_Home, Qt::Key_Up}, 10},
        KeyCase{10, {Qt::Key_End, Qt::Key_Down}, 12}, KeyCase{10, {Qt::Key_Down, Qt::Key_Down}, 12},
        KeyCase{12, {Qt::Key_Up}, 11}, KeyCase{11, {Qt::Key_End, Qt::Key_Left, Qt::Key_Right}, 12}));

// A key event starts out accepted, so a false isAccepted() means the bar ignored it and a parent
// could handle it. An empty bar ignores even Return and a left press.
TEST(NavigationBar, UnhandledKeysAndPressesGoToTheWidget)
{
    MainNavigationBar bar;
    bar.resize(56, 300);
    QKeyEvent noEntries(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&bar, &noEntries);
    EXPECT_FALSE(noEntries.isAccepted());
    EXPECT_FALSE(sendMouse(&bar, QEvent::MouseButtonPress, QPoint(28, 10)));

    // With an entry present, Left and the right button are still ignored, and only the left press
    // is taken.
    bar.addEntry(0, QIcon(), QString(), MainNavigationWidget::Top);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&bar, &left);
    EXPECT_FALSE(left.isAccepted());
    EXPECT_FALSE(sendMouse(&bar, QEvent::MouseButtonPress, QPoint(28, 10), Qt::RightButton));
    EXPECT_TRUE(sendMouse(&bar, QEvent::MouseButtonPress, QPoint(28, 10)));
}

TEST(NavigationBar, TooltipShowsNonEmptyTitleOnly)
{
    MainNavigationBar bar;
    bar.resize(56, 300);
    bar.addEntry(0, QIcon(), QStringLiteral("Network"), MainNavigationWidget::Top);
    bar.addEntry(1, QIcon(), QString(), MainNavigationWidget::Top);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    // Sends a help request at the given row and reports whether the bar accepted it.
    const auto help = [&](int y) {
        QHelpEvent event(QEvent::ToolTip, QPoint(28, y), bar.mapToGlobal(QPoint(28, y)));
        QApplication::sendEvent(&bar, &event);
        return event.isAccepted();
    };
    // Row 80 is the entry with the empty title and row 250 is below both entries; neither may
    // bring up a tooltip.
    for (int y : {80, 250}) {
        EXPECT_FALSE(help(y)) << y;
        EXPECT_FALSE(QToolTip::isVisible()) << y;
    }

    EXPECT_TRUE(help(20));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Network"));

    // Qt hides a shown tooltip after a short fade-out delay.
    EXPECT_FALSE(help(80));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

} // namespace

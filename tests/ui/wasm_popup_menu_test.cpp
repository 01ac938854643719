/*
 * Checks a popup menu that lives as a child widget inside the window: where it is placed, how its
 * sub-menus open and close, and which input closes the whole tree. The fixture supplies a window,
 * an owner button to which menus are attached, and a recorder widget that serves as the target
 * outside them. Tests send synthetic enter, mouse, touch and key events and then ask the menus
 * whether they are visible. The owner's zarvo_active_wasm_popup property holds the address of its
 * open root menu and is null after that menu has closed.
 */
#include "ui/wasm_popup_menu.h"

#include "qstring_printer.h"
#include "widget_test_support.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using ui_test::nearColor;
using ui_test::sendMouse;

namespace {

// Counts the presses that reach it. It takes touches itself, so that Qt
// makes no mouse press out of them.
class PressRecorder : public QWidget {
public:
    explicit PressRecorder(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_AcceptTouchEvents);
    }
    int mousePresses = 0;
    int keyPresses = 0;
    int touchBegins = 0;

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::TouchBegin:
            ++touchBegins;
            // The begin is accepted along with the rest, because Qt sends the later events of a
            // touch to a widget that accepted its start.
            [[fallthrough]];
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
        }
    }
    // Leaving out the base class keeps the event accepted, so it does not travel on to the parent.
    void mousePressEvent(QMouseEvent*) override { ++mousePresses; }
    void keyPressEvent(QKeyEvent*) override { ++keyPresses; }
};

// Compares the start of the text, so anything that follows the label does not matter. The first
// match among all descendants wins, and the result is null if there is none.
QPushButton* entryButton(const WasmPopupMenu* menu, const QString& textStart)
{
    for (QPushButton* button : menu->findChildren<QPushButton*>()) {
        if (button->text().startsWith(textStart))
            return button;
    }
    return nullptr;
}

// Sends the enter event without moving the real pointer, so the result does not depend on where
// the pointer rests. The widget hovered before gets no leave event.
void hover(QWidget* widget)
{
    const QPoint inside(2, 2);
    QEnterEvent event(inside, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
}

// The owner's property holds the menu as an integer; this gives the number to compare it with.
quint64 address(const void* pointer)
{
    return reinterpret_cast<quintptr>(pointer);
}

// Menus made here belong to the owner button in the window. makeMenu stores its sub-menu in
// subMenu, so a second call leaves that pointer on the newer menu's sub-menu.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        owner = new QPushButton(QStringLiteral("Owner"), &window);
        owner->setGeometry(10, 10, 80, 30);
        outside = new PressRecorder(&window);
        outside->setGeometry(300, 240, 90, 50);
        outside->setFocusPolicy(Qt::StrongFocus);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A root menu with two plain actions and a sub-menu between them.
    WasmPopupMenu* makeMenu()
    {
        auto* menu = new WasmPopupMenu(owner, nullptr);
        menu->addAction(QStringLiteral("Open"), {}, QStringLiteral("open"));
        subMenu = menu->addSubMenu(QStringLiteral("More"));
        subMenu->addAction(QStringLiteral("Deep"), {}, QString());
        menu->addAction(QStringLiteral("Close"), {}, QString());
        return menu;
    }

    // popup takes global positions, but pos and geometry of a menu are relative to the window.
    // With this, tests can use window coordinates for both.
    QPoint global(const QPoint& windowPoint) const { return window.mapToGlobal(windowPoint); }

    QWidget window;
    QPushButton* owner = nullptr;
    PressRecorder* outside = nullptr;
    WasmPopupMenu* subMenu = nullptr;
};

// The window is 400 by 300. Four free pixels make 400 - 1 - 4 = 395 the last usable column and 300
// - 1 - 4 = 295 the last row; right() and bottom() name the last pixel inside, so they match these
// numbers.
TEST_F(PopupTest, StaysFourPixelsInsideTheWindow)
{
    WasmPopupMenu* menu = makeMenu();
    menu->popup(global(QPoint(395, 295)));
    ASSERT_TRUE(menu->isPopupVisible());
    EXPECT_EQ(menu->geometry().right(), 395);
    EXPECT_EQ(menu->geometry().bottom(), 295);
    EXPECT_GE(menu->width(), 180);

    menu->closeAll();
    menu->popup(global(QPoint(-30, -30)));
    EXPECT_EQ(menu->pos(), QPoint(4, 4));
    menu->closeAll();
    menu->popup(global(QPoint(100, 50)));
    EXPECT_EQ(menu->pos(), QPoint(100, 50));
}

// A menu is at least 180 wide and cannot fit into 150. The top left corner then takes precedence,
// so the first entries stay in view while the far side runs past the edge.
TEST_F(PopupTest, MenuLargerThanTheWindowStartsAtTheInsetCorner)
{
    window.resize(150, 100);
    WasmPopupMenu* menu = makeMenu();
    menu->popup(global(QPoint(60, 50)));
    ASSERT_TRUE(menu->isPopupVisible());
    EXPECT_EQ(menu->pos(), QPoint(4, 4));
}

TEST_F(PopupTest, PaintsFromThePaletteRoles)
{
    // Style sheets resolve palette roles from the application palette.
    const QPalette original = QApplication::palette();
    QPalette palette = original;
    palette.setColor(QPalette::Window, QColor(20, 120, 40));
    palette.setColor(QPalette::Mid, QColor(120, 20, 140));
    palette.setColor(QPalette::PlaceholderText, QColor(10, 20, 230));
    QApplication::setPalette(palette);
    WasmPopupMenu* menu = makeMenu();
    menu->addSection(QStringLiteral("Heading"));
    menu->addSeparator();
    menu->popup(global(QPoint(20, 20)));

    const QImage image = menu->grab().toImage();
    const QLabel* heading = menu->findChild<QLabel*>();
    const QColor headingColor = heading->palette().color(QPalette::WindowText);
    const bool headingBold = heading->font().bold();
    // The image, the colour and the font are read before this, since restoring the palette may
    // recolour the menu.
    QApplication::setPalette(original);

    // Row 0 is the one-pixel border and row 1 already the fill. The middle column keeps clear of
    // the corners.
    EXPECT_TRUE(nearColor(image.pixelColor(menu->width() / 2, 0), QColor(120, 20, 140)));
    EXPECT_TRUE(nearColor(image.pixelColor(menu->width() / 2, 1), QColor(20, 120, 40)));
    EXPECT_EQ(headingColor, QColor(10, 20, 230));
    EXPECT_TRUE(headingBold);
}

// The limit itself counts as reached: at shift 0 the sub-menu already opens to the left, while one
// pixel less still lets it open to the right.
struct SideCase {
    int shiftFromEdge; // of the right-hand sub-menu's last column
    bool opensLeft;
};

// PopupTest already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class SubMenuSideTest : public PopupTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SubMenuSideTest, OpensRightUnlessItsLastColumnReachesTheEdge)
{
    // Wide enough for the sub-menu to fit on either side.
    window.resize(800, 300);
    const int areaRight = 800 - 1 - 4;
    WasmPopupMenu* menu = makeMenu();
    QPushButton* entry = entryButton(menu, QStringLiteral("More"));

    // Find where the right-hand sub-menu's last column lands for a root at x 10.
    menu->popup(global(QPoint(10, 40)));
    // A sub-menu overlaps its entry by three pixels, hence the 3 here and in the checks below. The
    // entry is measured while the root is shown, when the layout has placed it.
    const int rightCandidate = entry->mapTo(&window, QPoint(entry->width() - 3, 0)).x();
    const int lastColumnAt10 = rightCandidate + subMenu->sizeHint().width() - 1;
    menu->closeAll();

    // Moves the root by the distance between the measured column and the limit of 795. If the
    // column had been at 400, the root would go to 10 + 795 - 400 = 405, plus the shift of the
    // case.
    const int rootX = 10 + areaRight - lastColumnAt10 + GetParam().shiftFromEdge;
    menu->popup(global(QPoint(rootX, 40)));
    // Had the root been pushed in from the edge, the computed shift would no longer hold.
    ASSERT_EQ(menu->x(), rootX);
    hover(entry);

    ASSERT_TRUE(subMenu->isPopupVisible());
    const int entryLeft = entry->mapTo(&window, QPoint(0, 0)).x();
    const int entryTop = entry->mapTo(&window, QPoint(0, 0)).y();
    EXPECT_EQ(subMenu->y(), entryTop);
    if (GetParam().opensLeft)
        EXPECT_EQ(subMenu->x(), entryLeft + 3 - subMenu->sizeHint().width());
    else
        EXPECT_EQ(subMenu->x(), entryLeft + entry->width() - 3);
}

INSTANTIATE_TEST_SUITE_P(
    WasmPopupMenu, SubMenuSideTest, ::testing::Values(SideCase{-1, false}, SideCase{0, true}, SideCase{1, true}));

// Entering another entry that has a sub-menu closes the open one at once. A plain entry merely
// starts a delay, so the sub-menu is still visible right after the hover and goes later, while the
// root stays.
TEST_F(PopupTest, HoveringAPlainEntryClosesTheSubMenuLater)
{
    WasmPopupMenu* menu = makeMenu();
    auto* second = menu->addSubMenu(QStringLiteral("Other"));
    second->addAction(QStringLiteral("Far"), {}, QString());
    menu->popup(global(QPoint(10, 40)));

    hover(entryButton(menu, QStringLiteral("Other")));
    ASSERT_TRUE(second->isPopupVisible());
    hover(entryButton(menu, QStringLiteral("More")));
    EXPECT_FALSE(second->isPopupVisible());
    ASSERT_TRUE(subMenu->isPopupVisible());

    hover(entryButton(menu, QStringLiteral("Close")));
    EXPECT_TRUE(subMenu->isPopupVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !subMenu->isPopupVisible(); }));
    EXPECT_TRUE(menu->isPopupVisible());
}

// The pointer can arrive on the sub-menu's frame or directly on one of its entries, and either
// must stop the timer. Otherwise the sub-menu would vanish under the pointer after 350 ms.
TEST_F(PopupTest, ReachingTheSubMenuCancelsItsClose)
{
    WasmPopupMenu* menu = makeMenu();
    auto* closeTimer = menu->findChild<QTimer*>();
    menu->popup(global(QPoint(10, 40)));
    const auto reachFrame = [&] { hover(subMenu); };
    const auto reachEntry = [&] { hover(entryButton(subMenu, QStringLiteral("Deep"))); };
    for (const std::function<void()>& reach : {std::function<void()>(reachFrame), std::function<void()>(reachEntry)}) {
        // Puts the second round in the same state as the first, with the sub-menu open, before
        // Close starts the timer again.
        hover(entryButton(menu, QStringLiteral("More")));
        hover(entryButton(menu, QStringLiteral("Close")));
        ASSERT_TRUE(closeTimer->isActive());
        EXPECT_EQ(closeTimer->interval(), 350);
        reach();
        EXPECT_FALSE(closeTimer->isActive());
        EXPECT_TRUE(subMenu->isPopupVisible());
    }
}

// The first Escape, with no menu open, reaches the widget and shows that the count works. The
// second goes to the same widget but is taken by the open menu, so the count stays at 1.
TEST_F(PopupTest, EscapeIsConsumedAndClosesTheTree)
{
    QTest::keyClick(outside, Qt::Key_Escape);
    ASSERT_EQ(outside->keyPresses, 1);

    WasmPopupMenu* menu = makeMenu();
    menu->popup(global(QPoint(10, 40)));
    hover(entryButton(menu, QStringLiteral("More")));
    QTest::keyClick(outside, Qt::Key_Escape);

    EXPECT_EQ(outside->keyPresses, 1);
    EXPECT_FALSE(menu->isPopupVisible());
    EXPECT_FALSE(subMenu->isPopupVisible());
    EXPECT_TRUE(owner->property("zarvo_active_wasm_popup").isNull());
}

// Presses on a sub-menu's entry and on the root's frame count as inside and close nothing. The
// outside press closes the tree and still reaches its target once, so the user need not click
// twice.
TEST_F(PopupTest, OutsidePressClosesAndIsStillDelivered)
{
    WasmPopupMenu* menu = makeMenu();
    menu->popup(global(QPoint(10, 40)));
    hover(entryButton(menu, QStringLiteral("More")));
    sendMouse(entryButton(subMenu, QStringLiteral("Deep")), QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(menu, QEvent::MouseButtonPress, QPoint(1, 1));
    ASSERT_TRUE(menu->isPopupVisible());
    EXPECT_TRUE(subMenu->isPopupVisible());

    sendMouse(outside, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(outside->mousePresses, 1);
    EXPECT_FALSE(menu->isPopupVisible());
    EXPECT_FALSE(subMenu->isPopupVisible());
}

TEST_F(PopupTest, TouchOutsideAndDeactivationClose)
{
    QPointingDevice* touchScreen = QTest::createTouchDevice();
    WasmPopupMenu* menu = makeMenu();

    menu->popup(global(QPoint(10, 40)));
    // On the menu's frame, beside its entries (a touched entry would run).
    QTest::touchEvent(&window, touchScreen).press(0, QPoint(11, 41), &window);
    QTest::touchEvent(&window, touchScreen).release(0, QPoint(11, 41), &window);
    EXPECT_TRUE(menu->isPopupVisible());
    // This point lies inside the recorder, which spans 300 to 389 by 240 to 289. As it takes the
    // touch and gets no mouse press, the menu must have closed on the touch itself.
    QTest::touchEvent(&window, touchScreen).press(0, QPoint(320, 260), &window);
    QTest::touchEvent(&window, touchScreen).release(0, QPoint(320, 260), &window);
    EXPECT_EQ(outside->touchBegins, 1);
    EXPECT_EQ(outside->mousePresses, 0);
    EXPECT_FALSE(menu->isPopupVisible());

    menu->popup(global(QPoint(10, 40)));
    QEvent deactivate(QEvent::ApplicationDeactivate);
    // Goes to the application object, so the menu has to watch more than its own window.
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(menu->isPopupVisible());
}

// The owner's press must leave a menu from popupBelow open, because the second popupBelow call is
// what closes it. If the press had closed it, that call would open it again. A menu from popup has
// no such toggle, so the owner's press closes it like a press elsewhere.
TEST_F(PopupTest, OwnerPressKeepsOnlyAMenuOpenedBelowIt)
{
    WasmPopupMenu* below = makeMenu();
    below->popupBelow(owner);
    ASSERT_TRUE(below->isPopupVisible());
    // The owner covers rows 10 to 39, so a start at 41 leaves row 40 free between them.
    EXPECT_EQ(below->pos(), QPoint(10, 41));
    sendMouse(owner, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_TRUE(below->isPopupVisible());
    below->popupBelow(owner);
    EXPECT_FALSE(below->isPopupVisible());

    WasmPopupMenu* plain = makeMenu();
    plain->popup(global(QPoint(10, 41)));
    sendMouse(owner, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_FALSE(plain->isPopupVisible());
}

TEST_F(PopupTest, SecondRootMenuForTheOwnerClosesTheFirst)
{
    WasmPopupMenu* first = makeMenu();
    WasmPopupMenu* second = makeMenu();
    first->popup(global(QPoint(10, 40)));
    EXPECT_EQ(owner->property("zarvo_active_wasm_popup").toULongLong(), address(first));

    second->popup(global(QPoint(100, 40)));
    EXPECT_FALSE(first->isPopupVisible());
    EXPECT_TRUE(second->isPopupVisible());
    EXPECT_EQ(owner->property("zarvo_active_wasm_popup").toULongLong(), address(second));

    // The property now names the second menu, so closing the first again must not clear it.
    first->closeAll();
    EXPECT_EQ(owner->property("zarvo_active_wasm_popup").toULongLong(), address(second));
    // Deleting a menu that is still open must clear the property too, or the owner would keep the
    // address of a destroyed object.
    delete second;
    EXPECT_TRUE(owner->property("zarvo_active_wasm_popup").isNull());
}

// The callback must run before anything is hidden, and closing must only schedule the deletion, so
// that the menu outlives the click that is still being handled. The QPointers turn null once their
// objects are destroyed, which shows when that happens.
TEST_F(PopupTest, ActionRunsWhileShownThenEverythingCloses)
{
    QPointer<WasmPopupMenu> menu = makeMenu();
    menu->setDeleteOnClose(true);
    QPointer<WasmPopupMenu> sub = subMenu;
    bool shownDuringCallback = false;
    sub->addAction(QStringLiteral("Run"),
        [&] { shownDuringCallback = menu->isPopupVisible() && sub->isPopupVisible(); }, QString());
    menu->popup(global(QPoint(10, 40)));
    hover(entryButton(menu, QStringLiteral("More")));

    QTest::mouseClick(entryButton(sub, QStringLiteral("Run")), Qt::LeftButton);

    EXPECT_TRUE(shownDuringCallback);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->isPopupVisible());
    EXPECT_FALSE(sub->isPopupVisible());
    // No event loop runs here, so the scheduled deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(menu);
    // A second pass handles a deletion that was posted during the first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sub);
}

// A root menu needs an owner, and a sub-menu opens through its entry in the parent: calling popup
// or popupBelow on it shows neither the sub-menu nor its root.
TEST_F(PopupTest, MenusThatCannotPopUpStayHidden)
{
    WasmPopupMenu ownerless(nullptr, nullptr);
    ownerless.addAction(QStringLiteral("Lost"), {}, QString());
    ownerless.popup(global(QPoint(10, 40)));
    EXPECT_FALSE(ownerless.isPopupVisible());

    WasmPopupMenu* menu = makeMenu();
    subMenu->popup(global(QPoint(10, 40)));
    subMenu->popupBelow(owner);
    EXPECT_FALSE(subMenu->isPopupVisible());
    EXPECT_FALSE(menu->isPopupVisible());
}

TEST_F(PopupTest, ClearClosesTheSubMenuAndStartsAFreshList)
{
    WasmPopupMenu* menu = makeMenu();
    auto* extra = new QLabel(QStringLiteral("extra"));
    // Index 0 places the label above the entries that are already there, and the menu becomes its
    // parent.
    menu->addWidget(extra, 0);
    // A null widget is ignored.
    menu->addWidget(nullptr, 0);
    menu->popup(global(QPoint(10, 40)));
    hover(entryButton(menu, QStringLiteral("More")));
    EXPECT_EQ(extra->parentWidget(), menu);
    EXPECT_LT(extra->y(), entryButton(menu, QStringLiteral("Open"))->y());

    menu->clear();
    EXPECT_FALSE(subMenu->isPopupVisible());
    // Added while the old entries may still await deletion, so the pending deletions must not take
    // the new entry with them.
    menu->addAction(QStringLiteral("Fresh"), {}, QString());
    // Until this has run, findChildren could still find the old buttons.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto buttons = menu->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), QStringLiteral("Fresh"));
    // The new entry is the sole item, so clear also emptied the layout.
    EXPECT_EQ(menu->layout()->count(), 1);
}

} // namespace

/*
 * Builds a menu from child widgets of the owner's window and drives it by two event routes.
 * Filters on the entry buttons handle hovering, while an application-wide filter, installed by
 * popup and removed by closeAll, watches presses, touches, Escape and deactivation. Open menus
 * form a chain that is walked down through openSubMenu_ for closing and hit tests, and up through
 * parentMenu_ to cancel pending closes. Whichever menu asks for it, closeAll works on the root.
 * The owner holds the address of its open root menu in a property, so that opening another menu
 * closes the earlier one.
 */
#include "ui/wasm_popup_menu.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTouchEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char kActivePopupProperty[] = "zarvo_active_wasm_popup";
constexpr char kSubMenuProperty[] = "zarvo_wasm_submenu";
// Grace period for a pointer that crosses a plain entry on its way into the open sub-menu;
// reaching the sub-menu in time cancels the close.
constexpr int kSubMenuCloseDelayMs = 350;
constexpr int kScreenInset = 4;
// The sub-menu covers this many pixel columns of its entry.
constexpr int kSubMenuOverlap = 3;

const QString kFrameStyleSheet = QStringLiteral(
    "QFrame#zarvo_wasm_popup_menu {  background: palette(window);  border: 1px solid "
    "palette(mid);}");
const QString kEntryStyleSheet = QStringLiteral(
    "QPushButton {  text-align: left;  border: 0;  padding: 5px 12px;  background: "
    "transparent;}QPushButton:hover {  background: palette(highlight);  color: "
    "palette(highlighted-text);}QPushButton:pressed {  background: palette(highlight);  "
    "color: palette(highlighted-text);}");

// The address is a plain number that does not follow the menu's lifetime, which is why closeAll
// and the root's destructor reset the owner's property.
QVariant menuAddress(const WasmPopupMenu* menu)
{
    return QVariant::fromValue(static_cast<quint64>(reinterpret_cast<quintptr>(menu)));
}

WasmPopupMenu* menuFromProperty(const QObject* object, const char* name)
{
    // An unset property does not convert to a number, so ok stays false and the result is null.
    bool ok = false;
    const quint64 address = object->property(name).toULongLong(&ok);
    return ok ? reinterpret_cast<WasmPopupMenu*>(static_cast<quintptr>(address)) : nullptr;
}

// Left edge of a span of the given size placed at `wanted` inside [low, high];
// a span larger than the range starts at its low end.
int clampIntoRange(int wanted, int low, int high, int size)
{
    // Both ends of the range are inclusive: low 4, high 795 and size 200 give 596, whose last
    // column is 795. The test below also keeps std::clamp from being called with crossed bounds.
    const int lastStart = high - size + 1;
    return lastStart > low ? std::clamp(wanted, low, lastStart) : low;
}

} // namespace

// A sub-menu takes over its parent's root, so at any depth rootMenu_ names the same top menu. The
// frame is a child of the window rather than of the owner, so it can extend past the owner's
// edges.
WasmPopupMenu::WasmPopupMenu(QWidget* owner, WasmPopupMenu* parentMenu)
    : QFrame(owner ? owner->window() : nullptr)
    , owner_(owner)
    , parentMenu_(parentMenu)
    , rootMenu_(parentMenu ? parentMenu->rootMenu_.data() : this)
    , layout_(new QVBoxLayout(this))
    , closeTimer_(new QTimer(this))
{
    layout_->setContentsMargins(2, 2, 2, 2);
    layout_->setSpacing(0);
    closeTimer_->setSingleShot(true);
    closeTimer_->setInterval(kSubMenuCloseDelayMs);
    connect(closeTimer_, &QTimer::timeout, this, [this] { onCloseTimer(); });
    configureVisuals();
    hide();
}

WasmPopupMenu::~WasmPopupMenu()
{
    // Only a root installs the application filter and registers with the owner. A sub-menu has
    // nothing to undo, even when its root is already gone and this pointer is null.
    if (rootMenu_ != this)
        return;
    removeRootEventFilter();
    if (owner_ && menuFromProperty(owner_, kActivePopupProperty) == this)
        owner_->setProperty(kActivePopupProperty, QVariant());
}

void WasmPopupMenu::configureVisuals()
{
    setObjectName(QStringLiteral("zarvo_wasm_popup_menu"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMinimumWidth(180);
    setStyleSheet(kFrameStyleSheet);
}

QPushButton* WasmPopupMenu::makeEntryButton(const QString& text, const QString& toolTip)
{
    auto* button = new QPushButton(text, this);
    button->setFlat(true);
    button->setMinimumHeight(34);
    button->setMinimumWidth(176);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(kEntryStyleSheet);
    button->setToolTip(toolTip);
    button->installEventFilter(this);
    entryButtons_.append(button);
    return button;
}

void WasmPopupMenu::addAction(
    const QString& text, std::function<void()> callback, const QString& toolTip)
{
    QPushButton* button = makeEntryButton(text, toolTip);
    connect(button, &QPushButton::clicked, this, [this, callback = std::move(callback)] {
        // The callback may delete the menu.
        const QPointer<WasmPopupMenu> self(this);
        // An empty callback is allowed; the entry then just closes the menu.
        if (callback)
            callback();
        if (self)
            closeAll();
    });
    layout_->addWidget(button);
}

WasmPopupMenu* WasmPopupMenu::addSubMenu(const QString& title)
{
    QPushButton* button = makeEntryButton(title + QStringLiteral("    \u203A"), QString());
    auto* subMenu = new WasmPopupMenu(owner_.data(), this);
    // The sub-menu's Qt parent is the window; it goes with the root instead.
    if (rootMenu_)
        connect(rootMenu_.data(), &QObject::destroyed, subMenu, &QObject::deleteLater);
    button->setProperty(kSubMenuProperty, menuAddress(subMenu));
    // Clicking opens the sub-menu as well, which serves input that produces no hover.
    connect(button, &QPushButton::clicked, this, [this, button, subMenu] {
        openSubMenu(button, subMenu);
    });
    layout_->addWidget(button);
    return subMenu;
}

void WasmPopupMenu::addSection(const QString& title)
{
    auto* label = new QLabel(title, this);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    // A font sized in pixels reports a point size of -1 and is left alone. A size of 9 becomes 8,
    // while 7.5 stops at 7.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(font.pointSizeF() - 1.0, 7.0));
    label->setFont(font);
    label->setMinimumHeight(24);
    label->setContentsMargins(10, 4, 10, 2);
    QPalette labelPalette = label->palette();
    labelPalette.setColor(QPalette::WindowText, labelPalette.color(QPalette::PlaceholderText));
    label->setPalette(labelPalette);
    layout_->addWidget(label);
}

void WasmPopupMenu::addSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setContentsMargins(6, 3, 6, 3);
    layout_->addWidget(line);
}

void WasmPopupMenu::addWidget(QWidget* widget, int position)
{
    if (!widget)
        return;
    widget->setParent(this);
    // Positions count labels and separators too; one outside the layout, such as -1, appends.
    if (position >= 0 && position < layout_->count())
        layout_->insertWidget(position, widget);
    else
        layout_->addWidget(widget);
}

void WasmPopupMenu::clear()
{
    // Has to come first, since openSubMenuEntry_ may point at one of the buttons removed below.
    closeChildMenus();
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Deferred, because an entry's callback may clear the menu while that button is still
            // delivering its click. The layout item does not own the widget, so it is deleted
            // separately.
            widget->deleteLater();
        }
        delete item;
    }
    entryButtons_.clear();
}

void WasmPopupMenu::popup(const QPoint& globalPosition)
{
    if (rootMenu_ != this)
        return;
    if (isVisible()) {
        closeAll();
        return;
    }
    if (owner_) {
        WasmPopupMenu* previous = menuFromProperty(owner_, kActivePopupProperty);
        // The earlier menu resets the owner's property as it closes, so the new address must be
        // written after this.
        if (previous && previous != this)
            previous->closeAll();
        owner_->setProperty(kActivePopupProperty, menuAddress(this));
    }
    installRootEventFilter();
    showAtGlobalPosition(globalPosition);
    setFocus(Qt::PopupFocusReason);
}

void WasmPopupMenu::popupBelow(QWidget* anchor)
{
    if (!anchor)
        return;
    // From now on a press on the owner does not count as outside. Otherwise the press would close
    // the menu and the click that follows could open it again instead of toggling it.
    anchoredBelow_ = true;
    popup(anchor->mapToGlobal(QPoint(0, anchor->height() + 1)));
}

void WasmPopupMenu::closeAll()
{
    WasmPopupMenu* root = rootMenu_.data();
    if (!root)
        return;
    root->closeChildMenus();
    root->hide();
    root->removeRootEventFilter();
    // Reset only while it names this root: a second closeAll on an old menu must not unregister
    // the one opened since.
    if (root->owner_ && menuFromProperty(root->owner_, kActivePopupProperty) == root)
        root->owner_->setProperty(kActivePopupProperty, QVariant());
    // Deferred, because the call may come from this menu's own event filter or click handler,
    // which still has to return.
    if (root->deleteOnClose_)
        root->deleteLater();
}

bool WasmPopupMenu::isPopupVisible() const
{
    return isVisible();
}

void WasmPopupMenu::setDeleteOnClose(bool deleteOnClose)
{
    deleteOnClose_ = deleteOnClose;
}

void WasmPopupMenu::showAtGlobalPosition(const QPoint& globalPosition)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    adjustSize();
    resize(sizeHint().expandedTo(minimumSizeHint()));
    // The frame is a child widget, so move() takes the parent's coordinates, not global ones.
    const QPoint wanted = parent->mapFromGlobal(globalPosition);
    const QRect area = availableParentRect();
    move(clampIntoRange(wanted.x(), area.left(), area.right(), width()),
        clampIntoRange(wanted.y(), area.top(), area.bottom(), height()));
    show();
    raise();
}

QRect WasmPopupMenu::availableParentRect() const
{
    const QMargins inset(kScreenInset, kScreenInset, kScreenInset, kScreenInset);
    if (const QWidget* parent = parentWidget())
        return parent->rect() - inset;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry() - inset;
    return QRect();
}

bool WasmPopupMenu::containsGlobalPoint(const QPoint& globalPoint) const
{
    // Called on the root, this covers the whole chain of open menus, so a press in a nested
    // sub-menu is not taken for one outside.
    for (const WasmPopupMenu* menu = this; menu; menu = menu->openSubMenu_) {
        if (menu->isVisible()
            && QRect(menu->mapToGlobal(QPoint(0, 0)), menu->size()).contains(globalPoint))
            return true;
    }
    return false;
}

bool WasmPopupMenu::ownerContainsGlobalPoint(const QPoint& globalPoint) const
{
    if (!anchoredBelow_ || !owner_ || !owner_->isVisible())
        return false;
    return QRect(owner_->mapToGlobal(QPoint(0, 0)), owner_->size()).contains(globalPoint);
}

void WasmPopupMenu::openSubMenu(QWidget* entry, WasmPopupMenu* subMenu)
{
    if (!entry || !subMenu)
        return;
    // Returning to the entry while its sub-menu waits to close keeps it open.
    cancelPendingSubMenuClose();
    if (openSubMenu_ && openSubMenu_ != subMenu) {
        openSubMenu_->closeChildMenus();
        openSubMenu_->hide();
    }
    openSubMenu_ = subMenu;
    openSubMenuEntry_ = entry;
    subMenu->adjustSize();

    const int subMenuWidth = subMenu->sizeHint().width();
    const QPoint right = entry->mapToGlobal(QPoint(std::max(entry->width() - kSubMenuOverlap, 0), 0));
    // With a sub-menu 200 wide this starts at column -197 of the entry and ends at column 2, so
    // the overlap is again three columns.
    const QPoint left = entry->mapToGlobal(QPoint(kSubMenuOverlap - subMenuWidth, 0));
    const QWidget* parent = parentWidget();
    if (!parent)
        return;
    // For a right limit of 795, an entry edge at 650 and a width of 200, 850 passes the limit and
    // the sub-menu opens to the left. Clamping then corrects what still sticks out.
    const bool rightReachesEdge =
        availableParentRect().right() < parent->mapFromGlobal(right).x() + subMenuWidth;
    subMenu->showAtGlobalPosition(rightReachesEdge ? left : right);
}

void WasmPopupMenu::closeChildMenus()
{
    cancelPendingSubMenuClose();
    if (!openSubMenu_)
        return;
    // The recursion hides the deepest menu first, and each level forgets its child, so no stale
    // link remains in the chain.
    openSubMenu_->closeChildMenus();
    openSubMenu_->hide();
    openSubMenu_ = nullptr;
    openSubMenuEntry_ = nullptr;
}

void WasmPopupMenu::scheduleChildMenusClose()
{
    if (!openSubMenu_)
        return;
    pendingClose_ = openSubMenu_;
    // Starting a running timer restarts it, so each further plain entry hovered renews the delay.
    closeTimer_->start();
}

void WasmPopupMenu::cancelPendingSubMenuClose()
{
    closeTimer_->stop();
    pendingClose_ = nullptr;
}

void WasmPopupMenu::cancelAncestorsPendingClose()
{
    // A pointer inside a sub-menu needs the whole path to it open, so the timers of all levels
    // above are stopped.
    for (WasmPopupMenu* menu = parentMenu_; menu; menu = menu->parentMenu_)
        menu->cancelPendingSubMenuClose();
}

void WasmPopupMenu::onCloseTimer()
{
    if (openSubMenu_ && openSubMenu_ == pendingClose_)
        closeChildMenus();
    pendingClose_ = nullptr;
}

void WasmPopupMenu::installRootEventFilter()
{
    if (applicationFilterInstalled_)
        return;
    qApp->installEventFilter(this);
    applicationFilterInstalled_ = true;
}

void WasmPopupMenu::removeRootEventFilter()
{
    if (!applicationFilterInstalled_)
        return;
    qApp->removeEventFilter(this);
    applicationFilterInstalled_ = false;
}

void WasmPopupMenu::onEntryHovered(QPushButton* entry)
{
    cancelAncestorsPendingClose();
    if (WasmPopupMenu* subMenu = menuFromProperty(entry, kSubMenuProperty))
        openSubMenu(entry, subMenu);
    else
        scheduleChildMenusClose();
}

void WasmPopupMenu::closeIfOutside(const QPoint& globalPoint)
{
    if (!containsGlobalPoint(globalPoint) && !ownerContainsGlobalPoint(globalPoint))
        closeAll();
}

bool WasmPopupMenu::filterApplicationEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Escape is swallowed so that it does not also act on the focused widget; other keys pass
        // through.
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        closeAll();
        return true;
    case QEvent::MouseButtonPress:
        // The press is not consumed, so it closes the menu and still reaches the widget it landed
        // on.
        closeIfOutside(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return false;
    case QEvent::TouchBegin: {
        const auto& points = static_cast<QTouchEvent*>(event)->points();
        if (!points.isEmpty())
            closeIfOutside(points.first().globalPosition().toPoint());
        return false;
    }
    case QEvent::ApplicationDeactivate:
        closeAll();
        return false;
    default:
        return false;
    }
}

bool WasmPopupMenu::eventFilter(QObject* watched, QEvent* event)
{
    // The list holds nothing but buttons from makeEntryButton, which makes the cast below valid.
    // While the root is open, its entries' events arrive both through the application filter and
    // the button's own; a repeated hover leads to the same state.
    if (event->type() == QEvent::Enter && entryButtons_.contains(watched)) {
        onEntryHovered(static_cast<QPushButton*>(watched));
        return false;
    }
    if (applicationFilterInstalled_ && filterApplicationEvent(event))
        return true;
    return QFrame::eventFilter(watched, event);
}

void WasmPopupMenu::enterEvent(QEnterEvent* event)
{
    cancelAncestorsPendingClose();
    QFrame::enterEvent(event);
}

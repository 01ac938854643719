/*
 * Paints a vertical icon bar by hand and keeps it in step with a stack of pages. A click or an
 * activating key passes the entry's page index to the activation function, which the container
 * points at its own setCurrentIndex; that switches the stack and then marks the bar. Hover, focus
 * and hit testing work with positions in the entry list, which are not page indices. Entry
 * rectangles are computed afresh from the widget height and the list on each use, so painting and
 * mouse handling agree after a resize.
 */
#include "ui/main_navigation_widget.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kBarWidth = 56;
constexpr int kMinEntryHeight = 32;
constexpr int kMaxEntryHeight = 56;
constexpr int kMinIconSide = 24;
constexpr int kMaxIconSide = 40;
constexpr int kHoverAlpha = 24;

} // namespace

// placement carries a MainNavigationWidget::Placement value as a plain int. entryRect compares it
// for equality to form groups, and lays out every value but Bottom from the top.
struct MainNavigationBar::NavigationEntry {
    int pageIndex;
    QIcon icon;
    QString title;
    int placement;
};

MainNavigationBar::MainNavigationBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(kBarWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Without tracking, move events arrive only while a button is held, and the hover highlight
    // would not follow the cursor.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

// Defined here because destroying the vector needs the complete NavigationEntry, which the header
// only declares.
MainNavigationBar::~MainNavigationBar() = default;

void MainNavigationBar::addEntry(
    int pageIndex, const QIcon& icon, const QString& title, int placement)
{
    entries_.push_back(NavigationEntry{pageIndex, icon, title, placement});
    // One more entry can lower the height of all the others and moves the bottom group up, so the
    // whole bar is laid out and painted again.
    updateGeometry();
    update();
}

bool MainNavigationBar::setCurrentPage(int pageIndex)
{
    if (currentPage_ == pageIndex)
        return false;
    currentPage_ = pageIndex;
    update();
    return true;
}

void MainNavigationBar::setActivation(std::function<void(int)> activation)
{
    activation_ = std::move(activation);
}

// Shares the bar height among the entries of both groups, within limits. In a 400 px bar, 10
// entries get 40 px each, 5 would get 80 and are held to 56, and 20 would get 20 and are raised to
// 32, which is when entries no longer fit.
int MainNavigationBar::entryHeight() const
{
    const int count = static_cast<int>(entries_.size());
    if (count == 0)
        return kMinEntryHeight;
    return std::clamp(height() / count, kMinEntryHeight, kMaxEntryHeight);
}

// position must be a valid list index. In a 600 px bar with 5 entries, 2 of them Bottom, entries
// are 56 px high; the first Bottom one has none before it, so its top is 600 - 56 * 2 = 488, and
// the second starts at 544 and ends on the lower edge.
QRect MainNavigationBar::entryRect(int position) const
{
    const int placement = entries_[position].placement;
    const auto inGroup = [placement](const NavigationEntry& entry) {
        return entry.placement == placement;
    };
    // Only earlier entries of the same group count, so the two groups may be added in mixed order.
    const int before = static_cast<int>(
        std::count_if(entries_.begin(), entries_.begin() + position, inGroup));
    const int entryHeightPx = entryHeight();
    int top = entryHeightPx * before;
    if (placement == MainNavigationWidget::Bottom) {
        const int groupSize = static_cast<int>(std::count_if(entries_.begin(), entries_.end(), inGroup));
        top = height() - entryHeightPx * (groupSize - before);
    }
    return QRect(0, top, kBarWidth, entryHeightPx);
}

int MainNavigationBar::entryAt(const QPoint& point) const
{
    // Entries may overlap in a short bar; the first one in list order wins.
    for (int position = 0; position < static_cast<int>(entries_.size()); ++position) {
        if (entryRect(position).contains(point))
            return position;
    }
    return -1;
}

int MainNavigationBar::entryShowingCurrentPage() const
{
    for (int position = 0; position < static_cast<int>(entries_.size()); ++position) {
        if (entries_[position].pageIndex == currentPage_)
            return position;
    }
    return -1;
}

// Repaints even when nothing was hovered; keyPressEvent relies on that to show the moved focus
// ring.
void MainNavigationBar::clearHover()
{
    hoverEntry_ = -1;
    unsetCursor();
    update();
}

bool MainNavigationBar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int position = entryAt(help->pos());
    if (position >= 0 && !entries_[position].title.isEmpty()) {
        // The rectangle ties the tip to this entry, so it goes away once the cursor leaves the
        // entry.
        QToolTip::showText(help->globalPos(), entries_[position].title, this, entryRect(position));
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

void MainNavigationBar::mousePressEvent(QMouseEvent* event)
{
    const int position = entryAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || position < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Set before setFocus, so that focusInEvent finds an entry chosen and does not fall back to
    // the one of the current page.
    if (focusEntry_ != position) {
        focusEntry_ = position;
        update();
    }
    setFocus(Qt::MouseFocusReason);
    if (activation_)
        activation_(entries_[position].pageIndex);
    event->accept();
}

void MainNavigationBar::mouseMoveEvent(QMouseEvent* event)
{
    const int position = entryAt(event->position().toPoint());
    // Repaints only when the cursor enters another entry, not on each move within one.
    if (position >= 0 && position != hoverEntry_) {
        hoverEntry_ = position;
        setCursor(Qt::PointingHandCursor);
        update();
    } else if (position < 0 && hoverEntry_ != -1) {
        clearHover();
    }
    QWidget::mouseMoveEvent(event);
}

void MainNavigationBar::keyPressEvent(QKeyEvent* event)
{
    const int last = static_cast<int>(entries_.size()) - 1;
    if (last < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // With no entry focused yet, keys start from the entry of the current page, or from the first
    // if no entry shows it. The arrows, Home and End only move the focus; the page changes on
    // Space, Return or Enter.
    int position = focusEntry_;
    if (position == -1)
        position = std::max(entryShowingCurrentPage(), 0);

    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (position <= last && activation_)
            activation_(entries_[position].pageIndex);
        event->accept();
        return;
    case Qt::Key_Home:
        focusEntry_ = 0;
        break;
    case Qt::Key_End:
        focusEntry_ = last;
        break;
    case Qt::Key_Up:
        // The focus stops at both ends and does not wrap around.
        focusEntry_ = std::max(position - 1, 0);
        break;
    case Qt::Key_Down:
        focusEntry_ = std::min(position + 1, last);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Drops the mouse highlight so that it does not compete with the focus ring, and triggers the
    // repaint.
    clearHover();
    event->accept();
}

void MainNavigationBar::focusInEvent(QFocusEvent* event)
{
    if (focusEntry_ == -1)
        focusEntry_ = entryShowingCurrentPage();
    update();
    QWidget::focusInEvent(event);
}

void MainNavigationBar::focusOutEvent(QFocusEvent* event)
{
    // The focus ring depends on hasFocus(), so losing the focus needs a repaint as much as gaining
    // it.
    update();
    QWidget::focusOutEvent(event);
}

void MainNavigationBar::leaveEvent(QEvent* event)
{
    clearHover();
    QWidget::leaveEvent(event);
}

void MainNavigationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    // Drawn before the entries, so the fill of the selected entry covers its part of the line and
    // opens towards the page.
    painter.drawLine(QPointF(width() - 1, 0), QPointF(width() - 1, height()));
    for (int position = 0; position < static_cast<int>(entries_.size()); ++position)
        paintEntry(painter, position);
}

void MainNavigationBar::paintEntry(QPainter& painter, int position) const
{
    const NavigationEntry& entry = entries_[position];
    const QRect area = entryRect(position);
    const int entryHeightPx = area.height();
    const QColor highlight = palette().color(QPalette::Highlight);
    const bool selected = entry.pageIndex == currentPage_;
    const bool hovered = position == hoverEntry_;

    painter.setPen(Qt::NoPen);
    if (selected) {
        painter.fillRect(area, palette().color(QPalette::Window));
        painter.setBrush(highlight);
        painter.drawRoundedRect(QRect(0, area.top() + 4, 3, entryHeightPx - 8), 3, 3);
    } else if (hovered) {
        QColor hoverFill = highlight;
        hoverFill.setAlpha(kHoverAlpha);
        painter.setBrush(hoverFill);
        painter.drawRoundedRect(area.adjusted(4, 4, -4, -4), 5, 5);
    }

    // Leaves 6 px above and below within the limits: a 56 px entry would give 44 and gets 40, a 32
    // px entry would give 20 and gets 24.
    const int side = std::clamp(entryHeightPx - 12, kMinIconSide, kMaxIconSide);
    const QRect iconSquare((area.left() + area.right()) / 2 - side / 2,
        (area.top() + area.bottom()) / 2 - side / 2, side, side);
    entry.icon.paint(&painter, iconSquare, Qt::AlignCenter, hovered ? QIcon::Active : QIcon::Normal,
        selected ? QIcon::On : QIcon::Off);

    if (hasFocus() && position == focusEntry_) {
        painter.setPen(QPen(highlight, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(5, 5, -5, -5), 5, 5);
    }
}

MainNavigationWidget::MainNavigationWidget(QWidget* parent)
    : QWidget(parent)
    , bar_(new MainNavigationBar(this))
    , stackHost_(new QWidget(this))
    , stack_(new QStackedLayout(stackHost_))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    layout->addWidget(bar_, 0);
    layout->addWidget(stackHost_, 1);
    // The bar is a child of this widget, so the captured pointer stays valid for as long as the
    // bar can call it.
    bar_->setActivation([this](int index) { setCurrentIndex(index); });
}

int MainNavigationWidget::addPage(
    QWidget* page, const QIcon& icon, const QString& title, Placement placement)
{
    if (!page)
        return -1;
    const int index = stack_->addWidget(page);
    bar_->addEntry(index, icon, title, placement);
    // The stack makes the first page added current by itself, so the bar has to be told here;
    // currentChanged is not emitted for it.
    if (stack_->currentIndex() == index)
        bar_->setCurrentPage(index);
    return index;
}

void MainNavigationWidget::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    // Remembered so that the signal goes out only when the page really changed; activating the
    // page already shown is silent.
    const int previous = stack_->currentIndex();
    stack_->setCurrentIndex(index);
    bar_->setCurrentPage(index);
    if (stack_->currentIndex() != previous)
        emit currentChanged(index);
}

int MainNavigationWidget::count() const
{
    return stack_->count();
}

int MainNavigationWidget::currentIndex() const
{
    return stack_->currentIndex();
}

QWidget* MainNavigationWidget::currentWidget() const
{
    return stack_->currentWidget();
}

/*
 * Places the three control groups of the top bar by hand and supplies small helpers for captions,
 * icon buttons, separators and shortcut tooltips. Each group is a widget with its own row layout.
 * That layout yields the group's size hint, and resizeEvent turns the three hints into positions.
 * No layout surrounds the groups, so they are placed again only when the bar is resized.
 */
#include "app/top_control_bar_widgets.h"

#include "config/gui_shortcut_registry.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int groupEdgeMargin = 10;
constexpr int groupGap = 14;

} // namespace

TopControlBarContent::TopControlBarContent(QWidget* parent) : QWidget(parent)
{
    for (QWidget** group : {&left, &centre, &right}) {
        *group = new QWidget(this);
        auto* layout = new QHBoxLayout(*group);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
    }
    // The casts hold because the loop above gave each group a QHBoxLayout.
    leftLayout = static_cast<QHBoxLayout*>(left->layout());
    centreLayout = static_cast<QHBoxLayout*>(centre->layout());
    rightLayout = static_cast<QHBoxLayout*>(right->layout());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(topControlBarHeight);
}

QSize TopControlBarContent::sizeHint() const
{
    // Both edge margins and both gaps take 2 × 10 + 2 × 14 = 48 of the 64, which leaves 16 to
    // spare.
    const int width = left->sizeHint().width() + centre->sizeHint().width()
                      + right->sizeHint().width() + 64;
    return {width, topControlBarHeight};
}

void TopControlBarContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const QSize a = left->sizeHint();
    const QSize b = centre->sizeHint();
    const QSize c = right->sizeHint();
    place(left, groupEdgeMargin, a);
    place(right, w - groupEdgeMargin - c.width(), c);
    // The left edge of the centre group may lie from lo to hi. With a bar of 1000 and groups of
    // 200, 300 and 250 the range is 224 to 426, so the true centre, 350, is used. A right group of
    // 400 lowers hi to 276, and the centre group moves there. When lo exceeds hi, std::clamp must
    // not be called, and the group starts at lo.
    const int lo = a.width() + groupEdgeMargin + groupGap;
    const int hi = w - groupEdgeMargin - groupGap - b.width() - c.width();
    place(centre, lo > hi ? lo : std::clamp((w - b.width()) / 2, lo, hi), b);
}

void TopControlBarContent::place(QWidget* group, int x, const QSize& hint)
{
    // A group of 54 in a bar of 62 starts at 4. One taller than the bar starts at 0, never above
    // the edge.
    const int free = height() - hint.height();
    group->setGeometry(x, free >= 2 ? free / 2 : 0, hint.width(), hint.height());
}

QLabel* createCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    // A font sized in pixels reports a point size of -1 and takes the other branch. Otherwise 12
    // becomes 10, while 9 stops at 8.
    if (font.pointSize() > 0)
        font.setPointSize(std::max(font.pointSize() - 2, 8));
    else
        font.setPixelSize(10);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText,
                     QBrush(palette.color(QPalette::PlaceholderText)));
    label->setPalette(palette);
    return label;
}

void alignCaptions(QLabel* first, QLabel* second)
{
    const int width = std::max(first->sizeHint().width(), second->sizeHint().width());
    first->setFixedWidth(width);
    second->setFixedWidth(width);
}

void configureStackedToolbarIconButton(QAbstractButton* button)
{
    button->setFixedSize(27, 27);
    button->setIconSize(QSize(25, 25));
    button->setStyleSheet(QStringLiteral("padding: 0;"));
}

QString shortcutTooltipToken(const QString& text)
{
    QStringList tokens;
    for (const QString& part : text.split(QLatin1Char('+'), Qt::SkipEmptyParts))
        tokens.append(QStringLiteral("[%1]").arg(part.trimmed()));
    return tokens.join(QLatin1Char('+'));
}

QString shortcutTooltipToken(GuiShortcutId id)
{
    return shortcutTooltipToken(guiShortcutRegistry()->shortcut(id));
}

QFrame* createGroupSeparator(QWidget* parent)
{
    auto* separator = new QFrame(parent);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return separator;
}

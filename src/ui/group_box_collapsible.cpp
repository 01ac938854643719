#include "ui/group_box_collapsible.h"

#include <QChildEvent>
#include <QLayout>

GroupBoxCollapsible::GroupBoxCollapsible(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{
    setCheckable(true);
    setChecked(true);
    connect(this, &QGroupBox::toggled, this, &GroupBoxCollapsible::applyExpandedState);
}

GroupBoxCollapsible::GroupBoxCollapsible(QWidget* parent)
    : GroupBoxCollapsible(QString(), parent)
{
}

bool GroupBoxCollapsible::isCollapsed() const
{
    return !isChecked();
}

void GroupBoxCollapsible::setCollapsed(bool collapsed)
{
    // The toggled signal only fires on a change; the direct call makes sure
    // the state is applied and announced in every case.
    setChecked(!collapsed);
    applyExpandedState(!collapsed);
}

void GroupBoxCollapsible::applyExpandedState(bool expanded)
{
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        child->setVisible(expanded);
    if (QLayout* boxLayout = layout())
        boxLayout->invalidate();
    updateGeometry();
    if (expanded)
        emit signalExpanded(this);
    else
        emit signalCollapsed(this);
}

void GroupBoxCollapsible::childEvent(QChildEvent* event)
{
    QGroupBox::childEvent(event);
    if (event->type() != QEvent::ChildAdded)
        return;
    // A layout built with the box as parent is announced before it is a
    // layout, so only layouts installed later get these margins.
    if (auto* addedLayout = qobject_cast<QLayout*>(event->child())) {
        addedLayout->setContentsMargins(6, 4, 6, 6);
        addedLayout->setSpacing(4);
        return;
    }
    if (isCollapsed() && event->child()->isWidgetType())
        static_cast<QWidget*>(event->child())->setVisible(false);
}

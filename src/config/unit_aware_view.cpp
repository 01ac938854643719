/*
 * Context changes and Show events both lead to refreshIfNeeded(), which compares revision numbers
 * to skip work already done.
 */
#include "config/unit_aware_view.h"

#include "config/unit_presentation_context.h"

#include <QEvent>

namespace zarvo::units {

UnitAwareView::UnitAwareView(QWidget* view, UnitPresentationContext& context,
    std::function<void()> refresh)
    : QObject(view), view_(view), context_(&context), refresh_(std::move(refresh))
{
    view->installEventFilter(this);
    context.subscribe(this, [this](unsigned long long) { refreshIfNeeded(); });
    refreshIfNeeded();
}

UnitAwareView::~UnitAwareView() = default;

void UnitAwareView::refreshIfNeeded()
{
    if (!view_ || !view_->isVisible() || refreshing_ || !refresh_)
        return;
    // Read before refresh_ runs: a change during the refresh is held off by refreshing_, but still
    // differs from lastRevision_ and is caught by the next call.
    const quint64 revision = context_->revision();
    if (revision == lastRevision_)
        return;
    refreshing_ = true;
    refresh_();
    refreshing_ = false;
    lastRevision_ = revision;
}

bool UnitAwareView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::Show)
        refreshIfNeeded();
    return QObject::eventFilter(watched, event);
}

} // namespace zarvo::units

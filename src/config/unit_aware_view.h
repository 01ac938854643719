#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zarvo::units {

class UnitPresentationContext;

// Runs a widget's refresh once per change of the presentation context while
// the widget is visible; a hidden widget catches up once at its next show.
// Created with new on the widget, which owns it.
class UnitAwareView : public QObject {
public:
    UnitAwareView(QWidget* view, UnitPresentationContext& context, std::function<void()> refresh);
    ~UnitAwareView() override;

    void refreshIfNeeded();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> view_;
    UnitPresentationContext* context_;
    std::function<void()> refresh_;
    quint64 lastRevision_ = 0;
    bool refreshing_ = false;
};

} // namespace zarvo::units

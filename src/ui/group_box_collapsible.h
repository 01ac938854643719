#pragma once

#include <QGroupBox>

// A group box whose title check box collapses it to the title line: checked
// means expanded. Owners listen to the two signals to re-lay out or refresh.
class GroupBoxCollapsible : public QGroupBox {
    Q_OBJECT

public:
    explicit GroupBoxCollapsible(const QString& title, QWidget* parent = nullptr);
    explicit GroupBoxCollapsible(QWidget* parent = nullptr);

    bool isCollapsed() const;
    void setCollapsed(bool collapsed);
    // Shows or hides every direct child widget and announces the state.
    void applyExpandedState(bool expanded);

signals:
    void signalCollapsed(GroupBoxCollapsible* box);
    void signalExpanded(GroupBoxCollapsible* box);

protected:
    void childEvent(QChildEvent* event) override;
};

#pragma once

#include <QWidget>

// An empty navigation page; it only paints the window background.
class AlarmsWidget : public QWidget {
    Q_OBJECT

public:
    explicit AlarmsWidget(QWidget* parent);
};

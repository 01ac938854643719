#pragma once

#include <QWidget>

// An empty navigation page; it only paints the window background.
class LogsWidget : public QWidget {
    Q_OBJECT

public:
    explicit LogsWidget(QWidget* parent);
};

#pragma once

#include <QWidget>

// An empty navigation page; it only paints the window background.
class CustomersWidget : public QWidget {
    Q_OBJECT

public:
    explicit CustomersWidget(QWidget* parent);
};

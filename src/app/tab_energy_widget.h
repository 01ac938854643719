#pragma once

#include <QWidget>

// An empty navigation page; it only paints the window background.
class EnergyWidget : public QWidget {
    Q_OBJECT

public:
    explicit EnergyWidget(QWidget* parent);
};

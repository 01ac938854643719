/*
 * Forwards the parent to QWidget; no children are created here.
 */
#include "app/tab_energy_widget.h"

EnergyWidget::EnergyWidget(QWidget* parent) : QWidget(parent) {}

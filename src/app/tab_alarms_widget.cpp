/*
 * Hands the parent to QWidget and adds nothing else itself.
 */
#include "app/tab_alarms_widget.h"

AlarmsWidget::AlarmsWidget(QWidget* parent) : QWidget(parent) {}

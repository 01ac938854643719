/*
 * Gives QWidget the parent and leaves the page without content.
 */
#include "app/tab_logs_widget.h"

LogsWidget::LogsWidget(QWidget* parent) : QWidget(parent) {}

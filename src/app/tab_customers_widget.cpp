/*
 * Passes its parent to QWidget and sets up nothing more.
 */
#include "app/tab_customers_widget.h"

CustomersWidget::CustomersWidget(QWidget* parent) : QWidget(parent) {}

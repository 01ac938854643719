/*
 * Builds the unit text by case: order 1 leaves the bare unit, zero or negative orders share plain
 * (mg/L), and order 2 gives (mg/L)^-1 before the unit.
 */
#include "ui/reaction_order_suffix.h"

#include "config/numeric_text.h"

#include <cmath>

QString bulkReactionOrderSuffix(double order, const QString& unit)
{
    QString text;
    if (!std::isfinite(order))
        text = QStringLiteral("invalid reaction order");
    else if (std::abs(order - 1.0) <= 1e-12)
        text = unit;
    else if (order < 0.0 || std::abs(order) <= 1e-12)
        text = QStringLiteral("(mg/L)") + unit;
    else
        text = QStringLiteral("(mg/L)^") + QString::number(1.0 - order, 'g', 12) + unit;
    return zarvo::units::NumericText::suffix(text);
}

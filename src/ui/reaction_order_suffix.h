#pragma once

#include <QString>

// The suffix of a bulk reaction coefficient: (mg/L)^(1 - order) per time unit.
QString bulkReactionOrderSuffix(double order, const QString& unit);

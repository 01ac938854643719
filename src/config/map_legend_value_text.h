#pragma once

#include <QString>

// The one number format of legend values, ramp labels and map label values,
// in the default locale: three significant digits in fixed notation from
// 0.01 up to below 1000, two-decimal scientific notation otherwise, "0.00"
// for zero and an em dash for values that are not finite.
QString mapLegendValueText(double value);

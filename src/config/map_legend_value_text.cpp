#include "config/map_legend_value_text.h"

#include <QLocale>

#include <cmath>

QString mapLegendValueText(double value)
{
    const QLocale locale;
    if (!std::isfinite(value))
        return QStringLiteral("\u2014");
    if (value == 0.0)
        return locale.toString(0.0, 'f', 2);
    const int exponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
    if (exponent >= -2 && exponent <= 2) {
        const int decimals = 2 - exponent;
        const double scale = std::pow(10.0, decimals);
        // Rounding can carry 999.6 into a fourth digit; that reads better
        // in scientific notation.
        if (std::abs(std::round(value * scale) / scale) < 1000.0)
            return locale.toString(value, 'f', decimals);
    }
    // Qt 6.4 writes the locale's exponent symbol as it is ("E" in English)
    // even for the lower-case format; the legends use the lower-case form.
    const QString exponential = locale.exponential();
    return locale.toString(value, 'e', 2).replace(exponential, exponential.toLower());
}

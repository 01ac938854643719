/*
 * Formats legend numbers to three significant digits, switching to exponent form for very small or
 * large magnitudes.
 */
#include "map/render/map_bgfx_hud.h"

#include <QLocale>

#include <cmath>

QString MapBgfxHud::formatLegendValue(double value)
{
    if (!std::isfinite(value))
        return QString(QChar(0x2014));
    const QLocale locale;
    // The logarithm of zero is minus infinity, which has no int value.
    if (value == 0.0)
        return locale.toString(value, 'f', 2);
    const int p = int(std::floor(std::log10(std::abs(value))));
    if (p >= -2 && p <= 2) {
        const int decimals = 2 - p;
        const double factor = std::pow(10.0, decimals);
        // 999.7 gives p = 2 but rounds to 1000, so it takes the exponent form.
        if (std::abs(std::round(value * factor) / factor) < 1000.0)
            return locale.toString(value, 'f', decimals);
    }
    return locale.toString(value, 'e', 2);
}

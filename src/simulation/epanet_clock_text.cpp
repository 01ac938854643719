/*
 * Formats seconds as unwrapped hours, minutes and seconds: 93784 gives "26:03:04".
 */
#include "simulation/epanet_clock_text.h"

QString epanetClockText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

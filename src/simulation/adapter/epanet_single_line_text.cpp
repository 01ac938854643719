#include "simulation/adapter/epanet_single_line_text.h"

QString epanetSingleLineText(const QString& text)
{
    QString cleaned = text;
    for (QChar& c : cleaned) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028)
            || c == QChar(0x2029) || c == QChar(0x85) || c == QChar(0x0b) || c == QChar(0x0c))
            c = QLatin1Char(' ');
    }
    return cleaned;
}

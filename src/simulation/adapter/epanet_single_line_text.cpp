#include "simulation/adapter/epanet_single_line_text.h"

#include "simulation/adapter/epanet_text_encoding.h"

#include <QByteArray>

QString epanetSingleLineText(const QString& text)
{
    QString cleaned = text;
    for (QChar& c : cleaned) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || isEpanetUnicodeLineBreak(c.unicode())
            || c == QChar(0x0b) || c == QChar(0x0c))
            c = QLatin1Char(' ');
    }
    return cleaned;
}

QString epanetLineTextWithin(const QString& text, qsizetype bytes)
{
    const QByteArray utf8 = epanetSingleLineText(text).toUtf8();
    if (utf8.size() <= bytes)
        return QString::fromUtf8(utf8);
    qsizetype end = bytes;
    while (end > 0 && (static_cast<unsigned char>(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(utf8.first(end));
}

QString epanetTrimmedLineTextWithin(const QString& text, qsizetype bytes)
{
    return epanetLineTextWithin(text, bytes).trimmed();
}

std::optional<QString> epanetWrittenTag(const QStringList& tags)
{
    for (const QString& tag : tags) {
        const QString trimmed = tag.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

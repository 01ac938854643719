/*
 * Fits model text into one line of an EPANET INP file: line breaks turn into blanks, the UTF-8
 * form is cut to a byte limit, and white space at the ends goes last. The tag functions share one
 * search, so position and text belong to the same tag.
 */
#include "simulation/adapter/epanet_single_line_text.h"

#include "simulation/adapter/epanet_text_encoding.h"

#include <QByteArray>

QString epanetSingleLineText(const QString& text)
{
    QString cleaned = text;
    for (QChar& c : cleaned) {
        // One character replaces one, so the length stays the same and "a\r\nb" gets two blanks.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || isEpanetUnicodeLineBreak(c.unicode())
            || c == QChar(0x0b) || c == QChar(0x0c))
            c = QLatin1Char(' ');
    }
    return cleaned;
}

QString epanetLineBreakChange(const QString& text, const QString& what)
{
    if (epanetSingleLineText(text) == text)
        return QString();
    return QStringLiteral("an EPANET INP file holds a %1 on one line, so each line break became a blank").arg(what);
}

QString epanetLineTextWithin(const QString& text, qsizetype bytes)
{
    const QByteArray utf8 = epanetSingleLineText(text).toUtf8();
    if (utf8.size() <= bytes)
        return QString::fromUtf8(utf8);
    // Bytes of the form 10xxxxxx continue a character, so the cut steps back to a lead byte: "aé"
    // (61 C3 A9) cut to 2 bytes ends at 1 and gives "a".
    qsizetype end = bytes;
    while (end > 0 && (static_cast<unsigned char>(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(utf8.first(end));
}

QString epanetTrimmedLineTextWithin(const QString& text, qsizetype bytes)
{
    return epanetLineTextWithin(text, bytes).trimmed();
}

qsizetype epanetWrittenTagIndex(const QStringList& tags)
{
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (!tags.at(i).trimmed().isEmpty())
            return i;
    }
    return -1;
}

std::optional<QString> epanetWrittenTag(const QStringList& tags)
{
    const qsizetype index = epanetWrittenTagIndex(tags);
    return index < 0 ? std::nullopt : std::optional<QString>(tags.at(index).trimmed());
}

#include "simulation/adapter/epanet_text_encoding.h"

#include <array>

namespace {

// Bytes 0x80 to 0x9F of the code page; the five it leaves undefined stand
// for the control characters of the same value.
constexpr std::array<char16_t, 32> upperControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t windows1252Character(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? upperControls[byte - 0x80] : char16_t(byte);
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence that starts at i, 0 when none
// does: no overlong form, no surrogate, nothing above U+10FFFF.
qsizetype sequenceLength(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[i + k]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > bytes.size() || at(1) < low || at(1) > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if (!isContinuation(at(k)))
            return 0;
    }
    return length;
}

// The first byte from i on that is not ASCII, or the end.
qsizetype skipAscii(QByteArrayView bytes, qsizetype i)
{
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

// The length of the character that starts at i in the decoding: its UTF-8
// sequence or one stray byte.
qsizetype characterLength(QByteArrayView bytes, qsizetype i)
{
    const qsizetype length = sequenceLength(bytes, i);
    return length > 0 ? length : 1;
}

} // namespace

QString decodeEpanetText(QByteArrayView bytes)
{
    QString text;
    qsizetype valid = 0; // start of the UTF-8 run not yet appended
    for (qsizetype i = skipAscii(bytes, 0); i < bytes.size(); i = skipAscii(bytes, i)) {
        const qsizetype length = sequenceLength(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        if (text.isEmpty())
            text.reserve(bytes.size());
        text += QString::fromUtf8(bytes.sliced(valid, i - valid));
        text += QChar(windows1252Character(static_cast<unsigned char>(bytes[i])));
        valid = ++i;
    }
    if (valid == 0)
        return QString::fromUtf8(bytes);
    text += QString::fromUtf8(bytes.sliced(valid));
    return text;
}

bool hasEpanetStrayBytes(QByteArrayView bytes)
{
    for (qsizetype i = skipAscii(bytes, 0); i < bytes.size(); i = skipAscii(bytes, i)) {
        const qsizetype length = sequenceLength(bytes, i);
        if (length == 0)
            return true;
        i += length;
    }
    return false;
}

qsizetype epanetTextBoundary(QByteArrayView bytes, qsizetype limit)
{
    qsizetype end = 0;
    while (end < bytes.size()) {
        const qsizetype next = end + characterLength(bytes, end);
        if (next > limit)
            break;
        end = next;
    }
    return end;
}

qsizetype epanetCutCharacterBytes(QByteArrayView bytes)
{
    for (qsizetype k = 1; k <= 3 && k <= bytes.size(); ++k) {
        const auto lead = static_cast<unsigned char>(bytes[bytes.size() - k]);
        if (isContinuation(lead))
            continue;
        // The sequence completed by the smallest bytes that may follow.
        QByteArray completed = bytes.last(k).toByteArray();
        if (k == 1)
            completed.append(char(lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80));
        while (completed.size() < 4)
            completed.append(char(0x80));
        const qsizetype length = sequenceLength(completed, 0);
        return length > k ? k : 0;
    }
    return 0;
}

bool isEpanetUndefinedByteCharacter(char16_t character)
{
    return character == 0x81 || character == 0x8D || character == 0x8F || character == 0x90 || character == 0x9D;
}

bool isEpanetUnicodeLineBreak(char16_t character)
{
    return character == 0x85 || character == 0x2028 || character == 0x2029;
}

QString visibleEpanetText(const QString& text)
{
    QString visible;
    visible.reserve(text.size());
    for (const QChar character : text) {
        if (isEpanetUnicodeLineBreak(character.unicode()))
            visible += QStringLiteral("<U+%1>").arg(character.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else if (character.category() == QChar::Other_Control)
            visible += QStringLiteral("\\x%1").arg(character.unicode(), 2, 16, QLatin1Char('0'));
        else
            visible += character;
    }
    return visible;
}

#include "simulation/adapter/epanet_text_encoding.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// Bytes 0x80 to 0x9F of the code page; the five it leaves undefined stand
// for the control characters of the same value, so every byte decodes and
// encodes back to itself.
constexpr std::array<char16_t, 32> upperControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t windows1252Character(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? upperControls[byte - 0x80] : char16_t(byte);
}

char windows1252Byte(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return char(character);
    const auto found = std::find(upperControls.begin(), upperControls.end(), character);
    return found == upperControls.end() ? '?' : char(0x80 + (found - upperControls.begin()));
}

} // namespace

EpanetTextEncoding detectEpanetTextEncoding(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when its result is taken.
    const QString decoded = decoder.decode(bytes);
    return decoder.hasError() ? EpanetTextEncoding::Windows1252 : EpanetTextEncoding::Utf8;
}

QString decodeEpanetText(QByteArrayView bytes, EpanetTextEncoding encoding)
{
    if (encoding == EpanetTextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    std::transform(bytes.begin(), bytes.end(), text.begin(),
                   [](char byte) { return QChar(windows1252Character(static_cast<unsigned char>(byte))); });
    return text;
}

QByteArray encodeEpanetText(const QString& text, EpanetTextEncoding encoding)
{
    if (encoding == EpanetTextEncoding::Utf8)
        return text.toUtf8();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), bytes.begin(),
                   [](QChar character) { return windows1252Byte(character.unicode()); });
    return bytes;
}

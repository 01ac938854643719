/*
 * Tests model text for what the engine would refuse or an INP file would not give back, and
 * answers with a clause for a message. The tests run in a fixed order and the first that hits
 * decides, so a text with several defects is told of one. The text itself is neither changed nor
 * cut.
 */
#include "simulation/adapter/epanet_text_defects.h"

#include <algorithm>

namespace {

constexpr qsizetype kMaxIdBytes = 31;

bool isControl(QChar c)
{
    // U+2028 and U+2029 have categories of their own, so the test for control characters alone
    // would let these line breaks through.
    return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
           || c.category() == QChar::Separator_Paragraph;
}

QString longerThan(qsizetype bytes)
{
    return QStringLiteral("it is longer than %1 bytes").arg(bytes);
}

// The engine compares keywords by their leading letters, ASCII case ignored.
bool beginsWithKeyword(const QString& text, const QLatin1String& keyword)
{
    const QString word = text.trimmed();
    // The size test keeps std::equal from reading past a word shorter than the keyword. Only the
    // text is put in upper case, so keywords must be given in capitals.
    return word.size() >= keyword.size()
           && std::equal(keyword.begin(), keyword.end(), word.cbegin(), [](char k, QChar c) {
                  return c.unicode() < 0x80 && QChar::toUpper(c.unicode()) == char16_t(k);
              });
}

} // namespace

QString epanetIdDefect(const QString& id)
{
    if (std::any_of(id.cbegin(), id.cend(), isControl))
        return QStringLiteral("it contains a control character such as a tab or a line break");
    if (id.contains(QLatin1Char(' ')))
        return QStringLiteral("it contains a blank");
    if (id.contains(QLatin1Char(';')))
        return QStringLiteral("it contains a ';'");
    if (id.startsWith(QLatin1Char('"')))
        return QStringLiteral("it begins with '\"'");
    // Bytes of UTF-8 count, not characters: 16 letters of two bytes, such as 'é', make 32 and are
    // too long.
    if (id.toUtf8().size() > kMaxIdBytes)
        return longerThan(kMaxIdBytes);
    return QString();
}

QString epanetChemicalNameDefect(const QString& name)
{
    if (name.contains(QLatin1Char(';')))
        return QStringLiteral("it contains a ';'");
    if (name.contains(QLatin1Char('"')))
        return QStringLiteral("it contains a '\"'");
    if (name.toUtf8().size() > kMaxIdBytes)
        return longerThan(kMaxIdBytes);
    // The engine's own default name reads back as itself.
    if (name == QLatin1String("Chemical"))
        return QString();
    // A matching start is enough: "Agency" hits AGE, and "chemical" hits CHEM because the
    // exemption above is exact in case.
    for (const char* keyword : {"NONE", "CHEM", "AGE", "TRACE"}) {
        if (beginsWithKeyword(name, QLatin1String(keyword)))
            return QStringLiteral("it begins with %1, which is read as an analysis type").arg(QLatin1String(keyword));
    }
    return QString();
}

QString epanetTitleLineDefect(const QString& line)
{
    const QString text = line.trimmed();
    if (text.startsWith(QLatin1Char('[')))
        return QStringLiteral("it begins with '[', which starts a section");
    if (text.startsWith(QLatin1Char(';')))
        return QStringLiteral("it begins with ';', which starts a comment");
    return QString();
}

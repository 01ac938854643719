/*
 * Turns unit codes and quantity keys into text for display. A unit passes through a per-thread
 * cache, then whole-code special cases, then the replacement table, and last the rewriting of
 * caret exponents. Quantity keys are turned into words by a separate chain of replacements, whose
 * order matters because later steps look for the text that earlier ones produce.
 */
#include "config/unit_display_text.h"

#include <QHash>

#include <array>
#include <utility>

namespace zarvo::units::UnitDisplayText {
namespace {

// Applied one after the other; longer codes come before the codes they contain.
const std::array<std::pair<QString, QString>, 21> symbol_replacements{{
    {QStringLiteral("kW.h"), QStringLiteral("kWh")},
    {QStringLiteral("acre.ft"), QStringLiteral("acre\u00B7ft")},
    {QStringLiteral("MUSgal"), QStringLiteral("10\u2076 US gal")},
    {QStringLiteral("MImpgal"), QStringLiteral("10\u2076 Imp gal")},
    {QStringLiteral("100.m"), QStringLiteral("100 m")},
    {QStringLiteral("100.ft"), QStringLiteral("100 ft")},
    {QStringLiteral("1000ft"), QStringLiteral("1000 ft")},
    {QStringLiteral("mm2"), QStringLiteral("mm\u00B2")},
    {QStringLiteral("cm2"), QStringLiteral("cm\u00B2")},
    {QStringLiteral("in2"), QStringLiteral("in\u00B2")},
    {QStringLiteral("ft2"), QStringLiteral("ft\u00B2")},
    {QStringLiteral("m2"), QStringLiteral("m\u00B2")},
    {QStringLiteral("mm3"), QStringLiteral("mm\u00B3")},
    {QStringLiteral("cm3"), QStringLiteral("cm\u00B3")},
    {QStringLiteral("in3"), QStringLiteral("in\u00B3")},
    {QStringLiteral("ft3"), QStringLiteral("ft\u00B3")},
    {QStringLiteral("m3"), QStringLiteral("m\u00B3")},
    {QStringLiteral("ug"), QStringLiteral("\u00B5g")},
    {QStringLiteral("uF"), QStringLiteral("\u00B5F")},
    {QStringLiteral("kOhm"), QStringLiteral("k\u03A9")},
    {QStringLiteral("Ohm"), QStringLiteral("\u03A9")},
}};

const std::array<char16_t, 10> superscript_digits{
    u'\u2070', u'\u00B9', u'\u00B2', u'\u00B3', u'\u2074',
    u'\u2075', u'\u2076', u'\u2077', u'\u2078', u'\u2079'};

// Narrower than QChar::isDigit(), which accepts digits of other scripts; those would index past
// the ten superscripts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Turns "^2" and "^-1" into superscripts when a whole integer exponent ends
// the text or is followed by "/"; anything else keeps its caret.
QString superscriptExponents(QString text)
{
    qsizetype caret = text.indexOf(u'^');
    while (caret >= 0) {
        qsizetype digitsStart = caret + 1;
        const bool negative = digitsStart < text.size() && text[digitsStart] == u'-';
        if (negative)
            ++digitsStart;
        qsizetype digitsEnd = digitsStart;
        while (digitsEnd < text.size() && isAsciiDigit(text[digitsEnd]))
            ++digitsEnd;
        // The size test comes first and guards the character access. "m^0.5" stops at the point
        // and keeps its caret.
        const bool endsWell = digitsEnd == text.size() || text[digitsEnd] == u'/';
        if (digitsEnd == digitsStart || !endsWell) {
            // Searching from the next position matters: starting at the rejected caret would find
            // it again forever.
            caret = text.indexOf(u'^', caret + 1);
            continue;
        }
        QString superscript = negative ? QString(QChar(u'\u207B')) : QString();
        for (qsizetype i = digitsStart; i < digitsEnd; ++i)
            superscript += QChar(superscript_digits[text[i].unicode() - u'0']);
        text.replace(caret, digitsEnd - caret, superscript);
        // The text has changed length, so the search resumes behind the inserted characters. In
        // "s^-1/m^2" the first pass gives "s⁻¹/m^2" and the second "s⁻¹/m²".
        caret = text.indexOf(u'^', caret + superscript.size());
    }
    return text;
}

QString displaySymbol(QString unit)
{
    // These two are compared as whole codes, so a longer code that merely contains "deg" is not
    // affected.
    if (unit == u"deg")
        return QStringLiteral("\u00B0");
    if (unit == u"millift")
        return QStringLiteral("0.001 ft");
    // Several rows can act on one code: "ug/ft2" first becomes "ug/ft²" and then "µg/ft²".
    for (const auto& [find, replacement] : symbol_replacements)
        unit.replace(find, replacement);
    return superscriptExponents(std::move(unit));
}

} // namespace

QString symbol(QString unit)
{
    // Tables ask for the same few symbols for each of their cells, and each
    // replacement above builds a search table.
    thread_local QHash<QString, QString> made;
    const auto found = made.constFind(unit);
    if (found != made.cend())
        return *found;
    // displaySymbol() works on its own copy, which leaves unit unchanged as the cache key.
    const QString result = displaySymbol(unit);
    // Keeps the cache bounded when many different codes arrive; dropped entries are simply built
    // again.
    if (made.size() >= 256)
        made.clear();
    made.insert(unit, result);
    return result;
}

QString quantity(std::string_view key)
{
    QString text = QString::fromLatin1(key);
    text.replace(u'_', u' ');
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    // Only the first letter was raised, so these case-sensitive matches apply to names that start
    // with the words: "darcy_weisbach_roughness_height" ends as "Darcy–Weisbach roughness height".
    text.replace(QStringLiteral("Darcy weisbach"), QStringLiteral("Darcy\u2013Weisbach"));
    text.replace(QStringLiteral("Hazen williams"), QStringLiteral("Hazen\u2013Williams"));
    text.replace(QStringLiteral("Chezy manning"), QStringLiteral("Ch\u00E9zy\u2013Manning"));
    // Compares the whole text, so longer names starting with "Pressure head" carry on below.
    if (text == u"Pressure head")
        return QStringLiteral("Pressure / pressure head");
    text.replace(QStringLiteral("First order"), QStringLiteral("First-order"));
    text.replace(QStringLiteral("Zero order"), QStringLiteral("Zero-order"));
    text.replace(QStringLiteral("100m"), QStringLiteral("100 m"));
    return text;
}

} // namespace zarvo::units::UnitDisplayText

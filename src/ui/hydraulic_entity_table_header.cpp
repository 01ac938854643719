/*
 * Breaks a column title into balanced lines for a narrow header. wrappedHeaderTitle() cuts off a
 * trailing unit, decides how many lines the name may take and hands its words to the two-line or
 * three-line search. Both searches try every split and keep the one whose longest line is
 * shortest.
 */
#include "ui/hydraulic_entity_table_header.h"

#include <QStringList>

#include <algorithm>

namespace {

QString joinedWords(const QStringList& words, qsizetype from, qsizetype to)
{
    return words.mid(from, to - from).join(u' ');
}

// Counts the characters of the joined words, with one space between neighbours: "Demand" and
// "Base" give 1 + 6 + 4 = 11. The range must hold at least one word.
qsizetype lineLength(const QStringList& words, qsizetype from, qsizetype to)
{
    qsizetype length = to - from - 1;
    for (qsizetype i = from; i < to; ++i)
        length += words[i].size();
    return length;
}

// The first split with the shortest longest line wins.
QString twoLines(const QStringList& words)
{
    const qsizetype count = words.size();
    qsizetype bestSplit = 1;
    qsizetype bestCost = -1;
    // For "Customer Demand Base" the split after one word costs max(8, 11) = 11 and after two
    // max(15, 4) = 15, so the first wins.
    for (qsizetype i = 1; i < count; ++i) {
        const qsizetype cost = std::max(lineLength(words, 0, i), lineLength(words, i, count));
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            bestSplit = i;
        }
    }
    return joinedWords(words, 0, bestSplit) + u'\n' + joinedWords(words, bestSplit, count);
}

// Needs at least three words, which the caller ensures; the loop bounds leave a word for every
// line. On a tie the earlier split stays.
QString threeLines(const QStringList& words)
{
    const qsizetype count = words.size();
    qsizetype bestFirst = 1;
    qsizetype bestSecond = 2;
    qsizetype bestCost = -1;
    for (qsizetype i = 1; i < count - 1; ++i) {
        for (qsizetype j = i + 1; j < count; ++j) {
            const qsizetype cost = std::max({lineLength(words, 0, i), lineLength(words, i, j),
                lineLength(words, j, count)});
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestFirst = i;
                bestSecond = j;
            }
        }
    }
    return joinedWords(words, 0, bestFirst) + u'\n' + joinedWords(words, bestFirst, bestSecond)
        + u'\n' + joinedWords(words, bestSecond, count);
}

} // namespace

QString wrappedHeaderTitle(const QString& title)
{
    // The last bracket counts, so an earlier one stays part of the name. A bracket at the very
    // start leaves no name and is not split off.
    const qsizetype bracket = title.lastIndexOf(QStringLiteral(" ["));
    const bool hasUnit = bracket > 0;
    const QString name = hasUnit ? title.left(bracket) : title;
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    // A unit uses up one of the three lines. There are never more lines than words, so no line is
    // empty.
    const qsizetype lines = std::min<qsizetype>(words.size(), hasUnit ? 2 : 3);
    QString text;
    if (lines == 2)
        text = twoLines(words);
    else if (lines == 3)
        text = threeLines(words);
    else
        text = words.join(u' ');
    if (hasUnit)
        text += u'\n' + title.mid(bracket + 1);
    return text;
}

/*
 * Puts into words where the lines with a zero byte stand, what the engine read of them and what it
 * left. inpZeroByteNote writes one sentence for a single line, or a list joined by semicolons that
 * ends with the number of lines not listed. For a listed line, sectionPlace names the place and
 * reading quotes the two parts. Given a network, reading also asks missingEntity whether the
 * entity that the line defines is absent from it.
 */
#include "import/epanet_inp_zero_byte_lines.h"

#include "simulation/adapter/epanet_text_encoding.h"

#include "engine/keywords.h"

#include <algorithm>

namespace epanet_inp_import {

namespace {

namespace Section = zarvo::engine::Section;

QString sectionPlace(int section)
{
    // The two marker values are answered first, because what remains is used as an index into
    // SectTxt.
    if (section == InpZeroByteLine::beforeSections)
        return QStringLiteral("before the first section");
    if (section == InpZeroByteLine::unknownSection)
        return QStringLiteral("in a section the engine does not know");
    return QStringLiteral("in the %1 section").arg(QLatin1String(zarvo::engine::SectTxt[section]));
}

// Quoted as an editor that shows blanks shows the line: a tab and a zero
// byte by their names, other control characters as every message shows
// them.
QString shownLine(const QString& line)
{
    QString shown;
    qsizetype start = 0;
    // Runs one step past the last character, so that the piece after the last tab or zero byte is
    // added like the others. For P1, a tab and J1, the tab at index 2 adds "P1<TAB>" and the step
    // at index 5 adds "J1". end is tested before line.at(i), which would be out of range there.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool end = i == line.size();
        if (!end && line.at(i) != QLatin1Char('\t') && line.at(i) != QChar(0))
            continue;
        shown += visibleEpanetText(line.mid(start, i - start));
        if (!end)
            shown += line.at(i) == QLatin1Char('\t') ? QStringLiteral("<TAB>") : QStringLiteral("<NUL>");
        start = i + 1;
    }
    return QStringLiteral("\"%1\"").arg(shown);
}

template <typename List>
bool holdsId(const List& entities, const QString& id)
{
    return std::any_of(entities.cbegin(), entities.cend(), [&id](const auto& entity) { return entity.id == id; });
}

// The entity a line of its section defines, named ("pipe P10"), where the
// network lacks it; empty otherwise.
QString missingEntity(const InpSourceText& text, const InpZeroByteLine& line, const NetworkHydraulic& network)
{
    // The ID is taken from the part that was read: where a zero byte splits P10 after "P1", the
    // entity looked for is P1.
    const QString id = inpFirstToken(text.decode(line.read));
    if (line.header || id.isEmpty())
        return QString();
    const auto named = [&id](bool held, const char* kind) {
        return held ? QString() : QStringLiteral("%1 %2").arg(QLatin1String(kind), id);
    };
    switch (line.section) {
    case Section::Junctions: return named(holdsId(network.junctions, id), "junction");
    case Section::Reservoirs: return named(holdsId(network.reservoirs, id), "reservoir");
    case Section::Tanks: return named(holdsId(network.tanks, id), "tank");
    case Section::Pipes: return named(holdsId(network.pipes, id), "pipe");
    case Section::Pumps: return named(holdsId(network.pumps, id), "pump");
    case Section::Valves: return named(holdsId(network.valves, id), "valve");
    default: return QString();
    }
}

// "it read " P2 J1" and not " J2 100" after it, so the pipe P2 is not in
// the network"
QString reading(const InpSourceText& text, const InpZeroByteLine& line, const NetworkHydraulic* network)
{
    const QString unread = text.decode(line.unread);
    // Zero bytes are removed before trimming, because trimmed() does not count them as white
    // space; a rest of blanks and zero bytes is told as "nothing". The copy is needed because
    // remove() changes its string, and unread is still to be shown.
    const bool blank = QString(unread).remove(QChar(0)).trimmed().isEmpty();
    // One arg call fills both places in a single pass, so a "%2" in the file's text is not taken
    // for a marker.
    QString told = QStringLiteral("it read %1 and %2 after it")
                       .arg(shownLine(text.decode(line.read)),
                            blank ? QStringLiteral("nothing") : QStringLiteral("not %1").arg(shownLine(unread)));
    const QString missing = network ? missingEntity(text, line, *network) : QString();
    if (!missing.isEmpty())
        told += QStringLiteral(", so the %1 is not in the network").arg(missing);
    return told;
}

} // namespace

QString inpZeroByteNote(const InpSourceText& text, const NetworkHydraulic* network)
{
    const std::vector<InpZeroByteLine>& lines = text.zeroByteLines();
    if (lines.empty())
        return QString();
    // The count decides, not the size of lines, which can hold fewer than were counted.
    if (text.zeroByteLineCount() == 1)
        return QStringLiteral("Line %1 %2 holds a zero byte, where the engine stops reading a line: %3")
            .arg(lines.front().lineNumber)
            .arg(sectionPlace(lines.front().section), reading(text, lines.front(), network));
    QStringList named;
    for (const InpZeroByteLine& line : lines)
        named.append(QStringLiteral("on line %1 %2 %3")
                         .arg(line.lineNumber)
                         .arg(sectionPlace(line.section), reading(text, line, network)));
    // With 8 lines counted and 5 held, the list ends in "and 3 more lines".
    const qsizetype more = text.zeroByteLineCount() - qsizetype(lines.size());
    if (more > 0)
        named.append(QStringLiteral("and %1 more lines").arg(more));
    return QStringLiteral("%1 lines hold a zero byte, where the engine stops reading a line: %2")
        .arg(text.zeroByteLineCount())
        .arg(named.join(QStringLiteral("; ")));
}

} // namespace epanet_inp_import

/*
 * Turns the tag text read for an entity into the tag the model takes, and gathers what to tell the
 * user where the two differ or where words or earlier lines of the file were lost. takeInpTag
 * handles one tag and adds to an InpTagChanges that the caller owns and passes along from tag to
 * tag. warnInpTagChanges turns that record into import warnings; it belongs after the last tag,
 * and since it does not clear the record, a second call would repeat the warnings.
 */
#include "import/epanet_inp_tag_reading.h"

#include "import/epanet_inp_importer_support.h"

#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_single_line_text.h"
#include "simulation/adapter/epanet_text_encoding.h"

#include <algorithm>

namespace epanet_inp_import {

namespace {

QString quotedText(const QString& text)
{
    return QStringLiteral("\"%1\"").arg(visibleEpanetText(text));
}

// Gives one reason for each way the tag differs from the file; an empty list means that nothing
// needs telling.
QStringList tagChanges(const QString& read, const QString& oneLine, const QString& taken, const InpTagLine& line)
{
    const QStringList& unread = line.unread;
    QStringList changes;
    // This one reason replaces both white-space reasons below: a read of a single line break would
    // otherwise be told as a changed break and as a trimmed end.
    if (taken.isEmpty() && !read.isEmpty()) {
        changes.append(QStringLiteral("the model holds no tag that is only white space"));
    } else {
        if (oneLine != read)
            changes.append(QStringLiteral("a tag stays on one line, so each line break became a blank"));
        // Trimming only removes characters, so equal sizes mean equal texts.
        if (taken.size() != oneLine.size())
            changes.append(QStringLiteral("white space at its ends does not stay in a tag, so it was trimmed"));
    }
    if (!unread.isEmpty())
        changes.append(QStringLiteral("the engine reads one word of a [TAGS] line as the tag, unless the tag stands "
                                      "between double quotes, so %1 %2 not read")
                           .arg(epanetFirstFew(unread, quotedText),
                                unread.size() == 1 ? QStringLiteral("was") : QStringLiteral("were")));
    // The count may exceed the texts held in first, so the count is what picks the singular or
    // plural.
    const InpDroppedTags& dropped = line.dropped;
    if (dropped.count > 0) {
        QStringList quoted;
        for (const QString& tag : dropped.first)
            quoted.append(quotedText(tag));
        changes.append(QStringLiteral("the engine keeps the last [TAGS] line of an entity, so %1 of %2 dropped")
                           .arg(epanetFirstFew(quoted, dropped.count),
                                dropped.count == 1 ? QStringLiteral("an earlier line was")
                                                   : QStringLiteral("earlier lines were")));
    }
    return changes;
}

QString changeMessage(const InpTagChange& change)
{
    // Both texts are equal when the only reasons are unread words or dropped lines; quoting the
    // tag twice would then say nothing.
    const QString inFile =
        change.read == change.taken ? QString() : QStringLiteral(", %1 in the file,").arg(quotedText(change.read));
    const QString outcome = change.taken.isEmpty() ? QStringLiteral("was left out")
                                                   : QStringLiteral("was read as %1").arg(quotedText(change.taken));
    // One arg call fills all four places in a single pass, so a "%1" inside an owner or a tag
    // stays plain text.
    return QStringLiteral("The tag of %1%2 %3: %4")
        .arg(change.owner, inFile, outcome, change.changes.join(QStringLiteral("; ")));
}

} // namespace

QString takeInpTag(const QString& read, const InpTagLine& line, HydraulicSimulationStatusEnums::EntityType entityType,
                   const QString& owner, InpTagChanges& changes)
{
    const QString oneLine = epanetSingleLineText(read);
    const QString taken = oneLine.trimmed();
    const QStringList told = tagChanges(read, oneLine, taken, line);
    if (told.isEmpty())
        return taken;
    // The first few are told in full, the next few by their owners.
    if (changes.named.size() < 2 * epanetFirstFewCount)
        changes.named.append({entityType, owner, read, taken, told});
    // Counts past the limit of named as well, so count is never less than the size of named.
    ++changes.count;
    return taken;
}

void warnInpTagChanges(EpanetResultImport& result, const InpTagChanges& changes)
{
    const qsizetype told = std::min(changes.named.size(), epanetFirstFewCount);
    for (qsizetype i = 0; i < told; ++i)
        appendImportWarning(result, changeMessage(changes.named.at(i)), changes.named.at(i).entityType);
    // If epanetFirstFewCount were 3, 10 changes would leave 6 in named: 3 told in full, a rest of
    // 7, and 3 owners to name for them.
    const qsizetype rest = changes.count - told;
    if (rest == 0)
        return;
    QStringList owners;
    for (qsizetype i = told; i < changes.named.size(); ++i)
        owners.append(changes.named.at(i).owner);
    const QString named = epanetFirstFew(owners, rest);
    // The number goes in before the owners: it holds no place marker, so the second arg can only
    // fill the one meant for the names. The entity type is Network because the rest may mix types.
    appendImportWarning(result,
                        rest == 1 ? QStringLiteral("1 more tag was read otherwise than the file holds it: the tag of %1")
                                        .arg(named)
                                  : QStringLiteral("%1 more tags were read otherwise than the file holds them: the "
                                                   "tags of %2")
                                        .arg(rest)
                                        .arg(named),
                        HydraulicSimulationStatusEnums::EntityType::Network);
}

} // namespace epanet_inp_import

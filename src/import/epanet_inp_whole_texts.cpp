/*
 * Holds the file's own bytes of texts that the engine cuts at a byte count, so that the import can
 * take them whole. The constructor goes through the source lines once and stores comments, tags
 * and demand names that reach the limit, the first three title lines, and what the [TAGS] lines
 * hold besides the last tag. The lookups then compare the engine's bytes with the stored ones and
 * give the file's text where it begins with them, else the engine's own. Bytes are compared before
 * decoding, because a cut can fall inside a character.
 */
#include "import/epanet_inp_whole_texts.h"

#include "import/epanet_inp_importer_support.h"

#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_single_line_text.h"
#include "simulation/adapter/epanet_text_encoding.h"

#include "engine/keywords.h"

namespace epanet_inp_import {

namespace {

namespace Section = zarvo::engine::Section;

// The engine's comment of a line: after the first ';' up to a line end.
QByteArray lineComment(QByteArrayView raw)
{
    // The first semicolon starts the comment and later ones belong to it: "J1 10 ;a;b" gives
    // "a;b". A line without one gives an empty comment, which is below the limits and so is not
    // stored.
    const qsizetype semicolon = raw.indexOf(';');
    if (semicolon < 0)
        return QByteArray();
    const QByteArrayView comment = raw.sliced(semicolon + 1);
    const qsizetype end = comment.indexOf('\r');
    return (end < 0 ? comment : comment.first(end)).toByteArray();
}

bool isNodeSection(int section)
{
    return section == Section::Junctions || section == Section::Reservoirs || section == Section::Tanks;
}

bool isLinkSection(int section)
{
    return section == Section::Pipes || section == Section::Pumps || section == Section::Valves;
}

using Decode = QString (*)(QByteArrayView);

QString oneLineText(QByteArrayView bytes)
{
    return epanetSingleLineText(decodeEpanetText(bytes));
}

InpText keptText(const QByteArray& kept, qsizetype limit, Decode decode)
{
    // Below the limit the engine cut nothing, so the end of the text is the file's own and stays.
    // At a limit of 31, where a two-byte letter starts at byte 31, its one kept byte is dropped,
    // 30 bytes are decoded and cut is true.
    const qsizetype cut = kept.size() >= limit ? epanetCutCharacterBytes(kept) : 0;
    return InpText{decode(kept.first(kept.size() - cut)), cut > 0};
}

// The file's text where the engine kept its start, else the engine's own;
// a text shorter than the limit is whole as the engine kept it.
template <typename Key>
InpText wholeOrKept(const ThrowingHash<Key, QByteArray>& whole, const Key& key, const QByteArray& kept, qsizetype limit,
                    Decode decode = oneLineText)
{
    if (kept.size() < limit)
        return InpText{decode(kept), false};
    const QByteArray* found = whole.find(key);
    // The prefix test keeps out a stored text that is not the one the engine kept, as can happen
    // where an ID stands on several lines.
    if (found && found->startsWith(kept))
        return InpText{decode(*found), false};
    return keptText(kept, limit, decode);
}

// The words of a [TAGS] line after the tag, where the line is the last of
// its entity so far or holds such words.
void noteUnreadWords(const InpSourceText& text, const InpSourceLine& line, const QByteArray& id,
                     ThrowingHash<QByteArray, QStringList>& unread)
{
    // The tokens are NODE or LINK, the ID and the tag, so the unread words start at index 3: "NODE
    // J1 north zone" leaves "zone".
    constexpr qsizetype tagToken = 2;
    QStringList words;
    for (qsizetype i = tagToken + 1; i < line.tokens.size(); ++i)
        words.append(text.token(line, i));
    // An entry is overwritten even with an empty list, since the last line counts: after "NODE J1
    // a b" and then "NODE J1 c", the list of J1 is empty and no longer holds "b".
    if (QStringList* found = unread.find(id))
        *found = words;
    else if (!words.isEmpty())
        unread.insert(id, words);
}

// The tags of each entity's [TAGS] lines, views of the file's bytes keyed
// by views of its IDs: valid while the file's text is.
class TagHistory {
public:
    void note(QByteArrayView id, QByteArrayView tag)
    {
        const QByteArray key = QByteArray::fromRawData(id.data(), id.size());
        if (QByteArrayView* last = last_.find(key)) {
            // The tag that was last so far moves to the earlier ones before the new one takes its
            // place.
            earlier_[key].append(*last);
            *last = tag;
        } else {
            last_.insert(key, tag);
        }
    }

    // Those of the earlier lines that differ from the last, each once.
    ThrowingHash<QByteArray, InpDroppedTags> dropped() const
    {
        ThrowingHash<QByteArray, InpDroppedTags> all;
        for (const auto& [id, earlier] : earlier_) {
            const QByteArrayView last = last_.value(id);
            ThrowingSet<QByteArray> seen;
            InpDroppedTags dropped;
            for (const QByteArrayView tag : earlier) {
                const QByteArray bytes = QByteArray::fromRawData(tag.data(), tag.size());
                // Tags A, B and A again leave A as the last, with A and B as the earlier ones. A
                // is passed over and B alone is counted, since the model loses nothing by the
                // first A.
                if (tag == last || seen.contains(bytes))
                    continue;
                seen.insert(bytes);
                if (dropped.first.size() < epanetFirstFewCount)
                    dropped.first.append(decodeEpanetText(tag));
                // Counting goes on after the list of decoded tags is full, so count can be larger
                // than first.
                ++dropped.count;
            }
            if (dropped.count > 0)
                all.insert(QByteArray(id.data(), id.size()), dropped);
        }
        return all;
    }

private:
    ThrowingHash<QByteArray, QByteArrayView> last_;
    ThrowingHash<QByteArray, QList<QByteArrayView>> earlier_;
};

} // namespace

InpWholeTexts::InpWholeTexts(const InpSourceText& text)
{
    ThrowingHash<QByteArray, int> categories;
    TagHistory nodeTags;
    TagHistory linkTags;
    int titles = 0;
    for (const InpSourceLine& line : text.lines()) {
        if (line.section == Section::Title) {
            if (titles < 3)
                titles_[std::size_t(titles++)] = line.raw.toByteArray();
            continue;
        }
        if (line.section == Section::Tags) {
            const bool node = inpTokenMatches(line.tokens.first(), "NODE");
            if (line.tokens.size() < 3 || (!node && !inpTokenMatches(line.tokens.first(), "LINK")))
                continue;
            const QByteArray id = line.tokens.at(1).toByteArray();
            // The test includes the limit itself: a kept text of exactly that size does not show
            // whether more followed, so wholeOrKept looks the file's text up from that size on.
            if (line.tokens.at(2).size() >= epanetCommentBytes)
                (node ? nodeTags_ : linkTags_).insert(id, line.tokens.at(2).toByteArray());
            noteUnreadWords(text, line, id, node ? nodeTagsUnread_ : linkTagsUnread_);
            (node ? nodeTags : linkTags).note(line.tokens.at(1), line.tokens.at(2));
            continue;
        }
        const bool demand = line.section == Section::Demands;
        const bool node = isNodeSection(line.section);
        if (!demand && !node && !isLinkSection(line.section))
            continue;
        // Refers to the file's bytes, which outlive this loop.
        const QByteArray first = QByteArray::fromRawData(line.tokens.first().data(), line.tokens.first().size());
        // Categories are numbered per junction in the order of the file, so the second [DEMANDS]
        // line of J1 is category 2, as demandName expects. Lines with a short comment or none are
        // counted too, or later numbers would shift.
        const int category = demand ? ++categories[first] : 0;
        const QByteArray comment = lineComment(line.raw);
        if (demand && comment.size() >= epanetNameBytes)
            demandNames_.insert({QByteArray(first.data(), first.size()), category}, comment);
        else if (!demand && comment.size() >= epanetCommentBytes)
            (node ? nodeComments_ : linkComments_).insert(QByteArray(first.data(), first.size()), comment);
    }
    // Taken after the loop, when the last tag of an entity is known. The two histories end with
    // the constructor; their results hold copies.
    nodeTagsDropped_ = nodeTags.dropped();
    linkTagsDropped_ = linkTags.dropped();
}

InpText InpWholeTexts::nodeComment(const QByteArray& id, const QByteArray& kept) const
{
    return wholeOrKept(nodeComments_, id, kept, epanetCommentBytes);
}

InpText InpWholeTexts::linkComment(const QByteArray& id, const QByteArray& kept) const
{
    return wholeOrKept(linkComments_, id, kept, epanetCommentBytes);
}

InpTagLine InpWholeTexts::nodeTag(const QByteArray& id, const QByteArray& kept) const
{
    // Decoded without oneLineText, so line breaks in the tag reach the caller.
    return {wholeOrKept(nodeTags_, id, kept, epanetCommentBytes, decodeEpanetText), nodeTagsUnread_.value(id),
            nodeTagsDropped_.value(id)};
}

InpTagLine InpWholeTexts::linkTag(const QByteArray& id, const QByteArray& kept) const
{
    return {wholeOrKept(linkTags_, id, kept, epanetCommentBytes, decodeEpanetText), linkTagsUnread_.value(id),
            linkTagsDropped_.value(id)};
}

InpText InpWholeTexts::demandName(const QByteArray& junctionId, int category, const QByteArray& kept) const
{
    return wholeOrKept(demandNames_, qMakePair(junctionId, category), kept, epanetNameBytes);
}

InpText InpWholeTexts::title(int i, const QByteArray& kept) const
{
    const QByteArray& line = titles_.at(std::size_t(i));
    if (!line.startsWith(kept))
        return engineKeptText(kept, epanetTitleBytes);
    // A title is not taken whole but cut to the engine's limit at the end of a character. If a
    // two-byte letter covers bytes 79 and 80 of a 100-byte line, end is 78, less than 79, so cut
    // is true. If a character ends at byte 79, the line is shortened but cut is false, and a
    // 40-byte line stays as it is.
    const qsizetype end = epanetTextBoundary(line, epanetTitleBytes);
    return InpText{oneLineText(line.first(end)), end < std::min(line.size(), epanetTitleBytes)};
}

InpText engineKeptText(const QByteArray& kept, qsizetype limit)
{
    return keptText(kept, limit, oneLineText);
}

void warnCutText(EpanetResultImport& result, const QString& what, qsizetype limit, const QString& text,
                 HydraulicSimulationStatusEnums::EntityType entityType)
{
    appendImportWarning(result,
                        QStringLiteral("%1 was cut inside a character by the %2-byte limit of EPANET; the cut "
                                       "character was dropped: %3")
                            .arg(what)
                            .arg(limit)
                            .arg(text),
                        entityType);
}

} // namespace epanet_inp_import

#pragma once

#include "import/epanet_inp_source_text.h"
#include "import/epanet_result_import.h"
#include "model/hydraulic_simulation_status.h"
#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_single_line_text.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>

namespace epanet_inp_import {

// A text of the file as the model takes it: whole, every line break a blank
// as an export writes it; cut tells whether the engine's limit split a
// character, where the text had to be cut.
struct InpText {
    QString text;
    bool cut = false;
};

// The tags of an entity's earlier [TAGS] lines, which the engine replaced
// with its last one: each that differs from the last once, the first few
// decoded and the count of all.
struct InpDroppedTags {
    QStringList first;
    qsizetype count = 0;
};

// A tag as the engine read it from the entity's last [TAGS] line, line
// breaks kept, the words of that line after it, which the engine does not
// read, and the tags of its earlier lines.
struct InpTagLine {
    InpText tag;
    QStringList unread;
    InpDroppedTags dropped;
};

// The texts of the file that the engine keeps only the start of: comments
// and tags of nodes and links, demand category names, title lines. The
// engine cuts them at a byte count, in the middle of a character where it
// falls there; the model takes them from the file instead. Only texts at
// least as long as the engine keeps are held, and the words after a tag.
class InpWholeTexts {
public:
    InpWholeTexts() = default;
    explicit InpWholeTexts(const InpSourceText& text);

    // Each takes the engine's bytes and the ID bytes of the file; the file's
    // whole text where it begins with the engine's, else the engine's.
    InpText nodeComment(const QByteArray& id, const QByteArray& kept) const;
    InpText linkComment(const QByteArray& id, const QByteArray& kept) const;
    InpTagLine nodeTag(const QByteArray& id, const QByteArray& kept) const;
    InpTagLine linkTag(const QByteArray& id, const QByteArray& kept) const;
    // The name of the junction's category, counted from 1.
    InpText demandName(const QByteArray& junctionId, int category, const QByteArray& kept) const;
    // Title line i (from 0), cut to what the engine keeps at a character's
    // end.
    InpText title(int i, const QByteArray& kept) const;

private:
    ThrowingHash<QByteArray, QByteArray> nodeComments_;
    ThrowingHash<QByteArray, QByteArray> linkComments_;
    ThrowingHash<QByteArray, QByteArray> nodeTags_;
    ThrowingHash<QByteArray, QByteArray> linkTags_;
    // Only of entities whose tag lines ever held more words; the last line
    // of an entity is the one the engine kept.
    ThrowingHash<QByteArray, QStringList> nodeTagsUnread_;
    ThrowingHash<QByteArray, QStringList> linkTagsUnread_;
    // Only of entities with more than one tag line.
    ThrowingHash<QByteArray, InpDroppedTags> nodeTagsDropped_;
    ThrowingHash<QByteArray, InpDroppedTags> linkTagsDropped_;
    ThrowingHash<QPair<QByteArray, int>, QByteArray> demandNames_;
    std::array<QByteArray, 3> titles_;
};


// A text the engine kept on its own: where it fills the limit and ends in a
// character cut in two, that character is dropped and cut is set.
InpText engineKeptText(const QByteArray& kept, qsizetype limit);

// Warns that the engine's limit of that many bytes cut a character of the
// text; what names the text ("Title line 1").
void warnCutText(EpanetResultImport& result, const QString& what, qsizetype limit, const QString& text,
                 HydraulicSimulationStatusEnums::EntityType entityType);

// The text, with that warning where it was cut; what() is called only then.
template <typename What>
QString takeInpText(EpanetResultImport& result, const InpText& text, const What& what, qsizetype limit,
                    HydraulicSimulationStatusEnums::EntityType entityType)
{
    if (text.cut)
        warnCutText(result, what(), limit, text.text, entityType);
    return text.text;
}

} // namespace epanet_inp_import

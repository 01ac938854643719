#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The one tag of an entity as an input file holds it: the engine's writer
// puts a tag with a blank or a tab between double quotes, and its reader
// ends every line at its first ';' and a quoted word at its next '"'.
struct EpanetTagToken {
    QString text; // what the engine is given; empty when nothing is left
    // Why text is not the model's tag, one clause each; empty when it is,
    // or when only the cut to length (told on its own) shortened it.
    QStringList changes;
};

// Nothing when the entity has no tags. A file holds one tag of a node or
// link, the first that is not blank (epanetWrittenTag), without white space
// at its ends; the other tags are told as left out.
std::optional<EpanetTagToken> epanetTagToken(const QStringList& tags);

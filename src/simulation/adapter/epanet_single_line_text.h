#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Model text that ends up on one line of an engine input file (comments,
// tags, labels, names): a line break would start a line of its own there, so
// every kind of line break becomes a blank.
QString epanetSingleLineText(const QString& text);

// The clause that tells of those blanks in a warning, naming what the text
// is ("tag", "chemical name"); empty when the text holds no line break.
QString epanetLineBreakChange(const QString& text, const QString& what);

// What the engine holds of a text: comments, descriptions and tags to 255
// bytes, title lines to 79, demand category names to 31.
constexpr qsizetype epanetCommentBytes = 255;
constexpr qsizetype epanetTitleBytes = 79;
constexpr qsizetype epanetNameBytes = 31;

// The text on one line, cut to at most that many bytes of UTF-8 at the end
// of a character; the engine would cut it inside one.
QString epanetLineTextWithin(const QString& text, qsizetype bytes);

// The same without white space at its ends, for comments, descriptions and
// tags: the import trims them, so a cut just after a blank writes what a
// file read back holds.
QString epanetTrimmedLineTextWithin(const QString& text, qsizetype bytes);

// The one tag of an entity that an input file holds: the first that is not
// blank, trimmed.
std::optional<QString> epanetWrittenTag(const QStringList& tags);

// Its position in the list; -1 when there is none.
qsizetype epanetWrittenTagIndex(const QStringList& tags);

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace epanet_inp_import {

// Re-reading the raw text of an input file for what the engine does not keep.

// The file decoded as UTF-8 and split at line feeds, empty lines kept, up to
// the [END] line, where the engine stops reading; nothing, with the file
// system's error text, when it cannot be read.
std::optional<QStringList> readInpSourceLines(const QString& path, QString& errorText);

enum class InpCommentStyle {
    // Everything from the first ';' on is a comment.
    FirstSemicolon,
    // A ';' between double quotes does not start a comment.
    QuotedText,
};

// The line without its comment, trimmed.
QString inpLineContent(const QString& line, InpCommentStyle style);

// The non-empty data lines of every section whose header line, as a whole,
// equals header ignoring case. A line that begins with '[' is a header.
QStringList inpSectionLines(const QStringList& lines, const QString& header,
                            InpCommentStyle style = InpCommentStyle::FirstSemicolon);

// Runs of white space collapsed, then split at the blanks.
QStringList inpLineTokens(const QString& line);

// A decimal number with '.' as separator whatever the locale; infinities and
// not-a-number are numbers here, callers that need finite values check.
std::optional<double> parseInpNumber(const QString& text);
std::optional<double> parseFiniteInpNumber(const QString& text);

} // namespace epanet_inp_import

#pragma once

#include "simulation/adapter/epanet_text_encoding.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace epanet_inp_import {

// The text of an input file, read once per import by the engine's own rules:
// its reads of at most 1023 bytes, a line cut at a zero byte, its tokens and
// its section headers, up to [END]. The passes that take from the text what
// the engine does not keep take their lines from here, so they never read a
// line, a token or a number the engine read otherwise.

// A line with tokens that is not a header, in a section the engine reads.
struct InpSourceLine {
    int lineNumber = 0; // from 1
    int section = 0;    // the engine's section code
    // As read, without its line end; not zero-terminated.
    QByteArray raw;
    // Each zero-terminated.
    QList<QByteArray> tokens;
};

class InpSourceText {
public:
    // Nothing, with the file system's error text, when the file cannot be read.
    static std::optional<InpSourceText> read(const QString& path, QString& errorText);

    // UTF-8 when the file is valid UTF-8, else the Windows code page.
    EpanetTextEncoding encoding() const { return encoding_; }
    QString decode(const QByteArray& bytes) const { return decodeEpanetText(bytes, encoding_); }
    QStringList tokens(const InpSourceLine& line) const;
    // Token i decoded; empty when the line has none there.
    QString token(const InpSourceLine& line, qsizetype i) const;

    // The lines of one section (a code of the engine's section table), in
    // file order; a section that stands twice gives the lines of both.
    std::vector<const InpSourceLine*> section(int code) const;
    const std::vector<InpSourceLine>& lines() const { return lines_; }
    // Whether a header of the section stands before [END], lines or none.
    bool hasSection(int code) const { return headers_.contains(code); }

private:
    // What the lines' raw texts and tokens refer to; never changed once read.
    QByteArray bytes_;
    QByteArray tokenBytes_;
    EpanetTextEncoding encoding_ = EpanetTextEncoding::Utf8;
    std::vector<InpSourceLine> lines_;
    QSet<int> headers_;
};

// A token as the engine's number reader takes it: finite, '.' as decimal
// separator whatever the locale, ended by a byte from 0x80 up.
std::optional<double> inpTokenNumber(const QByteArray& token);

// The engine's keyword test: the token begins with the keyword, the case of
// a-z ignored.
bool inpTokenMatches(const QByteArray& token, const char* keyword);

// The tokens of one line as the engine reads them: split at blank, tab, CR
// and LF only, a token in double quotes taken whole, none from a ';' on;
// for text the engine wrote or will read, in UTF-8.
QStringList inpLineTokens(const QString& line);
// The first of them, empty when there is none.
QString inpFirstToken(const QString& line);
bool isInpTokenSeparator(QChar c);

// The line without its comment, trimmed; a ';' between double quotes starts
// none, for the texts of sections the engine does not read.
QString inpQuotedLineContent(const QString& line);

// A decimal number with '.' as separator whatever the locale; infinities and
// not-a-number are numbers here, callers that need finite values check.
std::optional<double> parseInpNumber(const QString& text);
// A finite number as the engine's number reader takes it.
std::optional<double> parseFiniteInpNumber(const QString& text);

} // namespace epanet_inp_import

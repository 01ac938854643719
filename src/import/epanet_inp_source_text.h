#pragma once

#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_text_encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <deque>
#include <optional>
#include <vector>

namespace epanet_inp_import {

// The text of an input file, read once per import by the engine's own rules:
// its reads of at most 1023 bytes, a line cut at a zero byte, its tokens and
// its section headers, up to [END]. The passes that take from the text what
// the engine does not keep take their lines from here, so they never read a
// line, a token or a number the engine read otherwise. Only the lines of the
// sections some pass reads are kept, each a view of the file's bytes.

// Where a token stands in its read; a read is at most 1023 bytes.
struct InpToken {
    quint16 start = 0;
    quint16 size = 0;
};

// The engine's tokens of one line, views of the file's bytes: not
// zero-terminated (InpTokenString makes one for the engine's functions).
class InpLineTokens {
public:
    qsizetype size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    QByteArrayView at(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < count_);
        return QByteArrayView(line_ + tokens_[i].start, tokens_[i].size);
    }
    QByteArrayView first() const { return at(0); }
    QByteArrayView last() const { return at(count_ - 1); }

private:
    friend class InpSourceText;
    const char* line_ = nullptr;
    const InpToken* tokens_ = nullptr;
    int count_ = 0;
};

// A line with tokens that is not a header, in a section the engine reads.
struct InpSourceLine {
    int lineNumber = 0; // from 1
    int section = 0;    // the engine's section code
    // As read, without its line end; not zero-terminated.
    QByteArrayView raw;
    InpLineTokens tokens;
};

// A line longer than one read of the engine, in a section, with tokens in
// some piece: the engine takes each piece as a line of its own, and refuses
// the file when the first holds tokens.
struct InpLongLine {
    int lineNumber = 0;
    int section = 0;
};

// A line that holds a zero byte, where the engine's string functions end
// what it read of the line.
struct InpZeroByteLine {
    static constexpr int beforeSections = -1;
    static constexpr int unknownSection = -2; // after a header the engine does not know
    int lineNumber = 0;
    // The engine's section code, of the section a header line opens.
    int section = beforeSections;
    bool header = false;
    // What the engine read of the line, and what stands after the zero byte
    // up to the end of the read; without the line end.
    QByteArrayView read;
    QByteArrayView unread;
};

class InpSourceText {
public:
    // Nothing, with the file system's error text, when the file cannot be read.
    static std::optional<InpSourceText> read(const QString& path, QString& errorText);

    // Each valid UTF-8 sequence as UTF-8, each other byte in the Windows code
    // page.
    QString decode(QByteArrayView bytes) const { return decodeEpanetText(bytes); }
    // The lines up to [END] that hold a byte read in the code page, in file
    // order (numbers from 1).
    const QList<int>& strayByteLines() const { return strayByteLines_; }
    QStringList tokens(const InpSourceLine& line) const;
    // Token i decoded; empty when the line has none there.
    QString token(const InpSourceLine& line, qsizetype i) const;

    // The lines of one section some pass reads (a code of the engine's
    // section table), in file order; a section that stands twice gives the
    // lines of both.
    std::vector<const InpSourceLine*> section(int code) const;
    // The lines of the sections some pass reads, in file order.
    const std::deque<InpSourceLine>& lines() const { return lines_; }
    // Whether a header of the section stands before [END], lines or none.
    bool hasSection(int code) const { return headers_.contains(code); }
    // In file order; a line is named once however many pieces it takes.
    const std::vector<InpLongLine>& longLines() const { return longLines_; }
    // The first few lines up to [END] that hold a zero byte, in file order,
    // and the count of all of them; a file of another encoding can hold one
    // on every line.
    const std::vector<InpZeroByteLine>& zeroByteLines() const { return zeroByteLines_; }
    qsizetype zeroByteLineCount() const { return zeroByteLineCount_; }

private:
    struct ReadState;
    // One read of the engine's; false at [END].
    bool take(QByteArrayView read, ReadState& state);
    void noteLongLine(int lineNumber, int section);
    void noteZeroByte(const InpZeroByteLine& line);
    void keepLine(int lineNumber, int section, QByteArrayView content, const ReadState& state, int count);

    // What the lines' raw texts and tokens refer to, never moved once read
    // (a copy of the text shares them): a line's tokens stand together in
    // one block of a fixed capacity.
    QByteArray bytes_;
    std::vector<QList<InpToken>> tokenBlocks_;
    QList<int> strayByteLines_;
    // Growing without moving what it holds, so the reading needs no more
    // than it keeps.
    std::deque<InpSourceLine> lines_;
    ThrowingSet<int> headers_;
    std::vector<InpLongLine> longLines_;
    std::vector<InpZeroByteLine> zeroByteLines_;
    qsizetype zeroByteLineCount_ = 0;
    int lastZeroByteLine_ = 0;
};

// A token zero-terminated, as the engine's functions take it.
class InpTokenString {
public:
    explicit InpTokenString(QByteArrayView token);
    const char* data() const { return bytes_.constData(); }

private:
    QVarLengthArray<char, 64> bytes_;
};

// A token as the engine's number reader takes it: finite, '.' as decimal
// separator whatever the locale, ended by a byte from 0x80 up.
std::optional<double> inpTokenNumber(QByteArrayView token);

// The engine's keyword test: the token begins with the keyword, the case of
// a-z ignored.
bool inpTokenMatches(QByteArrayView token, const char* keyword);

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

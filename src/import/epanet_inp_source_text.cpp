#include "import/epanet_inp_source_text.h"

#include "simulation/adapter/epanet_diagnostic_helpers.h"

#include "engine/constants.h"
#include "engine/keywords.h"
#include "engine/numtext.h"
#include "engine/tokens.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace epanet_inp_import {

namespace {

namespace engine = zarvo::engine;

constexpr int noSection = -1;
constexpr qsizetype tokenBlockSize = 16384;
static_assert(tokenBlockSize >= engine::maxTokens, "a line's tokens fit in one block");

constexpr std::uint32_t sectionBit(int code)
{
    return std::uint32_t(1) << code;
}

// The sections some pass of the import reads: those of the IDs, for the
// line a message about an ID names, and those with texts or numbers the
// engine does not keep as the file has them.
constexpr std::uint32_t keptSections =
    sectionBit(engine::Section::Title) | sectionBit(engine::Section::Tags)
    | sectionBit(engine::Section::Junctions) | sectionBit(engine::Section::Reservoirs)
    | sectionBit(engine::Section::Tanks) | sectionBit(engine::Section::Pipes)
    | sectionBit(engine::Section::Pumps) | sectionBit(engine::Section::Valves)
    | sectionBit(engine::Section::Patterns) | sectionBit(engine::Section::Curves)
    | sectionBit(engine::Section::Demands) | sectionBit(engine::Section::Controls)
    | sectionBit(engine::Section::Status) | sectionBit(engine::Section::Reactions)
    | sectionBit(engine::Section::Mixing) | sectionBit(engine::Section::Report)
    | sectionBit(engine::Section::Vertices) | sectionBit(engine::Section::Labels)
    | sectionBit(engine::Section::Backdrop);
static_assert(engine::Section::End < 32, "a bit for every section");

bool isKept(int section)
{
    return section != noSection && (keptSections & sectionBit(section)) != 0;
}

// One read of the engine's reader: up to and with the next line feed, at
// most a buffer less its terminator.
QByteArrayView nextRead(QByteArrayView rest)
{
    const qsizetype limit = std::min<qsizetype>(rest.size(), engine::lineBufferSize - 1);
    const qsizetype feed = rest.first(limit).indexOf('\n');
    return rest.first(feed < 0 ? limit : feed + 1);
}

// Whether the read filled the buffer before the line's end, so that the
// engine takes the rest of the line as a line of its own.
bool cutShort(QByteArrayView read)
{
    return read.size() == engine::lineBufferSize - 1 && !read.endsWith('\n');
}

// The read as the engine's string functions see it: up to a zero byte.
QByteArrayView cString(QByteArrayView read)
{
    const qsizetype zero = read.indexOf('\0');
    return zero < 0 ? read : read.first(zero);
}

QByteArrayView withoutLineEnd(QByteArrayView text)
{
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}

// Where a line cut by a zero byte stands: in its section, the one a header
// opens, or in none.
int zeroBytePlace(int section, bool afterHeader)
{
    if (section != noSection)
        return section;
    return afterHeader ? InpZeroByteLine::unknownSection : InpZeroByteLine::beforeSections;
}

// The whole file in a block of its size: read in growing steps, a third of
// the block may stay unused.
std::optional<QByteArray> readWhole(QFile& file)
{
    QByteArray bytes(file.size(), Qt::Uninitialized);
    const qint64 read = file.read(bytes.data(), bytes.size());
    if (read < 0)
        return std::nullopt;
    bytes.truncate(read);
    if (!file.atEnd())
        bytes.append(file.readAll()); // grown since, or of no known size
    return bytes;
}

} // namespace

// Where the reading stands between two reads of the engine's.
struct InpSourceText::ReadState {
    int section = noSection;
    bool headerSeen = false;
    int lineNumber = 1;
    bool continued = false; // the read goes on with a line cut short
    // A read is cut into tokens in a copy, as the engine does; only where
    // the tokens stand is kept.
    std::array<char, engine::lineBufferSize> scratch;
    std::array<char*, engine::maxTokens> tokens;
    std::array<char, engine::maxMessageLength + 1> comment;

    int tokenize(QByteArrayView content)
    {
        std::memcpy(scratch.data(), content.data(), std::size_t(content.size()));
        scratch[std::size_t(content.size())] = '\0';
        return engine::gettokens(scratch.data(), tokens.data(), engine::maxTokens, comment.data());
    }
};

std::optional<InpSourceText> InpSourceText::read(const QString& path, QString& errorText)
{
    QFile file(path);
    std::optional<QByteArray> bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = readWhole(file);
    if (!bytes) {
        errorText = file.errorString();
        return std::nullopt;
    }
    InpSourceText text;
    text.bytes_ = std::move(*bytes);
    ReadState state;
    for (QByteArrayView rest(text.bytes_); !rest.isEmpty();) {
        const QByteArrayView read = nextRead(rest);
        rest = rest.sliced(read.size());
        if (!text.take(read, state))
            break;
    }
    return text;
}

bool InpSourceText::take(QByteArrayView read, ReadState& state)
{
    const int number = state.lineNumber;
    if (read.endsWith('\n'))
        ++state.lineNumber;
    const bool piece = state.continued || cutShort(read);
    state.continued = cutShort(read);
    const QByteArrayView content = cString(read);
    if (hasEpanetStrayBytes(content) && !strayByteLines_.endsWith(number))
        strayByteLines_.append(number);
    const int count = state.tokenize(content);
    const bool header = count > 0 && state.tokens[0][0] == '[';
    const int section = header ? engine::findmatch(state.tokens[0], engine::SectTxt) : state.section;
    if (content.size() < read.size())
        noteZeroByte(InpZeroByteLine{number, zeroBytePlace(section, header || state.headerSeen), header,
                                     withoutLineEnd(content), withoutLineEnd(read.sliced(content.size() + 1))});
    if (count == 0)
        return true;
    if (piece && state.section != noSection)
        noteLongLine(number, state.section);
    if (header) {
        state.section = section;
        state.headerSeen = true;
        if (state.section == engine::Section::End)
            return false;
        headers_.insert(state.section);
        return true;
    }
    if (isKept(state.section))
        keepLine(number, state.section, content, state, count);
    return true;
}

void InpSourceText::noteLongLine(int lineNumber, int section)
{
    if (longLines_.empty() || longLines_.back().lineNumber != lineNumber)
        longLines_.push_back(InpLongLine{lineNumber, section});
}

void InpSourceText::noteZeroByte(const InpZeroByteLine& line)
{
    if (lastZeroByteLine_ == line.lineNumber)
        return; // a later piece of the same line
    lastZeroByteLine_ = line.lineNumber;
    ++zeroByteLineCount_;
    if (qsizetype(zeroByteLines_.size()) < epanetFirstFewCount) // as many as a message names
        zeroByteLines_.push_back(line);
}

void InpSourceText::keepLine(int lineNumber, int section, QByteArrayView content, const ReadState& state,
                             int count)
{
    if (tokenBlocks_.empty() || tokenBlocks_.back().size() + count > tokenBlocks_.back().capacity()) {
        tokenBlocks_.emplace_back();
        tokenBlocks_.back().reserve(tokenBlockSize);
    }
    QList<InpToken>& block = tokenBlocks_.back();
    InpSourceLine line{lineNumber, section, withoutLineEnd(content), {}};
    line.tokens.line_ = content.data();
    line.tokens.tokens_ = block.constData() + block.size();
    line.tokens.count_ = count;
    for (int i = 0; i < count; ++i) {
        const char* token = state.tokens[std::size_t(i)];
        block.append(InpToken{quint16(token - state.scratch.data()), quint16(std::strlen(token))});
    }
    lines_.push_back(line);
}

QStringList InpSourceText::tokens(const InpSourceLine& line) const
{
    QStringList decoded;
    decoded.reserve(line.tokens.size());
    for (qsizetype i = 0; i < line.tokens.size(); ++i)
        decoded.append(decode(line.tokens.at(i)));
    return decoded;
}

QString InpSourceText::token(const InpSourceLine& line, qsizetype i) const
{
    return i < line.tokens.size() ? decode(line.tokens.at(i)) : QString();
}

std::vector<const InpSourceLine*> InpSourceText::section(int code) const
{
    Q_ASSERT(isKept(code));
    std::vector<const InpSourceLine*> found;
    for (const InpSourceLine& line : lines_) {
        if (line.section == code)
            found.push_back(&line);
    }
    return found;
}

InpTokenString::InpTokenString(QByteArrayView token)
{
    bytes_.append(token.data(), token.size());
    bytes_.append('\0');
}

std::optional<double> inpTokenNumber(QByteArrayView token)
{
    double value = 0.0;
    if (engine::getfloat(InpTokenString(token).data(), &value) == 0)
        return std::nullopt;
    return value;
}

bool inpTokenMatches(QByteArrayView token, const char* keyword)
{
    return engine::match(InpTokenString(token).data(), keyword) != 0;
}

QString inpQuotedLineContent(const QString& line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('"'))
            quoted = !quoted;
        else if (line.at(i) == QLatin1Char(';') && !quoted)
            return line.left(i).trimmed();
    }
    return line.trimmed();
}

std::optional<double> parseInpNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> parseFiniteInpNumber(const QString& text)
{
    return inpTokenNumber(text.toUtf8());
}

namespace {

// The first wanted of the engine's tokens of a line of text, decoded.
QStringList engineLineTokens(const QString& line, int wanted)
{
    QByteArray bytes = line.toUtf8();
    std::array<char*, engine::maxTokens> tokens;
    std::array<char, engine::maxMessageLength + 1> comment;
    const int count = engine::gettokens(bytes.data(), tokens.data(), wanted, comment.data());
    QStringList decoded;
    decoded.reserve(count);
    for (int i = 0; i < count; ++i)
        decoded.append(QString::fromUtf8(tokens[std::size_t(i)]));
    return decoded;
}

} // namespace

QStringList inpLineTokens(const QString& line)
{
    return engineLineTokens(line, engine::maxTokens);
}

QString inpFirstToken(const QString& line)
{
    const QStringList tokens = engineLineTokens(line, 1);
    return tokens.isEmpty() ? QString() : tokens.first();
}

bool isInpTokenSeparator(QChar c)
{
    const char16_t code = c.unicode();
    return code != 0 && code < 0x80 && std::strchr(engine::tokenSeparators, char(code)) != nullptr;
}

} // namespace epanet_inp_import

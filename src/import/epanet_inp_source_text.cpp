#include "import/epanet_inp_source_text.h"

#include "engine/constants.h"
#include "engine/keywords.h"
#include "engine/numtext.h"
#include "engine/tokens.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>

namespace epanet_inp_import {

namespace {

namespace engine = zarvo::engine;

constexpr int noSection = -1;

// One read of the engine's reader: up to and with the next line feed, at
// most a buffer less its terminator.
QByteArrayView nextRead(QByteArrayView rest)
{
    const qsizetype limit = std::min<qsizetype>(rest.size(), engine::lineBufferSize - 1);
    const qsizetype feed = rest.first(limit).indexOf('\n');
    return rest.first(feed < 0 ? limit : feed + 1);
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

// The engine's tokens of a zero-terminated line, cut in place; each token
// refers to the line's bytes, which must outlive it.
QList<QByteArray> engineTokens(char* line)
{
    std::array<char*, engine::maxTokens> tokens;
    std::array<char, engine::maxMessageLength + 1> comment;
    const int count = engine::gettokens(line, tokens.data(), engine::maxTokens, comment.data());
    QList<QByteArray> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        const char* token = tokens[std::size_t(i)];
        result.append(QByteArray::fromRawData(token, qsizetype(std::strlen(token))));
    }
    return result;
}

} // namespace

std::optional<InpSourceText> InpSourceText::read(const QString& path, QString& errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = file.errorString();
        return std::nullopt;
    }
    InpSourceText text;
    text.bytes_ = file.readAll();
    text.encoding_ = detectEpanetTextEncoding(text.bytes_);
    // The kept lines' tokens, each zero-terminated, in one block allocated
    // once: a line takes at most its bytes and a terminator, and every read
    // is at least one byte. Tokens and lines refer to these blocks instead of
    // holding a copy each.
    text.tokenBytes_ = QByteArray(text.bytes_.size() * 2 + 1, Qt::Uninitialized);
    char* free = text.tokenBytes_.data();
    int section = noSection;
    int lineNumber = 1;
    for (QByteArrayView rest(text.bytes_); !rest.isEmpty();) {
        const QByteArrayView read = nextRead(rest);
        rest = rest.sliced(read.size());
        const int number = lineNumber;
        if (read.endsWith('\n'))
            ++lineNumber;
        const QByteArrayView content = cString(read);
        std::memcpy(free, content.data(), std::size_t(content.size()));
        free[content.size()] = '\0';
        const QList<QByteArray> tokens = engineTokens(free);
        if (tokens.isEmpty())
            continue;
        if (tokens.first().startsWith('[')) {
            section = engine::findmatch(tokens.first().constData(), engine::SectTxt);
            if (section == engine::Section::End)
                break;
            text.headers_.insert(section);
            continue;
        }
        if (section == noSection)
            continue;
        const QByteArrayView raw = withoutLineEnd(content);
        text.lines_.push_back(
            InpSourceLine{number, section, QByteArray::fromRawData(raw.data(), raw.size()), tokens});
        free += content.size() + 1;
    }
    return text;
}

QStringList InpSourceText::tokens(const InpSourceLine& line) const
{
    QStringList decoded;
    for (const QByteArray& token : line.tokens)
        decoded.append(decode(token));
    return decoded;
}

QString InpSourceText::token(const InpSourceLine& line, qsizetype i) const
{
    return i < line.tokens.size() ? decode(line.tokens.at(i)) : QString();
}

std::vector<const InpSourceLine*> InpSourceText::section(int code) const
{
    std::vector<const InpSourceLine*> found;
    for (const InpSourceLine& line : lines_) {
        if (line.section == code)
            found.push_back(&line);
    }
    return found;
}

std::optional<double> inpTokenNumber(const QByteArray& token)
{
    double value = 0.0;
    if (engine::getfloat(token.constData(), &value) == 0)
        return std::nullopt;
    return value;
}

bool inpTokenMatches(const QByteArray& token, const char* keyword)
{
    return engine::match(token.constData(), keyword) != 0;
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

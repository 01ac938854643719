/*
 * Deals with texts of an epanet-js project that are not valid Unicode and are read in the
 * Windows-1252 code page instead. warnByteTexts reports the rows that the snapshot already marks
 * as read so. readJsonTexts lets a JsonTextReader walk a JSON value: strings with a lone surrogate
 * go through storedBytes and decodeEpanetText, and changed strings are put into copies of the
 * arrays and objects around them. One warning then covers the whole value.
 */
#include "import/epanet_js_code_page_texts.h"

#include "import/epanet_js_conversion_common.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_text_encoding.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace {

// Where texts of a row were read in the code page: held names what held them,
// readAs how they were read.
void warn(EpanetJsProjectConversionResult& result, const EpanetJsTableSnapshot& table, qsizetype row,
    const QString& held, const QString& readAs)
{
    const std::optional<qint64> id =
        EpanetJsConversionCommon::integerValue(table.rows.at(row).value(QStringLiteral("id")));
    // Without an integer id the row is named by its position, counted from 1 while row counts from
    // 0.
    const QString name = id ? QStringLiteral("id %1").arg(*id) : QStringLiteral("row %1").arg(row + 1);
    EpanetJsConversionCommon::appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Warning,
        QStringLiteral("code-page-text"),
        QStringLiteral("epanet-js %1 %2 holds %3; %4 in the Windows-1252 (Western European) code page")
            .arg(table.name, name, held, readAs),
        table.name, id);
}

// The text's UTF-8, each lone half of a surrogate pair as the three bytes
// its code takes in UTF-8's pattern, which no UTF-8 decoder accepts.
QByteArray storedBytes(QStringView text)
{
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text.at(i);
        if (!character.isSurrogate())
            continue;
        // A complete pair is stepped over and stays in the current run, where toUtf8 makes four
        // bytes of it.
        if (character.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        const char16_t code = character.unicode();
        // The run before the lone half is converted by itself, because toUtf8 would put a
        // replacement character for the half.
        bytes += text.sliced(start, i - start).toUtf8();
        // The code's 16 bits are split 4, 6 and 6: the half D83D becomes the bytes ED A0 BD.
        bytes += char(0xE0 | (code >> 12));
        bytes += char(0x80 | ((code >> 6) & 0x3F));
        bytes += char(0x80 | (code & 0x3F));
        start = i + 1;
    }
    // Adds the run after the last lone half; a text without one is converted here as a whole.
    return bytes + text.sliced(start).toUtf8();
}

// Walks a JSON value and gives back what changed; remembers the first few
// members it changed, by their path, and counts them all.
class JsonTextReader {
public:
    // No value means unchanged, at each level, so a caller copies and replaces only where
    // something below it changed. Numbers, booleans and null hold no text and come back as
    // unchanged.
    std::optional<QJsonValue> read(const QJsonValue& value)
    {
        if (value.isString())
            return readText(value.toString());
        if (value.isArray())
            return readArray(value.toArray());
        if (value.isObject())
            return readObject(value.toObject());
        return std::nullopt;
    }

    QStringList first;
    qsizetype count = 0;

private:
    // A member's key, or an element's index.
    struct Step {
        QString key;
        qsizetype index = -1; // -1 for a member
    };

    std::optional<QJsonValue> readText(const QString& text)
    {
        if (QStringView(text).isValidUtf16())
            return std::nullopt;
        // The path has to be taken now, while path_ leads to this string. It is empty where the
        // string is the outermost value.
        if (first.size() < epanetFirstFewCount)
            first.append(pathText());
        ++count;
        // The three bytes of a lone half make the whole string invalid as UTF-8, so the string is
        // read in the code page as a whole, not just the half.
        return QJsonValue(decodeEpanetText(storedBytes(text)));
    }

    std::optional<QJsonValue> readArray(QJsonArray array)
    {
        bool changed = false;
        for (qsizetype i = 0; i < array.size(); ++i) {
            path_.append({QString(), i});
            if (const std::optional<QJsonValue> read = this->read(array.at(i))) {
                array.replace(i, *read);
                changed = true;
            }
            // Takes back the step added before the read, changed or not; otherwise the paths of
            // later elements would carry this index.
            path_.removeLast();
        }
        return changed ? std::optional<QJsonValue>(array) : std::nullopt;
    }

    std::optional<QJsonValue> readObject(const QJsonObject& object)
    {
        // Changes go into a copy, so that insert does not disturb the iterators of the object
        // being walked.
        QJsonObject changed = object;
        bool anyChanged = false;
        for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
            path_.append({member.key()});
            if (const std::optional<QJsonValue> read = this->read(member.value())) {
                changed.insert(member.key(), *read);
                anyChanged = true;
            }
            path_.removeLast();
        }
        return anyChanged ? std::optional<QJsonValue>(changed) : std::nullopt;
    }

    // "timing.name", "[2].label".
    QString pathText() const
    {
        QString text;
        for (const Step& step : path_) {
            // An index tells an element from a member, whose index stays -1. A dot goes before a
            // key unless the key opens the path, so the name in the first element of points reads
            // "points[0].name".
            if (step.index >= 0)
                text += QStringLiteral("[%1]").arg(step.index);
            else
                text += (text.isEmpty() ? QString() : QStringLiteral(".")) + step.key;
        }
        return text;
    }

    QList<Step> path_;
};

} // namespace

namespace EpanetJsCodePageTexts {

void warnByteTexts(const EpanetJsProjectSnapshot& snapshot, EpanetJsProjectConversionResult& result)
{
    for (const EpanetJsTableSnapshot& table : snapshot.tables) {
        // A row gets one warning, with its columns joined in it.
        for (const EpanetJsCodePageRow& read : table.codePageRows)
            warn(result, table, read.row,
                QStringLiteral("bytes that are not UTF-8 in its %1").arg(read.columns.join(QStringLiteral(", "))),
                QStringLiteral("they were read"));
    }
}

QJsonValue readJsonTexts(const QJsonValue& value, const EpanetJsTableSnapshot& table, qsizetype row,
    const QString& column, EpanetJsProjectConversionResult& result)
{
    JsonTextReader reader;
    const std::optional<QJsonValue> read = reader.read(value);
    // An unchanged value goes back as it came, without a warning.
    if (!read)
        return value;
    warn(result, table, row,
        QStringLiteral("a lone surrogate escape, which UTF-8 cannot hold, in its %1 at %2")
            .arg(column, epanetFirstFew(reader.first, reader.count)),
        QStringLiteral("such a text was read as its bytes would be"));
    return *read;
}

QJsonDocument readJsonTexts(const QJsonDocument& document, const EpanetJsTableSnapshot& table, qsizetype row,
    const QString& column, EpanetJsProjectConversionResult& result)
{
    // The array or object converts to a QJsonValue, so this calls the other overload. The reader
    // gives back an array for an array and an object for an object, so toArray and toObject lose
    // nothing.
    if (document.isArray())
        return QJsonDocument(readJsonTexts(document.array(), table, row, column, result).toArray());
    return QJsonDocument(readJsonTexts(document.object(), table, row, column, result).toObject());
}

} // namespace EpanetJsCodePageTexts

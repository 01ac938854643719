#include "import/epanet_inp_source_text.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace epanet_inp_import {

namespace {

// The engine stops reading at a line whose first word begins with [END],
// in any case; what follows is not part of the network.
bool isEndHeader(const QString& line)
{
    const QString content = inpLineContent(line, InpCommentStyle::FirstSemicolon);
    return content.startsWith(QLatin1String("[END]"), Qt::CaseInsensitive);
}

} // namespace

std::optional<QStringList> readInpSourceLines(const QString& path, QString& errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errorText = file.errorString();
        return std::nullopt;
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const auto end = std::find_if(lines.cbegin(), lines.cend(), isEndHeader);
    lines.erase(end, lines.cend());
    return lines;
}

QString inpLineContent(const QString& line, InpCommentStyle style)
{
    qsizetype cut = -1;
    if (style == InpCommentStyle::FirstSemicolon) {
        cut = line.indexOf(QLatin1Char(';'));
    } else {
        bool quoted = false;
        for (qsizetype i = 0; i < line.size() && cut < 0; ++i) {
            if (line.at(i) == QLatin1Char('"'))
                quoted = !quoted;
            else if (line.at(i) == QLatin1Char(';') && !quoted)
                cut = i;
        }
    }
    return (cut < 0 ? line : line.left(cut)).trimmed();
}

QStringList inpSectionLines(const QStringList& lines, const QString& header, InpCommentStyle style)
{
    QStringList section;
    bool inside = false;
    for (const QString& raw : lines) {
        const QString line = inpLineContent(raw, style);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')))
            inside = line.compare(header, Qt::CaseInsensitive) == 0;
        else if (inside)
            section.append(line);
    }
    return section;
}

QStringList inpLineTokens(const QString& line)
{
    return line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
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
    const std::optional<double> value = parseInpNumber(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace epanet_inp_import

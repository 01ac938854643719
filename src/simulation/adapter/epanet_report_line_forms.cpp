#include "simulation/adapter/epanet_report_line_forms.h"

using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// "Error 213: ..." of the reader, the checks and the solver, "Input Error
// 201: ..." of the rule reader, "Error 503 - ..." of the multi-species
// engine. A table row of a node named Error pads the name with blanks, so
// no single blank follows it.
bool isErrorLine(QStringView line)
{
    static constexpr QLatin1StringView input("Input ");
    static constexpr QLatin1StringView error("Error ");
    if (line.startsWith(input))
        line = line.sliced(input.size());
    if (!line.startsWith(error))
        return false;
    qsizetype end = error.size();
    while (end < line.size() && isDigit(line.at(end)))
        ++end;
    if (end == error.size())
        return false;
    const QStringView rest = line.sliced(end);
    return rest.startsWith(u": ") || rest.startsWith(u" - ");
}

bool isWarningLine(QStringView line)
{
    static constexpr QLatin1StringView warning("WARNING: ");
    return line.size() > warning.size() && line.startsWith(warning) && !line.at(warning.size()).isSpace();
}

constexpr qsizetype kMinutesAndSeconds = 6; // ":mm:ss"

// The start of the "h:mm:ss" that ends where end is, or -1.
qsizetype clockStart(QStringView line, qsizetype end)
{
    const qsizetype hoursEnd = end - kMinutesAndSeconds;
    if (hoursEnd < 1)
        return -1;
    const QStringView tail = line.sliced(hoursEnd, kMinutesAndSeconds);
    if (tail.at(0) != QLatin1Char(':') || !isDigit(tail.at(1)) || !isDigit(tail.at(2))
        || tail.at(3) != QLatin1Char(':') || !isDigit(tail.at(4)) || !isDigit(tail.at(5)))
        return -1;
    qsizetype start = hoursEnd;
    while (start > 0 && isDigit(line.at(start - 1)))
        --start;
    return start < hoursEnd ? start : -1;
}

// Of an "h:mm:ss" that clockStart found.
qint64 clockSeconds(QStringView clock)
{
    const qsizetype hoursEnd = clock.size() - kMinutesAndSeconds;
    return clock.first(hoursEnd).toLongLong() * 3600 + clock.sliced(hoursEnd + 1, 2).toLongLong() * 60
           + clock.sliced(hoursEnd + 4, 2).toLongLong();
}

} // namespace

std::optional<Severity> epanetReportLineSeverity(QStringView line)
{
    if (isErrorLine(line))
        return Severity::Error;
    if (isWarningLine(line))
        return Severity::Warning;
    return std::nullopt;
}

// The engine writes the time last, after every ID ("Node %s disconnected at
// %s hrs"), and an ID holds no blank: the last " at h:mm:ss hrs" is its.
EpanetReportLineTime epanetReportLineTime(QStringView line)
{
    const qsizetype end = line.lastIndexOf(u" hrs");
    if (end < 0)
        return {};
    const qsizetype start = clockStart(line, end);
    if (start < 0 || !line.first(start).endsWith(u" at "))
        return {};
    return {start, end - start, clockSeconds(line.sliced(start, end - start))};
}

#include "simulation/adapter/epanet_report_warnings.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <optional>

using namespace HydraulicSimulationStatusEnums;
using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

bool startsAt(const QString& line, qsizetype at, QLatin1StringView lowerWord)
{
    if (at + lowerWord.size() > line.size())
        return false;
    for (qsizetype i = 0; i < lowerWord.size(); ++i) {
        if (asciiLower(line.at(at + i).unicode()) != char16_t(lowerWord.at(i).unicode()))
            return false;
    }
    return true;
}

// An error mention wins over a warning mention in the same line. Every line
// of a report passes here, millions in a long one, so the words are sought
// in one pass, without regard to the case of their ASCII letters.
std::optional<Severity> reportLineSeverity(const QString& line)
{
    bool warning = false;
    for (qsizetype at = 0; at < line.size(); ++at) {
        const char16_t c = asciiLower(line.at(at).unicode());
        if (c == u'e' && startsAt(line, at, QLatin1StringView("error")))
            return Severity::Error;
        if (c == u'w' && !warning)
            warning = startsAt(line, at, QLatin1StringView("warning"));
    }
    return warning ? std::optional<Severity>(Severity::Warning) : std::nullopt;
}

HydraulicSimulationDiagnostic reportLineDiagnostic(Severity severity, const QString& message)
{
    HydraulicSimulationStatus status = makeEpanetStatus(
        Stage::GenerateReport, Operation::GenerateReport, EntityType::Report, QString(), message);
    status.backendFunction = QStringLiteral("report callback");
    return diagnosticFromStatus(status, severity);
}

bool isDigit(const QString& text, qsizetype at)
{
    return at >= 0 && at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9');
}

bool isColon(const QString& text, qsizetype at)
{
    return at < text.size() && text.at(at) == QLatin1Char(':');
}

struct Span {
    qsizetype start = -1;
    qsizetype length = 0;
};

// The first simulation time of a line as the engine writes it: hours, then
// minutes and seconds of two digits each ("126:05:00").
Span firstClock(const QString& line)
{
    for (qsizetype start = 0; start < line.size(); ++start) {
        if (!isDigit(line, start) || isDigit(line, start - 1))
            continue;
        qsizetype end = start;
        while (isDigit(line, end))
            ++end;
        if (isColon(line, end) && isDigit(line, end + 1) && isDigit(line, end + 2) && isColon(line, end + 3)
            && isDigit(line, end + 4) && isDigit(line, end + 5) && !isDigit(line, end + 6))
            return {start, end + 6 - start};
        start = end;
    }
    return {};
}

} // namespace

void EpanetReportWarnings::scan(const QString& line)
{
    const std::optional<Severity> severity = reportLineSeverity(line);
    if (!severity)
        return;
    const QString trimmed = line.trimmed();
    const Span clock = firstClock(trimmed);
    QString time;
    QString key = trimmed;
    if (clock.start >= 0) {
        time = trimmed.mid(clock.start, clock.length);
        key.replace(clock.start, clock.length, QChar(0));
    }
    const auto known = kindOfKey_.constFind(key);
    if (known != kindOfKey_.cend()) {
        Kind& kind = kinds_[*known];
        if (time != kind.lastTime) {
            ++kind.steps;
            kind.lastTime = time;
        }
        return;
    }
    if (kinds_.size() >= kKindsListed) {
        addUnlisted(*severity);
        return;
    }
    kindOfKey_.insert(key, kinds_.size());
    kinds_.append(Kind {*severity, trimmed, time, time, 1});
}

void EpanetReportWarnings::addUnlisted(Severity severity)
{
    ++unlisted_;
    if (severity == Severity::Error)
        unlistedSeverity_ = severity;
}

QString EpanetReportWarnings::textOf(const Kind& kind)
{
    if (kind.steps == 1)
        return kind.firstLine;
    return QStringLiteral("%1 [at %2 time steps, from %3 to %4 hrs]")
        .arg(kind.firstLine)
        .arg(kind.steps)
        .arg(kind.firstTime, kind.lastTime);
}

QStringList EpanetReportWarnings::texts() const
{
    QStringList texts;
    for (const Kind& kind : kinds_)
        texts.append(textOf(kind));
    if (unlisted_ > 0)
        texts.append(QStringLiteral("%1 more warning or error lines of the engine's report are not listed here: "
                                    "the first %2 different ones are.")
                         .arg(unlisted_)
                         .arg(kKindsListed));
    return texts;
}

void EpanetReportWarnings::appendDiagnostics(QList<HydraulicSimulationDiagnostic>& target) const
{
    EpanetDiagnosticIndex index;
    const QStringList all = texts();
    for (qsizetype i = 0; i < all.size(); ++i)
        index.appendIfUnique(target,
                             reportLineDiagnostic(i < kinds_.size() ? kinds_.at(i).severity : unlistedSeverity_,
                                                  all.at(i)));
}

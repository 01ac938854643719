/*
 * Groups the warning and error lines of a report into kinds and tells them as texts or
 * diagnostics. scan must get the lines in the order they were written, because it carries the last
 * time seen from one line to the next. appendDiagnostics can take the last time step back out, for
 * which scan keeps the previous time of each kind and a count of unlisted lines at the last time.
 */
#include "simulation/adapter/epanet_report_warnings.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_report_line_forms.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <optional>

using namespace HydraulicSimulationStatusEnums;
using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

HydraulicSimulationDiagnostic reportLineDiagnostic(Severity severity, const QString& message)
{
    HydraulicSimulationStatus status = makeEpanetStatus(
        Stage::GenerateReport, Operation::GenerateReport, EntityType::Report, QString(), message);
    status.backendFunction = QStringLiteral("report callback");
    return diagnosticFromStatus(status, severity);
}

} // namespace

void EpanetReportWarnings::scan(const QString& line)
{
    const std::optional<Severity> severity = epanetReportLineSeverity(line);
    if (!severity)
        return;
    const QString trimmed = line.trimmed();
    const EpanetReportLineTime clock = epanetReportLineTime(trimmed);
    QString key = trimmed;
    QString time;
    if (clock.start >= 0) {
        time = trimmed.mid(clock.start, clock.length);
        if (time != lastTime_) {
            lastTime_ = time;
            lastTimeS_ = clock.seconds;
            // A new time starts a new count, so that only the lines of the last step can be
            // subtracted later.
            unlistedAtLastTime_ = 0;
        }
        // The time gives way to a zero character, so the same line at 1:00:00 and at 2:00:00 has
        // one key.
        key.replace(clock.start, clock.length, QChar(0));
    } else if (*severity == Severity::Warning) {
        // The disconnecting link, written right after the step's
        // disconnected nodes.
        time = lastTime_;
    }
    const auto known = kindOfKey_.constFind(key);
    if (known != kindOfKey_.cend()) {
        Kind& kind = kinds_[*known];
        // Repeats at one time count as one step: a line written at 1:00:00, 1:00:00 and 2:00:00
        // has two steps.
        if (time != kind.lastTime) {
            ++kind.steps;
            kind.previousTime = kind.lastTime;
            kind.lastTime = time;
        }
        return;
    }
    // Reached only for an unknown key, so listed kinds go on counting after the limit. The key is
    // not stored, and each repeat of an unlisted line counts again.
    if (!listed(*severity)) {
        ++unlisted_;
        ++unlistedAtLastTime_;
        return;
    }
    // Adds one for a warning and nothing for an error, so errors use up no places.
    warningKinds_ += *severity == Severity::Warning;
    // Must come before the append: the size is then the index the new kind will get.
    kindOfKey_.insert(key, kinds_.size());
    kinds_.append(Kind {*severity, trimmed, time, time, 1, QString()});
}

bool EpanetReportWarnings::listed(Severity severity) const
{
    return severity != Severity::Warning || warningKinds_ < kWarningKindsListed;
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

QStringList EpanetReportWarnings::textsOf(const QList<Kind>& kinds, qint64 unlisted)
{
    QStringList texts;
    for (const Kind& kind : kinds)
        texts.append(textOf(kind));
    if (unlisted > 0)
        texts.append(QStringLiteral("%1 more warning lines of the engine's report are not listed here: "
                                    "the first %2 different ones are.")
                         .arg(unlisted)
                         .arg(kWarningKindsListed));
    return texts;
}

QStringList EpanetReportWarnings::texts() const
{
    return textsOf(kinds_, unlisted_);
}

// The lines are written in time order, so a kind last written at the last
// time was written there once.
QList<EpanetReportWarnings::Kind> EpanetReportWarnings::kindsBeforeLastTime() const
{
    QList<Kind> kinds;
    // Copies each kind, so kinds_ stays whole. A kind with three steps up to 3:00:00 and a
    // previous time of 2:00:00 becomes one with two steps up to 2:00:00.
    for (Kind kind : kinds_) {
        if (kind.lastTime == lastTime_) {
            if (kind.steps == 1)
                continue;
            --kind.steps;
            kind.lastTime = kind.previousTime;
        }
        kinds.append(kind);
    }
    return kinds;
}

void EpanetReportWarnings::appendDiagnostics(QList<HydraulicSimulationDiagnostic>& target, qint64 upToS) const
{
    // With the default kAnyTime this is never true and everything is told.
    const bool cut = lastTimeS_ > upToS;
    const QList<Kind> kinds = cut ? kindsBeforeLastTime() : kinds_;
    const QStringList all = textsOf(kinds, unlisted_ - (cut ? unlistedAtLastTime_ : 0));
    EpanetDiagnosticIndex index;
    for (qsizetype i = 0; i < all.size(); ++i)
        index.appendIfUnique(target,
                             reportLineDiagnostic(i < kinds.size() ? kinds.at(i).severity : Severity::Warning,
                                                  all.at(i)));
}

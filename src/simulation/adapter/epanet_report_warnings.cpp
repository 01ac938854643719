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
        time = lastTime_ = trimmed.mid(clock.start, clock.length);
        key.replace(clock.start, clock.length, QChar(0));
    } else if (*severity == Severity::Warning) {
        // The disconnecting link, written right after the step's
        // disconnected nodes.
        time = lastTime_;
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
    if (!listed(*severity)) {
        ++unlisted_;
        return;
    }
    warningKinds_ += *severity == Severity::Warning;
    kindOfKey_.insert(key, kinds_.size());
    kinds_.append(Kind {*severity, trimmed, time, time, 1});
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

QStringList EpanetReportWarnings::texts() const
{
    QStringList texts;
    for (const Kind& kind : kinds_)
        texts.append(textOf(kind));
    if (unlisted_ > 0)
        texts.append(QStringLiteral("%1 more warning lines of the engine's report are not listed here: "
                                    "the first %2 different ones are.")
                         .arg(unlisted_)
                         .arg(kWarningKindsListed));
    return texts;
}

void EpanetReportWarnings::appendDiagnostics(QList<HydraulicSimulationDiagnostic>& target) const
{
    EpanetDiagnosticIndex index;
    const QStringList all = texts();
    for (qsizetype i = 0; i < all.size(); ++i)
        index.appendIfUnique(target,
                             reportLineDiagnostic(i < kinds_.size() ? kinds_.at(i).severity : Severity::Warning,
                                                  all.at(i)));
}

/*
 * Collects the report lines that the engine hands to callback, keeping the first and last ones and
 * the warnings among all of them. append feeds kept_, which lines and appendDiagnostics read;
 * header_ is a copy of it to go back to.
 */
#include "simulation/adapter/epanet_report_collector.h"

void EpanetReportCollector::callback(void* userData, void* /*project*/, const char* line)
{
    if (userData == nullptr || line == nullptr)
        return;
    static_cast<EpanetReportCollector*>(userData)->append(QString::fromUtf8(line));
}

void EpanetReportCollector::append(const QString& line)
{
    ++kept_.written;
    kept_.warnings.scan(line);
    if (kept_.head.size() < kLinesKeptAtEachEnd) {
        kept_.head.append(line);
        return;
    }
    kept_.tail.push_back(line);
    if (qsizetype(kept_.tail.size()) > kLinesKeptAtEachEnd) {
        kept_.leftOutWarnings.scan(kept_.tail.front());
        kept_.tail.pop_front();
    }
}

void EpanetReportCollector::preserveHeader()
{
    header_ = kept_;
}

void EpanetReportCollector::restartFromHeader()
{
    // Drops lines, counts and warnings together; without an earlier preserveHeader this empties
    // the collector.
    kept_ = header_;
}

QStringList EpanetReportCollector::lines() const
{
    QStringList lines = kept_.head;
    // With 25,000 lines written, 10,000 stand at each end and 5,000 are left out.
    const qint64 leftOut = kept_.written - qint64(lines.size()) - qint64(kept_.tail.size());
    if (leftOut > 0) {
        lines.append(QStringLiteral("[%1 lines of the engine's report are left out here: the log keeps the first "
                                    "and the last %2 lines of a report.]")
                         .arg(leftOut)
                         .arg(kLinesKeptAtEachEnd));
        if (!kept_.leftOutWarnings.isEmpty()) {
            lines.append(QStringLiteral("[The warnings and errors among them:]"));
            lines.append(kept_.leftOutWarnings.texts());
        }
    }
    for (const QString& line : kept_.tail)
        lines.append(line);
    return lines;
}

void EpanetReportCollector::appendDiagnostics(QList<HydraulicSimulationDiagnostic>& target, qint64 upToS) const
{
    kept_.warnings.appendDiagnostics(target, upToS);
}

/*
 * Decides which result times fall on the network's reporting times and words the two messages a
 * keeper gives: one for results left out, one for a halted run.
 */
#include "simulation/epanet_timeline_keeper.h"

#include "simulation/epanet_clock_text.h"

EpanetReportingTimes EpanetReportingTimes::of(const NetworkHydraulic& network)
{
    return {network.reportStartS, network.reportTimestepS};
}

bool EpanetReportingTimes::contains(qint64 timeS) const
{
    // The sign is tested before the cast: -1 would turn into a huge unsigned number and pass as a
    // late time.
    if (timeS < 0 || quint64(timeS) < startS)
        return false;
    const quint64 sinceStart = quint64(timeS) - startS;
    // A step of 0 leaves the start as the only reporting time and avoids a modulo by zero. With
    // start 3600 and step 1800, 7200 is contained (3600 % 1800 = 0), 8000 is not.
    return stepS == 0 ? sinceStart == 0 : sinceStart % stepS == 0;
}

QString epanetThinnedTimelineMessage(const QString& steps, qint64 notKept, qint64 seen, qint64 budgetBytes)
{
    return QStringLiteral("%1 of %2 %3 were not kept: keeping all of them would need more than the %4 of "
                          "memory that the results of a run may take. Playback shows the reporting times "
                          "and the last time step.")
        .arg(notKept)
        .arg(seen)
        .arg(steps, epanetMemorySizeText(budgetBytes));
}

QString epanetHaltedTimelineMessage(const QString& results, qint64 timeS, qint64 budgetBytes)
{
    return QStringLiteral("The run was halted at %1: even the %2 at the reporting times alone would need "
                          "more than the %3 of memory that the results of a run may take. The results up "
                          "to then are kept.")
        .arg(epanetClockText(timeS), results, epanetMemorySizeText(budgetBytes));
}

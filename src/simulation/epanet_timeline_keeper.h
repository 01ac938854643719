#pragma once

#include "model/network_hydraulic.h"
#include "simulation/epanet_result_budget.h"
#include "simulation/epanet_result_bytes.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

// The network's reporting times: from the report start, every report step.
struct EpanetReportingTimes {
    quint64 startS = 0;
    quint64 stepS = 0;

    static EpanetReportingTimes of(const NetworkHydraulic& network);
    bool contains(qint64 timeS) const;
};

// The keeper's texts, in the user's words.
QString epanetThinnedTimelineMessage(const QString& steps, qint64 notKept, qint64 seen, qint64 budgetBytes);
QString epanetHaltedTimelineMessage(const QString& results, qint64 timeS, qint64 budgetBytes);

// Keeps the results of one timeline within the run's budget. While they fit,
// every result is kept. Once one would pass the budget, only those at
// reporting times stay, and the newest one, which may be the run's last and
// carry its summaries; the others already kept go back to the budget.
template <typename Result>
class EpanetTimelineKeeper {
public:
    EpanetTimelineKeeper(QList<Result>& results, EpanetResultBudget& budget, const EpanetReportingTimes& times)
        : results_(results), budget_(budget), times_(times)
    {
    }

    // Appends the newest result. False when it cannot be kept even so: the
    // run is to halt, keeping what it holds.
    bool keep(Result&& result)
    {
        ++seen_;
        dropNewestOffReport();
        const qint64 bytes = epanetResultBytes(result);
        if (!budget_.take(bytes) && !thinOutFor(bytes)) {
            ++notKept_;
            haltedAtS_ = epanetResultTimeS(result);
            return false;
        }
        newestOffReport_ = thinned_ && !times_.contains(epanetResultTimeS(result));
        results_.append(std::move(result));
        return true;
    }

    bool halted() const { return haltedAtS_ >= 0; }

    // The one warning of a timeline that left results out, empty when it
    // kept them all or halted. steps names them: "hydraulic time steps".
    QString thinnedWarning(const QString& steps) const
    {
        return notKept_ == 0 || halted() ? QString()
                                         : epanetThinnedTimelineMessage(steps, notKept_, seen_, budget_.limitBytes());
    }
    // Why the run halts once keep() refused. results names them:
    // "hydraulic results".
    QString haltMessage(const QString& results) const
    {
        return epanetHaltedTimelineMessage(results, haltedAtS_, budget_.limitBytes());
    }

private:
    // A newer result has come: the one before it was not the run's last.
    void dropNewestOffReport()
    {
        if (!newestOffReport_)
            return;
        newestOffReport_ = false;
        budget_.giveBack(epanetResultBytes(results_.constLast()));
        results_.removeLast();
        ++notKept_;
    }

    // The first time the budget is short, whatever is kept off the
    // reporting times makes room.
    bool thinOutFor(qint64 bytes)
    {
        if (thinned_)
            return false;
        thinned_ = true;
        keepOnlyReportingTimes();
        return budget_.take(bytes);
    }

    void keepOnlyReportingTimes()
    {
        const auto offReport = [this](const Result& kept) {
            if (times_.contains(epanetResultTimeS(kept)))
                return false;
            budget_.giveBack(epanetResultBytes(kept));
            ++notKept_;
            return true;
        };
        results_.erase(std::remove_if(results_.begin(), results_.end(), offReport), results_.end());
    }

    QList<Result>& results_;
    EpanetResultBudget& budget_;
    EpanetReportingTimes times_;
    bool thinned_ = false;
    bool newestOffReport_ = false;
    qint64 seen_ = 0;
    qint64 notKept_ = 0;
    qint64 haltedAtS_ = -1;
};


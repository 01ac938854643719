#pragma once

#include "model/network_hydraulic.h"
#include "simulation/epanet_result_budget.h"
#include "simulation/epanet_result_bytes.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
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

// Keeps the results of one timeline within the run's budget, which the
// run's other timelines share. While they fit, every result is kept. Once one
// would pass the budget, every timeline of the run falls back to its
// reporting times and its newest result, which may be the run's last and
// carry its summaries; the others go back to the budget. From then on a
// result off the reporting times stays only until a newer one comes.
template <typename Result>
class EpanetTimelineKeeper final : public EpanetBudgetedTimeline {
public:
    // Adds a warning in the user's words to the timeline's diagnostics.
    using Warn = std::function<void(const QString&)>;

    // The budget holds the keeper: results stay where they are while the
    // budget keeps results of the run.
    // steps names the results in the warning: "hydraulic time steps".
    static EpanetTimelineKeeper& enlist(QList<Result>& results, EpanetResultBudget& budget,
                                        const EpanetReportingTimes& times, const QString& steps, Warn warn)
    {
        std::unique_ptr<EpanetTimelineKeeper> keeper(
            new EpanetTimelineKeeper(results, budget, times, steps, std::move(warn)));
        EpanetTimelineKeeper& enlisted = *keeper;
        budget.enlist(std::move(keeper));
        return enlisted;
    }

    // Appends the newest result. False when it cannot be kept even so: the
    // run is to halt, keeping what it holds.
    bool keep(Result&& result)
    {
        ++seen_;
        dropNewestOffReport();
        const qint64 bytes = epanetResultBytes(result);
        if (!budget_.take(bytes) && !makeRoomFor(bytes)) {
            ++notKept_;
            haltedAtS_ = epanetResultTimeS(result);
            return false;
        }
        newestOffReport_ = budget_.reportingTimesOnly() && !times_.contains(epanetResultTimeS(result));
        results_.append(std::move(result));
        return true;
    }

    bool halted() const { return haltedAtS_ >= 0; }

    // The timeline ran to its end: if it left results out it warns once,
    // now or when a later timeline makes it fall back. A halted one does not.
    void finish()
    {
        finished_ = true;
        warnOfThinning();
    }

    // Why the run halts once keep() refused. results names them:
    // "hydraulic results".
    QString haltMessage(const QString& results) const
    {
        return epanetHaltedTimelineMessage(results, haltedAtS_, budget_.limitBytes());
    }

    void fallBack(bool keepNewest) override
    {
        keepOnlyReportingTimes(keepNewest);
        newestOffReport_ = false;
        if (finished_)
            warnOfThinning();
    }

private:
    EpanetTimelineKeeper(QList<Result>& results, EpanetResultBudget& budget, const EpanetReportingTimes& times,
                         const QString& steps, Warn warn)
        : results_(results), budget_(budget), times_(times), steps_(steps), warn_(std::move(warn))
    {
    }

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

    // The first time the run is short, its timelines make room.
    bool makeRoomFor(qint64 bytes)
    {
        if (budget_.reportingTimesOnly())
            return false;
        budget_.fallBack(*this);
        return budget_.take(bytes);
    }

    void keepOnlyReportingTimes(bool keepNewest)
    {
        const auto begin = results_.begin();
        const Result* newest = keepNewest && !results_.isEmpty() ? &*(results_.end() - 1) : nullptr;
        const auto offReport = [this, newest](const Result& kept) {
            if (&kept == newest || times_.contains(epanetResultTimeS(kept)))
                return false;
            budget_.giveBack(epanetResultBytes(kept));
            ++notKept_;
            return true;
        };
        results_.erase(std::remove_if(begin, results_.end(), offReport), results_.end());
    }

    void warnOfThinning() const
    {
        if (notKept_ > 0 && !halted())
            warn_(epanetThinnedTimelineMessage(steps_, notKept_, seen_, budget_.limitBytes()));
    }

    QList<Result>& results_;
    EpanetResultBudget& budget_;
    EpanetReportingTimes times_;
    QString steps_;
    Warn warn_;
    bool finished_ = false;
    bool newestOffReport_ = false;
    qint64 seen_ = 0;
    qint64 notKept_ = 0;
    qint64 haltedAtS_ = -1;
};

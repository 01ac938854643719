#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// A timeline whose results a run's budget counts.
class EpanetBudgetedTimeline {
public:
    virtual ~EpanetBudgetedTimeline() = default;
    // Keeps only the results at reporting times and, if keepNewest, the
    // newest one, which may be the run's last and carry its summaries.
    virtual void fallBack(bool keepNewest) = 0;
};

// The memory that the results of one run may hold, shared by its hydraulic,
// water-quality and multi-species timelines and counted as they grow, and
// the disk space the run leaves free where the engine keeps its scratch
// files (the hydraulics it saves grow at every time step). Once one timeline
// is short of it, every timeline of the run keeps only its reporting times.
class EpanetResultBudget {
public:
    // A quarter of the machine's physical memory, at most 2 GB, and at most
    // half of what the process's address space may still grow by where it
    // is limited.
    static qint64 defaultLimitBytes();
    // 1 GB.
    static qint64 defaultDiskReserveBytes();

    explicit EpanetResultBudget(qint64 limitBytes = defaultLimitBytes(),
                                qint64 diskReserveBytes = defaultDiskReserveBytes());

    // Counts the bytes unless they would pass the limit.
    bool take(qint64 bytes);
    void giveBack(qint64 bytes);

    qint64 limitBytes() const { return limit_; }
    qint64 usedBytes() const { return used_; }

    // Held until the budget goes, so that a finished timeline can still
    // make room for a later one.
    EpanetBudgetedTimeline& enlist(std::unique_ptr<EpanetBudgetedTimeline> timeline);
    // Every timeline falls back to its reporting times, once; asking drops
    // its newest result too, which a newer one follows.
    void fallBack(const EpanetBudgetedTimeline& asking);
    bool reportingTimesOnly() const { return reportingTimesOnly_; }

    // False once the scratch files' disk has less than the reserve free.
    bool diskHasRoom() const;
    // Why a run halts at timeS when the disk has no room.
    QString diskHaltMessage(qint64 timeS) const;

private:
    qint64 limit_;
    qint64 diskReserve_;
    qint64 used_ = 0;
    bool reportingTimesOnly_ = false;
    std::vector<std::unique_ptr<EpanetBudgetedTimeline>> timelines_;
};

// A size as a user reads it: "2.0 GB", "0.5 MB".
QString epanetMemorySizeText(qint64 bytes);

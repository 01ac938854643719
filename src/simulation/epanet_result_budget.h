#pragma once

#include <QString>
#include <QtGlobal>

// The memory that the results of one run may hold, shared by its hydraulic,
// water-quality and multi-species timelines and counted as they grow.
class EpanetResultBudget {
public:
    // A quarter of the machine's physical memory, at most 2 GB.
    static qint64 defaultLimitBytes();

    explicit EpanetResultBudget(qint64 limitBytes = defaultLimitBytes());

    // Counts the bytes unless they would pass the limit.
    bool take(qint64 bytes);
    void giveBack(qint64 bytes);

    qint64 limitBytes() const { return limit_; }
    qint64 usedBytes() const { return used_; }

private:
    qint64 limit_;
    qint64 used_ = 0;
};

// A size as a user reads it: "2.0 GB", "0.5 MB".
QString epanetMemorySizeText(qint64 bytes);

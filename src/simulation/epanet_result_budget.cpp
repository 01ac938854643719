#include "simulation/epanet_result_budget.h"

#include <unistd.h>

#include <algorithm>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kGiB = 1024 * kMiB;
constexpr qint64 kLargestDefault = 2 * kGiB;

qint64 physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * qint64(pageSize) : 0;
}

} // namespace

qint64 EpanetResultBudget::defaultLimitBytes()
{
    const qint64 quarter = physicalMemoryBytes() / 4;
    // A machine that does not tell gets the largest budget.
    return quarter > 0 ? std::min(quarter, kLargestDefault) : kLargestDefault;
}

EpanetResultBudget::EpanetResultBudget(qint64 limitBytes) : limit_(limitBytes) {}

bool EpanetResultBudget::take(qint64 bytes)
{
    if (bytes > limit_ - used_)
        return false;
    used_ += bytes;
    return true;
}

void EpanetResultBudget::giveBack(qint64 bytes)
{
    used_ = std::max<qint64>(0, used_ - bytes);
}

QString epanetMemorySizeText(qint64 bytes)
{
    if (bytes >= kGiB)
        return QStringLiteral("%1 GB").arg(double(bytes) / double(kGiB), 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / double(kMiB), 0, 'f', 1);
}

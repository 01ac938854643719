/*
 * Keeps count of the bytes a run's results hold and checks the free space on the scratch disk. A
 * timeline asks take for room before it keeps more; when that is refused, fallBack thins out the
 * enlisted timelines, which can return their bytes through giveBack. The fallback happens once per
 * budget and is not undone. The default limit is drawn from physical memory and the address-space
 * limit.
 */
#include "simulation/epanet_result_budget.h"

#include "simulation/epanet_clock_text.h"

#include <QDir>

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kGiB = 1024 * kMiB;
constexpr qint64 kLargestDefault = 2 * kGiB;

// Where the engine makes its scratch files.
std::filesystem::path scratchFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : folder;
}

qint64 physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // Widened before multiplying, so the product is formed in 64 bits even where long has 32.
    return pages > 0 && pageSize > 0 ? qint64(pages) * qint64(pageSize) : 0;
}

// What the process's address space may still grow by; -1 without a limit.
qint64 addressSpaceRoomBytes()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    // The first number in statm is the process's total virtual size in pages. If it cannot be
    // read, usage counts as 0.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const qint64 used = qint64(pages) * qint64(sysconf(_SC_PAGESIZE));
    return std::max<qint64>(0, qint64(limit.rlim_cur) - used);
}

} // namespace

// With 16 GB of memory a quarter is 4 GB, cut to 2 GB; if the address space may grow by only 1 GB,
// the limit becomes 512 MB.
qint64 EpanetResultBudget::defaultLimitBytes()
{
    const qint64 quarter = physicalMemoryBytes() / 4;
    // A machine that does not tell gets the largest budget.
    const qint64 budget = quarter > 0 ? std::min(quarter, kLargestDefault) : kLargestDefault;
    // Under a limit of the address space, half of what is left stays for
    // the engine and the rest of the program.
    const qint64 room = addressSpaceRoomBytes();
    return room < 0 ? budget : std::min(budget, room / 2);
}

qint64 EpanetResultBudget::defaultDiskReserveBytes()
{
    return kGiB;
}

EpanetResultBudget::EpanetResultBudget(qint64 limitBytes, qint64 diskReserveBytes)
    : limit_(limitBytes), diskReserve_(diskReserveBytes)
{
}

bool EpanetResultBudget::diskHasRoom() const
{
    struct statvfs disk {};
    // A disk that does not tell is not judged.
    if (statvfs(scratchFolder().c_str(), &disk) != 0)
        return true;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize) >= diskReserve_;
}

QString EpanetResultBudget::diskHaltMessage(qint64 timeS) const
{
    return QStringLiteral("The run was halted at %1: the disk that holds its scratch files (%2) has less than "
                          "%3 free, and the hydraulics it saves grow at every time step. The results up to "
                          "then are kept.")
        .arg(epanetClockText(timeS), QDir::toNativeSeparators(QString::fromStdString(scratchFolder().string())),
             epanetMemorySizeText(diskReserve_));
}

bool EpanetResultBudget::take(qint64 bytes)
{
    // Compared with what is left instead of adding to used_, so a huge request cannot overflow the
    // sum. A request that fits exactly is granted.
    if (bytes > limit_ - used_)
        return false;
    used_ += bytes;
    return true;
}

void EpanetResultBudget::giveBack(qint64 bytes)
{
    used_ = std::max<qint64>(0, used_ - bytes);
}

EpanetBudgetedTimeline& EpanetResultBudget::enlist(std::unique_ptr<EpanetBudgetedTimeline> timeline)
{
    // The list owns the timeline through a pointer, so the returned reference stays valid when the
    // list grows.
    timelines_.push_back(std::move(timeline));
    return *timelines_.back();
}

void EpanetResultBudget::fallBack(const EpanetBudgetedTimeline& asking)
{
    if (reportingTimesOnly_)
        return;
    // Set before the loop, so a timeline that asks again while it falls back returns at once.
    reportingTimesOnly_ = true;
    for (const std::unique_ptr<EpanetBudgetedTimeline>& timeline : timelines_)
        timeline->fallBack(timeline.get() != &asking);
}

QString epanetMemorySizeText(qint64 bytes)
{
    if (bytes >= kGiB)
        return QStringLiteral("%1 GB").arg(double(bytes) / double(kGiB), 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / double(kMiB), 0, 'f', 1);
}

/*
 * Counts and times events in one block of atomics shared by the whole process. Feeders add through
 * increment() or by letting a Scope die; snapshot() turns the block into JSON, and logIfDue()
 * writes that JSON as a single log line when the period has passed. Apart from snapshot(), these
 * entry points check enabled() before they touch the block.
 */
#include "map/map_render_diagnostics.h"

#include <QDebug>
#include <QJsonDocument>

#include <array>
#include <atomic>
#include <cstdlib>

namespace {

constexpr quint64 kLogPeriodMs = 5000;

struct CounterBlock {
    std::array<std::atomic<quint64>, MapRenderDiagnostics::CounterCount> counts{};
    std::array<std::atomic<quint64>, MapRenderDiagnostics::CounterCount> totalNs{};
    std::array<std::atomic<quint64>, MapRenderDiagnostics::CounterCount> maxNs{};
    std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();
    // In milliseconds since created, which is set on the first state() call, so the first line is
    // due 5000 ms after that.
    std::atomic<quint64> nextLogMs{kLogPeriodMs};
};

CounterBlock& state()
{
    static CounterBlock block;
    return block;
}

quint64 elapsedMs(const CounterBlock& block)
{
    return quint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                         - block.created)
                       .count());
}

QJsonObject durations(const std::array<std::atomic<quint64>, MapRenderDiagnostics::CounterCount>& values)
{
    QJsonObject object;
    for (int i = 0; i < MapRenderDiagnostics::CounterCount; ++i) {
        const quint64 ns = values[i].load();
        // Zero entries are left out: a counter fed only by increment() shows up in the counts but
        // in neither duration object.
        if (ns != 0)
            object.insert(QLatin1String(MapRenderDiagnostics::CounterNames[i]), double(ns) / 1e6);
    }
    return object;
}

} // namespace

bool MapRenderDiagnostics::enabled()
{
    // The variable is read once, on the first call, so later changes have no effect. Only the
    // first character decides: "0" and "01" mean off, "false" means on.
    static const bool on = [] {
        const char* value = std::getenv("ZARVO_MAP_RENDER_DIAGNOSTICS");
        return value && value[0] != '\0' && value[0] != '0';
    }();
    return on;
}

void MapRenderDiagnostics::increment(Counter counter, quint64 n)
{
    if (enabled())
        state().counts[counter].fetch_add(n);
}

MapRenderDiagnostics::Scope::Scope(Counter counter) : counter_(counter), enabled_(enabled())
{
    if (enabled_)
        start_ = std::chrono::steady_clock::now();
}

MapRenderDiagnostics::Scope::~Scope()
{
    if (!enabled_)
        return;
    const auto elapsed = quint64(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count());
    CounterBlock& block = state();
    block.counts[counter_].fetch_add(1);
    block.totalNs[counter_].fetch_add(elapsed);
    quint64 seen = block.maxNs[counter_].load();
    // A failed exchange reloads seen, so the loop ends once this value is stored or another thread
    // has stored one at least as large.
    while (seen < elapsed && !block.maxNs[counter_].compare_exchange_weak(seen, elapsed)) {
    }
}

QJsonObject MapRenderDiagnostics::snapshot()
{
    const CounterBlock& block = state();
    QJsonObject counts;
    for (int i = 0; i < CounterCount; ++i)
        counts.insert(QLatin1String(CounterNames[i]), double(block.counts[i].load()));
    QJsonObject result;
    result.insert(QStringLiteral("kind"), QStringLiteral("zarvo_map_render_diagnostics"));
    result.insert(QStringLiteral("elapsed_ms"), double(elapsedMs(block)));
    result.insert(QStringLiteral("counts"), counts);
    result.insert(QStringLiteral("total_duration_ms"), durations(block.totalNs));
    result.insert(QStringLiteral("max_duration_ms"), durations(block.maxNs));
    return result;
}

bool MapRenderDiagnostics::logIfDue()
{
    if (!enabled())
        return false;
    CounterBlock& block = state();
    const quint64 now = elapsedMs(block);
    quint64 next = block.nextLogMs.load();
    // The next time is counted from now, not from the missed one: a first call at 12000 ms makes
    // 17000 the next, without catching up. Of several threads that read the same next, the
    // exchange lets one through.
    if (now < next || !block.nextLogMs.compare_exchange_strong(next, now + kLogPeriodMs))
        return false;
    qInfo().noquote() << QString::fromUtf8(QJsonDocument(snapshot()).toJson(QJsonDocument::Compact));
    return true;
}

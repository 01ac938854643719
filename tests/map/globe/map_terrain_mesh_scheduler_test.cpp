/*
 * Submits mesh requests to the scheduler, which is a thread of its own, and polls collectReady for
 * the finished meshes. The requests carry no terrain, so each result is recognised by its id and
 * cell count. The tests cover the order of results, polling without a list, and destruction with
 * work still queued.
 */
#include "map/globe/map_terrain_mesh_scheduler.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Window and terrain zoom are equal, so a count from 1 to 64 comes back unchanged and can identify
// the result.
MapTerrainMeshRequest meshRequest(std::uint64_t id, int cells)
{
    MapTerrainMeshRequest request;
    request.requestId = id;
    request.zoom = request.terrainZoom = 12;
    request.x = request.wrappedX = 2200;
    request.y = 1300;
    request.cellCount = cells;
    return request;
}

// Collects until `count` results are in (or a generous deadline passes).
void collectUntil(MapTerrainMeshScheduler& scheduler, QList<MapTerrainMeshResult>* results,
                  qsizetype count)
{
    // On timeout this returns with too few results and reports nothing, so callers must assert the
    // size before they index the list.
    const QDeadlineTimer deadline(60000);
    while (results->size() < count && !deadline.hasExpired()) {
        scheduler.collectReady(results);
        QThread::yieldCurrentThread();
    }
}

TEST(MapTerrainMeshScheduler, ResultsArriveInSubmissionOrderAfterWhatTheListHeld)
{
    MapTerrainMeshScheduler scheduler;
    QList<MapTerrainMeshResult> results(1);
    scheduler.collectReady(&results); // nothing finished yet: untouched
    ASSERT_EQ(results.size(), 1);
    // An id outside 1 to 40 marks the entry that was there first. Collecting must append after it.
    results[0].requestId = 999;
    // Odd ids get 64 cells and even ids 1, so costly and cheap meshes alternate and an order based
    // on finishing time would show.
    for (std::uint64_t id = 1; id <= 40; ++id)
        scheduler.submit(meshRequest(id, id % 2 ? 64 : 1));
    collectUntil(scheduler, &results, 41);
    ASSERT_EQ(results.size(), 41);
    EXPECT_EQ(results[0].requestId, 999U);
    for (std::uint64_t id = 1; id <= 40; ++id) {
        EXPECT_EQ(results[qsizetype(id)].requestId, id);
        EXPECT_EQ(results[qsizetype(id)].cellCount, id % 2 ? 64 : 1);
    }
}

TEST(MapTerrainMeshScheduler, CollectingIntoNoListKeepsTheResults)
{
    MapTerrainMeshScheduler scheduler;
    QList<MapTerrainMeshResult> results;
    for (std::uint64_t id = 1; id <= 20; ++id) {
        scheduler.submit(meshRequest(id, 8));
        // Polled between finishing meshes: a discarded result would leave a
        // gap that the collection below never fills.
        const QDeadlineTimer deadline(60000);
        while (results.size() < qsizetype(id) && !deadline.hasExpired()) {
            scheduler.collectReady(nullptr);
            QThread::yieldCurrentThread();
            scheduler.collectReady(nullptr);
            scheduler.collectReady(&results);
        }
    }
    ASSERT_EQ(results.size(), 20);
    EXPECT_EQ(results.last().requestId, 20U);
}

TEST(MapTerrainMeshScheduler, DeletingDrainsTheQueueAndJoinsTheThread)
{
    auto scheduler = std::make_unique<MapTerrainMeshScheduler>();
    std::atomic<bool> finished = false;
    // A direct connection runs the lambda in the thread that emits the signal. No event loop runs
    // here, so a queued call would not be delivered in time. The flag is atomic because two
    // threads touch it.
    QObject::connect(
        scheduler.get(), &QThread::finished, scheduler.get(), [&] { finished = true; },
        Qt::DirectConnection);
    EXPECT_TRUE(scheduler->isRunning());
    for (std::uint64_t id = 1; id <= 200; ++id)
        scheduler->submit(meshRequest(id, 64));
    // Returns only after the thread has ended, otherwise the flag could still be false on the next
    // line.
    scheduler.reset();
    EXPECT_TRUE(finished);
}

} // namespace

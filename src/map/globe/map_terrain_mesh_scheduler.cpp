/*
 * Runs mesh builds on one worker thread: submitted requests queue up, are built in order and wait
 * as results until collected, with one mutex guarding both queues and the stop flag.
 */
#include "map/globe/map_terrain_mesh_scheduler.h"

#include "map/globe/map_terrain_mesh_builder.h"

#include <QMutexLocker>

#include <utility>

MapTerrainMeshScheduler::MapTerrainMeshScheduler()
{
    start(QThread::InheritPriority);
}

// Blocks until the worker has drained the queue, since the thread must end before its members are
// destroyed.
MapTerrainMeshScheduler::~MapTerrainMeshScheduler()
{
    {
        const QMutexLocker lock(&mutex);
        // Set under the mutex so that the worker cannot miss it between testing the flag and
        // starting to wait.
        stopping = true;
    }
    wake.wakeAll();
    wait();
    requests.clear();
    results.clear();
}

void MapTerrainMeshScheduler::submit(const MapTerrainMeshRequest& request)
{
    {
        const QMutexLocker lock(&mutex);
        if (stopping)
            return;
        requests.push_back(request);
    }
    wake.wakeOne();
}

void MapTerrainMeshScheduler::collectReady(QList<MapTerrainMeshResult>* ready)
{
    if (!ready)
        return;
    const QMutexLocker lock(&mutex);
    ready->reserve(ready->size() + qsizetype(results.size()));
    for (MapTerrainMeshResult& result : results)
        ready->append(std::move(result));
    results.clear();
}

void MapTerrainMeshScheduler::run()
{
    for (;;) {
        MapTerrainMeshRequest request;
        {
            QMutexLocker lock(&mutex);
            // The stop flag counts only once the queue is empty, so queued
            // requests are still meshed.
            while (requests.empty()) {
                if (stopping)
                    return;
                wake.wait(&mutex);
            }
            request = std::move(requests.front());
            requests.pop_front();
        }
        // Built without the lock, so submitting and collecting need not wait for a mesh.
        MapTerrainMeshResult result = buildTerrainMeshResult(request);
        const QMutexLocker lock(&mutex);
        results.push_back(std::move(result));
    }
}

#pragma once

#include "map/globe/map_terrain_mesh_records.h"

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <deque>

// The terrain mesh thread of one globe surface. The GUI thread submits copies
// of requests and polls finished meshes once per frame; both queues are first
// in, first out, and nothing crosses threads by signal.
class MapTerrainMeshScheduler : public QThread {
public:
    MapTerrainMeshScheduler();
    // Refuses new requests, lets the worker mesh what is queued, joins it and
    // drops the results.
    ~MapTerrainMeshScheduler() override;

    MapTerrainMeshScheduler(const MapTerrainMeshScheduler&) = delete;
    MapTerrainMeshScheduler& operator=(const MapTerrainMeshScheduler&) = delete;

    void submit(const MapTerrainMeshRequest& request);
    // Moves every finished mesh, oldest first, to the end of the list; never
    // waits for the worker.
    void collectReady(QList<MapTerrainMeshResult>* results);

protected:
    void run() override;

private:
    QMutex mutex;
    QWaitCondition wake;
    std::deque<MapTerrainMeshRequest> requests;
    std::deque<MapTerrainMeshResult> results;
    bool stopping = false;
};

#pragma once

#include "config/coordinate_wgs84.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

// Many moves applied as one edit, all or nothing. Every key must name an
// existing entity of its hash's kind.
struct HydraulicGeometryBatch {
    // Junctions, reservoirs and tanks.
    QHash<QUuid, CoordinateWGS84> nodeCoordinates;
    QHash<QUuid, CoordinateWGS84> demandPointCoordinates;
    // The complete new list of a pipe's intermediate vertices, from node 1.
    QHash<QUuid, QList<CoordinateWGS84>> pipeVertices;
    QHash<QUuid, CoordinateWGS84> pumpCenterCoordinates;
    QHash<QUuid, CoordinateWGS84> valveCenterCoordinates;

    bool isEmpty() const
    {
        return nodeCoordinates.isEmpty() && demandPointCoordinates.isEmpty()
            && pipeVertices.isEmpty() && pumpCenterCoordinates.isEmpty()
            && valveCenterCoordinates.isEmpty();
    }
};

// What the editor did with a batch. changedPipes: the pipes whose vertices
// were replaced or one of whose end nodes moved; their lengths are new.
struct GeometryBatchResult {
    bool success = false;
    QSet<QUuid> changedPipes;
};

/*
 * Adds up the memory allocated for a mesh, chunk by chunk, to give one figure in units of 1024 x
 * 1024 bytes.
 */
#pragma once

// How much memory a 2D network mesh holds in its chunks' lists.

#include "map/render/map_bgfx_2d_mesh.h"

namespace zarvo::bench {

template <typename T>
double listBytes(const QList<T>& list)
{
    // Capacity, not size, so reserved but unused room counts too; memory that elements own
    // elsewhere does not.
    return double(list.capacity()) * double(sizeof(T));
}

inline double meshMegabytes(const MapBgfx2dMesh& mesh)
{
    double bytes = 0.0;
    for (const MapBgfx2dMeshChunk& c : mesh.chunks) {
        // sizeof(c) covers the chunk with its list headers, listBytes the elements behind them. A
        // list added to the chunk type must be added here by hand, or the total leaves it out.
        bytes += sizeof(c) + listBytes(c.lineVertices) + listBytes(c.lineIndices) + listBytes(c.attachmentVertices)
            + listBytes(c.attachmentIndices) + listBytes(c.markerVertices) + listBytes(c.iconVertices)
            + listBytes(c.chevronVertices) + listBytes(c.chevronIndices) + listBytes(c.lineEndMarkers)
            + listBytes(c.lineLevels) + listBytes(c.lineBuckets) + listBytes(c.lineExtents) + listBytes(c.lineIds)
            + listBytes(c.attachmentIds) + listBytes(c.markerIds) + listBytes(c.markerKinds) + listBytes(c.iconIds)
            + listBytes(c.iconKinds) + listBytes(c.iconOnLink) + listBytes(c.chevronLinkIds)
            + listBytes(c.chevronRevealScales);
    }
    return bytes / (1024.0 * 1024.0);
}

} // namespace zarvo::bench

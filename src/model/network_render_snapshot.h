#pragma once

#include "config/coordinate_wgs84.h"
#include "model/entity_metadata.h"
#include "model/network_hydraulic.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

// A junction, reservoir, tank or demand point as the renderers see it.
struct NetworkRenderNode {
    // 1-based sequence number in build order; a deletion leaves gaps.
    int renderIndex = 0;
    InfrastructureEntity entityType = InfrastructureEntity::None;
    QString id;
    QUuid uuid;
    CoordinateWGS84 coordinate;
    // Resolved node height; NaN for demand points.
    double elevationM = 0.0;
};

// A pipe, pump or valve as the renderers see it.
struct NetworkRenderLink {
    // 1-based, counting only the links that were emitted; a deletion leaves
    // gaps.
    int renderIndex = 0;
    InfrastructureEntity entityType = InfrastructureEntity::None;
    int node1RenderIndex = 0;
    int node2RenderIndex = 0;
    QString id;
    QUuid uuid;
    // Start node, the link's own vertices, end node.
    QList<CoordinateWGS84> vertices;
    // One height per vertex, interpolated between the end nodes.
    QList<double> vertexElevationsM;
};

struct NetworkRenderDemandPointAttachment {
    quint32 demandPointRenderIndex = 0;
    QUuid demandPointUuid;
    CoordinateWGS84 demandPointCoordinate;
    // The point on the pipe or the node the demand point connects to.
    CoordinateWGS84 attachmentCoordinate;
    double attachmentElevationM = 0.0;
};

// A flat, self-contained view of the network geometry, stamped with the
// model's revisions. Immutable once built. The records are held apart from
// the lists, so that taking entries out of a large network moves pointers,
// not records.
struct NetworkRenderSnapshot {
    quint64 geometryRevision = 0;
    quint64 visualRevision = 0;
    RecordList<NetworkRenderNode> nodes;
    RecordList<NetworkRenderLink> links;
    RecordList<NetworkRenderDemandPointAttachment> demandPointAttachments;
};

// The node with this render index, or null. Render indices rise along the
// list and equal position + 1 until a deletion leaves gaps.
const NetworkRenderNode* findNetworkRenderNode(const RecordList<NetworkRenderNode>& nodes, int renderIndex);

// Builds the snapshot in one pass; entities that cannot be placed are left
// out. Reads only its arguments.
NetworkRenderSnapshot buildNetworkRenderSnapshot(const NetworkHydraulic& network,
                                                 quint64 geometryRevision, quint64 visualRevision);

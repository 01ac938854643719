#pragma once

#include "config/coordinate_wgs84.h"
#include "model/entity_metadata.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>

// A marker drawn where a move has taken it.
struct MapEditorDynamicMarkerVisualState {
    InfrastructureEntity entity = InfrastructureEntity::None;
    QUuid uuid;
    CoordinateWGS84 coordinate;
    QString pixmapPath;
};

// A link drawn with the geometry that follows a move: a pipe from its start
// node through its bends to its end node, a pump or valve as start node,
// centre and end node.
struct MapEditorDynamicLinkVisualState {
    InfrastructureEntity entity = InfrastructureEntity::None;
    QUuid uuid;
    QList<CoordinateWGS84> vertices;
};

// The line from a demand point's marker to where it is attached.
struct MapEditorDemandPointAttachmentVisualState {
    bool visible = false;
    bool selected = false;
    bool selectingTarget = false;
    bool movingAttachment = false;
    bool attachedToPipe = false;
    QUuid demandPointUuid;
    CoordinateWGS84 markerCoordinate;
    // Empty when the pipe or junction cannot be found.
    std::optional<CoordinateWGS84> attachmentCoordinate;

    friend bool operator==(const MapEditorDemandPointAttachmentVisualState&,
                           const MapEditorDemandPointAttachmentVisualState&) = default;
};

// Everything transient of the 2D editor that the overlay draws. A plain
// value: it holds no pointer into the layers, so it may outlive them.
struct MapEditorVisualState {
    quint64 visualRevision = 0;
    QList<QUuid> selectedMarkerUuids;
    QList<QUuid> selectedPipeUuids;
    QHash<QUuid, InfrastructureEntity> simulationErrorEntities;
    QSet<QUuid> staleDiagnosticEntityUuids;
    bool creating = false;
    bool floatingMarkerVisible = false;
    InfrastructureEntity placementEntity = InfrastructureEntity::None;
    QPointF mousePosition;
    std::optional<CoordinateWGS84> mouseCoordinate;
    QUuid connectionTargetUuid;
    QUuid pipeStartNodeUuid;
    QList<CoordinateWGS84> pipeIntermediateVertices;
    QUuid deviceLinkStartNodeUuid;
    int floatingWidth = 0;
    bool moving = false;
    quint64 moveRevision = 0;
    QList<MapEditorDynamicMarkerVisualState> movingMarkers;
    QList<MapEditorDynamicLinkVisualState> movingLinks;
    QList<MapEditorDemandPointAttachmentVisualState> demandPointAttachments;
    double wrapReferenceLongitude = 0.0;
    int entityWidth = 10;
};

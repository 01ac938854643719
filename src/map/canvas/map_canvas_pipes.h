#pragma once

#include "map/canvas/pipe_bounds_index.h"
#include "map/canvas/pipe_geometry.h"
#include "model/record_list.h"
#include "model/uuid_list_index.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPointF>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class MapCanvasMarkers;
class MapModel;

// The editor's picture of the pipes: end-node references and bends, a
// selection flag per pipe, the pipe being drawn, the bend being dragged and
// the pipe context menu. End-node positions come from the markers layer when
// needed, so a moved node drags its pipes along. Never writes the model.
class MapCanvasPipes : public QObject {
    Q_OBJECT

public:
    struct PipeCanvasItem {
        InfrastructureEntityReference pipe;
        PipeGeometry geometry;
        bool selected = false;
    };

    struct PipeVertexHit {
        QUuid pipeUuid;
        int vertexIndex = -1;
        bool isValid() const { return !pipeUuid.isNull() && vertexIndex >= 0; }
    };

    // Segment k joins polyline points k and k + 1 (point 0 the start node), so
    // k is also where a bend inserted on that segment goes.
    struct PipeSegmentHit {
        QUuid pipeUuid;
        int segmentIndex = -1;
        QPointF point;
        bool isValid() const { return !pipeUuid.isNull() && segmentIndex >= 0; }
    };

    struct PipePositionHit {
        QUuid pipeUuid;
        int segmentIndex = -1;
        double position = 0.0;
        QPointF screenPoint;
        CoordinateWGS84 coordinate;
        bool isValid() const;
    };

    MapCanvasPipes(MapModel* model, QWidget* canvas, QObject* parent = nullptr);

    void setWrapReferenceLongitude(double longitude);
    void clear();
    void updateCanvas();

    bool addPipe(const InfrastructureEntityReference& pipe,
                 const InfrastructureEntityReference& startNode,
                 const InfrastructureEntityReference& endNode,
                 const QList<CoordinateWGS84>& vertices);
    bool removePipe(const QUuid& pipeUuid);
    void removeConnectedToUuid(const QUuid& nodeUuid);
    // Removes the listed pipes and every pipe at one of the nodes in one pass.
    // Returns the UUIDs of the removed pipes.
    QSet<QUuid> removePipes(const QSet<QUuid>& pipeUuids, const QSet<QUuid>& nodeUuids);
    bool setIntermediateVertices(const QUuid& pipeUuid, const QList<CoordinateWGS84>& vertices);
    QList<CoordinateWGS84> intermediateVertices(const QUuid& pipeUuid) const;
    std::optional<PipeGeometry> geometryByUuid(const QUuid& pipeUuid) const;
    std::optional<CoordinateWGS84> pipeVertexCoordinate(const QUuid& pipeUuid,
                                                        int vertexIndex) const;
    int pipeIndexByUuid(const QUuid& pipeUuid) const;
    PipeCanvasItem* pipeByUuid(const QUuid& pipeUuid);
    const PipeCanvasItem* pipeByUuid(const QUuid& pipeUuid) const;
    RecordList<PipeCanvasItem> items() const { return items_; }
    QList<QUuid> connectedPipeUuids(const QSet<QUuid>& nodeUuids) const;
    // The pipes that start or end at the node, in no particular order.
    QList<QUuid> pipesAt(const QUuid& nodeUuid) const { return pipesAtNode.value(nodeUuid); }
    // Changes whenever a pipe is added, removed or bent.
    quint64 revision() const { return revision_; }
    void rebuildUuidIndex();

    // The pipe being drawn.
    void startPipe(const QUuid& startNodeUuid);
    void appendIntermediateVertex(const CoordinateWGS84& coordinate);
    bool completePipe(const InfrastructureEntityReference& pipe,
                      const InfrastructureEntityReference& startNode,
                      const InfrastructureEntityReference& endNode);
    void clearPlacement();
    bool hasStartNode() const { return !placementStartNodeUuid.isNull(); }
    QUuid startNodeUuid() const { return placementStartNodeUuid; }
    QList<CoordinateWGS84> intermediateVertices() const { return placementVertices; }

    std::optional<InfrastructureEntityReference> selectPipe(const QUuid& pipeUuid);
    std::optional<InfrastructureEntityReference> togglePipe(const QUuid& pipeUuid);
    void clearSelection();
    bool hasSelection() const;
    QList<QUuid> selectedPipeUuids() const;
    void selectPipesWithSelectedEndpoints(const QSet<QUuid>& nodeUuids);

    bool addPipeVertex(const QUuid& pipeUuid, int insertIndex, const CoordinateWGS84& coordinate);
    bool deletePipeVertex(const QUuid& pipeUuid, int vertexIndex);
    void moveIntermediateVertices(const QList<QUuid>& pipeUuids, double deltaLongitude,
                                  double deltaLatitude);

    bool startPipeVertexMove(const QUuid& pipeUuid, int vertexIndex);
    bool updatePipeVertexMove(QPointF canvasPoint);
    bool finishPipeVertexMove(QPointF canvasPoint);
    void cancelPipeVertexMove();
    bool isPipeVertexMoveActive() const { return vertexMoveActive; }
    std::optional<QUuid> activePipeVertexMoveUuid() const;
    int activePipeVertexMoveIndex() const { return vertexMoveIndex; }

    // The bend becomes the junction; the second part goes in after the first.
    bool splitPipeAtVertex(const QUuid& pipeUuid, int vertexIndex,
                           const InfrastructureEntityReference& junction,
                           const InfrastructureEntityReference& newPipe);

    // Vertex menu within 9 px of a bend, else a new bend on a segment within
    // 7 px; false when neither is near.
    bool showContextMenuAt(QPointF canvasPoint, QPoint globalPoint,
                           const MapCanvasMarkers& markers);

    // Geometry and hit tests.
    QPointF screenFromWgs84(const CoordinateWGS84& coordinate) const;
    QList<CoordinateWGS84> pipeCoordinates(const PipeCanvasItem& item,
                                           const MapCanvasMarkers& markers) const;
    PipeVertexHit pipeVertexAt(QPointF canvasPoint) const;
    PipeSegmentHit pipeSegmentAt(QPointF canvasPoint, const MapCanvasMarkers& markers) const;
    std::optional<InfrastructureEntityReference> pipeAt(QPointF canvasPoint,
                                                        const MapCanvasMarkers& markers) const;
    PipePositionHit pipePositionAt(QPointF canvasPoint, const MapCanvasMarkers& markers) const;
    PipePositionHit nearestPositionOnPipe(const QUuid& pipeUuid, QPointF canvasPoint,
                                          const MapCanvasMarkers& markers) const;
    PipePositionHit nearestPositionOnPipeInternal(const PipeCanvasItem& item, QPointF canvasPoint,
                                                  const MapCanvasMarkers& markers,
                                                  double maxDistancePixels) const;
    std::optional<CoordinateWGS84> coordinateAtPosition(const QUuid& pipeUuid, double position,
                                                        const MapCanvasMarkers& markers) const;

signals:
    void signalCanvasUpdateRequested();
    void pipeSelectionRequested(QUuid pipe_uuid);
    void pipeVertexAddRequested(QUuid pipe_uuid, int insert_index, CoordinateWGS84 coordinate);
    void pipeVertexDeleteRequested(QUuid pipe_uuid, int vertex_index);
    void pipeVertexMoveRequested(QUuid pipe_uuid, int vertex_index);
    void pipeVertexConversionRequested(QUuid pipe_uuid, int vertex_index);

private:
    // The hit test's index of the pipes, or null while the hit test should
    // look at every pipe. After a change to a pipe or a marker the index is
    // made afresh at the second hit test without a further change, so that
    // while something is dragged each test stays one plain scan.
    const PipeBoundsIndex* boundsIndex(const MapCanvasMarkers& markers) const;
    void geometryChanged()
    {
        boundsIndexState = BoundsIndexState::Stale;
        ++revision_;
    }
    // After a pipe's flag changed or selected pipes may have gone.
    void selectionChanged() { selectedCacheValid = false; }
    const QList<QUuid>& selectedPipes() const;
    // Keeps the selected pipes in list order when pipes at these positions
    // join the selection.
    void selectionGrew(std::vector<qsizetype> positions);
    void indexEnds(const PipeCanvasItem& item);
    void unindexEnds(const PipeCanvasItem& item);
    // Removes the pipes at the positions (ascending, distinct); returns
    // their UUIDs.
    QSet<QUuid> removeAt(const std::vector<qsizetype>& positions);
    void endVertexMove();
    void endVertexMoveOn(const QUuid& pipeUuid);
    CoordinateWGS84 mapFromScreen(QPointF canvasPoint) const;
    void openVertexMenu(const PipeVertexHit& hit, QPoint globalPoint);
    void confirmVertexConversion(const PipeVertexHit& hit);

    MapModel* mapModel;
    QPointer<QWidget> canvasWidget;
    double wrapReferenceLongitude = 0.0;
    RecordList<PipeCanvasItem> items_;
    UuidListIndex uuidIndex;
    // The pipes at each node, so that the pipes of a few nodes are found
    // without reading every pipe.
    QHash<QUuid, QList<QUuid>> pipesAtNode;
    quint64 revision_ = 0;
    QUuid placementStartNodeUuid;
    QList<CoordinateWGS84> placementVertices;
    QUuid vertexMovePipeUuid;
    bool vertexMoveActive = false;
    int vertexMoveIndex = -1;
    enum class BoundsIndexState { Stale, Waiting, Current };
    mutable PipeBoundsIndex boundsIndex_;
    mutable BoundsIndexState boundsIndexState = BoundsIndexState::Stale;
    mutable const MapCanvasMarkers* indexedMarkers = nullptr;
    mutable quint64 indexedMarkersRevision = 0;
    // The selected pipes in list order, so that reading them, as every
    // redraw does, and clearing them cost per selected pipe.
    mutable QList<QUuid> selectedCache;
    mutable bool selectedCacheValid = true;
};

/*
 * Joins the map editor's layers, selection and placement state to the hydraulic model in one
 * object. Pointer handling enters with canvas points, the model enters through slots with an
 * entity kind and a UUID, and both end in the same layers. An interaction that spans several calls
 * keeps its state here between them: moves have a snapshot, and attachment picks and slides have a
 * mode flag, a demand point and a preview. Redrawing is steered by a revision number that goes out
 * with each visual state change.
 */
#pragma once

#include "map/canvas/device_link_geometry.h"
#include "map/canvas/map_canvas_attachment_visuals.h"
#include "map/canvas/map_editor_visual_state.h"
#include "map/canvas/map_entity_marker.h"
#include "map/canvas/map_entity_pixmap_renderer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPointF>
#include <QRect>
#include <QSet>
#include <QUuid>

#include <optional>

class HydraulicData;
class MapCanvasDeviceLinks;
class MapCanvasMarkers;
class MapCanvasPipes;
class MapCanvasPlacement;
class MapCanvasSelection;
class MapCanvasWidget;
class MapModel;
class QMenu;
struct HydraulicDemandPoint;
struct HydraulicEntityDeletion;
struct HydraulicGeometryBatch;
struct NetworkHydraulic;

// Replace (1) swaps the selection for what the rectangle holds; any other
// value adds to it.
enum class RectangleSelectMode : int { Add = 0, Replace = 1 };

// The model-facing hub of the 2D editor. Owns the editor layers, fills them
// from the network, follows the model's change signals and carries out every
// edit model first: a refused model write leaves the canvas as it was, a
// refused canvas update undoes the model write. Draws nothing; the overlay
// draws from visualState(). Without a model nothing is loaded or edited.
class MapCanvasEntities : public QObject {
    Q_OBJECT

public:
    // The hydraulic data may be null, the map model may not, since its centre longitude is read
    // during construction. The canvas widget becomes the Qt parent and so deletes this object.
    MapCanvasEntities(MapModel* mapModel, HydraulicData* hydraulicData,
                      MapCanvasWidget* canvasWidget);
    ~MapCanvasEntities() override;

    // The layers stay owned here; callers borrow the pointers and must not delete them or keep
    // them longer than this object.
    MapCanvasMarkers* markersLayer() const { return markers; }
    MapCanvasDeviceLinks* deviceLinksLayer() const { return deviceLinks; }
    MapCanvasPipes* pipesLayer() const { return pipes; }
    MapCanvasSelection* selectionSet() const { return selection; }
    MapCanvasPlacement* placementState() const { return placement; }
    double wrapReference() const { return wrapReferenceLongitude; }

    // Loading and following the model.
    void loadNetwork(const NetworkHydraulic& network);
    // Entry for selections made outside the canvas; the model's selection signals are routed here
    // with the entity kind and the UUID.
    void applyExternalSelection(InfrastructureEntity entity, const QUuid& uuid);
    // A point marker, else the centre marker of a pump or valve.
    std::optional<MapEntityMarker> markerByUuid(const QUuid& uuid) const;
    // What markerByUuid finds, without copying the marker.
    std::optional<InfrastructureEntityReference> markerReference(const QUuid& uuid) const;
    bool synchronizeMarkerCoordinate(const QUuid& uuid);
    // Reads the markers layer as it stands, so the markers have to be in place first; with no
    // finite longitude among them the map centre is used.
    void recalculateWrapReferenceLongitude();
    // Takes degrees in any range; wrapReference() returns the normalized value, which can differ
    // from the argument.
    void setWrapReferenceLongitude(double longitude);

    // Icon size and frames.
    void setIconSizePercent(int percent);
    // The markers layer holds the setting; nothing is stored here that could get out of step with
    // it.
    int iconSizePercent() const;
    // Rescales without checking for a change, as needed after a new size setting;
    // updateMarkerScale is the cheaper call for zoom steps.
    void scaleMarkers();
    void updateMarkerScale();
    // Use this one when something the overlay shows has changed. repaintCanvas and positionMarkers
    // only ask for a frame, so a listener that waits for a new revision would not notice the
    // change.
    void updateCanvas();
    void repaintCanvas();
    void positionMarkers();

    // Visual state.
    MapEditorVisualState visualState() const;
    void prepareMoveVisualState();

    // Placement.
    void startEntityPositioning(InfrastructureEntity entity);
    // Starting an attachment pick or slide calls this first, so that a placement does not go on
    // beside it.
    void stopEntityPositioning();
    bool positioningActive() const;
    bool floatEntity(QPointF point);
    void updateConnectionTarget(QPointF point);
    bool anchorMarker(QPointF point);
    bool anchorPipe(QPointF point);
    bool anchorDeviceLink(QPointF point);
    QUuid createHydraulicPointEntity(InfrastructureEntity entity,
                                     const CoordinateWGS84& coordinate);
    QUuid createHydraulicDeviceLink(InfrastructureEntity entity,
                                    const DeviceLinkGeometry& geometry);

    // Moves.
    bool isMoveActive() const;
    void startMarkerMove(const QUuid& uuid);
    void startSelectedMarkerMove(const QUuid& uuid);
    void startPipeVertexMove(const QUuid& pipeUuid, int vertexIndex);
    bool anchorPipeVertexMove(QPointF point);
    bool synchronizeSelectedGeometry();
    void captureMarkerMoveSnapshot(const QUuid& uuid);
    void captureSelectedMoveSnapshot();
    void capturePipeMoveSnapshot(const QUuid& pipeUuid);
    void clearMoveSnapshot();
    void restoreMoveSnapshot();
    bool cancelActiveMove();

    // Selection, menus, deletion and conversions.
    bool isMarkerAt(QPointF point) const;
    bool isDeviceLinkAt(QPointF point) const;
    bool isPipeAt(QPointF point) const;
    void selectMarker(const QUuid& uuid);
    bool selectMarkerAt(QPointF point);
    bool selectDeviceLinkAt(QPointF point);
    bool selectPipeAt(QPointF point);
    void selectPipe(const QUuid& uuid);
    bool showMarkerContextMenuAt(QPointF point, QPoint globalPoint);
    void showMarkerContextMenu(const QUuid& uuid, QPoint globalPoint);
    bool showPipeContextMenuAt(QPointF point, QPoint globalPoint);
    void deleteMarker(const QUuid& uuid);
    // Asks first; deletes the selection only on Yes.
    void confirmSelectedDeletion();
    bool deleteHydraulicNode(const InfrastructureEntityReference& reference);
    bool deleteHydraulicLink(const InfrastructureEntityReference& reference);
    void addPipeVertex(const QUuid& pipeUuid, int insertIndex, const CoordinateWGS84& coordinate);
    void deletePipeVertex(const QUuid& pipeUuid, int vertexIndex);
    void convertPipeVertexToJunction(const QUuid& pipeUuid, int vertexIndex);
    // A null result means that no junction was made; the attachment conversion then takes back the
    // bend it had inserted.
    QUuid convertPipeVertexToJunctionInternal(const QUuid& pipeUuid, int vertexIndex);

    // Demand-point attachments.
    std::optional<QUuid> selectedDemandPointUuid() const;
    // Where the demand point is tied to the network now, on a junction or along a pipe. Empty when
    // it is tied to neither, or when the junction is not among the markers.
    std::optional<CoordinateWGS84>
    demandPointAttachmentCoordinate(const HydraulicDemandPoint& demandPoint) const;
    // The UUID is written only on a hit, and callers that just want a yes or no can leave it out.
    bool demandPointAttachmentHandleAt(QPointF point, QUuid* uuid = nullptr) const;
    // True means the click was used, even if it only ended an interaction; false means no mode was
    // active and no handle lay under the pointer.
    bool handleDemandPointAttachmentRightClick(QPointF point, QPoint globalPoint);
    void showDemandPointAttachmentContextMenu(const QUuid& uuid, QPoint globalPoint);
    // Accepts a demand point whatever its present attachment, unlike the move below, which needs
    // one tied to a pipe.
    void startDemandPointAttachmentSelection(const QUuid& uuid);
    void startDemandPointAttachmentMove(const QUuid& uuid);
    // Drops the pick or slide without writing the model and without asking for a frame; the caller
    // has to redraw.
    void cancelDemandPointAttachmentInteraction();
    void convertDemandPointAttachmentToJunction(const QUuid& uuid);

signals:
    void signalEntityMarkerSelected(bool status);
    // Carries the value of visualRevision after it was raised.
    void signalVisualStateChanged(quint64 revision);

public slots:
    void onNodeChanged(InfrastructureEntity entity_type, const QUuid& uuid);
    void onDemandPointChanged(const QUuid& uuid);
    void onLinkChanged(InfrastructureEntity entity_type, const QUuid& uuid);
    void onEntityLocateRequested(InfrastructureEntity entity_type, const QUuid& uuid);
    void onMarkerSelectedDeleteRequested();
    void onRectangleSelect(QRect rect, RectangleSelectMode mode);

private:
    void connectLayers();
    void connectModel();
    void loadNode(InfrastructureEntity entity, const QUuid& uuid,
                  const CoordinateWGS84& coordinate, QHash<QUuid, MapEntityMarker>& nodes);
    void loadDeviceLink(InfrastructureEntity entity, const QUuid& uuid, const QUuid& node1,
                        const QUuid& node2, const QList<CoordinateWGS84>& vertices,
                        const QHash<QUuid, MapEntityMarker>& nodes);
    std::optional<CoordinateWGS84> deviceLinkCentre(const QUuid& node1, const QUuid& node2,
                                                    const QList<CoordinateWGS84>& vertices) const;
    std::optional<CoordinateWGS84> entityLocation(InfrastructureEntity entity,
                                                  const QUuid& uuid) const;
    // False for a kind the batch has no table for.
    static bool addToBatch(HydraulicGeometryBatch& batch, const MapEntityMarker& marker);
    bool applyOwnGeometryBatch(const HydraulicGeometryBatch& batch);
    void requestFrame();
    const QList<MapEditorDemandPointAttachmentVisualState>& demandPointAttachmentVisuals() const;
    QList<MapCanvasAttachmentVisuals::Attachment> resolveDemandPointAttachments() const;
    void forgetDeletedAttachments(bool wereCurrent, const HydraulicEntityDeletion& removed);

    int creationWidth() const;
    bool idleForPointerCommands() const;
    CoordinateWGS84 clickCoordinate(QPointF point) const;
    QPointF cursorInCanvas() const;
    bool placePointEntity(QPointF point);
    void rearmAfterPlacement(QPointF point, InfrastructureEntity entity, int width);
    bool completeMarkerMove(const CoordinateWGS84& coordinate);
    bool completeSelectedMove(const CoordinateWGS84& coordinate);
    bool followMovingMarker(QPointF point);

    QMenu* newContextMenu() const;
    void confirmDeletion(const QUuid& uuid);
    void confirmAttachmentConversion(const QUuid& uuid);
    void detachDemandPoint(const QUuid& uuid);
    void addDemandPointEntries(QMenu* menu, const QUuid& uuid);
    void deleteEntities(const QList<QUuid>& markerUuids, const QList<QUuid>& pipeUuids);
    // False for a kind the model has no deletion for.
    static bool addToDeletion(HydraulicEntityDeletion& request,
                              const InfrastructureEntityReference& reference);
    void removeFromCanvas(const QSet<QUuid>& markerUuids, const QSet<QUuid>& pipeUuids);
    // Puts the previous bends back when the model refuses the layer's new ones.
    bool commitPipeVertices(const QUuid& pipeUuid, const QList<CoordinateWGS84>& previous);
    // On false the attachment conversion stops, before any junction is made.
    bool insertPipeVertex(const QUuid& pipeUuid, int insertIndex,
                          const CoordinateWGS84& coordinate);

    void clearAttachmentInteraction();
    // Both float calls return true even when no preview could be found, since the pointer motion
    // is used up by the mode.
    bool floatAttachmentSelection(QPointF point);
    bool floatAttachmentMove(QPointF point);
    // Expects the caller to have checked that there is a model and that a pick is active.
    bool attachFromRightClick(QPointF point);
    // The two points must be the same place, once in degrees and once on the canvas: the canvas
    // point finds a bend, the coordinate confirms it.
    std::optional<int> attachmentBendIndex(const QUuid& pipeUuid, const CoordinateWGS84& point,
                                           QPointF screenPoint) const;
    void reattachAtPipeEnd(const QUuid& demandPointUuid, const QUuid& nodeUuid);

    MapModel* mapModel;
    // Null when the editor runs without a model, so entry points test it before use.
    HydraulicData* hydraulicData;
    // Clears itself when the widget is destroyed, which can happen before this object is gone.
    QPointer<MapCanvasWidget> canvasWidget;
    MapEntityPixmapRenderer pixmapRenderer;
    // The layer objects are created in the constructor body with this object as parent; their
    // order there follows who needs whom.
    MapCanvasMarkers* markers = nullptr;
    MapCanvasDeviceLinks* deviceLinks = nullptr;
    MapCanvasPipes* pipes = nullptr;
    MapCanvasSelection* selection = nullptr;
    MapCanvasPlacement* placement = nullptr;
    QList<MapEntityMarker> moveSnapshotMarkers;
    QHash<QUuid, QList<CoordinateWGS84>> moveSnapshotPipeVertices;
    QList<QUuid> movingPipeUuids;
    QList<QUuid> movingDeviceLinkUuids;
    QList<QUuid> movingSelectedPipeUuids;
    quint64 moveVisualRevision = 0;
    // Degrees, already normalized, and equal to the value held by markers, device links and pipes.
    double wrapReferenceLongitude = 0.0;
    quint64 visualRevision = 0;
    // Icon width last handed to the layers. It starts at -1, which no real width equals, so the
    // first check leads to a scaling.
    int appliedEntityWidth = -1;
    bool updatingModel = false;
    // The demand point being tied or slid; null while neither mode is active.
    QUuid attachmentDemandPointUuid;
    // While set, the next right click chooses a junction or a pipe. Starting either mode clears
    // the flag of the other, so at most one is set.
    bool attachmentSelectionActive = false;
    // While set, the attachment slides along the pipe it is already on.
    bool attachmentMoveActive = false;
    // The coordinate below means something only while this is true; it may hold an old place
    // otherwise.
    bool attachmentPreviewValid = false;
    // Preview only: pointer motion changes this, and the model is written on the right click.
    CoordinateWGS84 attachmentPreviewCoordinate;

    // The attachments of the visual state, kept between redraws: resolved
    // again only when the network, the markers or the pipes changed other
    // than by a deletion, which they follow in place.
    struct AttachmentSources {
        quint64 network = 0;
        quint64 markers = 0;
        quint64 pipes = 0;
        // The default comparison covers each field, so a source added to the struct takes part in
        // the check without further code.
        bool operator==(const AttachmentSources&) const = default;
    };
    AttachmentSources attachmentSources() const;
    // Mutable so that const readers can refresh the cache; empty as long as nothing has been
    // resolved. It describes the visuals below, so the two have to change together.
    mutable std::optional<AttachmentSources> resolvedAttachmentSources;
    mutable MapCanvasAttachmentVisuals attachmentVisuals;
};

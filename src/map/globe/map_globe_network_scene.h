#pragma once

#include "config/coordinate_wgs84.h"
#include "config/geo_wgs84_ellipsoid.h"
#include "map/globe/map_globe_network_geodesy.h"
#include "map/globe/map_globe_network_vertices.h"
#include "map/globe/map_network_render_symbology.h"
#include "map/globe/map_retained_network_scene.h"
#include "model/entity_metadata.h"
#include "model/network_render_snapshot.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>
#include <QVector3D>

#include <functional>

// The CPU side of the network drawn on the globe: from the retained render
// snapshot and the resolved symbology it builds the vertex and instance
// streams the globe network renderer uploads (link ribbons, attachment
// lines, node billboards, icons, model and junction instances, highlights,
// flow-direction strokes and the underground x-ray layer). Every stream
// position is single-precision metres from an ECEF render origin held in
// double precision, so the network keeps its detail far from (0, 0, 0).
// GUI thread; no signals, no knowledge of the GPU.
class MapGlobeNetworkScene {
public:
    struct IconMarker {
        InfrastructureEntity entityType = InfrastructureEntity::None;
        quint32 renderIndex = 0;
        QVector3D position;
    };
    struct JunctionMarker {
        quint32 renderIndex = 0;
        QVector3D position;
    };
    struct SceneSegment {
        QVector3D start;
        QVector3D end;
        float length = 0.0f;
    };
    struct LinkPath {
        InfrastructureEntity entityType = InfrastructureEntity::None;
        quint32 renderIndex = 0;
        QList<SceneSegment> segments;
        double totalLength = 0.0;
    };
    struct DrapedDemandPoint {
        quint32 renderIndex = 0;
        // After the declutter offset.
        CoordinateWGS84 coordinate;
        // The drawn surface it was draped on, without the lift.
        double surfaceHeightM = 0.0;
        int iconMarkerIndex = -1;
    };
    using GeodesicSpan = MapGlobeGeodesicSpan;
    // (coordinate, terrain elevation out, sample spacing out): false where
    // no terrain is known.
    using TerrainElevationResolver = std::function<bool(const CoordinateWGS84&, double*, double*)>;
    // (coordinate, drawn surface height out).
    using SurfaceHeightResolver = std::function<bool(const CoordinateWGS84&, double*)>;

    // Names an entity inside the scene: the kind above the render index.
    static quint64 entityKey(InfrastructureEntity kind, quint32 renderIndex);

    // Resolvers; installing one rebuilds nothing.
    void setTerrainElevationResolver(TerrainElevationResolver resolver);
    void setSurfaceHeightResolver(SurfaceHeightResolver resolver);

    // Snapshot intake and the settings that change the geometry; each bool
    // setter returns whether it changed anything.
    void setNetworkSnapshot(const NetworkRenderSnapshot& snapshot);
    bool setHiddenEntityUuids(const QSet<QUuid>& uuids);
    bool setNodeDeclutteringEnabled(bool enabled);
    bool setGroundOffsetM(double offsetM);
    bool setVerticalExaggeration(double exaggeration);
    bool setRenderOriginEcef(const GeoWgs84Ellipsoid::EcefPositionD& origin);
    void rebuildNetworkGeometry();

    // Stores the symbology and brings the layers up to date: colours are
    // rewritten in place, only the layers whose input changed are rebuilt.
    void setSymbology(const MapNetworkRenderSymbology& symbology);

    // Highlights of the selection and of simulation errors.
    void setSimulationErrorEntities(const QHash<QUuid, InfrastructureEntity>& errors,
                                    const QSet<QUuid>& staleUuids);
    void rebuildHighlights();
    void appendEntityHighlight(InfrastructureEntity kind, quint32 renderIndex,
                               const QColor& colour, float halfWidthAdjustmentPx, float haloPx,
                               QList<MapNetworkLinkVertex>* linkOut,
                               QList<MapNetworkNodeVertex>* nodeOut) const;

    // Icons, model and junction instances, draped demand points.
    void setSelectedEntity(InfrastructureEntity kind, const QUuid& uuid);
    bool setUse3dIconModels(bool on);
    bool refreshDemandPointHeights();
    void rebuildIcons();
    void rebuildJunctionInstances();
    void rebuildTankInstances();
    void rebuildReservoirInstances();
    bool modelBasisAt(const QVector3D& position, QVector3D* firstAxis, QVector3D* secondAxis,
                      QVector3D* up) const;

    // What a new screen scale rebuilt.
    struct ScaleRebuild {
        bool flowDirections = false;
        bool models = false;
    };
    // Flow-direction chevrons, laid out for the screen scale. Their size
    // follows the scale in the shader, so only a scale that changes how many
    // chevrons some link carries rebuilds them.
    ScaleRebuild setFlowDirectionPixelsPerMeter(double pixelsPerMeter);
    // Whether the model instances change with that scale (models sized in
    // pixels).
    bool modelsFollowScreenScale() const;
    void rebuildFlowDirections();
    QVector3D ellipsoidNormalAt(const QVector3D& position) const;
    QRgb flowDirectionColor(quint32 linkRenderIndex) const;

    // Underground x-ray layer.
    bool setUndergroundXRayEnabled(bool on);
    // Tests again the links and junctions within the areas (longitude and
    // latitude rectangles in degrees) where the terrain changed, keeping the
    // rest; without areas, everything. False when the layer is off or has
    // no resolver or network.
    bool refreshUndergroundXRayGeometry(const QList<QRectF>& areas = {kEverywhere});
    void rebuildUndergroundXRayGeometry();
    static constexpr QRectF kEverywhere{-540.0, -90.0, 1080.0, 180.0};

    // Placement, colour and append operations.
    QVector3D ecefPosition(const CoordinateWGS84& coordinate, double heightM) const;
    QVector3D ecefPositionAtHeight(const CoordinateWGS84& coordinate, double heightM) const;
    double drapedHeightM(const CoordinateWGS84& coordinate, double* surfaceHeightM) const;
    QVector3D linkWidthDirection(const QVector3D& start, const QVector3D& end) const;
    void applyLinkColor(MapNetworkLinkVertex* vertex) const;
    MapNetworkLinkVertex linkSegmentPrototype(InfrastructureEntity kind, quint32 renderIndex,
                                              const QVector3D& start, const QVector3D& end) const;
    void applyNodeColor(MapNetworkNodeVertex* vertex) const;
    void appendNode(InfrastructureEntity kind, quint32 renderIndex, const QVector3D& position);
    void appendLinkSegment(InfrastructureEntity kind, quint32 renderIndex, const QVector3D& start,
                           const QVector3D& end);

    const QList<MapNetworkLinkVertex>& linkVertices() const { return m_linkVertices; }
    const QList<MapNetworkNodeVertex>& nodeVertices() const { return m_nodeVertices; }
    const QList<MapNetworkLinkVertex>& selectedLinkVertices() const
    {
        return m_selectedLinkVertices;
    }
    const QList<MapNetworkNodeVertex>& selectedNodeVertices() const
    {
        return m_selectedNodeVertices;
    }
    const QList<MapNetworkLinkVertex>& diagnosticLinkVertices() const
    {
        return m_diagnosticLinkVertices;
    }
    const QList<MapNetworkNodeVertex>& diagnosticNodeVertices() const
    {
        return m_diagnosticNodeVertices;
    }
    const QList<MapNetworkLinkVertex>& flowDirectionVertices() const
    {
        return m_flowDirectionVertices;
    }
    const QList<MapNetworkIconVertex>& iconVertices() const { return m_iconVertices; }
    const QList<MapGlobeTankInstance>& tankInstances() const { return m_tankInstances; }
    const QList<MapGlobeReservoirInstance>& reservoirInstances() const
    {
        return m_reservoirInstances;
    }
    const QList<MapGlobeJunctionInstance>& junctionInstances() const
    {
        return m_junctionInstances;
    }
    const QList<MapNetworkLinkVertex>& undergroundLinkVertices() const
    {
        return m_undergroundLinkVertices;
    }
    const QList<MapGlobeJunctionInstance>& undergroundJunctionInstances() const
    {
        return m_undergroundJunctionInstances;
    }
    quint64 geometryRevision() const { return m_geometryRevision; }
    bool hasGeometry() const;
    GeoWgs84Ellipsoid::EcefPositionD renderOriginEcef() const { return m_renderOrigin; }
    NetworkSymbologySizeUnit nodeSizeUnit() const { return m_symbology.nodeSizeUnit; }
    int nodeSizePx() const { return m_symbology.nodeSizePx; }
    double nodeSizeM() const { return m_symbology.nodeSizeM; }
    NetworkSymbologySizeUnit iconSizeUnit() const { return m_symbology.iconSizeUnit; }
    int iconSizePx() const { return m_symbology.iconSizePx; }
    double iconSizeM() const { return m_symbology.iconSizeM; }
    NetworkSymbologySizeUnit linkThicknessUnit() const { return m_symbology.linkThicknessUnit; }
    int linkThicknessPx() const { return m_symbology.linkThicknessPx; }
    double linkThicknessM() const { return m_symbology.linkThicknessM; }

private:
    friend struct MapGlobeNetworkSceneTestAccess;

    // Geometry rebuild, layer by layer.
    struct PreparedNode;
    // An entity's vertices in a stream: they are appended together, so
    // they follow each other.
    struct VertexRun {
        int first = 0;
        int count = 0;
        bool operator==(const VertexRun&) const = default;
    };
    // Records that the next `count` vertices from `first` belong to the key.
    static void extendRun(QHash<quint64, VertexRun>* runs, quint64 key, int first, int count);
    // A point of a link where it is drawn.
    struct PlacedPoint {
        CoordinateWGS84 coordinate;
        double heightM = 0.0;
        QVector3D position;
    };

    void clearDerivedGeometry();
    void computeLowestNodeElevation();
    QList<PreparedNode> prepareNodes() const;
    void computeDeclutterOffsets(const QList<PreparedNode>& nodes);
    void appendPreparedNodes(const QList<PreparedNode>& nodes,
                             QHash<quint32, QVector3D>* drapedPositions);
    void appendLinks();
    void appendLinkPieces(const NetworkRenderLink& link, const PlacedPoint& from,
                          const PlacedPoint& to, LinkPath* path);
    void appendLinkIconMarker(const LinkPath& path);
    // Warns once per budget, naming the first link it cut short.
    void warnOnFirstCut(MapGlobeChordBudget& budget, const NetworkRenderLink& link,
                        const char* layer) const;
    void appendAttachmentLines(const QHash<quint32, QVector3D>& drapedPositions);
    QPointF declutterOffset(int renderIndex) const;
    // Calls step(previous, current) for every two adjacent valid vertices of
    // a link; an invalid vertex breaks the chain, and the ends follow their
    // decluttered nodes.
    void forEachLinkStep(const NetworkRenderLink& link,
                         const std::function<void(const PlacedPoint&, const PlacedPoint&)>& step)
        const;
    // The end of chord k of `pieces` along the geodesic from `from` to `to`,
    // at the interpolated height; the last chord ends at toPosition.
    QVector3D geodesicPieceEnd(const CoordinateWGS84& from, double fromHeight,
                               const QVector3D& fromPosition, double toHeight,
                               const QVector3D& toPosition, const GeodesicSpan& span, int k,
                               int pieces) const;
    double vertexElevation(const NetworkRenderLink& link, qsizetype vertex) const;

    // How far the network floats above its elevation.
    double liftM() const;
    QVector3D relativeToOrigin(const GeoWgs84Ellipsoid::EcefPositionD& ecef) const;
    void appendIcon(const IconMarker& marker);
    QRgb iconColor(const IconMarker& marker) const;
    double modelSizeM() const;
    quint32 selectedRenderIndexOfKind(InfrastructureEntity kind) const;
    void moveDemandPoint(quint32 renderIndex, int iconMarkerIndex, const QVector3D& position);
    void appendFlowDirectionStroke(const QVector3D& anchor, const QVector3D& startPx,
                                   const QVector3D& endPx, QRgb colour, float halfWidthPx);
    void appendFlowChevron(const LinkPath& path, double distance, int direction, QRgb colour);
    void computeLinkBounds();
    // Whether the drawn terrain lies more than the margin above the point.
    bool isUnderground(const CoordinateWGS84& coordinate, double heightM) const;
    // The links within the areas are sampled again, the others keep their
    // pieces from `previous`; likewise the junctions with `previousJunctions`.
    void appendUndergroundLinks(const QList<QRectF>& areas, const QList<MapNetworkLinkVertex>& previous);
    void appendUndergroundJunctions(const QList<QRectF>& areas,
                                    const QList<MapGlobeJunctionInstance>& previousJunctions);
    void appendUndergroundSubdivisions(InfrastructureEntity kind, quint32 renderIndex,
                                       const CoordinateWGS84& from, double fromHeight,
                                       const QVector3D& fromPosition, const CoordinateWGS84& to,
                                       double toHeight, const QVector3D& toPosition);
    void appendUndergroundCurvedRun(InfrastructureEntity kind, quint32 renderIndex,
                                    const CoordinateWGS84& from, double fromHeight,
                                    const QVector3D& fromPosition, const CoordinateWGS84& to,
                                    double toHeight, const QVector3D& toPosition);
    void appendUndergroundLinkSegment(InfrastructureEntity kind, quint32 renderIndex,
                                      const QVector3D& start, const QVector3D& end);

    MapRetainedNetworkScene m_retainedScene;
    // The extra chord pieces each layer of a network may have: the link
    // ribbons spend theirs at every rebuild, the x-ray runs theirs from the
    // rebuild on, through every refresh.
    qsizetype m_extraChordPieceLimit = kMapGlobeMaxExtraChordPieces;
    MapGlobeChordBudget m_chordBudget;
    MapGlobeChordBudget m_undergroundChordBudget;
    QSet<QUuid> m_hiddenEntityUuids;
    QList<MapNetworkLinkVertex> m_linkVertices;
    QList<MapNetworkNodeVertex> m_nodeVertices;
    QList<MapNetworkLinkVertex> m_selectedLinkVertices;
    QList<MapNetworkNodeVertex> m_selectedNodeVertices;
    QList<MapNetworkLinkVertex> m_diagnosticLinkVertices;
    QList<MapNetworkNodeVertex> m_diagnosticNodeVertices;
    QList<MapNetworkLinkVertex> m_flowDirectionVertices;
    QList<MapNetworkIconVertex> m_iconVertices;
    QList<IconMarker> m_iconMarkers;
    QList<MapGlobeTankInstance> m_tankInstances;
    QList<MapGlobeReservoirInstance> m_reservoirInstances;
    QList<JunctionMarker> m_junctionMarkers;
    QList<MapGlobeJunctionInstance> m_junctionInstances;
    QList<LinkPath> m_linkPaths;
    MapNetworkRenderSymbology m_symbology;
    InfrastructureEntity m_selectedEntityKind = InfrastructureEntity::None;
    QUuid m_selectedEntityUuid;
    QHash<QUuid, InfrastructureEntity> m_simulationErrorEntities;
    QSet<QUuid> m_simulationErrorUuids;
    QHash<QUuid, quint64> m_entityKeyByUuid;
    QHash<quint64, VertexRun> m_linkVertexIndices;
    QHash<quint64, VertexRun> m_nodeVertexIndices;
    quint64 m_geometryRevision = 0;
    GeoWgs84Ellipsoid::EcefPositionD m_renderOrigin;
    bool m_renderOriginSet = false;
    double m_verticalExaggeration = 1.0;
    double m_groundOffsetM = 0.0;
    double m_flowDirectionPixelsPerMeter = 0.0;
    // The scales, in pixels per metre, over which the chevron layout holds:
    // low <= scale < high. Empty until the first layout.
    double m_flowLayoutLowScale = 1.0;
    double m_flowLayoutHighScale = 0.0;
    TerrainElevationResolver m_terrainElevationResolver;
    SurfaceHeightResolver m_surfaceHeightResolver;
    QList<DrapedDemandPoint> m_drapedDemandPoints;
    bool m_undergroundXRayEnabled = false;
    bool m_use3dIconModels = false;
    bool m_nodeDeclutteringEnabled = true;
    QHash<quint32, QPointF> m_nodeDeclutterOffsets;
    double m_lowestNodeElevationM = 0.0;
    QList<MapNetworkLinkVertex> m_undergroundLinkVertices;
    // Per render link, where its x-ray pieces start, and one more entry at
    // the end; and the longitude and latitude bounds of its vertices.
    QList<qsizetype> m_undergroundLinkStarts;
    // Per render link, the extra chord pieces its x-ray runs hold.
    QList<qsizetype> m_undergroundLinkExtraPieces;
    QList<QRectF> m_linkBounds;
    QList<MapGlobeJunctionInstance> m_undergroundJunctionInstances;
};

#pragma once

// Draws the water network on the globe: ribbons for links, billboards for
// nodes and icons, sphere impostors for junctions, lit models for tanks and
// reservoirs, highlights, flow directions and the underground x-ray layer.
// It owns the CPU-side scene and decides when it is brought up to date and
// which GPU streams are uploaded again. Setters only record; synchronize
// (run by render, hitTest and refreshUndergroundXRay) applies what changed,
// and uploads happen only for the streams whose dirty bit is set.
// GUI thread only.

#include "map/globe/map_globe_model_vertices.h"
#include "map/globe/map_globe_network_scene.h"
#include "map/globe/map_network_render_symbology.h"
#include "map/map_globe_camera.h"
#include "map/render/gfx/zgfx.h"
#include "map/render/map_bgfx_entity_hit.h"
#include "map/render/map_bgfx_globe_network_chunks.h"
#include "map/render/map_bgfx_screen_hit_layer.h"
#include "map/render/map_underground_mode.h"
#include "model/network_render_snapshot.h"

#include <QFloat16>
#include <QHash>
#include <QList>
#include <QMatrix4x4>
#include <QPointF>
#include <QSet>
#include <QSize>
#include <QUuid>
#include <QVector4D>

#include <array>

struct MapGlobeRenderFrame;

class MapBgfxGlobeNetwork {
public:
    enum DirtyBits : quint32 {
        DirtyBase = 0x01,
        DirtyHighlights = 0x02,
        DirtyFlow = 0x04,
        DirtyIconsAndModels = 0x08,
        DirtyUnderground = 0x10,
        DirtyJunctions = 0x20,
        DirtyAll = 0x3f,
    };

    // The GPU streams, in upload order within each dirty bit.
    enum Stream {
        Links,
        Nodes,
        SelectedLinks,
        SelectedNodes,
        DiagnosticLinks,
        DiagnosticNodes,
        FlowDirections,
        Icons,
        UndergroundLinks,
        Junctions,
        UndergroundJunctions,
        TankModels,
        ReservoirModels,
        StreamCount
    };

    enum Program {
        LinkProgram,
        LinkXRayProgram,
        FlowProgram,
        NodeProgram,
        JunctionProgram,
        JunctionXRayProgram,
        IconProgram,
        ModelProgram,
        ProgramCount
    };

    struct Buffer {
        zgfx::DynamicVertexBufferHandle handle;
        // Vertices of the last upload; 0 means nothing to draw.
        quint32 vertexCount = 0;
    };

    struct FrameUniforms {
        float viewProj[16] = {};
        QVector4D viewport;
        QVector4D params;
        QVector4D cameraRight;
        QVector4D cameraUp;
        QVector4D cameraEye;
        // Framebuffer pixels of the view across and down, which junctions
        // and link points map window positions with; z is 1 for a draw of
        // points.
        QVector4D framebuffer;
    };

    struct FrameResult {
        int drawCalls = 0;
        quint64 uploadedBytes = 0;
    };

    // One corner of a junction impostor quad.
    struct JunctionVertex {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float cornerX = 0.0f;
        float cornerY = 0.0f;
        float color[4] = {};
        float radiusM = 0.0f;
        // Offsets to the opaque neighbours, three components each, zero
        // where none; halves keep a shared corner small.
        qfloat16 neighbours[3 * kJunctionNeighbours] = {};
    };

    MapBgfxGlobeNetwork();
    ~MapBgfxGlobeNetwork();
    MapBgfxGlobeNetwork(const MapBgfxGlobeNetwork&) = delete;
    MapBgfxGlobeNetwork& operator=(const MapBgfxGlobeNetwork&) = delete;

    // GPU lifecycle: initialize once the device runs, release before it
    // goes; a later initialize draws everything again.
    bool initialize();
    bool ready() const;
    void release();
    void destroyBuffers();

    FrameResult render(zgfx::ViewId view, const MapGlobeCamera& camera, const QSize& size,
                       zgfx::TextureHandle iconTexture);
    // Needs no GPU resources.
    MapBgfxEntityHit hitTest(const QPointF& point, const MapGlobeCamera& camera,
                             const QSize& size);
    // Tests the network again against the terrain within the areas
    // (longitude and latitude rectangles in degrees) where it changed.
    bool refreshUndergroundXRay(const QList<QRectF>& areas);

    void setNetworkSnapshot(const NetworkRenderSnapshot& snapshot);
    void setHiddenEntityUuids(const QSet<QUuid>& uuids);
    void setSymbology(const MapNetworkRenderSymbology& symbology);
    void setSelectedEntity(InfrastructureEntity kind, const QUuid& uuid);
    void setSimulationErrorEntities(const QHash<QUuid, InfrastructureEntity>& errors,
                                    const QSet<QUuid>& stale);
    void setUse3dIconModels(bool on);
    void setNodeDeclutteringEnabled(bool enabled);
    void setGroundOffsetM(double offsetM);
    void setVerticalExaggeration(double exaggeration);
    void setTerrainElevationResolver(MapGlobeNetworkScene::TerrainElevationResolver resolver);
    void setSurfaceHeightResolver(MapGlobeNetworkScene::SurfaceHeightResolver resolver);
    void setUndergroundMode(MapUndergroundMode mode);

    static quint64 entityKey(InfrastructureEntity kind, quint32 index);
    // False: the junction is neither drawn nor hit.
    bool junctionColor(quint32 index, float colour[4]) const;
    // neighbours: one entry per instance, or none.
    QList<JunctionVertex> junctionVertices(const QList<MapGlobeJunctionInstance>& instances,
                                           const QList<JunctionNeighbours>& neighbours = {}) const;
    MapBgfxEntityHit entityHit(InfrastructureEntity kind, quint32 index) const;

    // The globe surface's geometry revision, written by the host before
    // each render.
    quint64 terrainRevision = 0;
    // The view's size in framebuffer pixels, written by the host before
    // each render; empty means the viewport's size.
    QSize framebufferSize;

private:
    friend struct MapBgfxGlobeNetworkTestAccess;

    void markDirty(quint32 bits);
    void markAll();
    void ensureModelVertices();
    void synchronize();
    void applySnapshot();
    void applySymbology();
    void uploadStreams(FrameResult* result);
    void uploadStream(Stream stream, FrameResult* result);
    // Makes each albedo texture on the first frame with models of its kind.
    void prepareModelTextures();
    // Splits links and junctions into chunks again when the geometry or the
    // opaque junctions changed, and uploads the link indices.
    void refreshChunks(FrameResult* result);
    QList<MapBgfxGlobeNetworkChunks::JunctionDrawn> junctionsDrawn() const;
    using Ranges = QList<MapBgfxGlobeNetworkChunks::Range>;
    // One draw of the whole stream, or one per range (of link indices for
    // the links, of vertices for the junctions) when ranges are given.
    void submitStream(zgfx::ViewId view, const Buffer& buffer, zgfx::ProgramHandle program,
                      quint64 state, const FrameUniforms& uniforms, zgfx::TextureHandle texture,
                      zgfx::UniformHandle sampler, FrameResult* result,
                      const Ranges* ranges = nullptr) const;
    void submitPasses(zgfx::ViewId view, const FrameUniforms& uniforms,
                      const MapBgfxGlobeNetworkChunks::Draws& chunkDraws,
                      zgfx::TextureHandle iconTexture, FrameResult* result) const;
    FrameUniforms frameUniforms(const MapGlobeRenderFrame& frame, const QSize& size) const;
    // Indices of the first of each junction's six vertices, for drawing
    // junctions as points.
    void uploadJunctionPointIndices(FrameResult* result);
    // The first of each link segment's six indices, for drawing segments
    // as points.
    void uploadLinkPointIndices(FrameResult* result);
    MapBgfxGlobeNetworkChunks::View chunkView(const MapGlobeRenderFrame& frame,
                                              const QSize& size) const;
    QSize framebufferFor(const QSize& viewport) const;

    // Hit test: models by their triangles, then the hit areas of the other
    // kinds as drawn for a camera, measured kind by kind in priority order.
    enum HitLayer { JunctionHits, IconHits, NodeHits, LinkHits, HitLayerCount };
    struct HitKey {
        QMatrix4x4 matrix;
        QSize viewport;
        QVector3D right;
        double orbitDistanceM = 0.0;
        quint64 generation = 0;
        bool operator==(const HitKey& other) const;
    };
    MapBgfxEntityHit hitModels(const QPointF& point, const MapGlobeCamera& camera) const;
    void measureJunctions(const QMatrix4x4& matrix, const QSize& viewport, const QVector3D& right);
    void measureIcons(const QMatrix4x4& matrix, const QSize& viewport, double orbitDistanceM);
    void measureNodes(const QMatrix4x4& matrix, const QSize& viewport, const QVector3D& right);
    void measureLinks(const QMatrix4x4& matrix, const QSize& viewport, const QVector3D& right);

    MapGlobeNetworkScene scene;
    NetworkRenderSnapshot pendingSnapshot;
    bool snapshotPending = false;
    QSet<QUuid> hiddenEntityUuids;
    bool hiddenPending = false;
    MapNetworkRenderSymbology pendingSymbology;
    bool symbologyPending = false;
    MapNetworkRenderSymbology appliedSymbology;
    bool symbologyApplied = false;
    InfrastructureEntity selectedEntityType = InfrastructureEntity::None;
    QUuid selectedEntityUuid;
    bool selectionPending = false;
    QHash<QUuid, InfrastructureEntity> simulationErrorEntities;
    QSet<QUuid> staleDiagnosticUuids;
    bool errorsPending = false;
    bool use3dIconModels = false;
    bool iconModelsPending = false;
    bool nodeDeclutteringEnabled = true;
    bool declutterPending = false;
    double groundOffsetM = 0.0;
    bool groundOffsetPending = false;
    double verticalExaggeration = 1.0;
    bool exaggerationPending = false;
    MapUndergroundMode undergroundMode = MapUndergroundMode::XRay;
    bool undergroundModePending = true;
    QHash<quint64, QUuid> uuidByEntityKey;
    QList<MapGlobeTankModelVertex> tankModelVertices;
    QList<MapGlobeReservoirModelVertex> reservoirModelVertices;
    bool modelVerticesStale = true;
    bool hasDemandPointAttachments = false;
    quint64 appliedTerrainRevision = 0;
    quint32 dirtyStreams = DirtyAll;
    // Counts the changes that can move what a pointer hits.
    quint64 hitGeneration = 1;
    HitKey hitKey;
    std::array<MapBgfxScreenHitLayer, HitLayerCount> hitLayers;

    zgfx::VertexLayout linkLayout;
    zgfx::VertexLayout nodeLayout;
    zgfx::VertexLayout iconLayout;
    zgfx::VertexLayout junctionLayout;
    zgfx::VertexLayout modelLayout;
    std::array<zgfx::ProgramHandle, ProgramCount> programs;
    // Largest side in framebuffer pixels of a junction drawn as a point;
    // 0 draws them all as quads.
    double maxJunctionPointSide = 0.0;
    // The same for a link segment; 0 draws them all as ribbons.
    double maxLinkPointSide = 0.0;
    zgfx::DynamicIndexBufferHandle junctionPointIndexBuffer;
    quint32 junctionPointIndexCount = 0;
    zgfx::UniformHandle viewProjUniform;
    zgfx::UniformHandle viewportUniform;
    zgfx::UniformHandle paramsUniform;
    zgfx::UniformHandle cameraRightUniform;
    zgfx::UniformHandle cameraUpUniform;
    zgfx::UniformHandle cameraEyeUniform;
    zgfx::UniformHandle framebufferUniform;
    zgfx::UniformHandle iconSampler;
    zgfx::UniformHandle albedoSampler;
    // 22 MB each with its mip levels: made only once a model needs it, and
    // read from its resource once per initialize even when that fails.
    struct ModelTexture {
        zgfx::TextureHandle handle;
        bool tried = false;
    };
    ModelTexture tankAlbedo;
    ModelTexture reservoirAlbedo;
    std::array<Buffer, StreamCount> buffers;
    MapBgfxGlobeNetworkChunks chunks;
    QList<MapBgfxGlobeNetworkChunks::JunctionDrawn> chunkJunctionsDrawn;
    bool chunksStale = true;
    zgfx::DynamicIndexBufferHandle linkIndexBuffer;
    zgfx::DynamicIndexBufferHandle linkPointIndexBuffer;
};

#pragma once

// The GPU side of the globe's ground: uploads the terrain window, the polar
// caps and the debug wireframe that the surface preparation keeps on the
// CPU, drapes every tile with imagery from the shared imagery atlas (or the
// nearest resident ancestor), requests missing imagery once per window,
// draws the atmosphere around the globe and blends the heat map, baked per
// tile into render-target atlas pages, over the imagery. GUI thread only.
// GPU objects must be given back with release() while the device runs; the
// destructor frees only memory.

#include "config/geo_wgs84_ellipsoid.h"
#include "map/globe/map_globe_heatmap_scene.h"
#include "map/globe/map_globe_surface_preparation.h"
#include "map/render/gfx/zgfx.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSize>

#include <array>
#include <cstdint>

class MapBgfx2dImageryGpu;
class MapGlobeCamera;
class MapModel;
class MapTerrainRepository;
class MapTileRepository;
struct MapGlobeCameraBasis;

class MapBgfxGlobeSurface {
public:
    // The imagery and heat-map binding of one window tile.
    struct TileImagery {
        zgfx::TextureHandle texture;
        float uvOffset[2] = {0.0f, 0.0f};
        float uvScale[2] = {1.0f, 1.0f};
        int heatmapPage = -1;
        float heatmapUvOffset[2] = {0.0f, 0.0f};
        float heatmapUvScale[2] = {1.0f, 1.0f};
    };

    struct FrameInputs {
        // A negative width or height suppresses the whole pass.
        QSize viewportSize;
        QColor backgroundColor;
        // Weight of the background colour over the imagery, clamped to 0..1.
        double backgroundOpacity = 0.0;
        int maxImageryUploads = 12;
        // 0 or less: no heat map.
        double heatmapOpacity = 0.0;
    };

    struct FrameResult {
        int imageryUploads = 0;
        // Imagery, heat-map bakes or terrain meshes remain for a later frame.
        bool pending = false;
        int tilesDrawn = 0;
        int heatmapCellsBaked = 0;
        int heatmapTilesBound = 0;
    };

    // Where the heat map of one tile key lives.
    struct HeatmapCell {
        // Scene revision the cell holds; 0 bakes again.
        quint64 bakedRevision = 0;
        int page = -1;
        int slot = -1;
        quint64 lastUsedFrame = 0;
        MapGlobeHeatmapTileLayoutCache layoutCache;
    };

    // One corner of a stamp (or of a cell's clearing quad) as the bake
    // program takes it.
    struct HeatmapBakeVertex {
        float corner[2];
        // Centre x, centre y and radius in cell texels, solid fraction; a
        // negative solid fraction clears.
        float stamp[4];
        float color[4];
        float cellOrigin[2];
    };
    static_assert(sizeof(HeatmapBakeVertex) == 48);

    struct HeatmapPage {
        zgfx::TextureHandle texture;
        zgfx::FrameBufferHandle frameBuffer;
    };

    static constexpr int kHeatmapPageCount = 4;
    static constexpr int kHeatmapPageSide = 2048;
    static constexpr int kHeatmapCellSide = 256;
    static constexpr int kHeatmapCellsPerRow = kHeatmapPageSide / kHeatmapCellSide;
    static constexpr int kHeatmapSlotsPerPage = kHeatmapCellsPerRow * kHeatmapCellsPerRow;
    static constexpr int kMaxHeatmapBakesPerFrame = 24;
    // No tile key has every bit set (zoom stays below 63), so this marks a
    // free slot; key 0 is the zoom-0 tile.
    static constexpr quint64 kFreeHeatmapSlot = ~quint64(0);

    explicit MapBgfxGlobeSurface(MapModel* model);
    ~MapBgfxGlobeSurface() = default;

    MapBgfxGlobeSurface(const MapBgfxGlobeSurface&) = delete;
    MapBgfxGlobeSurface& operator=(const MapBgfxGlobeSurface&) = delete;

    // False when the surface cannot be drawn; heat map and sky may fail
    // alone.
    bool initialize();
    void release();
    bool ready() const;
    FrameResult render(zgfx::ViewId view, const MapGlobeCamera& camera, MapBgfx2dImageryGpu* imageryGpu,
                       const FrameInputs& inputs);

    void setTileRepository(MapTileRepository* repository);
    void setTerrainRepository(MapTerrainRepository* repository);
    void notifyTerrainTileAvailable(const QString& key);
    // Imagery may have changed or requests were dropped: ask once more.
    void requestAgain();
    // Asks at once for what the last frame's window lacks, without a frame.
    void requestMissing();
    bool requestTerrainForCurrentView(const QSize& viewport);
    void invalidateTerrainView();
    void invalidateTerrain();
    void setHeatmapOverlay(const QList<MapGlobeHeatmapMarker>& markers, double radiusM, double solidFraction);
    bool setWireframeVisible(bool visible);
    void setMapVisible(bool visible);
    bool hasPendingTerrainMeshes() const;
    void terrainMeshProgress(int* ready, int* total, bool* pending) const;

    // Frame steps.
    void uploadWindowGeometry();
    void uploadCapGeometry();
    void uploadWireframe();
    void applyWindowPatches(const QList<MapGlobeSurfaceVertexPatch>& patches);
    void destroyBuffers();
    void requestImagery();
    void resolveImagery(MapBgfx2dImageryGpu* imageryGpu, FrameResult* result, int maxUploads);
    void drawSky(zgfx::ViewId view, const MapGlobeCameraBasis& basis, const GeoWgs84Ellipsoid::EcefPositionD& origin,
                 const QSize& viewport);
    void releaseSky();
    void resolveHeatmap(double opacity, FrameResult* result);
    bool allocateHeatmapCell(HeatmapCell* cell);
    // Draws the clearing quads, then the stamps, into one page; false, with
    // nothing submitted, when the frame's transient space is short.
    bool bakeHeatmapPage(int page, const QList<HeatmapBakeVertex>& clearing, const QList<HeatmapBakeVertex>& stamps);
    void releaseHeatmap();

    // The six corners of a stamp's quad, appended to vertices.
    static void appendHeatmapQuad(QList<HeatmapBakeVertex>* vertices, const float stamp[4], const QColor& color,
                                  int slot);

    MapModel* model = nullptr;
    MapTileRepository* tileRepository = nullptr;
    MapGlobeSurfacePreparation preparation;
    zgfx::VertexLayout surfaceLayout;
    zgfx::VertexLayout wireframeLayout;
    zgfx::ProgramHandle surfaceProgram;
    zgfx::ProgramHandle wireframeProgram;
    zgfx::UniformHandle viewProjUniform;
    zgfx::UniformHandle tileUniform;
    zgfx::UniformHandle backgroundUniform;
    zgfx::UniformHandle tileSampler;
    zgfx::TextureHandle missingTileTexture;
    zgfx::TextureHandle polarCapTexture;
    zgfx::DynamicVertexBufferHandle windowVertexBuffer;
    zgfx::DynamicIndexBufferHandle windowIndexBuffer;
    zgfx::DynamicVertexBufferHandle capVertexBuffer;
    zgfx::DynamicIndexBufferHandle capIndexBuffer;
    zgfx::DynamicVertexBufferHandle wireframeVertexBuffer;
    bool windowDirty = true;
    bool capsDirty = true;
    bool wireframeDirty = true;
    bool imageryRequested = false;
    bool mapVisible = true;
    quint64 geometryRevision = 1;
    // Index-aligned with the preparation's window tiles.
    QList<TileImagery> tileImagery;

    MapGlobeHeatmapScene heatmapScene{19};
    zgfx::ProgramHandle heatmapSurfaceProgram;
    zgfx::ProgramHandle heatmapBakeProgram;
    zgfx::UniformHandle heatmapUniform;
    zgfx::UniformHandle heatmapStyleUniform;
    zgfx::UniformHandle heatBakeUniform;
    zgfx::UniformHandle heatmapSampler;
    zgfx::VertexLayout heatmapBakeLayout;
    std::array<HeatmapPage, kHeatmapPageCount> heatmapPages;
    QHash<quint64, HeatmapCell> heatmapCells;
    // Per page and slot the tile key that owns it, or kFreeHeatmapSlot.
    std::array<QList<quint64>, kHeatmapPageCount> pageOccupancy;
    quint64 heatmapFrame = 0;

    zgfx::ProgramHandle skyProgram;
    zgfx::VertexLayout skyLayout;
    zgfx::VertexBufferHandle skyVertexBuffer;
    zgfx::UniformHandle skyForwardUniform;
    zgfx::UniformHandle skyRightUniform;
    zgfx::UniformHandle skyUpUniform;
    zgfx::UniformHandle skyVerticalUniform;
    zgfx::UniformHandle skyParamsUniform;

private:
    void buildLayouts();
    void initializeHeatmap();
    void initializeSky();
    bool createHeatmapPage(int page);
    bool recycleHeatmapCell(HeatmapCell* cell);
    void sweepHeatmapCells();
    void bindHeatmapCell(int tileIndex, const HeatmapCell& cell, FrameResult* result);
    void submitCaps(zgfx::ViewId view, const float* viewProj, const float* background);
    void submitWindowTiles(zgfx::ViewId view, const float* viewProj, const float* background,
                           const float* heatmapStyle, FrameResult* result);
    void submitWireframe(zgfx::ViewId view, const float* viewProj);
};

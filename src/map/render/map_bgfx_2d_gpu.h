#pragma once

// Draws the 2D network: owns the network mesh and its GPU buffers, the
// selection and error highlight layers, the network programs, their
// uniforms and the icon atlas. Per frame: synchronize, updateColors when
// colours changed, setHighlights on changes, then draw into view 0.

#include "map/render/gfx/zgfx.h"
#include "map/render/map_bgfx_2d_marker_layers.h"
#include "map/render/map_bgfx_2d_mesh.h"
#include "map/render/map_bgfx_2d_symbology.h"

#include <QList>

#include <optional>

class QImage;

class MapBgfx2dGpu {
public:
    // The icon atlas is sampled clamped, with its mip chain.
    static constexpr uint32_t kIconAtlasSampling = zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP;

    struct ChunkBuffers {
        zgfx::VertexBufferHandle lineBuffer;
        zgfx::IndexBufferHandle lineIndexBuffer;
        // Every line colour is opaque or fully transparent: stamps need no blending.
        bool lineColorsOpaqueOrHidden = false;
        zgfx::VertexBufferHandle attachmentBuffer;
        zgfx::IndexBufferHandle attachmentIndexBuffer;
        quint32 attachmentIndexCount = 0;
        zgfx::VertexBufferHandle markerBuffer;
        quint32 markerVertexCount = 0;
        zgfx::VertexBufferHandle iconBuffer;
        quint32 iconVertexCount = 0;
        zgfx::VertexBufferHandle chevronBuffer;
        zgfx::IndexBufferHandle chevronIndexBuffer;
        quint32 chevronIndexCount = 0;
        zgfx::DynamicVertexBufferHandle lineColorBuffer;
        // The line colours with every segment hidden under its two end
        // markers made transparent, and per segment how many before it are
        // left (one more entry: all that are left).
        zgfx::DynamicVertexBufferHandle lineUncoveredColorBuffer;
        QList<quint32> lineUncoveredBefore;
        zgfx::DynamicVertexBufferHandle attachmentColorBuffer;
        zgfx::DynamicVertexBufferHandle markerColorBuffer;
        // One colour per marker.
        QList<quint32> markerColors;
        zgfx::DynamicVertexBufferHandle iconColorBuffer;
        zgfx::DynamicVertexBufferHandle chevronAttributeBuffer;
        zgfx::DynamicVertexBufferHandle heatmapColorBuffer;
    };

    struct HighlightLayer {
        MapBgfx2dMesh mesh;
        QList<ChunkBuffers> buffers;
    };

    // The frame's sizes; flowArrowSize 0 when arrows are off.
    using Style = MapBgfx2dSymbology::Sizes;

    struct FrameStats {
        quint32 chunkCount = 0;
        quint32 visibleChunkCount = 0;
        quint32 drawCalls = 0;
    };

    MapBgfx2dMesh mesh;
    QList<ChunkBuffers> chunkBuffers;
    HighlightLayer selectionLayer;
    HighlightLayer errorLayer;
    bool selectionHasError = false;

    zgfx::VertexLayout markerLayout;
    zgfx::VertexLayout lineLayout;
    zgfx::VertexLayout iconLayout;
    zgfx::VertexLayout chevronLayout;
    zgfx::VertexLayout colorLayout;
    zgfx::VertexLayout chevronAttributeLayout;
    // The first of the four line vertices of every segment and its colour:
    // link segments drawn as stamps read one vertex per segment, or per two
    // segments when a stamp draws a pair.
    zgfx::VertexLayout lineStampLayout;
    zgfx::VertexLayout lineStampColorLayout;
    zgfx::VertexLayout linePairLayout;
    zgfx::VertexLayout linePairColorLayout;
    // The first of the six vertices of every marker and its colour:
    // markers drawn as stamps read one vertex each.
    zgfx::VertexLayout markerStampLayout;
    zgfx::VertexLayout markerStampColorLayout;
    // Corners of the tiles the marker layers are composited over.
    zgfx::VertexLayout markerLayersLayout;

    zgfx::ProgramHandle pointProgram;
    zgfx::ProgramHandle lineProgram;
    // Optional: without it every link segment is drawn as two triangles.
    // Not loaded when the driver's 4x multisampling has another number of
    // samples, as the stamps' masks cover four.
    zgfx::ProgramHandle lineStampProgram;
    // Optional: without it pairs are stamped one segment at a time.
    zgfx::ProgramHandle linePairProgram;
    // Optional: without it every marker is drawn as two triangles.
    zgfx::ProgramHandle markerStampProgram;
    // Optional: without it a resting view draws its markers as stamps too.
    zgfx::ProgramHandle markerLayersProgram;
    zgfx::ProgramHandle iconProgram;
    zgfx::ProgramHandle flowProgram;
    zgfx::ProgramHandle heatmapProgram;

    zgfx::UniformHandle cameraUniform;
    zgfx::UniformHandle pixelUniform;
    zgfx::UniformHandle lineStyleUniform;
    zgfx::UniformHandle markerStyleUniform;
    zgfx::UniformHandle iconStyleUniform;
    zgfx::UniformHandle flowStyleUniform;
    zgfx::UniformHandle flowLimitsUniform;
    zgfx::UniformHandle heatmapStyleUniform;
    zgfx::UniformHandle iconAtlasSampler;
    zgfx::UniformHandle markerLayersUniform;
    zgfx::UniformHandle markerHeadsSampler;
    zgfx::UniformHandle markerEntriesSampler;
    zgfx::UniformHandle markerColorsSampler;
    // The driver's four sample positions, for the stamps' coverage masks.
    zgfx::UniformHandle samplePositionsUniform;
    float samplePositions[8] = {};

    zgfx::TextureHandle iconAtlas;

    // Link segments of a chunk whose rectangles all fit a square of this
    // side in pixels are drawn as one point each; 0 never does. At most 128:
    // the stamp shader carries half lengths up to 64 px.
    double maxStampSide = 12.0;
    // Likewise for stamps of two segments that follow each other, whose
    // square holds both; larger squares shade more samples than they save.
    double maxPairSide = 12.0;
    // Markers of a chunk well inside the view are drawn as one point each
    // while their square's side in framebuffer pixels is at most this; 0
    // never does.
    double maxMarkerStampSide = 64.0;
    // A link with inner vertices is drawn as the fewest lines between its
    // vertices that stray from it by at most this many framebuffer pixels,
    // or by the finest tolerance level under it; 0 draws every vertex.
    double linkTolerancePx = 0.5;
    // A resting view lays its markers out per pixel only on a software
    // rasteriser, where one pass over the layers costs far less than a
    // stamp per marker, and only while its framebuffer pixels and the
    // entries estimated for its markers stay within this sum: a 1024 x 768
    // view of 100,000 junctions lays them out in a few milliseconds more
    // than a moving frame, a 3840 x 2160 one would take more than two.
    double maxMarkerLayoutCost = 2.0e6;
    // And only where stamping the markers in view would shade at least this
    // many times the pixels and entries the layout visits: the layout is
    // made on one thread, the stamps are shaded on all the rasteriser's.
    // Those 100,000 junctions at 1024 x 768 pay for it with the whole
    // network in view, where stamps shade 13 times as much, and 3 times
    // closer (2.6 times); 4 times closer (1.5 times) the first resting frame
    // takes more than twice a moving one on a quiet machine, and the frames
    // after it gain little.
    double minMarkerLayoutGain = 2.0;
    // Framebuffer pixels per camera pixel, across and down: stamps are
    // sized in the former. The surface sets them each frame.
    double pixelRatioX = 1.0;
    double pixelRatioY = 1.0;

    // Geometry is uploaded but its colours are not: nothing is drawn.
    bool colorsPending = true;
    quint64 colorUploads = 0;
    quint64 meshUploads = 0;
    quint64 uploadedBytes = 0;

    bool initialize(const QImage& atlasImage);
    bool createIconAtlas(const QImage& image);
    // False only when an upload failed.
    bool synchronize(const MapBgfx2dScene& scene, const MapBgfx2dIconSpriteFn& iconSprite);
    bool updateColors(const MapBgfx2dColorFn& colour, const MapBgfx2dFlowFn& flow);
    bool setHighlights(const MapBgfx2dScene& selectionScene, const MapBgfx2dColorFn& selectionColour,
                       bool hasError, const MapBgfx2dScene& errorScene, const MapBgfx2dColorFn& errorColour);
    FrameStats draw(const MapBgfx2d::Camera& camera, const Style& style) const;
    // Call while the device still runs.
    void release();
    void releaseChunks();

    bool uploadMesh(const MapBgfx2dMesh& source, QList<ChunkBuffers>& buffers, quint64& bytes) const;
    static bool updateMeshColors(const MapBgfx2dMesh& source, QList<ChunkBuffers>& buffers,
                                 const MapBgfx2dColorFn& colour, const MapBgfx2dFlowFn& flow,
                                 bool* sameCover = nullptr);
    static void releaseBuffers(QList<ChunkBuffers>& buffers);
    bool setHighlightLayer(HighlightLayer& layer, const MapBgfx2dScene& scene, const MapBgfx2dColorFn& colour) const;
    void drawHighlightLines(const HighlightLayer& layer, const MapBgfx2d::Camera& camera, float halfWidth,
                            FrameStats& stats) const;
    void drawHighlightNodes(const HighlightLayer& layer, const MapBgfx2d::Camera& camera, float radius,
                            FrameStats& stats) const;
    void setCameraUniforms(const MapBgfx2dMeshChunk& chunk, const MapBgfx2d::Camera& camera) const;
    // The framebuffer pixels and the entries a layout of the visible
    // chunks' markers would take, estimated from the chunks' bounds and the
    // share of each in view; infinite where the layout would not pay.
    // Costs a few operations per visible chunk.
    double markerLayoutCost(const QList<qsizetype>& visible, const MapBgfx2d::Camera& camera, double radius) const;
    // Lays out the markers of the visible chunks per pixel once the view
    // rests, where that pays; true when the frame composites them from those
    // layers.
    bool fitMarkerLayers(const QList<qsizetype>& visible, const MapBgfx2d::Camera& camera, double radius) const;
    void drawMarkerLayers(FrameStats& stats) const;

private:
    // A view to the pixel, as marker layers are laid out for it.
    struct MarkerView {
        double centerX = 0.0;
        double centerY = 0.0;
        double scale = 0.0;
        double viewportWidth = 0.0;
        double viewportHeight = 0.0;
        double radius = 0.0;
        double pixelRatio = 0.0;
        QList<qsizetype> chunks;
        bool operator==(const MarkerView&) const = default;
    };
    // The layers of a view, on the GPU; without textures when they could
    // not be laid out, and the view draws its markers as stamps.
    struct MarkerLayersGpu {
        MarkerView view;
        zgfx::TextureHandle heads;
        zgfx::TextureHandle entries;
        zgfx::TextureHandle colors;
        zgfx::VertexBufferHandle tiles;
        // Texels across the entry and colour textures.
        quint32 listWidth = 0;
    };
    // The layers follow from the view and from which markers are drawn and
    // opaque. Laying them out takes a while: a view is laid out once a
    // frame finds it as the one before left it.
    mutable std::optional<MarkerLayersGpu> markerLayers;
    mutable std::optional<MarkerView> previousMarkerView;

    void buildLayouts();
    bool loadPrograms();
    void loadStampProgram();
    bool createMarkerLayers(MapBgfx2dMarkerLayers& layers, const MarkerView& view) const;
    // The visible chunks' marker colours in drawing order.
    QList<quint32> visibleMarkerColors(const QList<qsizetype>& chunks) const;
    void uploadMarkerLayerColors() const;
    void releaseMarkerLayers() const;
    bool createUniforms();
    void setStyle(zgfx::UniformHandle uniform, float x, float y = 0.0f, float z = 0.0f, float w = 0.0f) const;
};

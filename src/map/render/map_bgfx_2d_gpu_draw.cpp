#include "map/render/map_bgfx_2d_gpu.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint64_t kDrawState = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A | zgfx::STATE_MSAA;
constexpr uint64_t kAlphaBlend =
    kDrawState | zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_SRC_ALPHA, zgfx::STATE_BLEND_INV_SRC_ALPHA);
constexpr uint64_t kPremultipliedBlend =
    kDrawState | zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_ONE, zgfx::STATE_BLEND_INV_SRC_ALPHA);

// What one pass binds of one chunk: geometry on stream 0, colours on 1.
struct ChunkStreams {
    zgfx::VertexBufferHandle geometry;
    zgfx::DynamicVertexBufferHandle colors;
    zgfx::IndexBufferHandle indices;
    quint32 count = 0;
    bool indexed = false;
    // Layouts other than the buffers' own, both or neither.
    const zgfx::VertexLayout* geometryLayout = nullptr;
    const zgfx::VertexLayout* colorLayout = nullptr;
    // In vertices of those layouts, or in indices.
    quint32 first = 0;
};

// How one pass draws one chunk.
struct ChunkDraw {
    ChunkStreams streams;
    zgfx::ProgramHandle program;
    uint64_t state = 0;
};

// A chunk's draws in one pass.
using ChunkDraws = QVarLengthArray<ChunkDraw, 12>;

using Buffers = MapBgfx2dGpu::ChunkBuffers;

ChunkStreams heatmapStreams(const Buffers& b)
{
    return {b.markerBuffer, b.heatmapColorBuffer, {}, b.markerVertexCount, false};
}
ChunkStreams attachmentStreams(const Buffers& b)
{
    return {b.attachmentBuffer, b.attachmentColorBuffer, b.attachmentIndexBuffer, b.attachmentIndexCount, true};
}
using LineRun = MapBgfx2dMesh::LineRun;

// The run's link segments as two triangles each.
ChunkStreams lineStreams(const Buffers& b, LineRun run)
{
    return {b.lineBuffer, b.lineColorBuffer, b.lineIndexBuffer, quint32(6 * run.count), true, nullptr, nullptr,
            quint32(6 * run.first)};
}
// One point per segment of the run, read from its first vertex; with the
// colours that leave out what the markers hide, when they do.
ChunkStreams lineStampStreams(const MapBgfx2dGpu& gpu, const Buffers& b, zgfx::DynamicVertexBufferHandle colors,
                              LineRun run)
{
    return {b.lineBuffer, colors, {}, quint32(run.count), false, &gpu.lineStampLayout, &gpu.lineStampColorLayout,
            quint32(run.first)};
}
// One point per two segments that follow each other, from an even segment.
ChunkStreams linePairStreams(const MapBgfx2dGpu& gpu, const Buffers& b, zgfx::DynamicVertexBufferHandle colors,
                             LineRun run)
{
    return {b.lineBuffer, colors, {}, quint32(run.count / 2), false, &gpu.linePairLayout, &gpu.linePairColorLayout,
            quint32(run.first / 2)};
}
// The tolerance level the frame draws links at: each bent link as the
// fewest lines between its vertices that stray no farther from it than the
// tolerance.
int drawnLevel(const MapBgfx2dGpu& gpu, const MapBgfx2d::Camera& camera)
{
    const double perWorld = camera.scale * std::max(gpu.pixelRatioX, gpu.pixelRatioY);
    return MapBgfx2dMesh::toleranceLevel(perWorld > 0.0 ? gpu.linkTolerancePx / perWorld : 0.0);
}
// One point per marker, read from its first vertex.
ChunkStreams markerStampStreams(const MapBgfx2dGpu& gpu, const Buffers& b)
{
    return {b.markerBuffer, b.markerColorBuffer, {}, b.markerVertexCount / 6, false, &gpu.markerStampLayout,
            &gpu.markerStampColorLayout};
}
// Only the chevrons that can show at the frame's scale; they come first.
ChunkStreams chevronStreams(const Buffers& b, const MapBgfx2dMeshChunk& chunk, double scale)
{
    const auto revealed = quint32(std::min<qsizetype>(6 * MapBgfx2dMesh::revealedChevrons(chunk, scale),
                                                      b.chevronIndexCount));
    return {b.chevronBuffer, b.chevronAttributeBuffer, b.chevronIndexBuffer, revealed, true};
}

// A pass's streams of a chunk that do not depend on the frame.
template <ChunkStreams (*streams)(const Buffers&)>
ChunkStreams whole(const Buffers& b, const MapBgfx2dMeshChunk&)
{
    return streams(b);
}
ChunkStreams markerStreams(const Buffers& b)
{
    return {b.markerBuffer, b.markerColorBuffer, {}, b.markerVertexCount, false};
}
ChunkStreams iconStreams(const Buffers& b)
{
    return {b.iconBuffer, b.iconColorBuffer, {}, b.iconVertexCount, false};
}

bool drawable(const ChunkStreams& s)
{
    return zgfx::isValid(s.geometry) && zgfx::isValid(s.colors) && s.count > 0
        && (!s.indexed || zgfx::isValid(s.indices));
}

void bind(const ChunkStreams& s)
{
    if (s.geometryLayout && s.colorLayout) {
        zgfx::setVertexBuffer(0, s.geometry, s.first, s.count, *s.geometryLayout);
        zgfx::setVertexBuffer(1, s.colors, s.first, s.count, *s.colorLayout);
    } else {
        zgfx::setVertexBuffer(0, s.geometry);
        zgfx::setVertexBuffer(1, s.colors);
    }
    if (s.indexed)
        zgfx::setIndexBuffer(s.indices, s.first, s.count);
}

double cullMargin(const MapBgfx2dGpu::Style& style)
{
    return std::max({(0.5 * style.flowArrowSize + style.flowArrowHalfStroke + 1.0) * 1.5, style.iconSize,
                     style.nodeRadius, 2.0 * std::max(0.5 * style.linkWidth, 0.5),
                     2.0 * std::max(0.5 * style.attachmentWidth, 0.5)})
        + 2.0;
}

// The chunk's anchors lie at least the margin in pixels inside the view.
bool chunkInside(const MapBgfx2dMeshChunk& chunk, const MapBgfx2d::Camera& camera, double margin)
{
    const double shift = std::round(camera.centerX - chunk.originX);
    const double halfX = (0.5 * camera.viewportWidth - margin) / camera.scale;
    const double halfY = (0.5 * camera.viewportHeight - margin) / camera.scale;
    return chunk.minX + shift >= camera.centerX - halfX && chunk.maxX + shift <= camera.centerX + halfX
        && chunk.minY >= camera.centerY - halfY && chunk.maxY <= camera.centerY + halfY;
}

// Side in framebuffer pixels of a stamp round segments spanning the extent.
double stampSide(const MapBgfx2dGpu& gpu, double worldExtent, const MapBgfx2d::Camera& camera, float halfWidth)
{
    return (worldExtent * camera.scale + 4.0 * halfWidth) * std::max(gpu.pixelRatioX, gpu.pixelRatioY);
}

// Unblended chunks whose segments pair up into small squares draw two
// segments per point: half the points, and one square covers fewer of the
// rasteriser's blocks than two. Blended ones cannot, as a sample both cover
// would need both colours.
bool pairsFit(const MapBgfx2dGpu& gpu, const Buffers& b, const MapBgfx2dMeshChunk& chunk,
              const MapBgfx2dLineExtent& extent, const MapBgfx2d::Camera& camera, float halfWidth)
{
    const double side = stampSide(gpu, extent.widestPair, camera, halfWidth);
    return zgfx::isValid(gpu.linePairProgram) && b.lineColorsOpaqueOrHidden && side <= gpu.maxPairSide
        && chunkInside(chunk, camera, 0.5 * side + 1.0);
}

// The longest link segment in pixels that two opaque markers of the style's
// radius at its ends hide whole, or below 0 when none: every sample the
// segment's rectangle covers lies in a pixel whose centre is within the
// solid part of a marker (radius less one pixel, the soft edge). A bent
// link drawn as the line between its ends strays from it by up to the
// frame's tolerance in pixels, its segments turned any way.
struct CoveredLimits {
    double straight = -1.0;
    double bent = -1.0;
};

CoveredLimits coveredLineLimits(const MapBgfx2dGpu& gpu, const MapBgfx2dGpu::Style& style, float halfWidth,
                                double strayPx)
{
    const double solid = style.nodeRadius - 1.0 - 0.05;
    // A pixel's centre to its farthest sample.
    const double sampleReach = 0.75 / std::min(gpu.pixelRatioX, gpu.pixelRatioY);
    const auto limit = [solid](double reach, double endReach) {
        return endReach > solid ? -1.0 : 2.0 * std::sqrt(solid * solid - reach * reach);
    };
    const double straight = halfWidth + sampleReach;
    const double bent = strayPx + std::sqrt(2.0) * halfWidth + sampleReach;
    return {limit(straight, std::sqrt(2.0) * straight), limit(bent, bent)};
}

// A stamp per segment of the run, or per pair of them where they fit;
// pairs start on an even segment, so one at either end may go alone.
void appendLinkStampDraws(ChunkDraws& draws, const MapBgfx2dGpu& gpu, const Buffers& b,
                          zgfx::DynamicVertexBufferHandle colors, uint64_t state, LineRun run, bool pairs)
{
    if (!pairs) {
        draws.append({lineStampStreams(gpu, b, colors, run), gpu.lineStampProgram, state});
        return;
    }
    const LineRun head{run.first, run.first % 2};
    const LineRun body{run.first + head.count, (run.count - head.count) & ~qsizetype(1)};
    const LineRun tail{body.first + body.count, run.count - head.count - body.count};
    draws.append({lineStampStreams(gpu, b, colors, head), gpu.lineStampProgram, state});
    draws.append({linePairStreams(gpu, b, colors, body), gpu.linePairProgram, state});
    draws.append({lineStampStreams(gpu, b, colors, tail), gpu.lineStampProgram, state});
}

// Short segments as stamps where they can be: one point primitive each
// instead of two triangles, which software rasterisers draw at about half
// the cost. Only chunks well inside the view, as points whose centre leaves
// the view may be dropped whole. Segments no longer than the limit in
// pixels are left out where both their end markers are opaque.
void appendLinkRunDraws(ChunkDraws& draws, const MapBgfx2dGpu& gpu, const Buffers& b,
                        const MapBgfx2dMeshChunk& chunk, const MapBgfx2d::Camera& camera, float halfWidth,
                        const CoveredLimits& limits, LineRun run)
{
    const MapBgfx2dLineExtent extent = MapBgfx2dMesh::extentOf(chunk, run);
    const double side = stampSide(gpu, extent.longest, camera, halfWidth);
    if (!zgfx::isValid(gpu.lineStampProgram) || side > gpu.maxStampSide || !chunkInside(chunk, camera, 0.5 * side + 1.0)) {
        draws.append({lineStreams(b, run), gpu.lineProgram, kAlphaBlend});
        return;
    }
    // A run that starts with lines between link ends starts with the most bent.
    const bool bent = run.first < chunk.chordCount && chunk.lineLevels[run.first] > MapBgfx2dMesh::kExactLevel;
    const bool covered = extent.longest * camera.scale <= (bent ? limits.bent : limits.straight);
    const QList<quint32>& left = b.lineUncoveredBefore;
    if (covered && left[run.first + run.count] == left[run.first])
        return;
    const zgfx::DynamicVertexBufferHandle colors = covered ? b.lineUncoveredColorBuffer : b.lineColorBuffer;
    const uint64_t state = (b.lineColorsOpaqueOrHidden ? kDrawState : kAlphaBlend) | zgfx::STATE_PT_POINTS;
    appendLinkStampDraws(draws, gpu, b, colors, state, run, pairsFit(gpu, b, chunk, extent, camera, halfWidth));
}

ChunkDraws linkDraws(const MapBgfx2dGpu& gpu, const Buffers& b, const MapBgfx2dMeshChunk& chunk,
                     const MapBgfx2d::Camera& camera, float halfWidth, const CoveredLimits& limits, int level)
{
    ChunkDraws draws;
    for (const LineRun& run : MapBgfx2dMesh::drawnLines(chunk, level))
        appendLinkRunDraws(draws, gpu, b, chunk, camera, halfWidth, limits, run);
    return draws;
}

// Markers as stamps in chunks well inside the view, one point each instead
// of two triangles; square framebuffer pixels only, as a point is square.
ChunkDraws markerDraws(const MapBgfx2dGpu& gpu, const Buffers& b, const MapBgfx2dMeshChunk& chunk,
                       const MapBgfx2d::Camera& camera, double radius)
{
    const double side = 2.0 * radius * gpu.pixelRatioX;
    const zgfx::Caps* caps = zgfx::getCaps();
    const bool stamps = zgfx::isValid(gpu.markerStampProgram) && gpu.pixelRatioX == gpu.pixelRatioY && caps
        && side <= std::min<double>(gpu.maxMarkerStampSide, caps->limits.maxPointSize)
        && chunkInside(chunk, camera, radius + 1.0);
    if (!stamps)
        return {ChunkDraw{markerStreams(b), gpu.pointProgram, kAlphaBlend}};
    return {ChunkDraw{markerStampStreams(gpu, b), gpu.markerStampProgram, kAlphaBlend | zgfx::STATE_PT_POINTS}};
}

// Submits one pass for the listed chunks, or, without a list, for every
// chunk visible with the margin; the chooser says how each chunk draws.
template <typename Choose, typename SetStyles>
void submitChunkDraws(const MapBgfx2dGpu& gpu, const MapBgfx2dMesh& mesh, const QList<Buffers>& buffers,
                      const QList<qsizetype>* only, double margin, const MapBgfx2d::Camera& camera,
                      const Choose& choose, const SetStyles& setStyles, MapBgfx2dGpu::FrameStats& stats)
{
    const qsizetype count = only ? only->size() : buffers.size();
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype i = only ? only->at(n) : n;
        if (!only && !MapBgfx2dChunking::chunkVisible(mesh.chunks[i], camera, margin))
            continue;
        for (const ChunkDraw& d : choose(buffers[i], mesh.chunks[i])) {
            if (!drawable(d.streams))
                continue;
            gpu.setCameraUniforms(mesh.chunks[i], camera);
            setStyles();
            bind(d.streams);
            zgfx::setState(d.state);
            zgfx::submit(0, d.program);
            ++stats.drawCalls;
        }
    }
}

template <typename Streams, typename SetStyles>
void submitChunks(const MapBgfx2dGpu& gpu, const MapBgfx2dMesh& mesh, const QList<Buffers>& buffers,
                  const QList<qsizetype>* only, double margin, const MapBgfx2d::Camera& camera,
                  const Streams& streams, zgfx::ProgramHandle program, uint64_t state,
                  const SetStyles& setStyles, MapBgfx2dGpu::FrameStats& stats)
{
    const auto same = [&](const Buffers& b, const MapBgfx2dMeshChunk& chunk) {
        return ChunkDraws{ChunkDraw{streams(b, chunk), program, state}};
    };
    submitChunkDraws(gpu, mesh, buffers, only, margin, camera, same, setStyles, stats);
}

} // namespace

MapBgfx2dGpu::FrameStats MapBgfx2dGpu::draw(const MapBgfx2d::Camera& camera, const Style& style) const
{
    FrameStats stats;
    const bool programs = zgfx::isValid(pointProgram) && zgfx::isValid(lineProgram) && zgfx::isValid(iconProgram)
        && zgfx::isValid(flowProgram) && zgfx::isValid(heatmapProgram);
    if (!programs || colorsPending)
        return stats;
    stats.chunkCount = quint32(mesh.chunks.size());
    if (mesh.chunks.size() != chunkBuffers.size())
        return stats;

    const double margin = cullMargin(style);
    QList<qsizetype> visible;
    for (qsizetype i = 0; i < mesh.chunks.size(); ++i) {
        if (MapBgfx2dChunking::chunkVisible(mesh.chunks[i], camera, margin))
            visible.append(i);
    }
    stats.visibleChunkCount = quint32(visible.size());

    const float errorHalfWidth = float(std::max(style.linkWidth + 2.0, 3.0) / 2.0);
    const float errorRadius = float(style.nodeRadius + 2.0);
    const float selectionHalfWidth =
        selectionHasError ? float(std::max(style.linkWidth + 6.0, 3.0) / 2.0) : errorHalfWidth;
    const float selectionRadius = selectionHasError ? float(style.nodeRadius + 5.0) : errorRadius;

    const auto pass = [&](const auto& streams, zgfx::ProgramHandle program, const auto& setStyles) {
        submitChunks(*this, mesh, chunkBuffers, &visible, 0.0, camera, streams, program, kAlphaBlend, setStyles,
                     stats);
    };

    if (style.heatmapRadius > 0.0 && style.heatmapIntensity > 0.0) {
        submitChunks(*this, mesh, chunkBuffers, nullptr, style.heatmapRadius + 2.0, camera, whole<heatmapStreams>,
                     heatmapProgram, kPremultipliedBlend, [&] {
                         setStyle(markerStyleUniform, float(style.heatmapRadius));
                         setStyle(heatmapStyleUniform, float(style.heatmapIntensity), float(style.heatmapCore));
                     }, stats);
    }
    const auto attachmentHalf = float(std::max(0.5 * style.attachmentWidth, 0.5));
    pass(whole<attachmentStreams>, lineProgram,
         [&] { setStyle(lineStyleUniform, attachmentHalf, attachmentHalf); });
    const auto linkHalf = float(std::max(0.5 * style.linkWidth, 0.5));
    const int level = drawnLevel(*this, camera);
    const CoveredLimits coveredLimits =
        coveredLineLimits(*this, style, linkHalf, MapBgfx2dMesh::levelTolerance(level) * camera.scale);
    submitChunkDraws(*this, mesh, chunkBuffers, &visible, 0.0, camera,
                     [&](const Buffers& b, const MapBgfx2dMeshChunk& chunk) {
                         return linkDraws(*this, b, chunk, camera, linkHalf, coveredLimits, level);
                     },
                     [&] {
                         setStyle(lineStyleUniform, linkHalf, linkHalf, float(pixelRatioX), float(pixelRatioY));
                         zgfx::setUniform(samplePositionsUniform, samplePositions, 2);
                     }, stats);
    if (style.flowArrowSize > 0.0) {
        const auto threshold = float(std::log2(MapBgfx2dMesh::kChevronSpacingPx / (MapBgfx2dMesh::kChevronBase * camera.scale)));
        const auto revealed = [&](const Buffers& b, const MapBgfx2dMeshChunk& chunk) {
            return chevronStreams(b, chunk, camera.scale);
        };
        pass(revealed, flowProgram, [&] {
            setStyle(flowStyleUniform, float(style.flowArrowSize), float(style.flowArrowHalfStroke), threshold,
                     float(camera.scale));
            setStyle(flowLimitsUniform, float(MapBgfx2dMesh::kMinChevronLinkPx));
        });
    }
    drawHighlightLines(selectionLayer, camera, selectionHalfWidth, stats);
    drawHighlightLines(errorLayer, camera, errorHalfWidth, stats);
    if (fitMarkerLayers(visible, camera, style.nodeRadius)) {
        drawMarkerLayers(stats);
    } else {
        submitChunkDraws(*this, mesh, chunkBuffers, &visible, 0.0, camera,
                         [&](const Buffers& b, const MapBgfx2dMeshChunk& chunk) {
                             return markerDraws(*this, b, chunk, camera, style.nodeRadius);
                         },
                         [&] { setStyle(markerStyleUniform, float(style.nodeRadius), float(pixelRatioX)); }, stats);
    }
    drawHighlightNodes(selectionLayer, camera, selectionRadius, stats);
    drawHighlightNodes(errorLayer, camera, errorRadius, stats);
    pass(whole<iconStreams>, iconProgram, [&] {
        setStyle(iconStyleUniform, float(style.iconSize));
        zgfx::setTexture(0, iconAtlasSampler, iconAtlas, kIconAtlasSampling);
    });
    return stats;
}

void MapBgfx2dGpu::drawMarkerLayers(FrameStats& stats) const
{
    constexpr uint32_t kTexels = zgfx::SAMPLER_POINT | zgfx::SAMPLER_UVW_CLAMP;
    setStyle(markerLayersUniform, float(markerLayers->listWidth));
    zgfx::setTexture(0, markerHeadsSampler, markerLayers->heads, kTexels);
    zgfx::setTexture(1, markerEntriesSampler, markerLayers->entries, kTexels);
    zgfx::setTexture(2, markerColorsSampler, markerLayers->colors, kTexels);
    zgfx::setVertexBuffer(0, markerLayers->tiles);
    zgfx::setState(kPremultipliedBlend);
    zgfx::submit(0, markerLayersProgram);
    ++stats.drawCalls;
}

void MapBgfx2dGpu::drawHighlightLines(const HighlightLayer& layer, const MapBgfx2d::Camera& camera, float halfWidth,
                                      FrameStats& stats) const
{
    if (layer.mesh.chunks.size() != layer.buffers.size())
        return;
    const int level = drawnLevel(*this, camera);
    const auto drawn = [&](const Buffers& b, const MapBgfx2dMeshChunk& chunk) {
        ChunkDraws draws;
        for (const LineRun& run : MapBgfx2dMesh::drawnLines(chunk, level))
            draws.append({lineStreams(b, run), lineProgram, kAlphaBlend});
        return draws;
    };
    submitChunkDraws(*this, layer.mesh, layer.buffers, nullptr, 2.0 * halfWidth + 2.0, camera, drawn,
                     [&] { setStyle(lineStyleUniform, halfWidth, halfWidth); }, stats);
}

void MapBgfx2dGpu::drawHighlightNodes(const HighlightLayer& layer, const MapBgfx2d::Camera& camera, float radius,
                                      FrameStats& stats) const
{
    if (layer.mesh.chunks.size() != layer.buffers.size())
        return;
    submitChunks(*this, layer.mesh, layer.buffers, nullptr, radius + 2.0, camera, whole<markerStreams>, pointProgram,
                 kAlphaBlend, [&] { setStyle(markerStyleUniform, radius); }, stats);
}

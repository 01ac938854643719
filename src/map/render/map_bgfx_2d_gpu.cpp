/*
 * Holds the GPU side of the 2D network map: layouts, programs, uniforms, the icon atlas and the
 * buffers of each mesh chunk. initialize has to run first, because uploads use the layouts it
 * builds. synchronize then puts geometry into static buffers and marks colours as pending, and
 * updateColors fills the dynamic buffers beside them, so a recolouring leaves positions alone.
 * Buffer lists run parallel to the mesh's chunks and are matched by index. Selection and error
 * highlights are small meshes of their own that go through the same upload and colour steps.
 */
#include "map/render/map_bgfx_2d_gpu.h"

#include "map/render/map_bgfx_backend.h"
#include "map/render/map_bgfx_gpu_handles.h"
#include "map/render/map_bgfx_mip_texture.h"

#include <QDebug>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kMaxAtlasSide = 8192;

// Invalid when the list is empty or too big for one buffer.
template <typename T>
const zgfx::Memory* copyOf(const QList<T>& list, quint64& bytes)
{
    // Computed in 64 bits so that the limit is tested before the size is narrowed to the 32 bits
    // that zgfx::copy receives.
    const quint64 size = quint64(list.size()) * sizeof(T);
    if (list.isEmpty() || size > std::numeric_limits<uint32_t>::max())
        return nullptr;
    bytes += size;
    return zgfx::copy(list.constData(), uint32_t(size));
}

template <typename T>
zgfx::VertexBufferHandle staticVertices(const QList<T>& list, const zgfx::VertexLayout& layout, quint64& bytes)
{
    const zgfx::Memory* memory = copyOf(list, bytes);
    // An empty list thus ends as an invalid handle, which complete() accepts because it only asks
    // for the buffers of non-empty lists.
    return memory ? zgfx::createVertexBuffer(memory, layout) : zgfx::VertexBufferHandle();
}

zgfx::IndexBufferHandle staticIndices(const QList<quint32>& list, quint64& bytes)
{
    const zgfx::Memory* memory = copyOf(list, bytes);
    return memory ? zgfx::createIndexBuffer(memory, zgfx::BUFFER_INDEX32) : zgfx::IndexBufferHandle();
}

zgfx::DynamicVertexBufferHandle dynamicVertices(qsizetype count, const zgfx::VertexLayout& layout)
{
    // Only reserves room for count vertices; the contents arrive later through updateDynamic.
    return count > 0 ? zgfx::createDynamicVertexBuffer(uint32_t(count), layout) : zgfx::DynamicVertexBufferHandle();
}

template <typename T>
void updateDynamic(zgfx::DynamicVertexBufferHandle handle, const QList<T>& list)
{
    if (!zgfx::isValid(handle) || list.isEmpty())
        return;
    zgfx::update(handle, 0, zgfx::copy(list.constData(), uint32_t(list.size() * sizeof(T))));
}

bool opaque(quint32 abgr)
{
    // Alpha is the top byte: 0xFF0000FF is opaque, 0x800000FF is not.
    return abgr >> 24 == 0xFF;
}

// The chunk's line colours with the segments whose two ends are opaque
// markers made transparent: those markers, drawn later, hide them whole
// while the segments are short enough. Counts the segments left before each.
// Only the lines between link ends, the first ones, end on two markers.
QList<quint32> uncoveredLineColors(const MapBgfx2dMeshChunk& chunk, const QList<MapBgfx2dChunkColors>& colors,
                                   qsizetype number, QList<quint32>& leftBefore)
{
    // An end packs the chunk index into its upper 32 bits and the marker number into the lower
    // ones: 0x0000000200000005 is marker 5 of chunk 2, whose first vertex colour is entry 30. A
    // segment may therefore end on a marker of another chunk, which is why the colours of the
    // whole mesh are passed in.
    const auto opaqueMarker = [&](quint64 end) {
        return end != MapBgfx2dMesh::kNoMarker && opaque(colors[qsizetype(end >> 32)].markerColors[6 * qsizetype(quint32(end))]);
    };
    QList<quint32> result = colors[number].lineColors;
    // Segments from this index on have no end markers and always count as left.
    const qsizetype ends = std::min(chunk.lineEndMarkers.size() / 2, chunk.lineIds.size());
    // One entry more than there are segments, so that the number left in a range from a up to but
    // excluding b is leftBefore[b] - leftBefore[a]. With three segments of which the middle one is
    // covered the list is 0, 1, 1, 2.
    leftBefore.resize(chunk.lineIds.size() + 1);
    quint32 left = 0;
    for (qsizetype i = 0; i < chunk.lineIds.size(); ++i) {
        leftBefore[i] = left;
        if (i < ends && opaqueMarker(chunk.lineEndMarkers[2 * i]) && opaqueMarker(chunk.lineEndMarkers[2 * i + 1]))
            std::fill_n(result.begin() + 4 * i, 4, 0u);
        else
            ++left;
    }
    leftBefore.last() = left;
    return result;
}

// One colour per marker from one per marker vertex.
QList<quint32> everySixth(const QList<quint32>& vertexColors)
{
    // Reads entries 0, 6, 12 and so on, relying on the six vertices of a marker sharing one
    // colour.
    QList<quint32> result;
    result.reserve(vertexColors.size() / 6);
    for (qsizetype i = 0; i < vertexColors.size(); i += 6)
        result.append(vertexColors[i]);
    return result;
}

// Whether every marker is drawn and opaque alike under both, one colour per
// marker before and one per marker vertex after.
bool sameCoverOf(const QList<quint32>& before, const QList<quint32>& vertexColors)
{
    // Also the way out on the first colouring after an upload: the new buffers have no stored
    // marker colours yet, so a chunk with markers counts as changed.
    if (6 * before.size() != vertexColors.size())
        return false;
    // Sorts alpha into hidden, translucent and opaque. Going from alpha 0x80 to 0x40 keeps the
    // cover, going from 0xFF to 0xFE changes it.
    const auto cover = [](quint32 abgr) { return abgr >> 24 == 0 ? 0 : abgr >> 24 == 0xFF ? 2 : 1; };
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (cover(before[i]) != cover(vertexColors[6 * i]))
            return false;
    }
    return true;
}

// True for an empty list as well, as std::all_of finds nothing to object to.
bool opaqueOrHidden(const QList<quint32>& colors)
{
    return std::all_of(colors.cbegin(), colors.cend(), [](quint32 abgr) {
        const quint32 alpha = abgr >> 24;
        return alpha == 0 || alpha == 0xFF;
    });
}

// Every buffer a non-empty list needs exists.
bool complete(const MapBgfx2dMeshChunk& chunk, const MapBgfx2dGpu::ChunkBuffers& b)
{
    // A chunk with markers and nothing else passes with invalid line, icon and chevron handles.
    const auto needs = [](bool used, bool valid) { return !used || valid; };
    return needs(!chunk.lineVertices.isEmpty(), zgfx::isValid(b.lineBuffer) && zgfx::isValid(b.lineIndexBuffer)
                                                    && zgfx::isValid(b.lineColorBuffer)
                                                    && zgfx::isValid(b.lineUncoveredColorBuffer))
        && needs(!chunk.attachmentVertices.isEmpty(), zgfx::isValid(b.attachmentBuffer)
                                                          && zgfx::isValid(b.attachmentIndexBuffer)
                                                          && zgfx::isValid(b.attachmentColorBuffer))
        && needs(!chunk.markerVertices.isEmpty(), zgfx::isValid(b.markerBuffer) && zgfx::isValid(b.markerColorBuffer)
                                                      && zgfx::isValid(b.heatmapColorBuffer))
        && needs(!chunk.iconVertices.isEmpty(), zgfx::isValid(b.iconBuffer) && zgfx::isValid(b.iconColorBuffer))
        && needs(!chunk.chevronVertices.isEmpty(), zgfx::isValid(b.chevronBuffer)
                                                       && zgfx::isValid(b.chevronIndexBuffer)
                                                       && zgfx::isValid(b.chevronAttributeBuffer));
}

} // namespace

// Stops at the first step that fails and leaves what earlier steps created in place until
// release(). loadPrograms writes its own warning, so only the other two failures are reported
// here.
bool MapBgfx2dGpu::initialize(const QImage& atlasImage)
{
    buildLayouts();
    if (!loadPrograms())
        return false;
    if (!createUniforms()) {
        qWarning() << "bgfx rejected a network uniform";
        return false;
    }
    if (!createIconAtlas(atlasImage)) {
        qWarning() << "bgfx rejected the icon atlas texture" << atlasImage.size();
        return false;
    }
    return true;
}

void MapBgfx2dGpu::buildLayouts()
{
    using zgfx::Attrib;
    using zgfx::AttribType;
    markerLayout.begin().add(Attrib::Position, 2, AttribType::Float).add(Attrib::TexCoord0, 2, AttribType::Float).end();
    lineLayout.begin()
        .add(Attrib::Position, 2, AttribType::Float)
        .add(Attrib::TexCoord0, 2, AttribType::Float)
        .add(Attrib::TexCoord1, 2, AttribType::Float)
        .end();
    // Copies the finished line layout, so this has to follow it; a change to line vertices changes
    // icon vertices too.
    iconLayout = lineLayout;
    chevronLayout.begin()
        .add(Attrib::Position, 2, AttribType::Float)
        .add(Attrib::TexCoord0, 2, AttribType::Float)
        .add(Attrib::TexCoord1, 2, AttribType::Float)
        .add(Attrib::TexCoord2, 2, AttribType::Float)
        .end();
    colorLayout.begin().add(Attrib::Color0, 4, AttribType::Uint8, true).end();
    // Stamps read the first of each segment's four vertices: its two ends
    // and its colour.
    constexpr int kSegmentVertices = 4;
    // A line vertex is six floats, 24 bytes, so a segment takes 96. The two ends use 16 and the
    // skip of 80 completes the stride, which makes each element start at the next segment. skip
    // takes a single byte: the line vertex may not grow beyond 67 bytes before this value no
    // longer fits.
    const auto ends = [&](zgfx::VertexLayout& layout, Attrib::Enum from, Attrib::Enum to) -> zgfx::VertexLayout& {
        return layout.add(from, 2, AttribType::Float)
            .add(to, 2, AttribType::Float)
            .skip(uint8_t(kSegmentVertices * lineLayout.getStride() - 16));
    };
    const auto colour = [&](zgfx::VertexLayout& layout, Attrib::Enum attrib) -> zgfx::VertexLayout& {
        // Four colours of 4 bytes make 16 per segment: one is read and 12 are skipped.
        return layout.add(attrib, 4, AttribType::Uint8, true).skip(uint8_t(kSegmentVertices * colorLayout.getStride() - 4));
    };
    ends(lineStampLayout.begin(), Attrib::Position, Attrib::TexCoord0).end();
    colour(lineStampColorLayout.begin(), Attrib::Color0).end();
    // One element spans two neighbouring segments, 192 bytes, with the second segment's ends at
    // offset 96. The colour layout below matches it with 32 bytes and the second colour at offset
    // 16; both must cover the same number of segments or positions and colours drift apart.
    ends(ends(linePairLayout.begin(), Attrib::Position, Attrib::TexCoord0), Attrib::TexCoord1, Attrib::TexCoord2).end();
    colour(colour(linePairColorLayout.begin(), Attrib::Color0), Attrib::Color1).end();
    constexpr int kMarkerVertices = 6;
    // Reads only the first position of a marker: 8 bytes used and 88 skipped out of six vertices
    // of 16 bytes. The colour layout that follows steps by 24 bytes, again one marker.
    markerStampLayout.begin()
        .add(Attrib::Position, 2, AttribType::Float)
        .skip(uint8_t(kMarkerVertices * markerLayout.getStride() - 8))
        .end();
    markerStampColorLayout.begin()
        .add(Attrib::Color0, 4, AttribType::Uint8, true)
        .skip(uint8_t(kMarkerVertices * colorLayout.getStride() - 4))
        .end();
    markerLayersLayout.begin().add(Attrib::Position, 2, AttribType::Float).end();
    // Holds what a recolouring rewrites for chevrons, 12 bytes per vertex, apart from their static
    // geometry. TexCoord0 to TexCoord2 are taken by chevronLayout, hence TexCoord3.
    chevronAttributeLayout.begin()
        .add(Attrib::Color0, 4, AttribType::Uint8, true)
        .add(Attrib::TexCoord3, 2, AttribType::Float)
        .end();
}

bool MapBgfx2dGpu::loadPrograms()
{
    pointProgram = MapBgfxBackend::loadProgram("vs_network_2d", "fs_marker_2d");
    lineProgram = MapBgfxBackend::loadProgram("vs_line_2d", "fs_network_2d");
    loadStampProgram();
    linePairProgram = MapBgfxBackend::loadProgram("vs_line_pair_2d", "fs_line_pair_2d");
    markerStampProgram = MapBgfxBackend::loadProgram("vs_marker_stamp_2d", "fs_marker_stamp_2d");
    markerLayersProgram = MapBgfxBackend::loadProgram("vs_marker_layers_2d", "fs_marker_layers_2d");
    iconProgram = MapBgfxBackend::loadProgram("vs_icon_2d", "fs_icon_2d");
    flowProgram = MapBgfxBackend::loadProgram("vs_flow_2d", "fs_flow_2d");
    heatmapProgram = MapBgfxBackend::loadProgram("vs_network_2d", "fs_heatmap_2d");
    // Only these five programs decide the result. The stamp, pair and marker layer programs may be
    // invalid after a successful load, so whoever draws with them has to check the handle.
    const bool point = zgfx::isValid(pointProgram), line = zgfx::isValid(lineProgram),
               icon = zgfx::isValid(iconProgram), flow = zgfx::isValid(flowProgram),
               heatmap = zgfx::isValid(heatmapProgram);
    if (point && line && icon && flow && heatmap)
        return true;
    qWarning() << "bgfx network programs: point" << point << "line" << line << "icon" << icon << "flow" << flow
               << "heatmap" << heatmap;
    return false;
}

// Loads the line stamp program only when the driver reports exactly four sample positions for the
// 4x back buffer. In the other cases it returns early and lineStampProgram is left as it was.
void MapBgfx2dGpu::loadStampProgram()
{
    const zgfx::Caps* caps = zgfx::getCaps();
    if (!caps || caps->msaaX4.count != 4)
        return;
    // Packs x and y pairs to fit the two Vec4 of samplePositionsUniform: sample 2 goes to floats 4
    // and 5, the first half of the second vector.
    for (int i = 0; i < 4; ++i) {
        samplePositions[2 * i] = caps->msaaX4.positions[i][0];
        samplePositions[2 * i + 1] = caps->msaaX4.positions[i][1];
    }
    lineStampProgram = MapBgfxBackend::loadProgram("vs_line_stamp_2d", "fs_line_stamp_2d");
}

bool MapBgfx2dGpu::createUniforms()
{
    const auto vec4 = [](const char* name) { return zgfx::createUniform(name, zgfx::UniformType::Vec4, 1); };
    cameraUniform = vec4("u_network_camera");
    pixelUniform = vec4("u_network_pixel");
    lineStyleUniform = vec4("u_line_style");
    markerStyleUniform = vec4("u_marker_style");
    iconStyleUniform = vec4("u_icon_style");
    flowStyleUniform = vec4("u_flow_style");
    flowLimitsUniform = vec4("u_flow_limits");
    heatmapStyleUniform = vec4("u_heatmap_style");
    iconAtlasSampler = zgfx::createUniform("s_icon_atlas", zgfx::UniformType::Sampler, 1);
    markerLayersUniform = vec4("u_marker_layers");
    markerHeadsSampler = zgfx::createUniform("s_marker_heads", zgfx::UniformType::Sampler, 1);
    markerEntriesSampler = zgfx::createUniform("s_marker_entries", zgfx::UniformType::Sampler, 1);
    markerColorsSampler = zgfx::createUniform("s_marker_colors", zgfx::UniformType::Sampler, 1);
    samplePositionsUniform = zgfx::createUniform("u_sample_positions", zgfx::UniformType::Vec4, 2);
    // All uniforms are required, including those for marker layers and sample positions, whose
    // programs are optional.
    return zgfx::isValid(cameraUniform) && zgfx::isValid(pixelUniform) && zgfx::isValid(lineStyleUniform)
        && zgfx::isValid(markerStyleUniform) && zgfx::isValid(iconStyleUniform) && zgfx::isValid(flowStyleUniform)
        && zgfx::isValid(flowLimitsUniform) && zgfx::isValid(heatmapStyleUniform) && zgfx::isValid(iconAtlasSampler)
        && zgfx::isValid(samplePositionsUniform) && zgfx::isValid(markerLayersUniform)
        && zgfx::isValid(markerHeadsSampler) && zgfx::isValid(markerEntriesSampler)
        && zgfx::isValid(markerColorsSampler);
}

bool MapBgfx2dGpu::createIconAtlas(const QImage& image)
{
    // Tested before the old atlas is destroyed, so a null or oversized image leaves the current
    // atlas in use. A side of exactly 8192 is still accepted.
    if (image.isNull() || image.width() > kMaxAtlasSide || image.height() > kMaxAtlasSide)
        return false;
    mapBgfxDestroyHandle(iconAtlas);
    iconAtlas = mapBgfxCreateMipmappedTexture(image, kIconAtlasSampling);
    return zgfx::isValid(iconAtlas);
}

// Brings the chunk buffers in line with the scene. True also means that nothing had to be
// uploaded: an unprepared scene or a prepare that returns false leaves the buffers untouched.
// False is returned only for a failed upload.
bool MapBgfx2dGpu::synchronize(const MapBgfx2dScene& scene, const MapBgfx2dIconSpriteFn& iconSprite)
{
    if (!scene.prepared || !mesh.prepare(scene, iconSprite))
        return true;
    quint64 bytes = 0;
    const bool uploaded = uploadMesh(mesh, chunkBuffers, bytes);
    // Set before the result is looked at: the old buffers are gone in either case and the new ones
    // have no colours yet. The marker layers were made for the previous mesh and go for the same
    // reason.
    colorsPending = true;
    releaseMarkerLayers();
    if (!uploaded)
        return false;
    // The counters move only for complete uploads.
    ++meshUploads;
    uploadedBytes += bytes;
    return true;
}

// Replaces the buffers with a new set, one entry per chunk. The old set is released first, so a
// failure does not bring it back. bytes grows by the static data alone, as the dynamic buffers are
// still empty here.
bool MapBgfx2dGpu::uploadMesh(const MapBgfx2dMesh& source, QList<ChunkBuffers>& buffers, quint64& bytes) const
{
    releaseBuffers(buffers);
    buffers.reserve(source.chunks.size());
    for (const MapBgfx2dMeshChunk& chunk : source.chunks) {
        ChunkBuffers b;
        b.lineBuffer = staticVertices(chunk.lineVertices, lineLayout, bytes);
        b.lineIndexBuffer = staticIndices(chunk.lineIndices, bytes);
        b.attachmentBuffer = staticVertices(chunk.attachmentVertices, lineLayout, bytes);
        b.attachmentIndexBuffer = staticIndices(chunk.attachmentIndices, bytes);
        b.attachmentIndexCount = quint32(chunk.attachmentIndices.size());
        b.markerBuffer = staticVertices(chunk.markerVertices, markerLayout, bytes);
        b.markerVertexCount = quint32(chunk.markerVertices.size());
        b.iconBuffer = staticVertices(chunk.iconVertices, iconLayout, bytes);
        b.iconVertexCount = quint32(chunk.iconVertices.size());
        b.chevronBuffer = staticVertices(chunk.chevronVertices, chevronLayout, bytes);
        b.chevronIndexBuffer = staticIndices(chunk.chevronIndices, bytes);
        b.chevronIndexCount = quint32(chunk.chevronIndices.size());
        // One colour per vertex, so each size follows the list of positions it is drawn with.
        // Lines get two sets, the full colours and those without the segments hidden under
        // markers; markers get two as well, the normal and the heatmap colours.
        b.lineColorBuffer = dynamicVertices(chunk.lineVertices.size(), colorLayout);
        b.lineUncoveredColorBuffer = dynamicVertices(chunk.lineVertices.size(), colorLayout);
        b.attachmentColorBuffer = dynamicVertices(chunk.attachmentVertices.size(), colorLayout);
        b.markerColorBuffer = dynamicVertices(chunk.markerVertices.size(), colorLayout);
        b.iconColorBuffer = dynamicVertices(chunk.iconVertices.size(), colorLayout);
        b.chevronAttributeBuffer = dynamicVertices(chunk.chevronVertices.size(), chevronAttributeLayout);
        b.heatmapColorBuffer = dynamicVertices(chunk.markerVertices.size(), colorLayout);
        // Appended before the check so that the handles of an incomplete chunk are in the list and
        // releaseBuffers can reach them.
        buffers.append(b);
        if (!complete(chunk, b))
            return false;
    }
    return true;
}

// Recolours the uploaded mesh. On failure it returns before colorsPending is cleared, so a pending
// update stays pending. The marker layers survive only if no marker changed between hidden,
// translucent and opaque; otherwise they are released.
bool MapBgfx2dGpu::updateColors(const MapBgfx2dColorFn& colour, const MapBgfx2dFlowFn& flow)
{
    bool sameCover = false;
    if (!updateMeshColors(mesh, chunkBuffers, colour, flow, &sameCover))
        return false;
    if (sameCover)
        uploadMarkerLayerColors();
    else
        releaseMarkerLayers();
    ++colorUploads;
    colorsPending = false;
    return true;
}

bool MapBgfx2dGpu::updateMeshColors(const MapBgfx2dMesh& source, QList<ChunkBuffers>& buffers,
                                    const MapBgfx2dColorFn& colour, const MapBgfx2dFlowFn& flow, bool* sameCover)
{
    const QList<MapBgfx2dChunkColors> colors = source.buildColors(colour, flow);
    // Chunks and buffers are paired by index, so a differing count means the buffers do not belong
    // to this mesh.
    if (colors.size() != buffers.size())
        return false;
    // Has to come before the loop below, which overwrites the stored marker colours that this
    // compares against.
    if (sameCover) {
        *sameCover = true;
        for (qsizetype i = 0; i < colors.size() && *sameCover; ++i)
            *sameCover = sameCoverOf(buffers[i].markerColors, colors[i].markerColors);
    }
    for (qsizetype i = 0; i < colors.size(); ++i) {
        ChunkBuffers& b = buffers[i];
        const MapBgfx2dChunkColors& c = colors[i];
        updateDynamic(b.lineColorBuffer, c.lineColors);
        // Also fills lineUncoveredBefore, so the counts always match the colours just uploaded.
        updateDynamic(b.lineUncoveredColorBuffer, uncoveredLineColors(source.chunks[i], colors, i, b.lineUncoveredBefore));
        b.lineColorsOpaqueOrHidden = opaqueOrHidden(c.lineColors);
        updateDynamic(b.attachmentColorBuffer, c.attachmentColors);
        updateDynamic(b.markerColorBuffer, c.markerColors);
        // Kept on the CPU for the cover comparison of the next update.
        b.markerColors = everySixth(c.markerColors);
        updateDynamic(b.iconColorBuffer, c.iconColors);
        updateDynamic(b.chevronAttributeBuffer, c.chevronAttributes);
        updateDynamic(b.heatmapColorBuffer, c.heatmapColors);
    }
    return true;
}

bool MapBgfx2dGpu::setHighlights(const MapBgfx2dScene& selectionScene, const MapBgfx2dColorFn& selectionColour,
                                 bool hasError, const MapBgfx2dScene& errorScene, const MapBgfx2dColorFn& errorColour)
{
    selectionHasError = hasError;
    // Both layers are set before the results are combined; a direct && would skip the errors after
    // a failed selection.
    const bool selection = setHighlightLayer(selectionLayer, selectionScene, selectionColour);
    const bool errors = setHighlightLayer(errorLayer, errorScene, errorColour);
    return selection && errors;
}

// Rebuilds one highlight layer from nothing. An empty scene releases the layer's buffers and
// counts as success.
bool MapBgfx2dGpu::setHighlightLayer(HighlightLayer& layer, const MapBgfx2dScene& scene,
                                     const MapBgfx2dColorFn& colour) const
{
    layer.mesh.clear();
    layer.mesh.chevronsEnabled = false;
    if (scene.polylines.isEmpty() && scene.points.isEmpty()) {
        releaseBuffers(layer.buffers);
        return true;
    }
    // Unlike in synchronize the result is not consulted, because the layer was just cleared and
    // its buffers are rebuilt in any case. Highlights pass no icon function here and no flow
    // function below.
    layer.mesh.prepare(scene, {});
    // Highlight uploads stay out of uploadedBytes.
    quint64 ignored = 0;
    if (uploadMesh(layer.mesh, layer.buffers, ignored) && updateMeshColors(layer.mesh, layer.buffers, colour, {}))
        return true;
    // Drops a partly built layer, so that a failure leaves no buffers behind instead of some
    // chunks without colours.
    releaseBuffers(layer.buffers);
    return false;
}

// A buffer handle added to ChunkBuffers and created in uploadMesh must join the list of its type
// here, or it outlives its chunk. Clearing the list also drops the marker colours and segment
// counts kept on the CPU.
void MapBgfx2dGpu::releaseBuffers(QList<ChunkBuffers>& buffers)
{
    for (ChunkBuffers& b : buffers) {
        for (zgfx::VertexBufferHandle* h : {&b.lineBuffer, &b.attachmentBuffer, &b.markerBuffer, &b.iconBuffer,
                                            &b.chevronBuffer})
            mapBgfxDestroyHandle(*h);
        for (zgfx::IndexBufferHandle* h :
             {&b.lineIndexBuffer, &b.attachmentIndexBuffer, &b.chevronIndexBuffer})
            mapBgfxDestroyHandle(*h);
        for (zgfx::DynamicVertexBufferHandle* h : {&b.lineColorBuffer, &b.lineUncoveredColorBuffer,
                                                   &b.attachmentColorBuffer, &b.markerColorBuffer,
                                                   &b.iconColorBuffer, &b.chevronAttributeBuffer,
                                                   &b.heatmapColorBuffer})
            mapBgfxDestroyHandle(*h);
    }
    buffers.clear();
}

// Frees the buffers of the main mesh but keeps the mesh itself and the highlight layers.
void MapBgfx2dGpu::releaseChunks()
{
    releaseBuffers(chunkBuffers);
    colorsPending = true;
    releaseMarkerLayers();
}

// Gives back everything initialize and the uploads created. The two lists have to name the same
// uniforms and programs as createUniforms, loadPrograms and loadStampProgram. The meshes are
// cleared too, as their buffers no longer exist.
void MapBgfx2dGpu::release()
{
    releaseChunks();
    releaseBuffers(selectionLayer.buffers);
    releaseBuffers(errorLayer.buffers);
    selectionLayer.mesh.clear();
    errorLayer.mesh.clear();
    mesh.clear();
    mapBgfxDestroyHandle(iconAtlas);
    for (zgfx::UniformHandle* h : {&markerHeadsSampler, &markerEntriesSampler, &markerColorsSampler, &markerLayersUniform,
                                   &iconAtlasSampler, &cameraUniform, &pixelUniform, &lineStyleUniform, &markerStyleUniform,
                                   &iconStyleUniform, &flowStyleUniform, &flowLimitsUniform, &heatmapStyleUniform,
                                   &samplePositionsUniform})
        mapBgfxDestroyHandle(*h);
    for (zgfx::ProgramHandle* h :
         {&pointProgram, &lineProgram, &lineStampProgram, &linePairProgram, &markerStampProgram, &markerLayersProgram, &iconProgram,
          &flowProgram, &heatmapProgram})
        mapBgfxDestroyHandle(*h);
}

void MapBgfx2dGpu::setCameraUniforms(const MapBgfx2dMeshChunk& chunk, const MapBgfx2d::Camera& camera) const
{
    // Picks the copy of the world nearest the camera for the chunk as a whole, so its vertices
    // stay together. With the camera at 0.98 and the origin at 0.03 the shift is 1, which puts the
    // chunk 0.05 to the right of the centre.
    const double shift = std::round(camera.centerX - chunk.originX);
    const double w = camera.viewportWidth, h = camera.viewportHeight, s = camera.scale;
    // The first two values are the chunk's origin in clip space, the last two the clip units per
    // world unit. The subtraction runs in double and only the small result becomes float, which
    // keeps deep zooms steady. For scale 256, a 1024 by 512 viewport, centre (0.5, 0.5) and origin
    // (0.25, 0.5) they are -0.125, 0, 0.5 and -1.
    const float cameraValue[4] = {float((chunk.originX + shift - camera.centerX) * 2.0 * s / w),
                                  float((chunk.originY - camera.centerY) * -2.0 * s / h), float(2.0 * s / w),
                                  float(-2.0 * s / h)};
    // The size of one logical pixel in clip units, 0.002 across for a width of 1000. Y is negative
    // because screen y runs down and clip y up.
    const float pixel[4] = {float(2.0 / w), float(-2.0 / h), 0.0f, 0.0f};
    zgfx::setUniform(cameraUniform, cameraValue);
    zgfx::setUniform(pixelUniform, pixel);
}

void MapBgfx2dGpu::setStyle(zgfx::UniformHandle uniform, float x, float y, float z, float w) const
{
    const float value[4] = {x, y, z, w};
    zgfx::setUniform(uniform, value);
}

/*
 * Puts the globe's pipe network on the screen: vertex lists from the scene become GPU buffers, and
 * a fixed sequence of passes draws them. A frame enters through render, which collects changes as
 * bits in dirtyStreams, uploads the marked streams, then derives the uniforms and the chunk ranges
 * in view and submits the passes. Links and junctions are drawn as ranges chosen by the chunks,
 * the other streams whole. The chunks, the link indices and the order of the junction vertices
 * must come from the same build, which is why the chunks are refreshed before any stream is
 * uploaded. Initialization must succeed first; until then render returns an empty result.
 */
#include "map/render/map_bgfx_globe_network.h"

#include "map/globe/map_globe_render_frame.h"
#include "map/map_view_limits.h"
#include "map/render/map_bgfx_backend.h"
#include "map/render/map_bgfx_gpu_handles.h"
#include "map/render/map_bgfx_mip_texture.h"

#include <QDebug>

#include <algorithm>
#include <limits>

namespace {

struct ProgramNames {
    const char* vertex;
    const char* fragment;
};

// Indexed by the Program enum, so the rows must stay in that enum's order. Variants share stages:
// the x-ray programs replace only the fragment shader, and flow chevrons only the link vertex
// shader.
constexpr ProgramNames kProgramNames[MapBgfxGlobeNetwork::ProgramCount] = {
    {"vs_globe_link", "fs_globe_link"},       {"vs_globe_link", "fs_globe_link_xray"},
    {"vs_globe_flow", "fs_globe_link"},       {"vs_globe_node", "fs_globe_node"},
    {"vs_globe_junction", "fs_globe_junction"}, {"vs_globe_junction", "fs_globe_junction_xray"},
    {"vs_globe_icon", "fs_globe_icon"},       {"vs_globe_model", "fs_globe_model"}};

// The blend factors expect colours already multiplied by their alpha. Half-transparent red is
// (0.5, 0, 0, 0.5) and gives (1, 0.5, 0.5) over white; passing (1, 0, 0, 0.5) would come out too
// bright.
constexpr uint64_t kBlendedState = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A
    | zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_ONE, zgfx::STATE_BLEND_INV_SRC_ALPHA)
    | zgfx::STATE_MSAA;
// Without a depth test these draws cover whatever is already there, so their place in the pass
// order alone decides what stays visible.
constexpr uint64_t kOverlayState = kBlendedState;
// Tests depth without writing it, so what is drawn this way never hides a later pass.
// Less-or-equal lets a later stream at exactly the same depth as an earlier one still show.
constexpr uint64_t kDepthTestState = kBlendedState | zgfx::STATE_DEPTH_TEST_LEQUAL;
constexpr uint64_t kDepthState = kDepthTestState | zgfx::STATE_WRITE_Z;
constexpr uint64_t kModelState = kDepthState | zgfx::STATE_CULL_CW;

constexpr uint32_t kAlbedoSampling = zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP;

// Largest side in framebuffer pixels of a link segment drawn as a point:
// the square round a longer one shades far more than its ribbon.
constexpr double kMostLinkPointSide = 24.0;

// A positive size is pixels, a negative one minus metres.
float encodedSize(NetworkSymbologySizeUnit unit, double pixels, double metres)
{
    // Zero is the same in both units, and halving the result keeps the sign, so callers may scale
    // the encoded value.
    return float(unit == NetworkSymbologySizeUnit::Pixels ? pixels : -metres);
}

template <typename Record>
quint64 byteSize(const QList<Record>& list)
{
    // Computed in 64 bits so that uploadStream can compare the size with the 32-bit limit before
    // it is narrowed.
    return quint64(list.size()) * sizeof(Record);
}

// Hands the list's bytes to the device without copying them: a shared copy
// of the list keeps them unchanged until the device is done, however the
// scene changes its own list meanwhile.
template <typename Record>
const zgfx::Memory* keptReference(const QList<Record>& list)
{
    // The copy shares its data with the source, and reading through constData does not detach it.
    // A later change to the scene's list detaches that list instead, and the release callback
    // deletes this copy once the device has read it.
    auto* kept = new QList<Record>(list);
    return zgfx::makeRef(
        kept->constData(), uint32_t(byteSize(*kept)),
        [](void*, void* userData) { delete static_cast<QList<Record>*>(userData); }, kept);
}

// Uploads 32-bit indices into the buffer, made when it has none; false
// when it cannot be made.
bool uploadIndices(zgfx::DynamicIndexBufferHandle* buffer, const QList<quint32>& indices,
                   MapBgfxGlobeNetwork::FrameResult* result)
{
    // The first size is no limit: the resize flag lets later updates hand over longer lists to the
    // same buffer.
    if (!zgfx::isValid(*buffer))
        *buffer = zgfx::createDynamicIndexBuffer(quint32(indices.size()),
                                                 zgfx::BUFFER_INDEX32 | zgfx::BUFFER_ALLOW_RESIZE);
    if (!zgfx::isValid(*buffer))
        return false;
    zgfx::update(*buffer, 0, keptReference(indices));
    result->uploadedBytes += byteSize(indices);
    return true;
}

} // namespace

// Describes the vertex structs to the device, then loads the programs and creates the uniforms. A
// layout mismatch returns before any handle exists; a later failure goes through release, so a
// false result leaves no half-made set behind.
bool MapBgfxGlobeNetwork::initialize()
{
    using zgfx::Attrib;
    using zgfx::AttribType;
    const auto f = AttribType::Float;
    // Attributes follow the byte order of MapNetworkLinkVertex. Sixteen floats take 64 bytes and
    // the skip passes over 8 more that the shaders do not read, a stride of 72.
    linkLayout.begin(zgfx::RendererType::Noop)
        .add(Attrib::Position, 3, f)
        .add(Attrib::TexCoord0, 3, f)
        .add(Attrib::TexCoord1, 2, f)
        .add(Attrib::Color0, 4, f)
        .add(Attrib::TexCoord2, 1, f)
        .add(Attrib::TexCoord3, 3, f)
        .skip(8)
        .end();
    nodeLayout.begin(zgfx::RendererType::Noop)
        .add(Attrib::Position, 3, f)
        .add(Attrib::TexCoord1, 2, f)
        .add(Attrib::Color0, 4, f)
        .add(Attrib::TexCoord2, 1, f)
        .add(Attrib::TexCoord4, 1, f)
        .skip(8)
        .end();
    iconLayout.begin(zgfx::RendererType::Noop)
        .add(Attrib::Position, 3, f)
        .add(Attrib::TexCoord1, 2, f)
        .add(Attrib::TexCoord5, 2, f)
        .add(Attrib::Color0, 4, f)
        .skip(8)
        .end();
    // Ten floats and twelve half floats make 40 + 24 = 64 bytes, so no skip is needed here.
    junctionLayout.begin(zgfx::RendererType::Noop)
        .add(Attrib::Position, 3, f)
        .add(Attrib::TexCoord1, 2, f)
        .add(Attrib::Color0, 4, f)
        .add(Attrib::TexCoord2, 1, f)
        .add(Attrib::TexCoord3, 4, AttribType::Half)
        .add(Attrib::TexCoord4, 4, AttribType::Half)
        .add(Attrib::TexCoord5, 4, AttribType::Half)
        .end();
    modelLayout.begin(zgfx::RendererType::Noop)
        .add(Attrib::Position, 3, f)
        .add(Attrib::Normal, 3, f)
        .add(Attrib::TexCoord5, 2, f)
        .add(Attrib::TexCoord2, 1, f)
        .skip(4)
        .end();
    // Compares total sizes only. Swapping two fields of equal size in a struct keeps the stride,
    // so the layout above has to be changed by hand along with it.
    if (linkLayout.getStride() != sizeof(MapNetworkLinkVertex)
        || nodeLayout.getStride() != sizeof(MapNetworkNodeVertex)
        || iconLayout.getStride() != sizeof(MapNetworkIconVertex)
        || junctionLayout.getStride() != sizeof(JunctionVertex)
        || modelLayout.getStride() != sizeof(MapGlobeTankModelVertex)) {
        qWarning() << "bgfx globe network: vertex layouts do not match the scene's vertex structs";
        return false;
    }

    for (int p = 0; p < ProgramCount; ++p)
        programs[p] = MapBgfxBackend::loadProgram(kProgramNames[p].vertex, kProgramNames[p].fragment);

    const auto vec4 = [](const char* name) {
        return zgfx::createUniform(name, zgfx::UniformType::Vec4, 1);
    };
    viewProjUniform = zgfx::createUniform("u_net_view_proj", zgfx::UniformType::Mat4, 1);
    viewportUniform = vec4("u_net_viewport");
    paramsUniform = vec4("u_net_params");
    cameraRightUniform = vec4("u_net_camera_right");
    cameraUpUniform = vec4("u_net_camera_up");
    cameraEyeUniform = vec4("u_net_camera_eye");
    framebufferUniform = vec4("u_net_framebuffer");
    iconSampler = zgfx::createUniform("s_net_icons", zgfx::UniformType::Sampler, 1);
    albedoSampler = zgfx::createUniform("s_net_albedo", zgfx::UniformType::Sampler, 1);

    const zgfx::Caps* caps = zgfx::getCaps();
    // Without capabilities the limit is 0, which makes the chunks draw quads and ribbons instead
    // of points.
    maxJunctionPointSide = caps ? caps->limits.maxPointSize : 0.0;
    // A device limit of 64 gives 64 for junctions and 24 for links; a limit of 16 gives 16 for
    // both.
    maxLinkPointSide = std::min(maxJunctionPointSide, kMostLinkPointSide);
    markAll();
    if (ready())
        return true;
    // The flags are printed in the order of the Program enum, so the position of a false tells
    // which program failed. If they are all true, a uniform or sampler was the cause.
    QDebug warning = qWarning();
    warning << "bgfx globe network unavailable: programs";
    for (const zgfx::ProgramHandle program : programs)
        warning << zgfx::isValid(program);
    release();
    return false;
}

// One missing program or uniform disables the whole network, so the passes need not check programs
// one by one.
bool MapBgfxGlobeNetwork::ready() const
{
    return std::all_of(programs.begin(), programs.end(),
                       [](zgfx::ProgramHandle p) { return zgfx::isValid(p); })
        && zgfx::isValid(viewProjUniform) && zgfx::isValid(viewportUniform)
        && zgfx::isValid(paramsUniform) && zgfx::isValid(cameraRightUniform)
        && zgfx::isValid(cameraUpUniform) && zgfx::isValid(cameraEyeUniform)
        && zgfx::isValid(framebufferUniform)
        && zgfx::isValid(iconSampler) && zgfx::isValid(albedoSampler);
}

// The counts are reset along with the handles: submitStream skips a stream with no vertices, and a
// junction point count of 0 forces those indices to be made again. The chunks are marked stale
// because refreshChunks is where the link index buffers are filled; an unchanged junction list
// would otherwise let it return early and leave the links without indices.
void MapBgfxGlobeNetwork::destroyBuffers()
{
    for (Buffer& buffer : buffers) {
        mapBgfxDestroyHandle(buffer.handle);
        buffer.vertexCount = 0;
    }
    mapBgfxDestroyHandle(linkIndexBuffer);
    mapBgfxDestroyHandle(linkPointIndexBuffer);
    mapBgfxDestroyHandle(junctionPointIndexBuffer);
    junctionPointIndexCount = 0;
    chunksStale = true;
}

void MapBgfxGlobeNetwork::release()
{
    // Clearing `tried` below matters as much as destroying the texture, since prepareModelTextures
    // makes no second attempt while it is set.
    destroyBuffers();
    for (ModelTexture* texture : {&reservoirAlbedo, &tankAlbedo}) {
        mapBgfxDestroyHandle(texture->handle);
        texture->tried = false;
    }
    for (zgfx::UniformHandle* uniform :
         {&framebufferUniform, &albedoSampler, &iconSampler, &cameraEyeUniform, &cameraUpUniform,
          &cameraRightUniform, &paramsUniform, &viewportUniform, &viewProjUniform})
        mapBgfxDestroyHandle(*uniform);
    for (auto program = programs.rbegin(); program != programs.rend(); ++program)
        mapBgfxDestroyHandle(*program);
    markAll();
}

// The order matters: changes are gathered first, then uploaded, and only then are textures, chunk
// ranges and passes worked out, as these read the vertex counts and index buffers the upload
// leaves behind. A zero width or height is accepted, and the divisions by size further on are
// clamped for it.
MapBgfxGlobeNetwork::FrameResult MapBgfxGlobeNetwork::render(zgfx::ViewId view,
                                                             const MapGlobeCamera& camera,
                                                             const QSize& size,
                                                             zgfx::TextureHandle iconTexture)
{
    FrameResult result;
    if (!ready() || size.width() < 0 || size.height() < 0)
        return result;
    synchronize();
    // Vertices are stored relative to the render origin, so moving it invalidates what has been
    // uploaded.
    if (scene.setRenderOriginEcef(camera.renderOriginEcef()))
        markAll();
    if (!scene.hasGeometry())
        return result;
    // Reached only with geometry present, so a terrain change that arrives earlier stays pending
    // until there is something to move. Streams are marked only if heights really changed, and the
    // chunks go stale with them because their boxes and coverage come from the vertex positions.
    if (terrainRevision != appliedTerrainRevision) {
        appliedTerrainRevision = terrainRevision;
        if (scene.refreshDemandPointHeights()) {
            markDirty(DirtyBase | DirtyHighlights | DirtyIconsAndModels);
            chunksStale = true;
        }
    }
    // The viewport height divided by the height of the world slice seen at the orbit distance.
    // With a half-angle tangent of 0.5, 1000 pixels at 2000 m give 1000 / (2000 * 2 * 0.5) = 0.5
    // pixels per metre. The 1 m floor keeps the division finite.
    const double pixelsPerMetre =
        size.height() / (std::max(camera.orbitDistanceM(), 1.0) * 2.0 * MapViewLimits::kTanHalfFieldOfView);
    // Only models sized in pixels and chevron counts follow the screen scale;
    // the rest keep their vertices through a zoom.
    const auto rebuilt = scene.setFlowDirectionPixelsPerMeter(pixelsPerMetre);
    if (rebuilt.flowDirections)
        markDirty(DirtyFlow);
    if (rebuilt.models)
        markDirty(DirtyIconsAndModels);
    if (dirtyStreams != 0)
        uploadStreams(&result);
    prepareModelTextures();
    const MapGlobeRenderFrame frame =
        mapGlobeBuildRenderFrame(camera, scene, appliedSymbology, size, size);
    submitPasses(view, frameUniforms(frame, size), chunks.draws(chunkView(frame, size)),
                 iconTexture, &result);
    return result;
}

// A texture is made only once its models have vertices on the GPU, so a network without tanks or
// reservoirs never pays for the images.
void MapBgfxGlobeNetwork::prepareModelTextures()
{
    const auto prepare = [this](Stream stream, ModelTexture* texture, QImage (*image)()) {
        if (texture->tried || buffers[stream].vertexCount == 0 || !zgfx::isValid(buffers[stream].handle))
            return;
        // Set before the attempt, so a failure is logged once and not repeated every frame;
        // release allows another try.
        texture->tried = true;
        texture->handle = mapBgfxCreateMipmappedTexture(image(), kAlbedoSampling);
        if (!zgfx::isValid(texture->handle))
            qWarning() << "bgfx globe network: a model texture is unavailable; those models are not drawn";
    };
    prepare(TankModels, &tankAlbedo, mapGlobeTankAlbedoImage);
    prepare(ReservoirModels, &reservoirAlbedo, mapGlobeReservoirAlbedoImage);
}

MapBgfxGlobeNetworkChunks::View MapBgfxGlobeNetwork::chunkView(const MapGlobeRenderFrame& frame,
                                                               const QSize& size) const
{
    MapBgfxGlobeNetworkChunks::View v;
    v.viewProjection = frame.viewProjection;
    v.viewport = size;
    // The radius stays 0 while junctions are hidden, as spheres that are not drawn cannot cover a
    // segment. In pixels, the halving of the diameter cancels the doubling in the view height: 8
    // pixels at 2000 m, with a tangent of 0.5 and 1000 rows, give 8 * 2000 * 0.5 / 1000 = 8 m.
    if (appliedSymbology.nodesVisible) {
        // As the junction shader sizes its spheres.
        v.junctionRadiusM = frame.nodeSizeUnit == NetworkSymbologySizeUnit::Pixels
            ? frame.nodeSizePx * std::max(frame.orbitDistanceM, 1e-6)
                * MapViewLimits::kTanHalfFieldOfView / std::max(size.height(), 1)
            : 0.5 * frame.nodeSizeM;
    }
    if (frame.linkThicknessUnit == NetworkSymbologySizeUnit::Pixels)
        v.linkHalfWidthPx = 0.5 * frame.linkThicknessPx;
    else
        v.linkHalfWidthM = 0.5 * frame.linkThicknessM;
    const QSize framebuffer = framebufferFor(size);
    // The larger axis ratio is taken so that a size in framebuffer pixels is not underestimated
    // when it is held against the point limits. A viewport of 800 x 600 on a framebuffer of 1600 x
    // 1200 gives 2.
    v.framebufferScale = std::max(double(framebuffer.width()) / std::max(size.width(), 1),
                                  double(framebuffer.height()) / std::max(size.height(), 1));
    // Points are offered only when the index buffer reaches the last junction: 600 vertices need
    // 100 entries. Otherwise the limit stays 0 and the junctions remain quads.
    if (zgfx::isValid(junctionPointIndexBuffer)
        && junctionPointIndexCount >= buffers[Junctions].vertexCount / 6)
        v.maxPointSide = maxJunctionPointSide;
    if (zgfx::isValid(linkPointIndexBuffer))
        v.maxLinkPointSide = maxLinkPointSide;
    return v;
}

// An unset framebuffer size, or one with a side of zero, means one framebuffer pixel per viewport
// pixel.
QSize MapBgfxGlobeNetwork::framebufferFor(const QSize& viewport) const
{
    return framebufferSize.isEmpty() ? viewport : framebufferSize;
}

MapBgfxGlobeNetwork::FrameUniforms MapBgfxGlobeNetwork::frameUniforms(
    const MapGlobeRenderFrame& frame, const QSize& size) const
{
    const zgfx::Caps* caps = zgfx::getCaps();
    const bool zeroToOneDepth = caps && !caps->homogeneousDepth;
    FrameUniforms u;
    // The matrix is stored by columns, so the depth row is element 2 of each column and can be
    // remapped column by column. Depth -w becomes 0 and w stays w; without this, a device with
    // 0..w depth would clip the nearer half of the range.
    const float* m = frame.viewProjection.constData();
    for (int column = 0; column < 4; ++column) {
        const float* in = m + 4 * column;
        float* out = u.viewProj + 4 * column;
        out[0] = in[0];
        out[1] = in[1];
        // OpenGL-style depth -w..w lands in 0..w.
        out[2] = zeroToOneDepth ? 0.5f * in[2] + 0.5f * in[3] : in[2];
        out[3] = in[3];
    }
    // The last two components are signed half sizes: a 3 pixel link gives 1.5, a 10 m node gives
    // -5. The chunk view halves the same sizes, and the two must agree or segments would be
    // dropped that the spheres do not cover.
    u.viewport = QVector4D(
        float(size.width()), float(size.height()),
        0.5f * encodedSize(frame.linkThicknessUnit, frame.linkThicknessPx, frame.linkThicknessM),
        0.5f * encodedSize(frame.nodeSizeUnit, frame.nodeSizePx, frame.nodeSizeM));
    // The icon size is passed whole, unlike the half sizes above. The last two components are a
    // scale and an offset that bring normalized depth to 0..1 on either kind of device: -1 * 0.5 +
    // 0.5 = 0, and 1 * 0.5 + 0.5 = 1.
    u.params = QVector4D(float(frame.orbitDistanceM),
                         encodedSize(frame.iconSizeUnit, frame.iconSizePx, frame.iconSizeM),
                         zeroToOneDepth ? 1.0f : 0.5f, zeroToOneDepth ? 0.0f : 0.5f);
    u.cameraRight = QVector4D(frame.cameraBasis.right, 0.0f);
    u.cameraUp = QVector4D(frame.cameraBasis.up, 0.0f);
    u.cameraEye = QVector4D(frame.cameraBasis.eye, 0.0f);
    const QSize framebuffer = framebufferFor(size);
    // The two zeros are places for the point flags, which submitStream fills in for each range.
    u.framebuffer = QVector4D(float(framebuffer.width()), float(framebuffer.height()), 0.0f, 0.0f);
    return u;
}

// The sequence of passes is the layering of the picture. Overlay passes ignore depth and cover
// what came before them, while depth passes sort themselves against the terrain and one another.
void MapBgfxGlobeNetwork::submitPasses(zgfx::ViewId view, const FrameUniforms& uniforms,
                                       const MapBgfxGlobeNetworkChunks::Draws& chunkDraws,
                                       zgfx::TextureHandle iconTexture, FrameResult* result) const
{
    const bool junctions = appliedSymbology.nodesVisible;
    const auto pass = [&](Stream stream, Program program, uint64_t state,
                          zgfx::TextureHandle texture = zgfx::TextureHandle(),
                          zgfx::UniformHandle sampler = zgfx::UniformHandle()) {
        // Only these two streams have chunk ranges; a null pointer makes submitStream draw the
        // whole buffer.
        const Ranges* ranges = stream == Links ? &chunkDraws.links
            : stream == Junctions              ? &chunkDraws.junctions
                                               : nullptr;
        // The link and junction shaders antialias their edges themselves;
        // multisampling would smooth only where the whole network meets
        // terrain or itself in depth, at a third of these passes' time on a
        // software rasteriser.
        submitStream(view, buffers[stream], programs[program],
                     ranges ? state & ~zgfx::STATE_MSAA : state, uniforms, texture, sampler, result,
                     ranges);
    };
    // Solid mode first lays the network down without a depth test, so parts below the ground show,
    // and the depth passes that follow draw it again in proper order. Selected links are absent
    // here because their only pass is already an overlay.
    if (undergroundMode == MapUndergroundMode::Solid) {
        pass(Links, LinkProgram, kOverlayState);
        pass(Nodes, NodeProgram, kOverlayState);
        if (junctions)
            pass(Junctions, JunctionProgram, kOverlayState);
        pass(SelectedNodes, NodeProgram, kOverlayState);
        pass(DiagnosticLinks, LinkProgram, kOverlayState);
        pass(DiagnosticNodes, NodeProgram, kOverlayState);
    }
    pass(Links, LinkProgram, kDepthState);
    pass(FlowDirections, FlowProgram, kDepthTestState);
    pass(Nodes, NodeProgram, kDepthState);
    if (junctions)
        pass(Junctions, JunctionProgram, kDepthState);
    // A model whose texture could not be made is left out, not drawn bare.
    if (zgfx::isValid(tankAlbedo.handle))
        pass(TankModels, ModelProgram, kModelState, tankAlbedo.handle, albedoSampler);
    if (zgfx::isValid(reservoirAlbedo.handle))
        pass(ReservoirModels, ModelProgram, kModelState, reservoirAlbedo.handle, albedoSampler);
    // Selected links ignore depth and so cover the nodes drawn earlier; the selected nodes follow
    // to appear on top of them.
    pass(SelectedLinks, LinkProgram, kOverlayState);
    pass(SelectedNodes, NodeProgram, kDepthState);
    pass(DiagnosticLinks, LinkProgram, kDepthState);
    pass(DiagnosticNodes, NodeProgram, kDepthState);
    if (undergroundMode == MapUndergroundMode::XRay) {
        pass(UndergroundLinks, LinkXRayProgram, kOverlayState);
        if (junctions)
            pass(UndergroundJunctions, JunctionXRayProgram, kOverlayState);
    }
    // Icons come last, over everything else in the network, and are left out while there is no
    // texture for them.
    if (zgfx::isValid(iconTexture))
        pass(Icons, IconProgram, kOverlayState, iconTexture, iconSampler);
}

void MapBgfxGlobeNetwork::submitStream(zgfx::ViewId view, const Buffer& buffer,
                                       zgfx::ProgramHandle program, quint64 state,
                                       const FrameUniforms& uniforms, zgfx::TextureHandle texture,
                                       zgfx::UniformHandle sampler, FrameResult* result,
                                       const Ranges* ranges) const
{
    // Covers streams that are empty, too large for one update or without a buffer, so the passes
    // can name any stream unconditionally.
    if (buffer.vertexCount == 0 || !zgfx::isValid(buffer.handle))
        return;
    // The link stream is recognised by its address, so the caller must pass the element of
    // `buffers` itself and not a copy.
    const bool indexed = ranges && &buffer == &buffers[Links];
    // There is no fallback to unindexed drawing, because link ranges count indices and would pick
    // the wrong vertices.
    if (indexed && !zgfx::isValid(linkIndexBuffer))
        return;
    // Stands in when no ranges are given. An empty list of ranges is different: nothing is in
    // view, and nothing is drawn.
    const Ranges whole = {{0, buffer.vertexCount}};
    for (const MapBgfxGlobeNetworkChunks::Range& range : ranges ? *ranges : whole) {
        // A copy for this range, so that the point flags set below do not carry over to a
        // following range of quads or ribbons.
        QVector4D framebuffer = uniforms.framebuffer;
        if (range.points) {
            // The first of each junction's or segment's six vertices.
            zgfx::setVertexBuffer(0, buffer.handle, 0, buffer.vertexCount);
            // Ranges count six entries per item and the point buffers hold one, so first 120 and
            // count 60 become first 20 and count 10. Entry 20 of the junction buffer is vertex 120
            // again.
            zgfx::setIndexBuffer(indexed ? linkPointIndexBuffer : junctionPointIndexBuffer,
                                 range.first / 6, range.count / 6);
            framebuffer.setZ(1.0f);
            // Hidden parts may be left out only where depth decides.
            framebuffer.setW((state & zgfx::STATE_DEPTH_TEST_MASK) != 0 ? 1.0f : 0.0f);
        } else if (indexed) {
            // Link indices are positions in the whole stream, so the whole buffer is bound and the
            // range selects indices only.
            zgfx::setVertexBuffer(0, buffer.handle, 0, buffer.vertexCount);
            zgfx::setIndexBuffer(linkIndexBuffer, range.first, range.count);
        } else {
            // Junction ranges can address vertices directly because the junctions were uploaded
            // chunk after chunk.
            zgfx::setVertexBuffer(0, buffer.handle, range.first, range.count);
        }
        zgfx::setUniform(viewProjUniform, uniforms.viewProj);
        const std::pair<zgfx::UniformHandle, const QVector4D*> vectors[] = {
            {viewportUniform, &uniforms.viewport},       {paramsUniform, &uniforms.params},
            {cameraRightUniform, &uniforms.cameraRight}, {cameraUpUniform, &uniforms.cameraUp},
            {cameraEyeUniform, &uniforms.cameraEye},     {framebufferUniform, &framebuffer}};
        for (const auto& [uniform, value] : vectors) {
            const float v[4] = {value->x(), value->y(), value->z(), value->w()};
            zgfx::setUniform(uniform, v);
        }
        if (zgfx::isValid(texture))
            zgfx::setTexture(0, sampler, texture);
        zgfx::setState(range.points ? state | zgfx::STATE_PT_POINTS | zgfx::STATE_PARTS : state);
        // Discarding everything drops the bound buffers, texture and state after the draw, which
        // is why the loop sets them again for each range.
        zgfx::submit(view, program, 0, zgfx::DISCARD_ALL);
        ++result->drawCalls;
    }
}

// One entry per junction instance, in the scene's order, as build matches the two lists by
// position. Only full alpha counts as opaque: at 0.99 a segment beneath would still shine through,
// so such a sphere must not be used to drop segments.
QList<MapBgfxGlobeNetworkChunks::JunctionDrawn> MapBgfxGlobeNetwork::junctionsDrawn() const
{
    using Drawn = MapBgfxGlobeNetworkChunks::JunctionDrawn;
    const QList<MapGlobeJunctionInstance>& instances = scene.junctionInstances();
    QList<Drawn> drawn;
    drawn.reserve(instances.size());
    for (const MapGlobeJunctionInstance& instance : instances) {
        float colour[4];
        drawn.append(!junctionColor(instance.entityIndex, colour) ? Drawn::No
                         : colour[3] >= 1.0f                      ? Drawn::Opaque
                                                                  : Drawn::Translucent);
    }
    return drawn;
}

// Rebuilds the chunks only if the geometry is stale or a junction changed between hidden,
// translucent and opaque. Recolouring an opaque junction to another opaque colour ends at the
// second check, and just the vertices are uploaded.
void MapBgfxGlobeNetwork::refreshChunks(FrameResult* result)
{
    if (!chunksStale && !(dirtyStreams & DirtyJunctions))
        return;
    QList<MapBgfxGlobeNetworkChunks::JunctionDrawn> drawn = junctionsDrawn();
    if (!chunksStale && drawn == chunkJunctionsDrawn)
        return;
    // The render origin is measured from the Earth's centre, so its normalized direction serves as
    // the local up.
    const GeoWgs84Ellipsoid::EcefPositionD origin = scene.renderOriginEcef();
    chunks.build(scene.linkVertices(), scene.junctionInstances(), drawn,
                 QVector3D(float(origin.x), float(origin.y), float(origin.z)).normalized());
    chunkJunctionsDrawn = std::move(drawn);
    chunksStale = false;
    // The junctions are uploaded in the chunks' order.
    dirtyStreams |= DirtyJunctions;
    const QList<quint32>& indices = chunks.linkIndices();
    if (indices.isEmpty())
        return;
    if (!uploadIndices(&linkIndexBuffer, indices, result)) {
        // Tried again with the next upload of the links.
        chunksStale = true;
        return;
    }
    uploadLinkPointIndices(result);
}

// Takes the first index of each group of six, keeping the order of the link indices, so a range
// divided by six finds the same segments. A failure needs no handling here: chunkView sees the
// invalid buffer and keeps the ribbons.
void MapBgfxGlobeNetwork::uploadLinkPointIndices(FrameResult* result)
{
    const QList<quint32>& indices = chunks.linkIndices();
    QList<quint32> points(indices.size() / 6);
    for (qsizetype i = 0; i < points.size(); ++i)
        points[i] = indices[6 * i];
    uploadIndices(&linkPointIndexBuffer, points, result);
}

void MapBgfxGlobeNetwork::uploadJunctionPointIndices(FrameResult* result)
{
    // The pattern 0, 6, 12 and so on does not depend on which junctions are present, so a longer
    // buffer also serves a shorter list and only growth needs an upload.
    const quint32 needed = buffers[Junctions].vertexCount / 6;
    if (needed <= junctionPointIndexCount)
        return;
    QList<quint32> indices(needed);
    for (quint32 i = 0; i < needed; ++i)
        indices[i] = 6 * i;
    if (uploadIndices(&junctionPointIndexBuffer, indices, result))
        junctionPointIndexCount = needed;
}

void MapBgfxGlobeNetwork::uploadStreams(FrameResult* result)
{
    static constexpr std::pair<quint32, Stream> kStreamsByBit[] = {
        {DirtyBase, Links},
        {DirtyBase, Nodes},
        {DirtyHighlights, SelectedLinks},
        {DirtyHighlights, SelectedNodes},
        {DirtyHighlights, DiagnosticLinks},
        {DirtyHighlights, DiagnosticNodes},
        {DirtyFlow, FlowDirections},
        {DirtyIconsAndModels, Icons},
        {DirtyIconsAndModels, TankModels},
        {DirtyIconsAndModels, ReservoirModels},
        {DirtyUnderground, UndergroundLinks},
        {DirtyUnderground, UndergroundJunctions},
        {DirtyJunctions, Junctions}};
    // Must run before the loop: a rebuild sets the junction bit, which the loop then picks up, and
    // the junction upload reads the order and neighbours of the new chunks.
    if (dirtyStreams & (DirtyBase | DirtyJunctions))
        refreshChunks(result);
    for (const auto& [bit, stream] : kStreamsByBit) {
        if (dirtyStreams & bit)
            uploadStream(stream, result);
    }
    dirtyStreams = 0;
}

void MapBgfxGlobeNetwork::uploadStream(Stream stream, FrameResult* result)
{
    const auto upload = [&](const auto& list, const zgfx::VertexLayout& layout) {
        Buffer& buffer = buffers[stream];
        // Set before anything can return, so an emptied stream stops being drawn even though its
        // old buffer is kept. At 72 bytes a vertex, the 32-bit limit allows about 59.6 million
        // link vertices.
        const quint64 bytes = byteSize(list);
        // A stream past what one update can carry is not drawn at all.
        buffer.vertexCount = bytes <= std::numeric_limits<uint32_t>::max() ? quint32(list.size()) : 0;
        if (buffer.vertexCount == 0)
            return;
        if (!zgfx::isValid(buffer.handle))
            buffer.handle =
                zgfx::createDynamicVertexBuffer(buffer.vertexCount, layout, zgfx::BUFFER_ALLOW_RESIZE);
        if (!zgfx::isValid(buffer.handle))
            return;
        // The list may be a temporary, as with the junction vertices; the reference keeps its own
        // shared copy alive past this call.
        zgfx::update(buffer.handle, 0, keptReference(list));
        result->uploadedBytes += bytes;
    };
    switch (stream) {
    case Links:
        return upload(scene.linkVertices(), linkLayout);
    case Nodes:
        return upload(scene.nodeVertices(), nodeLayout);
    case SelectedLinks:
        return upload(scene.selectedLinkVertices(), linkLayout);
    case SelectedNodes:
        return upload(scene.selectedNodeVertices(), nodeLayout);
    case DiagnosticLinks:
        return upload(scene.diagnosticLinkVertices(), linkLayout);
    case DiagnosticNodes:
        return upload(scene.diagnosticNodeVertices(), nodeLayout);
    case FlowDirections:
        return upload(scene.flowDirectionVertices(), linkLayout);
    case Icons:
        return upload(scene.iconVertices(), iconLayout);
    case UndergroundLinks:
        return upload(scene.undergroundLinkVertices(), linkLayout);
    case Junctions: {
        // Puts the instances in the chunks' order, which both the junction ranges and the
        // neighbour list rely on. The point indices come after the upload because they are sized
        // from the vertex count it sets.
        QList<MapGlobeJunctionInstance> ordered;
        ordered.reserve(chunks.junctionOrder().size());
        for (qsizetype i : chunks.junctionOrder())
            ordered.append(scene.junctionInstances().at(i));
        upload(junctionVertices(ordered, chunks.junctionNeighbours()), junctionLayout);
        return uploadJunctionPointIndices(result);
    }
    case UndergroundJunctions:
        // Drawn whole and not by chunk, so the scene's own order is kept and no neighbours are
        // passed.
        return upload(junctionVertices(scene.undergroundJunctionInstances()), junctionLayout);
    case TankModels:
        ensureModelVertices();
        return upload(tankModelVertices, modelLayout);
    case ReservoirModels:
        ensureModelVertices();
        return upload(reservoirModelVertices, modelLayout);
    case StreamCount:
        break;
    }
}

/*
 * Runs the globe network renderer against a recording graphics back end and checks what reaches
 * the GPU: buffer updates, draws, states, uniforms and textures. A fixture starts the recorder,
 * fills a network through its setters and renders single frames, and each test reads the recorded
 * frame back and maps buffer and program handles to streams and programs. Changes made through
 * setters wait as pending flags until the next render or an explicit synchronize, so most tests
 * render once to settle the state, change one thing and look at the following frame. The junction
 * colour tests need no graphics at all, and the last test starts the recorder by itself to see
 * initialization fail.
 */
#include "map_bgfx_globe_network_fixture.h"

#include "map/render/gfx/zgfx_recording.h"
#include "warning_catcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace globe_network_test;
using Network = MapBgfxGlobeNetwork;

namespace {

// The recording back end reporting OpenGL, so that the "glsl" shaders load;
// a network with every stream filled: buried junctions and pipe, a tank and
// a reservoir as models, a selected demand point with its attachment line,
// errors on a pipe and on the tank, flow on two pipes.
class RecordedGlobeNetwork : public ::testing::Test {
public:
    // The ASSERT macros in here return from start() only, not from the test that calls it. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, without which a test would carry on with
    // a half-built network.
    void start(bool homogeneousDepth = true, bool attachDemandPoint = true)
    {
        zgfx::RecorderSettings settings;
        settings.reportAs = zgfx::RendererType::OpenGL;
        settings.homogeneousDepth = homogeneousDepth;
        zgfx::installRecorder(settings);
        ASSERT_TRUE(zgfx::init());
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255};
        // Two by two pixels of four bytes each make the 16 bytes of white above.
        icons = zgfx::createTexture2D(2, 2, false, 1, zgfx::TextureFormat::RGBA8, 0,
                                      zgfx::copy(white, sizeof(white)));
        snapshot = testNetwork(attachDemandPoint);
        network->setTerrainElevationResolver(flatTerrain);
        network->setNetworkSnapshot(snapshot);
        symbology = testSymbology();
        // A model size in metres stays out of the zoom: the vertices need no rebuild when the
        // camera moves. The zoom cases and the value of -20 in the uniform test both rest on this
        // unit and the 20 m below.
        symbology.iconSizeUnit = NetworkSymbologySizeUnit::Metres;
        symbology.iconSizeM = 20.0;
        network->setSymbology(symbology);
        network->setUse3dIconModels(true);
        network->setSelectedEntity(InfrastructureEntity::DemandPoint,
                                  uuidOf(snapshot, InfrastructureEntity::DemandPoint, kDemandPoint));
        errors = {{uuidOf(snapshot, InfrastructureEntity::Pipe, kPipe3), InfrastructureEntity::Pipe},
                  {uuidOf(snapshot, InfrastructureEntity::Tank, kTank), InfrastructureEntity::Tank}};
        network->setSimulationErrorEntities(errors, {});
        // All setters above run before any resources exist, so the first rendered frame has to
        // pick up the whole state at once.
        ASSERT_TRUE(network->initialize());
    }

    // Ready for another start().
    void reset()
    {
        TearDown();
        network = std::make_unique<Network>();
    }

    void TearDown() override
    {
        // The network lets go of its resources while zgfx is still running; shutdown and removal
        // of the recorder follow in the reverse order of start(). Some tests have already called
        // release() themselves, so it has to stand a second call here.
        network->release();
        if (zgfx::isValid(icons))
            zgfx::destroy(icons);
        zgfx::shutdown();
        zgfx::removeRecorder();
    }

    // The default texture argument is a marker, one below the invalid handle, that stands for the
    // fixture's own icons. The invalid handle itself could not serve as the default, because a
    // test passes it on purpose to render without an icon texture.
    const zgfx::RecordedFrame& renderFrame(Network::FrameResult* result = nullptr,
                                           zgfx::TextureHandle iconTexture = zgfx::TextureHandle(
                                               zgfx::kInvalidHandle - 1))
    {
        // Touching view 0 submits it even if the network draws nothing. It adds no entry to the
        // recorded draws, which the empty scene test depends on.
        zgfx::touch(0);
        const zgfx::TextureHandle texture =
            iconTexture.idx == zgfx::kInvalidHandle - 1 ? icons : iconTexture;
        const Network::FrameResult r = network->render(0, camera, kViewport, texture);
        if (result)
            *result = r;
        zgfx::frame();
        // The reference points into the recorder's list of frames, so the tests finish reading a
        // frame before they render the next one.
        return zgfx::recordedFrames().back();
    }

    // Finds the stream by comparing vertex buffer handles as they are now, so it only makes sense
    // for frames recorded since the last initialize(). A handle that belongs to no stream gives
    // StreamCount, one past the last real stream.
    Stream streamOfHandle(uint16_t handle) const
    {
        for (int s = 0; s < Network::StreamCount; ++s) {
            if (NetworkAccess::buffer(*network, Stream(s)).handle.idx == handle)
                return Stream(s);
        }
        return Network::StreamCount;
    }

    std::set<int> uploadedStreams(const zgfx::RecordedFrame& frame) const
    {
        std::set<int> streams;
        for (const zgfx::RecordedBufferUpdate& update : frame.bufferUpdates) {
            // Index buffers are left out because the streams are looked up by their vertex
            // buffers. An update of a dynamic vertex buffer the network does not own would put
            // StreamCount into the set, and the comparison with filledStreamsOf(), which never
            // returns that value, would fail.
            if (update.buffer == zgfx::RecordedBuffer::Dynamic && !update.index)
                streams.insert(streamOfHandle(update.handle));
        }
        return streams;
    }

    // The streams of the dirty bits that hold vertices.
    std::set<int> filledStreamsOf(quint32 bits) const
    {
        // A hand-written table of which dirty bit covers which streams, to be kept in step with
        // the renderer. One bit can cover several streams: 0x39 is 0x01, 0x08, 0x10 and 0x20,
        // which gives links, nodes, icons, both models, both underground streams and junctions.
        static const std::pair<quint32, Stream> kBitOfStream[] = {
            {0x01, Network::Links},          {0x01, Network::Nodes},
            {0x02, Network::SelectedLinks},  {0x02, Network::SelectedNodes},
            {0x02, Network::DiagnosticLinks}, {0x02, Network::DiagnosticNodes},
            {0x04, Network::FlowDirections}, {0x08, Network::Icons},
            {0x10, Network::UndergroundLinks}, {0x20, Network::Junctions},
            {0x10, Network::UndergroundJunctions}, {0x08, Network::TankModels},
            {0x08, Network::ReservoirModels}};
        std::set<int> streams;
        for (const auto& [bit, stream] : kBitOfStream) {
            // Streams without vertices are dropped since nothing is uploaded for them. The count
            // is the current one, so this has to be called after the frame it is compared with.
            if ((bits & bit) && NetworkAccess::buffer(*network, stream).vertexCount > 0)
                streams.insert(stream);
        }
        return streams;
    }

    // Each draw as (stream, program).
    std::vector<std::pair<int, int>> draws(const zgfx::RecordedFrame& frame) const
    {
        std::vector<std::pair<int, int>> out;
        for (const zgfx::RecordedDraw& draw : frame.draws) {
            // Stays at -1 when the draw uses a program the network does not own, which matches no
            // entry of passes().
            int program = -1;
            for (int p = 0; p < Network::ProgramCount; ++p) {
                if (NetworkAccess::program(*network, Network::Program(p)).idx == draw.program)
                    program = p;
            }
            // The first vertex stream identifies the draw.
            out.emplace_back(streamOfHandle(draw.streams[0].handle), program);
        }
        return out;
    }

    // Held by pointer so that reset() can replace it with a new network that has none of the
    // earlier settings.
    std::unique_ptr<Network> network = std::make_unique<Network>();
    NetworkRenderSnapshot snapshot;
    MapNetworkRenderSymbology symbology;
    QHash<QUuid, InfrastructureEntity> errors;
    zgfx::TextureHandle icons;
    // Neither start() nor reset() restores the camera. In a test that loops over cases, each case
    // begins with the camera the one before it left behind.
    MapGlobeCamera camera = cameraAbove(kViewport);
};

// The passes by number, as (stream, program).
std::vector<std::pair<int, int>> passes(std::initializer_list<int> numbers)
{
    // Listed in drawing order, and several streams appear twice. Passes 1 to 6 are drawn in Solid
    // mode only, 17 and 18 in XRay mode only, and the rest in every mode as long as their stream
    // and texture are there.
    static const std::pair<int, int> kPasses[] = {
        {Network::Links, Network::LinkProgram},
        {Network::Nodes, Network::NodeProgram},
        {Network::Junctions, Network::JunctionProgram},
        {Network::SelectedNodes, Network::NodeProgram},
        {Network::DiagnosticLinks, Network::LinkProgram},
        {Network::DiagnosticNodes, Network::NodeProgram},
        {Network::Links, Network::LinkProgram},
        {Network::FlowDirections, Network::FlowProgram},
        {Network::Nodes, Network::NodeProgram},
        {Network::Junctions, Network::JunctionProgram},
        {Network::TankModels, Network::ModelProgram},
        {Network::ReservoirModels, Network::ModelProgram},
        {Network::SelectedLinks, Network::LinkProgram},
        {Network::SelectedNodes, Network::NodeProgram},
        {Network::DiagnosticLinks, Network::LinkProgram},
        {Network::DiagnosticNodes, Network::NodeProgram},
        {Network::UndergroundLinks, Network::LinkXRayProgram},
        {Network::UndergroundJunctions, Network::JunctionXRayProgram},
        {Network::Icons, Network::IconProgram}};
    std::vector<std::pair<int, int>> out;
    // Pass numbers count from 1 and the table from 0, so 19 reads the last entry. A number outside
    // 1 to 19 would read past the table.
    for (int n : numbers)
        out.push_back(kPasses[n - 1]);
    return out;
}

TEST_F(RecordedGlobeNetwork, FirstFrameUploadsEveryStreamOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    Network::FrameResult result;
    const zgfx::RecordedFrame& frame = renderFrame(&result);
    quint64 bytes = 0;
    for (int s = 0; s < Network::StreamCount; ++s) {
        const Network::Buffer& buffer = NetworkAccess::buffer(*network, Stream(s));
        EXPECT_GT(buffer.vertexCount, 0u) << "stream " << s;
        // The expected size is summed from each stream's own vertex count and layout, so a change
        // of vertex format needs no new number here.
        bytes += quint64(buffer.vertexCount) * NetworkAccess::layout(*network, Stream(s)).getStride();
    }
    EXPECT_EQ(uploadedStreams(frame), filledStreamsOf(0x3f));
    // Every stream once, the 32-bit link indices, those of the first of
    // each segment's and those of the first vertex of each junction.
    EXPECT_EQ(frame.bufferUpdates.size(), size_t(Network::StreamCount) + 3);
    const quint64 junctions = NetworkAccess::buffer(*network, Network::Junctions).vertexCount / 6;
    const quint64 linkIndices = quint64(NetworkAccess::chunks(*network).linkIndices().size());
    // Indices take four bytes. A link segment has six of them plus one entry for its first index,
    // 24 + 4 = 28 bytes, and a junction adds 4 bytes for its six vertices.
    EXPECT_EQ(result.uploadedBytes, bytes + 4 * linkIndices + 4 * linkIndices / 6 + 4 * junctions);
    // The models are complete tank and reservoir meshes.
    EXPECT_EQ(NetworkAccess::buffer(*network, Network::TankModels).vertexCount,
              quint32(kMapGlobeTankModelVertexCount));
    EXPECT_EQ(NetworkAccess::buffer(*network, Network::ReservoirModels).vertexCount,
              quint32(kMapGlobeReservoirModelVertexCount));
}

TEST_F(RecordedGlobeNetwork, UploadsOnlyTheStreamsOfWhatChanged)
{
    struct Case {
        const char* change;
        std::function<void(RecordedGlobeNetwork&)> apply;
        // Dirty bits as filledStreamsOf() reads them; 0 means that the frame after the change
        // uploads no stream at all.
        quint32 bits;
    };
    // The order matters for the zoom cases, as the camera carries over: the second one starts from
    // 1500 m and goes to 300 m. A node size in pixels travels in a uniform, which is why changing
    // it uploads nothing, whereas colours are stored in the vertices.
    const Case cases[] = {
        {"node pixel size", [](auto& t) { t.symbology.nodeSizePx += 4; t.network->setSymbology(t.symbology); }, 0},
        {"same symbology", [](auto& t) { t.network->setSymbology(t.symbology); }, 0},
        {"node colours",
         [](auto& t) {
             t.symbology.nodeColors[kJunction1] = 0xff00ffff;
             t.network->setSymbology(t.symbology);
         },
         0x39},
        {"link colours",
         [](auto& t) {
             t.symbology.linkColors[kPipe1] = 0xff00ffff;
             t.network->setSymbology(t.symbology);
         },
         0x1d},
        {"link thickness",
         [](auto& t) {
             t.symbology.linkThicknessPx += 2;
             t.network->setSymbology(t.symbology);
         },
         0x3f},
        {"selection",
         [](auto& t) {
             t.network->setSelectedEntity(InfrastructureEntity::Pipe,
                                         uuidOf(t.snapshot, InfrastructureEntity::Pipe, kPipe1));
         },
         0x3a},
        {"errors",
         [](auto& t) {
             // Marks one of the two errors as stale. QHash has no fixed order, so it may be the
             // pipe or the tank; the expected streams are the same for both.
             t.network->setSimulationErrorEntities(t.errors, {t.errors.constBegin().key()});
         },
         0x32},
        {"snapshot of the same revision",
         [](auto& t) { t.network->setNetworkSnapshot(testNetwork(true, 1)); },
         0},
        // Models sized in metres and flow arrows keep their vertices through
        // a zoom, unless it changes how many arrows a link carries (from one
        // to three at 300 m); models sized in pixels follow it.
        {"zoom", [](auto& t) { t.camera = cameraAbove(kViewport, 1500.0); }, 0},
        {"zoom to more arrows", [](auto& t) { t.camera = cameraAbove(kViewport, 300.0); }, 0x04},
        {"zoom with models in pixels",
         [](auto& t) {
             t.symbology.iconSizeUnit = NetworkSymbologySizeUnit::Pixels;
             t.network->setSymbology(t.symbology);
             // Puts the camera back from the 300 m of the previous case. The extra frame then uses
             // up the change of unit, so that the measured frame shows the effect of the zoom
             // alone.
             t.camera = cameraAbove(kViewport);
             t.renderFrame();
             t.camera = cameraAbove(kViewport, 1200.0);
         },
         0x08}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_NO_FATAL_FAILURE(start());
        renderFrame();
        c.apply(*this);
        const zgfx::RecordedFrame& frame = renderFrame();
        EXPECT_EQ(uploadedStreams(frame), filledStreamsOf(c.bits));
        // Every case gets a new network, otherwise flags and settings of one case would show up in
        // the uploads of the next.
        reset();
    }
}

TEST_F(RecordedGlobeNetwork, LinkThicknessWithoutAttachmentsUploadsHighlightsAndFlow)
{
    // The same change of thickness with the attachment line present uploads all six groups, 0x3f.
    // Without it only the highlights, 0x02, and the flow arrows, 0x04, go up again.
    ASSERT_NO_FATAL_FAILURE(start(true, false));
    renderFrame();
    symbology.linkThicknessPx += 2;
    network->setSymbology(symbology);
    const zgfx::RecordedFrame& frame = renderFrame();
    EXPECT_EQ(uploadedStreams(frame), filledStreamsOf(0x06));
    // Two empty sets would also compare equal, so this makes sure that something was uploaded.
    EXPECT_FALSE(uploadedStreams(frame).empty());
}

TEST_F(RecordedGlobeNetwork, SnapshotOfTheSameRevisionKeepsTheKeyTable)
{
    ASSERT_NO_FATAL_FAILURE(start());
    renderFrame();
    const QUuid pipe = uuidOf(snapshot, InfrastructureEntity::Pipe, kPipe1);
    ASSERT_EQ(network->entityHit(InfrastructureEntity::Pipe, kPipe1).uuid, pipe);
    // The same revision number is enough for the network to keep what it has, even though the
    // snapshot object is a new one.
    network->setNetworkSnapshot(testNetwork(true, 1));
    EXPECT_TRUE(uploadedStreams(renderFrame()).empty());
    EXPECT_EQ(network->entityHit(InfrastructureEntity::Pipe, kPipe1).uuid, pipe);
    EXPECT_EQ(NetworkAccess::keyCount(*network), 8);

    const NetworkRenderSnapshot next = testNetwork(true, 2);
    network->setNetworkSnapshot(next);
    const std::set<int> uploaded = uploadedStreams(renderFrame());
    EXPECT_EQ(uploaded, filledStreamsOf(0x3f));
    // Guards the comparison above against passing with nothing filled and nothing uploaded.
    EXPECT_TRUE(uploaded.count(Network::Links));
    EXPECT_EQ(network->entityHit(InfrastructureEntity::Pipe, kPipe1).uuid,
              uuidOf(next, InfrastructureEntity::Pipe, kPipe1));
}

TEST_F(RecordedGlobeNetwork, SettingTheSameValueTwiceRaisesNoSecondFlag)
{
    ASSERT_NO_FATAL_FAILURE(start());
    renderFrame();
    const QSet<QUuid> hidden{uuidOf(snapshot, InfrastructureEntity::Pipe, kPipe1)};
    const QUuid tank = uuidOf(snapshot, InfrastructureEntity::Tank, kTank);
    struct Case {
        const char* setter;
        std::function<void()> set;
        // Reads the flag that belongs to this setter. The flags are separate, so the cases can
        // share one network and build on each other's state.
        std::function<bool()> pending;
    };
    // Each value has to differ from the one the network holds at that point, or the first call
    // would raise no flag. The selection, for example, moves from the demand point to the tank,
    // and the models go from on to off.
    const Case cases[] = {
        {"hidden", [&] { network->setHiddenEntityUuids(hidden); }, [&] { return NetworkAccess::hiddenPending(*network); }},
        {"selection", [&] { network->setSelectedEntity(InfrastructureEntity::Tank, tank); },
         [&] { return NetworkAccess::selectionPending(*network); }},
        {"errors", [&] { network->setSimulationErrorEntities({}, {tank}); },
         [&] { return NetworkAccess::errorsPending(*network); }},
        {"icon models", [&] { network->setUse3dIconModels(false); },
         [&] { return NetworkAccess::iconModelsPending(*network); }},
        {"declutter", [&] { network->setNodeDeclutteringEnabled(false); },
         [&] { return NetworkAccess::declutterPending(*network); }},
        {"underground mode", [&] { network->setUndergroundMode(MapUndergroundMode::Solid); },
         [&] { return NetworkAccess::undergroundModePending(*network); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        c.set();
        EXPECT_TRUE(c.pending());
        // Consumes the flag without rendering, so a flag seen after the second call could only
        // come from that call.
        NetworkAccess::synchronize(*network);
        c.set();
        EXPECT_FALSE(c.pending());
    }
}

TEST_F(RecordedGlobeNetwork, RestartUploadsEveryFilledStreamAgain)
{
    ASSERT_NO_FATAL_FAILURE(start());
    renderFrame();
    // With nothing changed since the first frame there is nothing to upload. This shows that the
    // full upload below comes from the restart.
    EXPECT_TRUE(uploadedStreams(renderFrame()).empty());
    network->release();
    ASSERT_TRUE(network->initialize());
    const zgfx::RecordedFrame& frame = renderFrame();
    // release() drops the buffers but not the snapshot and settings, so initialize() and one frame
    // bring back every stream without calling any setter again.
    EXPECT_EQ(uploadedStreams(frame).size(), size_t(Network::StreamCount));
}

// The albedo textures (22 MB each with their mip levels) wait for the
// first frame that draws a model of their kind, then serve every frame.
TEST_F(RecordedGlobeNetwork, ModelTexturesWaitForTheFirstFrameWithModels)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const auto albedoCreations = [](const zgfx::RecordedFrame& frame) {
        // Recognises the albedo textures by their width of 2048, which sets them apart from the
        // small icon texture made in start().
        return std::count_if(frame.textureCreations.begin(), frame.textureCreations.end(),
                             [](const zgfx::RecordedTextureCreation& c) { return c.width == 2048; });
    };
    // Turned off before the first frame, so no model has been drawn yet when the count of zero is
    // taken.
    network->setUse3dIconModels(false);
    const zgfx::RecordedFrame& flat = renderFrame();
    EXPECT_EQ(albedoCreations(flat), 0);
    for (const auto& [stream, program] : draws(flat))
        EXPECT_NE(program, Network::ModelProgram);

    network->setUse3dIconModels(true);
    const zgfx::RecordedFrame& modelled = renderFrame();
    EXPECT_EQ(albedoCreations(modelled), 2);
    std::map<int, uint16_t> textureOfStream;
    for (const zgfx::RecordedDraw& draw : modelled.draws) {
        if (!draw.textures.empty() && draw.textures[0].sampler == "s_net_albedo")
            textureOfStream[streamOfHandle(draw.streams[0].handle)] = draw.textures[0].texture;
    }
    // Both model streams must have been found before the loop below, because operator[] on the map
    // would quietly insert handle 0 for a missing one.
    ASSERT_EQ(textureOfStream.size(), 2u);
    // Level 0 is the artwork itself, byte for byte.
    const std::pair<int, QImage> artwork[] = {{Network::TankModels, mapGlobeTankAlbedoImage()},
                                              {Network::ReservoirModels, mapGlobeReservoirAlbedoImage()}};
    for (const auto& [stream, image] : artwork) {
        const QImage level = zgfx::readTexture(zgfx::TextureHandle{textureOfStream[stream]}, 0);
        // Has to be fatal: memcmp reads the artwork's full byte count from both images and would
        // run past a smaller one.
        ASSERT_EQ(level.size(), image.size()) << "stream " << stream;
        EXPECT_EQ(std::memcmp(level.constBits(), image.constBits(), size_t(image.sizeInBytes())), 0)
            << "stream " << stream;
    }
    EXPECT_EQ(albedoCreations(renderFrame()), 0);

    // The textures go with release(), so the next frame with models creates both again instead of
    // using old handles.
    network->release();
    ASSERT_TRUE(network->initialize());
    EXPECT_EQ(albedoCreations(renderFrame()), 2);
}

TEST_F(RecordedGlobeNetwork, PassesFollowTheUndergroundModeJunctionsAndIcons)
{
    ASSERT_NO_FATAL_FAILURE(start());
    Network::FrameResult result;
    EXPECT_EQ(draws(renderFrame(&result)),
              passes({7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(result.drawCalls, 13);

    network->setUndergroundMode(MapUndergroundMode::Hide);
    // Hide only takes away the two x-ray passes, 17 and 18, which leaves 13 - 2 = 11 draws.
    EXPECT_EQ(draws(renderFrame(&result)), passes({7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19}));
    EXPECT_EQ(result.drawCalls, 11);

    network->setUndergroundMode(MapUndergroundMode::Solid);
    // Solid also goes without the x-ray passes but puts 1 to 6 in front: 11 + 6 = 17 draws.
    EXPECT_EQ(draws(renderFrame(&result)),
              passes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19}));
    EXPECT_EQ(result.drawCalls, 17);

    // Without a valid icon texture pass 19 is skipped and the other passes stay as they were.
    EXPECT_EQ(draws(renderFrame(&result, zgfx::TextureHandle())),
              passes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

    symbology.nodesVisible = false;
    network->setSymbology(symbology);
    network->setUndergroundMode(MapUndergroundMode::XRay);
    // Switching nodes off removes the junction passes 10 and 18 only. The Nodes stream of pass 9
    // and the highlights are still drawn.
    EXPECT_EQ(draws(renderFrame(&result)), passes({7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 19}));
}

TEST_F(RecordedGlobeNetwork, PassStatesAndTextures)
{
    ASSERT_NO_FATAL_FAILURE(start());
    network->setUndergroundMode(MapUndergroundMode::Solid);
    const zgfx::RecordedFrame& frame = renderFrame();
    // Fatal because the loop below indexes the 17 expected states by draw number.
    ASSERT_EQ(frame.draws.size(), 17u);
    // The blend function for colours already multiplied by their alpha.
    const uint64_t blend =
        zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_ONE, zgfx::STATE_BLEND_INV_SRC_ALPHA);
    // The states build on each other: overlay ignores depth, depthTest compares with it, depth
    // also writes it, and model culls one winding as well. Flow arrows, draw 7, test depth without
    // writing it.
    const uint64_t overlay = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A | blend | zgfx::STATE_MSAA;
    const uint64_t depthTest = overlay | zgfx::STATE_DEPTH_TEST_LEQUAL;
    const uint64_t depth = depthTest | zgfx::STATE_WRITE_Z;
    const uint64_t model = depth | zgfx::STATE_CULL_CW;
    const uint64_t expected[] = {overlay, overlay, overlay, overlay, overlay, overlay,
                                 depth,   depthTest, depth, depth, model,  model,
                                 overlay, depth,   depth,   depth,  overlay};
    for (size_t i = 0; i < frame.draws.size(); ++i) {
        // The network's links and junctions antialias themselves.
        const Stream stream = streamOfHandle(frame.draws[i].streams[0].handle);
        const bool ownAntialiasing = stream == Network::Links || stream == Network::Junctions;
        EXPECT_EQ(frame.draws[i].state, ownAntialiasing ? expected[i] & ~zgfx::STATE_MSAA : expected[i])
            << "draw " << i;
        // Each draw covers the whole filled part of its stream, not a section of it.
        EXPECT_EQ(frame.draws[i].streams[0].numVertices,
                  NetworkAccess::buffer(*network, streamOfHandle(frame.draws[i].streams[0].handle)).vertexCount);
    }
    const auto textureOf = [&](size_t i) {
        // An ASSERT cannot be used in a lambda that returns a value. The empty texture on the next
        // line keeps a draw without textures from being indexed.
        EXPECT_EQ(frame.draws[i].textures.size(), 1u) << "draw " << i;
        return frame.draws[i].textures.empty() ? zgfx::RecordedTexture() : frame.draws[i].textures[0];
    };
    // Draws count from 0 here: 10 and 11 are passes 11 and 12, the tank and reservoir models. Draw
    // 16 is pass 19, the icons, since Solid mode has no passes 17 and 18.
    EXPECT_EQ(textureOf(10).sampler, "s_net_albedo");
    EXPECT_EQ(textureOf(11).sampler, "s_net_albedo");
    EXPECT_NE(textureOf(10).texture, textureOf(11).texture);
    EXPECT_EQ(textureOf(16).sampler, "s_net_icons");
    EXPECT_EQ(textureOf(16).texture, icons.idx);
    EXPECT_TRUE(frame.draws[0].textures.empty());
}

TEST_F(RecordedGlobeNetwork, UniformsCarrySizesCameraAndDepthRemap)
{
    for (bool homogeneous : {true, false}) {
        SCOPED_TRACE(homogeneous);
        ASSERT_NO_FATAL_FAILURE(start(homogeneous));
        symbology.linkThicknessUnit = NetworkSymbologySizeUnit::Metres;
        symbology.linkThicknessM = 3.0;
        symbology.nodeSizePx = 10;
        network->setSymbology(symbology);
        const zgfx::RecordedFrame& frame = renderFrame();
        ASSERT_FALSE(frame.draws.empty());
        const zgfx::RecordedDraw& draw = frame.draws[0];

        MapGlobeCameraBasis basis;
        // The matrix is relative to the scene's render origin, which is read after the frame so
        // that it is the one the frame was drawn with.
        const QMatrix4x4 m = camera.viewProjectionMatrixForOrigin(
            NetworkAccess::scene(*network).renderOriginEcef(), &basis);
        const std::vector<float>& matrix = draw.uniform("u_net_view_proj")->values;
        ASSERT_EQ(matrix.size(), 16u);
        for (int column = 0; column < 4; ++column) {
            const QVector4D c = m.column(column);
            // Without homogeneous depth the range of -w to w has to become 0 to w. For z = -w the
            // formula gives 0, and for z = w it gives w.
            const float z = homogeneous ? c.z() : 0.5f * c.z() + 0.5f * c.w();
            EXPECT_FLOAT_EQ(matrix[4 * column + 0], c.x());
            EXPECT_FLOAT_EQ(matrix[4 * column + 1], c.y());
            EXPECT_FLOAT_EQ(matrix[4 * column + 2], z);
            EXPECT_FLOAT_EQ(matrix[4 * column + 3], c.w());
        }
        // Half sizes, with a minus sign for metres: a link of 3 m becomes -1.5, and a node of 10
        // pixels becomes 5. The first two values are the viewport.
        EXPECT_EQ(draw.uniform("u_net_viewport")->values, (std::vector<float>{800, 600, -1.5f, 5}));
        const std::vector<float>& params = draw.uniform("u_net_params")->values;
        EXPECT_FLOAT_EQ(params[0], float(camera.orbitDistanceM()));
        // The model size of 20 m from start(), also negative because it is in metres, but not
        // halved.
        EXPECT_FLOAT_EQ(params[1], -20.0f);
        // Taken as scale and offset, 0.5 and 0.5 turn a depth of -1 into 0 and keep 1 at 1. With 1
        // and 0 a depth that already runs from 0 to 1 stays unchanged.
        EXPECT_EQ(params[2], homogeneous ? 0.5f : 1.0f);
        EXPECT_EQ(params[3], homogeneous ? 0.5f : 0.0f);
        EXPECT_EQ(draw.uniform("u_net_camera_eye")->values,
                  (std::vector<float>{basis.eye.x(), basis.eye.y(), basis.eye.z(), 0}));
        EXPECT_EQ(draw.uniform("u_net_camera_right")->values,
                  (std::vector<float>{basis.right.x(), basis.right.y(), basis.right.z(), 0}));
        reset();
    }
}

TEST_F(RecordedGlobeNetwork, EmptySceneUploadsAndDrawsNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Replaces the filled snapshot before any frame was rendered. The selection and errors set in
    // start() now name entities the scene does not contain, and they must not produce draws
    // either.
    network->setNetworkSnapshot(NetworkRenderSnapshot{5, 0, {}, {}, {}});
    Network::FrameResult result;
    const zgfx::RecordedFrame& frame = renderFrame(&result);
    EXPECT_TRUE(frame.draws.empty());
    EXPECT_TRUE(frame.bufferUpdates.empty());
    EXPECT_EQ(result.drawCalls, 0);
    EXPECT_EQ(result.uploadedBytes, 0u);
}

TEST_F(RecordedGlobeNetwork, NothingHappensWithoutGpuResourcesOrWithANegativeSize)
{
    ASSERT_NO_FATAL_FAILURE(start());
    Network::FrameResult result;
    zgfx::touch(0);
    // Both render calls fall into one recorded frame, as zgfx::frame() follows only after the
    // second. The check for no draws at the end therefore covers the negative size and the
    // released network together.
    result = network->render(0, camera, QSize(-1, 600), icons);
    EXPECT_EQ(result.drawCalls, 0);
    network->release();
    result = network->render(0, camera, kViewport, icons);
    zgfx::frame();
    EXPECT_EQ(result.drawCalls, 0);
    EXPECT_EQ(result.uploadedBytes, 0u);
    // The selection was set in start(), before initialize(), and is still pending after both
    // render calls.
    EXPECT_TRUE(zgfx::recordedFrames().back().draws.empty());
    // Setters still record while no resources exist.
    EXPECT_TRUE(NetworkAccess::selectionPending(*network));
}

TEST(GlobeNetworkJunctionColour, FollowsErrorsSelectionEntriesAndVisibility)
{
    const NetworkRenderSnapshot snapshot = testNetwork(false);
    const QUuid j1 = uuidOf(snapshot, InfrastructureEntity::Junction, kJunction1);
    struct Case {
        const char* name;
        std::function<void(Network&, MapNetworkRenderSymbology&)> set;
        bool drawn;
        QVector4D colour;
    };
    // The cases fix the order of precedence: a current error is red and wins over the blue of the
    // selection, and a stale error turns grey. An error counts only if its kind matches the
    // entity, and a missing colour entry means opaque black, not an undrawn junction.
    const Case cases[] = {
        {"no entry", [](Network&, auto& s) { s.nodeColors.remove(kJunction1); }, true, {0, 0, 0, 1}},
        {"own colour", [](Network&, auto&) {}, true, {0x10 / 255.f, 0x20 / 255.f, 0x30 / 255.f, 1}},
        {"half transparent", [](Network&, auto& s) { s.nodeColors[kJunction1] = 0x80ffffff; }, true,
         {1, 1, 1, 128 / 255.f}},
        {"alpha 0", [](Network&, auto& s) { s.nodeColors[kJunction1] = 0x00ffffff; }, false, {}},
        {"selected", [&](Network& n, auto&) { n.setSelectedEntity(InfrastructureEntity::Junction, j1); },
         true, {0, 190 / 255.f, 1, 1}},
        {"selected and in error",
         [&](Network& n, auto&) {
             n.setSelectedEntity(InfrastructureEntity::Junction, j1);
             n.setSimulationErrorEntities({{j1, InfrastructureEntity::Junction}}, {});
         },
         true, {1, 0, 0, 1}},
        {"selected and in stale error",
         [&](Network& n, auto&) {
             n.setSelectedEntity(InfrastructureEntity::Junction, j1);
             n.setSimulationErrorEntities({{j1, InfrastructureEntity::Junction}}, {j1});
         },
         true, {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}},
        {"error of another kind", [&](Network& n, auto&) {
             n.setSimulationErrorEntities({{j1, InfrastructureEntity::Pipe}}, {});
         }, true, {0x10 / 255.f, 0x20 / 255.f, 0x30 / 255.f, 1}},
        {"hidden", [&](Network& n, auto&) { n.setHiddenEntityUuids({j1}); }, false, {}},
        {"junctions off", [](Network&, auto& s) { s.nodesVisible = false; }, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Network network;
        network.setNetworkSnapshot(snapshot);
        MapNetworkRenderSymbology symbology = testSymbology();
        c.set(network, symbology);
        // Comes after the case's own changes, because many cases edit this local symbology and the
        // network must receive the edited one.
        network.setSymbology(symbology);
        NetworkAccess::synchronize(network);
        // No colour component can be -1, so a component that junctionColor() leaves unwritten
        // shows up in the comparison.
        float colour[4] = {-1, -1, -1, -1};
        EXPECT_EQ(network.junctionColor(kJunction1, colour), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(QVector4D(colour[0], colour[1], colour[2], colour[3]), c.colour);
        }
        const MapGlobeJunctionInstance instance{kJunction1, QVector3D(), 1.0f};
        // An undrawn junction yields no vertices at all, rather than six transparent ones.
        EXPECT_EQ(network.junctionVertices({instance}).size(), c.drawn ? 6 : 0);
    }
}

TEST(GlobeNetworkJunctionColour, ExpandsEachInstanceIntoOneImpostorQuad)
{
    Network network;
    network.setNetworkSnapshot(testNetwork(false));
    network.setSymbology(testSymbology());
    NetworkAccess::synchronize(network);
    const MapGlobeJunctionInstance instance{kJunction2, QVector3D(1, 2, 3), 4.5f};
    const QList<Network::JunctionVertex> vertices = network.junctionVertices({instance});
    ASSERT_EQ(vertices.size(), 6);
    // Two triangles that share the diagonal from (-1, -1) to (1, 1) and turn the same way round.
    // All six vertices carry the same centre and radius, so the corner is the only thing that
    // tells them apart.
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices[i].cornerX, corners[i][0]);
        EXPECT_EQ(vertices[i].cornerY, corners[i][1]);
        EXPECT_EQ(QVector3D(vertices[i].x, vertices[i].y, vertices[i].z), instance.position);
        EXPECT_EQ(vertices[i].radiusM, 4.5f);
        // Index 2 is blue, here the last byte of the junction's colour in the test symbology.
        EXPECT_FLOAT_EQ(vertices[i].color[2], 0x60 / 255.f);
    }
}

TEST(GlobeNetworkInitialize, MissingShadersLeaveItWithoutResources)
{
    zgfx::RecorderSettings settings;
    // The renderer type decides which shaders are looked up. The fixture always reports OpenGL, so
    // this test sets up its own recorder to have none found.
    settings.reportAs = zgfx::RendererType::Noop;
    zgfx::installRecorder(settings);
    ASSERT_TRUE(zgfx::init());
    Network network;
    {
        // The catcher lives in its own block and so collects only the warnings of initialize(),
        // not those of the shutdown below.
        zarvo::test::WarningCatcher warnings;
        EXPECT_FALSE(network.initialize());
        // One "false" for each of the eight programs, so the message shows that none of them was
        // loaded.
        EXPECT_TRUE(warnings.lines.last().startsWith(
            "bgfx globe network unavailable: programs false false false false false false false false"))
            << warnings.lines.last().toStdString();
    }
    EXPECT_FALSE(network.ready());
    zgfx::shutdown();
    zgfx::removeRecorder();
}

} // namespace

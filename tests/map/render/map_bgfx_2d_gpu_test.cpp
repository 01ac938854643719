#include "map/render/map_bgfx_2d_gpu.h"

#include "map/render/gfx/zgfx_recording.h"
#include "map_bgfx_2d_scene_fixture.h"
#include "warning_catcher.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zarvo::test {
namespace {

const MapBgfx2dIconSprite kSprite{true, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.5f};

MapBgfx2dScene everyPrimitive()
{
    MapBgfx2dScene scene;
    scene.polylines = {MapBgfx2dPolyline{1, InfrastructureEntity::Pipe, {{0.5, 0.5}, {0.50001, 0.5}}}};
    scene.segments = {MapBgfx2dSegment{0.5, 0.5, 0.500001, 0.500001, 2}};
    scene.points = {MapBgfx2dPoint{0.500005, 0.5, 3, InfrastructureEntity::Tank}};
    scene.prepared = true;
    scene.preparationId = MapBgfx2dScene::nextPreparationId();
    return scene;
}

quint32 opaqueRed(MapBgfx2dPrimitive, quint32, InfrastructureEntity)
{
    return 0xFF0000FFu;
}

MapBgfx2dFlowAttribute forwardFlow(quint32)
{
    return {0xFF00FF00u, 1.0f, 0.0f};
}

MapBgfx2dGpu::Style styleOf(double linkWidth, double nodeRadius)
{
    MapBgfx2dGpu::Style style;
    style.linkWidth = linkWidth;
    style.nodeRadius = nodeRadius;
    style.iconSize = 20;
    style.flowArrowSize = 10;
    style.flowArrowHalfStroke = 1;
    style.heatmapRadius = 30;
    style.heatmapIntensity = 0.5;
    style.heatmapCore = 0.2;
    return style;
}

// Without the passes that draw anything else for links.
MapBgfx2dGpu::Style linksOnlyStyle()
{
    MapBgfx2dGpu::Style style = styleOf(1, 4);
    style.flowArrowSize = 0;
    style.heatmapRadius = 0;
    return style;
}

// The recording back end reporting OpenGL, so that the "glsl" shaders load.
class RecordedNetworkGpu : public ::testing::Test {
protected:
    void SetUp() override
    {
        zgfx::RecorderSettings settings;
        settings.reportAs = zgfx::RendererType::OpenGL;
        zgfx::installRecorder(settings);
        ASSERT_TRUE(zgfx::init());
    }

    void TearDown() override
    {
        gpu.release();
        zgfx::shutdown();
        zgfx::removeRecorder();
    }

    // Starts the recording back end again, reporting a driver of these
    // settings as OpenGL, and the renderer on it.
    void restart(zgfx::RecorderSettings settings)
    {
        gpu.release();
        zgfx::shutdown();
        settings.reportAs = zgfx::RendererType::OpenGL;
        zgfx::installRecorder(settings);
        ASSERT_TRUE(zgfx::init());
        ASSERT_TRUE(gpu.initialize(QImage(8, 8, QImage::Format_ARGB32_Premultiplied)));
    }

    const zgfx::RecordedFrame& drawFrame(const MapBgfx2dGpu::Style& style, MapBgfx2dGpu::FrameStats* stats = nullptr)
    {
        zgfx::touch(0);
        const MapBgfx2dGpu::FrameStats result = gpu.draw(camera, style);
        if (stats)
            *stats = result;
        zgfx::frame();
        return zgfx::recordedFrames().back();
    }

    void startWithEverything()
    {
        ASSERT_TRUE(gpu.initialize(QImage(64, 32, QImage::Format_ARGB32_Premultiplied)));
        scene = everyPrimitive();
        ASSERT_TRUE(gpu.synchronize(scene, [](InfrastructureEntity) { return kSprite; }));
        ASSERT_TRUE(gpu.updateColors(opaqueRed, forwardFlow));
    }

    // The scene's links alone, all red with the given alpha.
    void startWithLinks(const QList<MapBgfx2dPolyline>& polylines, quint32 alpha)
    {
        scene = sceneOf(polylines);
        ASSERT_TRUE(gpu.synchronize(scene, {}));
        ASSERT_TRUE(gpu.updateColors(
            [alpha](MapBgfx2dPrimitive, quint32, InfrastructureEntity) { return (alpha << 24) | 0xFFu; }, {}));
    }

    // One name per draw: the program's role and its style value.
    std::vector<std::string> passNames(const zgfx::RecordedFrame& frame) const
    {
        std::vector<std::string> names;
        for (const zgfx::RecordedDraw& draw : frame.draws) {
            const auto value = [&](const char* uniform) {
                const zgfx::RecordedUniform* u = draw.uniform(uniform);
                return u ? std::to_string(u->values.at(0)).substr(0, 4) : std::string("?");
            };
            if (draw.program == gpu.heatmapProgram.idx)
                names.push_back("heatmap " + value("u_marker_style"));
            else if (draw.program == gpu.lineProgram.idx)
                names.push_back("line " + value("u_line_style"));
            else if (draw.program == gpu.flowProgram.idx)
                names.push_back("flow " + value("u_flow_style"));
            else if (draw.program == gpu.pointProgram.idx)
                names.push_back("point " + value("u_marker_style"));
            else if (draw.program == gpu.iconProgram.idx)
                names.push_back("icon " + value("u_icon_style"));
        }
        return names;
    }

    MapBgfx2dGpu gpu;
    MapBgfx2dScene scene;
    MapBgfx2d::Camera camera{0.500005, 0.5, 256.0 * 65536.0, 64.0, 48.0};
};

TEST_F(RecordedNetworkGpu, NothingIsDrawnUntilTheColoursOfANewMeshArrive)
{
    ASSERT_TRUE(gpu.initialize(QImage(8, 8, QImage::Format_ARGB32_Premultiplied)));
    ASSERT_TRUE(gpu.synchronize(everyPrimitive(), {}));
    EXPECT_TRUE(gpu.colorsPending);
    EXPECT_EQ(gpu.meshUploads, 1u);
    EXPECT_GT(gpu.uploadedBytes, 0u);

    MapBgfx2dGpu::FrameStats stats;
    EXPECT_TRUE(drawFrame(styleOf(1, 4), &stats).draws.empty());
    EXPECT_EQ(stats.chunkCount, 0u);
    EXPECT_EQ(stats.visibleChunkCount, 0u);
    EXPECT_EQ(stats.drawCalls, 0u);

    ASSERT_TRUE(gpu.updateColors(opaqueRed, {}));
    EXPECT_FALSE(gpu.colorsPending);
    EXPECT_EQ(gpu.colorUploads, 1u);
    const zgfx::RecordedFrame& frame = drawFrame(styleOf(1, 4), &stats);
    EXPECT_EQ(stats.drawCalls, frame.draws.size());
    EXPECT_GT(stats.drawCalls, 0u);
    EXPECT_EQ(stats.visibleChunkCount, stats.chunkCount);
}

TEST_F(RecordedNetworkGpu, EveryPrimitiveDrawsTheTenPassesInOrder)
{
    ASSERT_NO_FATAL_FAILURE(startWithEverything());
    const QSet<quint64> pipe{mapBgfx2dEntityKey(InfrastructureEntity::Pipe, 1)};
    const QSet<quint64> both{mapBgfx2dEntityKey(InfrastructureEntity::Pipe, 1),
                             mapBgfx2dEntityKey(InfrastructureEntity::Tank, 3)};
    const MapBgfx2dScene selection = scene.filtered(both);
    ASSERT_TRUE(gpu.setHighlights(selection, opaqueRed, true, scene.filtered(both), opaqueRed));

    MapBgfx2dGpu::FrameStats stats;
    const zgfx::RecordedFrame& frame = drawFrame(styleOf(1, 4), &stats);
    const std::vector<std::string> expected = {"heatmap 30.0", "line 0.75", "line 0.50", "flow 10.0", "line 3.50",
                                               "line 1.50",    "point 4.00", "point 9.00", "point 6.00", "icon 20.0"};
    EXPECT_EQ(passNames(frame), expected);
    EXPECT_EQ(stats.drawCalls, 10u);

    // Premultiplied heat map, alpha-blended rest, all into view 0.
    ASSERT_EQ(frame.draws.size(), 10u);
    constexpr uint64_t base = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A | zgfx::STATE_MSAA;
    EXPECT_EQ(frame.draws[0].state, base | zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_ONE, zgfx::STATE_BLEND_INV_SRC_ALPHA));
    for (size_t i = 1; i < frame.draws.size(); ++i)
        EXPECT_EQ(frame.draws[i].state, base | zgfx::STATE_BLEND_ALPHA) << i;
    for (const zgfx::RecordedDraw& draw : frame.draws)
        EXPECT_EQ(draw.view, 0);
    // Colour streams ride on stream 1; lines are indexed.
    EXPECT_EQ(frame.draws[2].streams[1].buffer, zgfx::RecordedBuffer::Dynamic);
    EXPECT_EQ(frame.draws[2].indices.numIndices, 6u);
    EXPECT_TRUE(frame.draws[2].indices.index32);
    ASSERT_EQ(frame.draws[9].textures.size(), 1u);
    EXPECT_EQ(frame.draws[9].textures[0].texture, gpu.iconAtlas.idx);

    // Without the error flag the selection is as wide as the error layer.
    ASSERT_TRUE(gpu.setHighlights(selection, opaqueRed, false, scene.filtered(pipe), opaqueRed));
    const std::vector<std::string> names = passNames(drawFrame(styleOf(1, 4)));
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[4], "line 1.50");
    EXPECT_EQ(names[7], "point 6.00");
}

TEST_F(RecordedNetworkGpu, ZeroFlowSizeOrHeatIntensityDropsThatPass)
{
    ASSERT_NO_FATAL_FAILURE(startWithEverything());
    MapBgfx2dGpu::Style noArrows = styleOf(1, 4);
    noArrows.flowArrowSize = 0;
    MapBgfx2dGpu::Style noHeat = styleOf(1, 4);
    noHeat.heatmapIntensity = 0;
    MapBgfx2dGpu::Style noRadius = styleOf(1, 4);
    noRadius.heatmapRadius = 0;
    EXPECT_EQ(passNames(drawFrame(noArrows)),
              (std::vector<std::string>{"heatmap 30.0", "line 0.75", "line 0.50", "point 4.00", "icon 20.0"}));
    EXPECT_EQ(passNames(drawFrame(noHeat)),
              (std::vector<std::string>{"line 0.75", "line 0.50", "flow 10.0", "point 4.00", "icon 20.0"}));
    EXPECT_EQ(passNames(drawFrame(noRadius)), passNames(drawFrame(noHeat)));
}

TEST_F(RecordedNetworkGpu, ChunksOutOfViewAreCulled)
{
    ASSERT_NO_FATAL_FAILURE(startWithEverything());
    camera.centerX += 0.01;
    MapBgfx2dGpu::Style style = styleOf(1, 4);
    style.heatmapRadius = 0;
    MapBgfx2dGpu::FrameStats stats;
    EXPECT_TRUE(drawFrame(style, &stats).draws.empty());
    EXPECT_GT(stats.chunkCount, 0u);
    EXPECT_EQ(stats.visibleChunkCount, 0u);
}

// Link segments short on screen are drawn as one point each, unblended when
// every colour is opaque or hidden, unless near the view's edge.
TEST_F(RecordedNetworkGpu, ShortSegmentsWellInsideTheViewAreStamps)
{
    const double pixel = 1.0 / camera.scale;
    struct Case {
        const char* name;
        double lengthPx;
        double shiftPx;
        quint32 alpha;
        double pixelRatio;
        double maxStampSide;
        bool stamp;
    };
    const Case cases[] = {
        {"short", 2, 0, 0xFF, 1, 8, true},         {"hidden", 2, 0, 0x00, 1, 8, true},
        {"translucent", 2, 0, 0x80, 1, 8, true},   {"at the edge", 2, 29, 0xFF, 1, 8, false},
        {"long", 20, 0, 0xFF, 1, 8, false},        {"stamps off", 2, 0, 0xFF, 1, 0, false},
        {"dense framebuffer", 2, 0, 0xFF, 2, 8, true}, {"denser framebuffer", 2, 0, 0xFF, 3, 8, false},
    };
    ASSERT_TRUE(gpu.initialize(QImage(8, 8, QImage::Format_ARGB32_Premultiplied)));
    ASSERT_TRUE(zgfx::isValid(gpu.lineStampProgram));
    const MapBgfx2dGpu::Style style = linksOnlyStyle();
    constexpr uint64_t base = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A | zgfx::STATE_MSAA;
    for (const Case& c : cases) {
        const double x = camera.centerX + c.shiftPx * pixel;
        ASSERT_NO_FATAL_FAILURE(startWithLinks(
            {MapBgfx2dPolyline{1, InfrastructureEntity::Pipe, {{x, 0.5}, {x + c.lengthPx * pixel, 0.5}}}}, c.alpha));
        gpu.pixelRatioX = gpu.pixelRatioY = c.pixelRatio;
        gpu.maxStampSide = c.maxStampSide;
        const zgfx::RecordedFrame& frame = drawFrame(style);
        ASSERT_EQ(frame.draws.size(), 1u) << c.name;
        const zgfx::RecordedDraw& draw = frame.draws[0];
        if (c.stamp) {
            EXPECT_EQ(draw.program, gpu.lineStampProgram.idx) << c.name;
            // The first of the segment's four vertices, and its colour.
            EXPECT_EQ(draw.indices.numIndices, 0u) << c.name;
            EXPECT_EQ(draw.streams[0].numVertices, 1u) << c.name;
            EXPECT_EQ(draw.streams[0].stride, 4 * sizeof(MapBgfx2dLineVertex)) << c.name;
            EXPECT_EQ(draw.streams[1].numVertices, 1u) << c.name;
            EXPECT_EQ(draw.streams[1].stride, 4 * sizeof(quint32)) << c.name;
            const uint64_t blend = c.alpha == 0x80 ? zgfx::STATE_BLEND_ALPHA : 0;
            EXPECT_EQ(draw.state, base | blend | zgfx::STATE_PT_POINTS) << c.name;
            const zgfx::RecordedUniform* lineStyle = draw.uniform("u_line_style");
            ASSERT_NE(lineStyle, nullptr);
            EXPECT_EQ(lineStyle->values.at(3), float(c.pixelRatio)) << c.name;
        } else {
            EXPECT_EQ(draw.program, gpu.lineProgram.idx) << c.name;
            EXPECT_EQ(draw.indices.numIndices, 6u) << c.name;
            EXPECT_EQ(draw.state, base | zgfx::STATE_BLEND_ALPHA) << c.name;
        }
    }
}

// Markers of a chunk well inside the view are one point each, read from the
// first of their six vertices; at the edge, with stamps off or with pixels
// that are not square they stay triangles.
TEST_F(RecordedNetworkGpu, MarkersWellInsideTheViewAreStamps)
{
    const double pixel = 1.0 / camera.scale;
    struct Case {
        const char* name;
        double shiftPx;
        double ratioX;
        double ratioY;
        double maxSide;
        bool stamp;
    };
    const Case cases[] = {
        {"inside", 0, 1, 1, 64, true},      {"dense framebuffer", 0, 2, 2, 64, true},
        {"at the edge", 28, 1, 1, 64, false}, {"stamps off", 0, 1, 1, 0, false},
        {"too large", 0, 1, 1, 7, false},   {"larger than the driver's points", 0, 3, 3, 64, false},
        {"pixels not square", 0, 1, 2, 64, false},
    };
    zgfx::RecorderSettings settings;
    settings.maxPointSize = 16.0f;
    ASSERT_NO_FATAL_FAILURE(restart(settings));
    ASSERT_TRUE(zgfx::isValid(gpu.markerStampProgram));
    const MapBgfx2dGpu::Style style = linksOnlyStyle();
    for (const Case& c : cases) {
        const double x = camera.centerX + c.shiftPx * pixel;
        scene = sceneOf({}, {MapBgfx2dPoint{x, 0.5, 1, InfrastructureEntity::Junction},
                             MapBgfx2dPoint{x + pixel, 0.5, 2, InfrastructureEntity::Junction}});
        ASSERT_TRUE(gpu.synchronize(scene, {}));
        ASSERT_TRUE(gpu.updateColors(opaqueRed, {}));
        gpu.pixelRatioX = c.ratioX;
        gpu.pixelRatioY = c.ratioY;
        gpu.maxMarkerStampSide = c.maxSide;
        const zgfx::RecordedFrame& frame = drawFrame(style);
        ASSERT_EQ(frame.draws.size(), 1u) << c.name;
        const zgfx::RecordedDraw& draw = frame.draws[0];
        if (!c.stamp) {
            EXPECT_EQ(draw.program, gpu.pointProgram.idx) << c.name;
            EXPECT_EQ(draw.streams[0].numVertices, 12u) << c.name;
            continue;
        }
        EXPECT_EQ(draw.program, gpu.markerStampProgram.idx) << c.name;
        EXPECT_EQ(draw.streams[0].numVertices, 2u) << c.name;
        EXPECT_EQ(draw.streams[0].stride, 6 * sizeof(MapBgfx2dGpuVertex)) << c.name;
        EXPECT_EQ(draw.streams[1].numVertices, 2u) << c.name;
        EXPECT_EQ(draw.streams[1].stride, 6 * sizeof(quint32)) << c.name;
        EXPECT_NE(draw.state & zgfx::STATE_PT_POINTS, 0u) << c.name;
        const zgfx::RecordedUniform* markerStyle = draw.uniform("u_marker_style");
        ASSERT_NE(markerStyle, nullptr) << c.name;
        EXPECT_EQ(markerStyle->values.at(0), float(style.nodeRadius)) << c.name;
        EXPECT_EQ(markerStyle->values.at(1), float(c.ratioX)) << c.name;
    }
}

// On a graphics card a view that comes to rest draws its markers as it did
// while it moved, one stamp each. On a software rasteriser a resting view
// composites them from layers per pixel in one draw over the tiles that hold
// any. The layers hold while the same markers are drawn and opaque: other
// colours only update the colour texture.
TEST_F(RecordedNetworkGpu, RestingViewCompositesItsMarkersOnASoftwareRasteriser)
{
    camera.centerY = 0.50001;
    const double pixel = 1.0 / camera.scale;
    // Rounds of a ring of markers over each other: enough that stamping
    // them would shade well over twice the pixels the layout visits.
    QList<MapBgfx2dPoint> points;
    for (int k = 0; k < 63; ++k) {
        points.append(MapBgfx2dPoint{camera.centerX + 3.0 * pixel * std::cos(k * M_PI / 4.0),
                                     camera.centerY + 3.0 * pixel * std::sin(k * M_PI / 4.0), quint32(k + 1),
                                     InfrastructureEntity::Junction});
    }
    MapBgfx2dGpu::Style style = linksOnlyStyle();
    style.nodeRadius = 6;
    const auto start = [&](bool software) {
        zgfx::RecorderSettings settings;
        settings.maxPointSize = 16.0f;
        settings.softwareRasterizer = software;
        ASSERT_NO_FATAL_FAILURE(restart(settings));
        ASSERT_TRUE(zgfx::isValid(gpu.markerLayersProgram));
        ASSERT_TRUE(gpu.synchronize(sceneOf({}, points), {}));
        ASSERT_TRUE(gpu.updateColors(opaqueRed, {}));
    };
    const auto onlyDraw = [&]() -> const zgfx::RecordedDraw& {
        const zgfx::RecordedFrame& frame = drawFrame(style);
        EXPECT_EQ(frame.draws.size(), 1u);
        static const zgfx::RecordedDraw none;
        return frame.draws.empty() ? none : frame.draws.front();
    };
    const auto headsOf = [](const zgfx::RecordedDraw& draw) {
        return draw.textures.empty() ? zgfx::kInvalidHandle : draw.textures.front().texture;
    };

    ASSERT_NO_FATAL_FAILURE(start(false));
    for (const char* frame : {"first frame of the view", "resting", "still resting"}) {
        const zgfx::RecordedDraw draw = onlyDraw();
        EXPECT_EQ(draw.program, gpu.markerStampProgram.idx) << frame;
        EXPECT_EQ(draw.streams[0].numVertices, 63u) << frame;
    }

    ASSERT_NO_FATAL_FAILURE(start(true));
    EXPECT_EQ(onlyDraw().program, gpu.markerStampProgram.idx) << "first frame of the view";
    const zgfx::RecordedDraw layers = onlyDraw();
    ASSERT_EQ(layers.program, gpu.markerLayersProgram.idx) << "resting";
    ASSERT_EQ(layers.textures.size(), 3u);
    EXPECT_EQ(layers.textures[0].sampler, "s_marker_heads");
    // Two triangles per tile holding markers: in a 64 x 48 view of 16 px
    // tiles, the discs reach 9 px from its centre, over 2 x 3 tiles.
    EXPECT_EQ(layers.streams[0].numVertices, 6u * 6u);

    ASSERT_TRUE(gpu.updateColors([](MapBgfx2dPrimitive, quint32, InfrastructureEntity) { return 0xFF00FF00u; }, {}));
    const zgfx::RecordedDraw recoloured = onlyDraw();
    EXPECT_EQ(recoloured.program, gpu.markerLayersProgram.idx) << "other opaque colours";
    EXPECT_EQ(headsOf(recoloured), headsOf(layers));
    ASSERT_EQ(zgfx::recordedFrames().back().textureUpdates.size(), 1u);
    EXPECT_EQ(zgfx::recordedFrames().back().textureUpdates[0].pixels.at(1), 0xFF) << "green";

    ASSERT_TRUE(gpu.updateColors(
        [](MapBgfx2dPrimitive, quint32 id, InfrastructureEntity) { return id == 5 ? 0x8000FF00u : 0xFF00FF00u; },
        {}));
    EXPECT_EQ(onlyDraw().program, gpu.markerLayersProgram.idx) << "laid out again at once, the view resting";
    EXPECT_EQ(zgfx::recordedFrames().back().textureCreations.size(), 3u);

    camera.scale *= 1.01;
    EXPECT_EQ(onlyDraw().program, gpu.markerStampProgram.idx) << "zooming";
    EXPECT_EQ(onlyDraw().program, gpu.markerLayersProgram.idx);
}

// The layout is made only where it is estimated to cost no more than the
// cap and to pay: for a town of 100,489 junctions a few pixels wide with one
// junction far away, or in view whole, at 1024 x 768, but not for the same
// grid filling a 3840 x 2160 view, where it would take several moving
// frames, nor for views of it 2.5, 4 and 16 times closer, whose chunks hold
// far more markers than they show, nor for a few junctions.
TEST_F(RecordedNetworkGpu, MarkersAreLaidOutOnlyWhereTheEstimateIsWithinTheCap)
{
    struct Case {
        const char* name;
        double widthPx, heightPx;
        // Junctions a side, the grid's side and the far junction's distance
        // from its centre.
        int side;
        double sidePx;
        double farPx;
        bool laidOut;
    };
    const Case cases[] = {
        {"small town, one junction far away", 1024, 768, 317, 8, 480, true},
        {"whole grid at 1024 x 768", 1024, 768, 317, 691, 0, true},
        {"whole grid at 3840 x 2160", 3840, 2160, 317, 2100, 0, false},
        {"2.5 times closer, stamps shading less than twice the layout's work", 1024, 768, 317, 2.5 * 691, 0, false},
        {"4 times closer", 1024, 768, 317, 4 * 691, 0, false},
        {"16 times closer", 1024, 768, 317, 16 * 691, 0, false},
        {"a few junctions, cheaper stamped", 1024, 768, 10, 600, 0, false},
    };
    zgfx::RecorderSettings settings;
    settings.maxPointSize = 16.0f;
    settings.softwareRasterizer = true;
    ASSERT_NO_FATAL_FAILURE(restart(settings));
    MapBgfx2dGpu::Style style = linksOnlyStyle();
    style.nodeRadius = 4;
    for (const Case& c : cases) {
        camera = MapBgfx2d::Camera{0.5, 0.5, 256.0 * 65536.0, c.widthPx, c.heightPx};
        const double step = c.sidePx / (c.side - 1) / camera.scale;
        const double corner = 0.5 - 0.5 * c.sidePx / camera.scale;
        QList<MapBgfx2dPoint> points;
        for (int row = 0; row < c.side; ++row) {
            for (int column = 0; column < c.side; ++column) {
                points.append(MapBgfx2dPoint{corner + column * step, corner + row * step,
                                             quint32(points.size() + 1), InfrastructureEntity::Junction});
            }
        }
        if (c.farPx > 0)
            points.append(MapBgfx2dPoint{0.5 + c.farPx / camera.scale, 0.5, quint32(points.size() + 1),
                                         InfrastructureEntity::Junction});
        ASSERT_TRUE(gpu.synchronize(sceneOf({}, points), {})) << c.name;
        ASSERT_TRUE(gpu.updateColors(opaqueRed, {})) << c.name;
        drawFrame(style);
        const zgfx::RecordedFrame& resting = drawFrame(style);
        const bool layers = std::any_of(resting.draws.cbegin(), resting.draws.cend(), [&](const zgfx::RecordedDraw& d) {
            return d.program == gpu.markerLayersProgram.idx;
        });
        EXPECT_EQ(layers, c.laidOut) << c.name;
    }
}

// A short link segment whose two ends are opaque markers is hidden by them
// and left out: the chunk's link pass goes when none is left, and reads the
// colours without the hidden ones when some are. Segments too long for the
// markers, or with an end beside a marker or under a hidden one, stay. A
// link bent by less than the tolerance counts as the line between its ends,
// with the room its bend may take; one bent farther is drawn segment by
// segment.
TEST_F(RecordedNetworkGpu, LinksUnderTheirOpaqueEndMarkersAreLeftOut)
{
    const double pixel = 1.0 / camera.scale;
    struct Case {
        const char* name;
        double lengthPx;
        double endOffPx;
        bool secondHidden;
        double radius;
        bool linkDrawn;
        // Of a vertex half way along.
        double bendPx = 0;
    };
    // Radius 6 and width 3 hide segments up to about 8.8 px, bent ones, at
    // the camera's tolerance of half a pixel, up to about 7.2 px.
    const Case cases[] = {
        {"hidden", 3, 0, false, 6, false},         {"near the limit", 8.6, 0, false, 6, false},
        {"too long", 9.2, 0, false, 6, true},      {"end beside the marker", 3, 0.01, false, 6, true},
        {"one marker hidden", 3, 0, true, 6, true}, {"small markers", 3, 0, false, 2, true},
        {"bent a little", 3, 0, false, 6, false, 0.4}, {"bent a little, near the limit", 7.1, 0, false, 6, false, 0.4},
        {"bent a little, too long", 7.5, 0, false, 6, true, 0.4}, {"bent more", 3, 0, false, 6, true, 0.6},
    };
    ASSERT_TRUE(gpu.initialize(QImage(8, 8, QImage::Format_ARGB32_Premultiplied)));
    MapBgfx2dGpu::Style style = linksOnlyStyle();
    style.linkWidth = 3;
    gpu.maxStampSide = 32;
    // One stamp per segment: pairs are another test's.
    gpu.maxPairSide = 0;
    for (const Case& c : cases) {
        const double x = camera.centerX - 0.5 * c.lengthPx * pixel;
        const MapBgfx2d::WorldPoint a{x, 0.5}, b{x + c.lengthPx * pixel, 0.5};
        const MapBgfx2d::WorldPoint bend{0.5 * (a.x + b.x), 0.5 + c.bendPx * pixel};
        QList<MapBgfx2d::WorldPoint> points{a, {b.x, b.y + c.endOffPx * pixel}};
        if (c.bendPx > 0)
            points.insert(1, bend);
        scene = sceneOf({MapBgfx2dPolyline{1, InfrastructureEntity::Pipe, points}},
                        {MapBgfx2dPoint{a.x, a.y, 1, InfrastructureEntity::Junction},
                         MapBgfx2dPoint{b.x, b.y, 2, InfrastructureEntity::Junction}});
        ASSERT_TRUE(gpu.synchronize(scene, {}));
        const bool hideSecond = c.secondHidden;
        ASSERT_TRUE(gpu.updateColors(
            [hideSecond](MapBgfx2dPrimitive primitive, quint32 id, InfrastructureEntity) {
                return primitive == MapBgfx2dPrimitive::NodeMarker && id == 2 && hideSecond ? 0u : 0xFF0000FFu;
            },
            {}));
        style.nodeRadius = c.radius;
        const zgfx::RecordedFrame& frame = drawFrame(style);
        ASSERT_EQ(frame.draws.size(), c.linkDrawn ? 2u : 1u) << c.name;
        if (!c.linkDrawn)
            continue;
        const zgfx::RecordedDraw& link = frame.draws.front();
        EXPECT_EQ(link.program, gpu.lineStampProgram.idx) << c.name;
        // Where the markers are small enough to hide it, the colours
        // without the hidden segments are read.
        const bool shortEnough = c.lengthPx < (c.bendPx > 0 ? 7.2 : 8.8) && c.radius == 6;
        const MapBgfx2dGpu::ChunkBuffers& buffers = gpu.chunkBuffers.front();
        EXPECT_EQ(link.streams[1].handle,
                  shortEnough ? buffers.lineUncoveredColorBuffer.idx : buffers.lineColorBuffer.idx)
            << c.name;
        // The line between the ends, or the two segments.
        const bool inFull = c.bendPx > 0.5;
        EXPECT_EQ(link.streams[0].numVertices, inFull ? 2u : 1u) << c.name;
        EXPECT_EQ(buffers.lineUncoveredBefore.last(), c.endOffPx > 0 || c.secondHidden ? 1u : c.bendPx > 0 ? 2u : 0u)
            << c.name;
    }
}

// Stamps build their coverage masks from the sample positions the driver
// reports, in its numbering; with another number of samples than four they
// cannot, and short segments stay triangles.
TEST_F(RecordedNetworkGpu, StampsTakeTheDriversSamplePositions)
{
    struct Case {
        const char* name;
        zgfx::SamplePattern pattern;
        bool stamp;
    };
    const Case cases[] = {
        {"renumbered", {4, {{0.375f, -0.125f}, {-0.125f, -0.375f}, {0.125f, 0.375f}, {-0.375f, 0.125f}}}, true},
        {"asymmetric", {4, {{-0.25f, -0.25f}, {0.25f, -0.3f}, {-0.1f, 0.2f}, {0.3f, 0.35f}}}, true},
        {"eight samples", {8, {}}, false},
    };
    const double pixel = 1.0 / camera.scale;
    for (const Case& c : cases) {
        zgfx::RecorderSettings settings;
        settings.msaaX4 = c.pattern;
        ASSERT_NO_FATAL_FAILURE(restart(settings));
        ASSERT_NO_FATAL_FAILURE(startWithLinks(
            {MapBgfx2dPolyline{1, InfrastructureEntity::Pipe, {{camera.centerX, 0.5}, {camera.centerX + 2 * pixel, 0.5}}}},
            0xFF));
        const zgfx::RecordedFrame& frame = drawFrame(linksOnlyStyle());
        ASSERT_EQ(frame.draws.size(), 1u) << c.name;
        const zgfx::RecordedDraw& draw = frame.draws[0];
        if (!c.stamp) {
            EXPECT_FALSE(zgfx::isValid(gpu.lineStampProgram)) << c.name;
            EXPECT_EQ(draw.program, gpu.lineProgram.idx) << c.name;
            continue;
        }
        EXPECT_EQ(draw.program, gpu.lineStampProgram.idx) << c.name;
        const zgfx::RecordedUniform* positions = draw.uniform("u_sample_positions");
        ASSERT_NE(positions, nullptr) << c.name;
        ASSERT_EQ(positions->values.size(), 8u) << c.name;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(positions->values[i], c.pattern.positions[i / 2][i % 2]) << c.name << " value " << i;
    }
}

// Unblended stamps of segments that follow each other in a chunk go two to a
// point when every pair fits the square; an odd last segment is stamped alone.
TEST_F(RecordedNetworkGpu, ShortSegmentsPairUpIntoOnePoint)
{
    const double pixel = 1.0 / camera.scale;
    struct Case {
        const char* name;
        int segments;
        double gapPx;
        quint32 alpha;
        double maxPairSide;
        quint32 pairs;
        quint32 alone;
    };
    const Case cases[] = {
        {"three", 3, 1, 0xFF, 12, 1, 1},       {"two", 2, 1, 0xFF, 12, 1, 0},
        {"hidden", 4, 1, 0x00, 12, 2, 0},      {"translucent", 3, 1, 0x80, 12, 0, 3},
        {"far apart", 3, 9, 0xFF, 12, 0, 3},   {"pairs off", 3, 1, 0xFF, 0, 0, 3},
    };
    ASSERT_TRUE(gpu.initialize(QImage(8, 8, QImage::Format_ARGB32_Premultiplied)));
    ASSERT_TRUE(zgfx::isValid(gpu.linePairProgram));
    const MapBgfx2dGpu::Style style = linksOnlyStyle();
    for (const Case& c : cases) {
        QList<MapBgfx2dPolyline> polylines;
        for (int i = 0; i < c.segments; ++i) {
            const double x = camera.centerX + i * (2 + c.gapPx) * pixel;
            polylines.append(MapBgfx2dPolyline{quint32(i + 1), InfrastructureEntity::Pipe, {{x, 0.5}, {x + 2 * pixel, 0.5}}});
        }
        ASSERT_NO_FATAL_FAILURE(startWithLinks(polylines, c.alpha));
        gpu.maxPairSide = c.maxPairSide;
        const zgfx::RecordedFrame& frame = drawFrame(style);
        ASSERT_EQ(frame.draws.size(), size_t(c.pairs > 0) + size_t(c.alone > 0)) << c.name;
        if (c.pairs > 0) {
            const zgfx::RecordedDraw& draw = frame.draws.front();
            EXPECT_EQ(draw.program, gpu.linePairProgram.idx) << c.name;
            EXPECT_EQ(draw.streams[0].numVertices, c.pairs) << c.name;
            EXPECT_EQ(draw.streams[0].stride, 8 * sizeof(MapBgfx2dLineVertex)) << c.name;
            EXPECT_EQ(draw.streams[1].numVertices, c.pairs) << c.name;
            EXPECT_EQ(draw.streams[1].stride, 8 * sizeof(quint32)) << c.name;
            EXPECT_EQ(draw.state & zgfx::STATE_BLEND_MASK, 0u) << c.name;
            EXPECT_NE(draw.state & zgfx::STATE_PT_POINTS, 0u) << c.name;
        }
        if (c.alone > 0) {
            const zgfx::RecordedDraw& draw = frame.draws.back();
            EXPECT_EQ(draw.program, gpu.lineStampProgram.idx) << c.name;
            EXPECT_EQ(draw.streams[0].numVertices, c.alone) << c.name;
            EXPECT_EQ(draw.streams[0].startVertex, quint32(c.segments) - c.alone) << c.name;
            EXPECT_EQ(draw.streams[1].startVertex, quint32(c.segments) - c.alone) << c.name;
        }
    }
}

TEST_F(RecordedNetworkGpu, IconAtlasLimitsAndMipChain)
{
    {
        WarningCatcher warnings;
        EXPECT_FALSE(gpu.initialize(QImage(8193, 10, QImage::Format_ARGB32_Premultiplied)));
        EXPECT_TRUE(warnings.lines.join('\n').contains("bgfx rejected the icon atlas texture"));
    }
    EXPECT_FALSE(gpu.createIconAtlas(QImage()));
    ASSERT_TRUE(gpu.createIconAtlas(QImage(1280, 264, QImage::Format_ARGB32_Premultiplied)));
    zgfx::frame();
    const std::vector<zgfx::RecordedTextureCreation>& created = zgfx::recordedFrames().back().textureCreations;
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].width, 1280);
    EXPECT_EQ(created[0].height, 264);
    EXPECT_EQ(created[0].mips, 11);
    EXPECT_TRUE(created[0].hasData);
}

TEST_F(RecordedNetworkGpu, ReleaseThenInitializeReuploadsTheSameScene)
{
    ASSERT_NO_FATAL_FAILURE(startWithEverything());
    EXPECT_TRUE(gpu.synchronize(scene, {}));
    EXPECT_EQ(gpu.meshUploads, 1u);

    gpu.release();
    EXPECT_FALSE(zgfx::isValid(gpu.lineProgram));
    EXPECT_TRUE(gpu.chunkBuffers.isEmpty());
    EXPECT_TRUE(gpu.colorsPending);
    ASSERT_TRUE(gpu.initialize(QImage(8, 8, QImage::Format_ARGB32_Premultiplied)));
    ASSERT_TRUE(gpu.synchronize(scene, {}));
    EXPECT_EQ(gpu.meshUploads, 2u);
    EXPECT_EQ(gpu.chunkBuffers.size(), gpu.mesh.chunks.size());
    EXPECT_TRUE(gpu.colorsPending);
}

TEST_F(RecordedNetworkGpu, EmptyHighlightSceneLeavesTheLayerEmpty)
{
    ASSERT_NO_FATAL_FAILURE(startWithEverything());
    ASSERT_TRUE(gpu.setHighlights(scene.filtered({mapBgfx2dEntityKey(InfrastructureEntity::Tank, 3)}), opaqueRed, false,
                                  MapBgfx2dScene(), opaqueRed));
    EXPECT_EQ(gpu.selectionLayer.buffers.size(), 1);
    EXPECT_FALSE(gpu.selectionLayer.mesh.chevronsEnabled);
    EXPECT_TRUE(gpu.errorLayer.buffers.isEmpty());
    EXPECT_TRUE(gpu.errorLayer.mesh.chunks.isEmpty());
}

} // namespace
} // namespace zarvo::test

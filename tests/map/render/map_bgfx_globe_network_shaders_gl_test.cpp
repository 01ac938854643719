/*
 * Draws single shapes with the renderer's shader programs into a small black target and reads the
 * pixels back to check size, pattern, colour and depth. A test fills a Uniforms value, builds
 * quads of the vertex type its program takes and sends them through draw between beginFrame and
 * endFrame, or through drawn, which does all three. No scene or map camera takes part: positions
 * are device coordinates under the identity matrix, or metres in front of a plain perspective.
 * Where shapes are white, the red channel serves as their coverage.
 */
#include "map_bgfx_globe_network_fixture.h"
#include "gl_square_view.h"

#include <QImage>
#include <QMatrix4x4>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace globe_network_test;
using Network = MapBgfxGlobeNetwork;
using zarvo::test::beginBlackSquareView;
using zarvo::test::initGlSquareView;

namespace {

// The pixel numbers in the tests assume 64: the middle of the target is the border between pixels
// 31 and 32.
constexpr int kShaderTargetSide = 64;
// The centre of pixel (x, row) in normalised device coordinates.
float ndcX(double x)
{
    // Pixel 32 gives 32.5 / 32 - 1 = 0.0156, just right of the middle. A fraction reaches pixel
    // edges: 3.5 gives 4 / 32 - 1 = -0.875, the left edge of pixel 4.
    return float((x + 0.5) / (kShaderTargetSide / 2) - 1.0);
}
float ndcY(double row)
{
    // Rows count down from the top while device y points up, so row 31 gives 1 - 31.5 / 32 =
    // 0.0156, just above the middle.
    return float(1.0 - (row + 0.5) / (kShaderTargetSide / 2));
}

// The defaults leave the matrix as identity, so positions are device coordinates. Tests set
// viewport z to a link's half width and w to a node's or junction's radius, both in pixels, and
// params x to the orbit distance in metres and y to the icon size in pixels.
struct Uniforms {
    QMatrix4x4 viewProj;
    QVector4D viewport{kShaderTargetSide, kShaderTargetSide, 0, 0};
    QVector4D params{1, 0, 0.5f, 0.5f};
    QVector4D right{1, 0, 0, 0};
    QVector4D up{0, 1, 0, 0};
    QVector4D eye{0, 0, 0, 0};
};

// A view from the origin down -z with the 45 degree field of view, 10 m
// orbit distance.
Uniforms perspective()
{
    Uniforms u;
    // At a depth of 10 m the view is 2 * 10 * tan(22.5) = 8.28 m high, or about 7.7 px per metre.
    // A junction keeps its full pixel size at the orbit distance set below, so tests place it at
    // that depth or a multiple of it.
    u.viewProj.perspective(45.0f, 1.0f, 1.0f, 1000.0f);
    u.params.setX(10.0f);
    return u;
}

// Expects colour already multiplied by alpha, so over black a pixel reads back just what the
// shader wrote. There is no depth test here; later draws simply blend over earlier ones.
constexpr uint64_t kOverlay = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A
    | zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_ONE, zgfx::STATE_BLEND_INV_SRC_ALPHA);

QList<MapNetworkLinkVertex> segment(QVector3D a, QVector3D b)
{
    // Holds the values that the vertices of the quad share; appendMapLinkQuad turns it into the
    // quad.
    MapNetworkLinkVertex prototype;
    prototype.position = a;
    prototype.segmentEnd = b;
    prototype.color = QVector4D(1, 1, 1, 1);
    QList<MapNetworkLinkVertex> out;
    appendMapLinkQuad(out, prototype);
    return out;
}

QList<MapNetworkNodeVertex> nodeAt(QVector3D p)
{
    QList<MapNetworkNodeVertex> out;
    // The vertices share one position, and the corner tells the shader which way to push each of
    // them, so the size comes from the uniforms and not from the geometry.
    for (const auto& corner : kMapCentredQuadCorners) {
        MapNetworkNodeVertex v;
        v.position = p;
        v.corner = QVector2D(corner[0], corner[1]);
        v.color = QVector4D(1, 1, 1, 1);
        out.append(v);
    }
    return out;
}

QList<Network::JunctionVertex> junctionAt(QVector3D p)
{
    QList<Network::JunctionVertex> out;
    for (const auto& corner : kMapCentredQuadCorners) {
        Network::JunctionVertex v;
        v.x = p.x();
        v.y = p.y();
        v.z = p.z();
        v.cornerX = corner[0];
        v.cornerY = corner[1];
        v.color[0] = v.color[1] = v.color[2] = v.color[3] = 1.0f;
        // The tests that draw junctions also set a pixel radius in viewport w and expect sizes
        // that follow it.
        v.radiusM = 1.0f;
        out.append(v);
    }
    return out;
}

double red(const QImage& image, int x, int row)
{
    return image.pixelColor(x, row).red();
}

// Coverage of a white shape on black, in pixels.
double coveredArea(const QImage& image)
{
    // A half covered edge pixel counts as about 0.5, so the sum can be compared with the geometric
    // area of a smoothed shape.
    double sum = 0.0;
    for (int row = 0; row < image.height(); ++row) {
        for (int x = 0; x < image.width(); ++x)
            sum += red(image, x, row) / 255.0;
    }
    return sum;
}

double columnCoverage(const QImage& image, int x)
{
    // For a horizontal shape this is its thickness in pixels at column x.
    double sum = 0.0;
    for (int row = 0; row < image.height(); ++row)
        sum += red(image, x, row) / 255.0;
    return sum;
}

// The renderer's programs on Mesa, drawn white on black into 64 x 64.
class GlGlobeShaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The view has to exist before the renderer can create its programs. If either step fails
        // the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(initGlSquareView(kShaderTargetSide));
        ASSERT_TRUE(network.initialize());
    }

    void TearDown() override
    {
        // The renderer gives its handles back while zgfx is still running; after the shutdown
        // there would be nothing left to return them to.
        network.release();
        zgfx::shutdown();
    }

    // Queues one draw and renders nothing yet, so several calls between beginFrame and endFrame
    // land in the same image. A failed ASSERT in here leaves this function but not the test that
    // called it.
    template <typename Vertex>
    void draw(const QList<Vertex>& vertices, Stream layout, Network::Program program, const Uniforms& u,
              zgfx::TextureHandle texture = zgfx::TextureHandle(), uint64_t state = kOverlay,
              int sampler = 7)
    {
        zgfx::TransientVertexBuffer tvb;
        const zgfx::VertexLayout& l = NetworkAccess::layout(network, layout);
        // The vertices are copied as raw bytes, so a stride that differs from the struct size
        // would make the shader read shifted fields.
        ASSERT_EQ(l.getStride(), sizeof(Vertex));
        zgfx::allocTransientVertexBuffer(&tvb, uint32_t(vertices.size()), l);
        // A buffer smaller than asked for would cut the vertices short in the copy below.
        ASSERT_EQ(tvb.size, vertices.size() * sizeof(Vertex));
        std::memcpy(tvb.data, vertices.constData(), tvb.size);
        zgfx::setVertexBuffer(0, &tvb);
        const auto handles = NetworkAccess::uniforms(network);
        zgfx::setUniform(handles[0], u.viewProj.constData());
        // Must keep the order of NetworkAccess::uniforms, where these five follow the matrix at
        // index 0.
        const QVector4D* vectors[] = {&u.viewport, &u.params, &u.right, &u.up, &u.eye};
        for (int i = 0; i < 5; ++i) {
            const float v[4] = {vectors[i]->x(), vectors[i]->y(), vectors[i]->z(), vectors[i]->w()};
            zgfx::setUniform(handles[1 + i], v);
        }
        const float framebuffer[4] = {kShaderTargetSide, kShaderTargetSide, 0, 0};
        zgfx::setUniform(NetworkAccess::framebufferUniform(network), framebuffer);
        // Programs without a texture pass an invalid handle and skip this. The default sampler, 7,
        // is the albedo one; icons pass 6.
        if (zgfx::isValid(texture))
            zgfx::setTexture(0, handles[sampler], texture);
        zgfx::setState(state);
        zgfx::submit(0, NetworkAccess::program(network, program));
    }

    void beginFrame()
    {
        // Depth is cleared too, so a test that turns the depth test on does not meet values from
        // an earlier frame.
        beginBlackSquareView(kShaderTargetSide, zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH);
    }

    QImage endFrame()
    {
        // The queued draws are carried out here, so the read back has to come after it.
        zgfx::frame();
        return zgfx::readBackBuffer();
    }

    template <typename Vertex>
    QImage drawn(const QList<Vertex>& vertices, Stream layout, Network::Program program, const Uniforms& u,
                 zgfx::TextureHandle texture = zgfx::TextureHandle())
    {
        beginFrame();
        draw(vertices, layout, program, u, texture);
        return endFrame();
    }

    Network network;
};

TEST_F(GlGlobeShaders, PixelRibbonCoversItsWidthAcross)
{
    Uniforms u;
    u.viewport.setZ(3.0f);
    const QImage image = drawn(segment({-0.75f, 0, 0}, {0.75f, 0, 0}), Network::Links,
                               Network::LinkProgram, u);
    // A half width of 3 px makes a ribbon 6 px thick around the middle, rows 29 to 34. Row 31 is
    // therefore full, and row 26 is clear of the edge. Column 32 is far from both caps.
    EXPECT_NEAR(columnCoverage(image, 32), 6.0, 0.1);
    EXPECT_EQ(red(image, 32, 31), 255);
    EXPECT_EQ(red(image, 32, 26), 0);
    // Round caps reach the half width past each end, no further.
    const int end = int(std::lround((0.75 + 1.0) * 32));
    // The segment ends at 1.75 * 32 = 56 and its cap reaches 3 px further, to 59. Pixel 57 is
    // inside it and pixel 61 outside.
    EXPECT_GT(red(image, end + 1, 31), 200);
    EXPECT_EQ(red(image, end + 5, 31), 0);
}

// A stroke's ends are given in pixels from its anchor and scaled by the
// orbit distance's screen scale, so at the orbit distance it keeps its
// length on screen: 20 px (its lift towards the eye moves it along the
// lines of sight).
TEST_F(GlGlobeShaders, FlowStrokeKeepsItsScreenLengthAtAnyDistance)
{
    QList<QImage> images;
    // The anchor's depth and the orbit distance change together, so their ratio stays 1 and both
    // images should match.
    for (float distance : {10.0f, 40.0f}) {
        Uniforms u = perspective();
        u.params.setX(distance);
        u.viewport.setZ(1.5f);
        MapNetworkLinkVertex prototype;
        prototype.position = {0, 0, -distance};
        // In a flow stroke segmentEnd and widthDirection hold its two ends, in pixels from the
        // anchor: here 10 px to each side.
        prototype.segmentEnd = {-10, 0, 0};
        prototype.widthDirection = {10, 0, 0};
        prototype.color = QVector4D(1, 1, 1, 1);
        // Added to the half width of 1.5 px this leaves 1 px, a stroke 2 px thick, so row 28 stays
        // black below.
        prototype.halfWidthAdjustmentPx = -0.5f;
        QList<MapNetworkLinkVertex> stroke;
        appendMapLinkQuad(stroke, prototype);
        images.append(drawn(stroke, Network::Links, Network::FlowProgram, u));
    }
    for (const QImage& image : images) {
        // The stroke covers pixels 22 to 41, of which these are the first and the last. 16 px out
        // is clear of the caps.
        EXPECT_GT(red(image, 32 - 10, 31), 200);
        EXPECT_GT(red(image, 32 + 9, 31), 200);
        EXPECT_EQ(red(image, 32 - 16, 31), 0);
        EXPECT_EQ(red(image, 32 + 16, 31), 0);
        EXPECT_EQ(red(image, 32, 28), 0);
        EXPECT_NEAR(coveredArea(image), coveredArea(images.first()), 1.0);
    }
}

TEST_F(GlGlobeShaders, DegenerateSegmentDrawsADisc)
{
    Uniforms u;
    u.viewport.setZ(6.0f);
    // Centred on a pixel, so distances to other pixel centres come out in whole steps.
    const QVector3D p(ndcX(32), ndcY(31), 0);
    const QImage image = drawn(segment(p, p), Network::Links, Network::LinkProgram, u);
    // Pixel (37, 31) is 5 px from the centre and inside the radius of 6 px. Pixel (37, 26) is 5 px
    // away both ways, 7.07 px in all, and so outside the circle.
    EXPECT_EQ(red(image, 32, 31), 255);
    EXPECT_GT(red(image, 37, 31), 240);
    EXPECT_GT(red(image, 32, 26), 240);
    // Inside the square the quad spans, outside the circle.
    EXPECT_LT(red(image, 37, 26), 20);
    EXPECT_EQ(red(image, 38, 25), 0);
    EXPECT_NEAR(coveredArea(image), M_PI * 36.0, 2.0);
}

TEST_F(GlGlobeShaders, XRayLinkDashesSevenPixelsOnSevenOff)
{
    Uniforms u;
    u.viewport.setZ(3.0f);
    // From the left edge of pixel 4 to that of pixel 60, through row 31.
    const QImage image = drawn(segment({ndcX(3.5), ndcY(31), 0}, {ndcX(59.5), ndcY(31), 0}),
                               Network::Links, Network::LinkXRayProgram, u);
    for (int x = 6; x < 56; ++x) {
        // Dashes start 2 px before the segment.
        const bool on = int(std::floor((x + 0.5 - 4.0 + 2.0) / 7.0)) % 2 == 0;
        // Pixel 8 gives 6.5 / 7, which floors to 0 and is on; pixel 9 gives 7.5 / 7, which floors
        // to 1 and is off. A dash reads 158 of 255, about 0.62 of full white.
        EXPECT_NEAR(red(image, x, 31), on ? 158 : 0, 2) << x;
    }
}

TEST_F(GlGlobeShaders, XRayJunctionIsCheckeredInWindowCells)
{
    Uniforms u = perspective();
    // With a radius of 20 px the sphere covers the whole block checked below, whose corners are
    // about 17 px from the middle.
    u.viewport.setW(20.0f);
    const QImage image = drawn(junctionAt({0, 0, -10}), Network::Junctions,
                               Network::JunctionXRayProgram, u);
    int checked = 0;
    for (int row = 20; row < 44; ++row) {
        for (int x = 20; x < 44; ++x) {
            // The pattern is counted from the bottom of the window, while image rows start at the
            // top.
            const int windowY = kShaderTargetSide - 1 - row;
            // Cells are 3 px wide. At x = 20 and row 20, windowY is 43, and 20 / 3 + 43 / 3 = 6 +
            // 14 = 20 is even, so the pixel is on.
            const bool on = (x / 3 + windowY / 3) % 2 == 0;
            EXPECT_NEAR(red(image, x, row), on ? 158 : 0, 2) << x << " " << row;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 24 * 24);
}

TEST_F(GlGlobeShaders, PixelJunctionShrinksWithDistanceNodeDiscDoesNot)
{
    Uniforms u = perspective();
    u.viewport.setW(8.0f);
    // Works back from the area to the diameter of a circle: 201 covered pixels make about 16 px.
    const auto diameter = [](const QImage& image) { return 2.0 * std::sqrt(coveredArea(image) / M_PI); };
    EXPECT_NEAR(diameter(drawn(junctionAt({0, 0, -10}), Network::Junctions, Network::JunctionProgram, u)),
                16.0, 0.3);
    // Twice the orbit distance halves the 16 px. The node discs below use the same uniform and
    // keep their size at both depths.
    EXPECT_NEAR(diameter(drawn(junctionAt({0, 0, -20}), Network::Junctions, Network::JunctionProgram, u)),
                8.0, 0.3);
    EXPECT_NEAR(diameter(drawn(nodeAt({0, 0, -10}), Network::Nodes, Network::NodeProgram, u)), 16.0, 0.3);
    EXPECT_NEAR(diameter(drawn(nodeAt({0, 0, -20}), Network::Nodes, Network::NodeProgram, u)), 16.0, 0.3);
}

TEST_F(GlGlobeShaders, ModelFaceIsLitAndTurnsBlueWhenHighlighted)
{
    const uint8_t grey[4] = {128, 128, 128, 255};
    // The texture is a single texel, so the colour does not depend on the texture coordinates.
    const zgfx::TextureHandle albedo =
        zgfx::createTexture2D(1, 1, false, 1, zgfx::TextureFormat::RGBA8, 0, zgfx::copy(grey, 4));
    ASSERT_TRUE(zgfx::isValid(albedo));
    for (float highlight : {0.0f, 1.0f}) {
        QList<MapGlobeTankModelVertex> face;
        for (const auto& corner : kMapCentredQuadCorners) {
            MapGlobeTankModelVertex v;
            v.position = QVector3D(corner[0], corner[1], 0);
            v.normal = QVector3D(0, 0, 1);
            v.texCoord = QVector2D(0.5f, 0.5f);
            v.selected = highlight;
            face.append(v);
        }
        const QColor colour =
            drawn(face, Network::TankModels, Network::ModelProgram, Uniforms(), albedo).pixelColor(32, 32);
        // Lighting lifts the grey of 128 to 148 without a highlight, while the highlight turns the
        // same texel blue.
        const QColor expected = highlight > 0 ? QColor(5, 194, 255) : QColor(148, 148, 148);
        EXPECT_NEAR(colour.red(), expected.red(), 1) << highlight;
        EXPECT_NEAR(colour.green(), expected.green(), 1) << highlight;
        EXPECT_NEAR(colour.blue(), expected.blue(), 1) << highlight;
    }
    // Both passes of the loop sample this texture, so it is destroyed after the last frame has
    // been read.
    zgfx::destroy(albedo);
}

TEST_F(GlGlobeShaders, JunctionWritesTheDepthOfItsFrontSurface)
{
    Uniforms u = perspective();
    u.viewport.setW(8.0f);
    QList<MapNetworkNodeVertex> disc = nodeAt({0, 0, -10});
    for (MapNetworkNodeVertex& v : disc)
        v.color = QVector4D(0, 0, 1, 1);
    // LEQUAL makes this test sharp: the disc lies at the depth of the sphere's centre, so if the
    // junction wrote the flat depth of its quad, the disc would pass at equal depth and paint over
    // it.
    const uint64_t depth = kOverlay | zgfx::STATE_DEPTH_TEST_LEQUAL | zgfx::STATE_WRITE_Z;
    beginFrame();
    draw(junctionAt({0, 0, -10}), Network::Junctions, Network::JunctionProgram, u, {}, depth);
    // A disc through the sphere's centre, drawn after it and larger.
    u.viewport.setW(24.0f);
    // Its radius of 24 px takes in all the pixels checked below, so white can remain only where
    // the sphere's depth held it back.
    draw(disc, Network::Nodes, Network::NodeProgram, u, {}, depth);
    const QImage image = endFrame();
    EXPECT_EQ(image.pixelColor(32, 32), QColor(255, 255, 255));
    // 5 px out is inside the sphere's 8 px radius, while 12 and 20 px are outside it but still on
    // the disc.
    EXPECT_EQ(image.pixelColor(32 + 5, 32), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(32 + 12, 32), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(32 + 20, 32), QColor(0, 0, 255));
    // In the corner of the sphere's quad, off the sphere: no depth written.
    EXPECT_EQ(image.pixelColor(32 + 7, 32 + 7), QColor(0, 0, 255));
}

TEST_F(GlGlobeShaders, IconTintsOnlyItsColouredTexels)
{
    struct Case {
        QColor texel;
        QColor expected;
    };
    // Grey and white texels have no hue and keep their colour, while the red one takes the icon
    // colour set below, (0, 64, 255).
    const Case cases[] = {{QColor(128, 128, 128), QColor(128, 128, 128)},
                          {QColor(255, 255, 255), QColor(255, 255, 255)},
                          {QColor(255, 0, 0), QColor(0, 64, 255)}};
    for (const Case& c : cases) {
        const uint8_t rgba[4] = {uint8_t(c.texel.red()), uint8_t(c.texel.green()), uint8_t(c.texel.blue()), 255};
        const zgfx::TextureHandle atlas =
            zgfx::createTexture2D(1, 1, false, 1, zgfx::TextureFormat::RGBA8, 0, zgfx::copy(rgba, 4));
        QList<MapNetworkIconVertex> icon;
        for (const auto& corner : kMapCentredQuadCorners) {
            MapNetworkIconVertex v;
            // Offsets of half a unit times the 20 px icon size put the edges 10 px from the
            // middle, so the pixel 12 px out stays black.
            v.cornerOffset = QVector2D(corner[0] * 0.5f, corner[1] * 0.5f);
            v.texCoord = QVector2D(0.5f, 0.5f);
            v.color = QVector4D(0, 64 / 255.0f, 1, 1);
            icon.append(v);
        }
        Uniforms u;
        u.params.setY(20.0f);
        beginFrame();
        // Sampler 6 is the icon one; the default of 7 would bind the atlas to the model's sampler.
        draw(icon, Network::Icons, Network::IconProgram, u, atlas, kOverlay, 6);
        const QImage image = endFrame();
        EXPECT_EQ(image.pixelColor(32, 32), c.expected) << c.texel.name().toStdString();
        // 20 px across.
        EXPECT_EQ(image.pixelColor(32 + 12, 32), QColor(0, 0, 0));
        zgfx::destroy(atlas);
    }
}

} // namespace

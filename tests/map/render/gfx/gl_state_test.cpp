/*
 * Checks that draw state, view transforms, uniforms and texture stages have the right effect on
 * pixels drawn by the OpenGL renderer. The GlState fixture sets up view 0 once per test, and its
 * rectangle, clear and mode then hold for each frame the test draws. A test fills a transient
 * buffer, sets state, submits, ends the frame and compares pixels of the back buffer with values
 * worked out by hand. Pixel rows count from the top, while y in normalised device coordinates
 * points up.
 */
#include "gl_surface.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace zarvo::test {
namespace {

// Passes positions through without a matrix, so tests give vertices directly in normalised device
// coordinates, and z reaches the depth test under their control.
const char* const kDepthVertex = R"(#version 330 core
#pragma shader_stage(vertex)
in vec3 a_position;
in vec4 a_color0;
out vec4 v_color0;
void main()
{
    gl_Position = vec4(a_position, 1.0);
    // Points, where drawn, cover one pixel.
    gl_PointSize = 1.0;
    v_color0 = a_color0;
}
)";

const char* const kDepthFragment = R"(#version 330 core
#pragma shader_stage(fragment)
in vec4 v_color0;
out vec4 fragColor;
void main()
{
    fragColor = v_color0;
}
)";

// Copied byte for byte into transient buffers, so its fields must match depthLayout() in order and
// size: three floats and four colour bytes, 16 bytes a vertex.
struct DepthVertex {
    float x, y, z;
    uint32_t abgr;
};

zgfx::VertexLayout depthLayout()
{
    zgfx::VertexLayout layout;
    layout.begin()
        .add(zgfx::Attrib::Position, 3, zgfx::AttribType::Float)
        .add(zgfx::Attrib::Color0, 4, zgfx::AttribType::Uint8, true)
        .end();
    return layout;
}

class GlState : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(surface.started());
        program = loadProgram(kDepthVertex, kDepthFragment);
        ASSERT_TRUE(zgfx::isValid(program));
        zgfx::setViewRect(0, 0, 0, kSceneWidth, kSceneHeight);
        zgfx::setViewClear(0, zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH, kSceneClear, 1.0f, 0);
        // Draws must run in the order they are submitted: the depth tests below tell right from
        // wrong by which of two quads came last.
        zgfx::setViewMode(0, zgfx::ViewMode::Sequential);
    }

    // Runs before the surface member is destroyed, so the program is freed while the renderer is
    // still up.
    void TearDown() override { zgfx::destroy(program); }

    // Triangles through the transient buffer with the given state.
    void submit(const std::vector<DepthVertex>& vertices, uint64_t state)
    {
        // Buffer and state are set anew for each call, so several calls can go into one frame with
        // different states; the caller ends the frame with zgfx::frame().
        zgfx::TransientVertexBuffer tvb;
        zgfx::allocTransientVertexBuffer(&tvb, uint32_t(vertices.size()), depthLayout());
        std::memcpy(tvb.data, vertices.data(), vertices.size() * sizeof(DepthVertex));
        zgfx::setVertexBuffer(0, &tvb);
        zgfx::setState(state);
        zgfx::submit(0, program);
    }

    static std::vector<DepthVertex> fullQuad(float z, QRgba64 color)
    {
        // Red goes in the low byte and alpha in the high one: red 255 with alpha 128 becomes
        // 0x800000ff.
        const uint32_t c = uint32_t(color.alpha8()) << 24 | uint32_t(color.blue8()) << 16
            | uint32_t(color.green8()) << 8 | color.red8();
        return {{-1, 1, z, c}, {1, 1, z, c}, {1, -1, z, c}, {-1, 1, z, c}, {1, -1, z, c}, {-1, -1, z, c}};
    }

    GlSurface surface;
    zgfx::ProgramHandle program;
};

struct BlendCase {
    const char* name;
    uint64_t blend;
    QRgba64 source;
    QColor expected;
};

// With a = 128 / 255, alpha blending gives red 255 * a = 128 and blue 255 * (1 - a) = 127; alpha
// is weighted the same way, 128 * a + 127 = 191. The premultiplied source is added unscaled, so
// alpha is 128 + 127 = 255. Additive sums stop at 255.
TEST_F(GlState, BlendModesMixWithTheClearColourAsComputedByHand)
{
    // Over opaque blue; a = 128 / 255.
    const BlendCase cases[] = {
        {"alpha", zgfx::STATE_BLEND_ALPHA, QRgba64::fromRgba(255, 0, 0, 128), QColor(128, 0, 127, 191)},
        {"premultiplied", zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_ONE, zgfx::STATE_BLEND_INV_SRC_ALPHA),
         QRgba64::fromRgba(128, 0, 0, 128), QColor(128, 0, 127, 255)},
        {"additive", zgfx::STATE_BLEND_ADD, QRgba64::fromRgba(255, 0, 0, 128), QColor(255, 0, 255, 255)},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a frame of its own, whose clear brings back the opaque blue that the
        // expected values start from.
        submit(fullQuad(0, c.source), kOpaque | c.blend);
        zgfx::frame();
        const QColor got = zgfx::readBackBuffer().pixelColor(30, 20);
        // One step of tolerance leaves room for rounding in the blend.
        EXPECT_NEAR(got.red(), c.expected.red(), 1);
        EXPECT_NEAR(got.green(), c.expected.green(), 1);
        EXPECT_NEAR(got.blue(), c.expected.blue(), 1);
        EXPECT_NEAR(got.alpha(), c.expected.alpha(), 1);
    }
}

TEST_F(GlState, DepthTestLessEqualKeepsTheNearestAndAcceptsEqualDepth)
{
    const uint64_t depth = kOpaque | zgfx::STATE_WRITE_Z | zgfx::STATE_DEPTH_TEST_LEQUAL;
    submit(fullQuad(0.2f, QRgba64::fromRgba(0, 255, 0, 255)), depth);
    // The farther quad comes second, so without a depth test red would cover the green.
    submit(fullQuad(0.6f, QRgba64::fromRgba(255, 0, 0, 255)), depth);
    zgfx::frame();
    EXPECT_EQ(zgfx::readBackBuffer().pixelColor(30, 20), QColor(0, 255, 0));

    submit(fullQuad(0.2f, QRgba64::fromRgba(0, 255, 0, 255)), depth);
    // Same depth, later draw: yellow wins only if equal depth passes. A strict "less" would leave
    // green.
    submit(fullQuad(0.2f, QRgba64::fromRgba(255, 255, 0, 255)), depth);
    zgfx::frame();
    EXPECT_EQ(zgfx::readBackBuffer().pixelColor(30, 20), QColor(255, 255, 0));
}

TEST_F(GlState, CullingDropsTrianglesOfTheNamedWinding)
{
    const uint32_t red = 0xff0000ff;
    // Counter-clockwise in normalised device coordinates.
    const std::vector<DepthVertex> ccw = {{-1, -1, 0, red}, {1, -1, 0, red}, {-1, 1, 0, red}};
    submit(ccw, kOpaque | zgfx::STATE_CULL_CW);
    zgfx::frame();
    EXPECT_EQ(zgfx::readBackBuffer().pixelColor(5, 40), QColor(255, 0, 0));
    // The same triangle is now the winding to drop, so the pixel it covered before shows the clear
    // blue.
    submit(ccw, kOpaque | zgfx::STATE_CULL_CCW);
    zgfx::frame();
    EXPECT_EQ(zgfx::readBackBuffer().pixelColor(5, 40), QColor(0, 0, 255));
}

TEST_F(GlState, LinesDrawOnePixelWide)
{
    const uint32_t red = 0xff0000ff;
    // Along the middle of pixel row 12 (from the top) of 48.
    const float y = 1.0f - 12.5f / 24.0f;
    // A unit of y spans 24 rows, so row 12's centre lies at 1 - 12.5 / 24, about 0.48. Through the
    // centre, rounding can't move the line into row 11 or 13, which must both stay blue.
    submit({{-1, y, 0, red}, {1, y, 0, red}}, kOpaque | zgfx::STATE_PT_LINES);
    zgfx::frame();
    const QImage image = zgfx::readBackBuffer();
    EXPECT_EQ(image.pixelColor(30, 12), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(30, 11), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(30, 13), QColor(0, 0, 255));
}

TEST_F(GlState, ViewTransformReachesTheShaders)
{
    // Projection halves x and y: the lower-left triangle shrinks to the
    // middle of the view.
    const std::array<float, 16> half = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The halved triangle lies between x 16 and 48 and y 12 and 36 in pixels. The corner pixel (2,
    // 45), red in the full-size scene, is therefore clear, while (20, 30) is still inside.
    zgfx::setViewTransform(0, nullptr, half.data());
    const uint32_t red = abgr(qRgb(255, 0, 0));
    const std::array<ColorVertex, 3> triangle = {{{-1, -1, red}, {1, -1, red}, {-1, 1, red}}};
    zgfx::TransientVertexBuffer tvb;
    zgfx::allocTransientVertexBuffer(&tvb, 3, colorVertexLayout());
    std::memcpy(tvb.data, triangle.data(), sizeof(triangle));
    const float white[4] = {1, 1, 1, 1};
    // The colour program multiplies by the tint, so white leaves the vertex red as it is.
    zgfx::setUniform(surface.programs.tint, white);
    zgfx::setVertexBuffer(0, &tvb);
    zgfx::setState(kOpaque);
    zgfx::submit(0, surface.programs.color);
    zgfx::frame();
    const QImage shrunk = zgfx::readBackBuffer();
    EXPECT_EQ(shrunk.pixelColor(2, kSceneHeight - 3), QColor(0, 0, 255));
    EXPECT_EQ(shrunk.pixelColor(20, 30), QColor(255, 0, 0));
}

// The fixed texture coordinate is the middle of a 1 x 1 texture, so the sampled colour doesn't
// depend on where the quad lands.
const char* const kTwoStageVertex = R"(#version 330 core
#pragma shader_stage(vertex)
uniform mat4 u_matrix;
in vec2 a_position;
out vec2 v_texcoord0;
void main()
{
    gl_Position = u_matrix * vec4(a_position, 0.0, 1.0);
    v_texcoord0 = vec2(0.5, 0.5);
}
)";

// Adding the two samples makes both visible in one pixel: red plus blue is magenta, while one
// texture read by both samplers would stay red or blue.
const char* const kTwoStageFragment = R"(#version 330 core
#pragma shader_stage(fragment)
uniform sampler2D s_first;
uniform sampler2D s_second;
in vec2 v_texcoord0;
out vec4 fragColor;
void main()
{
    fragColor = texture(s_first, v_texcoord0) + texture(s_second, v_texcoord0);
}
)";

TEST_F(GlState, MatrixUniformIsColumnMajorAndTexturesBindPerStage)
{
    const zgfx::ProgramHandle twoStage = loadProgram(kTwoStageVertex, kTwoStageFragment);
    ASSERT_TRUE(zgfx::isValid(twoStage));
    const zgfx::UniformHandle matrix = zgfx::createUniform("u_matrix", zgfx::UniformType::Mat4);
    const zgfx::UniformHandle first = zgfx::createUniform("s_first", zgfx::UniformType::Sampler);
    const zgfx::UniformHandle second = zgfx::createUniform("s_second", zgfx::UniformType::Sampler);
    const uint32_t red = abgr(qRgba(255, 0, 0, 255));
    // Alpha is 0 here, so the opaque alpha expected of the sum comes from the red texture.
    const uint32_t blue = abgr(qRgba(0, 0, 255, 0));
    const zgfx::TextureHandle redTexture =
        zgfx::createTexture2D(1, 1, false, 1, zgfx::TextureFormat::RGBA8, 0, zgfx::copy(&red, 4));
    const zgfx::TextureHandle blueTexture =
        zgfx::createTexture2D(1, 1, false, 1, zgfx::TextureFormat::RGBA8, 0, zgfx::copy(&blue, 4));
    // Moves x by +0.5: the left half of the view lands in the middle.
    const std::array<float, 16> translate = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    // Two triangles over x from -1 to 0. Moved by 0.5 they cover pixel columns 16 to 47, so column
    // 40 is magenta and column 5 clear. With rows and columns swapped, the 0.5 would land in w and
    // the quad would stay on the left.
    const std::array<float, 12> leftHalf = {-1, 1, 0, 1, 0, -1, -1, 1, 0, -1, -1, -1};
    zgfx::TransientVertexBuffer tvb;
    zgfx::allocTransientVertexBuffer(&tvb, 6, positionLayout());
    std::memcpy(tvb.data, leftHalf.data(), sizeof(leftHalf));
    zgfx::setUniform(matrix, translate.data());
    zgfx::setTexture(1, second, blueTexture);
    zgfx::setTexture(0, first, redTexture);
    zgfx::setVertexBuffer(0, &tvb);
    zgfx::setState(kOpaque);
    zgfx::submit(0, twoStage);
    zgfx::frame();

    const QImage image = zgfx::readBackBuffer();
    EXPECT_EQ(image.pixelColor(40, 24), QColor(255, 0, 255));
    EXPECT_EQ(image.pixelColor(5, 24), QColor(0, 0, 255));
    for (zgfx::UniformHandle uniform : {matrix, first, second})
        zgfx::destroy(uniform);
    zgfx::destroy(redTexture);
    zgfx::destroy(blueTexture);
    zgfx::destroy(twoStage);
}

// Seven layers of one-pixel points over every pixel, more than one part
// holds, each layer drawn over the one before: drawn in parts, straight and
// through indices, the last layer covers the view as drawn whole.
TEST_F(GlState, PointsDrawnInPartsLeaveTheLastLayerOnTop)
{
    // Blue alone tells the layers apart, in steps of 36, and red and green vary with the position.
    // Blue isn't masked, so it stays within 255 for layers 0 to 7 only.
    const auto colour = [](int layer, int x, int y) {
        return QColor((x * 4 + layer) & 255, (y * 5 + 30 * layer) & 255, layer * 36);
    };
    std::vector<DepthVertex> vertices;
    constexpr int kLayers = 7;
    for (int layer = 0; layer < kLayers; ++layer) {
        for (int y = 0; y < kSceneHeight; ++y) {
            for (int x = 0; x < kSceneWidth; ++x) {
                const QColor c = colour(layer, x, y);
                // The half steps put each point on its pixel's centre: x 0 becomes 0.5 / 32 - 1,
                // about -0.984. The y term is subtracted from 1 because row 0 is at the top.
                vertices.push_back({(x + 0.5f) / (kSceneWidth / 2.0f) - 1.0f,
                                    1.0f - (y + 0.5f) / (kSceneHeight / 2.0f), 0.0f,
                                    0xff000000u | uint32_t(c.blue()) << 16 | uint32_t(c.green()) << 8
                                        | uint32_t(c.red())});
            }
        }
    }
    // There is no depth test, so drawing order alone decides which layer is on top, and parts
    // drawn out of order would show.
    const uint64_t state = kOpaque | zgfx::STATE_PT_POINTS | zgfx::STATE_PARTS;
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "straight");
        zgfx::TransientVertexBuffer tvb;
        zgfx::allocTransientVertexBuffer(&tvb, uint32_t(vertices.size()), depthLayout());
        std::memcpy(tvb.data, vertices.data(), vertices.size() * sizeof(DepthVertex));
        zgfx::setVertexBuffer(0, &tvb);
        if (indexed) {
            zgfx::TransientIndexBuffer tib;
            zgfx::allocTransientIndexBuffer(&tib, uint32_t(vertices.size()));
            // The indices are 16 bits wide: 7 * 64 * 48 = 21504 vertices fit below 65536. Each
            // index names its own position, so both rounds must give the same picture.
            auto* index = reinterpret_cast<uint16_t*>(tib.data);
            for (size_t i = 0; i < vertices.size(); ++i)
                index[i] = uint16_t(i);
            zgfx::setIndexBuffer(&tib);
        }
        zgfx::setState(state);
        zgfx::submit(0, program);
        zgfx::frame();
        const QImage image = zgfx::readBackBuffer();
        // Mismatches are counted, so a failure reports one number and not up to 3072 pixels.
        int wrong = 0;
        for (int y = 0; y < kSceneHeight; ++y) {
            for (int x = 0; x < kSceneWidth; ++x)
                wrong += image.pixelColor(x, y) != colour(kLayers - 1, x, y);
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace zarvo::test

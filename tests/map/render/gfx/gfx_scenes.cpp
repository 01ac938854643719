/*
 * Draws the small scenes shared by the renderer tests and makes the programs and vertex layouts
 * they need. ScenePrograms::create() has to succeed on a running renderer before a scene is drawn.
 * Each scene then sets up view 0, fills its buffers, binds them with state and uniforms, submits,
 * and ends the frame itself, so a caller can read the result right after it returns. Buffers and
 * textures made by a scene are destroyed before it returns, while the programs stay with the
 * caller.
 */
#include "gfx_scenes.h"

#include <array>
#include <cstring>

namespace zarvo::test {
namespace {

const char* const kColorVertex = R"(#version 330 core
#pragma shader_stage(vertex)
uniform mat4 u_viewProj;
in vec2 a_position;
in vec4 a_color0;
out vec4 v_color0;
void main()
{
    gl_Position = u_viewProj * vec4(a_position, 0.0, 1.0);
    v_color0 = a_color0;
}
)";

const char* const kColorFragment = R"(#version 330 core
#pragma shader_stage(fragment)
uniform vec4 u_tint;
in vec4 v_color0;
out vec4 fragColor;
void main()
{
    fragColor = v_color0 * u_tint;
}
)";

// Applies no matrix, so positions are clip coordinates and -1 to 1 spans the view whatever its
// transform.
const char* const kTexturedVertex = R"(#version 330 core
#pragma shader_stage(vertex)
in vec2 a_position;
in vec2 a_texcoord0;
out vec2 v_texcoord0;
void main()
{
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texcoord0 = a_texcoord0;
}
)";

const char* const kTexturedFragment = R"(#version 330 core
#pragma shader_stage(fragment)
uniform sampler2D s_texture;
in vec2 v_texcoord0;
out vec4 fragColor;
void main()
{
    fragColor = texture(s_texture, v_texcoord0);
}
)";

zgfx::VertexLayout texturedLayout()
{
    zgfx::VertexLayout layout;
    layout.begin()
        .add(zgfx::Attrib::Position, 2, zgfx::AttribType::Float)
        .add(zgfx::Attrib::TexCoord0, 2, zgfx::AttribType::Float)
        .end();
    return layout;
}

// Takes the byte count from the array type. Because the data is copied, the argument may be a
// temporary, as in drawDynamicUpdateScene().
template <class T, size_t N>
const zgfx::Memory* copyOf(const std::array<T, N>& values)
{
    return zgfx::copy(values.data(), uint32_t(sizeof(T) * N));
}

// Needed in every frame a scene draws: touch(0) keeps the view, and with it the clear, in a frame
// even without a draw. Sequential mode keeps the draws in the order they were submitted.
void setupView0()
{
    zgfx::setViewRect(0, 0, 0, kSceneWidth, kSceneHeight);
    zgfx::setViewClear(0, zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH, kSceneClear, 1.0f, 0);
    zgfx::setViewMode(0, zgfx::ViewMode::Sequential);
    zgfx::setViewTransform(0, nullptr, nullptr);
    zgfx::touch(0);
}

// The colour fragment shader multiplies by u_tint, so white leaves the vertex colours unchanged.
void setWhiteTint(const ScenePrograms& programs)
{
    const float white[4] = {1, 1, 1, 1};
    zgfx::setUniform(programs.tint, white);
}

// A quad over the whole view; (u, v) = (0, 0) at its top-left corner, or at
// its bottom-left corner with flipV.
void submitTexturedQuad(const ScenePrograms& programs, zgfx::TextureHandle texture, bool flipV)
{
    const float top = flipV ? 1.0f : 0.0f;
    const float bottom = 1.0f - top;
    // Each vertex is x, y, u, v. With flipV, top is 1 and bottom is 0, so the corner (-1, 1)
    // samples v = 1 instead of v = 0.
    const std::array<float, 16> vertices = {-1, 1, 0, top, 1, 1, 1, top, 1, -1, 1, bottom, -1, -1, 0, bottom};
    const std::array<uint32_t, 6> indices = {0, 1, 2, 0, 2, 3};
    zgfx::TransientVertexBuffer tvb;
    zgfx::TransientIndexBuffer tib;
    zgfx::allocTransientBuffers(&tvb, texturedLayout(), 4, &tib, 6, true);
    std::memcpy(tvb.data, vertices.data(), sizeof(vertices));
    std::memcpy(tib.data, indices.data(), sizeof(indices));
    zgfx::setVertexBuffer(0, &tvb);
    zgfx::setIndexBuffer(&tib);
    zgfx::setTexture(0, programs.texture, texture);
    zgfx::setState(kOpaque);
    zgfx::submit(0, programs.textured);
}

} // namespace

zgfx::ProgramHandle loadProgram(const std::string& vertexSource, const std::string& fragmentSource)
{
    const zgfx::ShaderHandle vs = zgfx::createShader(zgfx::copy(vertexSource.data(), uint32_t(vertexSource.size())));
    const zgfx::ShaderHandle fs =
        zgfx::createShader(zgfx::copy(fragmentSource.data(), uint32_t(fragmentSource.size())));
    // If one shader fails, the other has no program to own it and must be given up here. The
    // caller gets an invalid handle.
    if (!zgfx::isValid(vs) || !zgfx::isValid(fs)) {
        zgfx::destroy(vs);
        zgfx::destroy(fs);
        return zgfx::ProgramHandle();
    }
    // The final true hands both shaders over to the program, so there is nothing but the program
    // left to destroy later.
    return zgfx::createProgram(vs, fs, true);
}

// The uniform names must match those in the shader sources above. All four handles are made before
// the check, so false means that at least one is invalid.
bool ScenePrograms::create()
{
    color = loadProgram(kColorVertex, kColorFragment);
    textured = loadProgram(kTexturedVertex, kTexturedFragment);
    tint = zgfx::createUniform("u_tint", zgfx::UniformType::Vec4);
    texture = zgfx::createUniform("s_texture", zgfx::UniformType::Sampler);
    return zgfx::isValid(color) && zgfx::isValid(textured) && zgfx::isValid(tint) && zgfx::isValid(texture);
}

void ScenePrograms::destroy()
{
    zgfx::destroy(color);
    zgfx::destroy(textured);
    zgfx::destroy(tint);
    zgfx::destroy(texture);
}

zgfx::VertexLayout positionLayout()
{
    zgfx::VertexLayout layout;
    layout.begin().add(zgfx::Attrib::Position, 2, zgfx::AttribType::Float).end();
    return layout;
}

// Colours alone, for use as a second stream beside positionLayout(). The true argument normalizes
// the bytes, so 255 reaches the shader as 1.0.
zgfx::VertexLayout colorLayout()
{
    zgfx::VertexLayout layout;
    layout.begin().add(zgfx::Attrib::Color0, 4, zgfx::AttribType::Uint8, true).end();
    return layout;
}

// Must match ColorVertex in order and size, since arrays of it are copied into buffers with this
// layout.
zgfx::VertexLayout colorVertexLayout()
{
    zgfx::VertexLayout layout;
    layout.begin()
        .add(zgfx::Attrib::Position, 2, zgfx::AttribType::Float)
        .add(zgfx::Attrib::Color0, 4, zgfx::AttribType::Uint8, true)
        .end();
    return layout;
}

// Qt keeps red in bits 16 to 23, while the vertex and texel formats here want it in the lowest
// byte. Opaque red, 0xffff0000 as a QRgb, becomes 0xff0000ff.
uint32_t abgr(QRgb rgb)
{
    return uint32_t(qAlpha(rgb)) << 24 | uint32_t(qBlue(rgb)) << 16 | uint32_t(qGreen(rgb)) << 8 | uint32_t(qRed(rgb));
}

// Covers the lower left half of the view in red. Positions come from a static buffer in stream 0
// and colours from transient space in stream 1, so one draw tests both kinds together.
void drawTriangleScene(const ScenePrograms& programs, uint64_t extraState)
{
    setupView0();
    const std::array<float, 6> positions = {-1, -1, 1, -1, -1, 1};
    const zgfx::VertexBufferHandle vb = zgfx::createVertexBuffer(copyOf(positions), positionLayout());
    zgfx::TransientVertexBuffer colors;
    zgfx::allocTransientVertexBuffer(&colors, 3, colorLayout());
    const std::array<uint32_t, 3> red = {abgr(qRgb(255, 0, 0)), abgr(qRgb(255, 0, 0)), abgr(qRgb(255, 0, 0))};
    std::memcpy(colors.data, red.data(), sizeof(red));
    setWhiteTint(programs);
    zgfx::setVertexBuffer(0, vb);
    zgfx::setVertexBuffer(1, &colors);
    zgfx::setState(kOpaque | extraState);
    zgfx::submit(0, programs.color);
    zgfx::frame();
    zgfx::destroy(vb);
}

void drawTexturedQuadScene(const ScenePrograms& programs)
{
    setupView0();
    // Listed from the top row down: red and green, then blue and white. Point sampling keeps each
    // texel a solid quarter of the view, with no blending at the borders.
    const std::array<QRgb, 4> texels = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    std::array<uint32_t, 4> rgba{};
    for (size_t i = 0; i < texels.size(); ++i)
        rgba[i] = abgr(texels[i]);
    const zgfx::TextureHandle texture = zgfx::createTexture2D(
        2, 2, false, 1, zgfx::TextureFormat::RGBA8, zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP | zgfx::SAMPLER_POINT,
        copyOf(rgba));
    const std::array<float, 16> vertices = {-1, 1, 0, 0, 1, 1, 1, 0, 1, -1, 1, 1, -1, -1, 0, 1};
    const std::array<uint32_t, 6> indices = {0, 1, 2, 0, 2, 3};
    const zgfx::VertexBufferHandle vb = zgfx::createVertexBuffer(copyOf(vertices), texturedLayout());
    // The flag has to agree with the uint32_t indices; without it they would be read as 16-bit
    // values.
    const zgfx::IndexBufferHandle ib = zgfx::createIndexBuffer(copyOf(indices), zgfx::BUFFER_INDEX32);
    zgfx::setVertexBuffer(0, vb);
    zgfx::setIndexBuffer(ib);
    zgfx::setTexture(0, programs.texture, texture);
    zgfx::setState(kOpaque);
    zgfx::submit(0, programs.textured);
    zgfx::frame();
    zgfx::destroy(vb);
    zgfx::destroy(ib);
    zgfx::destroy(texture);
}

void drawDynamicUpdateScene(const ScenePrograms& programs)
{
    // Two triangles over the full height between left and right, six vertices in all.
    auto half = [](float left, float right, QRgb color) {
        const uint32_t c = abgr(color);
        return std::array<ColorVertex, 6>{{{left, 1, c}, {right, 1, c}, {right, -1, c},
                                           {left, 1, c}, {right, -1, c}, {left, -1, c}}};
    };
    std::array<ColorVertex, 12> vertices{};
    const auto left = half(-1, 0, qRgb(0, 255, 0));
    const auto right = half(0, 1, qRgb(0, 255, 0));
    std::copy(left.begin(), left.end(), vertices.begin());
    std::copy(right.begin(), right.end(), vertices.begin() + 6);
    const zgfx::DynamicVertexBufferHandle vb = zgfx::createDynamicVertexBuffer(12, colorVertexLayout());
    zgfx::update(vb, 0, copyOf(vertices));
    for (int frame = 0; frame < 2; ++frame) {
        // Offset 6 counts vertices, so only the right half turns yellow in the second frame. The
        // left half staying green shows that a partial update keeps the rest.
        if (frame == 1)
            zgfx::update(vb, 6, copyOf(half(0, 1, qRgb(255, 255, 0))));
        setupView0();
        setWhiteTint(programs);
        zgfx::setVertexBuffer(0, vb);
        zgfx::setState(kOpaque);
        zgfx::submit(0, programs.color);
        zgfx::frame();
    }
    zgfx::destroy(vb);
}

QImage drawRenderToTextureScene(const ScenePrograms& programs)
{
    const zgfx::TextureHandle target = zgfx::createTexture2D(
        16, 16, false, 1, zgfx::TextureFormat::RGBA8,
        zgfx::TEXTURE_RT | zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP | zgfx::SAMPLER_POINT);
    const zgfx::FrameBufferHandle frameBuffer = zgfx::createFrameBuffer(1, &target, false);
    zgfx::setViewFrameBuffer(1, frameBuffer);
    zgfx::setViewRect(1, 0, 0, 16, 16);
    zgfx::setViewClear(1, zgfx::CLEAR_COLOR, 0x00ff00ff);
    zgfx::setViewMode(1, zgfx::ViewMode::Sequential);
    // View 1 draws into the texture that view 0 samples, so it has to run first despite its higher
    // number.
    const zgfx::ViewId order[] = {1, 0};
    zgfx::setViewOrder(0, 2, order);
    setupView0();
    // View 0 is submitted first and still runs after view 1.
    submitTexturedQuad(programs, target, zgfx::getCaps()->originBottomLeft);

    const uint32_t red = abgr(qRgb(255, 0, 0));
    // Covers y from 0 to 1 only, so the lower half of the target keeps its clear colour and a
    // flipped image can be recognised.
    const std::array<ColorVertex, 6> upperHalf = {
        {{-1, 1, red}, {1, 1, red}, {1, 0, red}, {-1, 1, red}, {1, 0, red}, {-1, 0, red}}};
    zgfx::TransientVertexBuffer tvb;
    zgfx::allocTransientVertexBuffer(&tvb, 6, colorVertexLayout());
    std::memcpy(tvb.data, upperHalf.data(), sizeof(upperHalf));
    setWhiteTint(programs);
    zgfx::setVertexBuffer(0, &tvb);
    zgfx::setState(kOpaque);
    zgfx::submit(1, programs.color);
    zgfx::frame();

    // Read after frame() has drawn into the target and before the target is destroyed.
    const QImage texture = zgfx::readTexture(target);
    // View order and frame buffer binding outlast the frame. They are reset so that later scenes
    // do not inherit them and view 1 does not keep a destroyed frame buffer.
    zgfx::setViewOrder();
    zgfx::setViewFrameBuffer(1, zgfx::FrameBufferHandle());
    zgfx::destroy(frameBuffer);
    zgfx::destroy(target);
    return texture;
}

} // namespace zarvo::test

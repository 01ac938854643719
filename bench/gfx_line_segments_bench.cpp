// The graphics layer on Mesa's software OpenGL under a private Xvfb server:
// an empty frame, and a frame of 100,000 line segments drawn as two quads
// each (an outline and the line) from dynamic buffers, with a colour change
// on 1 % of the segments uploaded per frame. The segment frame reports its
// time as a ratio to the empty frame and the bytes it uploaded.

#include "gfx_bench_renderer.h"

#include "map/render/gfx/zgfx.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using zarvo::bench::kGfxHeight;
using zarvo::bench::kGfxWidth;
constexpr uint32_t kSegments = 100000;
// Must divide kSegments without remainder, because the timed loop walks the colour buffer in whole
// blocks of this size: 100 blocks of 1,000 segments.
constexpr uint32_t kChangedSegments = kSegments / 100;
constexpr uint32_t kVerticesPerSegment = 8;
constexpr uint32_t kIndicesPerSegment = 12;

// Widens the segment in pixels, so that its width does not depend on its direction. Dividing by
// u_line_pixel turns the vector to the other end into pixels, and multiplying by it turns the
// finished offset back into clip space. The last term pushes each vertex half a width past its own
// end. A segment of zero length takes the direction (1, 0), since normalising it would divide by
// zero.
const char* const kVertexShader = R"(#version 330 core
#pragma shader_stage(vertex)
uniform vec4 u_line_pixel;
in vec2 a_position;
in vec2 a_texcoord0;
in vec2 a_texcoord1;
in vec4 a_color0;
out vec4 v_color0;
void main()
{
    vec2 t = a_texcoord0 - a_position;
    vec2 dir = length(t) > 0.0 ? normalize(t / u_line_pixel.xy) : vec2(1.0, 0.0);
    vec2 offset = vec2(-dir.y, dir.x) * a_texcoord1.x * a_texcoord1.y - dir * a_texcoord1.y;
    gl_Position = vec4(a_position + offset * u_line_pixel.xy, 0.0, 1.0);
    v_color0 = a_color0;
}
)";

const char* const kFragmentShader = R"(#version 330 core
#pragma shader_stage(fragment)
in vec4 v_color0;
out vec4 fragColor;
void main()
{
    fragColor = v_color0;
}
)";

// The six floats must keep the order and types of lineLayout: x and y arrive as a_position, the
// other end as a_texcoord0, side and halfWidth as a_texcoord1. Each vertex carries both ends
// because the shader works out the direction from a single vertex.
struct LineVertex {
    float x, y;
    float otherX, otherY;
    float side, halfWidth;
};

// Segments on a grid across the view, in clip space.
std::vector<LineVertex> segmentVertices()
{
    std::vector<LineVertex> vertices;
    vertices.reserve(size_t(kSegments) * kVerticesPerSegment);
    constexpr uint32_t kColumns = 400;
    for (uint32_t i = 0; i < kSegments; ++i) {
        // 400 columns by 250 rows: segment 401 falls in column 1, row 1 and starts at x = -0.98 +
        // 1.96 / 400 = -0.9751, y = -0.98 + 1.96 / 250 = -0.97216.
        const float x0 = -0.98f + 1.96f * float(i % kColumns) / kColumns;
        const float y0 = -0.98f + 1.96f * float(i / kColumns) / float(kSegments / kColumns);
        const float x1 = x0 + 0.004f;
        const float y1 = y0 + 0.006f;
        // The wider quad comes first: triangles of one draw are blended in index order, so the
        // narrower one lands on top of it.
        for (const float halfWidth : {2.0f, 1.0f}) {
            vertices.push_back({x0, y0, x1, y1, -1, halfWidth});
            vertices.push_back({x0, y0, x1, y1, 1, halfWidth});
            vertices.push_back({x1, y1, x0, y0, 1, halfWidth});
            vertices.push_back({x1, y1, x0, y0, -1, halfWidth});
        }
    }
    return vertices;
}

std::vector<uint32_t> segmentIndices()
{
    std::vector<uint32_t> indices;
    indices.reserve(size_t(kSegments) * kIndicesPerSegment);
    // Quad q uses vertices 4q to 4q + 3, as segmentVertices appends them. The highest index is
    // 799,999, which does not fit in 16 bits, hence BUFFER_INDEX32 where the buffer is created.
    for (uint32_t quad = 0; quad < kSegments * 2; ++quad) {
        const uint32_t base = quad * 4;
        for (uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + corner);
    }
    return indices;
}

zgfx::ProgramHandle lineProgram()
{
    const std::string vs = kVertexShader;
    const std::string fs = kFragmentShader;
    return zgfx::createProgram(zgfx::createShader(zgfx::copy(vs.data(), uint32_t(vs.size()))),
                               zgfx::createShader(zgfx::copy(fs.data(), uint32_t(fs.size()))), true);
}

void BM_GfxEmptyFrame(benchmark::State& state)
{
    // The first call may have to start the renderer, so it comes before the loop, where its cost
    // is not timed.
    if (!zarvo::bench::gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    for (auto _ : state) {
        zarvo::bench::beginGfxFrame();
        zgfx::frame();
    }
}
BENCHMARK(BM_GfxEmptyFrame)->Unit(benchmark::kMillisecond);

void BM_GfxLineSegments(benchmark::State& state)
{
    if (!zarvo::bench::gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    const double empty = zarvo::bench::emptyGfxFrameSeconds();
    zgfx::VertexLayout lineLayout;
    lineLayout.begin()
        .add(zgfx::Attrib::Position, 2, zgfx::AttribType::Float)
        .add(zgfx::Attrib::TexCoord0, 2, zgfx::AttribType::Float)
        .add(zgfx::Attrib::TexCoord1, 2, zgfx::AttribType::Float)
        .end();
    // Colours have a buffer of their own, so recolouring a segment uploads 8 x 4 = 32 bytes and
    // leaves its 192 bytes of geometry alone.
    zgfx::VertexLayout colorLayout;
    colorLayout.begin().add(zgfx::Attrib::Color0, 4, zgfx::AttribType::Uint8, true).end();

    const std::vector<LineVertex> vertices = segmentVertices();
    const std::vector<uint32_t> indices = segmentIndices();
    const auto vertexCount = uint32_t(vertices.size());
    const zgfx::DynamicVertexBufferHandle lines = zgfx::createDynamicVertexBuffer(vertexCount, lineLayout);
    zgfx::update(lines, 0, zgfx::copy(vertices.data(), uint32_t(vertices.size() * sizeof(LineVertex))));
    const zgfx::DynamicIndexBufferHandle lineIndices =
        zgfx::createDynamicIndexBuffer(zgfx::copy(indices.data(), uint32_t(indices.size() * 4)), zgfx::BUFFER_INDEX32);
    const std::vector<uint32_t> colors(vertexCount, 0xff30a0e0);
    const zgfx::DynamicVertexBufferHandle lineColors = zgfx::createDynamicVertexBuffer(vertexCount, colorLayout);
    zgfx::update(lineColors, 0, zgfx::copy(colors.data(), vertexCount * 4));
    const zgfx::ProgramHandle program = lineProgram();
    const zgfx::UniformHandle pixel = zgfx::createUniform("u_line_pixel", zgfx::UniformType::Vec4);
    // Size of one pixel in clip units, 2 / 1024 across; y is negative because pixel rows count
    // downwards. It holds only while the frame is kGfxWidth x kGfxHeight.
    const float pixelSize[4] = {2.0f / kGfxWidth, -2.0f / kGfxHeight, 0, 0};
    const std::vector<uint32_t> changed(size_t(kChangedSegments) * kVerticesPerSegment, 0xff2040ff);

    uint64_t frames = 0;
    uint64_t uploadedBytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Moves on by one block per frame and wraps: frame 1 starts at segment 1,000, frame 99 at
        // 99,000 and frame 100 at 0 again, so the update stays inside the buffer.
        const uint32_t first = uint32_t(frames % (kSegments / kChangedSegments)) * kChangedSegments;
        const auto bytes = uint32_t(changed.size() * 4);
        // The offset counts vertices, not bytes: segment 1,000 starts at vertex 8,000. Each frame
        // sends 8,000 colours, 32,000 bytes.
        zgfx::update(lineColors, first * kVerticesPerSegment, zgfx::copy(changed.data(), bytes));
        uploadedBytes += bytes;
        zarvo::bench::beginGfxFrame();
        zgfx::setUniform(pixel, pixelSize);
        // Both streams are read with the same index, so the two buffers must hold their vertices
        // in the same order and number.
        zgfx::setVertexBuffer(0, lines);
        zgfx::setVertexBuffer(1, lineColors);
        zgfx::setIndexBuffer(lineIndices);
        zgfx::setState(zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A | zgfx::STATE_BLEND_ALPHA | zgfx::STATE_MSAA);
        zgfx::submit(0, program);
        zgfx::frame();
        // Summed by hand because the ratio below needs the mean frame time inside the function;
        // the span takes in the colour upload as well as the drawing.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    // With 30 ms a frame against 2 ms for an empty one this gives 15; it gives 0 when no frame ran
    // or the empty time is not positive.
    state.counters["ratio_to_empty_frame"] = frames > 0 && empty > 0 ? seconds / double(frames) / empty : 0;
    state.counters["uploaded_bytes_per_frame"] = frames > 0 ? double(uploadedBytes) / double(frames) : 0;
    zgfx::destroy(pixel);
    zgfx::destroy(program);
    zgfx::destroy(lineColors);
    zgfx::destroy(lineIndices);
    zgfx::destroy(lines);
    zgfx::frame();
}
BENCHMARK(BM_GfxLineSegments)->Unit(benchmark::kMillisecond);

} // namespace

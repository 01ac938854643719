#pragma once

#include "map/render/gfx/zgfx.h"

#include <QColor>
#include <QImage>

#include <string>

namespace zarvo::test {

inline constexpr uint16_t kSceneWidth = 64;
inline constexpr uint16_t kSceneHeight = 48;
// Clear colour of the scenes' view 0, RGBA.
inline constexpr uint32_t kSceneClear = 0x0000ffff;
// Writes colour and alpha, with no depth, blending or culling.
inline constexpr uint64_t kOpaque = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A;

zgfx::ProgramHandle loadProgram(const std::string& vertexSource, const std::string& fragmentSource);

// The two programs the scenes draw with: vertex colours times "u_tint"
// through "u_viewProj", and a texture on "s_texture".
struct ScenePrograms {
    zgfx::ProgramHandle color;
    zgfx::ProgramHandle textured;
    zgfx::UniformHandle tint;
    zgfx::UniformHandle texture;

    bool create();
    void destroy();
};

struct ColorVertex {
    float x, y;
    uint32_t abgr;
};

zgfx::VertexLayout positionLayout();
zgfx::VertexLayout colorLayout();
zgfx::VertexLayout colorVertexLayout();
// Packs a colour for a normalised RGBA8 attribute (red in the low byte).
uint32_t abgr(QRgb rgb);

// Each scene issues its calls and frames, then frees what it made.

// A red triangle over the lower left half of view 0: positions in a static
// buffer on stream 0, colours in a transient buffer on stream 1.
void drawTriangleScene(const ScenePrograms& programs, uint64_t extraState = 0);

// A 2 x 2 texture (red, green / blue, white) on a quad over the whole view,
// with a 32-bit index buffer and point sampling.
void drawTexturedQuadScene(const ScenePrograms& programs);

// Two green halves in one dynamic buffer; the second frame rewrites only the
// right half's vertices, in yellow.
void drawDynamicUpdateScene(const ScenePrograms& programs);

// View 1 renders into a 16 x 16 texture (green, red upper half), which view
// 0, ordered after it, shows over the whole frame. Returns the texture read
// back before it was freed.
QImage drawRenderToTextureScene(const ScenePrograms& programs);

} // namespace zarvo::test

#pragma once

// Render states and sampling shared by the globe surface's passes.

#include "map/render/gfx/zgfx_types.h"

namespace MapBgfxGlobeSurfaceStates {

inline constexpr uint32_t kClampSampling = zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP;

// Caps and tiles: opaque, depth tested and written, both faces.
inline constexpr uint64_t kSurface = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A | zgfx::STATE_WRITE_Z
    | zgfx::STATE_DEPTH_TEST_LEQUAL | zgfx::STATE_MSAA;
// Lines over the surface, depth tested but not written.
inline constexpr uint64_t kWireframe = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A | zgfx::STATE_DEPTH_TEST_LEQUAL
    | zgfx::STATE_PT_LINES | zgfx::STATE_MSAA;
// Added to the clear colour before anything else is drawn.
inline constexpr uint64_t kSky = zgfx::STATE_WRITE_RGB | zgfx::STATE_BLEND_ADD | zgfx::STATE_MSAA;
// Clearing quads replace a cell; stamps go over them premultiplied.
inline constexpr uint64_t kBakeClear = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A;
inline constexpr uint64_t kBakeStamps = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A
    | zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_ONE, zgfx::STATE_BLEND_INV_SRC_ALPHA);

} // namespace MapBgfxGlobeSurfaceStates

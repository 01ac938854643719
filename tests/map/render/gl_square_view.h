#pragma once

#include "map/render/gfx/zgfx.h"

namespace zarvo::test {

// OpenGL on Mesa with a side x side back buffer.
inline bool initGlSquareView(int side)
{
    zgfx::Init init;
    init.type = zgfx::RendererType::OpenGL;
    init.resolution.width = side;
    init.resolution.height = side;
    return zgfx::init(init);
}

// Starts a frame of view 0 over the whole side x side back buffer, cleared to
// opaque black.
inline void beginBlackSquareView(int side, uint16_t clearFlags = zgfx::CLEAR_COLOR)
{
    zgfx::setViewRect(0, 0, 0, side, side);
    zgfx::setViewClear(0, clearFlags, 0x000000ff);
    zgfx::touch(0);
}

} // namespace zarvo::test

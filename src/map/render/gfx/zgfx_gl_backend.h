#pragma once

#include "map/render/gfx/zgfx_backend.h"

#include <memory>

namespace zgfx::detail {

// The OpenGL 3.3 core back end, drawing into the Init's window.
std::unique_ptr<Backend> createGlBackend();

} // namespace zgfx::detail

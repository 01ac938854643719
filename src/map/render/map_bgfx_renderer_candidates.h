#pragma once

// The renderers a map surface tries at start, in order and without
// duplicates: the preference of ZARVO_BGFX_RENDERER, the automatic choice
// (RendererType::Count), then every supported renderer but the no-op one
// for which this build embeds shaders.

#include "map/render/gfx/zgfx_types.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

namespace MapBgfxRendererCandidates {

// The renderer a preference text names (trimmed, any case): "opengl" or
// "gl", "vulkan" or "vk", "d3d11", "metal"; none for anything else.
std::optional<zgfx::RendererType::Enum> preferred(const QByteArray& text);

// The embedded shader set of the renderer holds the 2D network shaders.
bool hasEmbeddedShaders(zgfx::RendererType::Enum renderer);

QList<zgfx::RendererType::Enum> candidates(const std::optional<QByteArray>& preference,
                                           const QList<zgfx::RendererType::Enum>& supported,
                                           const std::function<bool(zgfx::RendererType::Enum)>& hasShaders);

// The candidates of this process: the environment, the render layer's
// supported list and the embedded shaders.
QList<zgfx::RendererType::Enum> fromEnvironment();

} // namespace MapBgfxRendererCandidates

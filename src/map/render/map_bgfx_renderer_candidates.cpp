/*
 * Works out which renderers to try and in which order, from an environment variable, the supported
 * list and the embedded shaders. fromEnvironment gathers these inputs and candidates does the
 * ordering, taking them as arguments so that it depends on no global state.
 */
#include "map/render/map_bgfx_renderer_candidates.h"

#include "map/render/gfx/zgfx.h"
#include "map/render/map_bgfx_backend.h"

#include <QFile>

namespace MapBgfxRendererCandidates {

using zgfx::RendererType;

std::optional<RendererType::Enum> preferred(const QByteArray& text)
{
    const QByteArray name = text.trimmed().toLower();
    if (name == "opengl" || name == "gl")
        return RendererType::OpenGL;
    if (name == "vulkan" || name == "vk")
        return RendererType::Vulkan;
    if (name == "d3d11")
        return RendererType::Direct3D11;
    if (name == "metal")
        return RendererType::Metal;
    return std::nullopt;
}

bool hasEmbeddedShaders(RendererType::Enum renderer)
{
    // Registration comes before the lookup, so that QFile can find the resource. One vertex shader
    // stands for the whole set.
    zarvoRegisterResources();
    const QString path = MapBgfxBackend::shaderResourcePath(renderer, "vs_network_2d");
    return !path.isEmpty() && QFile::exists(path);
}

QList<RendererType::Enum> candidates(const std::optional<QByteArray>& preference,
                                     const QList<RendererType::Enum>& supported,
                                     const std::function<bool(RendererType::Enum)>& hasShaders)
{
    QList<RendererType::Enum> list;
    const auto add = [&list](RendererType::Enum renderer) {
        // A repeated renderer keeps its first place: preference "vk" with Direct3D11 and Vulkan
        // supported, both with shaders, gives Vulkan, Count, Direct3D11.
        if (!list.contains(renderer))
            list.append(renderer);
    };
    // The preference is not checked against supported or hasShaders, so the first candidate may be
    // one that cannot start.
    if (preference) {
        if (const std::optional<RendererType::Enum> renderer = preferred(*preference))
            add(*renderer);
    }
    add(RendererType::Count);
    for (RendererType::Enum renderer : supported) {
        if (renderer != RendererType::Noop && hasShaders(renderer))
            add(renderer);
    }
    return list;
}

QList<RendererType::Enum> fromEnvironment()
{
    std::optional<QByteArray> preference;
    if (qEnvironmentVariableIsSet("ZARVO_BGFX_RENDERER"))
        preference = qgetenv("ZARVO_BGFX_RENDERER");
    // Room for one entry per renderer type; only the first count entries are read.
    RendererType::Enum reported[RendererType::Count];
    const uint8_t count = zgfx::getSupportedRenderers(RendererType::Count, reported);
    return candidates(preference, QList<RendererType::Enum>(reported, reported + count), hasEmbeddedShaders);
}

} // namespace MapBgfxRendererCandidates

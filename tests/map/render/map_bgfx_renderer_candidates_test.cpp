/*
 * Checks the order in which renderers are tried: a recognised preference first, then the automatic
 * choice, written as RendererType::Count, then the supported renderers that have shaders. The list
 * function takes the preference, the supported list and the shader test as arguments, so its cases
 * do not depend on the machine. The last test reads the same preference from the environment.
 */
#include "map/render/map_bgfx_renderer_candidates.h"

#include "scoped_environment.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using zgfx::RendererType;
using List = QList<RendererType::Enum>;

TEST(MapBgfxRendererCandidates, PreferenceThenAutomaticThenSupportedWithShaders)
{
    // The order of this list decides the order of the tail: Direct3D11 comes before OpenGL in the
    // results because it does here.
    const List supported = {RendererType::Direct3D12, RendererType::Direct3D11, RendererType::OpenGL,
                            RendererType::Vulkan, RendererType::Noop};
    // Only two renderers pass, so Direct3D12, Vulkan and Noop never reach the tail although they
    // are supported.
    const auto shaders = [](RendererType::Enum r) {
        return r == RendererType::OpenGL || r == RendererType::Direct3D11;
    };
    // A renderer named by the preference is not repeated in the tail: with "d3d11" only OpenGL
    // follows Count. A preference is not filtered by support or shaders either, so "Metal" leads
    // although the supported list lacks it. An empty value and "d3d12" give the same list as no
    // preference.
    const struct {
        std::optional<QByteArray> preference;
        List expected;
    } cases[] = {
        {std::nullopt, {RendererType::Count, RendererType::Direct3D11, RendererType::OpenGL}},
        {" OpenGL ", {RendererType::OpenGL, RendererType::Count, RendererType::Direct3D11}},
        {"GL", {RendererType::OpenGL, RendererType::Count, RendererType::Direct3D11}},
        {"d3d12", {RendererType::Count, RendererType::Direct3D11, RendererType::OpenGL}},
        {"", {RendererType::Count, RendererType::Direct3D11, RendererType::OpenGL}},
        {"d3d11", {RendererType::Direct3D11, RendererType::Count, RendererType::OpenGL}},
        {"vk", {RendererType::Vulkan, RendererType::Count, RendererType::Direct3D11, RendererType::OpenGL}},
        {"Metal", {RendererType::Metal, RendererType::Count, RendererType::Direct3D11, RendererType::OpenGL}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapBgfxRendererCandidates::candidates(c.preference, supported, shaders), c.expected)
            << (c.preference ? c.preference->toStdString() : "unset");
}

TEST(MapBgfxRendererCandidates, ThisBuildEmbedsOpenGlShadersOnly)
{
    EXPECT_TRUE(MapBgfxRendererCandidates::hasEmbeddedShaders(RendererType::OpenGL));
    for (const RendererType::Enum r : {RendererType::Direct3D11, RendererType::Direct3D12, RendererType::Vulkan,
                                       RendererType::Metal, RendererType::Noop})
        EXPECT_FALSE(MapBgfxRendererCandidates::hasEmbeddedShaders(r)) << int(r);
}

TEST(MapBgfxRendererCandidates, EnvironmentPreferenceOverTheLayersRenderers)
{
    const struct {
        const char* value;
        List expected;
    } cases[] = {
        {" OpenGL ", {RendererType::OpenGL, RendererType::Count}},
        {"d3d12", {RendererType::Count, RendererType::OpenGL}},
        {"d3d11", {RendererType::Direct3D11, RendererType::Count, RendererType::OpenGL}},
    };
    for (const auto& c : cases) {
        // The variable is set for one pass of the loop only, so each case starts from its own
        // value.
        const zarvo::test::ScopedEnvironment preference("ZARVO_BGFX_RENDERER", c.value);
        EXPECT_EQ(MapBgfxRendererCandidates::fromEnvironment(), c.expected) << c.value;
    }
    // Removes a value that the calling shell may have set, which would otherwise change the
    // default list.
    qunsetenv("ZARVO_BGFX_RENDERER");
    EXPECT_EQ(MapBgfxRendererCandidates::fromEnvironment(), (List{RendererType::Count, RendererType::OpenGL}));
}

} // namespace

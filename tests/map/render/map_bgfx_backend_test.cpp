/*
 * Checks how shaders are found, loaded and linked for the renderer in use, without a graphics
 * device. A recorder stands in for the real backend and reports whichever renderer a test names;
 * start() must install it before zgfx::init(). The loaders pick the resource folder from that
 * reported renderer, and the tests read both the returned handles and the logged warnings.
 */
#include "map/render/map_bgfx_backend.h"

#include "map/render/gfx/zgfx_recording.h"
#include "warning_catcher.h"

#include <gtest/gtest.h>

namespace zarvo::test {
namespace {

class MapBgfxBackendTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Shutdown comes before the recorder is removed, so that it still runs against the
        // recorder.
        zgfx::shutdown();
        zgfx::removeRecorder();
    }

    // A failed ASSERT returns from this helper but not from the test that called it, which is why
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    static void start(zgfx::RendererType::Enum reportAs)
    {
        zgfx::RecorderSettings settings;
        settings.reportAs = reportAs;
        zgfx::installRecorder(settings);
        ASSERT_TRUE(zgfx::init());
    }
};

TEST_F(MapBgfxBackendTest, ResourcePathFollowsTheRenderersProfile)
{
    using zgfx::RendererType;
    const struct {
        RendererType::Enum renderer;
        const char* path;
    } cases[] = {
        {RendererType::Direct3D11, ":/zarvo/map/bgfx/dx11/vs_hud.bin"},
        {RendererType::Metal, ":/zarvo/map/bgfx/metal/vs_hud.bin"},
        {RendererType::OpenGLES, ":/zarvo/map/bgfx/essl/vs_hud.bin"},
        {RendererType::OpenGL, ":/zarvo/map/bgfx/glsl/vs_hud.bin"},
        {RendererType::Vulkan, ":/zarvo/map/bgfx/spirv/vs_hud.bin"},
        {RendererType::Noop, ""},
        {RendererType::Direct3D12, ""},
        {RendererType::Nvn, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapBgfxBackend::shaderResourcePath(c.renderer, "vs_hud"), QString::fromLatin1(c.path));
    // A null name gives an empty path even for a renderer that has a shader folder.
    EXPECT_TRUE(MapBgfxBackend::shaderResourcePath(RendererType::OpenGL, nullptr).isEmpty());
}

TEST_F(MapBgfxBackendTest, GlslShadersAreEmbeddedWithTheirStage)
{
    // The test opens the embedded files itself, so it registers the resources first.
    zarvoRegisterResources();
    for (const auto& [name, stage] : {std::pair{"vs_hud", "vertex"}, std::pair{"fs_hud", "fragment"}}) {
        QFile file(QStringLiteral(":/zarvo/map/bgfx/glsl/%1.bin").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.startsWith("#version 330 core")) << name;
        EXPECT_TRUE(text.contains(QByteArray("#pragma shader_stage(") + stage + ")")) << name;
    }
}

TEST_F(MapBgfxBackendTest, LoadsTheProgramForTheRunningRenderer)
{
    ASSERT_NO_FATAL_FAILURE(start(zgfx::RendererType::OpenGL));
    WarningCatcher warnings;
    const zgfx::ProgramHandle program = MapBgfxBackend::loadProgram("vs_hud", "fs_hud");
    EXPECT_TRUE(zgfx::isValid(program));
    EXPECT_TRUE(warnings.lines.isEmpty());
    zgfx::destroy(program);
}

TEST_F(MapBgfxBackendTest, MissingShadersAreLoggedAndGiveInvalidHandles)
{
    ASSERT_NO_FATAL_FAILURE(start(zgfx::RendererType::Noop));
    WarningCatcher warnings;
    EXPECT_FALSE(zgfx::isValid(MapBgfxBackend::loadShader("vs_hud")));
    EXPECT_FALSE(zgfx::isValid(MapBgfxBackend::loadProgram("vs_hud", "fs_hud")));
    // The second line comes from loadProgram, which stops at the missing vertex shader: there is
    // no line for fs_hud.
    EXPECT_EQ(warnings.lines, QStringList({"bgfx shader resource missing vs_hud for renderer Noop",
                                           "bgfx shader resource missing vs_hud for renderer Noop"}));
}

TEST_F(MapBgfxBackendTest, MissingFragmentShaderDestroysTheVertexShader)
{
    ASSERT_NO_FATAL_FAILURE(start(zgfx::RendererType::OpenGL));
    WarningCatcher warnings;
    EXPECT_FALSE(zgfx::isValid(MapBgfxBackend::loadShader(nullptr)));
    EXPECT_FALSE(zgfx::isValid(MapBgfxBackend::loadProgram("vs_hud", "fs_misspelt")));
    // A null name is logged as empty text, hence the two spaces. In the second line the vertex
    // shader was found, so loadProgram already held a shader when the fragment one failed.
    EXPECT_EQ(warnings.lines, QStringList({"bgfx shader resource missing  for renderer OpenGL",
                                           "bgfx shader resource missing fs_misspelt for renderer OpenGL"}));
    // The first shader of a fresh start is the one loadProgram made: once
    // destroyed it cannot take part in a program any more.
    const zgfx::ShaderHandle fragment = MapBgfxBackend::loadShader("fs_hud");
    ASSERT_TRUE(zgfx::isValid(fragment));
    // Handle 0 is written by hand and relies on numbering that starts at 0 after init. The
    // loadShader(nullptr) call above failed and took no handle.
    EXPECT_FALSE(zgfx::isValid(zgfx::createProgram(zgfx::ShaderHandle(0), fragment)));
    zgfx::destroy(fragment);
}

} // namespace
} // namespace zarvo::test

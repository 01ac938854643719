#include "../gfx_scenes.h"
#include "map/render/gfx/zgfx_gl_context.h"

#include <QGuiApplication>

#include <array>
#include <cstring>

// A program that draws a frame and ends with the renderer still up and its
// programs, a texture and a buffer still alive, for the tests that check such
// a process exits cleanly. The argument picks how it ends:
//   application-ends   the application goes first, which frees every GL
//                      object (exit code 4 if some are left)
//   application-kept   the application is never torn down
namespace {

using namespace zarvo::test;

bool startRenderer()
{
    zgfx::Init init;
    init.type = zgfx::RendererType::OpenGL;
    init.resolution.width = kSceneWidth;
    init.resolution.height = kSceneHeight;
    return zgfx::init(init);
}

// Leaves the scene programs, a texture and a vertex buffer alive.
bool drawAndKeepResources()
{
    ScenePrograms programs;
    if (!programs.create())
        return false;
    const std::array<uint32_t, 4> texels{};
    const std::array<float, 6> positions{};
    if (!zgfx::isValid(zgfx::createTexture2D(2, 2, false, 1, zgfx::TextureFormat::RGBA8, 0,
                                             zgfx::copy(texels.data(), sizeof(texels))))
        || !zgfx::isValid(zgfx::createVertexBuffer(zgfx::copy(positions.data(), sizeof(positions)),
                                                   positionLayout())))
        return false;
    drawTriangleScene(programs);
    return zgfx::detail::liveGlObjects() > 0;
}

int endWithApplication(int& argc, char** argv)
{
    {
        QGuiApplication application(argc, argv);
        if (!startRenderer() || !drawAndKeepResources())
            return 2;
    }
    return zgfx::detail::liveGlObjects() == 0 ? 0 : 4;
}

int endWithApplicationKept(int& argc, char** argv)
{
    static const QGuiApplication* const kept = new QGuiApplication(argc, argv);
    Q_UNUSED(kept);
    return startRenderer() && drawAndKeepResources() ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "application-ends") == 0)
        return endWithApplication(argc, argv);
    if (std::strcmp(mode, "application-kept") == 0)
        return endWithApplicationKept(argc, argv);
    return 3;
}

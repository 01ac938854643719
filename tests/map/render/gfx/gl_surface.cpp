/*
 * Starts the OpenGL renderer on a shown window for the tests and shuts it down again.
 */
#include "gl_surface.h"

#include <QTest>

namespace zarvo::test {

zgfx::Init openGlInit(QWindow* window, uint32_t resetFlags)
{
    zgfx::Init init;
    init.type = zgfx::RendererType::OpenGL;
    init.platformData.nwh = window;
    init.resolution.width = kSceneWidth;
    init.resolution.height = kSceneHeight;
    init.resolution.reset = resetFlags;
    init.limits.transientVbSize = 16 << 20;
    init.limits.transientIbSize = 8 << 20;
    return init;
}

GlSurface::GlSurface(uint32_t resetFlags)
{
    window_.setSurfaceType(QSurface::OpenGLSurface);
    window_.resize(kSceneWidth, kSceneHeight);
    window_.show();
    // On a timeout started_ stays false, which tests assert on before drawing.
    if (!QTest::qWaitForWindowExposed(&window_))
        return;
    started_ = zgfx::init(openGlInit(&window_, resetFlags)) && programs.create();
}

GlSurface::~GlSurface()
{
    // The programs belong to the running renderer, so they go before shutdown.
    programs.destroy();
    zgfx::shutdown();
}

} // namespace zarvo::test

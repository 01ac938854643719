/*
 * Sets up one window and OpenGL renderer per process on a virtual X display, and offers the frame
 * setup and clocks that benchmarks share. The first call to gfxRendererReady builds everything,
 * and it must return true before a frame is drawn or resized. The current frame size is shared
 * state: the setters store it and beginGfxFrame reads it for the view.
 */
#include "gfx_bench_renderer.h"

#include "xvfb_display.h"

#include "map/render/gfx/zgfx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include <chrono>
#include <ctime>
#include <memory>

namespace zarvo::bench {
namespace {

class Renderer {
public:
    // Built on the first call and kept until the process exits; a failed setup is not tried again.
    static Renderer& instance()
    {
        static Renderer renderer;
        return renderer;
    }

    bool ready() const { return ready_; }
    QWindow* window() const { return window_.get(); }

private:
    Renderer()
    {
        // Without a display ready_ stays false and window() returns null.
        if (!display_.running())
            return;
        // Both variables must be set before the application object exists, since Qt chooses its
        // platform plugin while constructing it.
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
        window_ = std::make_unique<QWindow>();
        window_->setSurfaceType(QSurface::OpenGLSurface);
        window_->resize(kGfxWidth, kGfxHeight);
        window_->show();
        QElapsedTimer waited;
        waited.start();
        // Exposure arrives as an event, so events are processed while waiting, for about ten
        // seconds at most.
        while (!window_->isExposed() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        zgfx::Init init;
        init.type = zgfx::RendererType::OpenGL;
        init.platformData.nwh = window_.get();
        init.resolution.width = kGfxWidth;
        init.resolution.height = kGfxHeight;
        init.resolution.reset = zgfx::RESET_MSAA_X4;
        init.limits.transientVbSize = 16 << 20;
        init.limits.transientIbSize = 8 << 20;
        ready_ = window_->isExposed() && zgfx::init(init);
    }

    // Declared first so that it is destroyed last, after the window and application that use it.
    // QGuiApplication also keeps references to argc_ and argv_, which must outlive it.
    zarvo::test::XvfbDisplay display_;
    int argc_ = 1;
    char name_[16] = "zarvo-bench";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
    std::unique_ptr<QWindow> window_;
    bool ready_ = false;
};

uint16_t frameWidth = kGfxWidth;
uint16_t frameHeight = kGfxHeight;

} // namespace

bool gfxRendererReady()
{
    return Renderer::instance().ready();
}

void setGfxFrameSize(uint16_t width, uint16_t height)
{
    frameWidth = width;
    frameHeight = height;
    zgfx::reset(width, height, zgfx::RESET_MSAA_X4);
}

void setGfxWindowSize(uint16_t width, uint16_t height)
{
    QWindow* window = Renderer::instance().window();
    window->resize(width, height);
    QElapsedTimer waited;
    waited.start();
    // The window system applies a resize later, so this waits for the new size before the renderer
    // is reset to it.
    while (window->size() != QSize(width, height) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    setGfxFrameSize(width, height);
}

void beginGfxFrame()
{
    zgfx::setViewRect(0, 0, 0, frameWidth, frameHeight);
    zgfx::setViewClear(0, zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH, 0x16324aff, 1.0f, 0);
    zgfx::setViewMode(0, zgfx::ViewMode::Sequential);
    zgfx::touch(0);
}

double emptyGfxFrameSeconds()
{
    // Measured once and then cached, so the frame size at the first call determines the result for
    // the whole process.
    static const double seconds = [] {
        constexpr int kFrames = 60;
        // One frame is drawn and left out of the mean, to absorb work still pending from before.
        timedEmptyGfxFrameSeconds();
        double total = 0;
        for (int i = 0; i < kFrames; ++i)
            total += timedEmptyGfxFrameSeconds();
        return total / kFrames;
    }();
    return seconds;
}

double timedEmptyGfxFrameSeconds()
{
    const auto start = std::chrono::steady_clock::now();
    beginGfxFrame();
    zgfx::frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double processCpuSeconds()
{
    // Counts the CPU time of all threads, so it can exceed elapsed time; 2 s and 500000000 ns give
    // 2.5.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

} // namespace zarvo::bench

/*
 * Owns the OpenGL 3.3 context, chooses the surface it is current on and hands out counted GL
 * names. create() sets up the window, an offscreen surface and the context; from then on
 * makeCurrent() prefers the window's platform surface and falls back to the offscreen one.
 * currentTarget_ remembers the last choice, which spares repeated switches, and an event filter
 * clears it before the window's surface goes away. Names are made and deleted through two helpers
 * that keep one count for the process.
 */
#include "map/render/gfx/zgfx_gl_context.h"

#include <QDebug>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <atomic>

namespace zgfx::detail {
namespace {

// Shared by all contexts of the process; being atomic, it can be read from any thread.
std::atomic<int> g_liveObjects{0};

} // namespace

// Lets go of the window's surface before the platform destroys it.
class GlContext::SurfaceWatch : public QObject {
public:
    explicit SurfaceWatch(GlContext* owner) : owner_(owner) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            owner_->releaseWindowSurface();
        // False passes the event on to the window, which is only being watched.
        return false;
    }

private:
    GlContext* owner_;
};

namespace {

// The window's own format with the version we need: EGL makes a context
// current only on surfaces of the config it was made for, and Qt picks both
// configs from these formats. Frames are drawn into our own targets, so the
// window needs no depth or stencil of its own.
QSurfaceFormat contextFormat(const QWindow* window, bool vsync)
{
    QSurfaceFormat format = window ? window->requestedFormat() : QSurfaceFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapInterval(vsync ? 1 : 0);
    return format;
}

// Zero means GL made no object. release() skips zero as well, which keeps the count balanced.
GLuint counted(GLuint name)
{
    if (name != 0)
        ++g_liveObjects;
    return name;
}

// Zeroing the caller's name makes a second release do nothing, so the count drops once per object.
// The context must be current, as deleteName calls GL.
template <class Delete>
void release(GLuint& name, Delete deleteName)
{
    if (name == 0)
        return;
    deleteName(name);
    name = 0;
    --g_liveObjects;
}

} // namespace

// Objects that vanish with their context without being deleted by name stay in this count.
int liveGlObjects()
{
    return g_liveObjects.load();
}

GlContext::GlContext() = default;

GlContext::~GlContext()
{
    // Let go first, while the context and the offscreen surface are still alive.
    if (context_)
        context_->doneCurrent();
    if (window_ && watch_)
        window_->removeEventFilter(watch_.get());
}

void GlContext::releaseWindowSurface()
{
    // A context current on the offscreen surface can stay there. The target is cleared either way,
    // so the next makeCurrent() chooses afresh even if a new platform surface gets the old one's
    // address.
    if (context_ && QOpenGLContext::currentContext() == context_.get() && currentTarget_ != offscreen_.get())
        context_->doneCurrent();
    currentTarget_ = nullptr;
}

bool GlContext::create(QWindow* window, bool vsync)
{
    const QSurfaceFormat format = contextFormat(window, vsync);
    window_ = window;
    if (window) {
        watch_ = std::make_unique<SurfaceWatch>(this);
        window->installEventFilter(watch_.get());
    }
    // Qt reads a window's format when it creates the platform surface, so a window that already
    // has one keeps its own, which contextFormat() started from.
    if (window && !window->handle()) {
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->setFormat(format);
        window->create();
    }
    // Made even when there is a window: with it, resources can still be created while the window
    // has no platform surface.
    offscreen_ = std::make_unique<QOffscreenSurface>();
    offscreen_->setFormat(format);
    offscreen_->create();
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(format);
    // Qt may grant an older version than asked for, so the result is checked: 3.2 is refused, 3.3
    // and 4.6 pass. makeCurrent() comes last because resolving the functions below needs a current
    // context.
    if (!context_->create() || context_->format().version() < qMakePair(3, 3) || !makeCurrent()) {
        qWarning() << "zgfx: no OpenGL 3.3 core context";
        return false;
    }
    functions_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context_.get());
    subBuffer_.resolve(context_.get());
    return functions_ && functions_->initializeOpenGLFunctions();
}

bool GlContext::makeCurrent()
{
    // A window whose platform surface was re-created counts as a new surface.
    const void* target = window_ && window_->handle() ? static_cast<const void*>(window_->handle())
                                                      : static_cast<const void*>(offscreen_.get());
    // Asking Qt as well as comparing the target notices when other code has made its own context
    // current in between.
    if (QOpenGLContext::currentContext() == context_.get() && target == currentTarget_)
        return true;
    // Forgotten before trying, so a failure on both surfaces is not taken for success by the next
    // call.
    currentTarget_ = nullptr;
    if (window_ && window_->handle() && context_->makeCurrent(window_)) {
        currentTarget_ = window_->handle();
        return true;
    }
    if (offscreen_->isValid() && context_->makeCurrent(offscreen_.get())) {
        currentTarget_ = offscreen_.get();
        return true;
    }
    return false;
}

// Null for a window that is not exposed; the back buffer then resolves its frame but swaps
// nothing.
QWindow* GlContext::presentableWindow() const
{
    return window_ && window_->handle() && window_->isExposed() ? window_.data() : nullptr;
}

void GlContext::swapBuffers()
{
    if (QWindow* window = presentableWindow())
        context_->swapBuffers(window);
}

// The back buffer calls this only after finding a presentable window of its own size, with the
// region counted from the bottom left.
void GlContext::swapRegion(const QRect& region)
{
    subBuffer_.copy(presentableWindow(), region);
}

QOpenGLFunctions& GlContext::common()
{
    return *context_->functions();
}

GLuint GlContext::windowFramebuffer() const
{
    // On some platforms Qt draws a window through a framebuffer other than 0, so the name is asked
    // for at each use.
    return context_->defaultFramebufferObject();
}

// Like the other methods that make names, this needs the context current, and the caller owns the
// name until it passes it to the matching delete method.
GLuint GlContext::genBuffer()
{
    GLuint name = 0;
    functions_->glGenBuffers(1, &name);
    return counted(name);
}

GLuint GlContext::genTexture()
{
    GLuint name = 0;
    functions_->glGenTextures(1, &name);
    return counted(name);
}

GLuint GlContext::genFramebuffer()
{
    GLuint name = 0;
    functions_->glGenFramebuffers(1, &name);
    return counted(name);
}

GLuint GlContext::genRenderbuffer()
{
    GLuint name = 0;
    functions_->glGenRenderbuffers(1, &name);
    return counted(name);
}

GLuint GlContext::genVertexArray()
{
    GLuint name = 0;
    functions_->glGenVertexArrays(1, &name);
    return counted(name);
}

GLuint GlContext::genSampler()
{
    GLuint name = 0;
    functions_->glGenSamplers(1, &name);
    return counted(name);
}

GLuint GlContext::createShader(GLenum type)
{
    // GL returns 0 on failure, which reaches the caller uncounted.
    return counted(functions_->glCreateShader(type));
}

GLuint GlContext::createProgram()
{
    return counted(functions_->glCreateProgram());
}

// The name comes by reference so that release() can zero the owner's own copy.
void GlContext::deleteBuffer(GLuint& name)
{
    release(name, [this](GLuint n) { functions_->glDeleteBuffers(1, &n); });
}

void GlContext::deleteTexture(GLuint& name)
{
    release(name, [this](GLuint n) { functions_->glDeleteTextures(1, &n); });
}

void GlContext::deleteFramebuffer(GLuint& name)
{
    release(name, [this](GLuint n) { functions_->glDeleteFramebuffers(1, &n); });
}

void GlContext::deleteRenderbuffer(GLuint& name)
{
    release(name, [this](GLuint n) { functions_->glDeleteRenderbuffers(1, &n); });
}

void GlContext::deleteVertexArray(GLuint& name)
{
    release(name, [this](GLuint n) { functions_->glDeleteVertexArrays(1, &n); });
}

void GlContext::deleteSampler(GLuint& name)
{
    release(name, [this](GLuint n) { functions_->glDeleteSamplers(1, &n); });
}

void GlContext::deleteShader(GLuint& name)
{
    // GL keeps a shader that is still attached to a program until it is detached or the program
    // goes, but the count drops at once.
    release(name, [this](GLuint n) { functions_->glDeleteShader(n); });
}

void GlContext::deleteProgram(GLuint& name)
{
    release(name, [this](GLuint n) { functions_->glDeleteProgram(n); });
}

} // namespace zgfx::detail

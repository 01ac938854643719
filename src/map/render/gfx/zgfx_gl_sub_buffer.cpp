/*
 * Copies a region of a window's back buffer to the screen through GLX, on Qt builds with the xcb
 * GLX plugin; on other builds both methods are stubs. resolve() has to run first, and it stores
 * the function and the X display only once the context's screen is known to list the extension.
 * copy() relies on those two and does nothing while the function is null.
 */
#include "map/render/gfx/zgfx_gl_sub_buffer.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qopenglcontext_platform.h>

namespace zgfx::detail {

#if QT_CONFIG(xcb_glx_plugin)

namespace {

constexpr int kGlxScreen = 0x800C;
using CopyFn = void (*)(Display*, unsigned long drawable, int x, int y, int width, int height);
using QueryContextFn = int (*)(Display*, GLXContext, int, int*);
using QueryExtensionsFn = const char* (*)(Display*, int);

// The extension must be offered on the context's own screen: the functions
// themselves resolve whether or not it is.
bool screenOffersCopy(QOpenGLContext* context, Display* display, GLXContext native)
{
    const auto queryContext = reinterpret_cast<QueryContextFn>(context->getProcAddress("glXQueryContext"));
    const auto queryExtensions =
        reinterpret_cast<QueryExtensionsFn>(context->getProcAddress("glXQueryExtensionsString"));
    int screen = 0;
    // glXQueryContext returns 0 on success; after any other result the screen number means
    // nothing.
    if (!queryContext || !queryExtensions || queryContext(display, native, kGlxScreen, &screen) != 0)
        return false;
    const char* extensions = queryExtensions(display, screen);
    // Splitting at blanks compares whole names, where a substring search would also accept a
    // longer name containing this one.
    return extensions && QByteArray(extensions).split(' ').contains("GLX_MESA_copy_sub_buffer");
}

} // namespace

bool GlSubBufferCopy::resolve(QOpenGLContext* context)
{
    // Cleared first, so that a failed attempt on a new context does not leave available() true
    // with the function of the previous one.
    copy_ = nullptr;
    const auto* glx = context->nativeInterface<QNativeInterface::QGLXContext>();
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!glx || !display || !screenOffersCopy(context, display, glx->nativeContext()))
        return false;
    copy_ = context->getProcAddress("glXCopySubBufferMESA");
    display_ = display;
    return copy_ != nullptr;
}

void GlSubBufferCopy::copy(QWindow* window, const QRect& region) const
{
    if (copy_ && window && !region.isEmpty())
        reinterpret_cast<CopyFn>(copy_)(static_cast<Display*>(display_), static_cast<unsigned long>(window->winId()),
                                        region.x(), region.y(), region.width(), region.height());
}

#else

bool GlSubBufferCopy::resolve(QOpenGLContext*)
{
    return false;
}

void GlSubBufferCopy::copy(QWindow*, const QRect&) const {}

#endif

} // namespace zgfx::detail

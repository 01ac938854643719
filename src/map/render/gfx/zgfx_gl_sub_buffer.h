#pragma once

#include <QRect>

class QOpenGLContext;
class QWindow;

namespace zgfx::detail {

// Shows a region of a window's back buffer without swapping the whole
// window, where the platform's GLX offers it: a frame that changed a small
// part of a large window then costs that part.
class GlSubBufferCopy {
public:
    // False where the context cannot copy a region; copy() then does nothing.
    bool resolve(QOpenGLContext* context);
    bool available() const { return copy_ != nullptr; }
    // The region in GL's pixels of the window, from the bottom left; flushes
    // first, as a swap does.
    void copy(QWindow* window, const QRect& region) const;

private:
    // glXCopySubBufferMESA and the X display, typed where they are used.
    void (*copy_)() = nullptr;
    void* display_ = nullptr;
};

} // namespace zgfx::detail

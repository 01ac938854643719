#pragma once

#include "map/render/gfx/zgfx_gl_sub_buffer.h"

#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_3_Core>
#include <QPointer>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QWindow;

namespace zgfx::detail {

// An OpenGL 3.3 core context made current on the target window while that
// window has a platform surface, else on a hidden offscreen surface, so that
// GL objects can be made and freed even when the window is gone.
class GlContext {
public:
    GlContext();
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool create(QWindow* window, bool vsync);
    bool makeCurrent();
    // The window when it can show a frame now, else null.
    QWindow* presentableWindow() const;
    void swapBuffers();
    // Shows only a region of the window's back buffer (GL's pixels, from the
    // bottom left), where the platform can.
    bool canSwapRegion() const { return subBuffer_.available(); }
    void swapRegion(const QRect& region);
    GLuint windowFramebuffer() const;
    QOpenGLFunctions_3_3_Core& gl() { return *functions_; }
    // The portable subset, for the calls the core table leaves out.
    QOpenGLFunctions& common();

    // Every GL name goes through these, so that the live count stays exact.
    GLuint genBuffer();
    GLuint genTexture();
    GLuint genFramebuffer();
    GLuint genRenderbuffer();
    GLuint genVertexArray();
    GLuint genSampler();
    GLuint createShader(GLenum type);
    GLuint createProgram();
    void deleteBuffer(GLuint& name);
    void deleteTexture(GLuint& name);
    void deleteFramebuffer(GLuint& name);
    void deleteRenderbuffer(GLuint& name);
    void deleteVertexArray(GLuint& name);
    void deleteSampler(GLuint& name);
    void deleteShader(GLuint& name);
    void deleteProgram(GLuint& name);

private:
    class SurfaceWatch;
    void releaseWindowSurface();

    std::unique_ptr<SurfaceWatch> watch_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> offscreen_;
    QPointer<QWindow> window_;
    const void* currentTarget_ = nullptr;
    QOpenGLFunctions_3_3_Core* functions_ = nullptr;
    GlSubBufferCopy subBuffer_;
};

// GL names made by every OpenGL back end of the process and not yet deleted.
int liveGlObjects();

} // namespace zgfx::detail

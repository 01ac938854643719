#pragma once

#include "map/render/gfx/zgfx_gl_context.h"
#include "map/render/gfx/zgfx_types.h"

#include <QImage>
#include <QRect>

namespace zgfx::detail {

// The frame's back buffer: colour and depth-stencil render buffers, with 4x
// multisampling when asked, resolved into a plain colour target that is read
// back and shown in the window.
class GlBackBuffer {
public:
    explicit GlBackBuffer(GlContext& context) : context_(context) {}

    void create(uint32_t width, uint32_t height, bool msaa);
    void release();
    GLuint renderTarget() const { return msaa_ ? samples_.framebuffer : resolved_.framebuffer; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    // Regions are in GL's pixels, from the bottom left.
    QRect whole() const { return QRect(0, 0, int(width_), int(height_)); }

    // Copies a region of the render target's colour aside, in place of what
    // was kept, and back; only the region is held. restore() is false, and
    // copies nothing, unless the region lies within what is kept.
    void keep(const QRect& region);
    bool restore(const QRect& region);
    // Resolves the region and shows it in the window, the whole buffer where
    // only a whole swap can show it; what lies outside keeps what the last
    // frame left.
    void present(const QRect& region);
    QImage read();
    // The driver's sample positions for a 4x multisampled target like ours.
    SamplePattern msaaX4Pattern();

private:
    struct Target {
        GLuint framebuffer = 0;
        GLuint color = 0;
        GLuint depthStencil = 0;
    };

    Target createTarget(GLsizei samples, const QSize& size, bool depth = true);
    void resolve(const QRect& region);
    void blit(GLuint from, const QRect& source, GLuint to, const QRect& target, GLenum filter = GL_NEAREST);
    void makeOpaque(const QRect& windowRegion);
    void releaseTarget(Target& target);

    GlContext& context_;
    Target samples_;
    Target resolved_;
    // Colour only, with the render target's samples, the size of the region
    // it holds; made at the first keep.
    Target kept_;
    QRect keptRegion_;
    // Samples a region's swap showed without resolving them here first: the
    // resolved target takes them before it is read or shown whole.
    QRect unresolved_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    bool msaa_ = false;
};

} // namespace zgfx::detail

/*
 * Holds the offscreen targets a frame is drawn into and carries them to the window, either as one
 * region swapped alone or by way of the resolved target and a full swap. unresolved_ ties the two
 * paths together: a region swapped alone leaves the resolved target behind, and the next resolve()
 * catches up before that target is read or shown whole. Keeping and restoring a region use the
 * same blit, between targets of equal sample counts. create() has to run before a frame is drawn
 * or presented, and the context must be current throughout.
 */
#include "map/render/gfx/zgfx_gl_back_buffer.h"

#include <QWindow>

#include <algorithm>
#include <cmath>

namespace zgfx::detail {

void GlBackBuffer::create(uint32_t width, uint32_t height, bool msaa)
{
    // The old targets go first, so create() also serves a change of size or sampling; whatever was
    // kept is dropped with them.
    release();
    width_ = width;
    height_ = height;
    msaa_ = msaa;
    resolved_ = createTarget(0, QSize(int(width), int(height)));
    if (msaa)
        samples_ = createTarget(4, QSize(int(width), int(height)));
}

void GlBackBuffer::release()
{
    releaseTarget(kept_);
    keptRegion_ = QRect();
    unresolved_ = QRect();
    releaseTarget(samples_);
    releaseTarget(resolved_);
}

GlBackBuffer::Target GlBackBuffer::createTarget(GLsizei samples, const QSize& size, bool depth)
{
    auto& gl = context_.gl();
    Target target;
    target.framebuffer = context_.genFramebuffer();
    target.color = context_.genRenderbuffer();
    gl.glBindRenderbuffer(GL_RENDERBUFFER, target.color);
    gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.width(), size.height());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
    if (depth) {
        target.depthStencil = context_.genRenderbuffer();
        gl.glBindRenderbuffer(GL_RENDERBUFFER, target.depthStencil);
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.width(),
                                            size.height());
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                     target.depthStencil);
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target;
}

void GlBackBuffer::releaseTarget(Target& target)
{
    // Each delete skips a zero name and zeroes the one it frees, so a target without depth, or one
    // released before, passes through here unchanged.
    context_.deleteFramebuffer(target.framebuffer);
    context_.deleteRenderbuffer(target.color);
    context_.deleteRenderbuffer(target.depthStencil);
}

void GlBackBuffer::resolve(const QRect& region)
{
    // The union is a bounding rectangle: a 10 x 10 region at (0, 0) with another outstanding at
    // (90, 90) resolves 100 x 100 pixels. Source and target match because a multisampled blit
    // cannot scale.
    if (msaa_)
        blit(samples_.framebuffer, region.united(unresolved_), resolved_.framebuffer, region.united(unresolved_));
    unresolved_ = QRect();
}

void GlBackBuffer::keep(const QRect& region)
{
    if (region.isEmpty())
        return;
    // A kept region of the same size reuses the target, wherever it lies; another size needs new
    // storage.
    if (!kept_.framebuffer || keptRegion_.size() != region.size()) {
        releaseTarget(kept_);
        kept_ = createTarget(msaa_ ? 4 : 0, region.size(), false);
    }
    keptRegion_ = region;
    blit(renderTarget(), region, kept_.framebuffer, QRect(QPoint(0, 0), region.size()));
}

bool GlBackBuffer::restore(const QRect& region)
{
    if (!kept_.framebuffer || !keptRegion_.contains(region))
        return false;
    // The kept target starts at its own (0, 0): with a region at (100, 50) kept, restoring one at
    // (120, 60) reads from (20, 10).
    blit(kept_.framebuffer, region.translated(-keptRegion_.topLeft()), renderTarget(), region);
    return true;
}

// Between targets of the same samples, rectangles of one size: a plain copy
// of every sample.
void GlBackBuffer::blit(GLuint from, const QRect& source, GLuint to, const QRect& target, GLenum filter)
{
    if (source.isEmpty() || target.isEmpty())
        return;
    auto& gl = context_.gl();
    // Both bindings stay on these framebuffers afterwards. The blit also obeys the scissor box, so
    // an enabled scissor test would cut the copy.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    gl.glBlitFramebuffer(source.x(), source.y(), source.x() + source.width(), source.y() + source.height(),
                         target.x(), target.y(), target.x() + target.width(), target.y() + target.height(),
                         GL_COLOR_BUFFER_BIT, filter);
}

// A region of a window the buffer's size goes alone where the platform can
// show a region, its samples resolved straight into the window; otherwise
// the whole buffer goes, scaled to the window.
void GlBackBuffer::present(const QRect& region)
{
    QWindow* window = context_.presentableWindow();
    // QWindow's size is in logical pixels and GL's in device pixels: 800 x 600 at a ratio of 1.5
    // is 1200 x 900.
    const qreal ratio = window ? window->devicePixelRatio() : 1.0;
    const QRect windowRect =
        window ? QRect(0, 0, int(std::lround(window->width() * ratio)), int(std::lround(window->height() * ratio)))
               : QRect();
    const QRect shown = region.intersected(whole());
    if (windowRect == whole() && shown != whole() && !shown.isEmpty() && context_.canSwapRegion()) {
        blit(renderTarget(), shown, context_.windowFramebuffer(), shown);
        makeOpaque(shown);
        // The resolved target now lags behind in this region. Without multisampling it is the
        // render target itself, and nothing is owed.
        if (msaa_)
            unresolved_ = unresolved_.united(shown);
        context_.swapRegion(shown);
        return;
    }
    // Done even without a window, since read() resolves only what region swaps left over.
    resolve(region);
    if (!window)
        return;
    // The window may differ in size from the buffer, and only a source without multisampling can
    // be scaled, hence the resolved target.
    blit(resolved_.framebuffer, whole(), context_.windowFramebuffer(), windowRect);
    makeOpaque(windowRect);
    context_.swapBuffers();
}

// A compositor blends a window by its alpha (on Wayland, over what lies
// under it), and blended icons leave partial alpha in the frame: the window
// gets alpha 1 wherever the frame is shown.
void GlBackBuffer::makeOpaque(const QRect& windowRegion)
{
    auto& gl = context_.gl();
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_.windowFramebuffer());
    // The clear obeys the scissor box and the colour mask, so it touches alpha alone, inside the
    // region. Both go back afterwards, or later drawing would be cut and lose its colours.
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(windowRegion.x(), windowRegion.y(), windowRegion.width(), windowRegion.height());
    gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDisable(GL_SCISSOR_TEST);
}

QImage GlBackBuffer::read()
{
    // An empty region adds nothing to the union, so just the outstanding samples are resolved.
    resolve(QRect());
    QImage image(int(width_), int(height_), QImage::Format_RGBA8888);
    auto& gl = context_.gl();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.framebuffer);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The row length counts pixels of four bytes, which puts each row at the start of a QImage
    // scan line.
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, GLint(image.bytesPerLine() / 4));
    gl.glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // GL delivers the bottom row first and QImage holds the top row first, hence the vertical
    // flip.
    return image.mirrored();
}

SamplePattern GlBackBuffer::msaaX4Pattern()
{
    auto& gl = context_.gl();
    // A throwaway 1 x 1 target answers this, so init() can ask before create() has made the real
    // ones.
    GLuint framebuffer = context_.genFramebuffer();
    GLuint color = context_.genRenderbuffer();
    gl.glBindRenderbuffer(GL_RENDERBUFFER, color);
    gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 1, 1);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    SamplePattern pattern;
    GLint samples = 0;
    // If the framebuffer is incomplete, samples stays 0 and the pattern comes back without
    // positions.
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        gl.glGetIntegerv(GL_SAMPLES, &samples);
    pattern.count = uint8_t(std::clamp<GLint>(samples, 0, SamplePattern::kMaxSamples));
    for (GLuint i = 0; i < pattern.count; ++i) {
        GLfloat at[2] = {0.5f, 0.5f};
        gl.glGetMultisamplefv(GL_SAMPLE_POSITION, i, at);
        // GL places samples from 0 to 1 within the pixel; they are stored as offsets from its
        // centre, so 0.375 becomes -0.125.
        pattern.positions[i][0] = at[0] - 0.5f;
        pattern.positions[i][1] = at[1] - 0.5f;
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    context_.deleteFramebuffer(framebuffer);
    context_.deleteRenderbuffer(color);
    return pattern;
}

} // namespace zgfx::detail

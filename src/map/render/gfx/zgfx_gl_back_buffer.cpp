#include "map/render/gfx/zgfx_gl_back_buffer.h"

#include <QWindow>

#include <algorithm>
#include <cmath>

namespace zgfx::detail {

void GlBackBuffer::create(uint32_t width, uint32_t height, bool msaa)
{
    release();
    width_ = width;
    height_ = height;
    msaa_ = msaa;
    resolved_ = createTarget(0);
    if (msaa)
        samples_ = createTarget(4);
}

void GlBackBuffer::release()
{
    releaseTarget(kept_);
    releaseTarget(samples_);
    releaseTarget(resolved_);
}

GlBackBuffer::Target GlBackBuffer::createTarget(GLsizei samples, bool depth)
{
    auto& gl = context_.gl();
    Target target;
    target.framebuffer = context_.genFramebuffer();
    target.color = context_.genRenderbuffer();
    gl.glBindRenderbuffer(GL_RENDERBUFFER, target.color);
    gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, GLsizei(width_), GLsizei(height_));
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
    if (depth) {
        target.depthStencil = context_.genRenderbuffer();
        gl.glBindRenderbuffer(GL_RENDERBUFFER, target.depthStencil);
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, GLsizei(width_),
                                            GLsizei(height_));
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                     target.depthStencil);
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target;
}

void GlBackBuffer::releaseTarget(Target& target)
{
    context_.deleteFramebuffer(target.framebuffer);
    context_.deleteRenderbuffer(target.color);
    context_.deleteRenderbuffer(target.depthStencil);
}

void GlBackBuffer::resolve(const QRect& region)
{
    if (msaa_)
        blit(samples_.framebuffer, resolved_.framebuffer, region);
}

void GlBackBuffer::keep(const QRect& region)
{
    if (!kept_.framebuffer)
        kept_ = createTarget(msaa_ ? 4 : 0, false);
    blit(renderTarget(), kept_.framebuffer, region);
}

bool GlBackBuffer::restore(const QRect& region)
{
    if (!kept_.framebuffer)
        return false;
    blit(kept_.framebuffer, renderTarget(), region);
    return true;
}

// Same size and samples on both sides: a plain copy of every sample.
void GlBackBuffer::blit(GLuint from, GLuint to, const QRect& region)
{
    if (region.isEmpty())
        return;
    auto& gl = context_.gl();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    const GLint right = region.x() + region.width();
    const GLint top = region.y() + region.height();
    gl.glBlitFramebuffer(region.x(), region.y(), right, top, region.x(), region.y(), right, top,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlBackBuffer::present()
{
    QWindow* window = context_.presentableWindow();
    if (!window)
        return;
    auto& gl = context_.gl();
    const qreal ratio = window->devicePixelRatio();
    const GLint windowWidth = GLint(std::lround(window->width() * ratio));
    const GLint windowHeight = GLint(std::lround(window->height() * ratio));
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.framebuffer);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_.windowFramebuffer());
    gl.glBlitFramebuffer(0, 0, GLint(width_), GLint(height_), 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    context_.swapBuffers();
}

QImage GlBackBuffer::read()
{
    QImage image(int(width_), int(height_), QImage::Format_RGBA8888);
    auto& gl = context_.gl();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.framebuffer);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, GLint(image.bytesPerLine() / 4));
    gl.glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return image.mirrored();
}

SamplePattern GlBackBuffer::msaaX4Pattern()
{
    auto& gl = context_.gl();
    GLuint framebuffer = context_.genFramebuffer();
    GLuint color = context_.genRenderbuffer();
    gl.glBindRenderbuffer(GL_RENDERBUFFER, color);
    gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 1, 1);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    SamplePattern pattern;
    GLint samples = 0;
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        gl.glGetIntegerv(GL_SAMPLES, &samples);
    pattern.count = uint8_t(std::clamp<GLint>(samples, 0, SamplePattern::kMaxSamples));
    for (GLuint i = 0; i < pattern.count; ++i) {
        GLfloat at[2] = {0.5f, 0.5f};
        gl.glGetMultisamplefv(GL_SAMPLE_POSITION, i, at);
        pattern.positions[i][0] = at[0] - 0.5f;
        pattern.positions[i][1] = at[1] - 0.5f;
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    context_.deleteFramebuffer(framebuffer);
    context_.deleteRenderbuffer(color);
    return pattern;
}

} // namespace zgfx::detail

/*
 * Implements the Backend interface over OpenGL by passing each call on to the member that does the
 * work: resources, renderer, debug text or back buffer. They share one GlContext, which nearly
 * every call makes current first; if that fails, the call does nothing and returns false or an
 * empty image where it returns anything. A frame runs from the renderer through the optional debug
 * text to the back buffer's present(). init() has to succeed before the rest, as it creates the
 * context they use, and shutdown() frees GL objects while that context can still be made current.
 */
#include "map/render/gfx/zgfx_gl_backend.h"

#include "map/render/gfx/zgfx_gl_back_buffer.h"
#include "map/render/gfx/zgfx_gl_debug_text.h"
#include "map/render/gfx/zgfx_gl_renderer.h"
#include "map/render/gfx/zgfx_gl_resources.h"

#include <QByteArray>

#include <algorithm>

namespace zgfx::detail {
namespace {

// Mesa's CPU drivers and the usual others name themselves so.
bool softwareRenderer(QOpenGLFunctions_3_3_Core& gl)
{
    // glGetString() can return null, which becomes an empty name and counts as hardware. The name
    // is lowered because contains() minds case: "SwiftShader" has to match too.
    const auto* name = reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER));
    const QByteArray renderer = QByteArray(name ? name : "").toLower();
    return renderer.contains("llvmpipe") || renderer.contains("softpipe") || renderer.contains("swiftshader")
        || renderer.contains("software");
}

class GlBackend final : public Backend {
public:
    GlBackend() : resources_(context_), backBuffer_(context_), renderer_(context_, resources_), debugText_(context_) {}

    bool init(const Init& init, Caps& caps) override
    {
        if (!context_.create(init.platformData.nwh, (init.resolution.reset & RESET_VSYNC) != 0))
            return false;
        // Stays false when no context came up, and shutdown() then returns before any GL call.
        created_ = true;
        auto& gl = context_.gl();
        GLint maxTextureSize = 0;
        gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
        caps.rendererType = RendererType::OpenGL;
        // GL's clip space runs from -w to w in depth, and its images start at the bottom row.
        caps.homogeneousDepth = true;
        caps.originBottomLeft = true;
        // The driver's limit, capped: 32768 is reported as 16384, while 8192 stays 8192.
        caps.limits.maxTextureSize = uint32_t(std::min(maxTextureSize, 16384));
        // The second value is the upper end of the range; the 1.0 set here stands if the query
        // writes nothing.
        GLfloat pointSizes[2] = {1.0f, 1.0f};
        gl.glGetFloatv(GL_POINT_SIZE_RANGE, pointSizes);
        caps.limits.maxPointSize = std::max(pointSizes[1], 1.0f);
        caps.formats[TextureFormat::RGBA8] = CAPS_FORMAT_TEXTURE_2D | CAPS_FORMAT_TEXTURE_FRAMEBUFFER
            | CAPS_FORMAT_TEXTURE_MSAA | CAPS_FORMAT_TEXTURE_MIP_AUTOGEN;
        caps.formats[TextureFormat::D24S8] = CAPS_FORMAT_TEXTURE_2D | CAPS_FORMAT_TEXTURE_FRAMEBUFFER;
        caps.msaaX4 = backBuffer_.msaaX4Pattern();
        caps.softwareRasterizer = softwareRenderer(gl);
        renderer_.create();
        // A framebuffer with an attachment of zero width or height is incomplete in GL, so an
        // empty resolution becomes at least 1 x 1.
        backBuffer_.create(std::max(init.resolution.width, 1u), std::max(init.resolution.height, 1u),
                           (init.resolution.reset & RESET_MSAA_X4) != 0);
        return true;
    }

    void shutdown() override
    {
        // GL names can be deleted only with their context current. created_ goes false at the end,
        // so a second call does nothing.
        if (!created_ || !context_.makeCurrent())
            return;
        debugText_.release();
        backBuffer_.release();
        renderer_.release();
        resources_.releaseSamplers();
        created_ = false;
    }

    void reset(uint32_t width, uint32_t height, uint32_t flags) override
    {
        // All targets are made anew, so the last frame and any kept colour are gone. Of the flags
        // only the multisampling one is read here; the swap interval belongs to the format the
        // context was created with.
        if (context_.makeCurrent())
            backBuffer_.create(width, height, (flags & RESET_MSAA_X4) != 0);
    }

    bool createBuffer(BufferRef buffer, uint32_t size, const uint8_t* data) override
    {
        return context_.makeCurrent() && resources_.createBuffer(buffer, size, data);
    }

    void updateBuffer(BufferRef buffer, uint32_t offset, const uint8_t* data, uint32_t size) override
    {
        if (context_.makeCurrent())
            resources_.updateBuffer(buffer, offset, data, size);
    }

    void resizeBuffer(BufferRef buffer, uint32_t size) override
    {
        if (context_.makeCurrent())
            resources_.resizeBuffer(buffer, size);
    }

    void destroyBuffer(BufferRef buffer) override
    {
        if (context_.makeCurrent())
            resources_.destroyBuffer(buffer);
    }

    bool createTexture(uint16_t idx, const TextureInfo& info, const uint8_t* data) override
    {
        return context_.makeCurrent() && resources_.createTexture(idx, info, data);
    }

    void updateTexture(uint16_t idx, uint8_t mip, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                       const uint8_t* data, uint32_t pitch) override
    {
        if (context_.makeCurrent())
            resources_.updateTexture(idx, mip, x, y, width, height, data, pitch);
    }

    void destroyTexture(uint16_t idx) override
    {
        if (context_.makeCurrent())
            resources_.destroyTexture(idx);
    }

    bool createFrameBuffer(uint16_t idx, const std::vector<uint16_t>& textures) override
    {
        return context_.makeCurrent() && resources_.createFrameBuffer(idx, textures);
    }

    void destroyFrameBuffer(uint16_t idx) override
    {
        if (context_.makeCurrent())
            resources_.destroyFrameBuffer(idx);
    }

    // Neither uniform call makes the context current, so what the resources do for them must not
    // need GL.
    void createUniform(uint16_t idx, const UniformInfo& info) override { resources_.createUniform(idx, info); }
    void destroyUniform(uint16_t idx) override { resources_.destroyUniform(idx); }

    bool createShader(uint16_t idx, ShaderStage stage, const std::string& source) override
    {
        return context_.makeCurrent() && resources_.createShader(idx, stage, source);
    }

    void destroyShader(uint16_t idx) override
    {
        if (context_.makeCurrent())
            resources_.destroyShader(idx);
    }

    bool createProgram(uint16_t idx, uint16_t vertexShader, uint16_t fragmentShader) override
    {
        return context_.makeCurrent() && resources_.createProgram(idx, vertexShader, fragmentShader);
    }

    void destroyProgram(uint16_t idx) override
    {
        if (context_.makeCurrent())
            resources_.destroyProgram(idx);
    }

    void submitFrame(const Frame& frame) override
    {
        if (!context_.makeCurrent())
            return;
        // The rectangle render() returns, in GL's pixels from the bottom left, limits what
        // present() has to show.
        QRect covered = renderer_.render(frame, backBuffer_);
        if (frame.debugTextEnabled && frame.debugText) {
            // The text goes over the finished views, into the same render target, and its cells
            // can lie anywhere in the buffer, so the whole of it has to be shown.
            context_.gl().glBindFramebuffer(GL_FRAMEBUFFER, backBuffer_.renderTarget());
            debugText_.draw(*frame.debugText, backBuffer_.width(), backBuffer_.height());
            covered = backBuffer_.whole();
        }
        // What no view covered still shows the last frame.
        backBuffer_.present(covered);
        // The blits in present() leave the read and draw bindings on their last framebuffers;
        // GL_FRAMEBUFFER resets both at once.
        context_.gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    QImage readBackBuffer() override { return context_.makeCurrent() ? backBuffer_.read() : QImage(); }

    QImage readTexture(uint16_t idx, uint8_t mip) override
    {
        return context_.makeCurrent() ? resources_.readTexture(idx, mip) : QImage();
    }

private:
    // Declared first, so it is built before the members that are handed it and destroyed after
    // them. The renderer follows the resources for the same reason.
    GlContext context_;
    GlResources resources_;
    GlBackBuffer backBuffer_;
    GlRenderer renderer_;
    GlDebugText debugText_;
    bool created_ = false;
};

} // namespace

// The result has no context yet: init() creates one and tells whether the back end can be used.
std::unique_ptr<Backend> createGlBackend()
{
    return std::make_unique<GlBackend>();
}

} // namespace zgfx::detail

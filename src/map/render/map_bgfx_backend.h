#pragma once

// Loads the embedded shaders of whichever renderer is running, from
// ":/zarvo/map/bgfx/<profile>/<name>.bin". Every map renderer loads its
// programs here.

#include "map/render/gfx/zgfx.h"
#include "resources/zarvo_resources.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QString>

namespace MapBgfxBackend {

// Null for renderers without embedded shaders.
inline const char* shaderProfile(zgfx::RendererType::Enum renderer)
{
    switch (renderer) {
    case zgfx::RendererType::Direct3D11:
        return "dx11";
    case zgfx::RendererType::Metal:
        return "metal";
    case zgfx::RendererType::OpenGLES:
        return "essl";
    case zgfx::RendererType::OpenGL:
        return "glsl";
    case zgfx::RendererType::Vulkan:
        return "spirv";
    default:
        return nullptr;
    }
}

// Empty when the renderer has no profile or the name is null.
inline QString shaderResourcePath(zgfx::RendererType::Enum renderer, const char* name)
{
    const char* profile = shaderProfile(renderer);
    if (!profile || !name)
        return QString();
    return QStringLiteral(":/zarvo/map/bgfx/%1/%2.bin").arg(QLatin1String(profile), QString::fromUtf8(name));
}

inline zgfx::ShaderHandle loadShader(const char* name)
{
    zarvoRegisterResources();
    const zgfx::RendererType::Enum renderer = zgfx::getRendererType();
    const QString path = shaderResourcePath(renderer, name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qWarning() << "bgfx shader resource missing" << name << "for renderer" << zgfx::getRendererName(renderer);
        return zgfx::ShaderHandle();
    }
    const QByteArray bytes = file.readAll();
    const zgfx::ShaderHandle shader = zgfx::createShader(zgfx::copy(bytes.constData(), uint32_t(bytes.size())));
    if (!zgfx::isValid(shader))
        qWarning() << "bgfx rejected shader" << name << bytes.size() << "bytes";
    return shader;
}

// The program owns its shaders.
inline zgfx::ProgramHandle loadProgram(const char* vertexName, const char* fragmentName)
{
    const zgfx::ShaderHandle vertex = loadShader(vertexName);
    if (!zgfx::isValid(vertex))
        return zgfx::ProgramHandle();
    const zgfx::ShaderHandle fragment = loadShader(fragmentName);
    if (!zgfx::isValid(fragment)) {
        zgfx::destroy(vertex);
        return zgfx::ProgramHandle();
    }
    const zgfx::ProgramHandle program = zgfx::createProgram(vertex, fragment, true);
    if (!zgfx::isValid(program)) {
        qWarning() << "bgfx rejected program" << vertexName << "+" << fragmentName;
        // A refused pair may come back still alive; destroying twice is harmless.
        zgfx::destroy(vertex);
        zgfx::destroy(fragment);
    }
    return program;
}

} // namespace MapBgfxBackend

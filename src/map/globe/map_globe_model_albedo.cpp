#include "map/globe/map_globe_model_vertices.h"

#include "resources/zarvo_resources.h"

#include <QString>

namespace {

QImage loadAlbedo(const QString& path)
{
    zarvoRegisterResources();
    const QImage image(path);
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

} // namespace

QImage mapGlobeTankAlbedoImage()
{
    return loadAlbedo(QStringLiteral(":/map-3d/tank_albedo.png"));
}

QImage mapGlobeReservoirAlbedoImage()
{
    return loadAlbedo(QStringLiteral(":/map-3d/reservoir_albedo.png"));
}

#include "map/globe/map_globe_model_vertices.h"

#include "resources/zarvo_resources.h"

#include <QString>

namespace {

QImage loadAlbedo(const QString& path)
{
    zarvoRegisterResources();
    QImage image(path);
    // In place where Qt can: no second image of 16 MB.
    image.convertTo(QImage::Format_RGBA8888_Premultiplied);
    return image;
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

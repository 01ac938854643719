/*
 * Draws the sky as a single triangle over the whole viewport, with the camera's directions and
 * height passed as uniforms. initializeSky loads the program and creates the resources, and
 * drawSky fills the uniforms anew for each frame. Without a valid program render skips drawSky,
 * and the globe appears without a sky.
 */
#include "map/render/map_bgfx_globe_surface.h"

#include "map/map_globe_camera.h"
#include "map/map_view_limits.h"
#include "map/render/map_bgfx_backend.h"
#include "map/render/map_bgfx_globe_surface_states.h"
#include "map/render/map_bgfx_gpu_handles.h"

#include <QDebug>
#include <QVector3D>

#include <algorithm>
#include <cmath>

namespace {

// One triangle that covers the whole clip square.
constexpr float kSkyTriangle[6] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};

void setDirection(zgfx::UniformHandle uniform, const QVector3D& direction)
{
    const float value[4] = {direction.x(), direction.y(), direction.z(), 0.0f};
    zgfx::setUniform(uniform, value);
}

} // namespace

void MapBgfxGlobeSurface::initializeSky()
{
    skyProgram = MapBgfxBackend::loadProgram("vs_globe_sky", "fs_globe_sky");
    skyVertexBuffer = zgfx::createVertexBuffer(zgfx::copy(kSkyTriangle, sizeof(kSkyTriangle)), skyLayout);
    skyForwardUniform = zgfx::createUniform("u_sky_forward", zgfx::UniformType::Vec4, 1);
    skyRightUniform = zgfx::createUniform("u_sky_right", zgfx::UniformType::Vec4, 1);
    skyUpUniform = zgfx::createUniform("u_sky_up", zgfx::UniformType::Vec4, 1);
    skyVerticalUniform = zgfx::createUniform("u_sky_vertical", zgfx::UniformType::Vec4, 1);
    skyParamsUniform = zgfx::createUniform("u_sky_params", zgfx::UniformType::Vec4, 1);
    if (zgfx::isValid(skyProgram))
        return;
    // The buffer and uniforms were created before the check, so they are freed here along with the
    // program handle.
    qWarning() << "bgfx globe sky unavailable";
    releaseSky();
}

void MapBgfxGlobeSurface::releaseSky()
{
    mapBgfxDestroyHandle(skyProgram);
    mapBgfxDestroyHandle(skyVertexBuffer);
    mapBgfxDestroyHandle(skyForwardUniform);
    mapBgfxDestroyHandle(skyRightUniform);
    mapBgfxDestroyHandle(skyUpUniform);
    mapBgfxDestroyHandle(skyVerticalUniform);
    mapBgfxDestroyHandle(skyParamsUniform);
}

void MapBgfxGlobeSurface::drawSky(zgfx::ViewId view, const MapGlobeCameraBasis& basis,
                                  const GeoWgs84Ellipsoid::EcefPositionD& origin, const QSize& viewport)
{
    // basis.eye is relative to the render origin; adding the origin in double precision gives the
    // position from the Earth's centre.
    const GeoWgs84Ellipsoid::EcefPositionD eye{origin.x + basis.eye.x(), origin.y + basis.eye.y(),
                                               origin.z + basis.eye.z()};
    double longitude = 0.0;
    double latitude = 0.0;
    double height = 0.0;
    // Without a geodetic height the sky parameters cannot be formed, so this frame goes without a
    // sky.
    if (!GeoWgs84Ellipsoid::ecefToGeodetic(eye, &longitude, &latitude, &height))
        return;
    // The lower bound of 1 avoids dividing by zero for an empty viewport.
    const double aspect = double(std::max(viewport.width(), 1)) / double(std::max(viewport.height(), 1));
    const double distance = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);

    // Up cross right points forward: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    setDirection(skyForwardUniform, QVector3D::crossProduct(basis.up, basis.right).normalized());
    // Right and up are scaled to reach the edges of the view at unit distance along forward. A
    // viewport of 1600 x 800 makes right twice as long as up.
    setDirection(skyRightUniform, basis.right.normalized() * float(aspect * MapViewLimits::kTanHalfFieldOfView));
    setDirection(skyUpUniform, basis.up.normalized() * float(MapViewLimits::kTanHalfFieldOfView));
    // This is the direction from the Earth's centre to the eye, which differs slightly from the
    // ellipsoid normal away from the equator and the poles.
    setDirection(skyVerticalUniform, QVector3D(float(eye.x / distance), float(eye.y / distance),
                                               float(eye.z / distance)));
    // Both values go from metres to kilometres. The second is about the Earth's radius below the
    // eye: 10 km above the equator, 6388.137 - 10 gives 6378.137.
    const float params[4] = {float(height / 1000.0), float((distance - height) / 1000.0), 0.0f, 0.0f};
    zgfx::setUniform(skyParamsUniform, params);
    zgfx::setVertexBuffer(0, skyVertexBuffer, 0, 3);
    zgfx::setState(MapBgfxGlobeSurfaceStates::kSky);
    zgfx::submit(view, skyProgram, 0, zgfx::DISCARD_ALL);
}

/*
 * Publishes the coordinates under the pointer or at the view centre, and the zoom level, as
 * signals, and also deletes cached tiles. The resolvers are optional callbacks: without the screen
 * resolver the model works out the globe coordinate, and without the elevation resolver
 * withCachedTerrainAltitude leaves the altitude unset.
 */
#include "map/map_widget.h"

#include "config/geo_metric_projection.h"
#include "map/map_model.h"
#include "map/map_tile_repository.h"
#include "map/map_view_limits.h"

#include <algorithm>
#include <cmath>

void MapWidget::setRenderSurfaceScreenCoordinateResolver(ScreenCoordinateResolver resolver)
{
    screenCoordinateResolver_ = std::move(resolver);
}

void MapWidget::setRenderSurfaceGlobeSurfacePointResolver(GlobeSurfacePointResolver resolver)
{
    globeSurfacePointResolver_ = std::move(resolver);
}

void MapWidget::setCachedTerrainElevationResolver(CachedTerrainElevationResolver resolver)
{
    cachedTerrainElevationResolver_ = std::move(resolver);
}

// Drops the altitude that came in, so the result carries either a finite cached height or none.
CoordinateWGS84 MapWidget::withCachedTerrainAltitude(const CoordinateWGS84& coordinate) const
{
    CoordinateWGS84 result = coordinate;
    result.altitude.reset();
    double height = 0.0;
    if (cachedTerrainElevationResolver_ && cachedTerrainElevationResolver_(coordinate, &height) &&
        std::isfinite(height))
        result.altitude = height;
    return result;
}

void MapWidget::emitPointerCoordinate(const CoordinateWGS84& coordinate)
{
    emit signalCoordsChangedWgs84(coordinate);
    emit signalCoordsChangedUTM(GeoMetricProjection::wgs84ToUtm(coordinate));
}

// On a flat map every point yields a coordinate. On the globe the lookup can fail, and listeners
// are then told that there is none instead of keeping the last one. Globe coordinates are sent as
// found, without the cached altitude.
void MapWidget::readOutAt(QPoint point)
{
    if (!model_)
        return;
    if (!onGlobe()) {
        emitPointerCoordinate(withCachedTerrainAltitude(model_->wgs84FromScreen(point, size())));
        return;
    }
    CoordinateWGS84 coordinate;
    const bool found = screenCoordinateResolver_
                           ? screenCoordinateResolver_(QPointF(point), &coordinate)
                           : model_->globeCoordinateAtScreen(point, size(), &coordinate);
    if (found)
        emitPointerCoordinate(coordinate);
    else
        emit signalCoordsUnavailable();
}

void MapWidget::handleModelCenterChanged(const CoordinateWGS84& center)
{
    if (onGlobe())
        emit signalZoomLevelChanged(model_->viewGlobeZoomLevel(size()));
    // With a render surface the globe read-out names the drawn point under
    // the screen centre, terrain included.
    if (onGlobe() && screenCoordinateResolver_)
        readOutAt(QPoint(width() / 2, height() / 2));
    else
        emit signalCoordsChangedWgs84(withCachedTerrainAltitude(center));
}

void MapWidget::handleModelCenterChangedUtm(const CoordinateUTM& center)
{
    // In the excluded case readOutAt has its own UTM signal for the drawn point, and sending the
    // model's centre too would contradict it.
    if (!(onGlobe() && screenCoordinateResolver_))
        emit signalCoordsChangedUTM(center);
}

void MapWidget::handleModelViewModeChanged(MapViewMode mode)
{
    if (mode != MapViewMode::Globe) {
        // Orbits work only on the globe, so a gesture must not outlive it; this ends the joystick
        // too.
        endGesture(true);
        stopWhenIdle();
    }
    if (screenCoordinateResolver_)
        readOutAt(QPoint(width() / 2, height() / 2));
    emit signalZoomLevelChanged(mode == MapViewMode::Globe ? model_->viewGlobeZoomLevel(size())
                                                           : model_->view2dContinuousZoom());
}

void MapWidget::deleteCachedTiles(int zoom, int xMin, int xMax, int yMin, int yMax)
{
    if (!tileRepository_ || !model_)
        return;
    // The clamped level is used for both the source path and the deletion, so the two agree: a
    // zoom below kMinZoom acts on kMinZoom. The x and y ranges are passed on unchanged.
    const int z = std::clamp(zoom, int(MapViewLimits::kMinZoom), int(MapViewLimits::kMaxZoom));
    tileRepository_->deleteTiles(model_->tileSourcePath(z), z, xMin, xMax, yMin, yMax);
}

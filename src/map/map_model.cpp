/*
 * Keeps the 2D view and turns it into screen positions, world coordinates and tile names. Panning,
 * zooming and fitting work out a new centre and zoom and pass them to setView, which limits and
 * stores them and only then emits signals. World coordinates run from 0 to 1 across the map at
 * tile zoom 0, with y growing southward; multiplying by the world size gives pixels. On the globe
 * the same centre and zoom are updated, and a fit also sets the orbit distance.
 */
#include "map/map_model.h"

#include "config/geo_metric_projection.h"
#include "config/geo_web_mercator.h"
#include "map/map_render_diagnostics.h"
#include "map/map_view_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>

using MapViewLimits::changed;

namespace {

constexpr int kFitZoom = 18;
constexpr double kFitDefaultWidth = 1024.0;
constexpr double kFitDefaultHeight = 768.0;
constexpr double kFitUsableFraction = 0.8;
constexpr double kFitMinSpanPx = 1e-9;
constexpr double kMinFitAngleRad = 0.017453292519943295;
constexpr int kCyclingMapOnlyAboveZoom = 17;
constexpr int kMaxWrappableTileZoom = 30;

double worldSizePx(double zoom)
{
    return GeoWebMercator::kTileSize * std::exp2(zoom);
}

double worldX(double lon)
{
    return GeoWebMercator::lonToTileX(GeoWebMercator::normalizeLongitude(lon), 0);
}

double worldY(double lat)
{
    return GeoWebMercator::latToTileY(lat, 0);
}

// Leaves a margin around a fitted box: 1000 px give 800. The floor of 1 keeps the scale above zero
// for an empty viewport.
double usableExtent(double extent)
{
    const double usable = kFitUsableFraction * extent;
    return usable > 1.0 ? usable : 1.0;
}

// The box of two corners in zoom-18 world pixels, the north-east corner
// taken on the world copy nearest the south-west one.
struct PixelBox {
    QPointF min;
    QPointF max;
};

PixelBox fitPixelBox(const CoordinateWGS84& sw, const CoordinateWGS84& ne)
{
    const QPointF a = GeoWebMercator::lonLatToWorldPixel(
        GeoWebMercator::normalizeLongitude(sw.longitude), sw.latitude, kFitZoom);
    QPointF b = GeoWebMercator::lonLatToWorldPixel(
        GeoWebMercator::normalizeLongitude(ne.longitude), ne.latitude, kFitZoom);
    // Across the antimeridian the raw x values lie almost a world apart: for 179 and -179 degrees
    // the box must be 2 degrees wide, not 358. The moved x may leave the world's range; setView
    // wraps the resulting longitude again.
    b.setX(GeoWebMercator::nearestWrappedWorldPixelX(b.x(), a.x(), kFitZoom));
    return {{std::min(a.x(), b.x()), std::min(a.y(), b.y())},
            {std::max(a.x(), b.x()), std::max(a.y(), b.y())}};
}

// A box under the smallest framed extent is framed as if grown about its
// centre to that extent, so that any box ends at a finite, exact zoom.
double fitScale(double spanX, double spanY, double usableWidth, double usableHeight,
                double smallestSpanPx)
{
    // The axis with the smaller ratio decides: spans of 400 and 100 px in 800 by 600 give min(2,
    // 6) = 2. An axis without extent gives infinity and drops out.
    const double inf = std::numeric_limits<double>::infinity();
    double scale = std::min(spanX > kFitMinSpanPx ? usableWidth / spanX : inf,
                            spanY > kFitMinSpanPx ? usableHeight / spanY : inf);
    // With a smallest span of 10, a box of 5 by 0 in 800 px gets 160 * 5 / 10 = 80, the scale of a
    // box of 10.
    const double larger = std::max(spanX, spanY);
    if (larger > kFitMinSpanPx && larger < smallestSpanPx)
        scale *= larger / smallestSpanPx;
    // Nothing to fit, or nothing sensible: one zoom level in from the fit zoom.
    return std::isfinite(scale) && scale > 0.0 ? scale : 2.0;
}

int wrappedTileX(int x, int zoom)
{
    return GeoWebMercator::wrapTileX(x, std::clamp(zoom, 0, kMaxWrappableTileZoom));
}

} // namespace

MapModel::MapModel(QObject* parent) : QObject(parent) {}

// Filled by position, so the order must follow the fields of MapCameraViewState; swapped doubles
// would still compile.
MapCameraViewState MapModel::cameraViewState() const
{
    return {viewMode_,           centerLon_,          centerLat_,
            view2dContinuousZoom_, viewGlobeYawDeg_,    viewGlobePitchDeg_,
            viewGlobeDistanceM_, viewGlobeVerticalOffsetM_, viewGlobeCameraCollisionLiftM_};
}

QPointF MapModel::centerMercator() const
{
    return {worldX(centerLon_), worldY(centerLat_)};
}

double MapModel::view2dWorldSizePx() const
{
    return worldSizePx(view2dContinuousZoom_);
}

void MapModel::setProvider(MapProvider provider)
{
    if (provider == provider_)
        return;
    provider_ = provider;
    emit providerChanged(provider_);
}

void MapModel::setView3dNetworkGroundOffsetM(double meters)
{
    // std::clamp lets NaN through, so it is refused here; infinity is ignored too instead of
    // becoming a limit.
    if (!std::isfinite(meters))
        return;
    const double value = std::clamp(meters, 0.0, 50.0);
    if (!changed(view3dNetworkGroundOffsetM_, value))
        return;
    view3dNetworkGroundOffsetM_ = value;
    emit view3dNetworkGroundOffsetChanged(value);
}

void MapModel::setView3dVerticalExaggeration(double factor)
{
    if (!std::isfinite(factor))
        return;
    const double value = std::clamp(factor, 0.5, 5.0);
    if (!changed(view3dVerticalExaggeration_, value))
        return;
    view3dVerticalExaggeration_ = value;
    emit view3dVerticalExaggerationChanged(value);
}

void MapModel::setCenter(double lon, double lat, QSize size)
{
    setView(lon, lat, view2dContinuousZoom_, size);
}

void MapModel::setView2dContinuousZoom(double zoom, QSize size)
{
    setView(centerLon_, centerLat_, zoom, size);
}

void MapModel::setView(double lon, double lat, double zoom, QSize size)
{
    // A NaN centre would never compare as changed and could not be left by
    // panning or zooming, so it is refused outright.
    if (!std::isfinite(lon) || !std::isfinite(lat) || !std::isfinite(zoom))
        return;
    const double oldZoom = view2dContinuousZoom_;
    const double oldLon = centerLon_;
    const double oldLat = centerLat_;
    // The zoom is stored first because clampCenterToViewport reads it for the world size. Signals
    // wait until zoom and centre are both final, so a slot reading the model sees the two
    // together.
    view2dContinuousZoom_ = clampedZoom(zoom);
    centerLon_ = GeoWebMercator::normalizeLongitude(lon);
    centerLat_ = std::clamp(lat, -latitudeLimit(), latitudeLimit());
    if (size.isValid())
        clampCenterToViewport(size);
    if (changed(oldZoom, view2dContinuousZoom_)) {
        MapRenderDiagnostics::increment(MapRenderDiagnostics::ZoomChange);
        emit view2dContinuousZoomChanged(view2dContinuousZoom_);
    }
    if (changed(oldLon, centerLon_) || changed(oldLat, centerLat_))
        emitCenterChanged();
}

void MapModel::setView2dMaxZoom(double zoom, QSize size)
{
    if (!storeView2dMaxZoom(zoom))
        return;
    emit view2dMaxZoomChanged(view2dMaxZoom_);
    if (view2dContinuousZoom_ > view2dMaxZoom_)
        setView(centerLon_, centerLat_, view2dMaxZoom_, size);
}

// Stores without a signal; true tells the caller to emit one. The lower clamp bound means a
// shallow fit cannot push the ceiling under kMaxZoom.
bool MapModel::storeView2dMaxZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return false;
    const double value = std::clamp(zoom, MapViewLimits::kMaxZoom, MapViewLimits::kDeepestZoom);
    if (!changed(view2dMaxZoom_, value))
        return false;
    view2dMaxZoom_ = value;
    return true;
}

double MapModel::clampedZoom(double zoom) const
{
    return std::clamp(zoom, MapViewLimits::kMinZoom, view2dMaxZoom_);
}

// Depends on viewMode_, so a mode switch must store the new mode before limiting the latitude.
double MapModel::latitudeLimit() const
{
    return viewMode_ == MapViewMode::Globe ? MapViewLimits::kGlobeLatitudeLimit
                                           : GeoWebMercator::kLatitudeLimit;
}

void MapModel::clampCenterToViewport(QSize size)
{
    if (viewMode_ != MapViewMode::Map2d)
        return;
    // Half the viewport height as a share of the world. A 512 px viewport on a 1024 px world gives
    // 0.25 and keeps y between 0.25 and 0.75. Above 0.5 the map cannot fill the viewport and the
    // clamp range would invert, so the centre goes to the equator.
    const double half = size.height() / worldSizePx(view2dContinuousZoom_) * 0.5;
    if (half >= 0.5) {
        centerLat_ = 0.0;
        return;
    }
    const double y = worldY(centerLat_);
    const double clampedY = std::clamp(y, half, 1.0 - half);
    if (clampedY != y)
        centerLat_ = GeoWebMercator::tileYToLat(clampedY, 0);
}

void MapModel::zoomByAt(double delta, QPointF anchor, QSize size)
{
    if (!size.isValid() || !std::isfinite(delta) || std::abs(delta) <= 1e-12)
        return;
    // Limited before the centre is worked out, because the shift below must match the scale
    // setView will take; at a zoom limit nothing moves.
    const double zoom = clampedZoom(view2dContinuousZoom_ + delta);
    if (!changed(view2dContinuousZoom_, zoom))
        return;
    const double oldScale = view2dWorldSizePx();
    const double newScale = worldSizePx(zoom);
    const QPointF a = anchor - QPointF(size.width() / 2.0, size.height() / 2.0);
    const QPointF c = centerMercator();
    // The world point under the anchor, c + a / oldScale, must equal the new centre plus a /
    // newScale. With an anchor 100 px right of centre and a world growing from 1000 to 2000 px,
    // the centre moves right by 0.1 - 0.05 = 0.05.
    const double x = c.x() + a.x() / oldScale - a.x() / newScale;
    const double y = c.y() + a.y() / oldScale - a.y() / newScale;
    setView(GeoWebMercator::tileXToLon(x, 0), GeoWebMercator::tileYToLat(y, 0), zoom, size);
}

void MapModel::panByPixels(QPoint delta, QSize size)
{
    if (delta.isNull())
        return;
    const double scale = view2dWorldSizePx();
    const QPointF c = centerMercator();
    // Content moving right means the centre moves left: 50 px on a 1000 px world subtract 0.05.
    setView(GeoWebMercator::tileXToLon(c.x() - delta.x() / scale, 0),
            GeoWebMercator::tileYToLat(c.y() - delta.y() / scale, 0), view2dContinuousZoom_,
            size);
}

void MapModel::fitViewToBounds(const CoordinateWGS84& southWest,
                               const CoordinateWGS84& northEast, QSize size, double minHeightM,
                               double maxHeightM)
{
    const double width = size.isValid() ? size.width() : kFitDefaultWidth;
    const double height = size.isValid() ? size.height() : kFitDefaultHeight;
    const QSize viewport{int(width), int(height)};
    const double usableWidth = usableExtent(width);
    const double usableHeight = usableExtent(height);

    const PixelBox box = fitPixelBox(southWest, northEast);
    const double spanX = box.max.x() - box.min.x();
    const double spanY = box.max.y() - box.min.y();
    // The midpoint is taken in projected pixels; averaging latitudes would leave the box off
    // centre on screen, as the projection stretches towards the poles.
    const CoordinateWGS84 centre = GeoWebMercator::worldPixelToLonLat(
        (box.min.x() + box.max.x()) / 2.0, (box.min.y() + box.max.y()) / 2.0, kFitZoom);
    const double metersPerPixel = GeoWebMercator::metersPerPixel(centre.latitude, kFitZoom);
    // Each doubling of the scale is one level: a box 3200 px wide at zoom 18 in 800 usable px has
    // scale 0.25 and gets zoom 16.
    const double zoom =
        kFitZoom + std::log2(fitScale(spanX, spanY, usableWidth, usableHeight,
                                      MapViewLimits::kSmallestFramedExtentM / metersPerPixel));
    // The ceiling moves first, unclamped against the old view: the view step
    // that follows moves the view and announces it.
    if (storeView2dMaxZoom(zoom))
        emit view2dMaxZoomChanged(view2dMaxZoom_);
    setView(centre.longitude, centre.latitude, zoom, viewport);
    if (viewMode_ != MapViewMode::Globe)
        return;

    if (!std::isfinite(metersPerPixel) || metersPerPixel <= 0.0)
        return;
    const double diagonalPx = std::hypot(std::max(spanX, 1.0), std::max(spanY, 1.0));
    const double heightRange =
        std::isfinite(minHeightM) && std::isfinite(maxHeightM) ? maxHeightM - minHeightM : 0.0;
    // Radius of a sphere around the box: a half diagonal of 300 m and an exaggerated height range
    // of 400 m give 500 m. One pixel's size is the floor, so a single point still gets a positive
    // radius.
    const double radius = std::max(std::hypot(0.5 * metersPerPixel * diagonalPx,
                                              heightRange * view3dVerticalExaggeration_),
                                   metersPerPixel);
    const double h = std::max(height, 1.0);
    const double w = std::max(width, 1.0);
    const double tanHalf = MapViewLimits::kTanHalfFieldOfView;
    const double horizontal = std::atan(std::max(width / h, 1e-6) * tanHalf * usableWidth / w);
    const double vertical = std::atan(usableHeight * tanHalf / h);
    // The narrower half angle decides. The sight line touches the sphere, hence the sine: a radius
    // of 500 m at 30 degrees needs 1000 m. The lower angle bound keeps a very thin viewport from
    // sending the distance towards infinity.
    const double angle = std::max(std::min(horizontal, vertical), kMinFitAngleRad);
    setViewGlobeDistanceM(radius / std::sin(angle));
}

CoordinateWGS84 MapModel::wgs84FromScreen(QPoint point, QSize size) const
{
    const double scale = view2dWorldSizePx();
    const QPointF c = centerMercator();
    // y stops at the map's edges, while x may run past them and is wrapped as a longitude.
    const double y = std::clamp(c.y() + (point.y() - size.height() / 2.0) / scale, 0.0, 1.0);
    const double x = c.x() + (point.x() - size.width() / 2.0) / scale;
    CoordinateWGS84 coordinate;
    coordinate.longitude = GeoWebMercator::normalizeLongitude(GeoWebMercator::tileXToLon(x, 0));
    coordinate.latitude = GeoWebMercator::tileYToLat(y, 0);
    return coordinate;
}

QPointF MapModel::screenFromWgs84(const CoordinateWGS84& coordinate, QSize size) const
{
    return screenFromWgs84(coordinate.longitude, coordinate.latitude, size);
}

QPointF MapModel::screenFromWgs84(double lon, double lat, QSize size) const
{
    return screenFromWgs84(lon, lat, size, centerLon_);
}

QPointF MapModel::screenFromWgs84(double lon, double lat, QSize size, double referenceLon) const
{
    const double scale = view2dWorldSizePx();
    const QPointF c = centerMercator();
    const double r = worldX(referenceLon);
    // The point goes to the copy nearest the reference, and the pair is shifted together to where
    // the reference is drawn. With the centre at 0.5, a reference at 0.98 and a point at 0.02, the
    // point is taken as 1.02 and lands 0.52 right of centre, 0.04 from its reference instead of
    // 0.96.
    const double drawnReference = GeoWebMercator::nearestWrappedTileX(r, c.x(), 0);
    const double x = GeoWebMercator::nearestWrappedTileX(worldX(lon), r, 0);
    return {(drawnReference + x - r - c.x()) * scale + size.width() / 2.0,
            (worldY(lat) - c.y()) * scale + size.height() / 2.0};
}

QPointF MapModel::screenFromWgs84(const CoordinateWGS84& coordinate, QSize size,
                                  double referenceLon) const
{
    return screenFromWgs84(coordinate.longitude, coordinate.latitude, size, referenceLon);
}

QString MapModel::providerPath() const
{
    switch (provider_) {
    case MapProvider::StreetMap:
        return QStringLiteral("openstreetmap");
    case MapProvider::TopographicMap:
        return QStringLiteral("opentopomap");
    case MapProvider::CyclingMap:
        return QStringLiteral("osmcyclo");
    case MapProvider::Satellite:
        break;
    }
    return QStringLiteral("arcgis");
}

QString MapModel::tileSourcePath(int zoom) const
{
    // The other services end at zoom 17; the deepest levels always come from
    // the cycling map.
    return zoom > kCyclingMapOnlyAboveZoom ? QStringLiteral("osmcyclo") : providerPath();
}

QString MapModel::tileCachePrefix(int zoom) const
{
    const int stored = std::clamp(zoom, int(MapViewLimits::kMinZoom), int(MapViewLimits::kMaxZoom));
    return QStringLiteral("%1/%2/").arg(tileSourcePath(zoom)).arg(stored);
}

QString MapModel::tileCacheKey(int x, int y, int zoom) const
{
    // x wraps around the world but y does not. Tile 5, 7 at zoom 18 has the key osmcyclo/18/5/7.
    return QStringLiteral("%1%2/%3").arg(tileCachePrefix(zoom)).arg(wrappedTileX(x, zoom)).arg(y);
}

QString MapModel::tileEndpoint(int x, int y, int zoom) const
{
    return QStringLiteral("/%1/%2/%3/%4.png")
        .arg(tileSourcePath(zoom))
        .arg(zoom)
        .arg(wrappedTileX(x, zoom))
        .arg(y);
}

void MapModel::emitCenterChanged()
{
    // Both signals carry this one copy, so they agree even if a slot of the first moves the
    // centre. The members must hold the new centre before the call.
    CoordinateWGS84 centre;
    centre.longitude = centerLon_;
    centre.latitude = centerLat_;
    MapRenderDiagnostics::increment(MapRenderDiagnostics::CenterChange);
    emit centerChangedWGS84(centre);
    emit centerChangedUTM(GeoMetricProjection::wgs84ToUtm(centre));
}

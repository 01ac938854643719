/*
 * Answers height and picking questions about the globe's terrain and keeps the camera above it.
 * Height queries read the repository's cached tiles, while picking and drawn heights ask the
 * surface, so the two can differ by detail level and exaggeration. syncCameraHeight takes the
 * height under the eye and eases two model values, the target offset and the collision lift, by
 * one step per call. following_ and followTimer_ carry that motion from call to call until it
 * settles.
 */
#include "map/globe/map_globe_terrain_navigation.h"

#include "config/geo_web_mercator.h"
#include "config/gui_configuration.h"
#include "map/globe/map_globe_surface_preparation.h"
#include "map/globe/map_globe_terrain_dataset.h"
#include "map/globe/map_globe_tile_extent.h"
#include "map/globe/map_terrain_mesh_builder.h"
#include "map/map_globe_camera.h"
#include "map/map_model.h"
#include "map/map_terrain_repository.h"
#include "map/map_view_limits.h"
#include "maplib/terrain_tile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kFinestCachedZoom = 14;
constexpr int kFinestCameraZoom = 19;
constexpr int kFarViewZoom = 7;
// Cells lie between samples, so there is one fewer of them than samples per side.
constexpr int kIntervals = Zarvo::Map::kTerrainTileGridSize - 1;
// The downward ray starts here, so a drawn surface above this height would not be found.
constexpr double kRayStartHeightM = 46000.0;
constexpr double kEyeClearanceM = 2.0;
constexpr double kTargetTimeConstantS = 0.22;
constexpr double kLiftTimeConstantS = 0.16;
// A long pause between two steps counts as this much time, so the camera does not jump after a
// stall.
constexpr double kLongestStepS = 1.0 / 30.0;
constexpr double kFirstStepS = 1.0 / 60.0;
constexpr double kMinimumSnapM = 0.01;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tile under a coordinate at one zoom, and the position inside it.
struct TilePosition {
    int column = 0;
    int row = 0;
    double u = 0.0;
    double v = 0.0;
};

// Columns wrap around the globe while rows stop at the first or last one. At zoom 8, a tile x of
// 256.25 gives column 0 and u = 0.25.
TilePosition tilePositionAt(const CoordinateWGS84& coordinate, int zoom)
{
    const double tx = GeoWebMercator::lonToTileX(coordinate.longitude, zoom);
    const double ty = GeoWebMercator::latToTileY(coordinate.latitude, zoom);
    const int last = (1 << zoom) - 1;
    return {GeoWebMercator::wrapTileX(int(std::floor(tx)), zoom),
            std::clamp(int(std::floor(ty)), 0, last), tx - std::floor(tx), ty - std::floor(ty)};
}

// A grid sample, holes filled from the nearest valid sample; NaN without one.
double gridElevation(const MapTerrainTile& tile, int column, int row)
{
    float value = 0.0F;
    return mapTerrainNearestFiniteSample(tile, column, row, &value) ? double(value) : kNaN;
}

// Linear over the triangle of the cell that holds (u, v); the cell is split
// from its north-west to its south-east corner.
bool sampleTerrainTileElevationAt(const MapTerrainTile& tile, double u, double v,
                                  double* elevationM)
{
    const double fx = kIntervals * std::clamp(u, 0.0, 1.0);
    const double fy = kIntervals * std::clamp(v, 0.0, 1.0);
    // At u = 1 the floor gives kIntervals, one past the last cell. The limit picks the last cell
    // with tx = 1, so c + 1 remains a valid sample; rows work the same way.
    const int c = std::min(int(std::floor(fx)), kIntervals - 1);
    const int r = std::min(int(std::floor(fy)), kIntervals - 1);
    const double h00 = gridElevation(tile, c, r);
    const double h10 = gridElevation(tile, c + 1, r);
    const double h11 = gridElevation(tile, c + 1, r + 1);
    const double h01 = gridElevation(tile, c, r + 1);
    if (!std::isfinite(h00) || !std::isfinite(h10) || !std::isfinite(h11) || !std::isfinite(h01))
        return false;
    const double tx = std::clamp(fx - c, 0.0, 1.0);
    const double ty = std::clamp(fy - r, 0.0, 1.0);
    // The weights add up to 1 in both branches, and the branches agree where tx equals ty, so the
    // height has no step there. For tx = 0.75 and ty = 0.25 the result is 0.25 h00 + 0.5 h10 +
    // 0.25 h11.
    const double elevation = tx >= ty ? (1.0 - tx) * h00 + (tx - ty) * h10 + ty * h11
                                      : (1.0 - ty) * h00 + tx * h11 + (ty - tx) * h01;
    if (!std::isfinite(elevation))
        return false;
    *elevationM = elevation;
    return true;
}

double tileSpacingM(const CoordinateWGS84& coordinate, int zoom, int row)
{
    return mapGlobeTileGroundExtentM(zoom, row, coordinate.latitude) / kIntervals;
}

bool geodeticOf(const GeoWgs84Ellipsoid::EcefPositionD& point, CoordinateWGS84* coordinate,
                double* heightM)
{
    return GeoWgs84Ellipsoid::ecefToGeodetic(point, &coordinate->longitude,
                                             &coordinate->latitude, heightM);
}

// Moves value towards goal by the share a time constant allows in dt.
double eased(double value, double goal, double dt, double timeConstantS)
{
    // The exponential makes the motion independent of the frame rate: two half steps cover as much
    // as one whole step. A dt equal to the time constant covers about 63 percent of the gap, and a
    // dt of zero leaves the value as it is.
    return dt > 0.0 ? value + (goal - value) * (1.0 - std::exp(-dt / timeConstantS)) : value;
}

} // namespace

// Writes elevationM only on success.
bool MapGlobeTerrainNavigation::elevationAtZoom(const CoordinateWGS84& coordinate, int zoom,
                                                bool usableDatumOnly, double* elevationM,
                                                const MapTerrainTile** tileOut) const
{
    const TilePosition at = tilePositionAt(coordinate, zoom);
    const MapTerrainTile* tile =
        repository_->tile(mapGlobeTerrainDatasetId(), zoom, unsigned(at.column), unsigned(at.row));
    // Set before the checks that can fail, so a caller can tell a tile that is absent from one
    // that is present but was refused. cameraTerrainElevationAtCoordinate relies on this to decide
    // whether to request it.
    if (tileOut)
        *tileOut = tile;
    if (!tile || (usableDatumOnly && !mapGlobeTerrainDatumUsable(tile->verticalDatumCode)))
        return false;
    return sampleTerrainTileElevationAt(*tile, at.u, at.v, elevationM);
}

// Both output pointers must be valid; the two public callers see to that. Heights of any vertical
// datum are accepted here, unlike in the camera query.
bool MapGlobeTerrainNavigation::searchCachedElevation(const CoordinateWGS84& coordinate,
                                                      double* elevationM,
                                                      double* resolutionM) const
{
    // The globe's network asks for every few metres of its pipes: without a
    // tile cached it is told so at once, not after a look-up per zoom.
    if (!repository_ || repository_->isEmpty() || !finiteCoordinate(coordinate))
        return false;
    *resolutionM = 0.0;
    int drawnZoom = -1;
    double drawnSpacing = 0.0;
    if (surface_)
        surface_->visibleTerrainSamplingAtCoordinate(coordinate, &drawnZoom, &drawnSpacing);
    QList<int> zooms;
    // The zoom being drawn goes first, so the answer fits the visible surface where possible, even
    // when it is finer than kFinestCachedZoom. The other zooms follow from fine to coarse.
    if (drawnZoom >= kMapGlobeMinimumTerrainZoom)
        zooms.append(drawnZoom);
    for (int z = kFinestCachedZoom; z >= kMapGlobeMinimumTerrainZoom; --z) {
        if (z != drawnZoom)
            zooms.append(z);
    }
    for (int z : zooms) {
        const MapTerrainTile* tile = nullptr;
        if (!elevationAtZoom(coordinate, z, false, elevationM, &tile))
            continue;
        const double spacing = z == drawnZoom && std::isfinite(drawnSpacing) && drawnSpacing > 0.0
                                   ? drawnSpacing
                                   : tileSpacingM(coordinate, z, tilePositionAt(coordinate, z).row);
        // Reports the coarser of sample spacing and source resolution, since close samples add no
        // detail the source lacks. A spacing of 19 m with a nominal 30 m gives 30, while a spacing
        // of 76 m stays 76. A nominal value that is zero, negative or not finite is ignored.
        const double nominal = tile->nominalResolutionM;
        *resolutionM = std::isfinite(nominal) && nominal > 0.0 && nominal > spacing ? nominal
                                                                                    : spacing;
        return true;
    }
    return false;
}

bool MapGlobeTerrainNavigation::terrainElevationAtCoordinate(const CoordinateWGS84& coordinate,
                                                             double* elevationM,
                                                             double* resolutionM) const
{
    return elevationM && resolutionM && searchCachedElevation(coordinate, elevationM, resolutionM);
}

bool MapGlobeTerrainNavigation::cachedTerrainElevationAtCoordinate(
    const CoordinateWGS84& coordinate, double* elevationM) const
{
    double resolution = 0.0;
    return elevationM && searchCachedElevation(coordinate, elevationM, &resolution);
}

// Unlike the cached queries, this accepts only datums the surface can draw. A false result means
// no zoom had a usable height, whereas a far view succeeds with height 0.
bool MapGlobeTerrainNavigation::cameraTerrainElevationAtCoordinate(
    const CoordinateWGS84& coordinate, double* elevationM, bool requestMissing) const
{
    if (!elevationM || !repository_ || !model_ || !viewport_.isValid()
        || !finiteCoordinate(coordinate))
        return false;
    // The zoom is rounded first, so 7.4 counts as a far view and 7.5 looks up terrain at zoom 8.
    const long zoom = std::lround(model_->viewGlobeZoomLevel(viewport_));
    if (zoom <= kFarViewZoom) {
        *elevationM = 0.0; // far views follow the ellipsoid
        return true;
    }
    const int maxDetail = guiConfiguration().mapPerformance.terrainMaxDetailZoom;
    // The zoom is at least 8 here and the detail limit is raised to the minimum, so the loop below
    // runs at least once.
    const int start = int(std::min<long>({zoom, long(kFinestCameraZoom),
                                          long(std::max(maxDetail, kMapGlobeMinimumTerrainZoom))}));
    for (int z = start; z >= kMapGlobeMinimumTerrainZoom; --z) {
        const MapTerrainTile* tile = nullptr;
        if (elevationAtZoom(coordinate, z, true, elevationM, &tile))
            return true;
        // Only the starting zoom is requested, and only when its tile is absent; a tile that is
        // present but unusable would otherwise be requested again on every call. The loop then
        // goes on, so a coarser tile can answer in the meantime.
        if (z == start && !tile && requestMissing) {
            const TilePosition at = tilePositionAt(coordinate, z);
            repository_->requestTile(mapGlobeTerrainDatasetId(), z, unsigned(at.column),
                                     unsigned(at.row));
        }
    }
    return false;
}

bool MapGlobeTerrainNavigation::drawnSurfaceHeightAtCoordinate(const CoordinateWGS84& coordinate,
                                                               double* heightM) const
{
    if (!heightM)
        return false;
    *heightM = 0.0;
    if (!surface_ || !finiteCoordinate(coordinate))
        return false;
    double height = 0.0;
    // The surface answers directly if it can, and only an undecided answer costs a ray test. On
    // failure the height stays 0, so the return value is what separates no terrain from sea level.
    switch (surface_->drawnSurfaceHeightAt(coordinate, kRayStartHeightM, &height)) {
    case MapGlobeDrawnHeight::Found:
        *heightM = height;
        return true;
    case MapGlobeDrawnHeight::NoTerrain:
        return false;
    case MapGlobeDrawnHeight::Undecided:
        break;
    }
    const GeoWgs84Ellipsoid::EcefPositionD start = GeoWgs84Ellipsoid::geodeticToEcefD(
        coordinate.longitude, coordinate.latitude, kRayStartHeightM);
    // The ray runs along the local ellipsoid normal, so height is the starting height minus the
    // distance travelled: a hit after 44500 m lies at 1500 m.
    const QVector3D down =
        -GeoWgs84Ellipsoid::localFrameAtGeodetic(coordinate.longitude, coordinate.latitude, 0.0).up;
    GeoWgs84Ellipsoid::EcefPositionD hit;
    double distance = 0.0;
    if (!surface_->visibleTerrainRayIntersection(start, down, &hit, &distance))
        return false;
    *heightM = kRayStartHeightM - distance;
    return true;
}

bool MapGlobeTerrainNavigation::surfaceRayHitAtScreen(QPointF pixel, MapGlobeSurfaceHit* hit) const
{
    if (!hit)
        return false;
    *hit = {};
    if (!model_ || !viewport_.isValid())
        return false;
    // The camera is set up from the model on each call, so the ray fits the current view and
    // viewport.
    MapGlobeCamera camera;
    camera.setViewportSize(viewport_);
    camera.syncFromMapModel(*model_);
    MapGlobeScreenRay ray;
    if (!camera.screenRay(pixel, &ray))
        return false;
    GeoWgs84Ellipsoid::EcefPositionD point;
    double distance = 0.0;
    MapGlobeSurfaceHitKind kind = MapGlobeSurfaceHitKind::Terrain;
    if (!surface_ || !surface_->visibleTerrainRayIntersection(ray.origin, ray.direction, &point,
                                                              &distance)) {
        // Where the ray meets no terrain the smooth ellipsoid stands in, and the kind tells the
        // caller which of the two was hit. A ray that misses both, such as one into the sky,
        // fails.
        kind = MapGlobeSurfaceHitKind::Ellipsoid;
        if (!GeoWgs84Ellipsoid::rayIntersection(ray.origin, ray.direction, &point, &distance))
            return false;
    }
    CoordinateWGS84 coordinate;
    double height = 0.0;
    if (!geodeticOf(point, &coordinate, &height))
        return false;
    *hit = {coordinate, point, height, distance, kind};
    return true;
}

// Success means a position was found, not an altitude: altitude stays unset when no cached height
// is available.
bool MapGlobeTerrainNavigation::terrainCoordinateAtScreen(QPointF pixel,
                                                          CoordinateWGS84* coordinate)
{
    if (!coordinate || !model_)
        return false;
    bool lookUpElevation = true;
    if (model_->viewMode() != MapViewMode::Globe) {
        if (!viewport_.isValid())
            return false;
        const CoordinateWGS84 found = model_->wgs84FromScreen(
            QPoint(int(std::lround(pixel.x())), int(std::lround(pixel.y()))), viewport_);
        if (!finiteCoordinate(found))
            return false;
        *coordinate = found;
    } else {
        MapGlobeSurfaceHit hit;
        if (!surfaceRayHitAtScreen(pixel, &hit))
            return false;
        *coordinate = hit.coordinate;
        // An ellipsoid hit gets no altitude, because a cached height would not belong to the point
        // that was hit.
        lookUpElevation = hit.kind == MapGlobeSurfaceHitKind::Terrain;
    }
    double elevation = 0.0;
    double resolution = 0.0;
    // Clears an altitude that came with the position, so that only a height looked up below is
    // reported.
    coordinate->altitude.reset();
    if (lookUpElevation && terrainElevationAtCoordinate(*coordinate, &elevation, &resolution))
        coordinate->altitude = elevation;
    return true;
}

void MapGlobeTerrainNavigation::stopFollowing()
{
    following_ = false;
    // With the timer invalid, the next motion begins with kFirstStepS instead of counting the idle
    // time as its first step.
    followTimer_.invalidate();
}

// Each call restarts the timer, so it may be called only once per camera step. A gap of 500 ms is
// returned as 1/30 s.
double MapGlobeTerrainNavigation::followTimeStepS()
{
    if (!followTimer_.isValid()) {
        followTimer_.start(clock_());
        return kFirstStepS;
    }
    return std::clamp(double(followTimer_.restart(clock_())) / 1000.0, 0.0, kLongestStepS);
}

// Moves the camera one step. The target offset raises the point the camera orbits, and the lift
// raises the eye alone. While the user rotates only the lift changes; otherwise the lift fades
// into the offset. Missing terrain counts as height 0, so the camera then eases back towards the
// ellipsoid.
void MapGlobeTerrainNavigation::syncCameraHeight(bool requestMissing)
{
    // A nested call is dropped, so writing the offsets to the model cannot start a second step
    // inside this one.
    if (syncing_)
        return;
    if (!model_ || model_->viewMode() != MapViewMode::Globe || !viewport_.isValid()) {
        stopFollowing();
        return;
    }
    syncing_ = true;
    // Clears the flag on every way out, including the early returns below; a flag left set would
    // block all later calls.
    struct Guard {
        bool* flag;
        ~Guard() { *flag = false; }
    } guard{&syncing_};

    const double pitch = std::clamp(model_->viewGlobePitchDeg(), 0.0, MapViewLimits::kMaxPitchDeg);
    const double distance = std::max(model_->viewGlobeDistanceM(), MapViewLimits::kGlobeMinDistanceM);
    const double offset = model_->viewGlobeVerticalOffsetM();
    const double lift = model_->viewGlobeCameraCollisionLiftM();
    // Computes where the eye would be for a trial offset and lift without changing the model, so
    // that the branches below can compare positions.
    const auto eyeHeight = [&](double targetHeight, double eyeLift, CoordinateWGS84* at,
                               double* height) {
        CoordinateWGS84 ignored;
        return geodeticOf(GeoWgs84Ellipsoid::orbitCameraEyeEcefD(
                              model_->centerLon(), model_->centerLat(), model_->viewGlobeYawDeg(),
                              pitch, distance, targetHeight, eyeLift),
                          at ? at : &ignored, height);
    };

    CoordinateWGS84 eye;
    double currentEyeHeight = 0.0;
    if (!eyeHeight(offset, lift, &eye, &currentEyeHeight))
        return;
    double terrain = 0.0;
    if (!repository_ || !cameraTerrainElevationAtCoordinate(eye, &terrain, requestMissing)
        || !std::isfinite(terrain))
        terrain = 0.0;
    double exaggeration = model_->view3dVerticalExaggeration();
    // The negated comparison also turns zero and negative factors into 1, so the terrain height is
    // never flattened or inverted.
    if (!std::isfinite(exaggeration) || !(exaggeration > 0.0))
        exaggeration = 1.0;
    const double drawnTerrain = terrain * exaggeration;
    double bareEyeHeight = 0.0;
    if (!eyeHeight(0.0, 0.0, nullptr, &bareEyeHeight))
        return;
    // A quarter of a pixel at the orbit distance, never below 1 cm.
    const double snap = std::max(0.25 * 2.0 * distance * MapViewLimits::kTanHalfFieldOfView
                                     / std::max(viewport_.height(), 1),
                                 kMinimumSnapM);
    // The target follows the terrain under the eye and rises further only if the eye would
    // otherwise be lower than the clearance. With terrain at 500 m, a bare eye height of 1200 m
    // wants an offset of 500, and one of 0.5 m wants 501.5.
    const double wantedOffset = drawnTerrain + std::max(kEyeClearanceM - bareEyeHeight, 0.0);
    // Taken after the early returns, so a step that fails does not use up the elapsed time.
    const double dt = followTimeStepS();

    bool settled = false;
    if (model_->view3dNavigationState() == MapView3dNavigationState::Rotating) {
        // The target holds still while the user rotates; the eye is lifted.
        double unliftedEyeHeight = 0.0;
        if (!eyeHeight(offset, 0.0, nullptr, &unliftedEyeHeight))
            return;
        // With drawn terrain at 800 m, an unlifted eye at 750 m needs a lift of 52 m, and one at
        // 900 m needs none.
        const double wantedLift =
            std::max(kEyeClearanceM + drawnTerrain - unliftedEyeHeight, 0.0);
        double newLift = eased(lift, wantedLift, dt, kLiftTimeConstantS);
        // Easing alone only approaches its goal, so the last fraction of a pixel is closed here;
        // otherwise the motion might not settle.
        if (std::abs(wantedLift - newLift) <= snap)
            newLift = wantedLift;
        model_->setViewGlobeTerrainHeightOffsetsM(offset, newLift);
        settled = std::abs(wantedLift - newLift) <= snap;
    } else {
        // Idle: the lift is released into the target offset.
        double remainingLift = dt > 0.0 ? lift * std::exp(-dt / kLiftTimeConstantS) : lift;
        if (std::abs(remainingLift) <= snap)
            remainingLift = 0.0;
        // The lift given up in this step is added to the offset before easing, so the eye does not
        // drop as the lift fades. If the lift falls from 40 m to 30 m, the offset starts 10 m
        // higher.
        double newOffset = eased(offset + (lift - remainingLift), wantedOffset, dt,
                                 kTargetTimeConstantS);
        if (std::abs(wantedOffset - newOffset) <= snap)
            newOffset = wantedOffset;
        model_->setViewGlobeTerrainHeightOffsetsM(newOffset, remainingLift);
        // Both values must have arrived: the offset can reach its goal while some lift is still
        // left to release.
        settled = std::abs(wantedOffset - newOffset) <= snap && std::abs(remainingLift) <= snap;
    }
    if (settled)
        stopFollowing();
    else
        following_ = true;
}

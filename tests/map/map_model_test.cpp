/*
 * Checks MapModel as a flat Web Mercator map: tile addresses, conversion between pixels and
 * coordinates, zooming, panning and fitting a box into the view. Expected values come from the
 * Mercator formulas written out here, not from the model's own results. The tests share a viewport
 * whose centre pixel is (400, 300) and set a view first, so that spies attached afterwards count
 * just the step under test. They also pin down the limits: the zoom ceiling, the edges of the
 * world, and NaN or infinite input, which must change nothing.
 */
#include "map/map_model.h"

#include "map_model_test_values.h"
#include "qstring_printer.h"
#include "test_numbers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

using zarvo::test::kNaN;
using zarvo::test::kPi;
using map_model_test::kView;
using map_model_test::lonLat;

double worldPx(double zoom)
{
    // The world is one tile of 256 px at zoom 0 and doubles with each level: 512 px at zoom 1,
    // 67108864 px at zoom 18.
    return 256.0 * std::exp2(zoom);
}

// Mercator northing ln(tan(pi/4 + lat/2)) in radians of the unit sphere.
double mercatorNorthing(double latitudeDeg)
{
    // Half the latitude in radians is latitudeDeg x pi / 360. The result is 0 at the equator and
    // grows without bound towards the poles, so it is of use for latitudes inside the map.
    return std::log(std::tan(kPi / 4.0 + latitudeDeg * kPi / 360.0));
}

// The address is a function so that a row can choose which of the model's calls it checks; it runs
// after the provider has been set.
struct TileCase {
    MapProvider provider;
    std::function<QString(const MapModel&)> address;
    QString expected;
};

TEST(MapModelTiles, AddressesTilesByProviderAndZoom)
{
    // The calls take column, row and zoom, while the addresses put the zoom first. Columns wrap
    // round the world: -1 at zoom 3, with 8 columns, is 7, and -3 at zoom 2 is 1. A zoom of 0 is
    // raised to 1 and 25 lowered to 19. Satellite tiles come from arcgis in the low zooms tested
    // and from osmcyclo at 18 and 19.
    const std::vector<TileCase> cases = {
        {MapProvider::Satellite, [](const MapModel& m) { return m.tileCacheKey(-1, 3, 3); },
         "arcgis/3/7/3"},
        {MapProvider::Satellite, [](const MapModel& m) { return m.tileCachePrefix(0); },
         "arcgis/1/"},
        {MapProvider::Satellite, [](const MapModel& m) { return m.tileCachePrefix(25); },
         "osmcyclo/19/"},
        {MapProvider::Satellite, [](const MapModel& m) { return m.tileEndpoint(5, 6, 18); },
         "/osmcyclo/18/5/6.png"},
        {MapProvider::StreetMap, [](const MapModel& m) { return m.tileCacheKey(31, 10, 5); },
         "openstreetmap/5/31/10"},
        {MapProvider::TopographicMap,
         [](const MapModel& m) { return m.tileEndpoint(2200, 1343, 12); },
         "/opentopomap/12/2200/1343.png"},
        {MapProvider::TopographicMap, [](const MapModel& m) { return m.tileCacheKey(9, 2, 17); },
         "opentopomap/17/9/2"},
        {MapProvider::CyclingMap, [](const MapModel& m) { return m.tileEndpoint(-3, 1, 2); },
         "/osmcyclo/2/1/1.png"},
    };
    for (const TileCase& c : cases) {
        MapModel model;
        model.setProvider(c.provider);
        EXPECT_EQ(c.address(model), c.expected);
    }
}

TEST(MapModelView, DefaultsAndProviderSignal)
{
    MapModel model;
    EXPECT_EQ(model.view2dContinuousZoom(), 18.0);
    EXPECT_EQ(model.centerLon(), 18.19331);
    EXPECT_EQ(model.centerLat(), 11.98119);
    EXPECT_EQ(model.provider(), MapProvider::Satellite);
    EXPECT_EQ(model.viewMode(), MapViewMode::Map2d);
    EXPECT_EQ(model.viewGlobePitchDeg(), 90.0);
    EXPECT_EQ(model.viewGlobeDistanceM(), 11810260.0);
    EXPECT_TRUE(model.viewGlobeNorthUpLocked());

    QSignalSpy providerSpy(&model, &MapModel::providerChanged);
    // Setting the provider already held is silent, so the two calls give one signal.
    model.setProvider(MapProvider::Satellite);
    model.setProvider(MapProvider::CyclingMap);
    ASSERT_EQ(providerSpy.count(), 1);
    EXPECT_EQ(providerSpy.at(0).at(0).value<MapProvider>(), MapProvider::CyclingMap);
}

// Any pixel inside the world maps to a coordinate that maps back onto it.
TEST(MapModelView, ScreenToWgs84AndBackReturnsThePixel)
{
    // A fixed seed, so a failing draw comes up again on the next run with the same standard
    // library.
    std::mt19937 random(41);
    std::uniform_real_distribution<double> zoomOf(1.0, 19.0);
    std::uniform_real_distribution<double> lonOf(-180.0, 180.0);
    std::uniform_real_distribution<double> latOf(-80.0, 80.0);
    std::uniform_int_distribution<int> xOf(0, kView.width() - 1);
    std::uniform_int_distribution<int> yOf(0, kView.height() - 1);
    int checked = 0;
    while (checked < 200) {
        MapModel model;
        model.setView(lonOf(random), latOf(random), zoomOf(random), kView);
        const QPoint pixel(xOf(random), yOf(random));
        const double scale = model.view2dWorldSizePx();
        // Height of the pixel in the world, where 0 is the top edge and 1 the bottom edge.
        const double worldY = model.centerMercator().y() + (pixel.y() - 300.0) / scale;
        // Pixels above or below the world have no coordinate to return from. Those more than half
        // a world from the centre column show a repeated copy, whose longitude maps back to the
        // nearer copy: at zoom 1 the world is 512 px wide, so column 0, 400 px from the centre, is
        // passed over. Skipped draws do not count towards the 200.
        if (worldY <= 0.0 || worldY >= 1.0 || std::abs(pixel.x() - 400.0) >= scale / 2.0)
            continue;
        const QPointF back = model.screenFromWgs84(model.wgs84FromScreen(pixel, kView), kView);
        EXPECT_NEAR(back.x(), pixel.x(), 1e-6);
        EXPECT_NEAR(back.y(), pixel.y(), 1e-6);
        ++checked;
    }
}

TEST(MapModelView, PointsAcrossTheAntimeridianStayNearTheCentre)
{
    MapModel model;
    model.setView(-179.9, 0.0, 10.0, kView);
    const double scale = worldPx(10.0);

    // 179.9 lies 0.2 degrees west of the centre across the antimeridian, not 359.8 east: 145.6 px
    // to the left of the middle.
    const QPointF p = model.screenFromWgs84(179.9, 0.0, kView);
    EXPECT_NEAR(p.x(), 400.0 - scale * 0.2 / 360.0, 1e-6);
    EXPECT_NEAR(p.y(), 300.0, 1e-6);

    // A polyline converted with one reference stays on one side.
    const QPointF reference = model.screenFromWgs84(lonLat(179.9, 0.0), kView, 179.9);
    // Measured from the reference 179.9, the longitude -179.95 counts as 180.05. It therefore
    // lands 0.15 degrees, or 109.2 px, to the right of the reference point instead of nearly a
    // world away.
    const QPointF east = model.screenFromWgs84(lonLat(-179.95, 0.0), kView, 179.9);
    EXPECT_NEAR(reference.x(), p.x(), 1e-6);
    EXPECT_NEAR(east.x() - reference.x(), scale * 0.15 / 360.0, 1e-6);
}

TEST(MapModelView, ZoomByAtKeepsTheAnchorCoordinate)
{
    for (double delta : {0.5, -1.25, 3.0}) {
        MapModel model;
        model.setView(8.5, 47.3, 12.0, kView);
        // Well off the centre: at the centre itself a zoom that ignored the anchor would pass as
        // well.
        const QPoint anchor(100, 450);
        const CoordinateWGS84 before = model.wgs84FromScreen(anchor, kView);
        QSignalSpy zoomSpy(&model, &MapModel::view2dContinuousZoomChanged);
        model.zoomByAt(delta, anchor, kView);
        EXPECT_NEAR(model.view2dContinuousZoom(), 12.0 + delta, 1e-12);
        EXPECT_EQ(zoomSpy.count(), 1);
        const CoordinateWGS84 after = model.wgs84FromScreen(anchor, kView);
        EXPECT_NEAR(after.longitude, before.longitude, 1e-9) << delta;
        EXPECT_NEAR(after.latitude, before.latitude, 1e-9) << delta;
    }
}

TEST(MapModelView, ZoomByAtIgnoresInvalidInput)
{
    MapModel model;
    model.setView(8.5, 47.3, 12.0, kView);
    // Of these four calls just the third takes effect: the first has a negative viewport, the
    // second a NaN step, and the last a step too small to count as a change. That leaves 12 + 1 =
    // 13.
    model.zoomByAt(1.0, QPointF(10, 10), QSize(-1, 600));
    model.zoomByAt(kNaN, QPointF(10, 10), kView);
    model.zoomByAt(1.0, QPointF(10, 10), kView);
    model.zoomByAt(1e-13, QPointF(10, 10), kView);
    EXPECT_NEAR(model.view2dContinuousZoom(), 13.0, 1e-12);
    model.setView2dContinuousZoom(19.0, kView);
    // At the ceiling a further step in leaves the zoom where it is.
    model.zoomByAt(1.0, QPointF(10, 10), kView);
    EXPECT_EQ(model.view2dContinuousZoom(), 19.0);
}

TEST(MapModelView, PanMovesTheContentByTheDelta)
{
    MapModel model;
    model.setView(8.5, 47.3, 14.0, kView);
    const CoordinateWGS84 oldCentre = lonLat(model.centerLon(), model.centerLat());
    // The content follows the delta, so the old centre goes from (400, 300) to (410, 275). The
    // view's centre moves the other way, west and south.
    model.panByPixels(QPoint(10, -25), kView);
    const QPointF moved = model.screenFromWgs84(oldCentre, kView);
    EXPECT_NEAR(moved.x(), 410.0, 1e-6);
    EXPECT_NEAR(moved.y(), 275.0, 1e-6);
    EXPECT_LT(model.centerLon(), 8.5);
    EXPECT_LT(model.centerLat(), 47.3);
}

TEST(MapModelView, CentreIsKeptInsideTheWorld)
{
    MapModel model;
    // With the world shorter than the view no latitude could fill the height, so the map is
    // centred on the equator and the 60 degrees are dropped.
    model.setView(10.0, 60.0, 1.0, kView);
    EXPECT_EQ(model.centerLat(), 0.0) << "a 512 px world is shorter than the viewport";

    model.setView(0.0, 0.0, 18.0, kView);
    // At zoom 18 the centre may come no nearer to the top of the world than half the viewport, 300
    // px, which is still beyond 85 degrees.
    model.setCenter(0.0, 89.0, kView);
    EXPECT_LE(model.centerLat(), 85.05112878);
    EXPECT_GT(model.centerLat(), 85.0);
    // The top of the world sits at the viewport's top edge.
    EXPECT_NEAR(model.screenFromWgs84(0.0, 85.05112878, kView).y(), 0.0, 1e-2);

    // The globe has no such edge, so the same request is taken as it stands.
    model.setViewMode(MapViewMode::Globe, kView);
    model.setCenter(0.0, 89.0, kView);
    EXPECT_EQ(model.centerLat(), 89.0);
}

TEST(MapModelView, SignalsOnlyRealChanges)
{
    MapModel model;
    model.setView(8.5, 47.3, 12.0, kView);
    QSignalSpy zoomSpy(&model, &MapModel::view2dContinuousZoomChanged);
    QStringList order;
    // Both handlers write to one list, which shows the order of the two signals as well as their
    // number.
    QObject::connect(&model, &MapModel::centerChangedWGS84, [&](CoordinateWGS84 c) {
        order << QStringLiteral("wgs84 %1 %2").arg(c.longitude).arg(c.latitude);
        EXPECT_FALSE(c.altitude.has_value());
    });
    QObject::connect(&model, &MapModel::centerChangedUTM, [&](CoordinateUTM c) {
        order << QStringLiteral("utm %1 %2").arg(c.zone).arg(int(c.northernHemisphere));
    });

    // A zoom step of 1e-13 is below what counts as a change, so neither zoom nor centre is
    // announced.
    model.setView(8.5, 47.3, 12.0 + 1e-13, kView);
    EXPECT_EQ(zoomSpy.count(), 0);
    EXPECT_TRUE(order.isEmpty());

    model.setView2dContinuousZoom(12.5, kView);
    ASSERT_EQ(zoomSpy.count(), 1);
    EXPECT_EQ(zoomSpy.at(0).at(0).toDouble(), 12.5);
    EXPECT_TRUE(order.isEmpty());

    // The WGS84 signal comes before the UTM one. Longitude -172.25 is 7.75 degrees east of -180,
    // in the second zone of 6 degrees, and the southern latitude gives the 0 for the hemisphere.
    model.setCenter(-172.25, -20.0, kView);
    EXPECT_EQ(order, QStringList({"wgs84 -172.25 -20", "utm 2 0"}));
    EXPECT_EQ(zoomSpy.count(), 1);

    // 187.75 - 360 = -172.25 is the centre already held, so the wrapped longitude is compared and
    // nothing is announced.
    model.setCenter(187.75, -20.0, kView);
    EXPECT_EQ(model.centerLon(), -172.25);
    EXPECT_EQ(order.size(), 2);
}

TEST(MapModelFit, FitsTheBoxIntoTheUsableViewport)
{
    MapModel model;
    // An invalid viewport is replaced by one of 1024 x 768, and the two NaN heights stand for no
    // height range.
    model.fitViewToBounds(lonLat(8.0, 47.0), lonLat(8.1, 47.1), QSize(-1, -1), kNaN, kNaN);
    // The box's height in zoom-18 pixels fills 0.8 x 768 px.
    const double spanY = (mercatorNorthing(47.1) - mercatorNorthing(47.0)) / (2.0 * kPi)
        * worldPx(18.0);
    EXPECT_NEAR(model.view2dContinuousZoom(), 18.0 + std::log2(614.4 / spanY), 1e-9);
    EXPECT_NEAR(model.view2dContinuousZoom(), 12.523304, 1e-6);
    EXPECT_NEAR(model.centerLon(), 8.05, 1e-9);
    // The centre is the middle between the two northings, not between the two latitudes, because
    // the box has to sit in the middle of the screen.
    const double midNorthing = (mercatorNorthing(47.1) + mercatorNorthing(47.0)) / 2.0;
    const double midLatitude = (2.0 * std::atan(std::exp(midNorthing)) - kPi / 2.0) * 180.0 / kPi;
    EXPECT_NEAR(model.centerLat(), midLatitude, 1e-9);

    // A box without extent sets no limit of its own, so the zoom goes to the ordinary ceiling.
    model.fitViewToBounds(lonLat(8.3, 47.2), lonLat(8.3, 47.2), kView, kNaN, kNaN);
    EXPECT_EQ(model.view2dContinuousZoom(), 19.0);
    EXPECT_NEAR(model.centerLon(), 8.3, 1e-9);
    EXPECT_NEAR(model.centerLat(), 47.2, 1e-9);
}

// A town read as metres at 0 deg, 0 deg: 5 cm by 3 cm. Framing it raises the
// zoom's ceiling exactly as far as the frame needs; zooming stops there and
// zooms back out; framing an ordinary network brings the ceiling back to 19.
TEST(MapModelFit, ASmallNetworkRaisesTheCeilingAsFarAsItsFrameNeeds)
{
    constexpr double kEquatorM = 40075016.68557849;
    const double degreesPerMetre = 360.0 / kEquatorM;
    // Zoom at which metres at the equator fill the usable pixels.
    const auto zoomFilling = [&](double pixels, double metres) {
        // The equator measures 256 x 2^zoom pixels. Solved for the zoom, 640 px for 5 cm give
        // about 30.9.
        return std::log2(pixels / metres * kEquatorM / 256.0);
    };
    MapModel model;
    QSignalSpy ceilingSpy(&model, &MapModel::view2dMaxZoomChanged);
    model.fitViewToBounds(lonLat(0.0, 0.0), lonLat(0.05 * degreesPerMetre, 0.03 * degreesPerMetre), kView, kNaN,
                          kNaN);
    // 640 px for 5 cm, 480 px for 3 cm: the width governs.
    const double framed = zoomFilling(640.0, 0.05);
    EXPECT_NEAR(model.view2dContinuousZoom(), framed, 1e-6);
    EXPECT_NEAR(model.view2dMaxZoom(), framed, 1e-6);
    ASSERT_EQ(ceilingSpy.count(), 1);
    EXPECT_NEAR(ceilingSpy.at(0).at(0).toDouble(), framed, 1e-6);
    // The frame is 640 px wide about the centre column, so the box's eastern edge lies at 400 +
    // 320.
    EXPECT_NEAR(model.screenFromWgs84(0.05 * degreesPerMetre, 0.0, kView).x(), 720.0, 1e-3);

    model.zoomByAt(1.0, QPointF(100, 100), kView);
    EXPECT_NEAR(model.view2dContinuousZoom(), framed, 1e-6) << "no deeper than the ceiling";
    model.zoomByAt(-20.0, QPointF(400, 300), kView);
    EXPECT_NEAR(model.view2dContinuousZoom(), framed - 20.0, 1e-6);

    // A tenth of a millimetre by a twentieth frames as 1 mm by half of one.
    model.fitViewToBounds(lonLat(0.0, 0.0), lonLat(1e-4 * degreesPerMetre, 5e-5 * degreesPerMetre), kView, kNaN,
                          kNaN);
    // The box keeps its shape but is treated as at least 1 mm across, which gives a zoom of about
    // 36.5 and stays below the deepest zoom of 40.
    EXPECT_NEAR(model.view2dContinuousZoom(), zoomFilling(640.0, 1e-3), 1e-6);

    model.fitViewToBounds(lonLat(8.0, 47.0), lonLat(8.1, 47.1), kView, kNaN, kNaN);
    EXPECT_EQ(model.view2dMaxZoom(), 19.0);
    EXPECT_LT(model.view2dContinuousZoom(), 13.0);
    // The ceiling was announced three times: raised to about 30.9, raised to about 36.5 and
    // brought back to 19.
    EXPECT_EQ(ceilingSpy.count(), 3);
    model.setView2dContinuousZoom(25.0, kView);
    EXPECT_EQ(model.view2dContinuousZoom(), 19.0);
}

TEST(MapModelFit, LoweringTheCeilingBringsTheViewUpToIt)
{
    MapModel model;
    // The ceiling has to go up first, or the view below could not be set to zoom 28.
    model.setView2dMaxZoom(30.0, kView);
    model.setView(0.0, 0.0, 28.0, kView);
    model.setView2dMaxZoom(50.0, kView);
    EXPECT_EQ(model.view2dMaxZoom(), 40.0) << "the deepest zoom";
    QSignalSpy zoomSpy(&model, &MapModel::view2dContinuousZoomChanged);
    // The ceiling itself never drops below 19, so 3 becomes 19. The view at 28 is then too deep,
    // comes down with it and announces its zoom once.
    model.setView2dMaxZoom(3.0, kView);
    EXPECT_EQ(model.view2dMaxZoom(), 19.0);
    EXPECT_EQ(model.view2dContinuousZoom(), 19.0);
    EXPECT_EQ(zoomSpy.count(), 1);
}

TEST(MapModelFit, BoxAcrossTheAntimeridianFitsItsNarrowSide)
{
    MapModel model;
    // The first corner's longitude is greater than the second's, which here means a box that
    // crosses the antimeridian.
    model.fitViewToBounds(lonLat(179.9, -0.05), lonLat(-179.9, 0.05), kView, kNaN, kNaN);
    // 0.2 degrees wide (not 359.8): the width governs in 640 px.
    const double spanX = 0.2 / 360.0 * worldPx(18.0);
    EXPECT_NEAR(model.view2dContinuousZoom(), 18.0 + std::log2(640.0 / spanX), 1e-6);
    // The middle of 179.9 and 180.1 may be reported as 180 or -180.
    EXPECT_NEAR(std::abs(model.centerLon()), 180.0, 1e-9);
    EXPECT_NEAR(model.centerLat(), 0.0, 1e-9);
}

TEST(MapModelFit, OnTheGlobeTheDistanceShowsTheBoxAndHeightRange)
{
    MapModel model;
    model.setViewMode(MapViewMode::Globe, kView);
    QSignalSpy cameraSpy(&model, &MapModel::viewGlobeCameraChanged);
    model.fitViewToBounds(lonLat(8.0, 47.0), lonLat(8.0, 47.0), QSize(-1, -1), 400.0, 700.0);
    // A point box counts one zoom-18 pixel each way; 300 m of height; the
    // narrower half angle of 1024 x 768 is the vertical one.
    const double metersPerPixel = std::cos(47.0 * kPi / 180.0) * 40075016.68557849 / worldPx(18.0);
    // The sphere to be shown has half the pixel's diagonal as its horizontal part and the full 300
    // m, not half of it, as its vertical part.
    const double radius = std::hypot(0.5 * metersPerPixel * std::sqrt(2.0), 300.0);
    const double angle = std::atan(0.8 * std::tan(kPi / 8.0));
    // The sine, not the tangent, because the sphere must touch the edge of the view cone from
    // inside: about 300 / 0.3146 = 954 m.
    EXPECT_NEAR(model.viewGlobeDistanceM(), radius / std::sin(angle), 1e-6);
    EXPECT_EQ(cameraSpy.count(), 1);
}

// A NaN centre could never be left again by panning or zooming.
TEST(MapModelView, NonFiniteViewStepsChangeNothing)
{
    // Where one value is bad, the good ones beside it must be refused too: a centre of (1, 2) with
    // a NaN zoom moves nothing.
    const std::vector<std::function<void(MapModel&)>> steps = {
        [](MapModel& m) { m.setCenter(kNaN, 0.0, kView); },
        [](MapModel& m) { m.setView(0.0, kNaN, 12.0, kView); },
        [](MapModel& m) { m.setView(std::numeric_limits<double>::infinity(), 0.0, 12.0, kView); },
        [](MapModel& m) { m.setView(1.0, 2.0, kNaN, kView); },
        [](MapModel& m) { m.setView2dContinuousZoom(kNaN, kView); },
        [](MapModel& m) { m.fitViewToBounds(lonLat(kNaN, 1.0), lonLat(2.0, 2.0), kView, 0, 0); },
    };
    for (const auto& step : steps) {
        MapModel model;
        // Set before the spies are attached, so that its own signals do not count. The exact
        // comparisons below then show that the step left no trace, not even a rounded one.
        model.setView(8.5, 47.3, 12.0, kView);
        QSignalSpy zoomSpy(&model, &MapModel::view2dContinuousZoomChanged);
        QSignalSpy centreSpy(&model, &MapModel::centerChangedWGS84);
        QSignalSpy utmSpy(&model, &MapModel::centerChangedUTM);
        step(model);
        EXPECT_EQ(model.centerLon(), 8.5);
        EXPECT_EQ(model.centerLat(), 47.3);
        EXPECT_EQ(model.view2dContinuousZoom(), 12.0);
        EXPECT_EQ(zoomSpy.count() + centreSpy.count() + utmSpy.count(), 0);
    }
}

TEST(MapModelView, DisplaySettingsAreClampedAndIgnoreNonFiniteInput)
{
    MapModel model;
    QSignalSpy offsetSpy(&model, &MapModel::view3dNetworkGroundOffsetChanged);
    QSignalSpy exaggerationSpy(&model, &MapModel::view3dVerticalExaggerationChanged);
    // 80 is clamped to the largest offset of 50 and 0.1 raised to the smallest exaggeration of
    // 0.5. The NaN calls leave these values in place and emit nothing, which keeps both counts at
    // 1.
    model.setView3dNetworkGroundOffsetM(80.0);
    model.setView3dNetworkGroundOffsetM(kNaN);
    model.setView3dVerticalExaggeration(0.1);
    model.setView3dVerticalExaggeration(kNaN);
    EXPECT_EQ(model.view3dNetworkGroundOffsetM(), 50.0);
    EXPECT_EQ(model.view3dVerticalExaggeration(), 0.5);
    EXPECT_EQ(offsetSpy.count(), 1);
    EXPECT_EQ(exaggerationSpy.count(), 1);
}

} // namespace

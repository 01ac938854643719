/*
 * Checks MainWindowMapSync on a real monitor page and editor page: moves and zooms on one map
 * reach the other while sync is on, a provider choice reaches it either way, and a network is
 * fitted to each map separately. The tests act on the two MapModels or click the navigation
 * strips, then read the models and count signals with spies. The counts matter because the sync
 * works in both directions, so an echo would show as an extra signal. Sync is on at the start; a
 * test that needs it off clicks a box first.
 */
#include "app/main_window_map_sync.h"

#include "app/map_monitor_container.h"
#include "app/tab_map_editor_container.h"
#include "map/map_model.h"
#include "map/map_navigation_widget.h"
#include "map/map_widget.h"
#include "model/hydraulic_data.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QRectF>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// For values handed over or computed alike on both sides. Checks that convert between globe
// distance and 2D level allow 1e-6 instead.
constexpr double kTolerance = 1e-9;

QCheckBox* syncBox(MapNavigationWidget* strip)
{
    for (QCheckBox* box : strip->findChildren<QCheckBox*>())
        if (box->text() == "Sync Map Movement")
            return box;
    return nullptr;
}

QRadioButton* providerButton(MapNavigationWidget* strip, const QString& name)
{
    // Compares the end of the text, so a button may carry something in front of the provider's
    // name.
    for (QRadioButton* button : strip->findChildren<QRadioButton*>())
        if (button->text().endsWith(name))
            return button;
    return nullptr;
}

// Both real pages, never shown; their map widgets get different sizes so a
// value taken from the wrong viewport shows.
class MainWindowMapSyncTest : public ::testing::Test {
protected:
    MainWindowMapSyncTest()
    {
        // The pages are never laid out on screen, so these calls set the sizes that the tests
        // later pass to the models.
        monitorMap()->resize(800, 600);
        editorMap()->resize(640, 400);
        sync = std::make_unique<MainWindowMapSync>(&data, &monitorPage, &editorPage, nullptr);
    }

    MapWidget* monitorMap() { return monitorPage.getMap(); }
    MapWidget* editorMap() { return editorPage.getMap(); }
    MapNavigationWidget* monitorStrip() { return monitorPage.mapNavigationWidget(); }
    MapNavigationWidget* editorStrip() { return editorPage.mapNavigationWidget(); }

    static void expectCentre(const MapModel& model, double lon, double lat)
    {
        EXPECT_NEAR(model.centerLon(), lon, kTolerance);
        EXPECT_NEAR(model.centerLat(), lat, kTolerance);
    }
    static void expectSameView(const MapModel& a, const MapModel& b)
    {
        expectCentre(b, a.centerLon(), a.centerLat());
        EXPECT_NEAR(b.view2dContinuousZoom(), a.view2dContinuousZoom(), kTolerance);
    }

    // Declaration order matters: the pages take pointers to the data and models, and sync takes
    // pointers to the pages. Members are destroyed in reverse, so sync goes first and the data
    // last.
    HydraulicData data;
    MapModel monitorModel;
    MapModel editorModel;
    MapMonitorContainer monitorPage{&monitorModel, nullptr, nullptr, &data, nullptr, nullptr};
    MapEditorContainer editorPage{&editorModel, nullptr, &data, nullptr, nullptr};
    std::unique_ptr<MainWindowMapSync> sync;
};

TEST_F(MainWindowMapSyncTest, EachMoveReachesTheOtherMapExactlyOnce)
{
    QSignalSpy monitorCentre(&monitorModel, &MapModel::centerChangedWGS84);
    QSignalSpy monitorZoom(&monitorModel, &MapModel::view2dContinuousZoomChanged);
    QSignalSpy editorCentre(&editorModel, &MapModel::centerChangedWGS84);
    QSignalSpy editorZoom(&editorModel, &MapModel::view2dContinuousZoomChanged);

    editorModel.panByPixels(QPoint(120, -80), editorMap()->size());
    EXPECT_EQ(editorCentre.size(), 1);
    EXPECT_EQ(monitorCentre.size(), 1);
    // A pan must not announce a zoom, not even one with an unchanged value.
    EXPECT_EQ(monitorZoom.size(), 0);
    expectSameView(editorModel, monitorModel);

    // Off-centre zoom changes zoom and centre; each arrives once.
    editorModel.zoomByAt(-2.5, QPointF(100, 90), editorMap()->size());
    EXPECT_EQ(editorZoom.size(), 1);
    EXPECT_EQ(monitorZoom.size(), 1);
    // The spies keep counting from the pan above: one centre change from that, one from zooming
    // about a point away from the middle. The level goes from the starting 18 to 18 - 2.5 = 15.5.
    EXPECT_EQ(monitorCentre.size(), 2);
    EXPECT_NEAR(monitorModel.view2dContinuousZoom(), 15.5, kTolerance);
    expectSameView(editorModel, monitorModel);

    monitorModel.panByPixels(QPoint(-30, 60), monitorMap()->size());
    EXPECT_EQ(monitorCentre.size(), 3);
    // Pan, zoom and this pan make three centre changes on each side; a fourth would be the
    // editor's own move coming back.
    EXPECT_EQ(editorCentre.size(), 3);
    EXPECT_EQ(editorZoom.size(), 1);
    expectSameView(monitorModel, editorModel);
}

TEST_F(MainWindowMapSyncTest, MonitorGlobeZoomGivesTheEditorTheEquivalentLevel)
{
    editorModel.setView(16.37, 48.21, 14.0, editorMap()->size());
    // With sync on, the globe takes over the centre and level of the 2D view instead of keeping
    // its own.
    monitorModel.setViewMode(MapViewMode::Globe, monitorMap()->size());
    EXPECT_NEAR(monitorModel.viewGlobeZoomLevel(monitorMap()->size()), 14.0, 1e-6);
    expectCentre(monitorModel, 16.37, 48.21);

    // Four times the orbit distance is a quarter of the ground resolution:
    // two 2D zoom levels out, in the editor and in the monitor's 2D mode.
    QSignalSpy editorZoom(&editorModel, &MapModel::view2dContinuousZoomChanged);
    monitorModel.setViewGlobeDistanceM(monitorModel.viewGlobeDistanceM() * 4.0);
    EXPECT_EQ(editorZoom.size(), 1);
    EXPECT_NEAR(editorModel.view2dContinuousZoom(), 12.0, 1e-6);
    EXPECT_NEAR(monitorModel.view2dContinuousZoom(), 12.0, 1e-6);

    // The same orbit distance is a different 2D level at another latitude.
    monitorModel.setCenter(2.35, 46.0, monitorMap()->size());
    // The expected level is read after the move, since the latitude has changed it from 12; what
    // counts is that both maps agree on it.
    const double globeZoom = monitorModel.viewGlobeZoomLevel(monitorMap()->size());
    expectCentre(editorModel, 2.35, 46.0);
    EXPECT_NEAR(editorModel.view2dContinuousZoom(), globeZoom, 1e-6);

    // Back the other way, the globe takes the level for its own viewport.
    editorModel.setView2dContinuousZoom(13.0, editorMap()->size());
    EXPECT_NEAR(monitorModel.viewGlobeZoomLevel(monitorMap()->size()), 13.0, 1e-6);

    // Leaving the globe must keep the level and centre reached there, not bring back the 2D view
    // from before it.
    monitorModel.setViewMode(MapViewMode::Map2d, monitorMap()->size());
    EXPECT_NEAR(monitorModel.view2dContinuousZoom(), 13.0, 1e-6);
    expectCentre(monitorModel, 2.35, 46.0);
}

TEST_F(MainWindowMapSyncTest, WithSyncOffEachMonitorModeKeepsItsOwnCentre)
{
    const double lon0 = monitorModel.centerLon();
    const double lat0 = monitorModel.centerLat();
    // One click is enough to turn both boxes off, as each strip mirrors the other.
    syncBox(editorStrip())->click();
    ASSERT_FALSE(syncBox(monitorStrip())->isChecked());

    monitorModel.setCenter(10.0, 45.0, monitorMap()->size());
    monitorModel.setViewMode(MapViewMode::Globe, monitorMap()->size());
    // The 2D centre set above has not touched the globe, which still stands at the start position.
    // The later switches show the same the other way round: 2D returns to 10, 45 and the globe to
    // 20, 50.
    expectCentre(monitorModel, lon0, lat0);
    monitorModel.setCenter(20.0, 50.0, monitorMap()->size());
    monitorModel.setViewMode(MapViewMode::Map2d, monitorMap()->size());
    expectCentre(monitorModel, 10.0, 45.0);
    monitorModel.setViewMode(MapViewMode::Globe, monitorMap()->size());
    expectCentre(monitorModel, 20.0, 50.0);
    expectCentre(editorModel, lon0, lat0);
}

// The parameter says whose strip is clicked and whose map leads: true for the editor, false for
// the monitor.
class MainWindowMapSyncToggleTest : public MainWindowMapSyncTest,
                                    public ::testing::WithParamInterface<bool> {};

TEST_P(MainWindowMapSyncToggleTest, TurningSyncOnMirrorsTheToggleAndMovesTheOtherMap)
{
    const bool editorLeads = GetParam();
    MapNavigationWidget* used = editorLeads ? editorStrip() : monitorStrip();
    MapNavigationWidget* other = editorLeads ? monitorStrip() : editorStrip();
    MapModel& leader = editorLeads ? editorModel : monitorModel;
    MapModel& follower = editorLeads ? monitorModel : editorModel;
    const QSize leaderSize = (editorLeads ? editorMap() : monitorMap())->size();
    QSignalSpy otherToggle(other, &MapNavigationWidget::signalSyncMapMovementStateChanged);

    syncBox(used)->click();
    EXPECT_FALSE(syncBox(other)->isChecked());
    const double lon0 = follower.centerLon();
    const double lat0 = follower.centerLat();
    leader.setView(5.0, 40.0, 12.0, leaderSize);
    expectCentre(follower, lon0, lat0);
    // 18 is the starting level, so the follower has not moved at all while sync was off.
    EXPECT_NEAR(follower.view2dContinuousZoom(), 18.0, kTolerance);

    syncBox(used)->click();
    EXPECT_TRUE(syncBox(other)->isChecked());
    // Counts both clicks. The other box must change without its strip signalling, or the mirrored
    // change would look like a click there and could make the wrong map lead.
    EXPECT_EQ(otherToggle.size(), 0);
    // The map whose strip was clicked gives the view; the other one takes centre and level at
    // once, without waiting for the next move.
    expectCentre(follower, 5.0, 40.0);
    EXPECT_NEAR(follower.view2dContinuousZoom(), 12.0, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(EditorOrMonitorStrip, MainWindowMapSyncToggleTest, ::testing::Bool());

TEST_F(MainWindowMapSyncTest, ProviderIsSharedWithSyncOnOrOff)
{
    struct Case {
        MapNavigationWidget* used;
        MapNavigationWidget* other;
        const char* name;
        MapProvider provider;
    };
    const Case cases[] = {
        {monitorStrip(), editorStrip(), "OpenStreetMap", MapProvider::StreetMap},
        {editorStrip(), monitorStrip(), "OpenTopoMap", MapProvider::TopographicMap},
    };
    for (const bool syncOn : {true, false}) {
        // The first round leaves sync on, so a single click turns it off for the whole second
        // round.
        if (!syncOn)
            syncBox(editorStrip())->click();
        for (const Case& c : cases) {
            SCOPED_TRACE(QString("%1, sync %2").arg(c.name).arg(syncOn).toStdString());
            // Goes by way of a third provider so that the next click is a real change even where
            // the map already shows c.provider; clicking a checked radio button toggles nothing.
            providerButton(c.used, "ArcGIS SAT")->click();
            providerButton(c.used, c.name)->click();
            EXPECT_EQ(monitorModel.provider(), c.provider);
            EXPECT_EQ(editorModel.provider(), c.provider);
            EXPECT_TRUE(providerButton(c.other, c.name)->isChecked());
        }
    }
}

TEST_F(MainWindowMapSyncTest, EmptyNetworkFitsNothing)
{
    QSignalSpy monitorCentre(&monitorModel, &MapModel::centerChangedWGS84);
    QSignalSpy monitorZoom(&monitorModel, &MapModel::view2dContinuousZoomChanged);
    QSignalSpy editorCentre(&editorModel, &MapModel::centerChangedWGS84);
    QSignalSpy editorZoom(&editorModel, &MapModel::view2dContinuousZoomChanged);
    ASSERT_FALSE(data.boundingBoxWgs84Valid());
    sync->fitMapsToNetwork();
    // Sizes cannot be negative, so a sum of zero means that none of the four signals was sent.
    EXPECT_EQ(monitorCentre.size() + monitorZoom.size() + editorCentre.size() + editorZoom.size(), 0);
}

TEST_F(MainWindowMapSyncTest, NetworkFitsEachMapInItsOwnViewport)
{
    const CoordinateWGS84 southWest{13.40, 52.50, std::nullopt};
    const CoordinateWGS84 northEast{13.46, 52.53, std::nullopt};
    ASSERT_FALSE(data.addJunction(southWest).isNull());
    ASSERT_FALSE(data.addJunction(northEast).isNull());
    ASSERT_TRUE(data.boundingBoxWgs84Valid());
    // Made after the junctions are added, so that the counts cover the fit alone.
    QSignalSpy monitorZoom(&monitorModel, &MapModel::view2dContinuousZoomChanged);
    QSignalSpy editorZoom(&editorModel, &MapModel::view2dContinuousZoomChanged);

    sync->fitMapsToNetwork();
    // One zoom change each: a fit of one map that also reached the other would count twice there.
    EXPECT_EQ(monitorZoom.size(), 1);
    EXPECT_EQ(editorZoom.size(), 1);
    // Height decides in both viewports: at this latitude 0.03 degrees north take as much map as
    // about 0.049 degrees east, a shape 1.22 times as wide as high, against 1.33 and 1.6 for the
    // viewports. With 600 pixels to 400 the monitor gets about log2(1.5) = 0.58 levels more,
    // before any margin.
    EXPECT_GT(monitorModel.view2dContinuousZoom(), editorModel.view2dContinuousZoom());
    for (auto [model, map] : {std::pair{&monitorModel, monitorMap()},
                              std::pair{&editorModel, editorMap()}}) {
        const QRectF viewport(QPointF(0, 0), QSizeF(map->size()));
        EXPECT_TRUE(viewport.contains(model->screenFromWgs84(southWest, map->size())));
        EXPECT_TRUE(viewport.contains(model->screenFromWgs84(northEast, map->size())));
    }

    // The guard is released: movement synchronises again, and a map that
    // only moves leaves the other at the zoom of its own fit.
    const double monitorFit = monitorModel.view2dContinuousZoom();
    const double editorFit = editorModel.view2dContinuousZoom();
    editorModel.panByPixels(QPoint(15, 15), editorMap()->size());
    expectCentre(monitorModel, editorModel.centerLon(), editorModel.centerLat());
    // Compared exactly, because a pan hands over the centre alone and must not write the zoom
    // again.
    EXPECT_EQ(monitorModel.view2dContinuousZoom(), monitorFit);
    monitorModel.panByPixels(QPoint(-40, 25), monitorMap()->size());
    expectCentre(editorModel, monitorModel.centerLon(), monitorModel.centerLat());
    EXPECT_EQ(editorModel.view2dContinuousZoom(), editorFit);
}

// A town 5 cm across at 0 deg, 0 deg: each map's ceiling rises as far as its
// own frame needs, and both go back to 19 with the next network.
TEST_F(MainWindowMapSyncTest, ATinyNetworkRaisesEachCeilingUntilTheNextNetwork)
{
    // Degrees per metre along the equator, where a degree is about 111,319 m; 0.05 m is then about
    // 4.5e-7 degrees.
    const double degreesPerMetre = 360.0 / 40075016.68557849;
    ASSERT_FALSE(data.addJunction({0.0, 0.0, std::nullopt}).isNull());
    ASSERT_FALSE(data.addJunction({0.05 * degreesPerMetre, 0.03 * degreesPerMetre, std::nullopt}).isNull());

    sync->fitMapsToNetwork();
    // With 256-pixel tiles, level 0 shows about 156,543 m per pixel at the equator. The width
    // decides: 0.05 m over 800 pixels needs level 31.2, over 640 pixels 30.9, less any margin.
    EXPECT_GT(monitorModel.view2dMaxZoom(), 30.0);
    EXPECT_GT(editorModel.view2dMaxZoom(), 30.0);
    EXPECT_GT(monitorModel.view2dMaxZoom(), editorModel.view2dMaxZoom()) << "each in its own viewport";
    // The ceiling rises just to the fitted level, leaving no room to zoom in further.
    EXPECT_DOUBLE_EQ(monitorModel.view2dContinuousZoom(), monitorModel.view2dMaxZoom());

    // No fit is asked for here: replacing the network alone must lower the ceilings, and the
    // current zoom, which lies above 19, has to come down with them.
    data.replaceNetworkHydraulic(NetworkHydraulic{}, {});
    for (const MapModel* model : {&monitorModel, &editorModel}) {
        EXPECT_EQ(model->view2dMaxZoom(), 19.0);
        EXPECT_EQ(model->view2dContinuousZoom(), 19.0);
    }
}

} // namespace

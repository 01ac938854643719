#include "main_window_test_support.h"

#include "dialog_finder.h"
#include "map/map_model.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_surface.h"
#include "private_configuration.h"
#include "spin_until.h"
#include "test_support.h"
#include "top_control_bar_test_support.h"

#include <QDoubleSpinBox>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The zoom levels of the map tiles the back ends were asked for.
QList<int> requestedTileZooms(const QList<RecordingMapServer*>& servers)
{
    QList<int> zooms;
    for (const RecordingMapServer* server : servers) {
        for (const RecordingMapServer::TileCall& call : server->tileCalls)
            zooms.append(call.endpoint.section('/', 2, 2).toInt());
    }
    return zooms;
}

// A town whose coordinates are longitudes and latitudes, with no UNITS line:
// read as metres, it is 5 cm by 3 cm at 0 deg, 0 deg.
constexpr char kTownInp[] = "[JUNCTIONS]\nJ1 0 10\nJ2 0 10\nJ3 0 10\n"
                            "[RESERVOIRS]\nR1 50\n"
                            "[PIPES]\nP1 R1 J1 1000 300 100 0 Open\nP2 J1 J2 800 200 100 0 Open\n"
                            "P3 J2 J3 600 200 100 0 Open\n"
                            "[OPTIONS]\nUnits LPS\nHeadloss H-W\n"
                            "[COORDINATES]\nR1 8.53 47.37\nJ1 8.56 47.385\nJ2 8.58 47.40\nJ3 8.545 47.39\n"
                            "[END]\n";

// The real window on the real renderer: the town is imported through the
// bar's button and its file dialog, the view is moved away, and "Show on
// map" brings the whole town into the view, where a click on a junction
// selects it. Tiles are asked for no deeper than the services have them.
TEST(MainWindowGl, ShowOnMapFramesATownReadAsMetresAndAClickPicksItsJunction)
{
    zarvo::test::usePrivateConfigurationFolder();
    testUnitProfiles();
    const RecordedInspectorTerrain terrain;
    QList<RecordingMapServer*> servers;
    MapRepositoryServices services;
    services.serverFactory = [&servers](MapServerMode, QObject* parent) {
        servers.append(new RecordingMapServer(parent));
        return servers.last();
    };
    MainWindow window(nullptr, services);
    const MainWindowParts parts{window};
    window.resize(1250, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(spinUntil([&] { return parts.monitor()->isRendererReady(); }, 60000));
    MapWidget* map = parts.monitor()->getMap();
    ASSERT_TRUE(map->isVisible());
    MapModel* view = map->model();

    const zarvo::test::TemporaryDirectory folder;
    const QString path = QString::fromStdString(folder.file("town.inp").string());
    zarvo::test::writeTextFile(folder.file("town.inp"), kTownInp);
    QTest::mouseClick(buttonWithTooltip(*parts.bar(), "Import project"), Qt::LeftButton);
    ASSERT_TRUE(pickInFileDialog(path));
    ASSERT_TRUE(spinUntil([] { return openWindow<QMessageBox>("Project imported with warnings") != nullptr; }));
    takeMessageBoxes();
    const auto& junctions = parts.model()->networkHydraulic().junctions;
    ASSERT_EQ(junctions.size(), 3);

    view->setView(8.5, 47.4, 12.0, map->size());
    QTest::mouseClick(buttonWithTooltip(*parts.bar(), "Show on map"), Qt::LeftButton);

    // Reservoir and junctions span the usable 80 % of the view's width or
    // of its height, inside the view.
    QRectF extent;
    for (const HydraulicNodeJunction& junction : junctions)
        extent |= QRectF(view->screenFromWgs84(junction.coordinate, map->size()), QSizeF(1e-9, 1e-9));
    extent |= QRectF(view->screenFromWgs84(parts.model()->networkHydraulic().reservoirs.first().coordinate,
                                           map->size()),
                     QSizeF(1e-9, 1e-9));
    EXPECT_TRUE(extent.width() > 0.75 * map->width() || extent.height() > 0.75 * map->height())
        << extent.width() << " x " << extent.height() << " px at zoom " << view->view2dContinuousZoom();
    EXPECT_TRUE(QRectF(0, 0, map->width(), map->height()).contains(extent));
    EXPECT_GT(view->view2dContinuousZoom(), 30.0);
    QDoubleSpinBox* zoomBox = nullptr;
    for (QDoubleSpinBox* box : window.findChildren<QDoubleSpinBox*>())
        zoomBox = box->prefix() == "Zoom: " ? box : zoomBox;
    ASSERT_NE(zoomBox, nullptr);
    EXPECT_TRUE(spinUntil([&] { return std::abs(zoomBox->value() - view->view2dContinuousZoom()) < 0.01; }))
        << zoomBox->value();
    ASSERT_TRUE(spinUntil([&] { return requestedTileZooms(servers).contains(19); }));
    const QList<int> zooms = requestedTileZooms(servers);
    EXPECT_EQ(*std::max_element(zooms.cbegin(), zooms.cend()), 19);

    auto* surface = parts.monitor()->findChild<MapBgfxSurface*>();
    ASSERT_NE(surface, nullptr);
    QStringList selected;
    QObject::connect(parts.model(), &HydraulicData::signalSelectedJunction,
                     [&](const HydraulicNodeJunction& junction) { selected.append(junction.id); });
    const QPoint at = view->screenFromWgs84(junctions[1].coordinate, map->size()).toPoint();
    QTest::mouseClick(surface->nativeInputWindow(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(spinUntil([&] { return !selected.isEmpty(); }));
    EXPECT_EQ(selected, QStringList({"J2"}));

    window.close();
    QCoreApplication::processEvents();
}

} // namespace

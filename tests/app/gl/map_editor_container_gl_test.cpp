#include "app/tab_map_editor_container.h"

#include "map/canvas/map_canvas_entities.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/map_model.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_surface.h"
#include "model/hydraulic_data.h"
#include "monitor_test_network.h"
#include "private_configuration.h"
#include "spin_until.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The editor page drawn by OpenGL, under a real mouse on its map window.
class EditorMapMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        zarvo::test::usePrivateConfigurationFolder();
        page = std::make_unique<MapEditorContainer>(&model, nullptr, &data, nullptr, nullptr);
        page->resize(1200, 800);
        surface = page->findChild<MapBgfxSurface*>("zarvo-bgfx-editor-surface");
        ASSERT_NE(surface, nullptr);
        QSignalSpy ready(surface, &MapBgfxSurface::signalRendererReady);
        page->show();
        ASSERT_TRUE(spinUntil([&] { return ready.count() > 0; }, 20000));
        const MapWidget* map = page->getMap();
        model.setCenter(8.5, 47.4, map->size());
        model.setView2dContinuousZoom(17.0, map->size());
        const QPoint centre(map->width() / 2, map->height() / 2);
        first = centre - QPoint(150, 0);
        second = centre + QPoint(150, 0);
        junctions = loadJunctionsAt(data, model, map->size(), {first, second});
        const MapCanvasEntities* entities = page->findChild<MapCanvasWidget*>()->mapCanvasEntities();
        ASSERT_TRUE(spinUntil([&] { return entities->isMarkerAt(first) && entities->isMarkerAt(second); }));
    }

    QWindow* window() const { return surface->nativeInputWindow(); }
    CoordinateWGS84 at(QPoint point) const { return model.wgs84FromScreen(point, page->getMap()->size()); }

    MapModel model;
    HydraulicData data;
    std::unique_ptr<MapEditorContainer> page;
    MapBgfxSurface* surface = nullptr;
    QPoint first;
    QPoint second;
    QList<QUuid> junctions;
};

void expectSamePlace(const CoordinateWGS84& a, const CoordinateWGS84& b)
{
    EXPECT_NEAR(a.longitude, b.longitude, 1e-9);
    EXPECT_NEAR(a.latitude, b.latitude, 1e-9);
}

// A press on a junction that goes 100 pixels away and comes back before
// the release is no click: the map follows the pointer from the press, as
// on empty map, and nothing is selected. A click on the other junction then
// selects it, and only it, and leaves the view.
TEST_F(EditorMapMouse, APressThatWentAwayAndCameBackPansAndAClickSelects)
{
    QList<QUuid> selected;
    QObject::connect(&data, &HydraulicData::signalSelectedJunction,
                     [&](const HydraulicNodeJunction& junction) { selected.append(junction.uuid); });
    const CoordinateWGS84 grabbed = at(first);
    const auto underPointer = [&](QPoint point) {
        return spinUntil([&] { return std::abs(at(point).longitude - grabbed.longitude) < 1e-9; });
    };
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, first);
    for (const int dx : {25, 50, 75, 100, 75, 50, 25, 0}) {
        QTest::mouseMove(window(), first + QPoint(dx, 0));
        ASSERT_TRUE(underPointer(first + QPoint(dx, 0)))
            << "the ground pressed stays under the pointer " << dx << " px away";
    }
    expectSamePlace(at(first), grabbed);
    // Held still a moment before the release, so the map is not thrown.
    QTest::qWait(250);
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, first);

    const double lon = model.centerLon();
    const double lat = model.centerLat();
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, second);
    ASSERT_TRUE(spinUntil([&] { return !selected.isEmpty(); }));
    EXPECT_EQ(selected, QList<QUuid>({junctions[1]})) << "the press that went away selected nothing";
    EXPECT_EQ(model.centerLon(), lon);
    EXPECT_EQ(model.centerLat(), lat);
}

} // namespace

#include "app/map_monitor_container.h"

#include "map/map_model.h"
#include "map/map_widget.h"
#include "map/render/gfx/zgfx.h"
#include "model/hydraulic_data.h"
#include "monitor_test_network.h"
#include "private_configuration.h"
#include "spin_until.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

struct MapMonitorContainerTestAccess {
    MapMonitorContainer& page;
    void checkStartup() { page.checkStartup(); }
    QLabel* status() const { return page.status_; }
};

namespace {

// The 3 x 3 pixels around a point of the last frame, or nothing when they
// are not all of one colour.
std::optional<QColor> solidBlock(const QPoint& centre)
{
    const QImage image = zgfx::readBackBuffer();
    if (image.isNull())
        return std::nullopt;
    const QColor colour = image.pixelColor(centre);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixelColor(centre + QPoint(dx, dy)) != colour)
                return std::nullopt;
        }
    }
    return colour;
}

// Each step gives each junction its pressure, in junction order.
HydraulicSimulationResultTimeline pressureSteps(const QList<QUuid>& junctions,
                                                const QList<QList<double>>& steps)
{
    HydraulicSimulationResultTimeline timeline;
    timeline.validity = 0;
    for (qsizetype step = 0; step < steps.size(); ++step) {
        HydraulicSimulationResult result;
        result.timeS = 3600 * step;
        for (qsizetype i = 0; i < junctions.size(); ++i) {
            HydraulicSimulationResultNodeJunction junction;
            junction.uuid = junctions[i];
            junction.pressureM = steps[step][i];
            junction.headM = 100.0 + steps[step][i];
            result.junctions.append(junction);
        }
        timeline.results.append(result);
    }
    return timeline;
}

// OpenGL on Mesa: the page's surface draws the network in the colours of
// the current time step.
TEST(MapMonitorPageGl, ReadyQuietlyAndAJunctionTakesTheColourOfItsStep)
{
    zarvo::test::usePrivateConfigurationFolder();
    MapModel model;
    HydraulicData data;
    MapMonitorContainer page(&model, nullptr, nullptr, &data, nullptr, nullptr);
    MapMonitorContainerTestAccess access{page};
    page.resize(520, 320);
    page.show();
    ASSERT_TRUE(spinUntil([&] { return page.isRendererReady(); }, 20000));
    access.checkStartup();
    EXPECT_FALSE(access.status()->isVisible()) << "the watchdog stays silent after the first frame";

    const MapWidget* map = page.getMap();
    model.setCenter(8.5, 47.4, map->size());
    model.setView2dContinuousZoom(16.0, map->size());
    const QPoint low(map->width() / 4, map->height() * 3 / 4);
    const QPoint high(map->width() * 3 / 4, map->height() / 4);
    const QList<QUuid> junctions = loadJunctionsAt(data, model, map->size(), {low, high});
    page.handleBgfxHudAction(8, 0, static_cast<int>(VisualNode::Pressure), false);
    data.setSimulationResultTimeline(pressureSteps(junctions, {{10.0, 50.0}, {50.0, 10.0}}));
    ASSERT_TRUE(data.setCurrentSimulationResultIndex(0));

    std::optional<QColor> lowAtFirst;
    std::optional<QColor> highAtFirst;
    ASSERT_TRUE(spinUntil([&] {
        lowAtFirst = solidBlock(low);
        highAtFirst = solidBlock(high);
        return lowAtFirst && highAtFirst && *lowAtFirst != *highAtFirst;
    }, 20000));

    ASSERT_TRUE(data.setCurrentSimulationResultIndex(1));
    std::optional<QColor> lowAtSecond;
    ASSERT_TRUE(spinUntil([&] {
        lowAtSecond = solidBlock(low);
        return lowAtSecond && *lowAtSecond != *lowAtFirst;
    }, 20000));
    // The values swapped, so the colours did.
    EXPECT_EQ(*lowAtSecond, *highAtFirst);
}

} // namespace

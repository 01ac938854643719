#pragma once

#include "config/gui_configuration.h"
#include "map/map_model.h"
#include "scoped_environment.h"
#include "test_support.h"

#include <gtest/gtest.h>

// Points the configuration file at a temporary folder and holds the
// [map_performance] values for the lifetime of the object.
class ScopedMapPerformance {
public:
    explicit ScopedMapPerformance(const GuiMapPerformanceConfiguration& values = {})
    {
        previous = guiConfiguration().mapPerformance;
        EXPECT_TRUE(saveGuiMapPerformanceConfiguration(values));
    }
    ~ScopedMapPerformance() { saveGuiMapPerformanceConfiguration(previous); }

    ScopedMapPerformance(const ScopedMapPerformance&) = delete;
    ScopedMapPerformance& operator=(const ScopedMapPerformance&) = delete;

private:
    zarvo::test::TemporaryDirectory directory;
    zarvo::test::ScopedEnvironment appData{"APPDATA", directory.path().string().c_str()};
    GuiMapPerformanceConfiguration previous;
};

// A globe model looking at (lon, lat) from the given orbit camera.
inline void placeGlobeCamera(MapModel& model, double lon, double lat, double yaw, double pitch,
                             double distance)
{
    model.setViewMode(MapViewMode::Globe, QSize(1000, 1000));
    model.setViewGlobeFocusAnchor(lon, lat, 0.0, yaw, pitch, distance, 0.0, QSize());
}

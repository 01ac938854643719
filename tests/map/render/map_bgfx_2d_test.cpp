/*
 * Checks the conversion from longitude and latitude to the unit world square, where y grows
 * southward.
 */
#include "map/render/map_bgfx_2d.h"

#include <gtest/gtest.h>

namespace {

struct WorldCase {
    double longitude;
    double latitude;
    double x;
    double y;
};

TEST(MapBgfx2dTest, WorldFromWgs84WrapsLongitudeAndClampsLatitude)
{
    // Longitudes 180 and 540 both wrap to x = 0, and latitude 89 clamps to the top edge, y = 0.
    const WorldCase cases[] = {
        {0, 0, 0.5, 0.5},
        {-180, 85.05112878, 0, 0},
        {180, -90, 0, 1},
        {540, 0, 0, 0.5},
        {-190, 0, 350.0 / 360.0, 0.5},
        {90, 45, 0.75, 0.3597250369},
        {0, 89, 0.5, 0},
    };
    for (const WorldCase& c : cases) {
        const MapBgfx2d::WorldPoint point = MapBgfx2d::worldFromWgs84(c.longitude, c.latitude);
        EXPECT_NEAR(point.x, c.x, 1e-10) << c.longitude << " " << c.latitude;
        EXPECT_NEAR(point.y, c.y, 1e-9) << c.longitude << " " << c.latitude;
    }
}

} // namespace

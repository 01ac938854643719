/*
 * Checks the triangle lists built for tank and reservoir models, and the images they are textured
 * with. A list holds one whole model per instance, three vertices to a triangle and the parts in a
 * fixed order, so the tests reach a part by its index. Shapes and texture coordinates are read in
 * a frame that leaves model coordinates unchanged, while placement and winding are tested with
 * axes as they occur on the globe. A change in the order or subdivision of parts therefore needs
 * the constants and counts here to change with it.
 */
#include "map/globe/map_globe_model_vertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPiF = 3.14159265f;
// Where each part starts in one model's list.
constexpr int kTankDomeFirst = 2880;
// The dome ends at 2880 + 13824 = 16704; the remaining 438 of a tank's 17142 vertices come after
// it.
constexpr int kTankDomeEnd = kTankDomeFirst + 13824;
constexpr int kReservoirWaterFirst = 2880;
// Ends at 3168, six vertices before the end of a reservoir's 3174.
constexpr int kReservoirWaterEnd = kReservoirWaterFirst + 288;

// The frame in which model coordinates come out unchanged.
template <typename Instance>
Instance modelFrame(Instance instance)
{
    // Works on a copy, so the caller's instance keeps its axes. Unlike the globe frame this one is
    // not mirrored, so triangles appear with the opposite winding in it.
    instance.firstAxis = QVector3D(1, 0, 0);
    instance.secondAxis = QVector3D(0, 1, 0);
    instance.upAxis = QVector3D(0, 0, 1);
    return instance;
}

// Sizes of a model for icon size S, on the local frame at (0, 0): first
// axis west, second north, up the normal; this frame mirrors the model.
MapGlobeTankInstance tank(float s, QVector3D first = {0, -1, 0}, QVector3D second = {0, 0, 1},
                          QVector3D up = {1, 0, 0})
{
    MapGlobeTankInstance t;
    t.firstAxis = first;
    t.secondAxis = second;
    t.upAxis = up;
    t.radius = 0.44f * s;
    t.baseHeight = 0.20f * s;
    t.shellHeight = 0.78f * s;
    t.roofHeight = 0.26f * s;
    return t;
}

MapGlobeReservoirInstance reservoir(float s)
{
    MapGlobeReservoirInstance r;
    r.firstAxis = QVector3D(0, -1, 0);
    r.secondAxis = QVector3D(0, 0, 1);
    r.upAxis = QVector3D(1, 0, 0);
    r.radius = 0.48f * s;
    r.height = 0.34f * s;
    return r;
}

template <typename Vertex>
float maxZ(const QList<Vertex>& v, int first, int end)
{
    // An empty range returns this start value. The result is a height only for models built
    // through modelFrame(), where up is z.
    float z = -1e9f;
    for (int i = first; i < end; ++i)
        z = std::max(z, v.at(i).position.z());
    return z;
}

// Every triangle of non-zero area must be counter-clockwise seen from the
// side its normals point to.
template <typename Vertex>
int clockwiseTriangles(const QList<Vertex>& v)
{
    int wrong = 0;
    for (qsizetype i = 0; i + 2 < v.size(); i += 3) {
        // The cross product points to the side from which the corners run counter-clockwise, and
        // its length is twice the area. Triangles whose corners coincide have no direction to test
        // and are skipped.
        const QVector3D cross = QVector3D::crossProduct(v.at(i + 1).position - v.at(i).position,
                                                        v.at(i + 2).position - v.at(i).position);
        if (cross.length() < 1e-7f)
            continue;
        // Only the direction counts, so the sum of the three normals does without being averaged.
        const QVector3D normal = v.at(i).normal + v.at(i + 1).normal + v.at(i + 2).normal;
        // A right angle between the two counts as wrong as well.
        if (QVector3D::dotProduct(cross, normal) <= 0.0f)
            ++wrong;
    }
    return wrong;
}

} // namespace

TEST(MapGlobeModelVertices, TankAtIconSizeOne)
{
    const QList<MapGlobeTankModelVertex> v =
        mapGlobeBuildTankModelVertices({modelFrame(tank(1.0f))});
    ASSERT_EQ(v.size(), 17142);
    // Lower than the plain sum of the three heights, 0.20 + 0.78 + 0.26 = 1.24.
    EXPECT_NEAR(maxZ(v, kTankDomeFirst, kTankDomeEnd), 1.21504f, 1e-5f);
    // The vent cap is the highest part.
    EXPECT_NEAR(maxZ(v, 0, int(v.size())), 1.2322f, 1e-5f);
    // Finds the same maximum in the 144 vertices that start 288 after the dome, which ties the
    // highest point to that part.
    EXPECT_NEAR(maxZ(v, kTankDomeEnd + 288, kTankDomeEnd + 288 + 144), 1.2322f, 1e-5f);

    // The base wall's first segment.
    const float r = 1.02f * 0.44f;
    // The wall has 360 / 3.75 = 96 segments, and its radius is 1.02 times that of the tank,
    // 0.4488.
    const float c1 = std::cos(3.75f * kPiF / 180.0f);
    const float s1 = std::sin(3.75f * kPiF / 180.0f);
    struct Expected {
        QVector3D position;
        float u;
        float v;
    };
    // Two triangles make up a segment. Its share of the texture is 0.375 / 96 = 0.00390625, so u
    // goes from 0.625 to 0.62890625, while v falls from 1.0 at the foot to 0.375 at the top. Seen
    // from outside the corners run clockwise here; the mirrored globe frame turns them round.
    const Expected expected[6] = {{{r, 0, 0}, 0.625f, 1.0f},
                                  {{r * c1, r * s1, 0.2f}, 0.62890625f, 0.375f},
                                  {{r * c1, r * s1, 0}, 0.62890625f, 1.0f},
                                  {{r, 0, 0}, 0.625f, 1.0f},
                                  {{r, 0, 0.2f}, 0.625f, 0.375f},
                                  {{r * c1, r * s1, 0.2f}, 0.62890625f, 0.375f}};
    for (int i = 0; i < 6; ++i) {
        const MapGlobeTankModelVertex& got = v.at(i);
        EXPECT_NEAR((got.position - expected[i].position).length(), 0.0f, 1e-6f) << i;
        EXPECT_FLOAT_EQ(got.texCoord.x(), expected[i].u) << i;
        EXPECT_FLOAT_EQ(got.texCoord.y(), expected[i].v) << i;
        // A wall normal points straight away from the axis: the position without its height, which
        // has length r and becomes a unit vector when divided by it.
        const QVector3D normal(expected[i].position.x(), expected[i].position.y(), 0.0f);
        EXPECT_NEAR((got.normal - normal / r).length(), 0.0f, 1e-6f) << i;
    }
}

TEST(MapGlobeModelVertices, ReservoirWaterLiesBelowTheCoping)
{
    const float h = 0.34f * 2.0f;
    const QList<MapGlobeReservoirModelVertex> v =
        mapGlobeBuildReservoirModelVertices({modelFrame(reservoir(2.0f))});
    ASSERT_EQ(v.size(), 3174);
    EXPECT_NEAR(maxZ(v, 0, int(v.size())), h, 1e-6f);
    for (int i = kReservoirWaterFirst; i < kReservoirWaterEnd; ++i) {
        // With h = 0.68 the water lies at 0.84 x 0.68 = 0.5712.
        ASSERT_NEAR(v.at(i).position.z(), h - 0.16f * h, 1e-6f) << i;
        ASSERT_EQ(v.at(i).normal, QVector3D(0, 0, 1)) << i;
    }
}

TEST(MapGlobeModelVertices, EveryInstanceIsACompleteModelOfItsOwn)
{
    MapGlobeTankInstance first = tank(10.0f);
    first.entityIndex = 7;
    MapGlobeTankInstance second = first;
    second.entityIndex = 9;
    second.selected = 1.0f;
    second.position = QVector3D(100, 200, 300);
    const QList<MapGlobeTankModelVertex> tanks =
        mapGlobeBuildTankModelVertices({first, second});
    ASSERT_EQ(tanks.size(), 2 * 17142);
    for (int i = 0; i < 17142; ++i) {
        const MapGlobeTankModelVertex& a = tanks.at(i);
        const MapGlobeTankModelVertex& b = tanks.at(17142 + i);
        ASSERT_EQ(a.renderIndex, 7u);
        ASSERT_EQ(a.selected, 0.0f);
        ASSERT_EQ(b.renderIndex, 9u);
        ASSERT_EQ(b.selected, 1.0f);
        // Apart from the offset both models must agree vertex by vertex. The tolerance is wider
        // here because adding an offset of up to 300 costs float precision.
        ASSERT_NEAR((b.position - a.position - second.position).length(), 0.0f, 1e-3f) << i;
    }

    MapGlobeReservoirInstance r1 = reservoir(5.0f);
    r1.entityIndex = 3;
    r1.selected = 1.0f;
    MapGlobeReservoirInstance r2 = reservoir(5.0f);
    r2.entityIndex = 4;
    const QList<MapGlobeReservoirModelVertex> reservoirs =
        mapGlobeBuildReservoirModelVertices({r1, r2});
    ASSERT_EQ(reservoirs.size(), 2 * 3174);
    // Vertex 3173 is the last of the first model and 3174 the first of the second, so index and
    // selection must change exactly between them.
    EXPECT_EQ(reservoirs.at(3173).renderIndex, 3u);
    EXPECT_EQ(reservoirs.at(3173).selected, 1.0f);
    EXPECT_EQ(reservoirs.at(3174).renderIndex, 4u);
    EXPECT_EQ(reservoirs.at(3174).selected, 0.0f);

    EXPECT_TRUE(mapGlobeBuildTankModelVertices({}).isEmpty());
    EXPECT_TRUE(mapGlobeBuildReservoirModelVertices({}).isEmpty());
}

TEST(MapGlobeModelVertices, PlacementMapsTheModelFrameOntoTheInstanceAxes)
{
    MapGlobeTankInstance t = tank(1.0f);
    t.baseHeight = 1.0f; // puts the centre of the base top at model (0, 0, 1)
    // Up is +x in this frame, so model height 1 ends up at 10 + 1 = 11 on the x axis.
    t.position = QVector3D(10, 0, 0);
    const QList<MapGlobeTankModelVertex> v = mapGlobeBuildTankModelVertices({t});
    // The wall takes 96 x 6 = 576 vertices and another 288 = 96 x 3 follow; the next vertex is the
    // centre of the base top.
    const MapGlobeTankModelVertex& baseTopCentre = v.at(576 + 288);
    EXPECT_NEAR((baseTopCentre.position - QVector3D(11, 0, 0)).length(), 0.0f, 1e-6f);
    // The normal is turned with the axes but must not take on the position.
    EXPECT_NEAR((baseTopCentre.normal - QVector3D(1, 0, 0)).length(), 0.0f, 1e-6f);
}

TEST(MapGlobeModelVertices, TrianglesFaceOutwardOnTheGlobe)
{
    // On the local frame at (0, 0) and on an oblique mirrored frame.
    const QVector3D first = QVector3D(1, 2, 0).normalized();
    const QVector3D second = QVector3D(-2, 1, 0).normalized();
    // Second cross first, not first cross second, gives (0, 0, -1) and so the mirrored frame that
    // the winding is made for.
    const QVector3D up = QVector3D::crossProduct(second, first);
    EXPECT_EQ(clockwiseTriangles(mapGlobeBuildTankModelVertices({tank(3.0f)})), 0);
    EXPECT_EQ(clockwiseTriangles(mapGlobeBuildTankModelVertices({tank(3.0f, first, second, up)})),
              0);
    EXPECT_EQ(clockwiseTriangles(mapGlobeBuildReservoirModelVertices({reservoir(3.0f)})), 0);
}

TEST(MapGlobeModelVertices, AlbedoAtlasesFollowTheirPlan)
{
    for (const QImage& image : {mapGlobeTankAlbedoImage(), mapGlobeReservoirAlbedoImage()}) {
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(2048, 2048));
        EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
        const auto alphaAt = [&image](double u, double v) {
            // The product is cut down to a whole pixel, so u and v have to stay below 1.
            return qAlpha(image.pixel(int(u * 2048), int(v * 2048)));
        };
        // The top view is transparent outside its circle only.
        EXPECT_EQ(alphaAt(0.63, 0.005), 0);
        EXPECT_EQ(alphaAt(0.995, 0.37), 0);
        // Measured from (0.8125, 0.1875), the middle of the square from u 0.625 to 1 and v 0 to
        // 0.375, the two clear probes are about 0.258 away near opposite corners. These two are
        // 0.0875 and 0.1125 away, within the 0.1875 to its sides.
        EXPECT_EQ(alphaAt(0.8125, 0.1), 255);
        EXPECT_EQ(alphaAt(0.70, 0.1875), 255);
        // Wall and trim panel are painted.
        EXPECT_GT(alphaAt(0.1, 0.3), 0);
        // Any paint will do here, so the alpha need not be full as in the top view.
        EXPECT_GT(alphaAt(0.85, 0.7), 0);
    }
}

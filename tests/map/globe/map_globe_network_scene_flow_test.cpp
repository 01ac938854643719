/*
 * Checks how many flow chevrons a link gets, where they sit, which way they point and what colour
 * they have. Most tests load one straight link with loadFlowingLink and read the result through
 * chevrons, which works out on the CPU the points that the stored vertices only describe as an
 * anchor plus pixel offsets. The scale passed to chevrons has to equal the one last given to the
 * scene, or the sizes come out wrong. The last test changes the scale step by step on one scene
 * and checks when the vertices are rebuilt.
 */
#include "map_globe_network_scene_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace globe_scene_test;

namespace {

// One arrow head in scene metres: back is the midpoint between the open ends of its two strokes,
// and spread is the distance between those ends.
struct Chevron {
    QVector3D back;
    QVector3D tip;
    float spread = 0.0f;
};

// The chevrons as the shader places them at the given screen scale: each
// stroke runs from its anchor plus the start offset to its anchor plus the
// end offset, both in pixels.
QList<Chevron> chevrons(const MapGlobeNetworkScene& scene, double pixelsPerMeter)
{
    QList<Chevron> result;
    const auto& v = scene.flowDirectionVertices();
    const float metresPerPixel = float(1.0 / pixelsPerMeter);
    const auto at = [&](qsizetype i, const QVector3D& offsetPx) {
        return v.at(i).position + offsetPx * metresPerPixel;
    };
    // A chevron is two strokes of six vertices. The bound skips an incomplete tail, so an empty
    // list gives no chevrons.
    for (qsizetype i = 0; i + 12 <= v.size(); i += 12) {
        // In flow vertices segmentEnd holds the stroke's start offset in pixels and widthDirection
        // its end offset, unlike in link vertices, where they are a position and a direction. Both
        // strokes end at the tip, so the tip is read from the first one only.
        const QVector3D first = at(i, v.at(i).segmentEnd);
        const QVector3D second = at(i + 6, v.at(i + 6).segmentEnd);
        result.append({(first + second) / 2, at(i, v.at(i).widthDirection),
                       (first - second).length()});
    }
    return result;
}

// A one-link scene with flow in the given direction, at the given scale.
void loadFlowingLink(MapGlobeNetworkScene& scene, InfrastructureEntity kind, double lengthM,
                     qint8 direction, double pixelsPerMeter,
                     MapNetworkRenderSymbology symbology = {})
{
    scene.setNetworkSnapshot(straightLink(kind, lengthM));
    // Key 1 is the render index of straightLink's only link. The symbology is taken by value so
    // that the direction can be added to whatever the caller had set.
    symbology.linkFlowDirections = {{1, direction}};
    scene.setSymbology(symbology);
    scene.setFlowDirectionPixelsPerMeter(pixelsPerMeter);
}

// Where the chevron's centre lies along the straight link, 0..1.
double fractionAlong(const MapGlobeNetworkScene& scene, const Chevron& chevron)
{
    const QVector3D start = scene.linkVertices().constFirst().position;
    const QVector3D end = scene.linkVertices().constLast().segmentEnd;
    const QVector3D centre = (chevron.back + chevron.tip) / 2;
    // Projecting onto the link leaves out the chevron's lift, which is at right angles to it.
    return QVector3D::dotProduct(centre - start, (end - start).normalized()) / (end - start).length();
}

} // namespace

TEST(MapGlobeNetworkSceneFlow, ChevronsAreSpacedByScreenLength)
{
    struct Case {
        InfrastructureEntity kind;
        double lengthPx; // at one pixel per metre
        QList<double> fractions;
    };
    // n chevrons sit at i / (n + 1), so 32 of them use steps of 1/33. The expected counts match
    // one per full 100 px, as 250 px gives 2, but 5000 px expects 32 and not 50.
    QList<double> every33rd;
    for (int i = 1; i <= 32; ++i)
        every33rd.append(i / 33.0);
    // A 17 px link is too short for a chevron. The pump's single chevron is expected at 0.3
    // instead of the middle, while the valve is spaced like a pipe.
    const Case cases[] = {
        {InfrastructureEntity::Pipe, 250.0, {1.0 / 3, 2.0 / 3}},
        {InfrastructureEntity::Pipe, 150.0, {0.5}},
        {InfrastructureEntity::Pipe, 17.0, {}},
        {InfrastructureEntity::Pump, 120.0, {0.3}},
        {InfrastructureEntity::Valve, 250.0, {1.0 / 3, 2.0 / 3}},
        {InfrastructureEntity::Pipe, 5000.0, every33rd},
    };
    for (const Case& c : cases) {
        MapGlobeNetworkScene scene;
        loadFlowingLink(scene, c.kind, c.lengthPx, 1, 1.0);
        const QList<Chevron> found = chevrons(scene, 1.0);
        ASSERT_EQ(found.size(), c.fractions.size()) << c.lengthPx;
        // Since chevrons drops an incomplete tail, this is what shows that no extra vertices were
        // left behind.
        EXPECT_EQ(scene.flowDirectionVertices().size(), found.size() * 12);
        for (qsizetype i = 0; i < found.size(); ++i)
            EXPECT_NEAR(fractionAlong(scene, found.at(i)), c.fractions.at(i), 1e-4) << c.lengthPx;
    }
}

TEST(MapGlobeNetworkSceneFlow, ChevronsKeepTheirScreenSize)
{
    MapGlobeNetworkScene scene;
    // At 0.5 px per metre one pixel covers 2 m, so the expected 20 m length is 10 px and the 16 m
    // spread is 8 px.
    loadFlowingLink(scene, InfrastructureEntity::Pipe, 250.0, 1, 0.5);
    const QList<Chevron> found = chevrons(scene, 0.5);
    ASSERT_EQ(found.size(), 1); // 125 px
    EXPECT_NEAR((found.at(0).tip - found.at(0).back).length(), 20.0f, 1e-3f);
    EXPECT_NEAR(found.at(0).spread, 16.0f, 1e-3f);
    // Lifted max(3 / 2 + 2, 4) px = 8 m above the link at 2 m.
    EXPECT_NEAR(heightOf(scene, (found.at(0).back + found.at(0).tip) / 2), 10.0, 1e-2);
    // Two triangles per stroke: x runs 0 to 1 along it and y from -1 to 1 across it. The second
    // stroke repeats the same six corners, hence i % 6.
    const QList<QVector2D> corners = {{0, -1}, {1, -1}, {1, 1}, {0, -1}, {1, 1}, {0, 1}};
    for (int i = 0; i < 12; ++i) {
        const MapNetworkLinkVertex& v = scene.flowDirectionVertices().at(i);
        EXPECT_EQ(v.corner, corners.at(i % 6));
        // 1 px half width: the pixel adjustment removes the 1.5 px of the link.
        EXPECT_FLOAT_EQ(v.halfWidthAdjustmentPx, -0.5f);
        EXPECT_EQ(v.renderIndex, 0u);
    }

    MapNetworkRenderSymbology metres;
    metres.linkThicknessUnit = NetworkSymbologySizeUnit::Metres;
    MapGlobeNetworkScene metreScene;
    loadFlowingLink(metreScene, InfrastructureEntity::Pipe, 250.0, 1, 0.5, metres);
    EXPECT_FLOAT_EQ(metreScene.flowDirectionVertices().at(0).halfWidthAdjustmentPx, -1.0f);
}

TEST(MapGlobeNetworkSceneFlow, ChevronsPointWithTheFlow)
{
    for (qint8 direction : {qint8(1), qint8(-1)}) {
        MapGlobeNetworkScene scene;
        loadFlowingLink(scene, InfrastructureEntity::Pipe, 150.0, direction, 1.0);
        // With no chevron, value(0) gives a zero one, whose direction normalises to zero. The dot
        // product is then 0 and the check against 1 or -1 fails.
        const Chevron chevron = chevrons(scene, 1.0).value(0);
        const QVector3D along = scene.linkVertices().constLast().segmentEnd
            - scene.linkVertices().constFirst().position;
        EXPECT_NEAR(QVector3D::dotProduct((chevron.tip - chevron.back).normalized(),
                                          along.normalized()),
                    double(direction), 1e-4);
    }
}

TEST(MapGlobeNetworkSceneFlow, StrokeColourContrastsWithTheLink)
{
    struct Case {
        bool coloured;
        QRgb link;
        QRgb stroke;
    };
    // The last case gives the link no colour entry, so its link value is not used. Such a link is
    // drawn black and therefore needs a white stroke.
    for (const Case& c : {Case {true, 0xffffffff, 0xff000000}, Case {true, 0xff202020, 0xffffffff},
                          Case {false, 0, 0xffffffff}}) {
        MapNetworkRenderSymbology symbology;
        if (c.coloured)
            symbology.linkColors = {{1, c.link}};
        MapGlobeNetworkScene scene;
        loadFlowingLink(scene, InfrastructureEntity::Pipe, 150.0, 1, 1.0, symbology);
        EXPECT_EQ(scene.flowDirectionColor(1), c.stroke);
        ASSERT_FALSE(scene.flowDirectionVertices().isEmpty());
        EXPECT_EQ(scene.flowDirectionVertices().at(0).color, mapVertexColor(c.stroke));
    }
}

TEST(MapGlobeNetworkSceneFlow, TheScaleRebuildsOnlyWhenAChevronCountChanges)
{
    MapGlobeNetworkScene scene;
    loadFlowingLink(scene, InfrastructureEntity::Pipe, 150.0, 1, 1.0);
    ASSERT_EQ(chevrons(scene, 1.0).size(), 1);
    // QList shares its data until one side writes, so this keeps the vertices as they are now even
    // if the scene rebuilds its list.
    const QList<MapNetworkLinkVertex> at150Px = scene.flowDirectionVertices();
    EXPECT_FALSE(scene.setFlowDirectionPixelsPerMeter(1.0).flowDirections);
    // 187.5 px and 20 px still carry one chevron: the same vertices, drawn at
    // the new scale.
    for (double scale : {1.25, 20.0 / 150.0}) {
        EXPECT_FALSE(scene.setFlowDirectionPixelsPerMeter(scale).flowDirections) << scale;
        EXPECT_EQ(std::memcmp(scene.flowDirectionVertices().constData(), at150Px.constData(),
                              size_t(at150Px.size()) * sizeof(MapNetworkLinkVertex)),
                  0)
            << scale;
        const Chevron chevron = chevrons(scene, scale).value(0);
        EXPECT_NEAR((chevron.tip - chevron.back).length() * scale, 10.0, 1e-3) << scale;
    }
    struct Case {
        double scale;
        qsizetype chevrons;
    };
    // 300 px, back to 195 px, 15 px, 210 px, no scale.
    for (const Case& c : {Case {2.0, 3}, Case {1.3, 1}, Case {0.1, 0}, Case {1.4, 2},
                          Case {std::nan(""), 0}}) {
        EXPECT_TRUE(scene.setFlowDirectionPixelsPerMeter(c.scale).flowDirections) << c.scale;
        EXPECT_EQ(scene.flowDirectionVertices().size(), c.chevrons * 12) << c.scale;
    }
    EXPECT_FALSE(scene.setFlowDirectionPixelsPerMeter(-3.0).flowDirections); // also 0

    // With flow directions hidden there are no chevrons at any scale, so even 300 px, which would
    // otherwise carry three, reports no change.
    MapNetworkRenderSymbology off;
    off.flowDirectionsVisible = false;
    MapGlobeNetworkScene hidden;
    loadFlowingLink(hidden, InfrastructureEntity::Pipe, 150.0, 1, 1.0, off);
    EXPECT_TRUE(hidden.flowDirectionVertices().isEmpty());
    EXPECT_FALSE(hidden.setFlowDirectionPixelsPerMeter(2.0).flowDirections);
}

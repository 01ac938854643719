#include "map/render/map_globe_junction_neighbours.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QVector3D kEast(1, 0, 0);
const QVector3D kNorth(0, 1, 0);

// A side x side grid of centres 50 m apart in the plane z = 0.
QList<QVector3D> gridCentres(int side)
{
    QList<QVector3D> centres;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column)
            centres.append(QVector3D(50.0f * column, 50.0f * row, 0.0f));
    }
    return centres;
}

bool onBorder(const QVector3D& c, int side)
{
    const float last = 50.0f * (side - 1);
    return c.x() == 0.0f || c.y() == 0.0f || c.x() == last || c.y() == last;
}

QList<QVector3D> used(const JunctionNeighbours& neighbours)
{
    QList<QVector3D> offsets;
    for (const QVector3D& n : neighbours) {
        if (!n.isNull())
            offsets.append(n);
    }
    return offsets;
}

} // namespace

// Inside a grid a junction's neighbours are the four next to it, one each
// way; the diagonal ones lie farther in directions already taken.
TEST(MapGlobeJunctionNeighbours, InsideAGridTheFourNextAllRound)
{
    const QList<QVector3D> centres = gridCentres(5);
    const QList<JunctionNeighbours> neighbours =
        mapGlobeJunctionNeighbours(centres, centres, kEast, kNorth);
    ASSERT_EQ(neighbours.size(), centres.size());
    QList<QVector3D> middle = used(neighbours[12]);
    const QList<QVector3D> expected = {QVector3D(50, 0, 0), QVector3D(-50, 0, 0),
                                       QVector3D(0, 50, 0), QVector3D(0, -50, 0)};
    ASSERT_EQ(middle.size(), 4);
    for (const QVector3D& e : expected)
        EXPECT_TRUE(middle.contains(e)) << e.x() << " " << e.y();
}

// A sphere on the network's edge shows its antialiased rim, through which
// what lies behind it shows: it hides nothing, and nothing translucent
// does.
TEST(MapGlobeJunctionNeighbours, OnlyOpaqueSpheresWithNeighboursAllRoundHide)
{
    const int side = 5;
    const QList<QVector3D> centres = gridCentres(side);
    QList<QVector3D> opaque = centres;
    const QVector3D translucent(100, 150, 0);
    opaque.removeOne(translucent);
    const QList<JunctionNeighbours> neighbours =
        mapGlobeJunctionNeighbours(centres, opaque, kEast, kNorth);
    for (qsizetype i = 0; i < centres.size(); ++i) {
        for (const QVector3D& offset : used(neighbours[i])) {
            const QVector3D hider = centres[i] + offset;
            EXPECT_FALSE(onBorder(hider, side)) << hider.x() << " " << hider.y();
            EXPECT_NE(hider, translucent);
        }
    }
    // On the edge, the one inside hides; the translucent one is hidden by
    // the opaque ones beside it.
    EXPECT_TRUE(used(neighbours[10]).contains(QVector3D(50, 0, 0)));
    EXPECT_TRUE(used(neighbours[17]).contains(QVector3D(-50, 0, 0)));
}

// A junction far from the rest (a remote intake, a mistyped coordinate)
// stretches the network's extent: the choice still looks at as few centres
// per junction as for the town alone, and finds the same neighbours there.
TEST(MapGlobeJunctionNeighbours, ADistantJunctionLeavesTheTownsChoiceAsItWas)
{
    const int side = 100;
    const QList<QVector3D> town = gridCentres(side);
    qsizetype townVisited = 0;
    const QList<JunctionNeighbours> alone =
        mapGlobeJunctionNeighbours(town, town, kEast, kNorth, &townVisited);
    const QVector3D distant[] = {{60000, 0, 0}, {-70000, 70000, 0}, {2500, 100000, 0}};
    for (const QVector3D& far : distant) {
        QList<QVector3D> centres = town;
        centres.append(far);
        qsizetype visited = 0;
        const QList<JunctionNeighbours> neighbours =
            mapGlobeJunctionNeighbours(centres, centres, kEast, kNorth, &visited);
        EXPECT_LE(visited, townVisited * 3 / 2 + 100) << far.x() << " " << far.y();
        EXPECT_EQ(neighbours.mid(0, town.size()), alone) << far.x() << " " << far.y();
    }
}

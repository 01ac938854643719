/*
 * Checks distance on a sphere, parsing of link coordinates from JSON text, and the position of a
 * point along a pipe as a fraction from 0 to 1. Parsing reports bad input as a diagnostic and an
 * empty optional, while the position function returns an empty optional alone. The pipe tests
 * share a fixture holding two end nodes and look up the ends through their uuids, so moving a node
 * changes the pipe's shape.
 */
#include "import/epanet_js_geometry.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using EpanetJsGeometry::approximateDistanceMeters;
using EpanetJsGeometry::linkCoordinates;
using EpanetJsGeometry::normalizedPipePosition;

// The test keeps its own copy of the diameter, twice a radius of 6371008.8 m. Changing the sphere
// used by the code means updating this and the literal distances below.
constexpr double earth_diameter_m = 12742017.6;

// Longitude comes first, as in the coords arrays. Swapped arguments would compile without a
// warning.
CoordinateWGS84 at(double longitude, double latitude)
{
    return {longitude, latitude, std::nullopt};
}

TEST(EpanetJsGeometry, MeasuresGreatCircleDistances)
{
    EXPECT_EQ(approximateDistanceMeters(at(8.5, 47.3), at(8.5, 47.3)), 0);
    // Half the circumference, and a 360th of it.
    EXPECT_DOUBLE_EQ(approximateDistanceMeters(at(0, 0), at(180, 0)), M_PI / 2 * earth_diameter_m);
    // The literal pins the result without going through the test's own diameter formula.
    EXPECT_DOUBLE_EQ(approximateDistanceMeters(at(0, 0), at(180, 0)), 20015114.442035925);
    EXPECT_DOUBLE_EQ(approximateDistanceMeters(at(10, 45), at(10, 46)), M_PI / 360 * earth_diameter_m);
    EXPECT_DOUBLE_EQ(approximateDistanceMeters(at(10, 45), at(10, 46)), 111195.0802335329);
    // Both pairs are antipodal, one on the equator and one pole to pole. Equal lengths hold
    // because the model has no flattening.
    EXPECT_DOUBLE_EQ(approximateDistanceMeters(at(-90, 0), at(90, 0)), approximateDistanceMeters(at(0, 90), at(0, -90)));
    // At 60 degrees of latitude a degree of longitude is about half as long.
    EXPECT_NEAR(approximateDistanceMeters(at(0, 60), at(1, 60)) / approximateDistanceMeters(at(0, 0), at(1, 0)),
        0.5, 1e-4);
}

// An empty list in expected means the link has no stored coordinates, which is fine. An empty
// optional means the text was unusable and message is reported.
struct CoordinatesCase {
    const char* name;
    EpanetJsRow row;
    std::optional<QList<CoordinateWGS84>> expected;
    QString message;
};

TEST(EpanetJsGeometry, ReadsLinkCoordinates)
{
    const QList<CoordinateWGS84> two = {at(10, 20), at(10.5, 20.5)};
    // Range limits are inclusive: 90 passes and 90.000001 fails. A long name takes precedence over
    // a short one, and a "longitude" holding text makes the point invalid even though a usable
    // "lon" stands beside it. One bad element rejects the whole list; the remaining points are not
    // returned.
    const CoordinatesCase cases[] = {
        {"no column", {{"id", 1}}, QList<CoordinateWGS84>(), {}},
        {"null", {{"coords", QVariant()}}, QList<CoordinateWGS84>(), {}},
        {"blank", {{"coords", "   "}}, QList<CoordinateWGS84>(), {}},
        {"arrays", {{"coords", "[[10,20],[10.5,20.5]]"}}, two, {}},
        {"altitudes ignored", {{"coords", "[[10,20,35],[10.5,20.5,36]]"}}, two, {}},
        {"objects", {{"coords", R"([{"lon": 10, "lat": 20}, {"x": 10.5, "y": 20.5}])"}}, two, {}},
        {"long names first", {{"coords", R"([{"longitude": 10, "lon": 0, "latitude": 20}, [10.5, 20.5]])"}}, two, {}},
        {"bounds", {{"coords", "[[-180, 90], [180, -90]]"}}, QList<CoordinateWGS84>({at(-180, 90), at(180, -90)}), {}},
        {"one point", {{"coords", "[[10,20]]"}}, std::nullopt, "epanet-js pipe id 9 has fewer than two coordinates."},
        {"empty array", {{"coords", "[]"}}, std::nullopt, "epanet-js pipe id 9 has fewer than two coordinates."},
        {"object", {{"coords", R"({"x": 1})"}}, std::nullopt, "epanet-js pipe id 9 has invalid coords JSON."},
        {"not json", {{"coords", "LINESTRING(1 2, 3 4)"}}, std::nullopt, "epanet-js pipe id 9 has invalid coords JSON."},
        {"out of range", {{"coords", "[[10,20],[200,20]]"}}, std::nullopt,
            "epanet-js pipe id 9 contains an invalid WGS84 coordinate."},
        {"beyond the pole", {{"coords", "[[10,20],[10,90.000001]]"}}, std::nullopt,
            "epanet-js pipe id 9 contains an invalid WGS84 coordinate."},
        {"text longitude", {{"coords", R"([{"longitude": "10", "lon": 10, "lat": 20}, [1, 2]])"}}, std::nullopt,
            "epanet-js pipe id 9 contains an invalid WGS84 coordinate."},
        {"number element", {{"coords", "[[10,20], 5]"}}, std::nullopt,
            "epanet-js pipe id 9 contains an invalid WGS84 coordinate."},
        {"short element", {{"coords", "[[10,20], [5]]"}}, std::nullopt,
            "epanet-js pipe id 9 contains an invalid WGS84 coordinate."},
    };
    for (const CoordinatesCase& coordinates : cases) {
        SCOPED_TRACE(coordinates.name);
        EpanetJsProjectConversionResult result;
        EXPECT_EQ(linkCoordinates(coordinates.row, 9, "pipes", "pipe", result), coordinates.expected);
        EXPECT_EQ(result.errorSummary(), coordinates.message);
        if (coordinates.message.isEmpty())
            continue;
        ASSERT_EQ(result.diagnostics.size(), 1);
        EXPECT_EQ(result.diagnostics.at(0).code, "invalid-pipe-coordinates");
        EXPECT_EQ(result.diagnostics.at(0).table, "pipes");
        EXPECT_EQ(result.diagnostics.at(0).sourceId, 9);
    }
}

TEST(EpanetJsGeometry, NamesTheLinkKindInTheCode)
{
    EpanetJsProjectConversionResult result;
    // The single element is also not a coordinate, yet the message is about the count, so the
    // number of elements is checked before their content.
    EXPECT_EQ(linkCoordinates({{"coords", "[1]"}}, -2, "valves", "valve", result), std::nullopt);
    ASSERT_EQ(result.diagnostics.size(), 1);
    EXPECT_EQ(result.diagnostics.at(0).code, "invalid-valve-coordinates");
    EXPECT_EQ(result.diagnostics.at(0).message, "epanet-js valve id -2 has fewer than two coordinates.");
}

// GoogleTest builds a new fixture for each test, so a test may move or replace nodes without
// affecting the others.
class EpanetJsPipePositionTest : public ::testing::Test {
protected:
    // Takes the interior vertices, without the two ends. Those are referenced by uuid and resolved
    // from nodes when the position is computed, so a node may be moved after the pipe is built.
    HydraulicLinkPipe pipe(QList<CoordinateWGS84> vertices = {}) const
    {
        HydraulicLinkPipe link;
        link.node1Uuid = start;
        link.node2Uuid = end;
        for (const CoordinateWGS84& vertex : vertices)
            link.vertices.append({vertex});
        return link;
    }

    QUuid start = QUuid::createUuid();
    QUuid end = QUuid::createUuid();
    // Has to be declared after start and end, because members are initialised in declaration order
    // and this one copies both.
    ThrowingHash<QUuid, CoordinateWGS84> nodes {{start, at(0, 0)}, {end, at(0.02, 0)}};
};

TEST_F(EpanetJsPipePositionTest, PlacesPointsAlongAStraightPipe)
{
    // The offset from the line does not count: 0.01 of 0.02 degrees is 0.5 whatever the latitude
    // of the point.
    EXPECT_NEAR(*normalizedPipePosition(nodes, pipe(), at(0.01, 0.001)), 0.5, 1e-12);
    EXPECT_NEAR(*normalizedPipePosition(nodes, pipe(), at(0.005, -0.003)), 0.25, 1e-12);
    // Points beyond either end are clamped to exactly 0 or 1, with no extrapolation.
    EXPECT_EQ(*normalizedPipePosition(nodes, pipe(), at(-0.01, 0)), 0);
    EXPECT_EQ(*normalizedPipePosition(nodes, pipe(), at(0.05, 0.01)), 1);
}

TEST_F(EpanetJsPipePositionTest, MeasuresAlongTheRightSegmentOfAPolyline)
{
    // Start, a bend 0.01 degrees east on the equator, the end 0.03 degrees
    // north of the bend: the second leg is three times the first, so half
    // the length lies a third of the way up the second leg.
    nodes[end] = at(0.01, 0.03);
    const HydraulicLinkPipe bent = pipe({at(0.01, 0)});
    const double first = approximateDistanceMeters(at(0, 0), at(0.01, 0));
    const double second = approximateDistanceMeters(at(0.01, 0), at(0.01, 0.03));
    EXPECT_NEAR(second / first, 3, 1e-9);

    EXPECT_NEAR(*normalizedPipePosition(nodes, bent, at(0.0102, 0.01)), 0.5, 1e-9);
    // The whole pipe measures 0.04 degrees, so 0.005 along the first leg gives 0.005 / 0.04 =
    // 0.125.
    EXPECT_NEAR(*normalizedPipePosition(nodes, bent, at(0.005, -0.001)), 0.125, 1e-9);
    // The first leg contributes 0.25. The point is 0.0225 / 0.03 = 0.75 up the second, which
    // covers the other 0.75 of the length, giving 0.8125.
    EXPECT_NEAR(*normalizedPipePosition(nodes, bent, at(0.0099, 0.0225)), 0.25 + 0.75 * 0.75, 1e-9);
}

TEST_F(EpanetJsPipePositionTest, TakesTheEarlierOfTwoEquallyNearSegments)
{
    // Out and back along the same line: every point is equally near both legs.
    const HydraulicLinkPipe back = pipe({at(0.02, 0)});
    nodes[end] = at(0, 0);
    // The total is 0.04 degrees. The outward leg gives 0.01 / 0.04 = 0.25; choosing the return leg
    // would give 0.75.
    EXPECT_NEAR(*normalizedPipePosition(nodes, back, at(0.01, 0.001)), 0.25, 1e-12);
}

TEST_F(EpanetJsPipePositionTest, GivesNoPositionWithoutAUsablePolyline)
{
    EXPECT_EQ(normalizedPipePosition({}, pipe(), at(0, 0)), std::nullopt);
    EXPECT_EQ(normalizedPipePosition({{start, at(0, 0)}}, pipe(), at(0, 0)), std::nullopt);
    // Both ends now coincide and there is no bend, so the length is zero and no fraction can be
    // formed.
    nodes[end] = at(0, 0);
    EXPECT_EQ(normalizedPipePosition(nodes, pipe(), at(0, 0)), std::nullopt);
}

TEST_F(EpanetJsPipePositionTest, DecidesByLatitudeAtThePole)
{
    nodes = {{start, at(-90, 89.99)}, {end, at(90, 89.99)}};
    const HydraulicLinkPipe overThePole = pipe({at(0, 90)});
    // At latitude 90 all longitudes are the same spot, so this point is the vertex itself, midway
    // between two equal legs. The 45 must not influence the result.
    EXPECT_NEAR(*normalizedPipePosition(nodes, overThePole, at(45, 90)), 0.5, 1e-9);
}

} // namespace

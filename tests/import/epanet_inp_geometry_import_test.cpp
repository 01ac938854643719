/*
 * Imports INP text and checks where its nodes, bends, labels and backdrop land in WGS84. A known
 * EPSG code or declared degrees give real positions; metres, feet and units left open keep the
 * map's distances; nodes without coordinates are laid out in a grid. As such positions are no
 * round numbers in degrees, localOffset turns them into metres east and north of a reference.
 * chainNetwork supplies nodes and pipes, and the tests add the map sections they need. The clean
 * flag separates mere notes from issues.
 */
#include "epanet_inp_import_fixture.h"

#include "import/epanet_coordinate_reference.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>

#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace zarvo::test;
using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

// Keeps the diagnostics that name the geometry import as their source. The string must equal the
// one the importer writes, or the list comes back empty.
QList<HydraulicSimulationDiagnostic> geometryDiagnostics(const EpanetResultImport& result)
{
    QList<HydraulicSimulationDiagnostic> diagnostics;
    for (const HydraulicSimulationDiagnostic& diagnostic : result.diagnostics) {
        if (diagnostic.backendFunction == QLatin1String("INP geometry import"))
            diagnostics.append(diagnostic);
    }
    return diagnostics;
}

// Looks through all diagnostics of the import and compares only the start, so a test need not
// repeat a long message.
bool hasMessage(const EpanetResultImport& result, const QString& start)
{
    for (const HydraulicSimulationDiagnostic& diagnostic : result.diagnostics) {
        if (diagnostic.message.startsWith(start))
            return true;
    }
    return false;
}

// Metres east and north of a reference position.
std::pair<double, double> localOffset(const CoordinateWGS84& reference,
                                      const CoordinateWGS84& point)
{
    const GeographicLib::LocalCartesian frame(reference.latitude, reference.longitude, 0.0,
                                              GeographicLib::Geocentric::WGS84());
    double east = 0.0;
    double north = 0.0;
    double up = 0.0;
    // Forward takes latitude before longitude. Both points lie at height 0, and up is left unused:
    // it only shows how far the point falls below the plane that touches the ellipsoid at the
    // reference.
    frame.Forward(point.latitude, point.longitude, 0.0, east, north, up);
    return {east, north};
}

// Junctions J1..Jn in a chain from a reservoir.
std::string chainNetwork(int junctions, const std::string& extra)
{
    std::string text = "[RESERVOIRS]\n R1 50\n\n[JUNCTIONS]\n";
    for (int i = 1; i <= junctions; ++i)
        text += " J" + std::to_string(i) + " 0 1\n";
    text += "\n[PIPES]\n";
    // P1 starts at the reservoir and each later pipe at the junction before: two junctions give P1
    // R1 J1 and P2 J1 J2.
    for (int i = 1; i <= junctions; ++i) {
        text += " P" + std::to_string(i) + " "
                + (i == 1 ? std::string("R1") : "J" + std::to_string(i - 1)) + " J"
                + std::to_string(i) + " 100 100 100\n";
    }
    return text + "\n" + extra + "\n[END]\n";
}

} // namespace

TEST(EpanetCoordinateReference, KentuckyGridOriginsAndDegreeBounds)
{
    // Both rows are the grid origin of the same projection, first in metres and then in US survey
    // feet: 1500000 * 3937 / 1200 = 4921250. They must therefore give one position.
    const struct {
        int code;
        double x;
        double y;
    } origins[] = {{3088, 1500000.0, 1000000.0}, {3089, 4921250.0, 3280833.333}};
    for (const auto& origin : origins) {
        CoordinateWGS84 position;
        ASSERT_TRUE(transformEpanetEpsgToWgs84(origin.code, origin.x, origin.y, position));
        EXPECT_NEAR(position.longitude, -85.75, 1e-9) << origin.code;
        EXPECT_NEAR(position.latitude, 36.3333333333333, 1e-9) << origin.code;
    }
    CoordinateWGS84 position;
    // The bounds belong to the range: 180 and -90 pass, a millionth of a degree more does not.
    EXPECT_TRUE(transformEpanetEpsgToWgs84(4326, 180.0, -90.0, position));
    EXPECT_FALSE(transformEpanetEpsgToWgs84(4326, 180.000001, 0.0, position));
    for (int code : {4326, 4269, 3088, 3089})
        EXPECT_FALSE(transformEpanetEpsgToWgs84(code, std::nan(""), 1.0, position)) << code;
    EpanetCoordinateReferenceDefinition definition;
    ASSERT_TRUE(epanetCoordinateReferenceDefinition(4269, definition));
    EXPECT_TRUE(definition.nad83);
    // The definition still holds the values of 4269, with nad83 true, so the checks below show
    // that a failed lookup resets it instead of leaving the old values.
    EXPECT_FALSE(epanetCoordinateReferenceDefinition(2056, definition));
    EXPECT_STREQ(definition.name, "");
    EXPECT_EQ(definition.linearUnit, EpanetLinearUnit::Degree);
    EXPECT_FALSE(definition.nad83);
    EXPECT_FALSE(transformEpanetEpsgToWgs84(2056, 0.0, 0.0, position));
}

TEST(EpanetInpGeometryImport, NodesWithoutCoordinatesFormAGridAroundNullIsland)
{
    // R1 and eight junctions: nine nodes without coordinates.
    const EpanetResultImport result = importInpText(chainNetwork(8, ""));
    ASSERT_IMPORTED(result);
    const NetworkHydraulic& network = result.network;
    const CoordinateWGS84 nullIsland;
    // Engine order puts the junctions before the reservoir: J1 is the
    // north-west corner, J5 the centre and R1 the south-east corner.
    const auto [east1, north1] = localOffset(nullIsland, byId(network.junctions, "J1").coordinate);
    // Nine nodes make three columns and three rows, 100 m apart and centred on the reference. J1
    // is in column 0 and row 0: (0 - 1) * 100 = -100 east and (1 - 0) * 100 = 100 north.
    EXPECT_NEAR(east1, -100.0, 1e-6);
    EXPECT_NEAR(north1, 100.0, 1e-6);
    const auto [east5, north5] = localOffset(nullIsland, byId(network.junctions, "J5").coordinate);
    EXPECT_NEAR(east5, 0.0, 1e-6);
    EXPECT_NEAR(north5, 0.0, 1e-6);
    const auto [eastR, northR] = localOffset(nullIsland, byId(network.reservoirs, "R1").coordinate);
    EXPECT_NEAR(eastR, 100.0, 1e-6);
    EXPECT_NEAR(northR, -100.0, 1e-6);
    bool layoutNote = false;
    for (const HydraulicSimulationDiagnostic& diagnostic : geometryDiagnostics(result)) {
        // The generated layout is told as information only, so the import stays clean.
        if (diagnostic.severity == Severity::Info
            && diagnostic.details == QStringList{"Generated coordinates for 9 node(s)."})
            layoutNote = true;
    }
    EXPECT_TRUE(layoutNote);
    EXPECT_EQ(geometryDiagnostics(result).last().message,
              QStringLiteral("The INP file does not declare EPANET map units; geometry therefore "
                             "follows the ZARVO arbitrary-unit import convention."));
    EXPECT_TRUE(result.clean);
}

TEST(EpanetInpGeometryImport, UnplacedNodesStandEastOfThePlacedOnes)
{
    // R1, J1 and J2 placed; J3 to J7 without coordinates.
    const EpanetResultImport result = importInpText(chainNetwork(
        7, "[COORDINATES]\n R1 0 0\n J1 1000 0\n J2 2000 300\n\n[BACKDROP]\n UNITS METERS\n"));
    ASSERT_IMPORTED(result);
    const NetworkHydraulic& network = result.network;
    CoordinateWGS84 centroid;
    // The grid hangs on the mean of the placed nodes, here map position (1000, 100), and not on
    // their eastern edge. The sums start from the default position of 0, 0.
    for (const CoordinateWGS84& c :
         {byId(network.reservoirs, "R1").coordinate, byId(network.junctions, "J1").coordinate,
          byId(network.junctions, "J2").coordinate}) {
        centroid.longitude += c.longitude / 3.0;
        centroid.latitude += c.latitude / 3.0;
    }
    // Three columns and two rows: J3 at the north-west corner, J7 in row 1.
    const auto [east3, north3] = localOffset(centroid, byId(network.junctions, "J3").coordinate);
    // The first column stands 100 m east of that mean, and two rows 100 m apart are centred on it,
    // hence 50 and -50. J7 is the fifth node, in column 1: 100 + 100 = 200.
    EXPECT_NEAR(east3, 100.0, 1e-6);
    EXPECT_NEAR(north3, 50.0, 1e-6);
    const auto [east7, north7] = localOffset(centroid, byId(network.junctions, "J7").coordinate);
    EXPECT_NEAR(east7, 200.0, 1e-6);
    EXPECT_NEAR(north7, -50.0, 1e-6);
    // Metric offsets are kept around the bounding-box centre.
    const auto [eastJ2, northJ2] = localOffset(byId(network.reservoirs, "R1").coordinate,
                                               byId(network.junctions, "J2").coordinate);
    // The tolerance is wider here because the map was laid out around its centre, while this frame
    // touches the ellipsoid at R1, about a kilometre away.
    EXPECT_NEAR(eastJ2, 2000.0, 0.01);
    EXPECT_NEAR(northJ2, 300.0, 0.01);
    EXPECT_EQ(result.sourceMapUnits, EpanetImportMapUnits::Meters);
    // Source points exist only for the nodes the file gives coordinates, whereas the vertex list
    // has as many entries as there are pipes, bent or not.
    EXPECT_EQ(result.sourceNodePoints.size(), 3);
    EXPECT_EQ(result.sourceLinkVertices.size(), network.pipes.size());
}

TEST(EpanetInpGeometryImport, KentuckyStatePlaneFeetLandInKentucky)
{
    std::string text = readTextFile(networkFile("ky4.inp"));
    // Only the units line changes, in memory, so the numbers of the file are read as feet of EPSG
    // 3089. Without a match the text would stay as it is and the checks on the code below would
    // fail.
    const QString declared = QString::fromStdString(text).replace(
        QRegularExpression(QStringLiteral("UNITS\\s+None")), QStringLiteral("UNITS FEET 3089"));
    const EpanetResultImport result = importInpText(declared.toStdString());
    ASSERT_IMPORTED(result);
    EXPECT_TRUE(result.sourceEpsgApplied);
    EXPECT_EQ(result.sourceEpsgCode, 3089);
    EXPECT_EQ(result.sourceCrsName, QStringLiteral("NAD83 / Kentucky Single Zone (ftUS)"));
    // A rough box around the state, enough to catch swapped axes or feet taken for metres.
    auto inKentucky = [](const CoordinateWGS84& c) {
        return c.longitude >= -89.6 && c.longitude <= -81.9 && c.latitude >= 36.4
               && c.latitude <= 39.2;
    };
    for (const HydraulicNodeJunction& junction : result.network.junctions)
        ASSERT_TRUE(inKentucky(junction.coordinate)) << junction.id.toStdString();
    for (const HydraulicNodeTank& tank : result.network.tanks)
        ASSERT_TRUE(inKentucky(tank.coordinate)) << tank.id.toStdString();
    // The note on NAD83 is no issue: the import is still clean.
    EXPECT_TRUE(hasMessage(result, QStringLiteral("The source CRS uses NAD83")));
    EXPECT_TRUE(result.clean) << messagesOf(result);

    // As published (UNITS None) the map is placed around Null Island.
    const EpanetResultImport published =
        importEpanetInp(QString::fromStdString(networkFile("ky4.inp").string()));
    ASSERT_IMPORTED(published);
    EXPECT_FALSE(published.sourceGeoreferenced);
    EXPECT_TRUE(hasMessage(
        published, QStringLiteral("EPANET map geometry has no usable coordinate reference")));
    // A longitude within one degree of 0 is far from Kentucky's -89.6 to -81.9.
    EXPECT_LT(std::abs(published.network.junctions.first().coordinate.longitude), 1.0);
}

TEST(EpanetInpGeometryImport, DegreesOutOfRangeAndUnknownCodesFallBack)
{
    // One longitude of 200 is enough: the degrees are given up for the whole network, which is
    // then placed as if the file had no usable reference. Both steps are reported.
    const EpanetResultImport outOfRange = importInpText(
        chainNetwork(1, "[COORDINATES]\n R1 10 10\n J1 200 10\n\n[BACKDROP]\n UNITS DEGREES\n"));
    ASSERT_IMPORTED(outOfRange);
    EXPECT_FALSE(outOfRange.clean);
    EXPECT_TRUE(hasMessage(outOfRange,
                           QStringLiteral("EPANET map coordinates were declared as degrees but")));
    EXPECT_TRUE(hasMessage(
        outOfRange, QStringLiteral("EPANET map geometry has no usable coordinate reference")));

    const EpanetResultImport unknown = importInpText(chainNetwork(
        1, "[COORDINATES]\n R1 10 10\n J1 20 10\n\n[BACKDROP]\n UNITS DEGREES 2056\n"));
    ASSERT_IMPORTED(unknown);
    // The unknown code is still recorded in the name, but not applied.
    EXPECT_EQ(unknown.sourceCrsName, QStringLiteral("EPSG:2056"));
    EXPECT_FALSE(unknown.sourceEpsgApplied);

    const EpanetResultImport degrees = importInpText(chainNetwork(
        1, "[COORDINATES]\n R1 10.5 47.25\n J1 11 47\n\n[BACKDROP]\n UNITS Degrees\n"));
    ASSERT_IMPORTED(degrees);
    EXPECT_TRUE(degrees.sourceGeoreferenced);
    // Declared degrees go through unchanged, hence the exact comparison.
    EXPECT_EQ(byId(degrees.network.reservoirs, "R1").coordinate.longitude, 10.5);
    EXPECT_EQ(byId(degrees.network.reservoirs, "R1").coordinate.latitude, 47.25);
    EXPECT_TRUE(degrees.clean);
}

// Coordinates placed by the guess of one map unit as one metre around 0 deg,
// 0 deg, whatever the UNITS line says, are an import issue the user is
// shown, and ones that look like longitudes and latitudes are named so;
// declared metres, or no coordinates at all, leave the import clean.
TEST(EpanetInpGeometryImport, CoordinatesPlacedByGuessAreReported)
{
    const QString guessed = QStringLiteral("EPANET map geometry has no usable coordinate reference; ZARVO "
                                           "interpreted one map unit as one metre and centered the network at "
                                           "WGS84 0°,0°.");
    const QString degrees = QStringLiteral(
        "EPANET map coordinates all lie within ±180 and ±90 and look like longitudes and latitudes, but the file "
        "does not declare them as degrees; ZARVO interpreted one map unit as one metre and centered the network "
        "at WGS84 0°,0°. A [BACKDROP] line UNITS DEGREES places them as longitudes and latitudes.");
    struct Case {
        const char* name;
        std::string extra;
        QString warning; // empty: clean
        double east;
        double north;
    };
    // The differences are 0.015 and 0.006, so with one unit as one metre J1 lands 15 mm east and 6
    // mm north of R1.
    const std::string lonLat = "[COORDINATES]\n R1 8.53 47.37\n J1 8.545 47.376\n";
    // Where a GIS writes projected coordinates in centimetres or the like.
    const std::string far = "[COORDINATES]\n R1 410000000 120000000\n J1 410000300 120000400\n";
    const std::string schematic = "\n[BACKDROP]\n DIMENSIONS 0 0 10000 10000\n UNITS None\n";
    for (const Case& c : {Case {"longitudes and latitudes", lonLat, degrees, 0.015, 0.006},
                          Case {"longitudes and latitudes, UNITS None", lonLat + schematic, degrees, 0.015, 0.006},
                          Case {"large numbers, UNITS None", far + schematic, guessed, 300.0, 400.0},
                          Case {"unknown units", far + "\n[BACKDROP]\n UNITS furlongs\n", guessed, 300.0, 400.0},
                          Case {"declared metres", lonLat + "\n[BACKDROP]\n UNITS METERS\n", {}, 0.015, 0.006},
                          Case {"no coordinates, UNITS None", schematic, {}, 0.0, 0.0}}) {
        SCOPED_TRACE(c.name);
        const EpanetResultImport result = importInpText(chainNetwork(1, c.extra));
        ASSERT_IMPORTED(result);
        EXPECT_EQ(result.clean, c.warning.isEmpty()) << messagesOf(result);
        QStringList warnings;
        for (const HydraulicSimulationDiagnostic& diagnostic : geometryDiagnostics(result)) {
            // Both warnings contain this phrase, so the list shows that exactly one of them was
            // given and which.
            if (diagnostic.message.contains(QStringLiteral("interpreted one map unit as one metre")))
                warnings.append(diagnostic.message);
        }
        // The two clean cases stop here; their east and north are not compared.
        if (c.warning.isEmpty())
            continue;
        EXPECT_EQ(warnings, QStringList {c.warning}) << messagesOf(result);
        const auto [east, north] = localOffset(byId(result.network.reservoirs, "R1").coordinate,
                                               byId(result.network.junctions, "J1").coordinate);
        EXPECT_NEAR(east, c.east, 1e-6);
        EXPECT_NEAR(north, c.north, 1e-6);
    }
}

TEST(EpanetInpGeometryImport, LabelsVerticesAndBackdrop)
{
    const EpanetResultImport result = importInpText(chainNetwork(
        2, "[COORDINATES]\n R1 0 0\n J1 100 0\n J2 200 0\n\n"
           "[VERTICES]\n P2 150 50\n P2 160 40\n\n"
           "[labels]\n 50 10 \"Pump; station\" J1 ; comment\n 60 10 \"Lost\" P1\n 70 10 'single'\n"
           " 80 10 \"Free\"\n\n"
           "[BACKDROP]\n UNITS FEET\n DIMENSIONS 0 0 200 100\n FILE  my plan.png ; note\n"
           " OFFSET 10 x\n"));
    ASSERT_IMPORTED(result);
    const NetworkHydraulic& network = result.network;
    ASSERT_EQ(byId(network.pipes, "P2").vertices.size(), 2);
    EXPECT_TRUE(byId(network.pipes, "P1").vertices.isEmpty());
    // Four lines give three labels: the one in single quotes is skipped, and "Lost" is kept
    // without an anchor because P1 is a pipe, not a node.
    ASSERT_EQ(network.mapLabels.size(), 3);
    EXPECT_EQ(network.mapLabels[0].id, QStringLiteral("MapLabel1"));
    // The ';' between the quotes is text; the one after J1 starts a comment.
    EXPECT_EQ(network.mapLabels[0].text, QStringLiteral("Pump; station"));
    EXPECT_EQ(network.mapLabels[0].anchorNodeUuid, byId(network.junctions, "J1").uuid);
    EXPECT_TRUE(network.mapLabels[1].anchorNodeUuid.isNull());
    EXPECT_TRUE(network.mapLabels[2].anchorNodeUuid.isNull());
    EXPECT_TRUE(hasMessage(
        result, QStringLiteral("An EPANET map-label anchor node could not be resolved.")));
    EXPECT_TRUE(hasMessage(
        result, QStringLiteral("An EPANET map label could not be parsed and was skipped.")));
    EXPECT_TRUE(
        hasMessage(result, QStringLiteral("EPANET backdrop offset contains invalid coordinates")));
    EXPECT_FALSE(result.clean);
    const HydraulicMapBackdrop& backdrop = network.mapBackdrop;
    EXPECT_TRUE(backdrop.present);
    EXPECT_EQ(backdrop.imageFile, QStringLiteral("my plan.png"));
    // One bad number rejects the whole offset, so the valid 10 is not used either.
    EXPECT_EQ(backdrop.offsetX, 0.0);
    // Feet: 200 source units are 60.96 m.
    const auto [east, north] = localOffset(backdrop.lowerLeft, backdrop.upperRight);
    EXPECT_NEAR(east, 60.96, 1e-6);
    EXPECT_NEAR(north, 30.48, 1e-6);
    EXPECT_TRUE(result.sourceBackdropDeclared);
    EXPECT_TRUE(result.sourceBackdropHasUpperRight);
    // Source values stay in map units, and source labels keep the anchor ID even where the model
    // could not resolve it.
    EXPECT_EQ(result.sourceBackdropUpperRight.x, 200.0);
    EXPECT_EQ(result.sourceMapLabels.size(), 3);
    EXPECT_EQ(result.sourceMapLabels[1].anchorNodeId, QStringLiteral("P1"));
}

// A pipe's computed length is its geodesic length along its drawn line, once
// its ends and bends are placed; the file's length stays the measured one the
// engine computes with.
TEST(EpanetInpGeometryImport, PipesGetTheirLengthAlongTheDrawnLine)
{
    // On the equator a degree of longitude is a * pi / 180 of the WGS 84
    // ellipsoid's semi-major axis a = 6378137 m; along a meridian near the
    // equator a degree of latitude is a (1 - e^2) * pi / 180, e^2 =
    // 0.00669437999014.
    const double degree = M_PI / 180.0;
    // A thousandth of a degree is 111.319 m along the equator and 110.574 m along the meridian.
    const double alongEquator = 6378137.0 * 0.001 * degree;
    const double alongMeridian = 6378137.0 * (1.0 - 0.00669437999014) * 0.001 * degree;
    const struct {
        const char* map;
        double bentM;
        double straightM;
    } cases[] = {
        // 300 m east, then 400 m north, and the straight pipe P2 500 m.
        {"[COORDINATES]\n R1 0 0\n J1 300 400\n J2 600 800\n[VERTICES]\n P1 300 0\n"
         "[BACKDROP]\n UNITS METERS\n",
         700.0, 500.0},
        // The straight pipe P2 a thousandth of a degree east, by the equator.
        {"[COORDINATES]\n R1 0 0\n J1 0.001 0.001\n J2 0.002 0.001\n[VERTICES]\n P1 0.001 0\n"
         "[BACKDROP]\n UNITS DEGREES\n",
         alongEquator + alongMeridian, alongEquator},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        const EpanetResultImport result = importInpText(smallNetwork("LPS", c.map));
        ASSERT_IMPORTED(result);
        const HydraulicLinkPipe& bent = byId(result.network.pipes, "P1");
        // P1 runs over its bend: 300 + 400 = 700 m in the first case, where a straight line to J1
        // would give 500.
        EXPECT_NEAR(bent.lengthM, c.bentM, 1e-3);
        // The 1000 m of the file are kept apart from the drawn length; were they overwritten, the
        // hydraulics would change.
        EXPECT_EQ(bent.measuredLengthM, 1000.0);
        EXPECT_NEAR(byId(result.network.pipes, "P2").lengthM, c.straightM, 1e-3);
    }
}

/*
 * Takes EPANET INP files through import, export and a second import, and checks that the network
 * comes back the same within the rounding of the engine's writer. Two objects feed the export: the
 * imported network, and an engine project opened on the same source file, which prepareAsBuilt
 * moves to the network's units and coordinates in the parameterized test. The exported text goes
 * to a temporary file, which is imported again and compared with the first import. The
 * parameterized test also solves both files in the engine and compares heads, so a loss that the
 * field checks miss can still show.
 */
#include "epanet_inp_import_fixture.h"

#include "import/epanet_inp_exporter.h"
#include "simulation/epanet_project.h"

#include <QByteArray>

#include <cmath>

using namespace zarvo::test;

namespace {

// The engine project that a build of the network would give: the file's own
// content in m3/h and metres, pump power in kW and the map in the imported
// WGS 84 positions.
void prepareAsBuilt(EpanetProject& project, const NetworkHydraulic& network)
{
    // The units come first because the engine reads a pump power in the units that go with the
    // project's flow unit. Set earlier, a value in kW would be taken as horsepower for a file in
    // GPM.
    EN_Project handle = project.handle();
    ASSERT_EQ(EN_setflowunits(handle, EN_CMH), 0);
    ASSERT_EQ(EN_setoption(handle, EN_PRESS_UNITS, EN_METERS), 0);
    // The engine's x takes the longitude and y the latitude. The index is looked up by id, so the
    // network's lists need not follow the engine's node numbering.
    auto setNode = [&](const QString& id, const CoordinateWGS84& c) {
        int index = 0;
        ASSERT_EQ(EN_getnodeindex(handle, id.toUtf8().constData(), &index), 0);
        ASSERT_EQ(EN_setcoord(handle, index, c.longitude, c.latitude), 0);
    };
    for (const auto& node : network.junctions)
        setNode(node.id, node.coordinate);
    for (const auto& node : network.reservoirs)
        setNode(node.id, node.coordinate);
    for (const auto& node : network.tanks)
        setNode(node.id, node.coordinate);
    // Each pump must exist in the engine project, but a power is written just for those of
    // constant power; setting one on a pump with a head curve would turn it into a constant-power
    // pump.
    for (const auto& pump : network.pumps) {
        int index = 0;
        ASSERT_EQ(EN_getlinkindex(handle, pump.id.toUtf8().constData(), &index), 0);
        if (pump.definitionType == HydraulicLinkPumpDefinitionType::ConstantPower) {
            ASSERT_EQ(EN_setlinkvalue(handle, index, EN_PUMP_POWER, pump.constantPowerKw), 0);
        }
    }
    for (const auto& pipe : network.pipes) {
        int index = 0;
        ASSERT_EQ(EN_getlinkindex(handle, pipe.id.toUtf8().constData(), &index), 0);
        std::vector<double> x;
        std::vector<double> y;
        for (const HydraulicLinkVertex& vertex : pipe.vertices) {
            x.push_back(vertex.coordinate.longitude);
            y.push_back(vertex.coordinate.latitude);
        }
        // The call replaces the pipe's whole vertex list, so a pipe without vertices passes a
        // count of zero.
        ASSERT_EQ(EN_setvertices(handle, index, x.data(), y.data(), int(x.size())), 0);
    }
}

// Solves the file for a single steady state and returns the heads in metres by engine node index,
// tanks and reservoirs included. It returns a value, so its checks are EXPECT: the ASSERT macros
// need a function that returns void.
std::vector<double> steadyHeads(const std::filesystem::path& path,
                                const TemporaryDirectory& directory)
{
    EpanetProject project;
    EXPECT_TRUE(project
                    .openInput(QString::fromStdString(path.string()),
                               QString::fromStdString(directory.file("heads.rpt").string()))
                    .ok);
    EN_Project handle = project.handle();
    EXPECT_EQ(EN_settimeparam(handle, EN_DURATION, 0), 0);
    // Codes below 100 are engine warnings, such as negative pressures, and still leave heads to
    // read.
    EXPECT_LT(EN_solveH(handle), 100);
    int count = 0;
    EN_getcount(handle, EN_NODECOUNT, &count);
    // Heads of a file in US units are in feet.
    int flowUnits = EN_CMH;
    EN_getflowunits(handle, &flowUnits);
    // The engine's flow unit codes list the US units first, and LPS is the first metric one. A
    // file in GPM lies below it, so a head of 100 ft becomes 30.48 m.
    const double toMetres = flowUnits < EN_LPS ? 0.3048 : 1.0;
    std::vector<double> heads(std::size_t(count), 0.0);
    // Engine indexes start at 1, vector positions at 0.
    for (int index = 1; index <= count; ++index) {
        EN_getnodevalue(handle, index, EN_HEAD, &heads[std::size_t(index - 1)]);
        heads[std::size_t(index - 1)] *= toMetres;
    }
    return heads;
}

// Half a unit of the fourth decimal the engine's writer keeps.
constexpr double writerPrecision = 5.0001e-5;

// A difference of 1e-7 degrees of latitude is about 1 cm on the ground. The id tells which element
// a failure inside a loop belongs to.
void expectSameCoordinate(const CoordinateWGS84& a, const CoordinateWGS84& b, const QString& id)
{
    EXPECT_NEAR(a.longitude, b.longitude, 1e-7) << id.toStdString();
    EXPECT_NEAR(a.latitude, b.latitude, 1e-7) << id.toStdString();
}

class InpRoundTrip : public testing::TestWithParam<std::filesystem::path> {};

} // namespace

// Elements are paired by list position, so the export must also keep the order of junctions,
// pipes, tanks and labels.
TEST_P(InpRoundTrip, ImportExportImportKeepsTheNetwork)
{
    const std::filesystem::path source = GetParam();
    const QString sourcePath = QString::fromStdString(source.string());
    const EpanetResultImport first = importEpanetInp(sourcePath);
    ASSERT_IMPORTED(first);

    // Declared ahead of the project and so destroyed after it, because the project's report file
    // lies in this directory.
    const TemporaryDirectory directory;
    EpanetProject project;
    ASSERT_TRUE(
        project.openInput(sourcePath, QString::fromStdString(directory.file("a.rpt").string())).ok);
    prepareAsBuilt(project, first.network);
    QString text;
    const HydraulicSimulationStatus exported = retrieveEpanetInpText(project, first.network, text);
    ASSERT_TRUE(exported.ok) << exported.message.toStdString();
    const std::filesystem::path exportedPath = directory.file("exported.inp");
    writeTextFile(exportedPath, text.toStdString());
    const EpanetResultImport second =
        importEpanetInp(QString::fromStdString(exportedPath.string()));
    ASSERT_IMPORTED(second);

    const NetworkHydraulic& a = first.network;
    const NetworkHydraulic& b = second.network;
    // These three are ASSERT because the loops below index the second network's lists with the
    // first one's sizes. Counts that are merely compared use EXPECT, so one run can report several
    // of them.
    ASSERT_EQ(a.junctions.size(), b.junctions.size());
    ASSERT_EQ(a.pipes.size(), b.pipes.size());
    ASSERT_EQ(a.tanks.size(), b.tanks.size());
    EXPECT_EQ(a.pumps.size(), b.pumps.size());
    EXPECT_EQ(a.valves.size(), b.valves.size());
    EXPECT_EQ(a.timePatterns.size(), b.timePatterns.size());
    EXPECT_EQ(a.controlsSimple.size(), b.controlsSimple.size());
    EXPECT_EQ(a.controlRules.size(), b.controlRules.size());
    // Compares whether a default pattern exists, not which one it is.
    EXPECT_EQ(a.defaultDemandPatternUuid.isNull(), b.defaultDemandPatternUuid.isNull());
    for (qsizetype i = 0; i < a.junctions.size(); ++i) {
        const HydraulicNodeJunction& x = a.junctions[i];
        const HydraulicNodeJunction& y = b.junctions[i];
        ASSERT_EQ(x.id, y.id);
        EXPECT_NEAR(x.elevationM, y.elevationM, writerPrecision);
        ASSERT_EQ(x.demands.size(), y.demands.size()) << x.id.toStdString();
        // Base demands are held to 1e-6 m3/h, tighter than the fourth decimal allowed for
        // elevations and lengths.
        for (qsizetype d = 0; d < x.demands.size(); ++d)
            EXPECT_NEAR(x.demands[d].baseDemandM3PerH, y.demands[d].baseDemandM3PerH, 1e-6);
        expectSameCoordinate(x.coordinate, y.coordinate, x.id);
    }
    for (qsizetype i = 0; i < a.pipes.size(); ++i) {
        ASSERT_EQ(a.pipes[i].id, b.pipes[i].id);
        EXPECT_NEAR(*a.pipes[i].measuredLengthM, *b.pipes[i].measuredLengthM, writerPrecision);
        EXPECT_NEAR(a.pipes[i].diameterMm, b.pipes[i].diameterMm, writerPrecision);
        ASSERT_EQ(a.pipes[i].vertices.size(), b.pipes[i].vertices.size());
        for (qsizetype v = 0; v < a.pipes[i].vertices.size(); ++v)
            expectSameCoordinate(a.pipes[i].vertices[v].coordinate,
                                 b.pipes[i].vertices[v].coordinate, a.pipes[i].id);
    }
    for (qsizetype i = 0; i < a.tanks.size(); ++i)
        EXPECT_NEAR(a.tanks[i].waterLevelInitialM, b.tanks[i].waterLevelInitialM, writerPrecision);
    EXPECT_EQ(a.mapLabels.size(), b.mapLabels.size());
    // The label count above is an EXPECT, so the loop stops at the shorter list instead of reading
    // past its end.
    for (qsizetype i = 0; i < a.mapLabels.size() && i < b.mapLabels.size(); ++i) {
        EXPECT_EQ(a.mapLabels[i].text, b.mapLabels[i].text);
        expectSameCoordinate(a.mapLabels[i].coordinate, b.mapLabels[i].coordinate,
                             a.mapLabels[i].text);
    }
    // The exported positions are longitudes and latitudes, so the second import must take the file
    // as georeferenced.
    EXPECT_TRUE(second.sourceGeoreferenced);

    // The engine's writer keeps four decimals of lengths, elevations, curve
    // points and roughness in m3/h and metres, so heads agree to millimetres.
    const std::vector<double> raw = steadyHeads(source, directory);
    // Both solves go straight to the engine and not through the importer: the source is solved in
    // its own units, and steadyHeads brings both results to metres.
    const std::vector<double> again = steadyHeads(exportedPath, directory);
    ASSERT_EQ(raw.size(), again.size());
    // Heads are paired by engine index, not by id, so both files must number their nodes alike.
    // The largest gap must stay under 5 mm.
    double largest = 0.0;
    for (std::size_t i = 0; i < raw.size(); ++i)
        largest = std::max(largest, std::abs(raw[i] - again[i]));
    EXPECT_LT(largest, 5e-3);
}

// The third path climbs two levels from the test data directory. parent_path drops one component
// at a time, and a trailing slash in the macro would use up one of the two steps.
INSTANTIATE_TEST_SUITE_P(
    Networks, InpRoundTrip,
    testing::Values(networkFile("c-town.inp"), networkFile("ky4.inp"),
                    std::filesystem::path(ZARVO_TEST_DATA_DIR).parent_path().parent_path()
                        / "engine" / "data" / "4tanks.inp"));

// The source already has a pattern named __ZARVO_NO_DEFAULT, so the export must put another name,
// here with _1 added, in [OPTIONS]. The second import must still see no default pattern.
TEST(EpanetInpExport, SentinelPatternAndLabelTextSurviveTheRoundTrip)
{
    const TemporaryDirectory directory;
    const std::string source = smallNetwork(
        "CMH",
        "[PATTERNS]\n __ZARVO_NO_DEFAULT 1 2\n\n[COORDINATES]\n R1 0 0\n J1 10 0\n J2 20 0\n\n"
        "[LABELS]\n 5 5 \"Plain\" J1\n\n[BACKDROP]\n UNITS DEGREES\n");
    writeTextFile(directory.file("source.inp"), source);
    const QString sourcePath = QString::fromStdString(directory.file("source.inp").string());
    EpanetResultImport first = importEpanetInp(sourcePath);
    ASSERT_IMPORTED(first);
    ASSERT_EQ(first.network.mapLabels.size(), 1);
    // Written as it stands, this text would close the label's quotes early and its line breaks
    // would open a [JUNCTIONS] section with a junction X.
    first.network.mapLabels[0].text = QStringLiteral("Say \"hi\"\n[JUNCTIONS]\n X 1");

    // This project goes to the export without prepareAsBuilt; the source is already in CMH with
    // its map in degrees.
    EpanetProject project;
    ASSERT_TRUE(
        project.openInput(sourcePath, QString::fromStdString(directory.file("a.rpt").string())).ok);
    QString text;
    ASSERT_TRUE(retrieveEpanetInpText(project, first.network, text).ok);
    EXPECT_TRUE(
        text.contains(QStringLiteral("[OPTIONS]\n PATTERN             __ZARVO_NO_DEFAULT_1\n")));

    writeTextFile(directory.file("exported.inp"), text.toStdString());
    const EpanetResultImport second =
        importEpanetInp(QString::fromStdString(directory.file("exported.inp").string()));
    ASSERT_IMPORTED(second);
    EXPECT_TRUE(second.network.defaultDemandPatternUuid.isNull());
    // An equal count shows that the label text added no junction.
    EXPECT_EQ(second.network.junctions.size(), first.network.junctions.size());
    ASSERT_EQ(second.network.mapLabels.size(), 1);
    // Each double quote becomes a single one and each line break a space. The second break is
    // followed by a blank of its own, hence the two spaces before X.
    EXPECT_EQ(second.network.mapLabels[0].text, QStringLiteral("Say 'hi' [JUNCTIONS]  X 1"));
    EXPECT_EQ(second.network.mapLabels[0].anchorNodeUuid,
              byId(second.network.junctions, "J1").uuid);
    expectSameCoordinate(second.network.mapLabels[0].coordinate,
                         first.network.mapLabels[0].coordinate, QStringLiteral("label"));
}

/*
 * Solves the hydraulics of a small chain with the EPANET toolkit, hands the saved hydraulics file,
 * the input text and a matching model to EpanetMsxProject, and compares the returned timeline with
 * closed-form exponential decay. Input text, model and expected numbers describe the same chain,
 * so a new pipe size, demand, rate or starting value in one of them must be carried over to the
 * others.
 */
#include "msx_model_fixture.h"

#include "engine/epanet2.h"
#include "simulation/epanet_msx_run.h"
#include "simulation/epanet_result_budget.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace msx_test;
using Validity = MultiSpeciesSimulationResultValidity;

namespace {

// A reservoir feeds two pipes of 1000 m and 500 mm in a chain; the demand
// at the end makes water take exactly 3 h to cross each pipe.
const char* chainInp = R"([JUNCTIONS]
 J1  0  0
 J2  0  65.44984694
[RESERVOIRS]
 R1  100
[PIPES]
 P1  R1  J1  1000  500  130
 P2  J1  J2  1000  500  130
[TIMES]
 DURATION  12:00
 HYDRAULIC TIMESTEP  1:00
[OPTIONS]
 UNITS  CMH
[END]
)";

// Returns the path of the saved hydraulics and leaves net.inp in the directory, where the test
// reads it again. The checks are EXPECT and not ASSERT because GoogleTest's ASSERT macros need a
// function returning void.
QString solveHydraulics(const QTemporaryDir& directory)
{
    const QByteArray inp = QFile::encodeName(directory.filePath("net.inp"));
    const QByteArray rpt = QFile::encodeName(directory.filePath("net.rpt"));
    const QString hyd = directory.filePath("net.hyd");
    QFile file(directory.filePath("net.inp"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(chainInp);
    // Closing flushes the buffered text to disk before ENopen reads the file by its name.
    file.close();
    EXPECT_EQ(ENopen(inp.constData(), rpt.constData(), ""), 0);
    EXPECT_EQ(ENsolveH(), 0);
    // Has to stand between ENsolveH and ENclose: the results exist only after the solve, and the
    // toolkit drops its own working copy on close.
    EXPECT_EQ(ENsavehydfile(QFile::encodeName(hyd).constData()), 0);
    EXPECT_EQ(ENclose(), 0);
    return hyd;
}

// The chain with chlorine held in micrograms and a biofilm on the walls.
NetworkHydraulic chainNetwork()
{
    NetworkHydraulic network = emptyNetwork();
    // Spare is missing from the input text, and the results must hold just J1 and J2.
    network.junctions << entity<HydraulicNodeJunction>("J1") << entity<HydraulicNodeJunction>("J2")
                      << entity<HydraulicNodeJunction>("Spare", false);
    network.reservoirs << entity<HydraulicNodeReservoir>("R1");
    network.pipes << entity<HydraulicLinkPipe>("P1") << entity<HydraulicLinkPipe>("P2");
    NetworkMultiSpecies& model = network.multiSpecies;
    model.options.areaUnits = MultiSpeciesAreaUnits::SquareCentimeters;
    model.options.rateUnits = 2;
    // Far tighter than the 1e-6 used in the comparisons, so that integration error does not decide
    // the test.
    model.options.absoluteTolerance = 1e-9;
    model.options.relativeTolerance = 1e-9;
    MultiSpeciesSpecies chlorine = species("CL2");
    chlorine.units = MultiSpeciesUnits::Micrograms;
    const MultiSpeciesSpecies film = species("FILM", MultiSpeciesSpeciesType::Wall);
    model.species << chlorine << film;
    model.parameters << coefficient("Kb", 0.3);
    model.reactions << reaction(chlorine.uuid, "-Kb*CL2") << reaction(film.uuid, "-0.1*FILM");
    // Chlorine starts only in the reservoir, so what J2 holds at the end has crossed both pipes.
    model.initialQualityNodes.append({network.reservoirs[0].uuid, chlorine.uuid, 1.2});
    model.initialQualityGlobal.append({film.uuid, 8});
    return network;
}

TEST(EpanetMsxRun, RunsAModelThroughTheLibraryIntoCanonicalResults)
{
    QTemporaryDir directory;
    const QString hydraulics = solveHydraulics(directory);
    QFile inp(directory.filePath("net.inp"));
    ASSERT_TRUE(inp.open(QIODevice::ReadOnly));
    const NetworkHydraulic network = chainNetwork();
    MultiSpeciesSimulationResultTimeline timeline;
    // Starts as true, so the later EXPECT_FALSE also proves that run() wrote to it.
    bool cancelled = true;
    EpanetResultBudget budget;
    const HydraulicSimulationStatus status = EpanetMsxProject().run(
        network, {}, QString::fromUtf8(inp.readAll()), hydraulics, timeline, budget, {}, cancelled);
    ASSERT_TRUE(status.ok) << status.message.toStdString() << " " << status.backendMessage.toStdString();
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(timeline.validity, Validity::Complete);
    // Five-minute steps over twelve hours.
    ASSERT_EQ(timeline.results.size(), 144);
    // The timeline has no entry for time zero: 43200 s / 300 s gives 144 entries, from 300 s to 12
    // h.
    EXPECT_EQ(timeline.results.first().timeSeconds, 300);
    const MultiSpeciesSimulationResult& last = timeline.results.last();
    EXPECT_EQ(last.timeSeconds, 12 * 3600);
    ASSERT_EQ(last.nodesJunctions.size(), 2);
    EXPECT_EQ(last.nodesJunctions[1].id, "J2");
    ASSERT_EQ(last.nodesJunctions[1].values.size(), 1);
    // Two pipes of 3 h each give a water age of 6 h: 1.2 * exp(-1.8) is about 0.198. The film has
    // no value at a node, hence the single entry.
    EXPECT_NEAR(last.nodesJunctions[1].values[0].value, 1.2 * std::exp(-0.3 * 6), 1e-6);
    ASSERT_EQ(last.linksPipes[0].values.size(), 2);
    // Pipe values follow the order of model.species, so index 1 is the film. It stays on the wall
    // and decays for the whole 12 h, not the travel time: 8 * exp(-1.2) is about 2.41.
    EXPECT_NEAR(last.linksPipes[0].values[1].value, 8 * std::exp(-0.1 * 12), 1e-6);
    ASSERT_EQ(last.massBalanceRatios.size(), 2);
    for (const MultiSpeciesMassBalanceRatio& ratio : last.massBalanceRatios)
        EXPECT_NEAR(ratio.ratio, 1.0, 1e-6);
}

} // namespace

/*
 * Checks the text that retrieveEpanetMsxText makes from the multi-species part of a network. The
 * tests start from workedExample(), mostly with a few fields changed, and compare whole rows, so
 * that number format, unit conversion and row order are pinned together. linesOf() runs the writer
 * and splits its text; sectionLine() then finds a row by its distance from a section header. Rows
 * are addressed by position, so a row added to a section or moved within it shifts the offsets
 * expected here.
 */
#include "msx_model_fixture.h"

#include "qstring_printer.h"

#include "simulation/epanet_msx_writer.h"

#include <QStringList>

using namespace msx_test;

namespace {

// The network of the worked example: one chlorine species decaying in pipes,
// fed at a reservoir, with a pipe override of its rate.
NetworkHydraulic workedExample()
{
    // Reactions, sources, qualities and overrides refer to species, parameters, nodes and pipes by
    // UUID, so those have to be in the network before the lines that read their UUIDs. The writer
    // turns the UUIDs back into names.
    NetworkHydraulic network = emptyNetwork();
    network.reservoirs.append(entity<HydraulicNodeReservoir>("R1"));
    network.pipes.append(entity<HydraulicLinkPipe>("P7"));
    NetworkMultiSpecies& model = network.multiSpecies;
    model.options.areaUnits = MultiSpeciesAreaUnits::SquareMeters;
    // Plain integers that the writer turns into keywords: rate unit 2 is written as HR, solver 1
    // as RK5 and coupling 1 as NONE.
    model.options.rateUnits = 2;
    model.options.solver = 1;
    model.options.coupling = 1;
    model.options.timestepS = 300;
    model.options.segments = 5000;
    model.options.pecletThreshold = 1000;
    // No row under [OPTIONS] carries the tolerances. A species whose own absolute tolerance is 0
    // takes this one, converted to its units.
    model.options.absoluteTolerance = 0.01;
    model.options.relativeTolerance = 0.001;
    model.species.append(species("CL2"));
    model.parameters.append(coefficient("Kb", 0.3));
    model.reactions.append(reaction(model.species[0].uuid, "-Kb*CL2"));
    model.initialQualityGlobal.append({model.species[0].uuid, 0.5});
    MultiSpeciesSource source;
    source.nodeUuid = network.reservoirs[0].uuid;
    source.speciesUuid = model.species[0].uuid;
    source.strength = 1.2;
    model.sources.append(source);
    model.pipeParameterOverrides.append({network.pipes[0].uuid, model.parameters[0].uuid, 0.25});
    return network;
}

QStringList linesOf(const NetworkHydraulic& network, const MultiSpeciesRunOptions& options = {})
{
    QString text;
    const HydraulicSimulationStatus status = retrieveEpanetMsxText(network, options, text);
    // Not a fatal check, because those need a function that returns void. After a failure the
    // caller still goes on with whatever text there is.
    EXPECT_TRUE(status.ok) << status.message.toStdString();
    return text.split(u'\n');
}

// Returns the row that stands offset lines below the first line equal to header. A missing header
// and an offset past the end both give a null string, which compares equal to "", so a check for a
// blank row only tells something next to checks of the rows before it.
QString sectionLine(const QStringList& lines, const QString& header, int offset)
{
    const qsizetype at = lines.indexOf(header);
    return at < 0 ? QString() : lines.value(at + offset);
}

TEST(EpanetMsxWriter, WritesTheWorkedExampleLineForLine)
{
    QString text;
    ASSERT_TRUE(retrieveEpanetMsxText(workedExample(), {}, text).ok);
    // Sections without rows, here [TERMS], [TANKS] and [PATTERNS], still get their header and a
    // blank line, while [TITLE] and [DIFFUSIVITY] are left out altogether. join() adds no line
    // break after [END], so the text must stop right there.
    const QStringList expected{"[OPTIONS]", "AREA_UNITS M2", "RATE_UNITS HR", "SOLVER RK5",
        "COUPLING NONE", "TIMESTEP 300", "SEGMENTS 5000", "PECLET 1000", "", "[SPECIES]",
        "BULK CL2 MG 0.01 0.001", "", "[COEFFICIENTS]", "PARAMETER Kb 0.3", "", "[TERMS]", "",
        "[PIPES]", "RATE CL2 -Kb*CL2", "", "[TANKS]", "", "[SOURCES]", "CONC R1 CL2 1.2", "",
        "[QUALITY]", "GLOBAL CL2 0.5", "", "[PARAMETERS]", "PIPE P7 Kb 0.25", "", "[PATTERNS]", "",
        "[END]"};
    EXPECT_EQ(expected.size(), 34);
    EXPECT_EQ(text, expected.join(u'\n'));
    EXPECT_FALSE(text.contains(u'\r'));
}

TEST(EpanetMsxWriter, WritesOnlyTheFirstTitleLine)
{
    NetworkHydraulic network = workedExample();
    network.titleLine1 = "Zone 4 chlorine";
    network.titleLine2 = "second";
    network.titleLine3 = "third";
    const QStringList lines = linesOf(network);
    EXPECT_EQ(lines.mid(0, 4), QStringList({"[TITLE]", "Zone 4 chlorine", "", "[OPTIONS]"}));
    EXPECT_FALSE(lines.contains("second"));
    EXPECT_FALSE(lines.contains("third"));

    // A line break cannot start a section of its own.
    network.titleLine1 = "Zone 4\n[SPECIES]\nBULK X MG";
    // Each line break becomes one space, so the title stays a single row and the header inside it
    // is plain title text.
    EXPECT_EQ(linesOf(network).mid(0, 4), QStringList({"[TITLE]", "Zone 4 [SPECIES] BULK X MG", "", "[OPTIONS]"}));
}

TEST(EpanetMsxWriter, ConvertsTolerancesAndQualitiesToTheDeclaredUnits)
{
    NetworkHydraulic network = workedExample();
    NetworkMultiSpecies& model = network.multiSpecies;
    model.options.areaUnits = MultiSpeciesAreaUnits::SquareCentimeters;
    model.options.absoluteTolerance = 0.5;
    MultiSpeciesSpecies wall = species("Film", MultiSpeciesSpeciesType::Wall);
    wall.units = MultiSpeciesUnits::Micrograms;
    // Zero stands for no tolerance of its own, so the global 0.5 applies. That value is in
    // milligrams per square metre: 0.5 * 1000 / 10000 gives the 0.05 micrograms per square
    // centimetre expected below.
    wall.absoluteTolerance = 0;
    MultiSpeciesSpecies moles = species("Fe");
    moles.units = MultiSpeciesUnits::Moles;
    // Amounts of a mole species are divided by 1000, so 2 is written as 0.002 and the quality 3 as
    // 0.003. The relative tolerance is a ratio and stays 0.02.
    moles.absoluteTolerance = 2;
    moles.relativeTolerance = 0.02;
    model.species << wall << moles;
    // A wall quality is converted for mass and for area: 40 * 1000 / 10000 = 4. The link entry is
    // added first here, yet the node row comes before the link row in the section.
    model.initialQualityLinks.append({network.pipes[0].uuid, wall.uuid, 40});
    model.initialQualityNodes.append({network.reservoirs[0].uuid, moles.uuid, 3});
    const QStringList lines = linesOf(network);
    EXPECT_EQ(sectionLine(lines, "[SPECIES]", 2), "WALL Film UG 0.05 0.001");
    EXPECT_EQ(sectionLine(lines, "[SPECIES]", 3), "BULK Fe MOLE 0.002 0.02");
    EXPECT_EQ(sectionLine(lines, "[QUALITY]", 2), "NODE R1 Fe 0.003");
    EXPECT_EQ(sectionLine(lines, "[QUALITY]", 3), "LINK P7 Film 4");

    // model refers into network, so the next run sees these changes. A square foot is 0.09290304
    // square metres, hence 0.01 * 1000 * 0.09290304 = 0.9290304.
    model.options.areaUnits = MultiSpeciesAreaUnits::SquareFeet;
    model.options.absoluteTolerance = 0.01;
    EXPECT_EQ(sectionLine(linesOf(network), "[SPECIES]", 2), "WALL Film UG 0.9290304 0.001");
}

TEST(EpanetMsxWriter, ScalesSourceStrengthsByMassOnlyAndNamesTheirPattern)
{
    NetworkHydraulic network = workedExample();
    NetworkMultiSpecies& model = network.multiSpecies;
    model.species[0].units = MultiSpeciesUnits::Micrograms;
    // Thirteen multipliers are one more than two full rows of six, so the third row has to be a
    // short one.
    model.patterns.append(pattern("Daily", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0.5}));
    model.sources.clear();
    for (const char* id : {"J1", "J2", "J3"})
        network.junctions.append(entity<HydraulicNodeJunction>(id));
    // One source of each type, each on its own node: 0 to 3 are written as CONC, MASS, FLOWPACED
    // and SETPOINT. The strength 0.3 becomes 300 in all four rows, so the type adds no factor of
    // its own.
    for (int type = 0; type < 4; ++type) {
        MultiSpeciesSource source;
        source.nodeUuid = type == 0 ? network.reservoirs[0].uuid : network.junctions[type - 1].uuid;
        source.speciesUuid = model.species[0].uuid;
        source.type = type;
        source.strength = 0.3;
        // Only the last source has a pattern; the other rows must end right after the strength.
        if (type == 3)
            source.patternUuid = model.patterns[0].uuid;
        model.sources.append(source);
    }
    const QStringList lines = linesOf(network);
    EXPECT_EQ(sectionLine(lines, "[SOURCES]", 1), "CONC R1 CL2 300");
    EXPECT_EQ(sectionLine(lines, "[SOURCES]", 2), "MASS J1 CL2 300");
    EXPECT_EQ(sectionLine(lines, "[SOURCES]", 3), "FLOWPACED J2 CL2 300");
    EXPECT_EQ(sectionLine(lines, "[SOURCES]", 4), "SETPOINT J3 CL2 300 Daily");
    EXPECT_EQ(sectionLine(lines, "[PATTERNS]", 1), "Daily 1 2 3 4 5 6");
    EXPECT_EQ(sectionLine(lines, "[PATTERNS]", 2), "Daily 7 8 9 10 11 12");
    EXPECT_EQ(sectionLine(lines, "[PATTERNS]", 3), "Daily 0.5");
    EXPECT_EQ(sectionLine(lines, "[PATTERNS]", 4), "");
}

TEST(EpanetMsxWriter, WritesDiffusivityOnlyWhenASpeciesHasOne)
{
    NetworkHydraulic network = workedExample();
    EXPECT_FALSE(linesOf(network).contains("[DIFFUSIVITY]"));
    // The file does not get the stored value but a scaled one, written with 15 significant digits.
    // The scale is linear: twice the diffusivity gives twice the number, and a fixed diffusivity
    // uses the same scale with FIXED after it.
    network.multiSpecies.species[0].diffusivity = 1.29e-9;
    MultiSpeciesSpecies fixed = species("Tracer");
    fixed.fixedDiffusivity = 1.29e-9 * 2;
    network.multiSpecies.species.append(fixed);
    const QStringList lines = linesOf(network);
    EXPECT_EQ(sectionLine(lines, "[DIFFUSIVITY]", 1), "CL2 1.07639104167097");
    EXPECT_EQ(sectionLine(lines, "[DIFFUSIVITY]", 2), "Tracer 2.15278208334194 FIXED");
    EXPECT_EQ(sectionLine(lines, "[DIFFUSIVITY]", 3), "");
    EXPECT_EQ(lines.last(), "[END]");
}

TEST(EpanetMsxWriter, WritesEverySpeciesWhateverTheRunSelects)
{
    NetworkHydraulic network = workedExample();
    network.multiSpecies.species.append(species("Other"));
    MultiSpeciesRunOptions options;
    // Only Other is selected for output, yet CL2 must still be written, and in its place in the
    // model order.
    options.outputSpeciesUuids.append(network.multiSpecies.species[1].uuid);
    const QStringList lines = linesOf(network, options);
    EXPECT_EQ(sectionLine(lines, "[SPECIES]", 1), "BULK CL2 MG 0.01 0.001");
    EXPECT_EQ(sectionLine(lines, "[SPECIES]", 2), "BULK Other MG 0.01 0.001");
}

TEST(EpanetMsxWriter, AModelTheValidatorRefusesLeavesTheTextEmpty)
{
    NetworkHydraulic network = workedExample();
    network.pipes[0].metadata.enabled = false;
    // Text from an earlier call must not survive a refusal, or a caller could take it for the new
    // model.
    QString text = "stale";
    const HydraulicSimulationStatus status = retrieveEpanetMsxText(network, {}, text);
    EXPECT_FALSE(status.ok);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(status.operation, HydraulicSimulationStatusEnums::Operation::ConfigureMultiSpecies);
    // The refusal is reported against the network as a whole, not against the disabled pipe.
    EXPECT_EQ(status.entityUuid, network.uuid);

    NetworkHydraulic empty = emptyNetwork();
    text = "stale";
    EXPECT_FALSE(retrieveEpanetMsxText(empty, {}, text).ok);
    EXPECT_TRUE(text.isEmpty());
}

} // namespace

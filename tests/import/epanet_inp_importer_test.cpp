/*
 * Checks what the importer makes of INP texts: units, pump curve types, identity and prices on
 * success, and status, diagnostics and leftover network content on failure. A test typically
 * builds a text, imports it with importInpText and stops at a failed ASSERT before it reads lists
 * or details, because indexing an empty list is undefined. Warnings travel in the diagnostics and
 * clear the clean flag while status.ok stays true; a refusal sets status.ok to false and explains
 * itself in the status message and details. The later tests pin wording and line numbers, so the
 * layout of their input texts is part of the expectation.
 */
#include "epanet_inp_import_fixture.h"

#include <QSet>

#include <cmath>
#include <filesystem>

using namespace zarvo::test;
using HydraulicSimulationStatusEnums::Stage;

namespace {

// Puts one pump line between fixed sections. The line has to use nodes that exist here: the tests
// pump from R2, at head 0, to J1, which R1 also feeds through P1. NameTitleAndIdentity relies on
// the title having exactly two lines.
std::string pumpNetwork(const std::string& units, const std::string& pumpLine,
                        const std::string& extra = std::string())
{
    return "[TITLE]\nPump station\nsecond line\n\n"
           "[JUNCTIONS]\n J1 10 5\n\n"
           "[RESERVOIRS]\n R1 50\n R2 0\n\n"
           "[PIPES]\n P1 R1 J1 1000 300 100\n\n"
           "[PUMPS]\n "
           + pumpLine
           + "\n\n"
             "[OPTIONS]\n UNITS "
           + units + "\n\n" + extra + "\n[END]\n";
}

} // namespace

TEST(EpanetInpImporter, ConstantPowerOfUsFilesBecomesKilowatts)
{
    // With US flow units POWER is in horsepower, and the expected factor is 0.7457 kW per
    // horsepower, so 10 becomes 7.457. With LPS, a metric unit, the number already is in kilowatts
    // and must pass unchanged.
    const EpanetResultImport gpm = importInpText(pumpNetwork("GPM", "PU1 R2 J1 POWER 10"));
    ASSERT_IMPORTED(gpm);
    ASSERT_EQ(gpm.network.pumps.size(), 1);
    EXPECT_EQ(gpm.network.pumps[0].definitionType, HydraulicLinkPumpDefinitionType::ConstantPower);
    EXPECT_NEAR(gpm.network.pumps[0].constantPowerKw, 7.457, 1e-12);

    const EpanetResultImport lps = importInpText(pumpNetwork("LPS", "PU1 R2 J1 POWER 10"));
    ASSERT_IMPORTED(lps);
    EXPECT_DOUBLE_EQ(lps.network.pumps[0].constantPowerKw, 10.0);
}

TEST(EpanetInpImporter, PumpCurvePointCountsGiveDefinitionTypes)
{
    // Curves of one, two, three and five points. Two points lie between the one-point and
    // three-point forms and count as a multi-point curve, as five do; C3 starts at zero flow,
    // which gives the three-point form its shutoff head.
    const std::string curves = "[CURVES]\n"
                               " C1 100 50\n"
                               " C2 0 60\n C2 200 20\n"
                               " C3 0 60\n C3 100 50\n C3 200 30\n"
                               " C5 0 60\n C5 50 58\n C5 100 50\n C5 150 40\n C5 200 25\n";
    // Each pump delivers to a junction of its own, so every junction is fed by one pump and the
    // four curve cases stay apart.
    const std::string text = "[JUNCTIONS]\n J1 0 10\n J2 0 10\n J3 0 10\n J4 0 10\n\n"
                             "[RESERVOIRS]\n R1 0\n\n"
                             "[PUMPS]\n PU1 R1 J1 HEAD C1\n PU2 R1 J2 HEAD C2\n"
                             " PU3 R1 J3 HEAD C3\n PU4 R1 J4 HEAD C5\n\n"
                             "[OPTIONS]\n UNITS CMH\n\n"
                             + curves + "[END]\n";
    const EpanetResultImport result = importInpText(text);
    ASSERT_IMPORTED(result);
    const struct {
        const char* pump;
        HydraulicLinkPumpDefinitionType type;
    } cases[] = {{"PU1", HydraulicLinkPumpDefinitionType::OnePointCurve},
                 {"PU2", HydraulicLinkPumpDefinitionType::MultiPointCurve},
                 {"PU3", HydraulicLinkPumpDefinitionType::ThreePointCurve},
                 {"PU4", HydraulicLinkPumpDefinitionType::MultiPointCurve}};
    for (const auto& c : cases) {
        // Lookup by id keeps the test independent of the order in which the importer lists pumps.
        const HydraulicLinkPump& pump = byId(result.network.pumps, c.pump);
        EXPECT_EQ(pump.definitionType, c.type) << c.pump;
        EXPECT_FALSE(pump.headCurveUuid.isNull());
    }
    // One curve per id, not per point line: the eleven point lines give four curves.
    EXPECT_EQ(result.network.curvesPumpHead.size(), 4);
    EXPECT_TRUE(result.clean);
}

TEST(EpanetInpImporter, UsUnitsArriveInMetresAndCubicMetresPerHour)
{
    // T1 has elevation 100, initial level 10, minimum 0, maximum 20 and diameter 10, all in feet.
    // P9 has length 100 in feet but diameter 12 in inches.
    const std::string text = pumpNetwork(
        "GPM", "PU1 R2 J1 HEAD C1",
        "[CURVES]\n C1 100 50\n\n[TANKS]\n T1 100 10 0 20 10\n\n[PIPES]\n P9 T1 J1 100 12 100\n");
    const EpanetResultImport result = importInpText(text);
    ASSERT_IMPORTED(result);
    const HydraulicCurvePumpHead& curve = result.network.curvesPumpHead.first();
    // 100 gallons per minute give 22.7124707 m3/h. The tolerance is wider than for lengths because
    // this factor is rounded to nine decimals, while 0.3048 m per foot is exact.
    EXPECT_NEAR(curve.points[0].x, 100 * 0.227124707, 1e-6); // US gallons per minute in m3/h
    EXPECT_NEAR(curve.points[0].y, 50 * 0.3048, 1e-9);
    const HydraulicNodeTank& tank = result.network.tanks.first();
    EXPECT_NEAR(tank.bottomElevationM, 30.48, 1e-9);
    EXPECT_NEAR(tank.diameterM, 3.048, 1e-9);
    // 12 inches at 25.4 mm each. Pipe diameters are in inches and tank diameters in feet, so the
    // two cannot share one conversion.
    EXPECT_NEAR(byId(result.network.pipes, "P9").diameterMm, 304.8, 1e-9);
    // The demand sits in the junction's list of demands: 5 gallons per minute become about 1.1356
    // m3/h.
    EXPECT_NEAR(byId(result.network.junctions, "J1").demands.first().baseDemandM3PerH,
                5 * 0.227124707, 1e-6);
}

TEST(EpanetInpImporter, TankDiameterGivesItsArea)
{
    const EpanetResultImport result = importInpText(
        smallNetwork("LPS", "[TANKS]\n T1 100 5 1 9 10 0\n\n[PIPES]\n P3 T1 J2 10 100 100\n"));
    ASSERT_IMPORTED(result);
    const HydraulicNodeTank& tank = result.network.tanks.first();
    // Compared exactly, without a tolerance: pi times 10 squared over 4 is 78.5398..., and a
    // calculation that rounds differently in the last bit fails here.
    EXPECT_EQ(tank.crossSectionAreaM2, 78.53981633974483);
    EXPECT_EQ(tank.geometryInputType, HydraulicNodeTankGeometryInputType::Cylindrical);
    EXPECT_NEAR(tank.waterLevelInitialM, 5.0, 1e-9);
    EXPECT_NEAR(tank.waterLevelMaximumM, 9.0, 1e-9);
}

TEST(EpanetInpImporter, NameTitleAndIdentity)
{
    const EpanetResultImport result =
        importInpText(pumpNetwork("LPS", "PU1 R2 J1 POWER 1"), "plant.model.inp");
    ASSERT_IMPORTED(result);
    // Only the last suffix is removed from plant.model.inp, so a dot inside the name survives.
    EXPECT_EQ(result.network.name, QStringLiteral("plant.model"));
    EXPECT_EQ(result.network.titleLine1, QStringLiteral("Pump station"));
    EXPECT_EQ(result.network.titleLine2, QStringLiteral("second line"));
    EXPECT_TRUE(result.network.titleLine3.isEmpty());
    EXPECT_FALSE(result.network.uuid.isNull());
    // Nothing in the text asks for water quality, so neither a multi-species run nor an analysis
    // may appear.
    EXPECT_FALSE(result.multiSpeciesRun.has_value());
    EXPECT_TRUE(result.qualityAnalyses.isEmpty());
}

TEST(EpanetInpImporter, TwoImportsShareContentButNoUuid)
{
    const std::string text = smallNetwork("LPS", "[PATTERNS]\n PAT1 1 2 3\n");
    const EpanetResultImport first = importInpText(text);
    const EpanetResultImport second = importInpText(text);
    ASSERT_IMPORTED(first);
    ASSERT_IMPORTED(second);
    // One set holds the network, pattern, junction and pipe uuids of the first import together, so
    // a uuid of the second is caught even if it repeats one from an entity of another kind.
    QSet<QUuid> uuids{first.network.uuid, first.network.timePatterns[0].uuid};
    for (const auto& junction : first.network.junctions)
        uuids.insert(junction.uuid);
    for (const auto& pipe : first.network.pipes)
        uuids.insert(pipe.uuid);
    EXPECT_FALSE(uuids.contains(second.network.uuid));
    EXPECT_FALSE(uuids.contains(second.network.timePatterns[0].uuid));
    // Pairing by index expects both imports to keep the same order. Ids and elevations are
    // compared exactly, since equal text has to give equal values.
    for (qsizetype i = 0; i < second.network.junctions.size(); ++i) {
        EXPECT_FALSE(uuids.contains(second.network.junctions[i].uuid));
        EXPECT_EQ(second.network.junctions[i].id, first.network.junctions[i].id);
        EXPECT_EQ(second.network.junctions[i].elevationM, first.network.junctions[i].elevationM);
    }
    for (const auto& pipe : second.network.pipes)
        EXPECT_FALSE(uuids.contains(pipe.uuid));
    EXPECT_EQ(first.network.timePatterns[0].multipliers,
              second.network.timePatterns[0].multipliers);
}

TEST(EpanetInpImporter, BrokenFileFailsWithTheEngineMessageAndNoNetwork)
{
    // A pipe to a node that does not exist.
    const EpanetResultImport result =
        importInpText("[JUNCTIONS]\n J1 10\n\n[PIPES]\n P1 J1 NOWHERE 100 100 100\n\n[END]\n");
    EXPECT_FALSE(result.status.ok);
    EXPECT_EQ(result.status.stage, Stage::OpenInput);
    EXPECT_EQ(result.status.backendFunction, QStringLiteral("EN_open"));
    // Codes from 200 up are the engine's input errors; which one it reports is left open.
    EXPECT_GE(result.status.backendCode, 200);
    EXPECT_FALSE(result.status.backendMessage.isEmpty());
    EXPECT_FALSE(result.clean);
    // The failure is recorded twice, in the status and as the last diagnostic, and both have to
    // carry the same message. last() needs a non-empty list, hence the assertion first.
    ASSERT_FALSE(importDiagnostics(result).isEmpty());
    EXPECT_EQ(importDiagnostics(result).last().message, result.status.message);
    EXPECT_EQ(importDiagnostics(result).last().severity,
              HydraulicSimulationDiagnosticSeverity::Error);
    EXPECT_TRUE(result.network.junctions.isEmpty());
    EXPECT_TRUE(result.network.pipes.isEmpty());
    EXPECT_TRUE(result.network.titleLine1.isEmpty());
    // The name comes from the path and not from the content, so it is set even though the engine
    // could not open the file.
    EXPECT_EQ(result.network.name, QStringLiteral("network"));
}

TEST(EpanetInpImporter, MissingAndEmptyPathsFailBeforeAnyNetwork)
{
    const TemporaryDirectory directory;
    // The directory exists but absent.inp is not written to it, so only the file itself is
    // missing.
    const EpanetResultImport missing =
        importEpanetInp(QString::fromStdString(directory.file("absent.inp").string()));
    EXPECT_FALSE(missing.status.ok);
    EXPECT_EQ(missing.status.stage, Stage::OpenInput);
    EXPECT_FALSE(missing.clean);

    // An empty path fails at the same stage as a missing file and gives the same general message
    // as a file the engine refuses.
    const EpanetResultImport empty = importEpanetInp(QString());
    EXPECT_FALSE(empty.status.ok);
    EXPECT_EQ(empty.status.stage, Stage::OpenInput);
    EXPECT_EQ(empty.status.message, QStringLiteral("Failed to open EPANET INP file"));
    EXPECT_FALSE(empty.clean);
    EXPECT_TRUE(empty.network.junctions.isEmpty());
}

TEST(EpanetInpImporter, SourceFilesNamedByTheInputAreNeitherWrittenNorHandedBack)
{
    // Separate from the directory importInpText makes, and alive until the end of the test, so a
    // file written to these paths would still be there when exists() looks.
    const TemporaryDirectory directory;
    const std::filesystem::path report = directory.file("second-report.txt");
    const std::filesystem::path hydraulics = directory.file("saved.hyd");
    // The second command has its keyword in quotes and a path of its own ending in x, so a quoted
    // FILE is covered as well as a plain one.
    const std::string text =
        smallNetwork("LPS", "[REPORT]\n FILE " + report.string() + "\n \"FILE\" " + report.string()
                                + "x\n\n[OPTIONS]\n HYDRAULICS SAVE " + hydraulics.string() + "\n");
    const EpanetResultImport result = importInpText(text);
    ASSERT_IMPORTED(result);
    EXPECT_FALSE(std::filesystem::exists(report));
    EXPECT_FALSE(std::filesystem::exists(hydraulics));
    const QStringList& commands = result.network.reportOptions.backendCommands;
    ASSERT_EQ(commands.size(), 2);
    // Both commands lose their leading blank; the second keeps its quotes.
    EXPECT_TRUE(commands[0].startsWith(QStringLiteral("FILE ")));
    EXPECT_TRUE(commands[1].startsWith(QStringLiteral("\"FILE\" ")));
    // Kept as text without a warning; nothing of the hydraulics file is kept.
    EXPECT_TRUE(result.clean) << messagesOf(result);
}

TEST(EpanetInpImporter, EnergyPricePatternWithoutPriceIsDroppedWithAWarning)
{
    const std::string pumps = "PU1 R2 J1 POWER 5";
    // PR is assigned to the pump, but neither the pump nor the global setting has a price. A base
    // price of 0 times the multipliers 1 or 2 stays 0, so the pattern has no effect and the pump
    // is left on the global price.
    const EpanetResultImport noPrice = importInpText(
        pumpNetwork("LPS", pumps, "[PATTERNS]\n PR 1 2\n\n[ENERGY]\n PUMP PU1 PATTERN PR\n"));
    ASSERT_IMPORTED(noPrice);
    EXPECT_EQ(noPrice.network.pumps[0].energyPriceInputType,
              HydraulicLinkPumpEnergyPriceInputType::Global);
    EXPECT_TRUE(noPrice.network.pumps[0].energyPricePatternUuid.isNull());
    EXPECT_FALSE(noPrice.clean);
    ASSERT_EQ(importDiagnostics(noPrice).size(), 1);
    EXPECT_EQ(importDiagnostics(noPrice)[0].message,
              QStringLiteral("Pump PU1 has an energy-price pattern with zero effective base price; "
                             "the no-effect pattern was omitted."));
    EXPECT_EQ(importDiagnostics(noPrice)[0].backendFunction, QStringLiteral("INP import"));

    // The same pump with a global price of 0.1: the pattern now matters, so the pump changes to
    // its own pattern pricing and takes over 0.1 as its base price, which the pattern scales.
    const EpanetResultImport globalPrice = importInpText(
        pumpNetwork("LPS", pumps,
                    "[PATTERNS]\n PR 1 2\n\n[ENERGY]\n GLOBAL PRICE 0.1\n PUMP PU1 PATTERN PR\n"));
    ASSERT_IMPORTED(globalPrice);
    const HydraulicLinkPump& pump = globalPrice.network.pumps[0];
    EXPECT_EQ(pump.energyPriceInputType, HydraulicLinkPumpEnergyPriceInputType::Pattern);
    EXPECT_DOUBLE_EQ(pump.energyPricePerKwh, 0.1);
    EXPECT_EQ(pump.energyPricePatternUuid, globalPrice.network.timePatterns[0].uuid);
    // The map notes that importDiagnostics leaves out do not count against clean.
    EXPECT_TRUE(globalPrice.clean);
}

TEST(EpanetInpImporter, ALaterFailureKeepsEarlierWarningsAndComesLast)
{
    // Two problems in one text: the price pattern without a price raises a warning, then the
    // control that gives pipe P1 the setting 5 makes the import fail. The order of the diagnostics
    // has to follow that sequence.
    const EpanetResultImport result =
        importInpText(pumpNetwork("LPS", "PU1 R2 J1 POWER 5",
                                  "[PATTERNS]\n PR 1 2\n\n[ENERGY]\n PUMP PU1 PATTERN "
                                  "PR\n\n[CONTROLS]\n LINK P1 5 AT TIME 1\n"));
    EXPECT_FALSE(result.status.ok);
    EXPECT_FALSE(result.clean);
    ASSERT_EQ(importDiagnostics(result).size(), 2);
    EXPECT_TRUE(importDiagnostics(result)[0].message.startsWith(QStringLiteral("Pump PU1")));
    EXPECT_EQ(importDiagnostics(result)[1].message, result.status.message);
    EXPECT_EQ(importDiagnostics(result)[1].severity, HydraulicSimulationDiagnosticSeverity::Error);
    // What was imported before the failing step stays in the network.
    EXPECT_EQ(result.network.pumps.size(), 1);
    EXPECT_EQ(result.network.titleLine1, QStringLiteral("Pump station"));
}

// The engine reads at most 1023 bytes of a line, its line end included, and
// takes the rest as a line of its own; its report quotes the pieces without
// a line number.
TEST(EpanetInpImporter, ALineLongerThanTheEngineReadsIsNamedInTheRefusal)
{
    const std::string network = "[JUNCTIONS]\nJ1 10\n[RESERVOIRS]\nR1 50\n[PIPES]\nP1 R1 J1 100 100 100\n";
    // Sixteen characters, the last one the semicolon that starts a comment, so padding with c
    // lengthens the line without changing the tank.
    const std::string tank = "T1 10 2 0 4 10 ;";
    struct Case {
        const char* name;
        std::string lines;  // from line 7
        QString section;    // of line 8, the long one; empty: the file imports
        bool engineNamesCut; // the first piece holds tokens
    };
    // The two cases of 1022 bytes sit on either side of the limit: 16 characters and 1006 of
    // padding make 1022, LF brings that to 1023, which fits, and CR LF to 1024, one too many.
    // After [END] the length no longer matters.
    const Case cases[] = {
        {"a tank line with a long comment", "[TANKS]\n" + tank + std::string(1100, 'c') + "\n", "[TANKS]", true},
        // The rest becomes the second title line, which is no error.
        {"a title line", "[TITLE]\n" + std::string(1100, 't') + "\n", "[TITLE]", true},
        // The first piece is all comment; the rest is read as a junction.
        {"a comment line", "[JUNCTIONS]\n;" + std::string(1100, 'c') + " J2 5\n", "[JUNCTIONS]", false},
        {"1022 bytes and CR LF", "[TANKS]\r\n" + tank + std::string(1022 - tank.size(), 'c') + "\r\n",
         "[TANKS]", true},
        {"1022 bytes and LF", "[TANKS]\n" + tank + std::string(1022 - tank.size(), 'c') + "\n", "", false},
        {"a long line after [END]", "[END]\n" + tank + std::string(1100, 'c') + "\n", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EpanetResultImport result = importInpText(network + c.lines + "[END]\n");
        const std::string details = result.status.details.join("\n").toStdString();
        if (c.section.isEmpty()) {
            EXPECT_TRUE(result.status.ok) << details;
            continue;
        }
        ASSERT_FALSE(result.status.ok);
        EXPECT_EQ(result.status.message, "Failed to open EPANET INP file");
        EXPECT_TRUE(result.network.junctions.isEmpty());
        ASSERT_FALSE(result.status.details.isEmpty());
        // The entry that names the line has to come first, ahead of what the engine reports about
        // the pieces.
        EXPECT_EQ(result.status.details.first(),
                  "Line 8 in the " + c.section
                      + " section is longer than the 1023 bytes, line end included, that the engine reads as one "
                        "line.");
        // contains() compares whole entries. The engine's own complaint is expected only if the
        // first piece holds tokens; for the comment line it has to be absent.
        EXPECT_EQ(result.status.details.contains("too many characters in input line section: " + c.section),
                  c.engineNamesCut)
            << details;
    }
}

// The engine ends a line at LF only: a file whose lines end in CR alone is
// one line to it, read in one piece or in many, and the refusal says why;
// so it does when an editor added a final LF or some lines end otherwise.
TEST(EpanetInpImporter, AFileWhoseLinesEndMostlyInCrAloneIsRefusedSayingWhy)
{
    // With its 200 junctions this part has 1504 bytes and no LF, so the engine reads it in several
    // pieces. The text with J1 alone has 72 bytes and is read in one.
    std::string many = "[JUNCTIONS]\r";
    for (int i = 1; i <= 200; ++i)
        many += "J" + std::to_string(i) + " 10\r";
    const std::string network = "[RESERVOIRS]\rR1 50\r[PIPES]\rP1 R1 J1 100 100 100\r[END]\r";
    // Five of the seven line ends are a bare CR, one is CR LF and one is LF, so CR alone is in the
    // majority.
    const std::string mixed = "[JUNCTIONS]\rJ1 10\r[RESERVOIRS]\rR1 50\r\n[PIPES]\nP1 R1 J1 100 100 100\r[END]\r";
    for (const std::string& text : {"[JUNCTIONS]\rJ1 10\r" + network, many + network,
                                    "[JUNCTIONS]\rJ1 10\r" + network + "\n", mixed}) {
        // Only the beginning, to keep the text with 200 junctions out of the failure output.
        SCOPED_TRACE(text.substr(0, 60));
        const EpanetResultImport result = importInpText(text);
        ASSERT_FALSE(result.status.ok);
        // The message starts with the file name, here the default of importInpText.
        EXPECT_EQ(result.status.message, "network.inp cannot be imported: its lines end in CR alone (carriage "
                                         "return), which the engine does not read as line ends");
        EXPECT_TRUE(result.network.junctions.isEmpty());
    }
    // Mostly LF: refused for what it lacks, not for its few CR ends.
    const EpanetResultImport empty = importInpText("[TITLE]\rold\r\n[JUNCTIONS]\n\n[END]\n");
    ASSERT_FALSE(empty.status.ok);
    EXPECT_EQ(empty.status.message, "network.inp does not contain a network: no junction, reservoir or tank");
}

TEST(EpanetInpImporter, ManyLongLinesAreCounted)
{
    std::string text = "[JUNCTIONS]\n";
    for (int i = 1; i <= 7; ++i)
        text += "J" + std::to_string(i) + " 10 ;" + std::string(1100, 'c') + "\n";
    const EpanetResultImport result = importInpText(text + "[END]\n");
    ASSERT_FALSE(result.status.ok);
    // Five named lines and one count make six entries; the engine's messages may follow, so the
    // size has only a lower bound.
    ASSERT_GE(result.status.details.size(), 6);
    EXPECT_TRUE(result.status.details.at(4).startsWith("Line 6 in the [JUNCTIONS] section is longer"));
    EXPECT_EQ(result.status.details.at(5), "2 more lines are longer than that.");
}

// The engine reads a line only up to a zero byte: the import takes the line
// as the engine read it and names it, with what was read, what was not and
// the entity the network lacks for it, whether the file imports or is
// refused; a tab shows as <TAB>; many such lines are counted.
TEST(EpanetInpImporter, ALineHoldingAZeroByteIsNamedWithWhatTheEngineReadOfIt)
{
    using namespace std::string_literals;
    // The s suffix matters in the texts below: it keeps the full length of a literal, while a
    // plain C string would end at the first zero byte. Let no digit from 0 to 7 follow \0
    // directly, or it becomes part of the escape. These seven lines put the first appended line at
    // number 8.
    const std::string network = "[JUNCTIONS]\n J1 10\n J2 5\n[RESERVOIRS]\n R1 50\n[PIPES]\n P1 R1 J1 100 100 100\n"s;
    // pipes is the expected number of pipes: 1 if only P1 is there, 2 if P2 was complete before
    // its zero byte.
    const struct {
        std::string text;
        qsizetype pipes;
        const char* warning;
    } cases[] = {
        {network + " P2 J1\0 J2 100 200 100\n"s, 1,
         "Line 8 in the [PIPES] section holds a zero byte, where the engine stops reading a line: it read \" P2 J1\" "
         "and not \" J2 100 200 100\" after it, so the pipe P2 is not in the network"},
        {network + " P10 \tJ2\0 100 200 100\n"s, 1,
         "Line 8 in the [PIPES] section holds a zero byte, where the engine stops reading a line: it read \" P10 "
         "<TAB>J2\" and not \" 100 200 100\" after it, so the pipe P10 is not in the network"},
        // The junction is made, without its base demand.
        {network + "[JUNCTIONS]\n J3 10\0 5\n"s, 1,
         "Line 9 in the [JUNCTIONS] section holds a zero byte, where the engine stops reading a line: it read \" J3 "
         "10\" and not \" 5\" after it"},
        {"[JUNCTIONS]\n J1 10\n J2 5\n[RESERVOIRS]\n R1 50\n[PIPES]\0 ;mains\n P1 R1 J1 100 100 100\n"s, 1,
         "Line 6 in the [PIPES] section holds a zero byte, where the engine stops reading a line: it read \"[PIPES]\" "
         "and not \" ;mains\" after it"},
        // Blanks and zero bytes after it hold nothing.
        {network + " P2 J1 J2 100 200 100\t;new\0\t\0 \n"s, 2,
         "Line 8 in the [PIPES] section holds a zero byte, where the engine stops reading a line: it read \" P2 J1 J2 "
         "100 200 100<TAB>;new\" and nothing after it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        const EpanetResultImport cut = importInpText(c.text + "[END]\n"s);
        // A zero byte alone refuses nothing: if the engine accepts what it read, the import
        // succeeds with a warning and is no longer clean.
        ASSERT_IMPORTED(cut);
        EXPECT_EQ(cut.network.pipes.size(), c.pipes) << "a short line makes no pipe, as the engine reads it";
        EXPECT_FALSE(cut.clean);
        // messagesOf ends each message with a line feed, so including it in the search proves that
        // the message stops there, for instance that no missing entity is claimed for J3.
        EXPECT_NE(messagesOf(cut).find(c.warning + "\n"s), std::string::npos) << messagesOf(cut);
    }

    // Here the shortened line is an error to the engine, so the same explanation has to appear
    // among the details of the refusal, there with a final full stop.
    const struct {
        std::string text;
        const char* detail;
    } refusals[] = {
        // [TAGS] refuses a line of two words.
        {network + "[TAGS]\n NODE J1\0 zone\n"s,
         "Line 9 in the [TAGS] section holds a zero byte, where the engine stops reading a line: it read \" NODE J1\" "
         "and not \" zone\" after it."},
        // A header cut short names no section the engine knows.
        {network + "[PIP\0ES]\n P2 J1 J2 100 200 100\n"s,
         "Line 8 in a section the engine does not know holds a zero byte, where the engine stops reading a line: it "
         "read \"[PIP\" and not \"ES]\" after it."},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.detail);
        const EpanetResultImport refused = importInpText(c.text + "[END]\n"s);
        ASSERT_FALSE(refused.status.ok);
        EXPECT_TRUE(refused.status.details.contains(QString::fromUtf8(c.detail)))
            << refused.status.details.join('\n').toStdString();
    }

    // The zero byte comes before [TITLE], so the engine reads an empty line, the section stays
    // [JUNCTIONS] and the lines for J3 to J9 still make junctions.
    std::string many = "\0[TITLE]\n"s;
    for (int i = 3; i <= 9; ++i)
        many += " J" + std::to_string(i) + " 10\0\n"s;
    const EpanetResultImport counted = importInpText(network + "[JUNCTIONS]\n"s + many + "[END]\n\0\n"s);
    ASSERT_IMPORTED(counted);
    // J1 and J2 from the network and J3 to J9 from the loop.
    EXPECT_EQ(counted.network.junctions.size(), 9);
    EXPECT_TRUE(messagesOf(counted).find("8 lines hold a zero byte, where the engine stops reading a line: on line 9 "
                                         "in the [JUNCTIONS] section it read \"\" and not \"[TITLE]\" after it; on "
                                         "line 10 in the [JUNCTIONS] section it read \" J3 10\" and nothing after "
                                         "it; on line 11 in the [JUNCTIONS] section it read \" J4 10\" and nothing "
                                         "after it; on line 12 in the [JUNCTIONS] section it read \" J5 10\" and "
                                         "nothing after it; on line 13 in the [JUNCTIONS] section it read \" J6 10\" "
                                         "and nothing after it; and 3 more lines\n")
                != std::string::npos)
        << messagesOf(counted);
}

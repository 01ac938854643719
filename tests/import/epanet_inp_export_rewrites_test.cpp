/*
 * Checks functions that take INP text and return it with certain sections rewritten: rule times,
 * demands, options, report commands, map labels and backdrop, and reactions. New lines come from
 * the model or the report options and replace the old lines of the same section or key, while the
 * rest of the text passes through unchanged. As text goes in and comes out, the calls can be
 * chained, as one test does with demands and map sections. The map rewrite also appends to a list
 * from the caller, where it warns of cuts, replaced quotes and comment signs.
 */
#include "import/epanet_inp_export_rewrites.h"

#include <gtest/gtest.h>

using namespace epanet_inp_export;

namespace {

// Joins without a newline at the end, so the comparisons are exact to the last character.
QString lines(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list.join(QLatin1Char('\n'));
}

HydraulicDemand demand(double base, HydraulicTimePatternMode mode, const QUuid& pattern,
                       const char* name)
{
    HydraulicDemand category;
    category.baseDemandM3PerH = base;
    category.patternMode = mode;
    category.patternUuid = pattern;
    category.categoryName = QString::fromUtf8(name);
    return category;
}

} // namespace

TEST(EpanetInpExportRewrites, FillAndDrainTimesBecomeDecimalHours)
{
    const QString text =
        lines({"[RULES]", "RULE 1", "IF TANK T1 FILLTIME >= 2:30:00",
               "AND TANK T2 DRAINTIME < 0:45", "AND TANK T3 FILLTIME > 200",
               "AND SYSTEM CLOCKTIME >= 6:00:00", "[CONTROLS]", " X FILLTIME 1:00"});
    // 2:30:00 becomes 2 + 30/60 = 2.5 and 0:45 becomes 0.75. A value that is already a number, a
    // clock time and a line outside [RULES] must come through untouched.
    EXPECT_EQ(normalizeSavedRuleFillDrainTimes(text),
              lines({"[RULES]", "RULE 1", "IF TANK T1 FILLTIME >= 2.5",
                     "AND TANK T2 DRAINTIME < 0.75", "AND TANK T3 FILLTIME > 200",
                     "AND SYSTEM CLOCKTIME >= 6:00:00", "[CONTROLS]", " X FILLTIME 1:00"}));
}

TEST(EpanetInpExportRewrites, DemandCategoriesAreWrittenFromTheModel)
{
    NetworkHydraulic network;
    HydraulicPatternTime daily;
    daily.id = QStringLiteral("DAILY");
    daily.uuid = QUuid::createUuid();
    // This ID is the one the writer would pick for its own constant pattern, so the writer must
    // move on to the suffix _1.
    HydraulicPatternTime clash;
    clash.id = QStringLiteral("__ZARVO_CONSTANT");
    clash.uuid = QUuid::createUuid();
    network.timePatterns = {daily, clash};
    network.defaultDemandPatternUuid = daily.uuid;
    HydraulicNodeJunction junction;
    junction.id = QStringLiteral("J1");
    junction.demands = {
        demand(1.5, HydraulicTimePatternMode::Constant, QUuid(), "Residential"),
        demand(1.0 / 3.0, HydraulicTimePatternMode::Constant, QUuid(), ""),
        demand(0.0, HydraulicTimePatternMode::TimePattern, daily.uuid, ""),
        demand(2.0, HydraulicTimePatternMode::TimePattern, QUuid::createUuid(), "Bad\nline"),
    };
    network.junctions = {junction};
    const QString text = lines({"[DEMANDS]", ";old", " J1 9 X", "", "[END]"});
    // With a default pattern set, a blank pattern field would mean that default, so constant
    // demands name a pattern of their own. The fourth demand's pattern is not in the network, so
    // its field stays blank. The line break in its name becomes a space, and 1/3 keeps 16 digits.
    EXPECT_EQ(preserveDemandCategories(text, network),
              lines({"[DEMANDS]", ";;Junction\tDemand\tPattern\tCategory",
                     " J1\t1.5\t__ZARVO_CONSTANT_1\t;Residential", " J1\t0.3333333333333333\t__ZARVO_CONSTANT_1",
                     " J1\t0\tDAILY", " J1\t2\t\t;Bad line", "", "[END]"}));

    network.defaultDemandPatternUuid = QUuid();
    // Without a default, a blank field already means a constant demand.
    EXPECT_TRUE(
        preserveDemandCategories(text, network).contains(QStringLiteral(" J1\t1.5\t\t;")));
    EXPECT_EQ(preserveDemandCategories(lines({"[JUNCTIONS]"}), network), lines({"[JUNCTIONS]"}));
}

TEST(EpanetInpExportRewrites, SentinelPatternLineOpensTheOptions)
{
    EXPECT_EQ(insertDefaultPatternSentinel(lines({"[OPTIONS]", " UNITS CMH"}),
                                           QStringLiteral("__ZARVO_NO_DEFAULT")),
              lines({"[OPTIONS]", " PATTERN             __ZARVO_NO_DEFAULT", " UNITS CMH"}));
}

TEST(EpanetInpExportRewrites, ReportCommandsReplaceLinesOfTheirKey)
{
    // The key is what two commands must share to replace each other: upper case, single spaces and
    // no value. FILE leaves out its whole argument, but NODES keeps its IDs, so lists of different
    // nodes can stand side by side.
    EXPECT_EQ(reportCommandKey(QStringLiteral("pressure  precision 3")),
              QStringLiteral("PRESSURE PRECISION"));
    EXPECT_EQ(reportCommandKey(QStringLiteral("File a b")), QStringLiteral("FILE"));
    EXPECT_EQ(reportCommandKey(QStringLiteral("Nodes J1  J2")), QStringLiteral("NODES J1 J2"));
    const QString text = lines(
        {"[REPORT]", " FILE engine.rpt", " PRESSURE PRECISION 2", " STATUS YES", "", "[END]"});
    // Both precision commands have one key, so the last one wins, 4, and the line with 2 goes too.
    // The line break inside the QUALITY command becomes a space, or [JUNCTIONS] would open a
    // section.
    EXPECT_EQ(mergeReportCommands(text, {QStringLiteral("FILE results.rpt"),
                                         QStringLiteral("PRESSURE PRECISION 3"),
                                         QStringLiteral("pressure precision 4"),
                                         QStringLiteral("QUALITY ABOVE 0.5\n[JUNCTIONS]")}),
              lines({"[REPORT]", " STATUS YES", "", " FILE results.rpt", " pressure precision 4",
                     " QUALITY ABOVE 0.5 [JUNCTIONS]", "[END]"}));

    // Tokens as the engine reads them: a no-break space stays inside an ID,
    // and a comment is no command that replaces the lines of no token.
    EXPECT_EQ(reportCommandKey(QStringLiteral("Nodes J\u00A01\t J")), QStringLiteral("NODES J\u00A01 J"));
    EXPECT_EQ(mergeReportCommands(lines({"[REPORT]", " NODES J 1", "", "[END]"}),
                                  {QStringLiteral("NODES\t J\u00A01  "), QStringLiteral("; note")}),
              lines({"[REPORT]", " NODES J 1", "", " NODES J\u00A01", " ; note", "[END]"}));
}

TEST(EpanetInpExportRewrites, FrictionFactorLinesFollowOptionsAndCommands)
{
    HydraulicSimulationReportOptions options;
    options.frictionFactor.enabled = false;
    const QString text = lines({"[REPORT]", " F-FACTOR YES", " STATUS NO", "[END]"});
    EXPECT_EQ(preserveFrictionReportField(text, options),
              lines({"[REPORT]", " STATUS NO", " F-FACTOR NO", "[END]"}));
    // enabled is still false, but with this command and a lower limit set the section says YES,
    // followed by the command and then the limit.
    options.backendCommands = {QStringLiteral("F-FACTOR PRECISION 2")};
    options.frictionFactor.below = 0.25;
    EXPECT_EQ(preserveFrictionReportField(text, options),
              lines({"[REPORT]", " STATUS NO", " F-FACTOR YES", " F-FACTOR PRECISION 2",
                     " F-FACTOR BELOW 0.25", "[END]"}));
}

TEST(EpanetInpExportRewrites, MapSectionsAreWrittenInDegreesAndCannotBeBrokenByText)
{
    NetworkHydraulic network;
    HydraulicNodeJunction junction;
    junction.id = QStringLiteral("J1");
    junction.uuid = QUuid::createUuid();
    network.junctions = {junction};
    HydraulicMapLabel anchored;
    anchored.coordinate.longitude = -85.123456789012;
    anchored.coordinate.latitude = 36.5;
    anchored.text = QStringLiteral("Say \"hi\"\n[JUNCTIONS]");
    anchored.anchorNodeUuid = junction.uuid;
    HydraulicMapLabel orphan;
    orphan.text = QStringLiteral("Orphan");
    orphan.anchorNodeUuid = QUuid::createUuid();
    network.mapLabels = {anchored, orphan};
    const QString text = lines({"[LABELS]", " 1 2 \"old\"", "[BACKDROP]", " UNITS FEET", "[END]"});
    QList<HydraulicSimulationDiagnostic> cuts;
    // The old FEET goes because positions are now written as longitude and latitude. The orphan's
    // anchor is not in the network, so its label is written without a node.
    EXPECT_EQ(preserveMapLayoutSections(text, network, cuts),
              lines({"[LABELS]", "-85.123456789012 36.5 \"Say 'hi' [JUNCTIONS]\" J1",
                     "0 0 \"Orphan\"", "", "[BACKDROP]", "UNITS DEGREES", "", "[END]"}));

    NetworkHydraulic empty;
    empty.mapBackdrop.present = true;
    // Each of the two line break characters becomes a space; left in, [END] would start a line of
    // its own like a section header.
    empty.mapBackdrop.imageFile = QStringLiteral("plan\r\n[END].png");
    empty.mapBackdrop.upperRight.longitude = 1.5;
    // Unlike demands, a backdrop is added at the end when the text has no section for it.
    EXPECT_EQ(preserveMapLayoutSections(lines({"[JUNCTIONS]"}), empty, cuts),
              lines({"[JUNCTIONS]", "[BACKDROP]", "DIMENSIONS 0 0 1.5 0", "UNITS DEGREES",
                     "FILE plan  [END].png", "OFFSET 0 0", ""}));
    // The quotes of a label are changed, never silently.
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].message, QStringLiteral("A map label text was written as \"Say 'hi' [JUNCTIONS]\": it stands "
                                              "between double quotes in an EPANET INP file, so each '\"' in it "
                                              "became an apostrophe"));

    // A ';' in a backdrop file name would start a comment: said, not hidden.
    cuts.clear();
    empty.mapBackdrop.imageFile = QStringLiteral("plan;v2.png");
    EXPECT_TRUE(preserveMapLayoutSections(lines({"[END]"}), empty, cuts).contains(QStringLiteral("\nFILE plan;v2.png\n")));
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].message, QStringLiteral("The backdrop file name holds a ';' outside double quotes, which starts a "
                                              "comment in an EPANET INP file: its line reads back as \"FILE plan\""));
    cuts.clear();
    empty.mapBackdrop.imageFile = QStringLiteral("\"plan;v2\".png");
    // Between double quotes the ';' starts no comment, so there is nothing to warn of.
    preserveMapLayoutSections(lines({"[END]"}), empty, cuts);
    EXPECT_TRUE(cuts.isEmpty());
}

TEST(EpanetInpExportRewrites, TextsTooLongForALineAreCutToFitWithAWarning)
{
    NetworkHydraulic network;
    network.name = QStringLiteral("Net");
    HydraulicNodeJunction junction;
    junction.id = QStringLiteral("J1");
    junction.uuid = QUuid::createUuid();
    junction.demands = {demand(1.0, HydraulicTimePatternMode::Constant, QUuid(), ""),
                        demand(2.0, HydraulicTimePatternMode::Constant, QUuid(), "")};
    junction.demands[0].categoryName = QString(2000, QLatin1Char('c'));
    junction.demands[1].categoryName = QString(15, QLatin1Char('d')) + QString(10, QChar(0xe9));   // 35 bytes
    network.junctions = {junction};
    HydraulicMapLabel label;
    label.id = QStringLiteral("L1");
    label.uuid = QUuid::createUuid();
    label.text = QString(700, QChar(0xe9));   // 1400 bytes: never cut inside a character
    label.anchorNodeUuid = junction.uuid;
    network.mapLabels = {label};
    network.mapBackdrop.present = true;
    network.mapBackdrop.imageFile = QString(1017, QLatin1Char('f'));   // "FILE " + 1017 bytes fits

    QList<HydraulicSimulationDiagnostic> cuts;
    const QString text = preserveMapLayoutSections(
        preserveDemandCategories(lines({"[DEMANDS]", "[END]"}), network), network, cuts);
    const QStringList written = text.split(QLatin1Char('\n'));
    for (const QString& line : written)
        EXPECT_LE(line.toUtf8().size(), 1022) << line.left(20).toStdString();
    // A name keeps the 31 bytes the engine holds, cut at a character's end.
    EXPECT_EQ(written.at(2), QStringLiteral(" J1\t1\t\t;") + QString(31, QLatin1Char('c')));
    // 15 bytes of d and 8 two-byte characters make exactly 31; the other two are dropped.
    EXPECT_EQ(written.at(3), QStringLiteral(" J1\t2\t\t;") + QString(15, QLatin1Char('d')) + QString(8, QChar(0xe9)));
    const QString labelLine = written.filter(QStringLiteral("\" J1")).value(0);
    EXPECT_TRUE(labelLine.startsWith(QStringLiteral("0 0 \"") + QChar(0xe9)));
    EXPECT_FALSE(labelLine.contains(QChar::ReplacementCharacter));
    // The line may have 1022 bytes, less 9 for the position, the quotes and the node: 1013 are
    // left, which hold 506 two-byte characters, 1012 bytes.
    EXPECT_EQ(labelLine.toUtf8().size(), 1021);   // one byte short of a two-byte character
    EXPECT_TRUE(written.contains(QStringLiteral("FILE ") + QString(1017, QLatin1Char('f'))));

    // Category names are cut without an entry in the list, so the label's is the only one.
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].message, QStringLiteral("A map label text was cut to 1012 of its 1400 bytes to fit "
                                              "one line of the EPANET INP file"));
    EXPECT_EQ(cuts[0].entityId, QStringLiteral("L1"));
    for (const HydraulicSimulationDiagnostic& cut : cuts)
        EXPECT_EQ(cut.severity, HydraulicSimulationDiagnosticSeverity::Warning);

    network.mapBackdrop.imageFile += QStringLiteral("ff");
    cuts.clear();
    // The name is now 1019 bytes, and 5 for FILE and its space leave room for 1017.
    EXPECT_TRUE(preserveMapLayoutSections(lines({"[END]"}), network, cuts)
                    .contains(QStringLiteral("FILE ") + QString(1017, QLatin1Char('f')) + QLatin1Char('\n')));
    ASSERT_EQ(cuts.size(), 2);
    EXPECT_EQ(cuts[1].entityType, HydraulicSimulationStatusEnums::EntityType::Network);
    EXPECT_EQ(cuts[1].message, QStringLiteral("The backdrop file name was cut to 1017 of its 1019 bytes to "
                                              "fit one line of the EPANET INP file"));
}

TEST(EpanetInpExportRewrites, ReactionsAreOneSectionOfGlobalsAndOverrides)
{
    NetworkHydraulic network;
    network.reactionBulkOrder = 2.0;
    network.reactionGlobalBulkCoefficient = -0.5;
    network.reactionGlobalTankBulkCoefficient = -0.1;
    network.reactionGlobalWallCoefficient = -1.0;
    network.reactionRoughnessCorrelation = 0.3;
    HydraulicLinkPipe pipe;
    pipe.id = QStringLiteral("P1");
    pipe.bulkReactionCoefficient = -9.0;   // not an override: the global holds
    network.pipes = {pipe};
    HydraulicNodeTank tank;
    tank.id = QStringLiteral("T1");
    // Copied before the override is set, so T1 keeps the global tank value and T2 gets its own.
    HydraulicNodeTank overridden = tank;
    overridden.id = QStringLiteral("T2");
    overridden.overrideBulkReaction = true;
    overridden.bulkReactionCoefficient = -0.25;
    network.tanks = {tank, overridden};
    const QString text = lines({"[REACTIONS]", " GLOBAL BULK 0", "", "[REACTIONS]", " BULK\tP1\t-9", "",
                                "[ENERGY]", "[END]"});
    // Both old sections become one at the place of the first, and P1's old BULK line goes because
    // the pipe has no override. The global tank coefficient is written as a TANK line for each
    // tank without its own value.
    EXPECT_EQ(preserveReactions(text, network),
              lines({"[REACTIONS]", " ORDER BULK 2", " ORDER WALL 1", " ORDER TANK 1", " GLOBAL BULK -0.5",
                     " GLOBAL WALL -1", " ROUGHNESS CORRELATION 0.3", " TANK\tT1\t-0.1", " TANK\tT2\t-0.25", "",
                     "[ENERGY]", "[END]"}));
    EXPECT_EQ(preserveReactions(lines({"[ENERGY]"}), network), lines({"[ENERGY]"}));
}

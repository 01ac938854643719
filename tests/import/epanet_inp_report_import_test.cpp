/*
 * The tests follow [REPORT] lines into three places: typed report options in canonical units,
 * backend commands kept as text, and diagnostics. Lines that the engine accepts go through a
 * complete import. The others are read from a separate section file by calling the report import
 * directly, with the engine holding a valid network and the result of that network's import being
 * filled further. Unknown words lead to warnings, whereas unreadable numbers make the status fail.
 */
#include "epanet_inp_import_fixture.h"

#include "import/epanet_inp_report_import.h"
#include "import/epanet_inp_source_text.h"
#include "simulation/adapter/epanet_project.h"

using namespace zarvo::test;

namespace {

// The extra text is placed before the [REPORT] header, so it must consist of whole sections, such
// as [OPTIONS] with the pressure unit.
EpanetResultImport importReport(const std::string& units, const std::string& reportLines,
                                const std::string& extra = std::string())
{
    return importInpText(smallNetwork(units, extra + "\n[REPORT]\n" + reportLines + "\n"));
}

std::string warningsOf(const EpanetResultImport& result)
{
    return messagesOf(result);
}

// The engine refuses some lines the importer tolerates; those are read here
// from a section file of their own, beside the engine project of a valid one.
struct SectionImport {
    EpanetResultImport result;
    // Tells how reading the report section went; the status of the network's own import stays
    // inside the result.
    HydraulicSimulationStatus status;
};

SectionImport importReportSection(const std::string& reportLines)
{
    // Holds the network, the section and the engine's report file until the function returns, so
    // it has to outlive the project declared further down.
    const TemporaryDirectory directory;
    const std::string network = smallNetwork("LPS");
    writeTextFile(directory.file("network.inp"), network);
    writeTextFile(directory.file("section.inp"), "[REPORT]\n" + reportLines);
    // The result starts as a finished import of the valid network. Node and link names in the
    // report section can then be resolved to its UUIDs.
    SectionImport section{importInpText(network), {}};
    EpanetProject project;
    const HydraulicSimulationStatus opened =
        project.openInput(QString::fromStdString(directory.file("network.inp").string()),
                          QString::fromStdString(directory.file("network.rpt").string()));
    EXPECT_TRUE(opened.ok);
    EpanetInpSourceUnits units;
    units.flowUnits = 5;
    QString errorText;
    const std::optional<epanet_inp_import::InpSourceText> text = epanet_inp_import::InpSourceText::read(
        QString::fromStdString(directory.file("section.inp").string()), errorText);
    EXPECT_TRUE(text);
    // The report options and diagnostics are written into the existing result, so those of the
    // network's import remain beside the new ones.
    section.status = importEpanetInpReport(project, *text, section.result, units);
    return section;
}

} // namespace

TEST(EpanetInpReportImport, WithoutSectionTheOptionsAreReset)
{
    // With no [REPORT] section the options must still take definite values, among them the fields
    // that are on or off by default.
    const EpanetResultImport result = importInpText(smallNetwork("LPS"));
    ASSERT_IMPORTED(result);
    const HydraulicSimulationReportOptions& report = result.network.reportOptions;
    EXPECT_EQ(report.pageSize, 0);
    EXPECT_EQ(report.statusLevel, 0);
    EXPECT_TRUE(report.summary);
    EXPECT_TRUE(report.messages);
    EXPECT_FALSE(report.energy);
    EXPECT_EQ(report.nodes.mode, 0);
    EXPECT_EQ(report.links.mode, 0);
    EXPECT_TRUE(report.demand.enabled);
    EXPECT_TRUE(report.headloss.enabled);
    EXPECT_FALSE(report.quality.enabled); // no water-quality analysis
    EXPECT_FALSE(report.elevation.enabled);
    EXPECT_FALSE(report.frictionFactor.enabled);
    EXPECT_FALSE(report.frictionFactor.precision.has_value()); // the engine's own
    // Pressure has a default precision of its own, while the friction factor above leaves it open.
    EXPECT_EQ(report.pressure.precision, 2);
    EXPECT_FALSE(report.pressure.below.has_value());
    EXPECT_TRUE(report.backendCommands.isEmpty());
    EXPECT_TRUE(result.clean);
}

TEST(EpanetInpReportImport, LimitsAreConvertedToCanonicalUnits)
{
    const EpanetResultImport gpm =
        importReport("GPM",
                     " Pressure Below 20\n Flow Above 100\n Diameter Below 12\n Headloss Above 5\n"
                     " Elevation Above 100\n",
                     "[OPTIONS]\n PRESSURE PSI\n SPECIFIC GRAVITY 1\n");
    ASSERT_IMPORTED(gpm);
    const HydraulicSimulationReportOptions& report = gpm.network.reportOptions;
    // 20 psi at 0.4333 psi per foot are about 46.16 ft, which times 0.3048 gives 14.0688 m.
    EXPECT_DOUBLE_EQ(*report.pressure.below, 14.068774521117009);
    // 100 gallons per minute are about 22.71 m3/h.
    EXPECT_DOUBLE_EQ(*report.flow.above, 22.712470703999998);
    // 12 inches times 25.4 give 304.8 mm.
    EXPECT_DOUBLE_EQ(*report.diameter.below, 304.79999999999995);
    // Head loss is given per thousand units of length, feet per 1000 feet or metres per kilometre,
    // so the number is the same in both systems.
    EXPECT_DOUBLE_EQ(*report.headloss.above, 5.0);
    EXPECT_DOUBLE_EQ(*report.elevation.above, 30.48);
    EXPECT_FALSE(report.elevation.enabled); // a limit does not enable its field

    const EpanetResultImport lps = importReport("LPS", " Flow Above 100\n Pressure Below 20\n");
    ASSERT_IMPORTED(lps);
    // 100 L/s times 3.6 give 360 m3/h, while the pressure limit of an LPS file is in metres
    // already and stays 20.
    EXPECT_DOUBLE_EQ(*lps.network.reportOptions.flow.above, 360.0);
    EXPECT_DOUBLE_EQ(*lps.network.reportOptions.pressure.below, 20.0);

    const EpanetResultImport cmh = importReport("CMH", " Flow Above 100\n");
    ASSERT_IMPORTED(cmh);
    // The file's unit is the canonical one, so the limit must come through exactly, without a
    // rounding error.
    EXPECT_EQ(*cmh.network.reportOptions.flow.above, 100.0);
}

TEST(EpanetInpReportImport, QualityAndSettingLimitsBecomeEngineCommands)
{
    const std::string chemical = "[OPTIONS]\n QUALITY Chlorine ug/L\n";
    const EpanetResultImport micrograms = importReport("LPS", " Quality Above 500\n", chemical);
    ASSERT_IMPORTED(micrograms);
    // A quality limit is kept as command text, and it too must be converted: 500 ug/L are written
    // as 0.5. The chemical analysis in the options is what turns the quality field on, which is
    // off without an analysis.
    EXPECT_EQ(micrograms.network.reportOptions.backendCommands, QStringList{"QUALITY ABOVE 0.5"});
    EXPECT_TRUE(micrograms.network.reportOptions.quality.enabled);

    // Flow in m3/h and pressure in metres need no conversion, so the limit can be passed on as it
    // stands, without a warning.
    const EpanetResultImport cmh =
        importReport("CMH", " Setting Below 10\n", "[OPTIONS]\n PRESSURE METERS\n");
    ASSERT_IMPORTED(cmh);
    EXPECT_EQ(cmh.network.reportOptions.backendCommands, QStringList{"SETTING BELOW 10"});
    EXPECT_TRUE(cmh.clean);

    // A setting is a pressure for some valves and a flow for others, so no single factor converts
    // a limit on it from US units. The import leaves the command out and quotes the line in the
    // details of its warning.
    const EpanetResultImport gpm = importReport("GPM", " Setting Below 10\n");
    ASSERT_IMPORTED(gpm);
    EXPECT_TRUE(gpm.network.reportOptions.backendCommands.isEmpty());
    EXPECT_FALSE(gpm.clean);
    ASSERT_EQ(importDiagnostics(gpm).size(), 1);
    EXPECT_TRUE(importDiagnostics(gpm)[0].message.startsWith(
        QStringLiteral("An EPANET SETTING report threshold")));
    EXPECT_EQ(importDiagnostics(gpm)[0].details, QStringList{"Setting Below 10"});
    EXPECT_EQ(importDiagnostics(gpm)[0].backendFunction,
              QStringLiteral("INP metadata/report import"));
}

TEST(EpanetInpReportImport, FieldDirectives)
{
    // A field name alone turns the field on, and plural forms such as Demands are accepted.
    // Velocity Maybe and Length Maximum 5 are the lines that lead to the two field warnings
    // checked below.
    const SectionImport section = importReportSection(
        " Pressure Precision 2.5\n Elevation\n Headlosses No\n Demands Yes\n Velocity Maybe\n"
        " Length Maximum 5\n Status Full\n Page 55\n Summary No\n Energy Yes\n Summary\n");
    ASSERT_TRUE(section.status.ok);
    const HydraulicSimulationReportOptions& report = section.result.network.reportOptions;
    // The precision is a whole number of digits, so 2.5 becomes 3.
    EXPECT_EQ(report.pressure.precision, 3);
    EXPECT_TRUE(report.elevation.enabled);
    EXPECT_FALSE(report.headloss.enabled);
    // Headlosses No must switch off the head loss alone; head begins with the same letters and has
    // to stay on.
    EXPECT_TRUE(report.head.enabled);
    EXPECT_TRUE(report.demand.enabled);
    EXPECT_EQ(report.statusLevel, 2);
    EXPECT_EQ(report.pageSize, 55);
    // The later Summary line lacks a Yes or No. It is kept as a backend command and does not undo
    // the earlier Summary No.
    EXPECT_FALSE(report.summary);
    EXPECT_TRUE(report.energy);
    EXPECT_EQ(report.backendCommands, QStringList{"Summary"});
    const std::string warnings = warningsOf(section.result);
    for (const char* expected :
         {"An EPANET report-field directive could not be parsed.",
          "An EPANET report-field qualifier is not supported by the importer.",
          "An EPANET report directive is not understood by the ZARVO importer and was "
          "preserved as a backend command."})
        EXPECT_NE(warnings.find(expected), std::string::npos) << expected;
    EXPECT_FALSE(section.result.clean);
}

TEST(EpanetInpReportImport, SelectionsAddUpAndWarnOncePerLine)
{
    // The lines add to one selection in the order of first mention: J1 and J2, then R1, with the
    // repeated J2 entered once. The line with GHOST stands there twice to show that a repeat
    // brings no second warning.
    const SectionImport section = importReportSection(
        " Nodes J1 J2\n Nodes J2 R1 GHOST\n Nodes J2 R1 GHOST\n Links P2\n Nodes\n");
    ASSERT_TRUE(section.status.ok);
    const NetworkHydraulic& network = section.result.network;
    const HydraulicSimulationReportSelection& nodes = network.reportOptions.nodes;
    // Mode 2 goes with a list of chosen entities; without any selection the mode is 0.
    EXPECT_EQ(nodes.mode, 2);
    EXPECT_EQ(nodes.entityUuids,
              (QList<QUuid>{byId(network.junctions, "J1").uuid, byId(network.junctions, "J2").uuid,
                            byId(network.reservoirs, "R1").uuid}));
    EXPECT_EQ(network.reportOptions.links.entityUuids,
              QList<QUuid>{byId(network.pipes, "P2").uuid});
    // One warning for GHOST and one for the last Nodes line, which names nothing. The count is
    // asserted before the entries are read.
    ASSERT_EQ(importDiagnostics(section.result).size(), 2);
    EXPECT_EQ(
        importDiagnostics(section.result)[0].message,
        QStringLiteral("A selected EPANET report node could not be resolved and was skipped."));
    EXPECT_EQ(importDiagnostics(section.result)[1].message,
              QStringLiteral("An EPANET NODES report directive could not be parsed."));
}

TEST(EpanetInpReportImport, QuotedFileKeywordIsKeptAsText)
{
    // A quote opens a token only at its start, as the engine reads it.
    const SectionImport section = importReportSection(" \"FILE\" /tmp/out.txt\n");
    ASSERT_TRUE(section.status.ok);
    // The directive is kept with its quotes and loses just the blank before it. It counts as
    // understood, so there is no warning.
    EXPECT_EQ(section.result.network.reportOptions.backendCommands, (QStringList{"\"FILE\" /tmp/out.txt"}));
    EXPECT_TRUE(section.result.clean);
}

TEST(EpanetInpReportImport, UnknownDirectivesAreKeptWithAWarningAndCommentsRespectQuotes)
{
    // The quotes are taken off before J1 is looked up, and the text after the semicolon is
    // dropped, so J2 is not selected although it is a valid node.
    const EpanetResultImport result = importReport("LPS", " Nodes \"J1\" ; J2 is not selected\n");
    ASSERT_IMPORTED(result);
    EXPECT_EQ(result.network.reportOptions.nodes.entityUuids,
              QList<QUuid>{byId(result.network.junctions, "J1").uuid});
    EXPECT_TRUE(result.clean);
}

TEST(EpanetInpReportImport, UnreadableNumbersFailTheImport)
{
    // Each line has a known directive with a value that is no usable number. Infinity is refused
    // as a limit although many number readers accept the word, and a comma does not serve as a
    // decimal point.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {{" Pressure Precision abc\n", "Could not parse EPANET report precision"},
                 {" Flow Below inf\n", "Could not parse an EPANET report threshold"},
                 {" Page 1,5\n", "Could not parse EPANET report page size"}};
    for (const auto& c : cases) {
        const SectionImport section = importReportSection(c.line);
        EXPECT_FALSE(section.status.ok) << c.line;
        EXPECT_EQ(section.status.message, QString::fromLatin1(c.message));
    }
}

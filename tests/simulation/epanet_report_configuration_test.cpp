/*
 * Checks how the report options of a network become EPANET report commands, at two levels. Some
 * tests only build the command list and compare its text and order; others prepare a project from
 * a small generated network and let the engine refuse a setting or write a report, whose collected
 * lines then show which nodes were reported. In the tests that go through a whole run, hydraulics
 * are solved and saved before the report is requested. Limits on line length and on the first ID
 * of a line get the closest attention.
 */
#include "simulation/epanet_report_configuration.h"

#include "hydraulic_run_fixture.h"
#include "validator_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>

using namespace HydraulicSimulationStatusEnums;
using hydraulic_run_fixture::HydraulicRun;
using hydraulic_run_fixture::networkFromInp;

namespace {

// Builds the list without an engine project. A failed status is thrown, so a test that expects
// success stops with the status message instead of comparing an incomplete list; a test of a
// refusal calls epanetReportCommands itself.
QStringList commandsOf(const NetworkHydraulic& network)
{
    QStringList commands;
    const HydraulicSimulationStatus status = epanetReportCommands(network, commands);
    if (!status.ok)
        throw std::runtime_error(status.message.toStdString());
    return commands;
}

// The order matters: the expected lists follow it, and the fields come after the seven general
// lines.
const QStringList kFieldNames {"ELEVATION", "DEMAND",   "HEAD",   "PRESSURE", "QUALITY", "LENGTH",  "DIAMETER",
                               "FLOW",      "VELOCITY", "HEADLOSS", "STATE",  "SETTING", "REACTION", "F-FACTOR"};

// A reservoir feeding count junctions, each through a pipe of its own, with
// IDs of the longest length the engine takes.
std::string star(int count)
{
    std::string junctions = "[JUNCTIONS]\n";
    std::string pipes = "[PIPES]\n";
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        // Padding makes each ID the same length: 9 characters of prefix plus 22 digits give 31.
        // With equal lengths, no ID can be found inside another, so a plain text search for one is
        // exact.
        const std::string id = "JUNCTION_" + std::string(22 - number.size(), '0') + number;
        junctions += id + " 0 1\n";
        pipes += "P" + number + " R1 " + id + " 100 100 130 0\n";
    }
    return junctions + "[RESERVOIRS]\nR1 50\n" + pipes + "[OPTIONS]\nUnits CMH\n[END]\n";
}

} // namespace

TEST(EpanetReportConfiguration, NewNetworkOptionsInOrder)
{
    QStringList expected {"PAGESIZE 0", "STATUS YES", "SUMMARY YES", "MESSAGES YES", "ENERGY NO", "NODES ALL",
                          "LINKS ALL"};
    // With no precision or limit set, a field gives a single line, so the whole list is 7 + 14 =
    // 21 lines.
    for (const QString& field : kFieldNames)
        expected.append(field + QStringLiteral(" YES"));
    EXPECT_EQ(commandsOf(NetworkHydraulic()), expected);
}

TEST(EpanetReportConfiguration, StatusLevelsSelectionsPrecisionsLimitsAndBackendCommands)
{
    NetworkHydraulic network;
    HydraulicSimulationReportOptions& options = network.reportOptions;
    options.pageSize = 55;
    // The number is not a scale of detail: 3 is written as YES, while 2 gives FULL and 0 gives NO,
    // as the end of this test shows.
    options.statusLevel = 3;
    options.summary = false;
    options.energy = true;
    options.nodes.mode = 0;
    options.links.mode = 0;
    options.pressure.precision = 2;
    options.pressure.below = 20.0;
    options.velocity.above = 0.1;
    options.headloss.below = 1e-5;
    // A disabled field is written as its NO line alone; the precision and the limits set here must
    // not appear between DEMAND NO and HEAD YES.
    options.demand = {false, 3, 1.0, 2.0};
    options.quality.precision = 4;
    options.frictionFactor.enabled = false;
    // The match is on the start of the first word, after blanks and an opening quote: FILES is
    // dropped too, but PROFILE and NOTFILE stay, as does the comment line, where FILE is not the
    // first word. The blank entry is dropped as well.
    options.backendCommands = {"  ",          "file report.txt", "  File other.txt", "FILES",    "\"FILE\" quoted.txt",
                               "\tfile\"x\"", "\"file unterminated", "PROFILE x",       "TRIALS NO", "; FILE comment",
                               "NOTFILE x"};
    const QStringList commands = commandsOf(network);

    EXPECT_EQ(commands.mid(0, 7), (QStringList {"PAGESIZE 55", "STATUS YES", "SUMMARY NO", "MESSAGES YES",
                                                "ENERGY YES", "NODES NONE", "LINKS NONE"}));
    EXPECT_EQ(commands.mid(7, 12),
              (QStringList {"ELEVATION YES", "DEMAND NO", "HEAD YES", "PRESSURE YES", "PRESSURE PRECISION 2",
                            "PRESSURE BELOW 20", "QUALITY YES", "QUALITY PRECISION 4", "LENGTH YES", "DIAMETER YES",
                            "FLOW YES", "VELOCITY YES"}));
    // The limit 1e-5 has to come out in plain decimals, not in exponent form.
    EXPECT_EQ(commands.mid(19, 3),
              (QStringList {"VELOCITY ABOVE 0.1", "HEADLOSS YES", "HEADLOSS BELOW 0.00001"}));
    // Lines naming a report file stay out, whatever their case or quotes;
    // the rest follow the fields in stored order.
    EXPECT_EQ(commands.mid(commands.indexOf(QStringLiteral("F-FACTOR NO"))), (QStringList {"F-FACTOR NO", "PROFILE x", "TRIALS NO", "; FILE comment", "NOTFILE x"}));

    options.statusLevel = 0;
    EXPECT_EQ(commandsOf(network)[1], QStringLiteral("STATUS NO"));
    options.statusLevel = 2;
    EXPECT_EQ(commandsOf(network)[1], QStringLiteral("STATUS FULL"));
}

TEST(EpanetReportConfiguration, ASelectionNamingNoEntityFailsBeforeAnyLine)
{
    NetworkHydraulic network = networkFromInp(star(2));
    // The engine refuses this page size, as the next test shows. Getting the selection error
    // instead proves that the selection is resolved before the page size line is sent.
    network.reportOptions.pageSize = 300;
    network.reportOptions.links.mode = 2;
    // The valid pipe comes first, so the status has to name the entry that failed and not simply
    // the first one.
    network.reportOptions.links.entityUuids = {network.pipes[0].uuid, validator_fixture::uuid(validator_fixture::kStray)};
    HydraulicRun run(network);
    const HydraulicSimulationStatus status = configureEpanetReport(run.prepared.project(), run.prepared.network());
    EXPECT_EQ(status.message, QStringLiteral("Could not resolve a selected report entity UUID"));
    EXPECT_EQ(status.stage, Stage::ConfigureOptions);
    EXPECT_EQ(status.operation, Operation::ResolveEntity);
    EXPECT_EQ(status.entityType, EntityType::Link);
    EXPECT_EQ(status.entityUuid, validator_fixture::uuid(validator_fixture::kStray));
}

TEST(EpanetReportConfiguration, TheEngineRefusesAPageSizeAbove255)
{
    NetworkHydraulic network = networkFromInp(star(2));
    network.reportOptions.pageSize = 300;
    HydraulicRun run(network);
    const HydraulicSimulationStatus status = configureEpanetReport(run.prepared.project(), run.prepared.network());
    EXPECT_EQ(status.message, QStringLiteral("Failed to configure the EPANET report"));
    EXPECT_EQ(status.backendFunction, QStringLiteral("EN_setreport"));
    EXPECT_EQ(status.entityType, EntityType::Report);
    // EPANET's codes from 100 up are errors; lower nonzero codes are warnings.
    EXPECT_GE(status.backendCode, 100);
}

TEST(EpanetReportConfiguration, ALargeSelectionIsSpreadOverLinesAndEveryEntityIsReported)
{
    NetworkHydraulic network = networkFromInp(star(200));
    network.reportOptions.nodes.mode = 2;
    for (const HydraulicNodeJunction& junction : network.junctions)
        network.reportOptions.nodes.entityUuids.append(junction.uuid);
    network.reportOptions.links.mode = 0;

    int selectionLines = 0;
    for (const QString& command : commandsOf(network)) {
        if (!command.startsWith(QStringLiteral("NODES")))
            continue;
        ++selectionLines;
        // The count includes the keyword NODES, which leaves room for 39 IDs.
        EXPECT_LE(command.split(QLatin1Char(' ')).size(), 40);
        EXPECT_LT(command.toUtf8().size(), 1024);
    }
    // 31-byte IDs: 31 fit in a line below 1024 bytes.
    EXPECT_EQ(selectionLines, 7);

    HydraulicRun run(network);
    ASSERT_TRUE(run.solve().ok);
    // EN_report reads the binary output file, and EN_saveH is what moves the solved hydraulics
    // there.
    ASSERT_EQ(EN_saveH(run.prepared.project().handle()), 0);
    ASSERT_EQ(EN_report(run.prepared.project().handle()), 0);
    const QString report = run.prepared.reportCollector().lines().join(QLatin1Char('\n'));
    for (const HydraulicNodeJunction& junction : network.junctions)
        EXPECT_TRUE(report.contains(junction.id)) << junction.id.toStdString();
}

TEST(EpanetReportConfiguration, NoSelectionLineStartsWithAnIdReadAsNoneOrAll)
{
    NetworkHydraulic network = networkFromInp(star(45));
    for (qsizetype i = 0; i < network.junctions.size(); ++i)   // short IDs: 39 to a line
        network.junctions[i].id = QStringLiteral("J%1").arg(i);
    network.junctions[0].id = "ALLEY";
    network.junctions[38].id = "none_38";   // would head the second line
    network.junctions[39].id = "Allen";
    network.reportOptions.nodes.mode = 2;
    for (qsizetype i = 0; i < 44; ++i)   // the last junction stays out
        network.reportOptions.nodes.entityUuids.append(network.junctions[i].uuid);
    network.reportOptions.links.mode = 0;

    // The first selected ID that cannot be read as a keyword, since junction 0 is now ALLEY. It
    // must head both lines, so it is repeated on the second.
    const QString anchor = network.junctions[1].id;
    const QStringList selection = commandsOf(network).filter(QRegularExpression(QStringLiteral("^NODES ")));
    ASSERT_EQ(selection.size(), 2);
    for (const QString& line : selection) {
        EXPECT_EQ(line.split(QLatin1Char(' ')).at(1), anchor) << line.toStdString();
        EXPECT_LE(line.split(QLatin1Char(' ')).size(), 40);
    }

    HydraulicRun run(network);
    ASSERT_TRUE(run.solve().ok);
    ASSERT_EQ(EN_saveH(run.prepared.project().handle()), 0);
    ASSERT_EQ(EN_report(run.prepared.project().handle()), 0);
    const QString report = run.prepared.reportCollector().lines().join(QLatin1Char('\n'));
    const auto reported = [&report](const QString& id) {
        // Whole words only, because with these short IDs J1 is also part of J10.
        return report.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(id)));
    };
    for (qsizetype i = 0; i < 44; ++i)
        EXPECT_TRUE(reported(network.junctions[i].id)) << network.junctions[i].id.toStdString();
    // The unselected junction is the control: had a line been read as ALL, it would be in the
    // report too.
    EXPECT_FALSE(reported(network.junctions[44].id));
}

TEST(EpanetReportConfiguration, ASelectionOfOnlyIdsReadAsNoneOrAllIsRefused)
{
    NetworkHydraulic network = networkFromInp(star(2));
    network.junctions[0].id = "ALL_1";
    network.junctions[1].id = "NONE_2";
    network.reportOptions.nodes.mode = 2;
    // Neither ID can head a line, so there is no anchor. The selection order is the reverse of the
    // network's, which shows that the status names the first selected ID, NONE_2.
    network.reportOptions.nodes.entityUuids = {network.junctions[1].uuid, network.junctions[0].uuid};
    QStringList commands;
    const HydraulicSimulationStatus status = epanetReportCommands(network, commands);
    EXPECT_FALSE(status.ok);
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_EQ(status.entityType, EntityType::Node);
    EXPECT_EQ(status.entityId, QStringLiteral("NONE_2"));
    EXPECT_EQ(status.message, QStringLiteral("A report selection of only IDs beginning with NONE or ALL cannot be "
                                             "written: EPANET reads such an ID as that keyword. Select another "
                                             "entity or rename one."));
}

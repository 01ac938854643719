#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_report_collector.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include "diagnostic_messages.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>

using namespace HydraulicSimulationStatusEnums;
using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

void collect(EpanetReportCollector& collector, const char* line)
{
    EpanetReportCollector::callback(&collector, nullptr, line);
}

} // namespace

TEST(EpanetReportCollector, CollectsLinesUnchanged)
{
    EpanetReportCollector collector;
    collect(collector, "  Page 1  ");
    EpanetReportCollector::callback(nullptr, nullptr, "lost");
    EpanetReportCollector::callback(&collector, nullptr, nullptr);
    collect(collector, "");
    collect(collector, "Dru\xC3\xBC" "ck");
    EXPECT_EQ(collector.lines(),
              QStringList({"  Page 1  ", "", QString::fromUtf8("Dru\xC3\xBC" "ck")}));
}

TEST(EpanetReportCollector, RestartsFromTheHeader)
{
    EpanetReportCollector collector;
    collect(collector, "early");
    collector.restartFromHeader();
    EXPECT_TRUE(collector.lines().isEmpty());

    collect(collector, "logo");
    collector.preserveHeader();
    EXPECT_EQ(collector.lines(), QStringList({"logo"}));
    collect(collector, "WARNING: first analysis");
    collector.restartFromHeader();
    collect(collector, "second analysis");
    EXPECT_EQ(collector.lines(), QStringList({"logo", "second analysis"}));
    QList<HydraulicSimulationDiagnostic> diagnostics;
    collector.appendDiagnostics(diagnostics);
    EXPECT_TRUE(diagnostics.isEmpty());
}

namespace {

QList<HydraulicSimulationDiagnostic> diagnosticsOf(const EpanetReportCollector& collector)
{
    QList<HydraulicSimulationDiagnostic> diagnostics;
    collector.appendDiagnostics(diagnostics);
    return diagnostics;
}

} // namespace

// A report as long as its run keeps its first and last lines; one line in
// their place says how many were left out, and the warnings among them
// follow it, each kind once.
TEST(EpanetReportCollector, KeepsTheFirstAndLastLinesOfALongReport)
{
    constexpr qsizetype kEnd = EpanetReportCollector::kLinesKeptAtEachEnd;
    constexpr qint64 kWritten = 2 * kEnd + 1234;
    EpanetReportCollector collector;
    collect(collector, "logo");
    collector.preserveHeader();
    for (qint64 i = 1; i < kWritten; ++i)
        collect(collector, QByteArray::number(i).constData());

    QStringList lines = collector.lines();
    ASSERT_EQ(lines.size(), 2 * kEnd + 1);
    EXPECT_EQ(lines.first(), QStringLiteral("logo"));
    EXPECT_EQ(lines.at(kEnd - 1), QString::number(kEnd - 1));
    EXPECT_EQ(lines.at(kEnd), QStringLiteral("[1234 lines of the engine's report are left out here: the log keeps "
                                             "the first and the last 10000 lines of a report.]"));
    EXPECT_EQ(lines.at(kEnd + 1), QString::number(kEnd + 1234));
    EXPECT_EQ(lines.last(), QString::number(kWritten - 1));
    EXPECT_TRUE(diagnosticsOf(collector).isEmpty());

    // A warning at each second of an hour, then enough lines to push it out
    // of the kept tail: the log and the diagnostics still tell it.
    for (int second = 0; second < 3600; ++second)
        collect(collector, QStringLiteral("WARNING: Negative pressures at 6:%1:%2 hrs.")
                               .arg(second / 60, 2, 10, QLatin1Char('0'))
                               .arg(second % 60, 2, 10, QLatin1Char('0'))
                               .toUtf8()
                               .constData());
    for (qint64 i = 0; i < kEnd; ++i)
        collect(collector, "later");
    const QString told = QStringLiteral(
        "WARNING: Negative pressures at 6:00:00 hrs. [at 3600 time steps, from 6:00:00 to 6:59:59 hrs]");
    lines = collector.lines();
    ASSERT_EQ(lines.size(), 2 * kEnd + 3);
    EXPECT_TRUE(lines.at(kEnd).startsWith(QStringLiteral("[%1 lines ").arg(1234 + 3600 + kEnd)));
    EXPECT_EQ(lines.at(kEnd + 1), QStringLiteral("[The warnings and errors among them:]"));
    EXPECT_EQ(lines.at(kEnd + 2), told);
    EXPECT_EQ(lines.at(kEnd + 3), QStringLiteral("later"));
    EXPECT_EQ(diagnosticMessages(diagnosticsOf(collector)), QStringList({told}));

    // The next analysis starts again from the header alone.
    collector.restartFromHeader();
    collect(collector, "second analysis");
    EXPECT_EQ(collector.lines(), QStringList({"logo", "second analysis"}));
    EXPECT_TRUE(diagnosticsOf(collector).isEmpty());
}

namespace {

struct LineCase {
    const char* line;
    std::optional<Severity> severity;
};

// Lines as the engine's writers give them to the report callback.
const LineCase kReportLines[] = {
    // Status lines of a full status report, the heading and table rows.
    {"   9:00:00: Balancing the network:\n", std::nullopt},
    {"            Trial  9: relative flow change = 0.000012", std::nullopt},
    {"                      maximum  flow change = 0.0581 for Link P-1072", std::nullopt},
    {"                      maximum  head error  = 0.0000 for Link P-571\n", std::nullopt},
    {"   9:00:00: Balanced after 9 trials", std::nullopt},
    {"   1:00:00: Pump ERROR1 changed by timer control", std::nullopt},
    {"    Headloss Error Limit .............. 0.000100 m", std::nullopt},
    {"TERROR10             3.32     68.36     53.74", std::nullopt},
    {"WarningSign          3.32     68.36     53.74", std::nullopt},
    {"Error                3.32     68.36     53.74", std::nullopt},
    {"WARNING:             3.32     68.36     53.74", std::nullopt},
    {"Error:3              3.32     68.36     53.74", std::nullopt},
    {"Error 2:00:00", std::nullopt},
    {"a warning: pumps closed", std::nullopt},
    {"  ", std::nullopt},
    {"", std::nullopt},
    // Every warning the engine writes while it steps.
    {"WARNING: Negative pressures at 6:00:00 hrs.", Severity::Warning},
    {"WARNING: Node J3 disconnected at 0:00:00 hrs", Severity::Warning},
    {"WARNING: 12 additional nodes disconnected at 0:00:00 hrs", Severity::Warning},
    {"WARNING: System disconnected because of Link P3", Severity::Warning},
    {"WARNING: System unbalanced at 3:00:00 hrs.", Severity::Warning},
    {"WARNING: System unbalanced at 3:00:00 hrs. EXECUTION HALTED.", Severity::Warning},
    {"WARNING: Maximum trials exceeded at 3:00:00 hrs. System may be unstable.", Severity::Warning},
    {"WARNING: Pump PU1 open but exceeds maximum flow at 1:00:00 hrs.", Severity::Warning},
    {"WARNING: Pump PU1 closed because cannot deliver head at 1:00:00 hrs.", Severity::Warning},
    {"WARNING: FCV V1 open but cannot deliver flow at 1:00:00 hrs.", Severity::Warning},
    {"WARNING: PRV V2 open but cannot deliver pressure at 1:00:00 hrs.", Severity::Warning},
    {"WARNING: System has negative pressures.", Severity::Warning},
    // Every form of an engine error.
    {"Error 201: syntax error J1 in [PIPES] section:", Severity::Error},
    {"Error 299: invalid section keyword [PIPE]: section contents ignored.", Severity::Error},
    {"Error 110: cannot solve network hydraulic equations", Severity::Error},
    {"Error 234: network has an unconnected node with ID:  J4", Severity::Error},
    {"Error 309: cannot save results to report file", Severity::Error},
    {"Error 203: function call contains undefined node", Severity::Error},
    {"Input Error 201: syntax error in following line of [RULES] section:", Severity::Error},
    {"Error 503 - could not open the multi-species input file.", Severity::Error},
};

} // namespace

// A line is a warning or an error only in the form the engine writes one; a
// status line, a heading line or a row whose ID holds the word is neither.
TEST(EpanetReportDiagnostics, OnlyTheEngineFormsOfWarningsAndErrorsAreDiagnostics)
{
    for (const LineCase& c : kReportLines) {
        SCOPED_TRACE(c.line);
        EpanetReportCollector collector;
        collect(collector, c.line);
        const QList<HydraulicSimulationDiagnostic> target = diagnosticsOf(collector);
        if (!c.severity) {
            EXPECT_TRUE(target.isEmpty()) << target.value(0).message.toStdString();
            continue;
        }
        ASSERT_EQ(target.size(), 1);
        const HydraulicSimulationDiagnostic& d = target.first();
        EXPECT_EQ(d.severity, *c.severity);
        EXPECT_EQ(d.message, QString::fromUtf8(c.line).trimmed());
        EXPECT_EQ(d.stage, Stage::GenerateReport);
        EXPECT_EQ(d.operation, Operation::GenerateReport);
        EXPECT_EQ(d.property, Property::None);
        EXPECT_EQ(d.entityType, EntityType::Report);
        EXPECT_TRUE(d.entityId.isEmpty());
        EXPECT_TRUE(d.entityUuid.isNull());
        EXPECT_TRUE(d.details.isEmpty());
        EXPECT_EQ(d.backend, QStringLiteral("EPANET"));
        EXPECT_EQ(d.backendCode, 0);
        EXPECT_EQ(d.backendFunction, QStringLiteral("report callback"));
        EXPECT_TRUE(d.backendMessage.isEmpty());
    }
}

// Lines that differ only in the time the engine's form gives are one kind,
// counted by the times they were written at; another name makes another
// kind, even a name that looks like a time, and a time written twice is one
// step. The disconnecting link, written without a time after the step's
// disconnected nodes, counts by their time.
TEST(EpanetReportDiagnostics, RepeatsAtOtherTimesAreOneDiagnostic)
{
    EpanetReportCollector collector;
    for (const char* line : {"WARNING: Node J3 disconnected at 0:00:00 hrs",
                             "WARNING: Node J3 disconnected at 0:00:00 hrs",
                             "WARNING: System disconnected because of Link P3",
                             "WARNING: Node J4 disconnected at 1:00:00 hrs",
                             "WARNING: Node J3 disconnected at 1:00:00 hrs",
                             "WARNING: System disconnected because of Link P3",
                             "WARNING: Node 1:00:00 disconnected at 7:00:00 hrs",
                             "WARNING: Node 2:00:00 disconnected at 7:00:00 hrs",
                             "WARNING: Node 1:00:00 disconnected at 8:00:00 hrs",
                             "WARNING: Node J3 disconnected at 126:05:00 hrs",
                             "WARNING: System disconnected because of Link P3",
                             "WARNING: System disconnected because of Link P3",
                             "Error 110: cannot solve network hydraulic equations",
                             "Error 110: cannot solve network hydraulic equations"})
        collect(collector, line);
    const QList<HydraulicSimulationDiagnostic> target = diagnosticsOf(collector);
    const std::pair<Severity, QString> expected[] = {
        {Severity::Warning, "WARNING: Node J3 disconnected at 0:00:00 hrs [at 3 time steps, from 0:00:00 to "
                            "126:05:00 hrs]"},
        {Severity::Warning, "WARNING: System disconnected because of Link P3 [at 3 time steps, from 0:00:00 to "
                            "126:05:00 hrs]"},
        {Severity::Warning, "WARNING: Node J4 disconnected at 1:00:00 hrs"},
        {Severity::Warning, "WARNING: Node 1:00:00 disconnected at 7:00:00 hrs [at 2 time steps, from 7:00:00 to "
                            "8:00:00 hrs]"},
        {Severity::Warning, "WARNING: Node 2:00:00 disconnected at 7:00:00 hrs"},
        {Severity::Error, "Error 110: cannot solve network hydraulic equations"},
    };
    ASSERT_EQ(target.size(), qsizetype(std::size(expected))) << diagnosticMessages(target).join('\n').toStdString();
    for (qsizetype i = 0; i < target.size(); ++i) {
        EXPECT_EQ(target.at(i).severity, expected[i].first) << i;
        EXPECT_EQ(target.at(i).message, expected[i].second);
    }
}

namespace {

QStringList toldUpTo(const EpanetReportCollector& collector, qint64 upToS)
{
    QList<HydraulicSimulationDiagnostic> diagnostics;
    collector.appendDiagnostics(diagnostics, upToS);
    return diagnosticMessages(diagnostics);
}

} // namespace

// A run cut short after the engine solved a step it did not keep tells the
// lines up to its last result kept: those of the last time written, when it
// is later, are left out, a kind first written then with them, and every
// other kind is counted to the time before. A line without a time goes with
// the last time given; an error without one stays. Of the lines past the
// kinds listed, those of the last time are no longer counted.
TEST(EpanetReportDiagnostics, ACutAtTheLastResultKeptLeavesOutTheLinesOfALaterStep)
{
    EpanetReportCollector collector;
    for (const char* line : {"WARNING: Negative pressures at 1:00:00 hrs.",
                             "Error 110: cannot solve network hydraulic equations",
                             "WARNING: Node J3 disconnected at 1:00:00 hrs",
                             "WARNING: Negative pressures at 2:00:00 hrs.",
                             "WARNING: Node J3 disconnected at 3:00:00 hrs",
                             "WARNING: Negative pressures at 3:00:00 hrs.",
                             "WARNING: Node J4 disconnected at 3:00:00 hrs",
                             "WARNING: System disconnected because of Link P3",
                             "Error 213: invalid option value"})
        collect(collector, line);
    const QStringList all = toldUpTo(collector, EpanetReportWarnings::kAnyTime);
    EXPECT_EQ(all, QStringList({"WARNING: Negative pressures at 1:00:00 hrs. [at 3 time steps, from 1:00:00 to "
                                "3:00:00 hrs]",
                                "Error 110: cannot solve network hydraulic equations",
                                "WARNING: Node J3 disconnected at 1:00:00 hrs [at 2 time steps, from 1:00:00 to "
                                "3:00:00 hrs]",
                                "WARNING: Node J4 disconnected at 3:00:00 hrs",
                                "WARNING: System disconnected because of Link P3",
                                "Error 213: invalid option value"}));
    EXPECT_EQ(toldUpTo(collector, 3 * 3600), all) << "the last time is kept";
    const QStringList cut = toldUpTo(collector, 3 * 3600 - 1);
    EXPECT_EQ(cut, QStringList({"WARNING: Negative pressures at 1:00:00 hrs. [at 2 time steps, from 1:00:00 to "
                                "2:00:00 hrs]",
                                "Error 110: cannot solve network hydraulic equations",
                                "WARNING: Node J3 disconnected at 1:00:00 hrs",
                                "Error 213: invalid option value"}));
    EXPECT_EQ(toldUpTo(collector, 0), cut) << "only the last time is left out";

    EpanetReportCollector crowded;
    for (qsizetype i = 0; i < EpanetReportWarnings::kWarningKindsListed; ++i)
        collect(crowded, QStringLiteral("WARNING: Node N%1 disconnected at 1:00:00 hrs").arg(i).toUtf8().constData());
    for (const char* line : {"WARNING: Node X1 disconnected at 2:00:00 hrs",
                             "WARNING: Node X2 disconnected at 3:00:00 hrs",
                             "WARNING: Node X3 disconnected at 3:00:00 hrs"})
        collect(crowded, line);
    const QString unlisted("%1 more warning lines of the engine's report are not listed here: the first 1000 "
                           "different ones are.");
    EXPECT_EQ(toldUpTo(crowded, EpanetReportWarnings::kAnyTime).last(), unlisted.arg(3));
    EXPECT_EQ(toldUpTo(crowded, 2 * 3600).last(), unlisted.arg(1));
}

// Distinct warnings grow with the network and the run: past the first
// thousand kinds the rest are counted in one more warning; a listed kind
// still counts its repeats, and an error is always listed.
TEST(EpanetReportDiagnostics, ListsTheFirstWarningKindsCountsTheRestAndListsEveryError)
{
    constexpr qsizetype kListed = EpanetReportWarnings::kWarningKindsListed;
    EpanetReportCollector collector;
    for (qsizetype i = 0; i < kListed + 5; ++i)
        collect(collector, QStringLiteral("WARNING: Node N%1 disconnected at 1:00:00 hrs").arg(i).toUtf8().constData());
    collect(collector, "WARNING: Node N0 disconnected at 2:00:00 hrs");
    collect(collector, "Error 110: cannot solve network hydraulic equations");
    collect(collector, "WARNING: Node N1005 disconnected at 2:00:00 hrs");
    const QList<HydraulicSimulationDiagnostic> target = diagnosticsOf(collector);
    ASSERT_EQ(target.size(), kListed + 2);
    EXPECT_EQ(target.first().message, QStringLiteral("WARNING: Node N0 disconnected at 1:00:00 hrs [at 2 time steps, "
                                                     "from 1:00:00 to 2:00:00 hrs]"));
    EXPECT_EQ(target.at(kListed - 1).message, QStringLiteral("WARNING: Node N999 disconnected at 1:00:00 hrs"));
    EXPECT_EQ(target.at(kListed).message, QStringLiteral("Error 110: cannot solve network hydraulic equations"));
    EXPECT_EQ(target.at(kListed).severity, Severity::Error);
    EXPECT_EQ(target.last().message, QStringLiteral("6 more warning lines of the engine's report are not "
                                                    "listed here: the first 1000 different ones are."));
    EXPECT_EQ(target.last().severity, Severity::Warning);
}

namespace {

// The engine's report of one network text reaches the collector, installed
// as the report callback once the input file is read.
class CollectedRun : public ::testing::Test {
protected:
    void open(const std::string& network)
    {
        const auto input = directory_.file("network.inp");
        zarvo::test::writeTextFile(input, network);
        ASSERT_TRUE(project_.create().ok);
        const auto report = directory_.file("network.rpt");
        ASSERT_EQ(EN_open(project_.handle(), input.c_str(), report.c_str(), ""), 0);
        ASSERT_EQ(EN_setreportcallback(project_.handle(), EpanetReportCollector::callback), 0);
        ASSERT_EQ(EN_setreportcallbackuserdata(project_.handle(), &collector_), 0);
    }

    HydraulicSimulationStatus check(int code, const char* function)
    {
        return processEpanetReturnCode(project_, code, Stage::RunHydraulics,
                                       Operation::RunHydraulics, QString::fromUtf8(function),
                                       EntityType::HydraulicSolver, QString(),
                                       QStringLiteral("Hydraulic run failed"));
    }

    QList<HydraulicSimulationDiagnostic> reportDiagnostics() const
    {
        QList<HydraulicSimulationDiagnostic> diagnostics;
        collector_.appendDiagnostics(diagnostics);
        return diagnostics;
    }

    zarvo::test::TemporaryDirectory directory_;
    EpanetProject project_;
    EpanetReportCollector collector_;
};

QStringList messages(const QList<HydraulicSimulationDiagnostic>& list, Severity severity)
{
    QStringList result;
    for (const HydraulicSimulationDiagnostic& d : list) {
        EXPECT_EQ(d.severity, severity) << d.message.toStdString();
        result.append(d.message);
    }
    return result;
}

} // namespace

class CollectedRunAtStatus : public CollectedRun, public ::testing::WithParamInterface<const char*> {};

// TERROR2 lies 50 ft above the reservoir's head, so its pressure is negative;
// J3 hangs on a closed pipe. Neither its row in the node table nor, at full
// status, the trials of each balance are warnings or errors.
TEST_P(CollectedRunAtStatus, WarningLinesOfARunBecomeWarnings)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral(R"([TITLE]
Collector run
[RESERVOIRS]
 R 100
[JUNCTIONS]
 J1 50 100
 TERROR2 150 100
 J3 0 10
[PIPES]
 P1 R J1 1000 12 100
 P2 J1 TERROR2 1000 12 100
 P3 J1 J3 1000 12 100 0 CLOSED
[REPORT]
 STATUS %1
 NODES ALL
[END]
)").arg(GetParam()).toStdString()));
    EXPECT_TRUE(check(EN_solveH(project_.handle()), "EN_solveH").ok);
    ASSERT_EQ(project_.diagnostics().size(), 1);
    EXPECT_EQ(project_.diagnostics().first().backendCode, 6);
    EXPECT_EQ(project_.diagnostics().first().backendMessage,
              QStringLiteral("WARNING: System has negative pressures."));
    ASSERT_EQ(EN_saveH(project_.handle()), 0);
    ASSERT_EQ(EN_report(project_.handle()), 0);

    // Each line arrives once and as the engine wrote it.
    const QStringList lines = collector_.lines();
    EXPECT_EQ(lines.count(QStringLiteral("   0:00:00: Balanced after 2 trials")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("WARNING: Negative pressures at 0:00:00 hrs.")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("Node Results:")), 1);
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.startsWith(QStringLiteral("TERROR2 ")) && line.endsWith(QStringLiteral("-21.79"));
    }));
    const bool full = QByteArray(GetParam()) == "FULL";
    EXPECT_EQ(std::any_of(lines.cbegin(), lines.cend(),
                          [](const QString& line) { return line.contains(QStringLiteral("maximum  head error")); }),
              full);

    EXPECT_EQ(messages(reportDiagnostics(), Severity::Warning),
              QStringList({"WARNING: Negative pressures at 0:00:00 hrs.",
                           "WARNING: Node J3 disconnected at 0:00:00 hrs",
                           "WARNING: System disconnected because of Link P3"}));
}

INSTANTIATE_TEST_SUITE_P(StatusLevels, CollectedRunAtStatus, ::testing::Values("YES", "FULL"));

// J4 has no link at all: opening the solver fails and says why in the report.
TEST_F(CollectedRun, ErrorLinesOfAFailedOpenBecomeErrors)
{
    ASSERT_NO_FATAL_FAILURE(open(R"([RESERVOIRS]
 R 100
[JUNCTIONS]
 J1 50 100
 J4 50 100
[PIPES]
 P1 R J1 1000 12 100
[END]
)"));
    const HydraulicSimulationStatus opened = check(EN_openH(project_.handle()), "EN_openH");
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.backendCode, 233);
    EXPECT_EQ(opened.backendFunction, QStringLiteral("EN_openH"));
    EXPECT_EQ(opened.backendMessage, QStringLiteral("Error 233: network has unconnected nodes"));
    EXPECT_TRUE(project_.diagnostics().isEmpty());

    const QStringList errors = messages(reportDiagnostics(), Severity::Error);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error 234: ")));
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("J4")));
    EXPECT_EQ(errors[1], QStringLiteral("Error 233: network has unconnected nodes"));
}

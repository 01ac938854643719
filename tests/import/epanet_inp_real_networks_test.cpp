/*
 * Whole network files are imported and held against two references. The first test counts the data
 * lines of the raw text with a small reader of its own and compares them with the number of
 * imported entities. The second opens the same file in the EPANET engine, switches it to metric
 * units and compares stored values one by one. Both take the file name as their parameter, so a
 * further network is added in the list at the end.
 */
#include "epanet_inp_import_fixture.h"

#include "simulation/adapter/epanet_project.h"

#include <QByteArray>
#include <QFile>
#include <QSet>

using namespace zarvo::test;

namespace {

// Data lines of one section of the raw file: the count, and the distinct
// first tokens for sections that spread one object over several lines.
struct SectionCount {
    // Suits sections that give one object per line, such as pipes or simple controls.
    int lines = 0;
    // A pattern or curve may run over several lines that begin with the same ID; the set counts it
    // once.
    QSet<QString> ids;
    // The lines of a rule begin with words like IF or THEN, so neither lines nor first tokens
    // count rules. The RULE header occurs once in each.
    int ruleHeaders = 0;
};

SectionCount countSection(const std::string& fileName, const char* section)
{
    QFile file(QString::fromStdString(networkFile(fileName).string()));
    // The function returns a value, which rules out ASSERT. A file that does not open is reported
    // here and then yields zero counts.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    SectionCount count;
    bool inside = false;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Everything from the first semicolon on is a comment. A line that is nothing but a
        // comment becomes empty here and is skipped, so it is not counted as data.
        const QString line = raw.section(QLatin1Char(';'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Each header decides anew whether the following lines count, so a section that
            // appears twice in the file adds up.
            inside = line.compare(QLatin1String(section), Qt::CaseInsensitive) == 0;
        } else if (inside) {
            ++count.lines;
            // Tabs and runs of blanks first become single blanks; otherwise a tab after the ID
            // would make the rest of the line part of it.
            const QString first = line.simplified().section(QLatin1Char(' '), 0, 0);
            count.ids.insert(first);
            count.ruleHeaders += first.compare(QLatin1String("RULE"), Qt::CaseInsensitive) == 0;
        }
    }
    return count;
}

// The model sorts curves into lists by their use, while the file keeps them in one section. The
// sum matches the file when every curve lands in exactly one list.
int curveCount(const NetworkHydraulic& network)
{
    return int(network.curvesTankVolume.size() + network.curvesPumpHead.size()
               + network.curvesPumpEfficiency.size() + network.curvesValveHeadloss.size()
               + network.curvesValveCharacteristic.size() + network.curvesGeneric.size());
}

class RealNetworkImport : public testing::TestWithParam<const char*> {};

} // namespace

TEST_P(RealNetworkImport, ImportsWithTheFileEntityCounts)
{
    const std::string fileName = GetParam();
    const EpanetResultImport result =
        importEpanetInp(QString::fromStdString(networkFile(fileName).string()));
    ASSERT_IMPORTED(result);
    // Coordinates under UNITS None are placed by a guess, which the user is
    // told; nothing else is an issue.
    const bool guessed = result.sourceMapUnits == EpanetImportMapUnits::None;
    EXPECT_EQ(result.clean, !guessed) << messagesOf(result);
    for (const HydraulicSimulationDiagnostic& diagnostic : result.diagnostics) {
        // Lesser diagnostics are let through. From warning level on, the one message accepted is
        // the one about map units, and that just for a file whose units are None.
        if (diagnostic.severity >= HydraulicSimulationDiagnosticSeverity::Warning) {
            EXPECT_TRUE(guessed && diagnostic.message.contains("interpreted one map unit as one metre"))
                << diagnostic.message.toStdString();
        }
    }
    const NetworkHydraulic& network = result.network;
    EXPECT_EQ(network.junctions.size(), countSection(fileName, "[JUNCTIONS]").lines);
    EXPECT_EQ(network.reservoirs.size(), countSection(fileName, "[RESERVOIRS]").lines);
    EXPECT_EQ(network.tanks.size(), countSection(fileName, "[TANKS]").lines);
    EXPECT_EQ(network.pipes.size(), countSection(fileName, "[PIPES]").lines);
    EXPECT_EQ(network.pumps.size(), countSection(fileName, "[PUMPS]").lines);
    EXPECT_EQ(network.valves.size(), countSection(fileName, "[VALVES]").lines);
    EXPECT_EQ(network.timePatterns.size(), countSection(fileName, "[PATTERNS]").ids.size());
    EXPECT_EQ(curveCount(network), countSection(fileName, "[CURVES]").ids.size());
    EXPECT_EQ(network.controlsSimple.size(), countSection(fileName, "[CONTROLS]").lines);
    EXPECT_EQ(network.controlRules.size(), countSection(fileName, "[RULES]").ruleHeaders);
    for (const HydraulicLinkPipe& pipe : network.pipes) {
        // The next line reads the optional, so the test must stop if it is empty.
        ASSERT_TRUE(pipe.measuredLengthM.has_value());
        EXPECT_GT(*pipe.measuredLengthM, 0.0) << pipe.id.toStdString();
    }
}

// The engine itself, on the raw file in m3/h and metres, is the reference for
// what the import stored.
TEST_P(RealNetworkImport, StoredValuesEqualTheEngineReadingOfTheRawFile)
{
    const std::string fileName = GetParam();
    const QString path = QString::fromStdString(networkFile(fileName).string());
    const EpanetResultImport result = importEpanetInp(path);
    ASSERT_IMPORTED(result);
    // Declared before the project so that it is destroyed after it: the engine's report file lies
    // in this directory.
    const TemporaryDirectory directory;
    EpanetProject project;
    ASSERT_TRUE(
        project.openInput(path, QString::fromStdString(directory.file("r.rpt").string())).ok);
    EN_Project handle = project.handle();
    // The engine returns values in its current units, so both settings must precede the first
    // reading. Without them a file in US units would answer in feet and gallons per minute.
    ASSERT_EQ(EN_setflowunits(handle, EN_CMH), 0);
    ASSERT_EQ(EN_setoption(handle, EN_PRESS_UNITS, EN_METERS), 0);
    // The engine addresses nodes by index, which is looked up by ID here so that the order of the
    // model's lists does not matter. EXPECT is used because ASSERT can't stand in a lambda that
    // returns a value.
    auto nodeValue = [&](const QString& id, int code) {
        int index = 0;
        EXPECT_EQ(EN_getnodeindex(handle, id.toUtf8().constData(), &index), 0);
        double value = 0.0;
        EXPECT_EQ(EN_getnodevalue(handle, index, code, &value), 0);
        return value;
    };
    auto linkValue = [&](const QString& id, int code) {
        int index = 0;
        EXPECT_EQ(EN_getlinkindex(handle, id.toUtf8().constData(), &index), 0);
        double value = 0.0;
        EXPECT_EQ(EN_getlinkvalue(handle, index, code, &value), 0);
        return value;
    };
    for (const HydraulicNodeJunction& junction : result.network.junctions) {
        EXPECT_NEAR(junction.elevationM, nodeValue(junction.id, EN_ELEVATION), 1e-9);
        // The model splits a junction's demand into categories, so they are added up before being
        // compared with the engine's single figure.
        double demand = 0.0;
        for (const HydraulicDemand& category : junction.demands)
            demand += category.baseDemandM3PerH;
        EXPECT_NEAR(demand, nodeValue(junction.id, EN_BASEDEMAND), 1e-9)
            << junction.id.toStdString();
    }
    for (const HydraulicNodeTank& tank : result.network.tanks) {
        EXPECT_NEAR(tank.waterLevelInitialM, nodeValue(tank.id, EN_TANKLEVEL), 1e-9);
        EXPECT_NEAR(tank.diameterM, nodeValue(tank.id, EN_TANKDIAM), 1e-9);
    }
    for (const HydraulicLinkPipe& pipe : result.network.pipes) {
        EXPECT_NEAR(*pipe.measuredLengthM, linkValue(pipe.id, EN_LENGTH), 1e-9);
        EXPECT_NEAR(pipe.diameterMm, linkValue(pipe.id, EN_DIAMETER), 1e-9);
        EXPECT_NEAR(pipe.roughnessHw, linkValue(pipe.id, EN_ROUGHNESS), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Networks, RealNetworkImport, testing::Values("c-town.inp", "ky4.inp"));

// The importer takes from a file's text only what the engine read of it:
// lines whose tokens, numbers or sections another reading would take
// otherwise give the model the engine's tanks and pumps, and a run of the
// model the engine's own run of the file.

#include "hydraulic_run_fixture.h"
#include "test_support.h"

#include "import/epanet_inp_importer.h"
#include "simulation/adapter/epanet_project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <utility>

namespace {

struct ReadingCase {
    const char* name;
    std::string tanks;
    std::string tankPipes = " P2 J1 T1 500 150 100\n";
    std::string status{};
    std::string tail{};
};

void PrintTo(const ReadingCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string networkText(const ReadingCase& c)
{
    return "[JUNCTIONS]\n J0 90\n J1 95 20\n[RESERVOIRS]\n R1 100\n[TANKS]\n" + c.tanks
         + "[PIPES]\n P1 J0 J1 500 150 100\n" + c.tankPipes + "[PUMPS]\n PU1 R1 J0 HEAD C1\n"
         + "[CURVES]\n C1 40 30\n[STATUS]\n" + c.status
         + "[TIMES]\n DURATION 4\n HYDRAULIC TIMESTEP 1\n[OPTIONS]\n UNITS CMH\n" + c.tail + "[END]\n";
}

const std::string nbsp = "\xC2\xA0";

const ReadingCase cases[] = {
    // The engine's number ends at the first byte from 0x80 up: 30, not 30 and 40.
    {"no-break space in a number", " T1 100 5 1 30" + nbsp + "40 20 0\n"},
    // The engine splits at blanks and tabs only: two tanks, not one read twice.
    {"no-break space in an ID", " T 100 5 1 30 20 0\n T" + nbsp + "1 100 4 1 20 8 0\n",
     " P2 J1 T 500 150 100\n P3 J1 T" + nbsp + "1 500 150 100\n"},
    // A quoted token is one value, read as far as it is a number.
    {"quoted value", " T1 100 \"5\xC3\xA9 x\" 1 30 20 0\n"},
    // A quoted header switches the section.
    {"quoted header", " T1 100 5 1 30 20 0\n\"[PIPES]\"\n T1 J1 J0 1000 8 100\n"},
    // Nothing after a quoted [END] is read.
    {"quoted end", " T1 100 5 1 30 20 0\n", " P2 J1 T1 500 150 100\n", "",
     "\"[END]\"\n[TANKS]\n T1 100 9 1 30 8 12\n"},
    // A zero byte ends the line.
    {"zero byte", std::string(" T1 100 5 1 30 20") + '\0' + " 12\n"},
    // A vertical tab before a header makes a line of text, here a
    // coordinate line the engine passes over.
    {"vertical tab header", " T1 100 5 1 30 20 0\n", " P2 J1 T1 500 150 100\n", "",
     "[COORDINATES]\n\v[TANKS]\n T1 100 9 1 30 8 12\n"},
    // A pump closed in the file keeps the speed its line gives; a later
    // line after a quoted [END], and controls there, are not the engine's.
    {"pump after quoted end", " T1 100 5 1 30 20 0\n", " P2 J1 T1 500 150 100\n", " PU1 CLOSED\n",
     "\"[END]\"\n[PUMPS]\n PU1 R1 J0 HEAD C1 SPEED 2\n[CONTROLS]\n LINK PU1 OPEN AT TIME 1\n"},
    // The engine passes over a pump line of fewer than three words.
    {"short pump line", " T1 100 5 1 30 20 0\n", " P2 J1 T1 500 150 100\n", "", "[PUMPS]\n PU2 R1\n"},
    // The engine does not read the first word of a control.
    {"control of another word", " T1 100 5 1 30 20 0\n", " P2 J1 T1 500 150 100\n", "",
     "[CONTROLS]\n Lien PU1 CLOSED AT TIME 2\n"},
};

EN_Project engineReading(EpanetProject& project, const std::filesystem::path& file,
                         const zarvo::test::TemporaryDirectory& directory)
{
    EXPECT_TRUE(project
                    .openInput(QString::fromStdString(file.string()),
                               QString::fromStdString(directory.file("engine.rpt").string()))
                    .ok);
    EXPECT_EQ(EN_setflowunits(project.handle(), EN_CMH), 0);
    return project.handle();
}

int nodeIndex(EN_Project handle, const QString& id)
{
    int index = 0;
    EXPECT_EQ(EN_getnodeindex(handle, id.toUtf8().constData(), &index), 0) << id.toStdString();
    return index;
}

double nodeValue(EN_Project handle, int index, int code)
{
    double value = 0.0;
    EXPECT_EQ(EN_getnodevalue(handle, index, code, &value), 0);
    return value;
}

// The engine gives levels back through its internal feet, a few ulps off.
void expectAsRead(double model, double engine)
{
    EXPECT_NEAR(model, engine, 1e-12 * std::max(1.0, std::abs(engine)));
}

void expectTanksAsTheEngineRead(EN_Project handle, const NetworkHydraulic& network)
{
    int tanks = 0;
    EN_getcount(handle, EN_TANKCOUNT, &tanks);
    ASSERT_EQ(network.tanks.size() + network.reservoirs.size(), tanks);
    for (const HydraulicNodeTank& tank : network.tanks) {
        SCOPED_TRACE(tank.id.toStdString());
        const int index = nodeIndex(handle, tank.id);
        expectAsRead(tank.waterLevelInitialM, nodeValue(handle, index, EN_TANKLEVEL));
        expectAsRead(tank.waterLevelMinimumM, nodeValue(handle, index, EN_MINLEVEL));
        expectAsRead(tank.waterLevelMaximumM, nodeValue(handle, index, EN_MAXLEVEL));
        expectAsRead(tank.diameterM, nodeValue(handle, index, EN_TANKDIAM));
        // No minimum volume leaves the engine to take the minimum level's.
        const double volume = tank.minimumVolumeM3 > 0.0 ? tank.minimumVolumeM3
                                                         : tank.waterLevelMinimumM * tank.crossSectionAreaM2;
        expectAsRead(volume, nodeValue(handle, index, EN_MINVOLUME));
    }
}

void expectPumpsAsTheEngineRead(EN_Project handle, const NetworkHydraulic& network)
{
    for (const HydraulicLinkPump& pump : network.pumps) {
        SCOPED_TRACE(pump.id.toStdString());
        int index = 0;
        ASSERT_EQ(EN_getlinkindex(handle, pump.id.toUtf8().constData(), &index), 0);
        double status = 0.0;
        double setting = 0.0;
        EN_getlinkvalue(handle, index, EN_INITSTATUS, &status);
        EN_getlinkvalue(handle, index, EN_INITSETTING, &setting);
        const bool open = std::lround(status) == EN_OPEN;
        EXPECT_EQ(pump.initialStatus == HydraulicLinkPumpInitialStatus::On, open);
        // The engine holds a closed pump at speed 0; its [PUMPS] line gave none.
        EXPECT_EQ(pump.initialSpeed, open ? setting : 1.0);
    }
}

// Tank ID -> head at each whole hour of the engine's own run of the file.
std::map<std::pair<QString, long>, double> engineTankHeads(EN_Project handle)
{
    std::map<std::pair<QString, long>, double> heads;
    EXPECT_EQ(EN_openH(handle), 0);
    EXPECT_EQ(EN_initH(handle, 0), 0);
    int nodes = 0;
    EN_getcount(handle, EN_NODECOUNT, &nodes);
    long step = 0;
    do {
        long time = 0;
        EXPECT_LT(EN_runH(handle, &time), 100);
        for (int index = 1; index <= nodes && time % 3600 == 0; ++index) {
            int type = 0;
            EN_getnodetype(handle, index, &type);
            char id[EN_MAXID + 1] = {};
            EN_getnodeid(handle, index, id);
            if (type == EN_TANK)
                heads[{QString::fromUtf8(id), time}] = nodeValue(handle, index, EN_HEAD);
        }
        EXPECT_LT(EN_nextH(handle, &step), 100);
    } while (step > 0);
    EN_closeH(handle);
    return heads;
}

class EpanetInpEngineReading : public testing::TestWithParam<ReadingCase> {};

} // namespace

TEST_P(EpanetInpEngineReading, TanksPumpsAndRunsAreTheEnginesOwn)
{
    const ReadingCase& c = GetParam();
    const zarvo::test::TemporaryDirectory directory;
    const std::filesystem::path file = directory.file("network.inp");
    zarvo::test::writeTextFile(file, networkText(c));
    const EpanetResultImport imported = importEpanetInp(QString::fromStdString(file.string()));
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    EpanetProject project;
    const EN_Project handle = engineReading(project, file, directory);
    expectTanksAsTheEngineRead(handle, imported.network);
    expectPumpsAsTheEngineRead(handle, imported.network);
    int controls = -1;
    EN_getcount(handle, EN_CONTROLCOUNT, &controls);
    EXPECT_EQ(imported.network.controlsSimple.size(), controls);

    const std::map<std::pair<QString, long>, double> expected = engineTankHeads(handle);
    ASSERT_FALSE(expected.empty());
    hydraulic_run_fixture::HydraulicRun run(imported.network);
    ASSERT_TRUE(run.solve().ok);
    for (const auto& [key, head] : expected) {
        const HydraulicSimulationResult& result = run.at(key.second);
        const auto tank = std::find_if(result.tanks.cbegin(), result.tanks.cend(),
                                       [&](const auto& t) { return t.id == key.first; });
        ASSERT_NE(tank, result.tanks.cend()) << key.first.toStdString();
        EXPECT_NEAR(tank->headM, head, 1e-6) << key.first.toStdString() << " at " << key.second;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, EpanetInpEngineReading, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<ReadingCase>& info) {
                             std::string name = info.param.name;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

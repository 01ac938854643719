#include "simulation/epanet_runner.h"

#include "simulation/epanet_msx_writer.h"
#include "simulation/epanet_project_closing.h"
#include "simulation/epanet_result_budget.h"
#include "simulation/epanet_run_readiness.h"
#include "simulation/simulation_run_work.h"

#include "import/epanet_js_project_importer.h"

#include "address_space_headroom.h"
#include "epanet_js_unit_question.h"
#include "junction_chain.h"
#include "simulation_manager_fixture.h"
#include "sqlite_test_database.h"
#include "test_support.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using zarvo::test::expectShortOrDone;
using zarvo::test::inFreshProcess;
using zarvo::test::kMiBInKb;
using zarvo::test::limitAddressSpace;
using zarvo::test::Outcome;
using zarvo::test::runInFreshProcess;
using zarvo::test::withinHeadroom;

namespace {

// A network far larger than the headroom leaves for importing or running it.
std::string longChainInp(int junctions)
{
    std::string text = "[RESERVOIRS]\n R 100\n[JUNCTIONS]\n";
    for (int i = 0; i < junctions; ++i)
        text += " J" + std::to_string(i) + " 10 1\n";
    text += "[PIPES]\n P0 R J0 100 300 100\n";
    for (int i = 1; i < junctions; ++i)
        text += " P" + std::to_string(i) + " J" + std::to_string(i - 1) + " J" + std::to_string(i) + " 100 300 100\n";
    return text + "[OPTIONS]\n UNITS LPS\n[TIMES]\n DURATION 24\n[END]\n";
}

// A side x side grid of pipes fed by a reservoir, each junction at a
// coordinate and each pipe with a vertex: 2 side (side - 1) + 1 links.
std::string gridInp(int side)
{
    const auto id = [](int r, int c) { return "J" + std::to_string(r) + "_" + std::to_string(c); };
    std::string junctions = "[JUNCTIONS]\n";
    std::string coordinates = "[COORDINATES]\n R 0 0\n";
    std::string pipes = "[PIPES]\n F R " + id(0, 0) + " 50 400 120\n";
    std::string vertices = "[VERTICES]\n";
    int pipe = 0;
    const auto addPipe = [&](const std::string& from, const std::string& to) {
        const std::string name = "P" + std::to_string(++pipe);
        pipes += " " + name + " " + from + " " + to + " 100 300 120\n";
        vertices += " " + name + " " + std::to_string(pipe % 997) + ".5 " + std::to_string(pipe % 991) + ".5\n";
    };
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            junctions += " " + id(r, c) + " " + std::to_string((r * 7 + c * 3) % 11) + " 0.05\n";
            coordinates += " " + id(r, c) + " " + std::to_string(c * 100) + " " + std::to_string(r * 100) + "\n";
            if (c + 1 < side)
                addPipe(id(r, c), id(r, c + 1));
            if (r + 1 < side)
                addPipe(id(r, c), id(r + 1, c));
        }
    }
    return junctions + "[RESERVOIRS]\n R 80\n" + pipes + coordinates + vertices
           + "[BACKDROP]\n UNITS METERS\n[OPTIONS]\n UNITS LPS\n[END]\n";
}

// An epanet-js project of a chain of junctions from a reservoir, each with
// a demand, joined by pipes drawn with a bend.
QByteArray epanetJsChain(int junctions)
{
    QStringList statements{
        "CREATE TABLE project (id INTEGER, settings TEXT)",
        R"(INSERT INTO project VALUES (1, '{"name": "Chain", "headlossFormula": "H-W", )"
        R"("units": {"flow": "l/s"}, "projection": {"type": "wgs84", "id": "EPSG:4326"}}'))",
        "CREATE TABLE junctions (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, elevation REAL)",
        "CREATE TABLE reservoirs (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, head REAL)",
        "INSERT INTO reservoirs VALUES (1, 'R1', 8, 47, 50)",
        "CREATE TABLE junction_demands (junction_id INTEGER, ordinal INTEGER, base_demand REAL, pattern_id INTEGER)",
        "CREATE TABLE pipes (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER, length REAL, "
        "diameter REAL, roughness REAL, coords TEXT)"};
    const auto longitude = [](double i) { return QString::number(8 + i * 1e-4, 'f', 6); };
    QStringList nodes, demands, pipes;
    for (int i = 2; i <= junctions + 1; ++i) {
        nodes.append(QStringLiteral("(%1, 'J%1', %2, 47, 0)").arg(i).arg(longitude(i)));
        demands.append(QStringLiteral("(%1, 1, 0.1, NULL)").arg(i));
        pipes.append(QStringLiteral("(%1, 'P%1', %2, %3, 10, 150, 120, '[[%4, 47], [%5, 47.0001], [%6, 47]]')")
                         .arg(junctions + 10 + i).arg(i - 1).arg(i)
                         .arg(longitude(i - 1), longitude(i - 0.5), longitude(i)));
    }
    statements << "INSERT INTO junctions VALUES " + nodes.join(',')
               << "INSERT INTO junction_demands VALUES " + demands.join(',')
               << "INSERT INTO pipes VALUES " + pipes.join(',');
    return zarvo::test::sqliteDatabase(statements);
}

} // namespace

// Memory that runs out while a file is read or a network is run ends that
// import or run with a message; the program goes on. The import's headroom
// runs out while the file is read. A run's headroom runs out in our code or
// in the engine's (which reports its own code for it), in either case told
// alike.
TEST(EpanetMemoryShortfall, AnImportOrARunThatFindsNoMemoryFailsWithAMessage)
{
    if (!inFreshProcess()) {
        runInFreshProcess("EpanetMemoryShortfall.AnImportOrARunThatFindsNoMemory*");
        return;
    }
    const zarvo::test::TemporaryDirectory folder;
    const std::filesystem::path path = folder.file("chain.inp");
    zarvo::test::writeTextFile(path, longChainInp(40000));
    const QString file = QString::fromStdString(path.string());
    const Outcome import = withinHeadroom(8 * kMiBInKb, [&file] {
        const EpanetResultImport imported = EpanetRunner().importInp(file);
        return imported.status.ok ? QStringLiteral("imported") : imported.status.message;
    });
    EXPECT_TRUE(import.returned);
    EXPECT_EQ(import.message, "Importing this file needs more memory than is free");

    EpanetResultImport imported = EpanetRunner().importInp(file);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    EpanetRunRequest request;
    request.network = std::move(imported.network);
    for (const long headroomMiB : {8, 32, 64}) {
        const Outcome run = withinHeadroom(headroomMiB * kMiBInKb, [&request] {
            const EpanetResultRun result = EpanetRunner().run(request);
            return result.state == EpanetRunState::Failed ? result.status.message : QStringLiteral("ran");
        });
        EXPECT_TRUE(run.returned) << headroomMiB << " MiB";
        EXPECT_EQ(run.message, "This run needs more memory than is free") << headroomMiB << " MiB";
    }
}

// Under a limit of the address space a run's results may take at most half
// of what the process may still grow by, so that the engine and the rest of
// the program keep room; without one, the machine's share.
TEST(EpanetMemoryShortfall, TheDefaultBudgetLeavesRoomUnderAnAddressSpaceLimit)
{
    const qint64 unlimited = EpanetResultBudget::defaultLimitBytes();
    ASSERT_GT(unlimited, 64 * 1024 * 1024);
    const Outcome limited = withinHeadroom(100 * kMiBInKb, [] {
        return QString::number(EpanetResultBudget::defaultLimitBytes());
    });
    ASSERT_TRUE(limited.returned);
    const qint64 budget = std::stoll(limited.message);
    EXPECT_GT(budget, 40 * 1024 * 1024);
    EXPECT_LE(budget, 50 * 1024 * 1024);
}

namespace {

constexpr long kSweepStepMiB = 10;

// Under each headroom from the first to the last, in 10 MB steps, the work
// either ends as it should or fails with the shortfall's words; nothing
// ends the child. The band is where the work first runs short, so its low
// end finds no memory and its high end enough.
void expectWordsThroughTheBand(long firstMiB, long lastMiB, const std::function<QString()>& work,
                               const std::string& done, const std::string& shortfall)
{
    const long lastStepMiB = firstMiB + (lastMiB - firstMiB) / kSweepStepMiB * kSweepStepMiB;
    for (long headroomMiB = firstMiB; headroomMiB <= lastMiB; headroomMiB += kSweepStepMiB)
        expectShortOrDone(withinHeadroom(headroomMiB * kMiBInKb, work), headroomMiB * kMiBInKb,
                          firstMiB * kMiBInKb, lastStepMiB * kMiBInKb, shortfall, done);
}

std::string shortfallWords(const char* subject)
{
    return std::string(subject) + " needs more memory than is free";
}

} // namespace

// Qt 6.4 grows its hash tables in noexcept code, where memory that runs out
// ends the program: what grows with a file is held where it throws, so each
// limit ends the import in words. A grid of 100,000 links needs about 240 MB.
TEST(EpanetMemoryShortfall, AnImportEndsInWordsUnderEveryLimit)
{
    if (!inFreshProcess()) {
        runInFreshProcess("EpanetMemoryShortfall.AnImportEndsInWordsUnderEveryLimit");
        return;
    }
    const zarvo::test::TemporaryDirectory folder;
    const std::filesystem::path path = folder.file("grid.inp");
    zarvo::test::writeTextFile(path, gridInp(224));
    const QString file = QString::fromStdString(path.string());
    expectWordsThroughTheBand(150, 260, [&file] {
        const EpanetResultImport imported = EpanetRunner().importInp(file);
        return imported.status.ok ? QStringLiteral("imported") : imported.status.message;
    }, "imported", shortfallWords("Importing this file"));
}

// The import of an epanet-js project of 50,000 pipes, which needs about
// 45 MB. The importer's own failure comes back as an allocation failure,
// which the window tells as a shortfall.
TEST(EpanetMemoryShortfall, AnEpanetJsImportEndsInWordsUnderEveryLimit)
{
    if (!inFreshProcess()) {
        runInFreshProcess("EpanetMemoryShortfall.AnEpanetJsImportEndsInWordsUnderEveryLimit");
        return;
    }
    const QByteArray content = epanetJsChain(50000);
    expectWordsThroughTheBand(10, 70, [&content] {
        try {
            const EpanetJsProjectImportResult imported = EpanetJsProjectImporter::importBytes(content);
            return imported.ok && imported.conversion.success ? QStringLiteral("imported") : imported.error;
        } catch (const std::bad_alloc&) {
            return QStringLiteral("short of memory");
        }
    }, "imported", "short of memory");
}

// The export of a real network of 14,000 links, with its read-back import,
// under limits from where the export cannot begin to where it succeeds.
TEST(EpanetMemoryShortfall, AnExportEndsInWordsUnderEveryLimit)
{
    if (!inFreshProcess()) {
        runInFreshProcess("EpanetMemoryShortfall.AnExportEndsInWordsUnderEveryLimit");
        return;
    }
    EpanetResultImport imported =
        EpanetRunner().importInp(QString::fromStdString(zarvo::test::networkFile("DMAs.inp").string()));
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    EpanetRunRequest request;
    request.network = std::move(imported.network);
    expectWordsThroughTheBand(10, 80, [&request] {
        const EpanetResultInp inp = EpanetRunner().retrieveInp(request);
        if (!inp.status.ok)
            return inp.status.message;
        return inp.inpText.contains(QStringLiteral("[PIPES]")) ? QStringLiteral("exported") : QStringLiteral("no pipes");
    }, "exported", shortfallWords("Exporting this network"));
}

// A run of a 100,000-link grid, from no room for its engine project to
// room for its results, which the budget fits to what is left.
TEST(EpanetMemoryShortfall, ARunEndsInWordsUnderEveryLimit)
{
    if (!inFreshProcess()) {
        runInFreshProcess("EpanetMemoryShortfall.ARunEndsInWordsUnderEveryLimit");
        return;
    }
    const zarvo::test::TemporaryDirectory folder;
    const std::filesystem::path path = folder.file("grid.inp");
    zarvo::test::writeTextFile(path, gridInp(224));
    EpanetResultImport imported = EpanetRunner().importInp(QString::fromStdString(path.string()));
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    EpanetRunRequest request;
    request.network = std::move(imported.network);
    expectWordsThroughTheBand(10, 100, [&request] {
        const EpanetResultRun result = EpanetRunner().run(request);
        return result.state == EpanetRunState::Failed ? result.status.message : QStringLiteral("ran");
    }, "ran", shortfallWords("This run"));
}

namespace {

class SimulationManagerMemoryTest : public SimulationManagerTest {};

} // namespace

// The export the user asks for, refused for memory: the box says so, and the
// network and the file that was to be replaced stay as they were.
TEST_F(SimulationManagerMemoryTest, AnExportRefusedForMemoryLeavesTheNetworkAndTheFile)
{
    if (!inFreshProcess()) {
        runInFreshProcess("SimulationManagerMemoryTest.AnExportRefusedForMemory*");
        return;
    }
    importContent("DMAs.inp", QByteArray::fromStdString(zarvo::test::readTextFile(zarvo::test::networkFile("DMAs.inp"))));
    takeMessageBoxes();
    const NetworkHydraulic before = data.networkHydraulic();
    ASSERT_GT(before.pipes.size(), 10000);
    const zarvo::test::TemporaryDirectory folder;
    const std::filesystem::path target = folder.file("plan.inp");
    const std::string earlier = "[TITLE]\nThe earlier plan\n[END]\n";
    zarvo::test::writeTextFile(target, earlier);
    // The file is chosen with room to spare; the limit comes with the
    // export, so that only the export can run short.
    long headroomMiB = 0;
    manager->setExportFileDialogRunner([&target, &headroomMiB](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(target.string()));
        limitAddressSpace(headroomMiB * kMiBInKb);
        return int(QDialog::Accepted);
    });
    const auto asItWas = [&](const QString&) {
        const QList<MessageBoxText> boxes = takeMessageBoxes();
        const NetworkHydraulic& now = data.networkHydraulic();
        const bool same = now.name == before.name && now.pipes.size() == before.pipes.size()
                          && now.junctions.size() == before.junctions.size()
                          && zarvo::test::readTextFile(target) == earlier;
        return QStringLiteral("%1 %2").arg(boxes.isEmpty() ? QStringLiteral("no box") : boxes.first().text,
                                           same ? QStringLiteral("as it was") : QStringLiteral("changed"));
    };
    const std::string refused =
        "Exporting this network needs more memory than is free\nNothing was written. as it was";
    for (const long headroom : {10, 20, 30}) {
        headroomMiB = headroom;
        const Outcome outcome = withinHeadroom(
            1024 * kMiBInKb, [this] {
                manager->exportEpanetNetwork();
                return QString();
            },
            asItWas);
        EXPECT_TRUE(outcome.returned) << headroom << " MiB: the child ended with " << outcome.end;
        EXPECT_EQ(outcome.message, refused) << headroom << " MiB";
    }
}

namespace {

constexpr int kEpanetJsChainJunctions = 20000;

// The user's epanet-js import under a limit that comes once the progress
// dialog is up, in what is left of the sweep's child: the network that was
// open stays with the shortfall's box, or the project comes in whole and
// with no warning.
QString importedOrAsItWas(const HydraulicData& data, const NetworkHydraulic& before)
{
    const NetworkHydraulic& now = data.networkHydraulic();
    if (now.name == QLatin1String("Chain")) {
        cancelUnitQuestion();
        const QList<MessageBoxText> boxes = takeMessageBoxes();
        const bool whole = now.junctions.size() == kEpanetJsChainJunctions
                           && data.junction(now.junctions.last().uuid).has_value();
        // The fixture has no project ID of its own, which is warned of.
        const QString details = boxes.isEmpty() ? QString() : boxes.first().details;
        const qsizetype refusal = details.indexOf(QLatin1String("[not-runnable]"));
        if (refusal >= 0)
            return QStringLiteral("imported as not runnable: ") + details.mid(refusal);
        return QStringLiteral("imported %1").arg(whole ? "whole" : "broken");
    }
    const QList<MessageBoxText> boxes = takeMessageBoxes();
    const bool same = now.name == before.name && now.junctions.size() == before.junctions.size();
    return QStringLiteral("%1 %2").arg(boxes.isEmpty() ? QStringLiteral("no box") : boxes.first().text,
                                       same ? QStringLiteral("as it was") : QStringLiteral("changed"));
}

} // namespace

// An epanet-js project of 20,000 pipes, imported as the user imports it,
// under limits from where SQLite cannot read it to where the project comes
// in with its readiness to run checked (here, past about 90 MB). This
// process had not loaded the SQLite driver before the manager came: the
// database was written by another.
TEST_F(SimulationManagerMemoryTest, AnEpanetJsProjectShortOfMemoryIsToldAsMemory)
{
    if (!inFreshProcess()) {
        const zarvo::test::TemporaryDirectory folder;
        const std::filesystem::path path = folder.file("chain.ejsdb");
        zarvo::test::writeTextFile(path, epanetJsChain(kEpanetJsChainJunctions).toStdString());
        QProcessEnvironment environment;
        environment.insert("ZARVO_EPANET_JS_PROJECT", QString::fromStdString(path.string()));
        // The offscreen platform paints with threads that a child under a
        // limit cannot start; the minimal one paints on the GUI thread.
        environment.insert("QT_QPA_PLATFORM", "minimal");
        runInFreshProcess("SimulationManagerMemoryTest.AnEpanetJsProjectShortOfMemory*", environment);
        return;
    }
    const QByteArray content = QByteArray::fromStdString(
        zarvo::test::readTextFile(qEnvironmentVariable("ZARVO_EPANET_JS_PROJECT").toStdString()));
    importContent("small.inp", smallNetworkInp());
    takeMessageBoxes();
    const NetworkHydraulic before = data.networkHydraulic();
    const std::string refused = shortfallWords("Importing this project") + " as it was";
    // SQLite's first reads, then 6 MB steps through the import, the check
    // of its readiness to run and the replacement of the network.
    std::vector<long> headroomsKb{0, 256, 512, 1024, 2048};
    for (long headroomMiB = 60; headroomMiB <= 114; headroomMiB += 6)
        headroomsKb.push_back(headroomMiB * kMiBInKb);
    for (const long headroomKb : headroomsKb) {
        const Outcome outcome = withinHeadroom(
            1024 * kMiBInKb,
            [&] {
                importContent("chain.ejsdb", content);
                QTimer::singleShot(0, [headroomKb] { limitAddressSpace(headroomKb); });
                const bool ended = QTest::qWaitFor([this] {
                    return data.networkHydraulic().name == QLatin1String("Chain")
                           || window.findChild<QMessageBox*>() != nullptr;
                }, 60000);
                return ended ? QString() : QStringLiteral("no end");
            },
            [&](const QString& said) { return said.isEmpty() ? importedOrAsItWas(data, before) : said; });
        expectShortOrDone(outcome, headroomKb, headroomsKb.front(), headroomsKb.back(), refused, "imported whole");
    }
}

namespace {

const RecordList<HydraulicNodeReservoir>::value_type* reservoirNamed(const NetworkHydraulic& network, const QString& id)
{
    for (const HydraulicNodeReservoir& reservoir : network.reservoirs) {
        if (reservoir.id == id)
            return &reservoir;
    }
    return nullptr;
}

// The first 6 hours of the river-lake example with the model its model file
// holds: chlorine that decays faster in river water than in lake water, and
// the shares of the two waters, fed at the two intakes.
EpanetRunRequest riverLakeRun()
{
    EpanetResultImport imported =
        EpanetRunner().importInp(QStringLiteral(ZARVO_EXAMPLES_DIR "/river-lake.inp"));
    EXPECT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    EpanetRunRequest request;
    request.network = std::move(imported.network);
    request.network.durationS = 6 * 3600;
    request.multiSpeciesRun = MultiSpeciesRunOptions{};
    NetworkMultiSpecies& model = request.network.multiSpecies;
    model.options.areaUnits = MultiSpeciesAreaUnits::SquareMeters;
    model.options.rateUnits = 2;
    model.options.coupling = 1;
    model.options.timestepS = 300;
    const auto addSpecies = [&model](const char* id, double absolute, double relative) {
        MultiSpeciesSpecies species;
        species.id = id;
        species.uuid = QUuid::createUuid();
        species.absoluteTolerance = absolute;
        species.relativeTolerance = relative;
        model.species.append(species);
        return species.uuid;
    };
    const QUuid chlorine = addSpecies("CL2", 0.0001, 0.001);
    const QUuid river = addSpecies("RIVER", 0.001, 0.0001);
    const QUuid lake = addSpecies("LAKE", 0.001, 0.0001);
    model.constants = {{"kR", QUuid::createUuid(), 0.06}, {"kL", QUuid::createUuid(), 0.02}};
    model.terms = {{"kMix", QUuid::createUuid(), "(kR*RIVER + kL*LAKE)/100"}};
    for (const auto location : {MultiSpeciesReactionLocation::Pipe, MultiSpeciesReactionLocation::Tank}) {
        model.reactions.append({QUuid::createUuid(), chlorine, location, 0, "-kMix*CL2"});
        model.reactions.append({QUuid::createUuid(), river, location, 0, "0"});
        model.reactions.append({QUuid::createUuid(), lake, location, 0, "0"});
    }
    model.initialQualityGlobal = {{chlorine, 0.5}, {river, 50}, {lake, 50}};
    const QUuid riverIntake = reservoirNamed(request.network, "RIVER")->uuid;
    const QUuid lakeIntake = reservoirNamed(request.network, "LAKE")->uuid;
    model.sources = {{riverIntake, chlorine, 0, 1.2, {}}, {riverIntake, river, 0, 100, {}},
                     {lakeIntake, chlorine, 0, 1.0, {}}, {lakeIntake, lake, 0, 100, {}}};
    model.initialQualityNodes = {{riverIntake, chlorine, 1.2}, {riverIntake, river, 100}, {riverIntake, lake, 0},
                                 {lakeIntake, chlorine, 1.0}, {lakeIntake, river, 0}, {lakeIntake, lake, 100}};
    return request;
}

QString ranOrWhy(const EpanetResultRun& run)
{
    if (run.state == EpanetRunState::Failed)
        return run.status.message;
    return run.multiSpecies && run.multiSpecies->state == EpanetRunState::Completed
                   && !run.multiSpecies->timeline.results.isEmpty()
               ? QStringLiteral("ran")
               : QStringLiteral("no multi-species results");
}

} // namespace

// A multi-species run of the river-lake example under limits in 256 kB
// steps, from no room for its engine project to room for its results (about
// 6 MB): each limit ends in words, and a run that ran short leaves the
// multi-species library closed, so that the next run, with memory, goes
// through.
TEST(EpanetMemoryShortfall, AMultiSpeciesRunEndsInWordsUnderEveryLimit)
{
    if (!inFreshProcess()) {
        runInFreshProcess("EpanetMemoryShortfall.AMultiSpeciesRunEndsInWords*");
        return;
    }
    const EpanetRunRequest request = riverLakeRun();
    // A budget of results that never halts the run, so that memory runs
    // short in the engines and in the tables.
    const EpanetRunner runner(retrieveEpanetInpText, 1024 * 1024 * kMiBInKb);
    const std::string refused = shortfallWords("This run") + " then ran";
    const auto runAgain = [&](const QString& said) {
        return said == QLatin1String("ran") ? said : said + QStringLiteral(" then ") + ranOrWhy(runner.run(request));
    };
    constexpr long kLastKb = 8 * kMiBInKb;
    for (long headroomKb = 0; headroomKb <= kLastKb; headroomKb += kMiBInKb / 4) {
        const Outcome outcome =
            withinHeadroom(headroomKb, [&] { return ranOrWhy(runner.run(request)); }, runAgain);
        expectShortOrDone(outcome, headroomKb, 0, kLastKb, refused, "ran");
    }
}

namespace {

// The junction chain with chlorine, each junction starting with its own
// concentration: the multi-species text names every one of them.
NetworkHydraulic chlorinatedChain(int junctions)
{
    NetworkHydraulic network = junctionChain(junctions);
    MultiSpeciesSpecies chlorine;
    chlorine.id = QStringLiteral("CL2");
    chlorine.uuid = QUuid::createUuid();
    network.multiSpecies.species.append(chlorine);
    for (qsizetype i = 0; i < network.junctions.size(); ++i)
        network.multiSpecies.initialQualityNodes.append({network.junctions.at(i).uuid, chlorine.uuid, 0.01 * (i % 100)});
    return network;
}

} // namespace

// The multi-species text of a chain of 50,000 junctions, each with its own
// initial chlorine, under limits in 512 kB steps from 8 MB to past where it
// is written (about 28 MB): the tables that find the IDs grow where running short
// throws, so each limit ends the text in words.
TEST(EpanetMemoryShortfall, TheMultiSpeciesTextEndsInWordsUnderEveryLimit)
{
    if (!inFreshProcess()) {
        runInFreshProcess("EpanetMemoryShortfall.TheMultiSpeciesTextEndsInWords*");
        return;
    }
    const NetworkHydraulic network = chlorinatedChain(50000);
    constexpr long kFirstKb = 8 * kMiBInKb;
    constexpr long kLastKb = 32 * kMiBInKb;
    for (long headroomKb = kFirstKb; headroomKb <= kLastKb; headroomKb += kMiBInKb / 2) {
        const Outcome outcome = withinHeadroom(headroomKb, [&network] {
            QString text;
            try {
                const HydraulicSimulationStatus status = retrieveEpanetMsxText(network, {}, text);
                return status.ok && text.contains(QLatin1String("NODE J50000 CL2")) ? QStringLiteral("written")
                                                                                    : status.message;
            } catch (const std::bad_alloc&) {
                return QStringLiteral("short of memory");
            }
        });
        expectShortOrDone(outcome, headroomKb, kFirstKb, kLastKb, "short of memory", "written");
    }
}

namespace {

// What a child left in the test's temporary folder, once the engine
// projects handed over for closing have closed, told after its words.
std::function<QString(const QString&)> tellingWhatIsLeft()
{
    const std::filesystem::path scratch = qEnvironmentVariable("TMPDIR").toStdString();
    return [scratch, before = zarvo::test::filesUnder(scratch)](const QString& said) {
        waitForEpanetProjectClosings();
        for (const std::string& file : zarvo::test::filesUnder(scratch)) {
            if (std::find(before.begin(), before.end(), file) == before.end())
                return said + QStringLiteral(" leaving ") + QString::fromStdString(file);
        }
        return said;
    };
}

} // namespace

namespace {

NetworkHydraulic importedSmallNetwork()
{
    const zarvo::test::TemporaryDirectory folder;
    zarvo::test::writeTextFile(folder.file("small.inp"), smallNetworkInp().toStdString());
    const EpanetResultImport imported =
        EpanetRunner().importInp(QString::fromStdString(folder.file("small.inp").string()));
    EXPECT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    return imported.network;
}

} // namespace

// c-town imported with the heap full but for a few kB: what the import made
// goes with the unwinding, which must not itself need memory, and what it
// wrote on disk goes too.
TEST(EpanetMemoryShortfall, AnImportOnAFullHeapEndsInWords)
{
    if (!inFreshProcess()) {
        runInFreshProcess("EpanetMemoryShortfall.AnImportOnAFullHeapEndsInWords");
        return;
    }
    const QString file = QString::fromStdString(zarvo::test::networkFile("c-town.inp").string());
    const auto leftNothing = tellingWhatIsLeft();
    for (const long freeKb : {0, 4, 8, 10, 12, 16, 64}) {
        const Outcome outcome = zarvo::test::withFilledHeap(freeKb, [&file] {
            const EpanetResultImport imported = EpanetRunner().importInp(file);
            return imported.status.ok ? QStringLiteral("imported") : imported.status.message;
        }, leftNothing);
        EXPECT_TRUE(outcome.returned) << freeKb << " kB: the child ended with " << outcome.end;
        EXPECT_EQ(outcome.message, shortfallWords("Importing this file")) << freeKb << " kB";
    }
}

// The engine's creation of a project finds no memory for it: told as
// memory, as the engine's code for memory is, never as a network that
// cannot run. The readiness check of a network just opened, with the heap
// full but for 0 to 32 kB in 1 kB steps, across the size of the engine's
// project (about 10 kB); it needs more than that in all.
TEST(EpanetMemoryShortfall, NoMemoryForAnEngineProjectIsToldAsMemory)
{
    if (!inFreshProcess()) {
        runInFreshProcess("EpanetMemoryShortfall.NoMemoryForAnEngineProjectIsToldAsMemory");
        return;
    }
    const NetworkHydraulic network = importedSmallNetwork();
    const auto check = [&network] {
        try {
            const QList<HydraulicSimulationDiagnostic> warnings = runReadinessWarnings(network, {});
            return warnings.isEmpty() ? QStringLiteral("ready") : warnings.first().message;
        } catch (const std::bad_alloc&) {
            return QStringLiteral("short of memory");
        }
    };
    ASSERT_EQ(check(), "ready");
    for (long freeKb = 0; freeKb <= 32; ++freeKb) {
        const Outcome outcome = zarvo::test::withFilledHeap(freeKb, check);
        EXPECT_TRUE(outcome.returned) << freeKb << " kB: the child ended with " << outcome.end;
        EXPECT_EQ(outcome.message, "short of memory") << freeKb << " kB";
    }
}

namespace {

QString ranOrWords(const EpanetResultRun& run)
{
    if (run.state == EpanetRunState::Failed)
        return run.status.message;
    return run.hydraulic.results.isEmpty() ? QStringLiteral("no results") : QStringLiteral("ran");
}

void expectWordsOrRan(const Outcome& outcome, const std::string& at, bool wordsOnly)
{
    const std::string words = shortfallWords("This run");
    EXPECT_TRUE(outcome.returned) << at << ": the child ended with " << outcome.end;
    if (wordsOnly)
        EXPECT_EQ(outcome.message, words) << at;
    else
        EXPECT_TRUE(outcome.message == words || outcome.message == "ran") << at << ": " << outcome.message;
}

} // namespace

// The work of a run's thread with the heap full but for 0 to 64 kB as it
// starts, its words built before, as the GUI thread builds them: the run
// ends in them or runs, and what it wrote on disk goes. The runner alone,
// which builds its words as it starts, likewise.
TEST(EpanetMemoryShortfall, ARunOnAFullHeapEndsInWordsOrRuns)
{
    if (!inFreshProcess()) {
        runInFreshProcess("EpanetMemoryShortfall.ARunOnAFullHeapEndsInWordsOrRuns");
        return;
    }
    EpanetRunRequest request;
    request.network = importedSmallNetwork();
    // Neither halts the run.
    constexpr qint64 kBudgetBytes = qint64(1) << 40;
    constexpr qint64 kDiskReserveBytes = 0;
    const EpanetRunner runner(retrieveEpanetInpText, kBudgetBytes, kDiskReserveBytes);
    const auto leftNothing = tellingWhatIsLeft();
    for (const long freeKb : {0, 4, 8, 16, 64}) {
        const auto record = std::make_shared<EpanetResultRun>(EpanetRunner::memoryShortfall(request));
        const SimulationRunWork work{request, record, std::make_shared<std::atomic<bool>>(false),
                                     std::make_shared<EpanetRunProgress>(), kBudgetBytes, kDiskReserveBytes};
        const std::vector<std::pair<std::string, std::function<QString()>>> roads{
            {"the thread's work", [&] {
                 work();
                 return ranOrWords(*record);
             }},
            {"the runner", [&] { return ranOrWords(runner.run(request)); }}};
        for (const auto& [road, run] : roads)
            expectWordsOrRan(zarvo::test::withFilledHeap(freeKb, run, leftNothing),
                             road + " at " + std::to_string(freeKb) + " kB", freeKb == 0);
    }
}

namespace {

int threadCount()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    }
    return 0;
}

// Without turning the event loop, so that what a run's thread posted as it
// ended waits there.
bool waitForThreads(int threads)
{
    const QDeadlineTimer deadline(60000);
    while (threadCount() > threads) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The manager without the records of its signals, which would ask a full
// heap for memory, and with the small network open. The model's start-up,
// queued as it was made, is done before any heap is filled.
class SimulationManagerFullHeapTest : public SimulationManagerTest {
protected:
    SimulationManagerFullHeapTest()
    {
        QSignalSpy started(&data, &HydraulicData::signalNetworkLoaded);
        EXPECT_TRUE(started.wait(60000));
        QObject::disconnect(manager.get(), nullptr, nullptr, nullptr);
        QObject::connect(manager.get(), &SimulationManager::signalSimulationFinished, [this] { finished = true; });
        importContent("small.inp", smallNetworkInp());
        takeMessageBoxes();
    }

    void startRun()
    {
        finished = false;
        manager->run({});
    }

    bool waitForFinish() const
    {
        return QTest::qWaitFor([this] { return finished; }, 60000);
    }

    // Once the run has ended, what it handed the model.
    QString handedOver() const
    {
        if (!waitForFinish())
            return QStringLiteral("no end");
        const std::optional<HydraulicSimulationResultTimeline>& timeline = data.simulationResultTimeline();
        if (!timeline)
            return QStringLiteral("no timeline");
        if (!timeline->status.ok)
            return timeline->status.message;
        return data.hasSimulationResults() ? QStringLiteral("ran") : QStringLiteral("no results");
    }

    bool finished = false;
};

} // namespace

// The user's run with the heap full but for 0 to 64 kB as it starts, on the
// GUI thread: the run ends in words, as the GUI thread finds no room to
// make the run's thread, or not even to start the run, and the next run,
// with room, goes through. No stack of a thread that ended is kept for a
// new one.
TEST_F(SimulationManagerFullHeapTest, ARunStartedOnAFullHeapEndsInWords)
{
    if (!inFreshProcess()) {
        QProcessEnvironment environment;
        environment.insert("QT_QPA_PLATFORM", "minimal");
        environment.insert("GLIBC_TUNABLES", "glibc.pthread.stack_cache_size=0");
        runInFreshProcess("SimulationManagerFullHeapTest.ARunStartedOnAFullHeap*", environment);
        return;
    }
    const auto leftNothing = tellingWhatIsLeft();
    const auto endAndRunAgain = [&](const QString&) {
        const QString first = handedOver();
        startRun();
        return leftNothing(first + " then " + handedOver());
    };
    for (const long freeKb : {0, 4, 8, 16, 64}) {
        const Outcome outcome = zarvo::test::withFilledHeap(freeKb, [this] {
            startRun();
            return QString();
        }, endAndRunAgain);
        EXPECT_TRUE(outcome.returned) << freeKb << " kB: the child ended with " << outcome.end;
        EXPECT_EQ(outcome.message, shortfallWords("This run") + " then ran") << freeKb << " kB";
    }
}

// A run's results reach the GUI thread with its heap full but for 0 to
// 64 kB: the hand-over ends in the results or in words, and the program
// goes on. The run ends before the heap is filled, and what its thread
// posted as it ended waits for the child.
TEST_F(SimulationManagerFullHeapTest, AHandOverOnAFullHeapEndsInResultsOrWords)
{
    if (!inFreshProcess()) {
        QProcessEnvironment environment;
        environment.insert("QT_QPA_PLATFORM", "minimal");
        runInFreshProcess("SimulationManagerFullHeapTest.AHandOverOnAFullHeap*", environment);
        return;
    }
    const int threads = threadCount();
    const auto leftNothing = tellingWhatIsLeft();
    for (const long freeKb : {0, 4, 8, 16, 64}) {
        startRun();
        ASSERT_TRUE(waitForThreads(threads)) << freeKb << " kB";
        expectWordsOrRan(zarvo::test::withFilledHeap(freeKb, [this] { return handedOver(); }, leftNothing),
                         std::to_string(freeKb) + " kB", freeKb == 0);
        ASSERT_TRUE(waitForFinish()) << freeKb << " kB: the run did not end here";
    }
}

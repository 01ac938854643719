/*
 * Checks what the user is told when no temporary folder can be written. The one test runs twice:
 * the parent writes the input files and starts this same executable again, filtered to the same
 * test, with the system's temporary folder remounted read-only. An environment variable tells the
 * child which part it plays and where the files are. The child then goes through start, import,
 * export and project opening, and the parent judges it by its exit code.
 */
#include "simulation/process_scratch_folder.h"

#include "private_mounts.h"
#include "scoped_environment.h"
#include "simulation_manager_fixture.h"
#include "sqlite_test_database.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Set only for the child; its value is the path of the parent's scratch folder.
constexpr char kInNamespace[] = "ZARVO_READ_ONLY_TMP";
// Must match the suite and test name of the TEST_F below. By default a filter that matches nothing
// runs no test and still exits with 0, which the parent would take for success.
constexpr char kTest[] = "SimulationManagerReadOnlyTmpTest.EachRoadNamesTheFolderThatCannotBeWritten";

// The system's temporary folder read-only, save the test's own folder for
// its fixtures. Nothing of this reaches the system's mounts.
void makeTemporaryFolderReadOnly(const char* writable)
{
    // Comes first, because the remounts that follow act on the mounts this process sees.
    zarvo::test::enterPrivateMounts();
    // The whole folder is closed first, then the one exception is opened again.
    zarvo::test::remountFolder(P_tmpdir, true);
    zarvo::test::remountFolder(writable, false);
}

// exitCode stays -1 when the child crashes or times out, so it can't pass for success.
struct ChildRun {
    int exitCode = -1;
    std::string output;
};

ChildRun runInReadOnlyTemporaryFolder(const fs::path& writable, const QProcessEnvironment& additions)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Additions replace inherited variables of the same name, TMPDIR among them.
    for (const QString& name : additions.keys())
        environment.insert(name, additions.value(name));
    // The child's own home, in the folder it may write.
    environment.remove(QStringLiteral("ZARVO_TEST_PRIVATE_HOME"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const std::string folder = writable.string();
    // Runs in the child process before the test executable is started there, so the parent's own
    // view of the folders stays as it was.
    child.setChildProcessModifier([folder] { makeTemporaryFolderReadOnly(folder.c_str()); });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + kTest, QStringLiteral("--gtest_brief=1")});
    const bool finished = child.waitForFinished(300000);
    EXPECT_TRUE(finished) << "the child did not finish in time";
    ChildRun run;
    run.output = child.readAll().toStdString();
    if (finished && child.exitStatus() == QProcess::NormalExit)
        run.exitCode = child.exitCode();
    return run;
}

// A reservoir feeding one junction, as an epanet-js project.
QByteArray epanetJsProject()
{
    // The pipe's end node ids 1 and 2 are those of the reservoir and the junction, so the network
    // is connected.
    return zarvo::test::sqliteDatabase({
        "CREATE TABLE project (id INTEGER, settings TEXT)",
        R"(INSERT INTO project VALUES (1, '{"name": "Hill Town", "headlossFormula": "H-W"}'))",
        "CREATE TABLE junctions (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, elevation REAL)",
        "INSERT INTO junctions VALUES (2, 'J2', 0.001, 0, 0)",
        "CREATE TABLE reservoirs (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, head REAL)",
        "INSERT INTO reservoirs VALUES (1, 'R1', 0, 0, 50)",
        "CREATE TABLE pipes (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER, "
        "length REAL, diameter REAL, roughness REAL)",
        "INSERT INTO pipes VALUES (21, 'P21', 1, 2, 1000, 300, 100)",
    });
}

class SimulationManagerReadOnlyTmpTest : public SimulationManagerTest {
protected:
    // The one box the user's step opened, once it is there.
    MessageBoxText boxTitled(const QString& title)
    {
        // On a timeout the helper goes on, and value(0) yields an empty box, so the caller's
        // comparisons fail without indexing into an empty list.
        EXPECT_TRUE(QTest::qWaitFor([&] { return openWindow<QMessageBox>(title) != nullptr; }, 60000)) << title.toStdString();
        const QList<MessageBoxText> boxes = takeMessageBoxes();
        EXPECT_EQ(boxes.size(), 1);
        return boxes.value(0);
    }

    void openInFileDialog(const QString& path)
    {
        manager->importNetworkProject();
        // A failed ASSERT leaves only this helper; the caller continues to its own checks.
        ASSERT_TRUE(QTest::qWaitFor([] { return openFileDialogs() == 1; }));
        ASSERT_TRUE(pickInFileDialog(path));
    }

    // The save dialog is answered once it is up, as the user answers it.
    void exportAs(const QString& path)
    {
        // The timer must run before the export is called, since it is local and gone once this
        // function returns. It tries every 20 ms until a dialog takes the path, then stops.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (pickInFileDialog(path))
                answer.stop();
        });
        answer.start(20);
        manager->exportEpanetNetwork();
    }
};

} // namespace

// TMPDIR names a folder that does not exist and the system's temporary
// folder is read-only: the start says that runs fail, and opening an input
// file, an export and opening an epanet-js project each say which folder
// cannot be written and why. The network that was open stays.
TEST_F(SimulationManagerReadOnlyTmpTest, EachRoadNamesTheFolderThatCannotBeWritten)
{
    // The parent's half: it prepares the files, runs the child and returns before any of the
    // manager steps below.
    if (!qEnvironmentVariableIsSet(kInNamespace)) {
        const zarvo::test::TemporaryDirectory scratch;
        const fs::path writable = scratch.file("writable");
        fs::create_directory(writable);
        zarvo::test::writeTextFile(scratch.file("town.inp"), smallNetworkInp().toStdString());
        zarvo::test::writeTextFile(scratch.file("hill.ejsdb"), epanetJsProject().toStdString());
        QProcessEnvironment environment;
        environment.insert(kInNamespace, QString::fromStdString(scratch.path().string()));
        // The child starts with a TMPDIR it can write; the missing folder is named only later,
        // once the first network is open.
        environment.insert("TMPDIR", QString::fromStdString(writable.string()));
        const ChildRun run = runInReadOnlyTemporaryFolder(writable, environment);
        // This exit code means that private mounts can't be had here, so the test is skipped, not
        // failed.
        if (run.exitCode == zarvo::test::kNoPrivateMounts)
            GTEST_SKIP() << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return;
    }
    const fs::path scratch = qEnvironmentVariable(kInNamespace).toStdString();
    const QString system = QString::fromLatin1(P_tmpdir);
    // Proves that the remount took effect; without it the steps below would have no reason to
    // fail.
    ASSERT_FALSE(QFile(system + "/zarvo-probe").open(QIODevice::WriteOnly)) << "the temporary folder is writable";
    window.show();
    importContent("small.inp", smallNetworkInp());
    ASSERT_EQ(data.networkHydraulic().name, "small");
    // Drops the events of the successful import, so that the last check sees only those of the
    // failing steps.
    takeEvents();

    const fs::path missing = scratch / "missing";
    const zarvo::test::ScopedEnvironment named{"TMPDIR", QByteArray::fromStdString(missing.string())};
    // Built after TMPDIR is changed, so the notice lists both folders in turn: the named one
    // doesn't exist, the system's is read-only.
    const ProcessScratchFolder start;
    EXPECT_EQ(start.notice().toStdString(),
              "The temporary folder " + missing.string() + " cannot be written (No such file or directory). "
              "The temporary folder " + P_tmpdir + " cannot be written (Read-only file system). "
              "Runs fail until a temporary folder can be written.");
    const QString unwritable = QStringLiteral("The temporary folder %1 cannot be written (Read-only file system)").arg(system);

    openInFileDialog(QString::fromStdString((scratch / "town.inp").string()));
    const MessageBoxText opened = boxTitled("EPANET import failed");
    EXPECT_EQ(opened.text, "Could not create temporary storage for the selected INP file.");
    EXPECT_EQ(opened.details, unwritable);

    // The target lies in the folder that can be written, so the export can't be failing because of
    // its destination.
    const fs::path target = scratch / "writable" / "plan.inp";
    exportAs(QString::fromStdString(target.string()));
    const MessageBoxText exported = boxTitled("EPANET export failed");
    EXPECT_TRUE(exported.text.contains(unwritable)) << exported.text.toStdString();
    EXPECT_FALSE(fs::exists(target));

    openInFileDialog(QString::fromStdString((scratch / "hill.ejsdb").string()));
    // The project is fine: only the folder is blamed, as on the input file's road.
    const MessageBoxText project = boxTitled("epanet-js import failed");
    EXPECT_EQ(project.text, "Could not create temporary storage for the selected epanet-js project.");
    EXPECT_EQ(project.details, unwritable);

    // The name is still that of the first import, and no event was raised, so none of the three
    // failures touched the open network.
    EXPECT_EQ(data.networkHydraulic().name, "small");
    EXPECT_TRUE(takeEvents().isEmpty());
}

/*
 * Times the reading of a whole SQLite project file into a snapshot. The file is generated by SQL
 * inside the database before timing starts, and later runs with the same arguments reuse it. The
 * reader opens the file by path, so the writing connection is closed and removed first.
 */
#include "import/epanet_js_project_reader.h"

#include "bench_application.h"
#include "bench_folders.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

// A project of `count` junctions and as many pipes with drawn coordinates,
// written once per size: the texts and numbers most projects hold; accented
// labels are read twice, the second time as their bytes.
QString projectFile(int count, bool accented)
{
    // The name carries both arguments, as in read-10000-1.ejsdb, because an existing file is
    // returned without a look at its contents.
    const QString path = temporaryDir().filePath(QStringLiteral("read-%1-%2.ejsdb").arg(count).arg(accented));
    // An SQL expression, not a label: it is evaluated for each row, so row 7 becomes J7.
    const QString junction = accented ? QStringLiteral("'N\u0153ud' || i") : QStringLiteral("'J' || i");
    if (QFile::exists(path))
        return path;
    const QString connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The database and query objects live in this inner block because removeDatabase must not
        // run while either still uses the connection.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        database.open();
        QSqlQuery query(database);
        // Yields the numbers 1 to count. A WITH clause lasts for one statement, so each insert
        // that needs the numbers repeats it.
        const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                               "WHERE i < %1) ")
                                    .arg(count);
        // Run in order, each table before its rows. Pipe 1 gets the coordinates [[8.0001, 47],
        // [8.0002, 47]].
        for (const QString& statement : {
                 QStringLiteral("CREATE TABLE project (id INTEGER, settings TEXT)"),
                 QStringLiteral("INSERT INTO project VALUES (1, '{\"name\": \"read\"}')"),
                 QStringLiteral("CREATE TABLE junctions (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, "
                                "elevation REAL)"),
                 numbers + QStringLiteral("INSERT INTO junctions SELECT i, %1, 8 + i * 1e-4, 47, 10 FROM n").arg(junction),
                 QStringLiteral("CREATE TABLE pipes (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id "
                                "INTEGER, diameter REAL, coords TEXT)"),
                 numbers + QStringLiteral("INSERT INTO pipes SELECT i, 'P' || i, i, i + 1, 150, '[[' || (8 + i * 1e-4) "
                                          "|| ', 47], [' || (8 + (i + 1) * 1e-4) || ', 47]]' FROM n"),
             })
            query.exec(statement);
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return path;
}

// Reading a project whole: the time per row must not grow with its size.
void BM_EpanetJsReadProject(benchmark::State& state)
{
    // Comes before projectFile, since Qt loads its SQL drivers as plugins and expects an
    // application object.
    ensureApplication();
    const QString path = projectFile(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        const EpanetJsProjectReadResult read = EpanetJsProjectReader::readFile(path);
        if (!read.ok)
            state.SkipWithError(read.error.toStdString().c_str());
        benchmark::DoNotOptimize(read.snapshot.totalRowCount());
    }
    // One junction and one pipe per count; the single project row is left out.
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_EpanetJsReadProject)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

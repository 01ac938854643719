/*
 * Builds SQLite databases from SQL statements, sends them through readBytes and readFile, and
 * checks the ok flag, the error text and the snapshot that come back. The fixture points TMPDIR at
 * a directory of its own before a read starts, so a temporary copy that a read fails to remove
 * shows up in leftovers(). Input files go to a second directory, which lets the tests also prove
 * that nothing is written beside the user's file. The cases move from accepted databases to
 * damaged ones, unrecognised schemas, open write-ahead logs, data that grows on reading, and
 * parallel reads.
 */
#include "import/epanet_js_project_reader.h"

#include "qstring_printer.h"
#include "scoped_environment.h"
#include "sqlite_test_database.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <thread>

namespace {

using zarvo::test::SqliteJournal;
using zarvo::test::sqliteDatabase;

// The tests compare this text for equality, so a change of wording in the reader has to be made
// here too.
const QString not_sqlite = "The selected file is not a SQLite database.";
// Unlike the other refusals, this one leaves the tables that were read in the snapshot, so
// expectRefused does not fit it.
const QString not_recognised = "The SQLite database does not contain a recognizable epanet-js project schema.";

// Every read runs with a private temporary directory, so what a read leaves
// behind is seen, whatever else runs on the machine.
class EpanetJsProjectReaderTest : public ::testing::Test {
protected:
    // Hidden entries count, so a leftover dot file is found as well, while "." and ".." are
    // dropped so that an untouched directory gives an empty list.
    QStringList leftovers() const
    {
        return QDir(temporaryPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QString temporaryPath() const { return QString::fromStdString(temporary.path().string()); }
    // Writes into files, not temporary, so test input never appears in leftovers(). A second call
    // with the same name replaces the content, which the loops below rely on. The QFile closes on
    // return, so the bytes are on disk before a reader opens the path.
    QString writeFile(const std::string& name, const QByteArray& bytes) const
    {
        const QString path = QString::fromStdString(files.file(name).string());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    zarvo::test::TemporaryDirectory files;
    zarvo::test::TemporaryDirectory temporary;
    // Must stay declared after temporary, because its initialiser calls temporary.path() and
    // members are built in declaration order. They are destroyed in reverse, so this object goes
    // before the directory it names.
    zarvo::test::ScopedEnvironment environment {"TMPDIR", QByteArray(temporary.path().c_str())};
};

// Holds for input that fails before or during reading: a message is set and no partial tables or
// version number get out.
void expectRefused(const EpanetJsProjectReadResult& result)
{
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(result.snapshot.tables.isEmpty());
    EXPECT_EQ(result.snapshot.userVersion, 0);
}

// The smallest schema that is accepted: one project table with a settings column, and no rows at
// all.
const QStringList minimal_project = {"CREATE TABLE project (id INTEGER, settings TEXT)"};

TEST(EpanetJsProjectReaderHeader, NeedsTheSixteenHeaderBytes)
{
    // The length is passed because the header is 15 characters and a NUL. Without it the
    // constructor would stop at the NUL and give only 15 bytes, the very case refused two lines
    // below.
    const QByteArray header("SQLite format 3\0", 16);
    EXPECT_FALSE(EpanetJsProjectReader::hasSqliteHeader(QByteArray()));
    EXPECT_FALSE(EpanetJsProjectReader::hasSqliteHeader(header.left(15)));
    EXPECT_TRUE(EpanetJsProjectReader::hasSqliteHeader(header));
    // This has the right length of 16 bytes, but the last one is 'x' where the NUL belongs.
    EXPECT_FALSE(EpanetJsProjectReader::hasSqliteHeader(QByteArray("SQLite format 3x")));
}

// Tests on this class run twice, once with a rollback journal and once in write-ahead mode, as the
// mode is recorded in the database file and changes how SQLite opens it.
class EpanetJsProjectReaderJournalTest : public EpanetJsProjectReaderTest,
                                         public ::testing::WithParamInterface<SqliteJournal> {};

TEST_P(EpanetJsProjectReaderJournalTest, ReadsEveryUserTableWhole)
{
    // AUTOINCREMENT makes SQLite add its internal table sqlite_sequence, and the view borrows the
    // name of a known table; neither may reach the snapshot. The doubled quotes create a table
    // whose name holds one quote, which fails if the reader does not escape names in its queries.
    const QByteArray bytes = sqliteDatabase({
        "PRAGMA user_version = 7",
        "CREATE TABLE junctions (id INTEGER PRIMARY KEY AUTOINCREMENT, label TEXT, coord_x REAL, "
        "coord_y REAL, data BLOB)",
        "INSERT INTO junctions (label, coord_x, coord_y, data) VALUES ('J1', 8.5, 47.25, x'00ff')",
        "INSERT INTO junctions (label, coord_x, coord_y, data) VALUES (NULL, -1, 2, NULL)",
        "CREATE TABLE pipes (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER)",
        "CREATE TABLE \"odd\"\"name\" (value TEXT)",
        "INSERT INTO \"odd\"\"name\" VALUES ('quoted')",
        "CREATE VIEW project AS SELECT 1 AS settings",
    }, GetParam());

    const EpanetJsProjectReadResult result = EpanetJsProjectReader::readBytes(bytes);

    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.error.isEmpty());
    const EpanetJsProjectSnapshot& snapshot = result.snapshot;
    EXPECT_EQ(snapshot.userVersion, 7);
    EXPECT_EQ(snapshot.tables.keys(), QStringList({"junctions", "odd\"name", "pipes"}));
    // Two junctions, no pipes and one row in the quoted table make 3.
    EXPECT_EQ(snapshot.totalRowCount(), 3);

    const EpanetJsTableSnapshot* junctions = snapshot.table("junctions");
    ASSERT_NE(junctions, nullptr);
    // The column list keeps the order of the CREATE TABLE statement, whereas the keys of a row,
    // checked further down, come sorted by name.
    EXPECT_EQ(junctions->columns, QStringList({"id", "label", "coord_x", "coord_y", "data"}));
    ASSERT_EQ(junctions->rows.size(), 2);
    const EpanetJsRow& first = junctions->rows.at(0);
    EXPECT_EQ(first.value("id").toLongLong(), 1);
    EXPECT_EQ(first.value("label").toString(), "J1");
    EXPECT_EQ(first.value("coord_y").toDouble(), 47.25);
    // The length of 2 is needed because the value starts with a NUL byte, which would otherwise
    // end the literal at once.
    EXPECT_EQ(first.value("data").toByteArray(), QByteArray("\x00\xff", 2));
    const EpanetJsRow& second = junctions->rows.at(1);
    // A NULL cell still has its key, so a reader of the row can tell an empty value from a column
    // that does not exist.
    EXPECT_EQ(second.keys(), QStringList({"coord_x", "coord_y", "data", "id", "label"}));
    EXPECT_TRUE(second.value("label").isNull());
    EXPECT_TRUE(second.value("data").isNull());

    // A table without rows is still part of the snapshot.
    EXPECT_TRUE(snapshot.table("pipes")->rows.isEmpty());
    EXPECT_EQ(snapshot.table("odd\"name")->rows.at(0).value("value").toString(), "quoted");
    // The view called project is left out, so this database is recognised by its junctions and
    // pipes tables alone.
    EXPECT_FALSE(snapshot.hasTable("project"));
    EXPECT_FALSE(snapshot.hasTable("sqlite_sequence"));
    EXPECT_EQ(leftovers(), QStringList());
}

// A text whose bytes are not UTF-8 is read sequence by sequence, other bytes
// in the Windows code page, and its row and column are noted, also where an
// index orders that column otherwise; the other values of that column, UTF-8
// text, numbers and blobs, stay as they are.
TEST_F(EpanetJsProjectReaderTest, TextsThatAreNotUtf8AreReadInTheCodePageAndNoted)
{
    // The label column has no declared type, so SQLite stores the values as given: 7 stays an
    // integer and x'e9' a blob. With a TEXT column, 7 would become the text '7' and the type
    // checks below would fail.
    const QByteArray bytes = sqliteDatabase({
        "CREATE TABLE project (id INTEGER, settings TEXT)",
        "CREATE TABLE junctions (id INTEGER, label)",
        "INSERT INTO junctions VALUES (1, 'J1')",
        "INSERT INTO junctions VALUES (2, CAST(x'436166e9' AS TEXT))",
        "INSERT INTO junctions VALUES (3, 'Z\u00fcrich')",
        "INSERT INTO junctions VALUES (4, 7)",
        "INSERT INTO junctions VALUES (5, x'e9')",
        "INSERT INTO junctions VALUES (6, CAST(x'c3a99f' AS TEXT))",
        // SQLite would scan it for the labels alone, in another order.
        "CREATE INDEX junction_labels ON junctions (label)",
    });
    const EpanetJsProjectReadResult result = EpanetJsProjectReader::readBytes(bytes);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const EpanetJsTableSnapshot* junctions = result.snapshot.table("junctions");
    ASSERT_NE(junctions, nullptr);
    ASSERT_EQ(junctions->rows.size(), 6);
    const auto label = [&](int row) { return junctions->rows.at(row).value("label"); };
    EXPECT_EQ(label(0).toString(), "J1");
    // The stored bytes are 43 61 66 e9. In UTF-8 e9 would open a three-byte sequence, but the text
    // ends there, so that byte alone is read in the code page as é.
    EXPECT_EQ(label(1).toString(), QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(label(2).toString(), QStringLiteral("Z\u00fcrich"));
    EXPECT_EQ(label(3).typeId(), QMetaType::LongLong);
    EXPECT_EQ(label(3).toLongLong(), 7);
    // The same byte e9 as in row 2, but stored as a blob, so it is neither decoded nor noted.
    EXPECT_EQ(label(4).toByteArray(), QByteArray("\xe9"));
    // é in UTF-8, then the code page's Ÿ.
    EXPECT_EQ(label(5).toString(), QStringLiteral("\u00e9\u0178"));
    // Notes hold the zero-based position in rows, not the id column: ids 2 and 6 are noted as rows
    // 1 and 5.
    ASSERT_EQ(junctions->codePageRows.size(), 2);
    EXPECT_EQ(junctions->codePageRows[0].row, 1);
    EXPECT_EQ(junctions->codePageRows[0].columns, QStringList{"label"});
    EXPECT_EQ(junctions->codePageRows[1].row, 5);
    EXPECT_TRUE(result.snapshot.table("project")->codePageRows.isEmpty());
}

TEST_P(EpanetJsProjectReaderJournalTest, ReadsAFileWithoutWritingBesideIt)
{
    const QString path = writeFile("user.ejsdb", sqliteDatabase(minimal_project, GetParam()));
    // The file is made read-only, so a reader that opens the original for writing fails here,
    // unless the tests run as root.
    QFile::setPermissions(path, QFile::ReadOwner);
    // Reading inside a lambda closes the QFile again before the reader runs.
    const QByteArray before = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    const EpanetJsProjectReadResult result = EpanetJsProjectReader::readFile(path);

    EXPECT_TRUE(result.ok) << result.error.toStdString();
    // SQLite opening a write-ahead database in place would normally put -wal and -shm files next
    // to it. The listing includes hidden files and must show the database alone.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList({"user.ejsdb"}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(leftovers(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Journals, EpanetJsProjectReaderJournalTest,
    ::testing::Values(SqliteJournal::Rollback, SqliteJournal::Wal));

// One refused input; the name goes into the trace, so that a failure in the loop tells which case
// it was.
struct RefusedBytes {
    const char* name;
    QByteArray bytes;
};

// A project that is accepted when whole, since it has full junctions and pipes tables, so a
// refusal of a shortened copy comes from the damage and not from the schema. The 400 rows outgrow
// one page at SQLite's default page size, and the single transaction avoids a commit per insert.
QByteArray largerProject()
{
    QStringList statements = {"BEGIN", "CREATE TABLE junctions (id INTEGER, label TEXT, coord_x REAL, coord_y REAL)",
        "CREATE TABLE pipes (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER)"};
    // The one arg() call fills both %1 markers, so i = 5 gives the row (5, 'junction 5', 8.5,
    // 47.25).
    for (int i = 0; i < 400; ++i)
        statements << QString("INSERT INTO junctions VALUES (%1, 'junction %1', 8.5, 47.25)").arg(i);
    statements << "COMMIT";
    return sqliteDatabase(statements);
}

// Passes the header check and fails only when SQLite first queries the file, which exercises a
// later stage than plain text does.
QByteArray headerWithGarbage()
{
    QByteArray bytes("SQLite format 3\0", 16);
    // Gives a fixed pattern of values from 0 to 250 that repeats after 251 bytes, for instance 7 *
    // 37 % 251 = 8, so the outcome is the same on every run.
    for (int i = 0; i < 8192; ++i)
        bytes.append(char(i * 37 % 251));
    return bytes;
}

TEST_F(EpanetJsProjectReaderTest, RefusesWhatIsNotAnIntactSqliteDatabase)
{
    const QByteArray whole = largerProject();
    const RefusedBytes cases[] = {
        {"zero bytes", QByteArray()},
        {"html page", "<!DOCTYPE html><html><body>Not found</body></html>"},
        {"header only", QByteArray("SQLite format 3\0", 16)},
        {"header and garbage", headerWithGarbage()},
        {"truncated to half", whole.left(whole.size() / 2)},
        // SQLite alone would read the lost end of the page as empty rows.
        {"truncated inside the last page", whole.chopped(2000)},
    };
    // Both entry points get the same bytes, as they must agree on what is refused. The leftovers
    // are checked inside the loop, so a forgotten copy is reported with the case that caused it.
    for (const RefusedBytes& refused : cases) {
        SCOPED_TRACE(refused.name);
        expectRefused(EpanetJsProjectReader::readBytes(refused.bytes));
        expectRefused(EpanetJsProjectReader::readFile(writeFile("refused.ejsdb", refused.bytes)));
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST_F(EpanetJsProjectReaderTest, NamesWhyAFileIsRefused)
{
    // With 15 bytes this text is already shorter than the header, as is "short" below.
    const QString text = writeFile("notes.ejsdb", "just some text\n");
    EXPECT_EQ(EpanetJsProjectReader::readFile(text).error, not_sqlite);
    EXPECT_EQ(EpanetJsProjectReader::readBytes("short").error, not_sqlite);
    const QString missing = QString::fromStdString(files.file("missing.ejsdb").string());
    EXPECT_EQ(EpanetJsProjectReader::readFile(missing).error,
        QString("Could not open project file '%1'.").arg(missing));
    // SQLite creates a missing file when it is opened with the default flags, so this shows that
    // the failed read left no empty database behind.
    EXPECT_FALSE(QFile::exists(missing));
    // For a directory only some message is required; its wording is left open.
    const EpanetJsProjectReadResult directory = EpanetJsProjectReader::readFile(temporaryPath());
    EXPECT_FALSE(directory.ok);
    EXPECT_FALSE(directory.error.isEmpty());
    EXPECT_TRUE(EpanetJsProjectReader::readBytes(headerWithGarbage())
                    .error.startsWith("Could not enumerate SQLite tables: "));
    // Losing 2000 bytes at the end leaves the start of the file intact, so the tables can still be
    // listed and the error is about damage, not about the listing as in the case above.
    EXPECT_TRUE(EpanetJsProjectReader::readBytes(largerProject().chopped(2000))
                    .error.startsWith("The SQLite database is damaged: "));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(EpanetJsProjectReaderTest, ReportsWhenNoTemporaryCopyCanBeMade)
{
    const QByteArray bytes = sqliteDatabase(minimal_project);
    // A plain file stands where the directory should be, which stops even root.
    const QString notADirectory = writeFile("not-a-directory", "text");
    // Replaces the fixture's TMPDIR for the rest of this test, so it has to come after the
    // writeFile call that creates its target and before the first read.
    const zarvo::test::ScopedEnvironment temporaryIsAFile {"TMPDIR", notADirectory.toLocal8Bit()};
    const QString folder = "The temporary folder " + notADirectory + " cannot be written (Not a directory)";
    const EpanetJsProjectReadResult read = EpanetJsProjectReader::readBytes(bytes);
    EXPECT_EQ(read.error, "Could not create temporary storage for the epanet-js project.\n" + folder);
    // The file is not at fault: the folder is named apart, for the headline.
    EXPECT_EQ(read.temporaryStorageFailure, folder);
    // TMPDIR is still unusable here, yet the field is empty: bytes without a header are refused
    // for that reason, not for the folder.
    EXPECT_TRUE(EpanetJsProjectReader::readBytes("no database").temporaryStorageFailure.isEmpty());
}

// The statements build the schema, and recognised is the verdict expected for it.
struct Recognition {
    const char* name;
    QStringList statements;
    bool recognised;
};

// The default single id column suits tables that should count by their name only, without meeting
// a rule about columns.
QString table(const QString& name, const QString& columns = "id INTEGER")
{
    return QString("CREATE TABLE %1 (%2)").arg(name, columns);
}

// The full column sets with which junctions and pipes are enough by themselves; dropping
// end_node_id or writing ID in capitals makes that rule fail.
const QString junction_columns = "id INTEGER, label TEXT, coord_x REAL, coord_y REAL";
const QString pipe_column_definitions = "id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER";

// The rules are a project table with a settings or pipe_library column, junctions and pipes with
// their full columns, or at least four known tables of which one belongs to the network. Thus
// customer_points, zones, tanks and valves pass, while controls, curves, patterns and zones do
// not. Names are matched with their case, and a view does not count as a table.
TEST_F(EpanetJsProjectReaderTest, RecognisesAProjectByAnyOfThreeRules)
{
    const Recognition cases[] = {
        {"project settings", {table("project", "settings TEXT")}, true},
        {"project pipe library", {table("project", "pipe_library TEXT")}, true},
        {"project without either", {table("project", "name TEXT")}, false},
        {"junctions and pipes", {table("junctions", junction_columns), table("pipes", pipe_column_definitions)}, true},
        {"junctions alone", {table("junctions", junction_columns)}, false},
        {"capital ID", {table("junctions", "ID INTEGER, label TEXT, coord_x REAL, coord_y REAL"),
                           table("pipes", pipe_column_definitions)}, false},
        {"pipes lacking end", {table("junctions", junction_columns),
                                  table("pipes", "id INTEGER, label TEXT, start_node_id INTEGER")}, false},
        {"four known with junctions", {table("junctions", junction_columns),
                                          table("pipes", "id INTEGER, label TEXT, start_node_id INTEGER"),
                                          table("curves"), table("patterns"), table("pumps")}, true},
        {"four known with customer points", {table("customer_points"), table("zones"), table("tanks"),
                                                table("valves")}, true},
        {"four known without a network table", {table("controls"), table("curves"), table("patterns"),
                                                   table("zones")}, false},
        {"three known and a view", {table("pipes"), table("curves"), table("patterns"),
                                       "CREATE VIEW zones AS SELECT 1 AS id"}, false},
        {"known names in other case", {table("Junctions"), table("PIPES"), table("Curves"), table("Zones"),
                                          table("Patterns")}, false},
        {"no tables", {"PRAGMA user_version = 3"}, false},
    };
    for (const Recognition& recognition : cases) {
        SCOPED_TRACE(recognition.name);
        const EpanetJsProjectReadResult result = EpanetJsProjectReader::readBytes(
            sqliteDatabase(recognition.statements));
        EXPECT_EQ(result.ok, recognition.recognised);
        EXPECT_EQ(result.error, recognition.recognised ? QString() : not_recognised);
        EXPECT_EQ(result.snapshot.tables.size(), recognition.statements.filter("CREATE TABLE").size());
    }
}

TEST_F(EpanetJsProjectReaderTest, ReadsCommitsThatStillSitInTheWriteAheadLog)
{
    // This local hides the fixture member of the same name; writeFile still uses the member for
    // its directory.
    const zarvo::test::SqliteFiles files = zarvo::test::sqliteDatabaseWithOpenLog({
        table("junctions", junction_columns), table("pipes", pipe_column_definitions),
        "INSERT INTO junctions VALUES (1, 'J1', 8.5, 47.25)"});
    // With an empty log the row could only come from the main file, and the test would prove
    // nothing.
    ASSERT_FALSE(files.log.isEmpty());
    const QString path = writeFile("user.ejsdb", files.database);
    writeFile("user.ejsdb-wal", files.log);

    const EpanetJsProjectReadResult result = EpanetJsProjectReader::readFile(path);

    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_TRUE(result.snapshot.hasTable("junctions"));
    EXPECT_EQ(result.snapshot.table("junctions")->rows.at(0).value("label").toString(), "J1");
    // An ordinary connection to the original would add a -shm file, and on closing could merge the
    // log into the database and delete it. The listing and the byte comparison of the log rule out
    // both.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
        QStringList({"user.ejsdb", "user.ejsdb-wal"}));
    QFile log(path + "-wal");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), files.log);
    EXPECT_EQ(leftovers(), QStringList());
}

// Statements that fill a table "project" of 2000 rows.
QStringList projectRows()
{
    // The recursive query counts i from 1 to 2000 and fills only id, so settings is NULL in these
    // rows and the file stays small.
    return {"CREATE TABLE project (id INTEGER, settings TEXT)",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO project (id) SELECT i FROM n"};
}

TEST_F(EpanetJsProjectReaderTest, RefusesAFileThatYieldsMoreThanItHolds)
{
    // A default added later is stored once and read in every row.
    QStringList defaults = projectRows();
    // The 1000 characters are stored once in the schema, but reading yields them 2000 times, which
    // makes 2,000,000 characters out of a far smaller file.
    defaults << QString("ALTER TABLE project ADD COLUMN notes TEXT DEFAULT '%1'").arg(QString(1000, 'x'));
    QStringList computed = projectRows();
    // hex() turns the 5000 zero bytes into 10000 characters on reading, and a VIRTUAL column
    // stores none of them. One row is enough, because the refusal is for the computed column
    // itself and not for the amount.
    computed << "CREATE TABLE junctions (id INTEGER, label TEXT GENERATED ALWAYS AS (hex(zeroblob(5000))) VIRTUAL)"
             << "INSERT INTO junctions (id) VALUES (1)";
    const struct {
        const char* name;
        QStringList statements;
        QString error;
    } cases[] = {
        {"column default", defaults,
            "Could not read table 'project': it yields more data than the project file holds."},
        {"computed column", computed,
            "Could not read table 'junctions': computed columns are not supported in epanet-js projects."},
    };
    for (const auto& crafted : cases) {
        SCOPED_TRACE(crafted.name);
        const QByteArray bytes = sqliteDatabase(crafted.statements);
        // Both reads finish before the loop body first runs, so the leftovers checked after it
        // cover the two together.
        for (const EpanetJsProjectReadResult& result : {EpanetJsProjectReader::readBytes(bytes),
                 EpanetJsProjectReader::readFile(writeFile("crafted.ejsdb", bytes))}) {
            expectRefused(result);
            EXPECT_EQ(result.error, crafted.error);
        }
        EXPECT_EQ(leftovers(), QStringList());
    }
    // The same rows with their text stored read whole.
    QStringList stored = projectRows();
    // Here the 2,000,000 characters really are in the file, so the read succeeds: the limit
    // follows the size of the file and is not a fixed number of rows or characters.
    stored << QString("UPDATE project SET settings = '%1'").arg(QString(1000, 'x'));
    const EpanetJsProjectReadResult result = EpanetJsProjectReader::readBytes(sqliteDatabase(stored));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.snapshot.totalRowCount(), 2000);
}

TEST_F(EpanetJsProjectReaderTest, ReadsOnTwoThreadsAtOnceWithoutLeavingConnections)
{
    const QByteArray bytes = sqliteDatabase(minimal_project);
    // Each thread writes its own element and only reads bytes, so no lock is needed; the results
    // may be looked at only after both joins.
    EpanetJsProjectReadResult results[2];
    std::thread first([&] { results[0] = EpanetJsProjectReader::readBytes(bytes); });
    std::thread second([&] { results[1] = EpanetJsProjectReader::readBytes(bytes); });
    first.join();
    second.join();
    EXPECT_TRUE(results[0].ok);
    EXPECT_TRUE(results[1].ok);
    // Qt keeps connections in one list for the whole process, and adding a name that exists
    // replaces the older connection. Parallel reads therefore need different names, and both must
    // be gone afterwards.
    EXPECT_EQ(QSqlDatabase::connectionNames().filter("zarvo_epanet_js_"), QStringList());
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace

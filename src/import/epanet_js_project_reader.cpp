#include "import/epanet_js_project_reader.h"

#include "simulation/adapter/epanet_text_encoding.h"
#include "simulation/adapter/scratch_directory.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>
#include <new>

namespace {

const QString sqlite_driver = QStringLiteral("QSQLITE");

EpanetJsProjectReadResult failure(const QString& error)
{
    EpanetJsProjectReadResult result;
    result.error = error;
    return result;
}

// SQLite's code for memory it could not obtain.
const QString sqlite_out_of_memory = QStringLiteral("7");

// An error's text for the user. One for want of memory is no fault of the
// file: it throws std::bad_alloc, as the rest of the import does.
QString errorText(const QSqlError& error)
{
    if (error.nativeErrorCode() == sqlite_out_of_memory)
        throw std::bad_alloc();
    return error.text();
}

QString newConnectionName()
{
    return QStringLiteral("zarvo_epanet_js_%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// Removes a connection on every road, once its handles have gone; the
// driver closes the database with it.
class ConnectionRemoval {
public:
    explicit ConnectionRemoval(const QString& name) : m_name(name) {}
    ~ConnectionRemoval() { QSqlDatabase::removeDatabase(m_name); }
    ConnectionRemoval(const ConnectionRemoval&) = delete;
    ConnectionRemoval& operator=(const ConnectionRemoval&) = delete;

private:
    QString m_name;
};

bool hasAllColumns(const EpanetJsProjectSnapshot& snapshot, const QString& table,
    const QStringList& columns)
{
    const EpanetJsTableSnapshot* found = snapshot.table(table);
    if (!found)
        return false;
    for (const QString& column : columns) {
        if (!found->hasColumn(column))
            return false;
    }
    return true;
}

bool looksLikeEpanetJs(const EpanetJsProjectSnapshot& snapshot)
{
    const EpanetJsTableSnapshot* project = snapshot.table(QStringLiteral("project"));
    if (project && (project->hasColumn(QStringLiteral("settings"))
            || project->hasColumn(QStringLiteral("pipe_library"))))
        return true;

    if (hasAllColumns(snapshot, QStringLiteral("junctions"),
            {QStringLiteral("id"), QStringLiteral("label"), QStringLiteral("coord_x"),
                QStringLiteral("coord_y")})
        && hasAllColumns(snapshot, QStringLiteral("pipes"),
            {QStringLiteral("id"), QStringLiteral("label"), QStringLiteral("start_node_id"),
                QStringLiteral("end_node_id")}))
        return true;

    static const QStringList known_tables = {"controls", "curves", "customer_point_demands",
        "customer_points", "junction_demands", "junctions", "patterns", "pipes", "project",
        "pumps", "raw_controls", "reservoirs", "scenarios", "selection_sets",
        "simulation_settings", "tanks", "valves", "zones"};
    int known = 0;
    for (const QString& name : known_tables)
        known += snapshot.hasTable(name) ? 1 : 0;
    return known >= 4
        && (snapshot.hasTable(QStringLiteral("junctions")) || snapshot.hasTable(QStringLiteral("pipes"))
            || snapshot.hasTable(QStringLiteral("customer_points")));
}

int readUserVersion(const QSqlDatabase& database)
{
    QSqlQuery query(database);
    if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next())
        return query.value(0).toInt();
    // A version that cannot be read is 0, unless memory ran short.
    errorText(query.lastError());
    return 0;
}

QString quotedIdentifier(QString name)
{
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Empty text on success, else the error for the user.
QString listTables(const QSqlDatabase& database, QStringList& names)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                  "AND name NOT LIKE 'sqlite_%' ORDER BY name"))) {
        while (query.next())
            names.append(query.value(0).toString());
        if (!query.lastError().isValid())
            return {};
    }
    return QStringLiteral("Could not enumerate SQLite tables: %1").arg(errorText(query.lastError()));
}

// SQLite reads a page cut short by truncation as zeros without complaint, so
// the structure is checked before anything is trusted.
QString checkIntegrity(const QSqlDatabase& database)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA quick_check")))
        return QStringLiteral("The SQLite database is damaged: %1").arg(errorText(query.lastError()));
    const QString verdict = query.next() ? query.value(0).toString() : errorText(query.lastError());
    if (verdict == QLatin1String("ok"))
        return {};
    return QStringLiteral("The SQLite database is damaged: %1").arg(verdict);
}

// What a read may hold: a database yields no more than its files store,
// except where it computes values or repeats a column default in every row,
// so a crafted file cannot make a small read take without limit. A value
// counts its bytes and one more, as its record stores at least its type.
class ReadBudget {
public:
    explicit ReadBudget(qint64 bytes) : m_left(bytes) {}

    // False once the values taken exceed the budget.
    bool take(const QVariant& value)
    {
        qint64 size = 1;
        if (value.typeId() == QMetaType::QString)
            size += value.toString().size();
        else if (value.typeId() == QMetaType::QByteArray)
            size += value.toByteArray().size();
        m_left -= size;
        return m_left >= 0;
    }

private:
    qint64 m_left;
};

// Twice the bytes of the database and its write-ahead log leaves room for
// column defaults that older rows do not store.
qint64 readBudgetFor(const QString& path)
{
    return 2 * (QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size());
}

QString tableError(const QString& name, const QString& reason)
{
    return QStringLiteral("Could not read table '%1': %2").arg(name, reason);
}

// Empty text when no column of the table is computed as it is read, else
// the error for the user.
QString checkStoredColumns(const QSqlDatabase& database, const QString& name)
{
    // The hidden flag of a column: 2 for one computed on every read.
    constexpr int virtual_generated = 2;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA table_xinfo(%1)").arg(quotedIdentifier(name))))
        return tableError(name, errorText(query.lastError()));
    const int hidden = query.record().indexOf(QStringLiteral("hidden"));
    while (query.next()) {
        if (hidden >= 0 && query.value(hidden).toInt() == virtual_generated)
            return tableError(name, QStringLiteral("computed columns are not supported in epanet-js projects."));
    }
    return query.lastError().isValid() ? tableError(name, errorText(query.lastError())) : QString();
}

// SQLite hands a text over converted to UTF-16, which turns bytes that are
// not UTF-8 into replacement characters or into other letters without a
// word, but never into ASCII: a text of ASCII alone is exact.
bool isAsciiOrNoText(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return true;
    const QString& text = *static_cast<const QString*>(value.constData());
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// SQLite's conversion to UTF-16 also replaces the noncharacters U+FFFE and
// U+FFFF, valid UTF-8 that an input file's reading keeps.
bool holdsCharacterSqliteReplaces(QByteArrayView bytes)
{
    for (qsizetype i = bytes.indexOf('\xEF'); i >= 0 && i + 2 < bytes.size(); i = bytes.indexOf('\xEF', i + 1)) {
        if (bytes[i + 1] == '\xBF' && (bytes[i + 2] == '\xBE' || bytes[i + 2] == '\xBF'))
            return true;
    }
    return false;
}

// The texts of those columns again, as their bytes: those that are not
// UTF-8 are read as an input file's are, each valid UTF-8 sequence as UTF-8
// and every other byte in the Windows code page; so are those SQLite changed.
// Both reads scan the table itself, never an index that holds the columns in
// another order, and nothing writes to it in between: their rows come in the
// same order.
QString rereadCodePageTexts(QSqlQuery& query, const QList<int>& columns, EpanetJsTableSnapshot& table)
{
    QStringList bytes;
    for (const int column : columns)
        bytes.append(QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN CAST(%1 AS BLOB) END")
                         .arg(quotedIdentifier(table.columns.at(column))));
    const QString select = QStringLiteral("SELECT %1 FROM %2 NOT INDEXED")
                               .arg(bytes.join(QStringLiteral(", ")), quotedIdentifier(table.name));
    if (!query.exec(select))
        return tableError(table.name, errorText(query.lastError()));
    for (qsizetype row = 0; row < table.rows.size() && query.next(); ++row) {
        QStringList codePage;
        for (int k = 0; k < columns.size(); ++k) {
            const QByteArray text = query.value(k).toByteArray();
            const bool stray = hasEpanetStrayBytes(text);
            if (!stray && !holdsCharacterSqliteReplaces(text))
                continue;
            const QString& name = table.columns.at(columns.at(k));
            table.rows[row].insert(name, decodeEpanetText(text));
            if (stray)
                codePage.append(name);
        }
        if (!codePage.isEmpty())
            table.codePageRows.append({row, codePage});
    }
    return query.lastError().isValid() ? tableError(table.name, errorText(query.lastError())) : QString();
}

QString readTable(const QSqlDatabase& database, const QString& name, ReadBudget& budget,
    EpanetJsTableSnapshot& table)
{
    if (const QString error = checkStoredColumns(database, name); !error.isEmpty())
        return error;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT * FROM %1 NOT INDEXED").arg(quotedIdentifier(name)))) {
        table.name = name;
        const QSqlRecord record = query.record();
        for (int column = 0; column < record.count(); ++column)
            table.columns.append(record.fieldName(column));
        QList<int> nonAscii; // columns
        while (query.next()) {
            EpanetJsRow row;
            for (int column = 0; column < table.columns.size(); ++column) {
                const QVariant value = query.value(column);
                if (!budget.take(value))
                    return tableError(name, QStringLiteral("it yields more data than the project file holds."));
                if (!isAsciiOrNoText(value) && !nonAscii.contains(column))
                    nonAscii.append(column);
                row.insert(table.columns.at(column), value);
            }
            table.rows.append(row);
        }
        if (!query.lastError().isValid())
            return nonAscii.isEmpty() ? QString() : rereadCodePageTexts(query, nonAscii, table);
    }
    return tableError(name, errorText(query.lastError()));
}

// A failure leaves nothing of the partly read database behind.
void readOpenDatabase(const QSqlDatabase& database, ReadBudget& budget, EpanetJsProjectReadResult& result)
{
    EpanetJsProjectSnapshot snapshot;
    snapshot.userVersion = readUserVersion(database);
    QStringList names;
    result.error = listTables(database, names);
    if (result.error.isEmpty())
        result.error = checkIntegrity(database);
    if (!result.error.isEmpty())
        return;
    for (const QString& name : std::as_const(names)) {
        EpanetJsTableSnapshot table;
        result.error = readTable(database, name, budget, table);
        if (!result.error.isEmpty())
            return;
        snapshot.tables.insert(name, table);
    }
    result.snapshot = snapshot;
    result.ok = looksLikeEpanetJs(snapshot);
    if (!result.ok)
        result.error = QStringLiteral(
            "The SQLite database does not contain a recognizable epanet-js project schema.");
}

EpanetJsProjectReadResult readDatabasePath(const QString& path)
{
    if (!QSqlDatabase::isDriverAvailable(sqlite_driver))
        return failure(QStringLiteral("Qt SQLite driver QSQLITE is not available."));

    EpanetJsProjectReadResult result;
    ReadBudget budget(readBudgetFor(path));
    const QString connection = newConnectionName();
    const ConnectionRemoval removal(connection);
    QSqlDatabase database = QSqlDatabase::addDatabase(sqlite_driver, connection);
    database.setDatabaseName(path);
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (database.open())
        readOpenDatabase(database, budget, result);
    else
        result.error = QStringLiteral("Could not open SQLite project: %1").arg(errorText(database.lastError()));
    return result;
}

bool writeNewFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size()
        && file.flush();
}

// Reads a database from a private copy of its bytes and of its write-ahead
// log (none when empty). The copy is gone when this returns, with the log
// and its index that SQLite may leave beside a WAL-mode copy, even when it
// only read it.
EpanetJsProjectReadResult readCopy(const QByteArray& bytes, const QByteArray& log)
{
    if (!EpanetJsProjectReader::hasSqliteHeader(bytes))
        return failure(QStringLiteral("The selected file is not a SQLite database."));

    const ScratchDirectory directory("zarvo-epanet-js-");
    if (!directory.isValid()) {
        EpanetJsProjectReadResult unstored = failure(
            QStringLiteral("Could not create temporary storage for the epanet-js project.\n%1")
                .arg(directory.failure()));
        unstored.temporaryStorageFailure = directory.failure();
        return unstored;
    }
    const QString path = directory.filePath(QStringLiteral("project.ejsdb"));
    const QString prepareFailed = QStringLiteral("Could not prepare the epanet-js project for SQLite import.");
    if (!writeNewFile(path, bytes) || (!log.isEmpty() && !writeNewFile(path + QStringLiteral("-wal"), log)))
        return failure(prepareFailed);
    return readDatabasePath(path);
}

} // namespace

namespace EpanetJsProjectReader {

bool loadSqliteDriver()
{
    if (!QSqlDatabase::isDriverAvailable(sqlite_driver))
        return false;
    const QString connection = newConnectionName();
    const ConnectionRemoval removal(connection);
    return QSqlDatabase::addDatabase(sqlite_driver, connection).isValid();
}

bool hasSqliteHeader(const QByteArray& bytes)
{
    static const QByteArray sqlite_header("SQLite format 3\0", 16);
    return bytes.startsWith(sqlite_header);
}

EpanetJsProjectReadResult readFile(const QString& path)
{
    const QString unreadable = QStringLiteral("Could not open project file '%1'.").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(unreadable);
    // Anything else the user picked is refused before it is read whole.
    if (!hasSqliteHeader(file.peek(16)))
        return failure(QStringLiteral("The selected file is not a SQLite database."));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(unreadable);
    // Commits of a project in WAL mode may still sit in the log beside it.
    QFile log(path + QStringLiteral("-wal"));
    QByteArray logBytes;
    if (log.exists()) {
        if (!log.open(QIODevice::ReadOnly))
            return failure(unreadable);
        logBytes = log.readAll();
        if (log.error() != QFileDevice::NoError)
            return failure(unreadable);
    }
    return readCopy(bytes, logBytes);
}

EpanetJsProjectReadResult readBytes(const QByteArray& bytes)
{
    return readCopy(bytes, {});
}

} // namespace EpanetJsProjectReader

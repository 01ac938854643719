/*
 * Builds SQLite databases in a temporary directory through a short-lived Qt connection and returns
 * the file contents as bytes. Both public functions share writeDatabase and differ in when they
 * read: sqliteDatabase after the connection has closed, sqliteDatabaseWithOpenLog from the
 * whileOpen callback. A failure to open, to run a statement or to read ends in a
 * std::runtime_error.
 */
#include "sqlite_test_database.h"

#include "test_support.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <functional>
#include <stdexcept>

namespace zarvo::test {
namespace {

void run(QSqlDatabase& database, const QString& statement)
{
    QSqlQuery query(database);
    if (!query.exec(statement))
        throw std::runtime_error((statement + ": " + query.lastError().text()).toStdString());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the test database");
    return file.readAll();
}

// whileOpen runs after the statements, before the database is closed.
void writeDatabase(const QString& path, const QStringList& statements, SqliteJournal journal,
    const std::function<void()>& whileOpen = {})
{
    // Qt registers connections by name for the whole process, and adding a name again replaces the
    // earlier connection, so every call takes a fresh name.
    const QString connection = "test_" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The handle lives in this inner block so that it is destroyed before removeDatabase,
        // which warns about a connection still in use.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", connection);
        database.setDatabaseName(path);
        if (!database.open())
            throw std::runtime_error(database.lastError().text().toStdString());
        // Test databases need no durability.
        run(database, "PRAGMA synchronous = OFF");
        if (journal == SqliteJournal::Wal)
            run(database, "PRAGMA journal_mode=WAL");
        for (const QString& statement : statements)
            run(database, statement);
        if (whileOpen)
            whileOpen();
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

QByteArray sqliteDatabase(const QStringList& statements, SqliteJournal journal)
{
    TemporaryDirectory directory;
    const QString path = QString::fromStdString(directory.file("project.ejsdb").string());
    writeDatabase(path, statements, journal);
    return readAll(path);
}

SqliteFiles sqliteDatabaseWithOpenLog(const QStringList& statements)
{
    TemporaryDirectory directory;
    const QString path = QString::fromStdString(directory.file("project.ejsdb").string());
    SqliteFiles files;
    // SQLite folds the log into the database and deletes it when the last connection closes, so
    // both files are copied while this one is open.
    writeDatabase(path, statements, SqliteJournal::Wal, [&] {
        files.database = readAll(path);
        files.log = readAll(path + "-wal");
    });
    return files;
}

} // namespace zarvo::test

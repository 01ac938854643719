#include "sqlite_test_database.h"

#include "test_support.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <stdexcept>

namespace zarvo::test {
namespace {

void run(QSqlDatabase& database, const QString& statement)
{
    QSqlQuery query(database);
    if (!query.exec(statement))
        throw std::runtime_error((statement + ": " + query.lastError().text()).toStdString());
}

void writeDatabase(const QString& path, const QStringList& statements, SqliteJournal journal)
{
    const QString connection = "test_" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the test database");
    return file.readAll();
}

} // namespace zarvo::test

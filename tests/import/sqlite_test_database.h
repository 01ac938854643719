#pragma once

#include <QByteArray>
#include <QStringList>

namespace zarvo::test {

enum class SqliteJournal { Rollback, Wal };

// The bytes of a fresh SQLite database made by running the statements in
// order through Qt's SQLite driver.
QByteArray sqliteDatabase(const QStringList& statements, SqliteJournal journal = SqliteJournal::Rollback);

struct SqliteFiles {
    QByteArray database;
    QByteArray log; // the write-ahead log
};

// A WAL-mode database as it lies on disk while its writer is still open:
// the commits of the statements are in the log, not yet in the database.
SqliteFiles sqliteDatabaseWithOpenLog(const QStringList& statements);

} // namespace zarvo::test

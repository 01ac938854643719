#pragma once

#include <QByteArray>
#include <QStringList>

namespace zarvo::test {

enum class SqliteJournal { Rollback, Wal };

// The bytes of a fresh SQLite database made by running the statements in
// order through Qt's SQLite driver.
QByteArray sqliteDatabase(const QStringList& statements, SqliteJournal journal = SqliteJournal::Rollback);

} // namespace zarvo::test

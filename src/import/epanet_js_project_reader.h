#pragma once

#include "import/epanet_js_project_snapshot.h"

#include <QByteArray>
#include <QString>

// Outcome of reading a project database. On failure `error` holds one message
// for the user and the snapshot is not to be converted.
struct EpanetJsProjectReadResult {
    bool ok = false;
    QString error;
    // Why no temporary storage for the private copy could be made, naming
    // the folder; empty otherwise. Then the file is not at fault.
    QString temporaryStorageFailure;
    EpanetJsProjectSnapshot snapshot;
};

// Reads an epanet-js project database whole into memory. The database is
// only ever opened read-only, and always through a private temporary copy,
// so neither the user's file nor its directory is touched by SQLite; a read
// takes no more than the database's files store. Memory that runs short,
// SQLite's too, throws std::bad_alloc.
namespace EpanetJsProjectReader {

// Loads the SQLite driver now, while there is room for it: Qt takes a load
// that failed for want of memory as final for the rest of the process.
// False when it cannot be loaded.
bool loadSqliteDriver();
bool hasSqliteHeader(const QByteArray& bytes);
// The write-ahead log beside the file, when there is one, joins the copy.
EpanetJsProjectReadResult readFile(const QString& path);
EpanetJsProjectReadResult readBytes(const QByteArray& bytes);

} // namespace EpanetJsProjectReader

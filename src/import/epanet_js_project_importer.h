#pragma once

#include "import/epanet_js_conversion_result.h"

#include <QByteArray>
#include <QString>

// What an epanet-js import gives back: a failure to read apart from the
// outcome of the conversion.
struct EpanetJsProjectImportResult {
    // The database was read and recognised; says nothing of the conversion.
    bool ok = false;
    QString error;
    // The reader's: set when no temporary storage could be made.
    QString temporaryStorageFailure;
    // Default-constructed when the database could not be read.
    EpanetJsProjectConversionResult conversion;
};

// The one entry that turns a chosen file into a converted network.
namespace EpanetJsProjectImporter {

// SQLite content whatever the name; otherwise the suffix "ejsdb" in any case.
bool accepts(const QString& fileName, const QByteArray& content);
EpanetJsProjectImportResult importBytes(const QByteArray& content);
EpanetJsProjectImportResult importFile(const QString& path);

} // namespace EpanetJsProjectImporter

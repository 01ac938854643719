/*
 * Passes a project from the reader to the converter and keeps the two outcomes apart: a failed
 * read skips the conversion, and a good read may still carry conversion errors.
 */
#include "import/epanet_js_project_importer.h"

#include "import/epanet_js_project_converter.h"
#include "import/epanet_js_project_reader.h"

#include <QFileInfo>

namespace {

EpanetJsProjectImportResult convertReadResult(const EpanetJsProjectReadResult& read)
{
    EpanetJsProjectImportResult imported;
    imported.ok = read.ok;
    if (!read.ok) {
        imported.error = read.error;
        imported.temporaryStorageFailure = read.temporaryStorageFailure;
        return imported;
    }
    imported.conversion = EpanetJsProjectConverter::convert(read.snapshot);
    return imported;
}

} // namespace

namespace EpanetJsProjectImporter {

bool accepts(const QString& fileName, const QByteArray& content)
{
    // Either test is enough, so a file with the right suffix but other content is accepted here
    // and refused by the reader.
    return EpanetJsProjectReader::hasSqliteHeader(content)
        || QFileInfo(fileName).suffix().compare(QLatin1String("ejsdb"), Qt::CaseInsensitive) == 0;
}

EpanetJsProjectImportResult importBytes(const QByteArray& content)
{
    return convertReadResult(EpanetJsProjectReader::readBytes(content));
}

EpanetJsProjectImportResult importFile(const QString& path)
{
    // Unlike bytes alone, a path lets the reader include the write-ahead log beside the file.
    return convertReadResult(EpanetJsProjectReader::readFile(path));
}

} // namespace EpanetJsProjectImporter

#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

// Texts of a project that are no Unicode as they are stored, read as an
// input file's bytes are: each valid UTF-8 sequence as UTF-8 and every other
// byte in the Windows code page, with a warning naming where they were.
namespace EpanetJsCodePageTexts {

// A warning for each row whose texts held bytes that are not UTF-8; the
// reader has read them so.
void warnByteTexts(const EpanetJsProjectSnapshot& snapshot, EpanetJsProjectConversionResult& result);

// The JSON read from a column of one row of the table, with every text whose
// \u escapes leave half of a UTF-16 surrogate pair alone read as the same
// text stored as bytes is: no UTF-8 holds such a half (an export would write
// '?'), so its three bytes are read in the code page. One warning names the
// members that held such texts.
QJsonValue readJsonTexts(const QJsonValue& value, const EpanetJsTableSnapshot& table, qsizetype row,
    const QString& column, EpanetJsProjectConversionResult& result);
QJsonDocument readJsonTexts(const QJsonDocument& document, const EpanetJsTableSnapshot& table, qsizetype row,
    const QString& column, EpanetJsProjectConversionResult& result);

} // namespace EpanetJsCodePageTexts

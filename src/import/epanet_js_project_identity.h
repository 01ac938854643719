#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

// Where a project's identity comes from: its settings, the tables whose rows
// become entities, and the seed of the UUID of a project without one.
namespace EpanetJsProjectIdentity {

// Namespace of the UUIDs derived for projects without a usable unique id.
QUuid zarvoEpanetJsNamespace();
// Empty when the stored settings are missing or are not a JSON object.
QJsonObject projectSettingsObject(const EpanetJsProjectSnapshot& snapshot);
QList<QString> entityTables();
QList<QString> nodeTables();
QList<QString> linkTables();
// Labels and ids of every entity row (in a fixed order) and the stored
// settings: the same project gives the same seed, whatever its row order.
QByteArray fallbackProjectIdentitySeed(const EpanetJsProjectSnapshot& snapshot);
// The settings' "uniqueId" when it is a non-nil UUID; otherwise one derived
// from the seed, with a warning, so a re-import still gives the same UUID.
QUuid projectUuid(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);

} // namespace EpanetJsProjectIdentity

#include "import/epanet_js_project_identity.h"

#include "import/epanet_js_schema.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <utility>

namespace {

QString projectSettingsText(const EpanetJsProjectSnapshot& snapshot)
{
    const EpanetJsTableSnapshot* project = EpanetJsSchema::tableByName(snapshot, QStringLiteral("project"));
    if (!project || project->rows.isEmpty())
        return {};
    return project->rows.constFirst().value(QStringLiteral("settings")).toString();
}

QByteArray seedLine(const EpanetJsTableSnapshot& table)
{
    QList<std::pair<QString, QString>> pairs;
    pairs.reserve(table.rows.size());
    for (const EpanetJsRow& row : table.rows) {
        pairs.append({row.value(QStringLiteral("id")).toString(),
            row.value(QStringLiteral("label")).toString()});
    }
    std::sort(pairs.begin(), pairs.end());
    QByteArray line = table.name.toUtf8() + '=';
    for (const auto& [id, label] : std::as_const(pairs))
        line += id.toUtf8() + ':' + label.toUtf8() + ';';
    return line + '\n';
}

} // namespace

namespace EpanetJsProjectIdentity {

QUuid zarvoEpanetJsNamespace()
{
    return QUuid::fromString(QStringLiteral("{3c0e5a9d-7b21-4f6e-a8d4-91e2b5c7f034}"));
}

QJsonObject projectSettingsObject(const EpanetJsProjectSnapshot& snapshot)
{
    const QByteArray text = projectSettingsText(snapshot).toUtf8();
    if (text.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

QList<QString> entityTables()
{
    return {"junctions", "reservoirs", "tanks", "pipes", "pumps", "valves", "patterns", "curves",
        "customer_points", "zones"};
}

QList<QString> nodeTables()
{
    return {"junctions", "reservoirs", "tanks"};
}

QList<QString> linkTables()
{
    return {"pipes", "pumps", "valves"};
}

QByteArray fallbackProjectIdentitySeed(const EpanetJsProjectSnapshot& snapshot)
{
    QByteArray seed("zarvo/epanet-js/project\n");
    const QString settings = projectSettingsText(snapshot);
    if (!settings.isEmpty())
        seed += "settings=" + settings.toUtf8() + '\n';
    for (const QString& name : entityTables()) {
        if (const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, name))
            seed += seedLine(*table);
    }
    return seed;
}

} // namespace EpanetJsProjectIdentity

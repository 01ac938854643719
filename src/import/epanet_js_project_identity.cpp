/*
 * Reads the stored project settings and settles the project UUID, either from their unique id or
 * from a hash of the project's contents. The table lists here also serve the id map, which
 * searches them when only a row id is known. The seed is built from the raw settings text, not
 * from the parsed object.
 */
#include "import/epanet_js_project_identity.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_schema.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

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

// Rows (2, B) and (1, A) of junctions give "junctions=1:A;2:B;" and a line break. Sorting the
// pairs removes the effect of row order; ids compare as text, so "10" comes before "2", which does
// no harm as the order only has to be repeatable.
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

// Only the standard text form, braces on both ends or on neither.
QUuid uuidFromStandardText(const QString& text)
{
    static const QRegularExpression standard(
        QStringLiteral(R"(^[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}$)"));
    const bool braced = text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}'));
    // A brace on one end only is left in place and fails the pattern.
    const QString bare = braced ? text.mid(1, text.size() - 2) : text;
    return standard.match(bare).hasMatch() ? QUuid::fromString(bare) : QUuid();
}

} // namespace

namespace EpanetJsProjectIdentity {

QUuid zarvoEpanetJsNamespace()
{
    // Changing this value would change the UUID of every project that relies on the seed, and with
    // it those of its entities.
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
    // The seed follows this order, so reordering or extending the list can change derived project
    // UUIDs.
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
    // A table that is absent adds nothing, while an empty one still adds its name, as in "zones=".
    // Only ids and labels enter from the rows, so renaming a junction changes the seed but moving
    // it does not.
    for (const QString& name : entityTables()) {
        if (const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, name))
            seed += seedLine(*table);
    }
    return seed;
}

QUuid projectUuid(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    // A nil UUID passes the text pattern, so it is the null test that sends it on to the derived
    // one.
    const QUuid unique = uuidFromStandardText(projectSettings.value(QStringLiteral("uniqueId")).toString());
    if (!unique.isNull())
        return unique;
    EpanetJsConversionCommon::appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Warning,
        QStringLiteral("generated-project-uuid"),
        QStringLiteral("The epanet-js project has no valid settings.uniqueId; ZARVO generated a deterministic "
                       "project UUID from the project contents."),
        QString(), std::nullopt);
    return EpanetJsConversionCommon::uuidV5(zarvoEpanetJsNamespace(), fallbackProjectIdentitySeed(snapshot));
}

} // namespace EpanetJsProjectIdentity

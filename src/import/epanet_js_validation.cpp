/*
 * Fills the result's id map from the entity tables of an epanet-js snapshot and reports ids, link
 * ends, labels and projection metadata that the import cannot take as they stand. Findings go into
 * the shared conversion result as diagnostics, and a bad row is passed over so that the rows after
 * it are still checked. registerEntityIds has to run before validateLinkEndpointReferences,
 * because link ends are looked up in the id map it fills. The domain and label checks read the
 * snapshot's tables directly and the projection check reads just the settings, so these do not
 * depend on that order.
 */
#include "import/epanet_js_validation.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_project_identity.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_settings.h"
#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_text_defects.h"

#include <QMap>
#include <QSet>
#include <QStringList>

namespace {

using EpanetJsConversionCommon::appendDiagnostic;
using EpanetJsConversionCommon::appendError;
using EpanetJsConversionCommon::integerValue;
using Severity = EpanetJsConversionDiagnosticSeverity;

const QString id_column = QStringLiteral("id");

// Registers the first row of each integer id and reports the rest. The duplicate check is per
// table: id 7 in two different tables passes here and is left to validateDomain.
void registerTableIds(const EpanetJsTableSnapshot& table, EpanetJsProjectConversionResult& result)
{
    // One error stands for the whole table, where the integer test below would otherwise fail on
    // row after row. Its ids stay unregistered, so a link to one of its nodes finds no entry from
    // this table.
    if (!table.hasColumn(id_column)) {
        appendError(result, QStringLiteral("missing-id-column"),
            QStringLiteral("epanet-js table '%1' has no id column.").arg(table.name), table.name);
        return;
    }
    ThrowingSet<qint64> seen;
    seen.reserve(table.rows.size());
    for (const EpanetJsRow& row : table.rows) {
        const std::optional<qint64> id = integerValue(row.value(id_column));
        if (!id) {
            appendError(result, QStringLiteral("invalid-source-id"),
                QStringLiteral("epanet-js table '%1' contains a row with a non-integer id.").arg(table.name),
                table.name);
            continue;
        }
        // Tested before registerId so that a repeated id gets its own error code and the entry of
        // the first row stays as it is. With ids 4, 4, 5 the second 4 is reported, and 4 and 5 are
        // registered.
        if (seen.contains(*id)) {
            appendError(result, QStringLiteral("duplicate-source-id"),
                QStringLiteral("epanet-js table '%1' contains duplicate id %2.")
                    .arg(table.name, QString::number(*id)),
                table.name, *id);
            continue;
        }
        seen.insert(*id);
        QString error;
        if (!result.idMap.registerId(table.name, *id, &error))
            appendError(result, QStringLiteral("id-map-registration-failed"), error, table.name, *id);
    }
}

// Turns the tables into a map from id to the tables that hold it, then reports an id with two or
// more tables once. QMap is ordered by key, so the errors come out in ascending id order.
void validateDomain(const EpanetJsProjectSnapshot& snapshot, const QList<QString>& tables,
    const QString& domain, EpanetJsProjectConversionResult& result)
{
    QMap<qint64, QStringList> tablesById;
    for (const QString& name : tables) {
        const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, name);
        if (!table)
            continue;
        for (const EpanetJsRow& row : table->rows) {
            // The contains test keeps a repeat within one table from counting twice: id 7 on two
            // rows of the same table gives a list of one name and no error here.
            const std::optional<qint64> id = integerValue(row.value(id_column));
            if (id && !tablesById[*id].contains(name))
                tablesById[*id].append(name);
        }
    }
    for (auto it = tablesById.cbegin(); it != tablesById.cend(); ++it) {
        if (it->size() < 2)
            continue;
        // Filed under the first holding table in the order of the tables argument, while the
        // message names them all. The domain also becomes part of the code: "node" gives
        // "ambiguous-node-id".
        appendError(result, QStringLiteral("ambiguous-%1-id").arg(domain),
            QStringLiteral("epanet-js %1 id %2 occurs in multiple tables: %3.")
                .arg(domain, QString::number(it.key()), it->join(QStringLiteral(", "))),
            it->constFirst(), it.key());
    }
}

// Resolves one link end through the id map, not the snapshot. linkId serves just the message and
// the diagnostic's source id, so a link whose own id is unreadable is still checked and shown as
// "?".
void validateEndpoint(const EpanetJsRow& row, const QString& table, const QString& column,
    std::optional<qint64> linkId, EpanetJsProjectConversionResult& result)
{
    const QString linkText = linkId ? QString::number(*linkId) : QStringLiteral("?");
    const std::optional<qint64> nodeId = integerValue(row.value(column));
    if (!nodeId) {
        appendError(result, QStringLiteral("invalid-node-reference"),
            QStringLiteral("epanet-js %1 id %2 has a non-integer %3.").arg(table, linkText, column),
            table, linkId);
        return;
    }
    const QList<QString> holding = result.idMap.nodeTablesForId(*nodeId);
    // Exactly one holding table is the good case and adds nothing. With two, the link does not
    // tell which node it means, so each link end that uses the id is reported, besides the single
    // error from validateDomain.
    if (holding.isEmpty()) {
        appendError(result, QStringLiteral("missing-node-reference"),
            QStringLiteral("epanet-js %1 id %2 references missing node id %3 through %4.")
                .arg(table, linkText, QString::number(*nodeId), column),
            table, linkId);
    } else if (holding.size() > 1) {
        appendError(result, QStringLiteral("ambiguous-node-reference"),
            QStringLiteral("epanet-js node id %1 occurs in multiple node tables: %2.")
                .arg(QString::number(*nodeId), QStringList(holding).join(QStringLiteral(", "))),
            table, linkId);
    }
}

// Blanks, underscores and hyphens do not matter: "XY Grid", "x-y", "Local_Grid".
bool localGridProjectionToken(const QString& token)
{
    // Entries have to be written as normalizedSettingToken returns them, lower-case and without
    // separators, or the lookup would miss them. There is no empty entry, so a blank type or id
    // does not count as a local grid.
    static const QSet<QString> local_grid_tokens = {
        "xy", "xygrid", "grid", "localgrid", "cartesian", "local", "none"};
    return local_grid_tokens.contains(EpanetJsSettings::normalizedSettingToken(token));
}

// The table name is empty and the source id absent because the projection belongs to the project
// and not to a row.
void appendProjectionWarning(EpanetJsProjectConversionResult& result, const QString& code,
    const QString& message)
{
    appendDiagnostic(result, Severity::Warning, code, message, QString(), std::nullopt);
}

} // namespace

namespace EpanetJsValidation {

void registerEntityIds(const EpanetJsProjectSnapshot& snapshot, EpanetJsProjectConversionResult& result)
{
    // A table that the snapshot lacks is skipped without a diagnostic.
    for (const QString& name : EpanetJsProjectIdentity::entityTables()) {
        if (const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, name))
            registerTableIds(*table, result);
    }
}

void validateReferenceDomains(const EpanetJsProjectSnapshot& snapshot, EpanetJsProjectConversionResult& result)
{
    // Nodes and links are separate domains: node 5 and link 5 can coexist, while id 5 in two node
    // tables is reported.
    validateDomain(snapshot, EpanetJsProjectIdentity::nodeTables(), QStringLiteral("node"), result);
    validateDomain(snapshot, EpanetJsProjectIdentity::linkTables(), QStringLiteral("link"), result);
}

void warnUnusableEngineLabels(const EpanetJsProjectSnapshot& snapshot,
    EpanetJsProjectConversionResult& result)
{
    const QList<QString> tables = EpanetJsProjectIdentity::nodeTables()
        + EpanetJsProjectIdentity::linkTables() + QList<QString> {"patterns", "curves"};
    for (const QString& name : tables) {
        const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, name);
        if (!table)
            continue;
        for (const EpanetJsRow& row : table->rows) {
            // The label as the converters take it; an empty one gets a generated id.
            const QString label = row.value(QStringLiteral("label")).toString().trimmed();
            // An empty defect stands for a blank label as well as a usable one, and either way the
            // row is skipped.
            const QString defect = label.isEmpty() ? QString() : epanetIdDefect(label);
            if (defect.isEmpty())
                continue;
            const std::optional<qint64> id = integerValue(row.value(id_column));
            appendDiagnostic(result, Severity::Warning, QStringLiteral("unusable-engine-id"),
                QStringLiteral("epanet-js %1 id %2 is labelled '%3', which EPANET cannot take as an ID: %4. "
                               "Rename it before running or exporting the network.")
                    .arg(name, id ? QString::number(*id) : QStringLiteral("?"), label, defect),
                name, id);
        }
    }
}

void validateLinkEndpointReferences(const EpanetJsProjectSnapshot& snapshot,
    EpanetJsProjectConversionResult& result)
{
    static const QStringList endpoint_columns = {"start_node_id", "end_node_id"};
    for (const QString& name : EpanetJsProjectIdentity::linkTables()) {
        const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, name);
        if (!table)
            continue;
        // Tested once per table, because with a column missing validateEndpoint would report a
        // non-integer reference for row after row.
        if (!table->hasColumn(endpoint_columns.at(0)) || !table->hasColumn(endpoint_columns.at(1))) {
            appendError(result, QStringLiteral("missing-endpoint-column"),
                QStringLiteral("epanet-js table '%1' is missing start_node_id or end_node_id.").arg(name),
                name);
            continue;
        }
        for (const EpanetJsRow& row : table->rows) {
            const std::optional<qint64> linkId = integerValue(row.value(id_column));
            // The ends are checked independently, so a link with two bad ends gets an error for
            // each.
            for (const QString& column : endpoint_columns)
                validateEndpoint(row, name, column, linkId, result);
        }
    }
}

void validateProjectCoordinateStorage(const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const QJsonValue projection = projectSettings.value(QStringLiteral("projection"));
    if (projection.isUndefined() || projection.isNull()) {
        appendProjectionWarning(result, QStringLiteral("missing-project-projection"),
            QStringLiteral("The epanet-js project has no projection metadata; ZARVO assumes its stored "
                           "coordinates are WGS84 longitude/latitude for compatibility with older save "
                           "files."));
        return;
    }
    // toObject() yields an empty object for a value that is no object, so isObject() has to come
    // first; otherwise a plain string would be taken for empty metadata.
    if (projection.isObject() && projection.toObject().isEmpty()) {
        appendProjectionWarning(result, QStringLiteral("empty-project-projection"),
            QStringLiteral("The epanet-js project has empty projection metadata; ZARVO assumes its "
                           "stored coordinates are WGS84 longitude/latitude."));
        return;
    }
    if (!projection.isObject() && !projection.isString()) {
        appendError(result, QStringLiteral("invalid-project-projection"),
            QStringLiteral("The epanet-js project projection metadata has an unsupported data type."),
            QString());
        return;
    }
    // For a string, toObject() gives an empty object, so type is blank and the string itself
    // serves as the id. Either field can mark a local grid: the string "xy-grid" and an object of
    // type "XY Grid" both end in the error.
    const QJsonObject object = projection.toObject();
    const QString type = object.value(QStringLiteral("type")).toString();
    const QString id = projection.isString() ? projection.toString()
                                             : object.value(QStringLiteral("id")).toString();
    if (localGridProjectionToken(type) || localGridProjectionToken(id)) {
        appendError(result, QStringLiteral("unsupported-local-grid-projection"),
            QStringLiteral("The epanet-js project uses a non-georeferenced X-Y grid. ZARVO does not yet "
                           "import local-grid .ejsdb geometry because mapping those coordinates into "
                           "WGS84 would require inventing a geographic location."),
            QString());
    }
}

} // namespace EpanetJsValidation

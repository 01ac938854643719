#pragma once

#include "config/coordinate_wgs84.h"
#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"
#include "model/throwing_hash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <optional>
#include <utility>

// Small helpers every epanet-js converter shares. None of them reports
// anything except appendDiagnostic and the generated-id warning.
namespace EpanetJsConversionCommon {

inline void appendDiagnostic(EpanetJsProjectConversionResult& result,
    EpanetJsConversionDiagnosticSeverity severity, const QString& code, const QString& message,
    const QString& table, std::optional<qint64> sourceId)
{
    result.diagnostics.append({severity, code, message, table, sourceId});
}

inline void appendError(EpanetJsProjectConversionResult& result, const QString& code, const QString& message,
    const QString& table, std::optional<qint64> sourceId = std::nullopt)
{
    appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Error, code, message, table, sourceId);
}

// The trimmed label, or "<table>-<id>" with a warning for an unlabelled row.
inline QString importedEntityId(const EpanetJsRow& row, const QString& table, qint64 sourceId,
    EpanetJsProjectConversionResult& result)
{
    const QString label = row.value(QStringLiteral("label")).toString().trimmed();
    if (!label.isEmpty())
        return label;
    const QString id = QString::number(sourceId);
    const QString generated = QStringLiteral("%1-%2").arg(table, id);
    appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Warning,
        QStringLiteral("generated-entity-id"),
        QStringLiteral("epanet-js %1 id %2 has no label; ZARVO generated id '%3'.")
            .arg(table, id, generated),
        table, sourceId);
    return generated;
}

// A finite decimal number with a point, whatever the user's locale.
inline std::optional<double> cNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

inline std::optional<double> finiteDouble(const QJsonValue& value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

inline std::optional<double> finiteVariantDouble(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

inline std::optional<qint64> integerValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// An id written in JSON: a whole number in range or a text of decimal digits.
inline std::optional<qint64> jsonIntegerValue(const QJsonValue& value)
{
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    const std::optional<double> number = finiteDouble(value);
    // 2^63 is the first double beyond the range.
    if (!number || std::floor(*number) != *number || *number < -9223372036854775808.0
        || *number >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(*number);
}

inline QJsonObject projectUnitsObject(const QJsonObject& settings)
{
    return settings.value(QStringLiteral("units")).toObject();
}

// The first non-blank text member among the keys, as written; empty if none.
inline QString firstUnit(const QJsonObject& units, const QList<QString>& keys)
{
    for (const QString& key : keys) {
        const QString token = units.value(key).toString().trimmed();
        if (!token.isEmpty())
            return token;
    }
    return {};
}

// A value the row holds: the column exists and is not NULL.
inline bool hasValue(const EpanetJsRow& row, const QString& column)
{
    return !row.value(column).isNull();
}

// The row's id when it was registered for the table; rows without one were
// reported by the registration and are passed over silently.
inline std::optional<qint64> registeredRowId(const EpanetJsRow& row, const QString& table,
    const EpanetJsProjectConversionResult& result)
{
    const std::optional<qint64> id = integerValue(row.value(QStringLiteral("id")));
    if (!id || !result.idMap.contains(table, *id))
        return std::nullopt;
    return id;
}

// Both end nodes of a link row, each named by exactly one node table; the
// endpoint validation has reported every other case.
inline std::optional<std::pair<QUuid, QUuid>> linkEndpoints(const EpanetJsRow& row,
    const EpanetJsProjectConversionResult& result)
{
    const std::optional<qint64> start = integerValue(row.value(QStringLiteral("start_node_id")));
    const std::optional<qint64> end = integerValue(row.value(QStringLiteral("end_node_id")));
    if (!start || !end)
        return std::nullopt;
    const QUuid node1 = result.idMap.nodeUuid(*start);
    const QUuid node2 = result.idMap.nodeUuid(*end);
    if (node1.isNull() || node2.isNull())
        return std::nullopt;
    return std::pair(node1, node2);
}

// Without an "is_active" column every entity is enabled; with it, NULL and
// text that is not a number read as 0 and disable the entity.
inline bool activeFlag(const EpanetJsTableSnapshot& table, const EpanetJsRow& row)
{
    return !table.hasColumn(QStringLiteral("is_active"))
        || row.value(QStringLiteral("is_active")).toLongLong() != 0;
}

enum class ReferenceState {
    Absent,       // no column or NULL
    None,         // an id of 0 or less
    Resolved,     // names an entity of the wanted kind
    NotInteger,
    Missing,      // a positive id of no entity of the wanted kind
};

struct Reference {
    ReferenceState state = ReferenceState::Absent;
    QUuid uuid;
};

// A reference column to a row of `table` that must be one of `kind`.
inline Reference resolveReference(const EpanetJsRow& row, const QString& column, const QString& table,
    const ThrowingSet<QUuid>& kind, const EpanetJsProjectConversionResult& result)
{
    if (!hasValue(row, column))
        return {};
    const std::optional<qint64> id = integerValue(row.value(column));
    if (!id)
        return {ReferenceState::NotInteger, {}};
    if (*id <= 0)
        return {ReferenceState::None, {}};
    const QUuid uuid = result.idMap.uuidFor(table, *id);
    if (uuid.isNull() || !kind.contains(uuid))
        return {ReferenceState::Missing, {}};
    return {ReferenceState::Resolved, uuid};
}

// Longitude "coord_x" and latitude "coord_y" in range, else an error and the
// coordinate unchanged.
inline void importStoredWgs84Coordinate(const EpanetJsRow& row, const QString& table, qint64 sourceId,
    CoordinateWGS84& coordinate, EpanetJsProjectConversionResult& result)
{
    const std::optional<double> x = finiteVariantDouble(row.value(QStringLiteral("coord_x")));
    const std::optional<double> y = finiteVariantDouble(row.value(QStringLiteral("coord_y")));
    if (x && y && *x >= -180 && *x <= 180 && *y >= -90 && *y <= 90) {
        coordinate.longitude = *x;
        coordinate.latitude = *y;
        return;
    }
    appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Error,
        QStringLiteral("invalid-node-coordinate"),
        QStringLiteral("epanet-js %1 id %2 has an invalid stored longitude/latitude coordinate.")
            .arg(table, QString::number(sourceId)),
        table, sourceId);
}

// Record UUID to its first position in the list.
template <typename List>
ThrowingHash<QUuid, qint64> uuidPositionIndex(const List& list)
{
    ThrowingHash<QUuid, qint64> index;
    index.reserve(list.size());
    for (qint64 i = 0; i < list.size(); ++i) {
        if (!index.contains(list.at(i).uuid))
            index.insert(list.at(i).uuid, i);
    }
    return index;
}

template <typename List>
ThrowingSet<QUuid> uuidMembershipIndex(const List& list)
{
    ThrowingSet<QUuid> index;
    index.reserve(list.size());
    for (const auto& record : list)
        index.insert(record.uuid);
    return index;
}

// The RFC 4122 name-based UUID of version 5 (SHA-1).
inline QUuid uuidV5(const QUuid& namespaceUuid, const QByteArray& name)
{
    QByteArray bytes = QCryptographicHash::hash(namespaceUuid.toRfc4122() + name,
        QCryptographicHash::Sha1).left(16);
    bytes[6] = static_cast<char>((static_cast<quint8>(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = static_cast<char>((static_cast<quint8>(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

} // namespace EpanetJsConversionCommon

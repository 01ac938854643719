#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <optional>

// Small helpers every epanet-js converter shares. None of them reports
// anything except appendDiagnostic and the generated-id warning.
namespace EpanetJsConversionCommon {

inline void appendDiagnostic(EpanetJsProjectConversionResult& result,
    EpanetJsConversionDiagnosticSeverity severity, const QString& code, const QString& message,
    const QString& table, std::optional<qint64> sourceId)
{
    result.diagnostics.append({severity, code, message, table, sourceId});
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

// Record UUID to its first position in the list.
template <typename List>
QHash<QUuid, qint64> uuidPositionIndex(const List& list)
{
    QHash<QUuid, qint64> index;
    index.reserve(list.size());
    for (qint64 i = 0; i < list.size(); ++i) {
        if (!index.contains(list.at(i).uuid))
            index.insert(list.at(i).uuid, i);
    }
    return index;
}

template <typename List>
QSet<QUuid> uuidMembershipIndex(const List& list)
{
    QSet<QUuid> index;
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

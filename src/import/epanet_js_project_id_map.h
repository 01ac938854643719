#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <QtGlobal>

// Source table and row id to entity UUID. Every UUID is the name-based UUID
// of the project UUID and "<table>/<id>", so a re-import gives the same ones.
class EpanetJsProjectIdMap {
public:
    EpanetJsProjectIdMap() = default;
    explicit EpanetJsProjectIdMap(const QUuid& projectUuid);

    QUuid projectUuid() const { return m_projectUuid; }

    // On refusal returns false and, when `error` is given, says why.
    bool registerId(const QString& table, qint64 sourceId, QString* error);

    bool contains(const QString& table, qint64 sourceId) const;
    // Null when the pair was never registered.
    QUuid uuidFor(const QString& table, qint64 sourceId) const;
    QList<QString> nodeTablesForId(qint64 sourceId) const;
    QList<QString> linkTablesForId(qint64 sourceId) const;
    // Null when no table or more than one holds the id.
    QUuid nodeUuid(qint64 sourceId) const;
    QUuid linkUuid(qint64 sourceId) const;
    qint64 size() const;

private:
    QList<QString> tablesForId(const QList<QString>& tables, qint64 sourceId) const;
    QUuid uniqueUuid(const QList<QString>& tables, qint64 sourceId) const;

    QUuid m_projectUuid;
    QMap<QString, QMap<qint64, QUuid>> m_idsByTable;
};

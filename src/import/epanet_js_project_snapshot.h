#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

using EpanetJsRow = QMap<QString, QVariant>;

// One database table read whole. Every row holds every column, a SQL NULL as
// a null variant; values stay exactly as the SQLite driver delivers them.
struct EpanetJsTableSnapshot {
    QString name;
    QStringList columns;
    QList<EpanetJsRow> rows;

    bool hasColumn(const QString& column) const;
};

// A whole project database in memory. The converters only ever see this.
struct EpanetJsProjectSnapshot {
    int userVersion = 0;
    QMap<QString, EpanetJsTableSnapshot> tables;

    bool hasTable(const QString& name) const;
    // Null when there is no such table; valid while the snapshot is unchanged.
    const EpanetJsTableSnapshot* table(const QString& name) const;
    qsizetype totalRowCount() const;
};

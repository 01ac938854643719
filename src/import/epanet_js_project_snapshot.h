#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

using EpanetJsRow = QMap<QString, QVariant>;

// A row whose texts held bytes that are not UTF-8, which the SQLite driver
// would have given as replacement characters or as other letters: they were
// read as an input file's are, each valid UTF-8 sequence as UTF-8 and every
// other byte in the Windows code page.
struct EpanetJsCodePageRow {
    qsizetype row = 0; // its position in the table's rows
    QStringList columns;
};

// One database table read whole. Every row holds every column, a SQL NULL as
// a null variant; values stay exactly as the SQLite driver delivers them,
// except the texts of codePageRows and those holding U+FFFE or U+FFFF, which
// the driver gives as replacement characters: they are read as an input
// file's are.
struct EpanetJsTableSnapshot {
    QString name;
    QStringList columns;
    QList<EpanetJsRow> rows;
    QList<EpanetJsCodePageRow> codePageRows = {};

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

/*
 * Lists the SQL statements of a small project and has them turned into the bytes of a SQLite
 * database.
 */
#pragma once

#include "sqlite_test_database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// An epanet-js project of a reservoir feeding one junction through one pipe,
// in the given units; extra rows go last.
inline QByteArray epanetJsProject(const QString& units, const QStringList& extra = {})
{
    // The units text lands unquoted in the JSON, so it must be a JSON value itself, and a single
    // quote in it would end the SQL string. The ids tie the rows together: pipe 21 runs from
    // reservoir 1 to junction 2.
    QStringList statements{
        "CREATE TABLE project (id INTEGER, settings TEXT)",
        QStringLiteral("INSERT INTO project VALUES (1, '{\"name\": \"Hill Town\", "
                       "\"headlossFormula\": \"H-W\", \"units\": %1}')")
            .arg(units),
        "CREATE TABLE junctions (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, elevation REAL)",
        "INSERT INTO junctions VALUES (2, 'J2', 0.001, 0, 0)",
        "CREATE TABLE reservoirs (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, head REAL)",
        "INSERT INTO reservoirs VALUES (1, 'R1', 0, 0, 50)",
        "CREATE TABLE junction_demands (junction_id INTEGER, ordinal INTEGER, base_demand REAL, "
        "pattern_id INTEGER)",
        "INSERT INTO junction_demands VALUES (2, 1, 10, NULL)",
        "CREATE TABLE pipes (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER, "
        "length REAL, diameter REAL, roughness REAL)",
        "INSERT INTO pipes VALUES (21, 'P21', 1, 2, 1000, 300, 100)",
    };
    // Coming last, the extra statements can use the tables created above.
    return zarvo::test::sqliteDatabase(statements + extra);
}

/*
 * Runs SQLite databases built from SQL statements through the importer and checks the outcome from
 * file detection to a hydraulic solve. townProject supplies one working network, and a test
 * changes it by appending statements, so a difference in the result comes from those statements.
 * importBytes reports in two stages: ok and error tell whether the database could be read as a
 * project, and conversion holds the network, its own success flag and the diagnostics. The last
 * two tests pass the converted network to EpanetPreparedProject and step the EPANET solver on the
 * prepared project.
 */
#include "import/epanet_js_project_importer.h"

#include "import/epanet_js_conversion_common.h"
#include "simulation/epanet_prepared_project.h"

#include "epanet_inp_import_fixture.h"
#include "hydraulic_checker.h"
#include "qstring_printer.h"
#include "sqlite_test_database.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using zarvo::test::sqliteDatabase;

// The explicit length keeps the zero byte that ends the 16-byte SQLite signature; without it the
// constructor would stop at that byte and give 15.
const QByteArray sqlite_header("SQLite format 3\0", 16);

TEST(EpanetJsProjectImporter, AcceptsSqliteContentOrTheSuffix)
{
    // Either sign is enough: SQLite content under a foreign suffix here, and the suffix in any
    // letter case with foreign content on the next line.
    EXPECT_TRUE(EpanetJsProjectImporter::accepts("net.inp", sqlite_header + "rest"));
    EXPECT_TRUE(EpanetJsProjectImporter::accepts("NET.EJSDB", "[TITLE]"));
    // The suffix has to end the name and has to follow a dot, so a backup copy and a bare "ejsdb"
    // are both turned down.
    EXPECT_FALSE(EpanetJsProjectImporter::accepts("net.ejsdb.bak", "[TITLE]"));
    EXPECT_FALSE(EpanetJsProjectImporter::accepts("ejsdb", "[TITLE]"));
    EXPECT_FALSE(EpanetJsProjectImporter::accepts("", ""));
}

TEST(EpanetJsProjectImporter, ReadFailuresComeBackWithoutConversion)
{
    // Bytes that are no database stop the import before conversion, so the conversion part stays
    // in its empty state: no success, no diagnostics and no junctions.
    const EpanetJsProjectImportResult text = EpanetJsProjectImporter::importBytes("[TITLE]\n");
    EXPECT_FALSE(text.ok);
    EXPECT_EQ(text.error, "The selected file is not a SQLite database.");
    EXPECT_FALSE(text.conversion.success);
    EXPECT_TRUE(text.conversion.diagnostics.isEmpty());
    EXPECT_TRUE(text.conversion.network.junctions.isEmpty());

    // This one is a valid database, but its single table belongs to no epanet-js schema. It gets
    // an error of its own, so the user can tell a wrong file type from a wrong database.
    const EpanetJsProjectImportResult other =
        EpanetJsProjectImporter::importBytes(sqliteDatabase({"CREATE TABLE things (id INTEGER)"}));
    EXPECT_FALSE(other.ok);
    EXPECT_EQ(other.error, "The SQLite database does not contain a recognizable epanet-js project schema.");
}

// A small town network with every entity kind: a reservoir feeding a pump,
// three demand junctions, a junction with an emitter, a tank, pipes with an
// explicit and a material roughness, a throttle valve and a customer point.
QStringList townProject(const QStringList& extra = {})
{
    // The settings carry no uniqueId, so each import of this project gives the
    // generated-project-uuid warning. Flow is in l/s, which the network stores as m³/h, a factor
    // of 3.6. Coordinates are degrees close to the equator, so 0.001 is about 111 m. The ids
    // differ across all tables, which lets a test point at a row without confusion.
    QStringList statements = {
        "CREATE TABLE project (id INTEGER, settings TEXT, pipe_library TEXT)",
        R"(INSERT INTO project VALUES (1, '{"name": " Town ", "headlossFormula": "H-W",
            "projection": {"type": "wgs84", "id": "EPSG:4326"},
            "units": {"flow": "l/s", "elevation": "m", "head": "m", "level": "m", "length": "m", "headloss": "m",
                "diameter": "mm", "pressure": "m", "volume": "m^3", "power": "kW"}}',
            '[{"label": "PVC", "entries": [{"age": 0, "roughness": 140}]}]'))",
        "CREATE TABLE simulation_settings (id INTEGER, data TEXT)",
        R"(INSERT INTO simulation_settings VALUES (1, '{"emitterExponent": 0.5}'))",
        "CREATE TABLE patterns (id INTEGER, label TEXT, multipliers TEXT)",
        "INSERT INTO patterns VALUES (60, 'Day', '[1.0, 1.5]')",
        "CREATE TABLE curves (id INTEGER, label TEXT, type TEXT, points TEXT)",
        "INSERT INTO curves VALUES (40, 'PumpCurve', 'pump', '[[10, 30]]')",
        "INSERT INTO curves VALUES (41, 'Efficiency', 'efficiency', '[[10, 70]]')",
        "CREATE TABLE junctions (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, elevation REAL, "
        "is_active INTEGER, emitter_coefficient REAL)",
        "INSERT INTO junctions VALUES (2, 'J2', 0.001, 0, 0, 1, NULL)",
        "INSERT INTO junctions VALUES (3, 'J3', 0.002, 0, 0, 1, NULL)",
        "INSERT INTO junctions VALUES (4, 'J4', 0.003, 0, 1, 1, NULL)",
        "INSERT INTO junctions VALUES (6, 'J6', 0.002, 0.001, 2, 1, 0.1)",
        "CREATE TABLE reservoirs (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, head REAL, head_pattern_id "
        "INTEGER)",
        "INSERT INTO reservoirs VALUES (1, 'R1', 0, 0, 5, NULL)",
        "CREATE TABLE tanks (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, elevation REAL, initial_level "
        "REAL, "
        "min_level REAL, max_level REAL, diameter REAL, min_volume REAL, volume_curve_id INTEGER, overflow "
        "INTEGER)",
        "INSERT INTO tanks VALUES (5, 'T5', 0.004, 0, 30, 2, 1, 5, 10, NULL, NULL, 0)",
        "CREATE TABLE junction_demands (junction_id INTEGER, ordinal INTEGER, base_demand REAL, pattern_id "
        "INTEGER)",
        "INSERT INTO junction_demands VALUES (3, 1, 2, NULL)",
        "INSERT INTO junction_demands VALUES (4, 1, 1, 60)",
        "CREATE TABLE pipes (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER, is_active "
        "INTEGER, "
        "material TEXT, year INTEGER, length REAL, diameter REAL, roughness REAL, minor_loss REAL, "
        "initial_status TEXT, coords TEXT)",
        "INSERT INTO pipes VALUES (21, 'P21', 2, 3, 1, NULL, NULL, 100, 200, 130, 0, 'Open', "
        "'[[0.001, 0], [0.002, 0]]')",
        "INSERT INTO pipes VALUES (22, 'P22', 3, 4, 1, NULL, NULL, 100, 150, 120, 0, NULL, NULL)",
        "INSERT INTO pipes VALUES (24, 'P24', 4, 5, 1, NULL, NULL, 150, 150, 110, 0, NULL, NULL)",
        "INSERT INTO pipes VALUES (25, 'P25', 6, 4, 1, 'pvc', 2010, 120, 100, NULL, 0, NULL, NULL)",
        "CREATE TABLE pumps (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER, is_active "
        "INTEGER, "
        "initial_status TEXT, speed REAL, definition_type TEXT, curve_id INTEGER, curve_points TEXT, power REAL, "
        "efficiency_curve_id INTEGER, energy_price REAL, energy_price_pattern_id INTEGER, coords TEXT)",
        "INSERT INTO pumps VALUES (20, 'PU20', 1, 2, 1, 'on', 1, 'curve', 40, NULL, NULL, 41, 0.1, NULL, "
        "'[[0, 0], [0.0005, 0], [0.001, 0]]')",
        "CREATE TABLE valves (id INTEGER, label TEXT, start_node_id INTEGER, end_node_id INTEGER, valve_kind "
        "TEXT, "
        "is_active INTEGER, initial_status TEXT, diameter REAL, minor_loss REAL, setting REAL, curve_id INTEGER, "
        "target_node_id INTEGER, coords TEXT)",
        "INSERT INTO valves VALUES (23, 'V23', 3, 6, 'TCV', 1, 'active', 100, 0, 2, NULL, NULL, NULL)",
        "CREATE TABLE customer_points (id INTEGER, label TEXT, coord_x REAL, coord_y REAL, pipe_id INTEGER, "
        "junction_id INTEGER, snap_x REAL, snap_y REAL)",
        "INSERT INTO customer_points VALUES (30, 'C30', 0.0015, 0.0001, 21, 3, 0.0015, 0)",
        "CREATE TABLE customer_point_demands (customer_point_id INTEGER, ordinal INTEGER, base_demand REAL, "
        "pattern_id INTEGER)",
        "INSERT INTO customer_point_demands VALUES (30, 1, 0.5, NULL)",
    };
    // The extra statements come last, so an UPDATE among them finds the rows inserted above and an
    // INSERT finds its table.
    return statements + extra;
}

QList<QUuid> entityUuids(const NetworkHydraulic& network)
{
    // The lists are visited in a fixed order, so comparing two results also compares the order of
    // records within each list. The network's own UUID comes first because the row UUIDs derive
    // from it.
    QList<QUuid> uuids = {network.uuid};
    const auto add = [&](const auto& list) {
        for (const auto& record : list)
            uuids.append(record.uuid);
    };
    add(network.pipeMaterials);
    add(network.timePatterns);
    add(network.curvesPumpHead);
    add(network.junctions);
    add(network.reservoirs);
    add(network.tanks);
    add(network.pipes);
    add(network.pumps);
    add(network.valves);
    add(network.demandPoints);
    return uuids;
}

TEST(EpanetJsProjectImporter, TownProjectConvertsToTheExpectedNetwork)
{
    // The bytes are kept because the second import at the end has to read exactly the same
    // database.
    const QByteArray bytes = sqliteDatabase(townProject());
    const EpanetJsProjectImportResult imported = EpanetJsProjectImporter::importBytes(bytes);
    ASSERT_TRUE(imported.ok) << imported.error.toStdString();
    const EpanetJsProjectConversionResult& result = imported.conversion;
    ASSERT_TRUE(result.success) << result.errorSummary().toStdString();
    QStringList codes;
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics)
        codes.append(diagnostic.code);
    // A single warning is expected for the whole town. Comparing the complete list of codes makes
    // any new diagnostic fail here, not just an error.
    EXPECT_EQ(codes, QStringList({"generated-project-uuid"}));

    const NetworkHydraulic& network = result.network;
    EXPECT_EQ(network.name, "Town");
    // Expected UUIDs are computed straight from the project UUID and "table/id", without the
    // importer's own id map, so the two have to agree on the naming.
    const auto uuid = [&](const char* table, qint64 id) {
        return EpanetJsConversionCommon::uuidV5(network.uuid, QString("%1/%2").arg(table).arg(id).toUtf8());
    };
    // The sizes are asserted, not just expected, because the checks below index into these lists
    // and would run past the end of a shorter one.
    ASSERT_EQ(network.junctions.size(), 4);
    ASSERT_EQ(network.reservoirs.size(), 1);
    ASSERT_EQ(network.tanks.size(), 1);
    ASSERT_EQ(network.pipes.size(), 4);
    ASSERT_EQ(network.pumps.size(), 1);
    ASSERT_EQ(network.valves.size(), 1);
    ASSERT_EQ(network.demandPoints.size(), 1);
    ASSERT_EQ(network.pipeMaterials.size(), 1);

    EXPECT_EQ(network.junctions.at(1).uuid, uuid("junctions", 3));
    // J3 has a base demand of 2 l/s, and 2 × 3.6 = 7.2 m³/h. The 0.5 l/s of the customer point is
    // not added here; it stays with the demand point until the network is prepared for a run.
    EXPECT_DOUBLE_EQ(network.junctions.at(1).demands.at(0).baseDemandM3PerH, 7.2);
    EXPECT_EQ(network.junctions.at(2).demands.at(0).patternUuid, uuid("patterns", 60));
    // The emitter coefficient is a flow per root of pressure, as the exponent is 0.5. Pressure is
    // already in metres, so just the flow part is converted: 0.1 × 3.6 = 0.36.
    EXPECT_DOUBLE_EQ(network.junctions.at(3).emitterCoefficient, 0.36);
    EXPECT_DOUBLE_EQ(network.reservoirs.at(0).headM, 5.0);
    // The tank has a diameter of 10 m and a maximum level of 5 m, so the full cylinder holds π ×
    // 5² × 5 = 125π m³.
    EXPECT_DOUBLE_EQ(network.tanks.at(0).volumeAtMaximumLevelM3, 125 * std::numbers::pi);

    const HydraulicLinkPipe& p21 = network.pipes.at(0);
    EXPECT_EQ(p21.uuid, uuid("pipes", 21));
    EXPECT_EQ(p21.node1Uuid, uuid("junctions", 2));
    // The length column and the drawn length are kept apart. The row says 100 m, while the
    // coordinates span 0.001 degree along the equator, about 111.2 m, which is what lengthM holds.
    EXPECT_DOUBLE_EQ(*p21.measuredLengthM, 100.0);
    EXPECT_DOUBLE_EQ(p21.diameterMm, 200.0);
    EXPECT_NEAR(p21.lengthM, 111.2, 0.1);
    const HydraulicLinkPipe& p25 = network.pipes.at(3);
    // P25 has no roughness of its own but names a material, so its roughness comes from the
    // library by material and age. The row says 'pvc' and the library "PVC", so the match ignores
    // case. The year 2010 becomes the first of January.
    EXPECT_EQ(p25.roughnessMode, HydraulicPipeRoughnessMode::MaterialAndAge);
    EXPECT_EQ(p25.materialUuid, network.pipeMaterials.at(0).uuid);
    EXPECT_EQ(p25.metadata.dateInstalled, QDate(2010, 1, 1));

    const HydraulicLinkPump& pump = network.pumps.at(0);
    EXPECT_EQ(pump.node1Uuid, uuid("reservoirs", 1));
    // Curve 40 has the single point (10, 30), which makes this a one-point pump curve.
    EXPECT_EQ(pump.definitionType, HydraulicLinkPumpDefinitionType::OnePointCurve);
    EXPECT_EQ(pump.headCurveUuid, uuid("curves", 40));
    EXPECT_EQ(pump.efficiencyCurveUuid, uuid("curves", 41));
    // The pump row has a price of 0.1 and no price pattern, which gives a constant price.
    EXPECT_EQ(pump.energyPriceInputType, HydraulicLinkPumpEnergyPriceInputType::Constant);
    // The coords cell lists three points. The first and last are the positions of R1 and J2, so
    // just the middle one remains as a vertex.
    ASSERT_EQ(pump.vertices.size(), 1);
    EXPECT_EQ(network.valves.at(0).valveType, HydraulicLinkValveType::TCV);
    // For a throttle valve the setting is a loss coefficient, so the 2 from the row is taken over
    // without a unit conversion.
    EXPECT_DOUBLE_EQ(network.valves.at(0).settingLossCoefficient, 2.0);

    const HydraulicDemandPoint& point = network.demandPoints.at(0);
    EXPECT_EQ(point.attachmentType, HydraulicDemandPointAttachmentType::Pipe);
    EXPECT_EQ(point.attachedPipeUuid, uuid("pipes", 21));
    EXPECT_EQ(point.assignedJunctionUuid, uuid("junctions", 3));
    // The snap point at x = 0.0015 lies halfway between the pipe's ends at 0.001 and 0.002, hence
    // 0.5. The position is a fraction of the pipe, not a distance.
    EXPECT_NEAR(point.pipePosition, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(point.demands.at(0).baseDemandM3PerH, 1.8);

    // The project's units name no customerDemand, yet the result reports one, and it equals the
    // flow unit. That unit is behind the 1.8 above: 0.5 l/s × 3.6.
    EXPECT_EQ(result.units.value("customerDemand"), "l/s");

    // The UUIDs derive from the contents, so a second import gives the same.
    const EpanetJsProjectImportResult again = EpanetJsProjectImporter::importBytes(bytes);
    EXPECT_EQ(entityUuids(again.conversion.network), entityUuids(network));
}

TEST(EpanetJsProjectImporter, OneBadRowIsReportedAndTheRestConverted)
{
    // The added pipe joins two existing junctions and differs from a good row in its diameter of
    // -5, so that is the one thing there is to report.
    const EpanetJsProjectImportResult imported = EpanetJsProjectImporter::importBytes(sqliteDatabase(townProject(
        {"INSERT INTO pipes VALUES (26, 'P26', 2, 6, 1, NULL, NULL, 100, -5, 130, 0, NULL, NULL)"})));
    ASSERT_TRUE(imported.ok);
    const EpanetJsProjectConversionResult& result = imported.conversion;
    // The database was readable, so ok stays true; the bad row shows in success. A caller has to
    // look at both.
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.errorSummary(), "ZARVO cannot convert epanet-js pipe id 26 diameter with unit 'mm'.");
    const EpanetJsConversionDiagnostic& error = result.diagnostics.constLast();
    EXPECT_EQ(error.table, "pipes");
    EXPECT_EQ(error.sourceId, 26);
    // The bad pipe is still in the list: the town's four plus this one make five. The pump and the
    // demand point show that conversion carried on with the tables that come after pipes.
    EXPECT_EQ(result.network.pipes.size(), 5);
    EXPECT_EQ(result.network.pumps.size(), 1);
    EXPECT_EQ(result.network.demandPoints.size(), 1);
}

// Texts whose bytes are not UTF-8 read as an input file's do: each valid
// UTF-8 sequence as UTF-8, every other byte in the Windows code page; each
// row so read is named in one warning, and a UTF-8 text gives none.
TEST(EpanetJsProjectImporter, TextsThatAreNotUtf8ReadInTheCodePageWithAWarningNamingTheirRow)
{
    // In the first label 0xE2 is followed by an ASCII byte, so it cannot start a UTF-8 sequence
    // and is read alone as â. In the second, 0xC3 0x9F is a valid pair and gives ß, while the lone
    // 0x92 becomes the quote U+2019. The cast from a blob puts bytes into a text cell that a UTF-8
    // SQL literal could not carry.
    const EpanetJsProjectImportResult imported = EpanetJsProjectImporter::importBytes(sqliteDatabase(townProject({
        // Château in the code page, Straße in UTF-8 with the code page's ’.
        "UPDATE junctions SET label = CAST(x'4368e274656175' AS TEXT) WHERE id = 2",
        "UPDATE junctions SET label = CAST(x'53747261c39f6592' AS TEXT) WHERE id = 3",
        "UPDATE pipes SET label = CAST(x'5032' AS TEXT), material = CAST(x'e9' AS TEXT) WHERE id = 22",
        "UPDATE tanks SET label = 'Z\u00fcrich' WHERE id = 5",
    })));
    ASSERT_TRUE(imported.ok) << imported.error.toStdString();
    const EpanetJsProjectConversionResult& result = imported.conversion;
    QStringList ids;
    for (const HydraulicNodeJunction& junction : result.network.junctions)
        ids.append(junction.id);
    EXPECT_TRUE(ids.contains(QStringLiteral("Ch\u00e2teau"))) << ids.join(' ').toStdString();
    EXPECT_TRUE(ids.contains(QStringLiteral("Stra\u00dfe\u2019"))) << ids.join(' ').toStdString();
    ASSERT_EQ(result.network.tanks.size(), 1);
    EXPECT_EQ(result.network.tanks[0].id, QStringLiteral("Z\u00fcrich"));
    QList<EpanetJsConversionDiagnostic> warnings;
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics) {
        // A replacement character here would mean that a text had lost its original bytes before
        // it reached the message.
        EXPECT_FALSE(diagnostic.message.contains(QChar::ReplacementCharacter)) << diagnostic.message.toStdString();
        if (diagnostic.code == "code-page-text")
            warnings.append(diagnostic);
    }
    // Junctions 2 and 3 and pipe 22 give one warning each. The pipe's new label is plain ASCII, so
    // its message names the material alone, and the tank's ü, stored as UTF-8, gives no warning.
    ASSERT_EQ(warnings.size(), 3);
    const struct {
        const char* table;
        qint64 id;
        const char* message;
    } expected[] = {
        {"junctions", 2,
         "epanet-js junctions id 2 holds bytes that are not UTF-8 in its label; they were read in the Windows-1252 "
         "(Western European) code page"},
        {"junctions", 3,
         "epanet-js junctions id 3 holds bytes that are not UTF-8 in its label; they were read in the Windows-1252 "
         "(Western European) code page"},
        {"pipes", 22,
         "epanet-js pipes id 22 holds bytes that are not UTF-8 in its material; they were read in the Windows-1252 "
         "(Western European) code page"},
    };
    // The warnings are compared by position, so their order is checked too: junctions before
    // pipes, and by id within junctions.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].message);
        const EpanetJsConversionDiagnostic& warning = warnings.at(qsizetype(i));
        EXPECT_EQ(warning.severity, EpanetJsConversionDiagnosticSeverity::Warning);
        EXPECT_EQ(warning.table, expected[i].table);
        EXPECT_EQ(warning.sourceId, expected[i].id);
        EXPECT_EQ(warning.message, QString::fromUtf8(expected[i].message));
    }
}

// A text whose JSON escape leaves half of a surrogate pair alone holds what
// no UTF-8 can, and an export would write '?' for it: it reads as the same
// text stored as bytes does (the half's three bytes in the code page), in
// every JSON of the project, with one warning per JSON naming its members.
TEST(EpanetJsProjectImporter, ALoneSurrogateEscapeReadsAsItsBytesWithAWarningNamingTheSetting)
{
    // The %1 marks the place of the surrogate half. The first import gets it as a JSON escape, the
    // second as the three bytes the half would have if UTF-8 allowed it.
    const QString chemical = R"({"qualitySimulationType": "chemical", "qualityChemicalName": "Chlo%1rine"})";
    // The escapes have to reach the JSON parser unresolved, so the C++ source writes them in raw
    // strings or with a doubled backslash, and SQL leaves a backslash in a literal alone. The
    // library mixes a plain label, a whole pair, a high half at the end of a text and a low half
    // at its start.
    const EpanetJsProjectImportResult escaped = EpanetJsProjectImporter::importBytes(sqliteDatabase(townProject({
        QStringLiteral("UPDATE simulation_settings SET data = '%1'").arg(chemical.arg("\\ud800")),
        R"(UPDATE project SET settings = replace(settings, '" Town "', '"To\udc00wn"'))",
        R"(UPDATE project SET pipe_library = '[{"label": "PVC", "entries": [{"age": 0, "roughness": 140}]},
            {"label": "Cast \ud83d\ude00 iron", "entries": [{"age": 0, "roughness": 100}]},
            {"label": "Steel\ud83d", "entries": [{"age": 0, "roughness": 100}]},
            {"label": "\ude00Lead", "entries": [{"age": 0, "roughness": 100}]}]')",
    })));
    // The same chemical name with the half's bytes ED A0 80 in the stored text.
    const QByteArray stored = chemical.arg('#').toUtf8().replace('#', QByteArray("\xED\xA0\x80"));
    // The bytes go in through a hex blob. The '#' placeholder was swapped for them after the
    // conversion to UTF-8, because a QString cannot carry them through that conversion.
    const EpanetJsProjectImportResult bytes = EpanetJsProjectImporter::importBytes(sqliteDatabase(townProject({
        QStringLiteral("UPDATE simulation_settings SET data = CAST(x'%1' AS TEXT)").arg(QLatin1String(stored.toHex())),
    })));
    ASSERT_TRUE(escaped.ok) << escaped.error.toStdString();
    ASSERT_TRUE(bytes.ok) << bytes.error.toStdString();

    // 0xED is í, 0xA0 a no-break space and 0x80 the euro sign in Windows-1252.
    const QString read = QStringLiteral("Chlo\u00ed\u00a0\u20acrine");
    ASSERT_EQ(escaped.conversion.qualityAnalyses.size(), 1);
    ASSERT_EQ(bytes.conversion.qualityAnalyses.size(), 1);
    EXPECT_EQ(escaped.conversion.qualityAnalyses[0].chemicalName, read);
    EXPECT_EQ(bytes.conversion.qualityAnalyses[0].chemicalName, read);
    // The low half DC00 corresponds to the bytes ED B0 80, which Windows-1252 reads as í, ° and €.
    // The spaces around the old name are gone because the replaced text included them.
    EXPECT_EQ(escaped.conversion.network.name, QStringLiteral("To\u00ed\u00b0\u20acwn"));
    QStringList materials;
    for (const HydraulicPipeMaterial& material : escaped.conversion.network.pipeMaterials)
        materials.append(material.name);
    EXPECT_TRUE(materials.contains(QStringLiteral("Cast \U0001F600 iron"))) << "a whole pair is a character";
    // D83D corresponds to ED A0 BD, read as í, a no-break space and ½. On the next line DE00
    // corresponds to ED B8 80, read as í, ¸ and €. The halves are converted where they stand, and
    // the letters around them stay.
    EXPECT_TRUE(materials.contains(QStringLiteral("Steel\u00ed\u00a0\u00bd"))) << materials.join('|').toStdString();
    EXPECT_TRUE(materials.contains(QStringLiteral("\u00ed\u00b8\u20acLead"))) << materials.join('|').toStdString();

    QList<EpanetJsConversionDiagnostic> warnings;
    for (const EpanetJsConversionDiagnostic& diagnostic : escaped.conversion.diagnostics) {
        // A surrogate half copied into a message would make the message itself invalid UTF-16, so
        // this holds for every diagnostic and not just the code page ones.
        EXPECT_TRUE(QStringView(diagnostic.message).isValidUtf16()) << diagnostic.message.toStdString();
        if (diagnostic.code == "code-page-text")
            warnings.append(diagnostic);
    }
    const struct {
        const char* table;
        const char* message;
    } expected[] = {
        {"project", "epanet-js project id 1 holds a lone surrogate escape, which UTF-8 cannot hold, in its settings at "
                    "name; such a text was read as its bytes would be in the Windows-1252 (Western European) code page"},
        {"simulation_settings",
         "epanet-js simulation_settings id 1 holds a lone surrogate escape, which UTF-8 cannot hold, in its data at "
         "qualityChemicalName; such a text was read as its bytes would be in the Windows-1252 (Western European) code "
         "page"},
        {"project", "epanet-js project id 1 holds a lone surrogate escape, which UTF-8 cannot hold, in its "
                    "pipe_library at [2].label and [3].label; such a text was read as its bytes would be in the "
                    "Windows-1252 (Western European) code page"},
    };
    // There is one warning per JSON cell, not per text: the two bad labels of the library share
    // one, with zero-based positions [2] and [3]. The whole pair at [1] is not named. Both project
    // cells belong to row 1 but are reported separately.
    ASSERT_EQ(warnings.size(), qsizetype(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(warnings[qsizetype(i)].severity, EpanetJsConversionDiagnosticSeverity::Warning);
        EXPECT_EQ(warnings[qsizetype(i)].table, expected[i].table);
        EXPECT_EQ(warnings[qsizetype(i)].sourceId, 1);
        EXPECT_EQ(warnings[qsizetype(i)].message, QString::fromUtf8(expected[i].message));
    }
}

// The noncharacters U+FFFE and U+FFFF are valid UTF-8, which SQLite hands
// over as replacement characters: a label holding one is the same text in
// a project as in an input file, with no warning.
TEST(EpanetJsProjectImporter, ALabelWithANoncharacterReadsAsInAnInputFile)
{
    // Each hex text is one ASCII letter, a three-byte noncharacter and two more letters, which
    // makes the four UTF-16 units asserted below, with the noncharacter at index 1.
    for (const char* hex : {"4eefbfbe7564", "4eefbfbf7564"}) {
        const QByteArray label = QByteArray::fromHex(hex);
        SCOPED_TRACE(hex);
        const QString expected = QString::fromUtf8(label);
        ASSERT_EQ(expected.size(), 4);
        ASSERT_TRUE(expected.at(1).isNonCharacter());

        const EpanetJsProjectImportResult project = EpanetJsProjectImporter::importBytes(sqliteDatabase(townProject(
            {QStringLiteral("UPDATE junctions SET label = CAST(x'%1' AS TEXT) WHERE id = 2").arg(hex)})));
        ASSERT_TRUE(project.ok) << project.error.toStdString();
        ASSERT_FALSE(project.conversion.network.junctions.isEmpty());
        EXPECT_EQ(project.conversion.network.junctions.at(0).id, expected);
        // The generated-project-uuid warning is still allowed, so the loop rules out the code page
        // warning alone and does not ask for an empty list.
        for (const EpanetJsConversionDiagnostic& diagnostic : project.conversion.diagnostics)
            EXPECT_NE(diagnostic.code, "code-page-text") << diagnostic.message.toStdString();

        std::string text = zarvo::test::smallNetwork("LPS");
        // All occurrences of J1 are replaced, so the links and other sections that refer to the
        // junction keep matching its new name. The search may resume at the same place, because
        // the new label contains no "J1" and the loop cannot find its own output.
        for (std::size_t at = text.find("J1"); at != std::string::npos; at = text.find("J1", at))
            text.replace(at, 2, label.toStdString());
        const EpanetResultImport file = zarvo::test::importInpText(text);
        ASSERT_IMPORTED(file);
        ASSERT_FALSE(file.network.junctions.isEmpty());
        EXPECT_EQ(file.network.junctions.at(0).id, expected);
    }
}

// Solves the converted town and checks continuity, head loss and the emitter
// law; a constant 2010 "today" makes the PVC pipe new.
TEST(EpanetJsProjectImporter, ConvertedTownSolvesAndObeysThePhysics)
{
    const EpanetJsProjectImportResult imported
        = EpanetJsProjectImporter::importBytes(sqliteDatabase(townProject()));
    ASSERT_TRUE(imported.conversion.success) << imported.conversion.errorSummary().toStdString();
    // The fixed date keeps the pipe's age, and with it the library roughness, independent of the
    // day the test runs. P25 was installed in January of the same year, so the library entry for
    // age 0 applies.
    EpanetPreparedProject prepared([] { return QDate(2010, 6, 1); });
    const HydraulicSimulationStatus status = prepared.prepare(imported.conversion.network);
    ASSERT_TRUE(status.ok) << status.message.toStdString();
    const EN_Project project = prepared.project().handle();
    // The solver gets each pipe's Hazen-Williams value from the prepared network before the
    // hydraulics are opened. Pipes are found by UUID, since EPANET's link indices need not follow
    // the order of this list.
    for (const HydraulicLinkPipe& pipe : prepared.network().pipes)
        ASSERT_EQ(EN_setlinkvalue(project, prepared.indices().pipeIndices.value(pipe.uuid), EN_ROUGHNESS,
                      pipe.roughnessHw),
            0);
    // EPANET needs this order: open the hydraulic solver, initialise it, then run. One run solves
    // the state at time zero, which is enough for a check of the balance.
    ASSERT_EQ(EN_openH(project), 0);
    ASSERT_EQ(EN_initH(project, EN_NOSAVE), 0);
    long time = 0;
    ASSERT_EQ(EN_runH(project, &time), 0);
    const std::vector<std::string> violations = zarvo::engine::test::checkhydraulics(project);
    // The streamed text is evaluated just on failure, so front() is not called on an empty list.
    EXPECT_TRUE(violations.empty()) << violations.front();

    // The PVC pipe takes its material roughness; the customer's 0.5 l/s lands on J3.
    double roughness = 0;
    // This reads back what the loop above set, so 140 shows that the prepared network gives P25
    // the PVC value; its own roughness cell is NULL.
    ASSERT_EQ(EN_getlinkvalue(project, prepared.indices().pipeIndices.value(prepared.network().pipes.at(3).uuid),
                  EN_ROUGHNESS, &roughness),
        0);
    EXPECT_DOUBLE_EQ(roughness, 140.0);
    double demand = 0;
    const int j3 = prepared.indices().junctionIndices.value(prepared.network().junctions.at(1).uuid);
    ASSERT_EQ(EN_getnodevalue(project, j3, EN_DEMAND, &demand), 0);
    // The flow unit is checked first, because the demand read above has a meaning only together
    // with it.
    int flowUnits = 0;
    ASSERT_EQ(EN_getflowunits(project, &flowUnits), 0);
    EXPECT_EQ(flowUnits, EN_CMH);
    // J3 draws its own 2 l/s and the customer's 0.5 l/s, which is 7.2 + 1.8 = 9.0 m³/h.
    EXPECT_NEAR(demand, 7.2 + 1.8, 1e-9);
}

// The pump fills the tank and a level-setting control switches it off at
// 2.5 m and on again at 1.5 m; over a day the tank level stays between them
// and the pump is off exactly when the tank last rose to the upper level.
TEST(EpanetJsProjectImporter, LevelControlSwitchesThePumpInARun)
{
    // The new settings keep the emitter exponent, since the UPDATE replaces the whole JSON, and
    // add a duration of 86400 s, one day.
    const EpanetJsProjectImportResult imported = EpanetJsProjectImporter::importBytes(sqliteDatabase(townProject({
        R"(UPDATE simulation_settings SET data = '{"emitterExponent": 0.5, "timing": {"duration": 86400}}')",
        "CREATE TABLE controls (id INTEGER, data TEXT)",
        R"(INSERT INTO controls VALUES (1, '[{"id": "fill", "type": "level-setting", "linkId": 20, "tankId": 5,
            "on": {"level": 1.5}, "off": {"level": 2.5}}]'))",
    })));
    ASSERT_TRUE(imported.conversion.success) << imported.conversion.errorSummary().toStdString();
    // The project has one level-setting control, but a simple control carries one action, so it
    // becomes two: one to switch the pump on and one to switch it off.
    ASSERT_EQ(imported.conversion.network.controlsSimple.size(), 2);
    EpanetPreparedProject prepared([] { return QDate(2010, 6, 1); });
    ASSERT_TRUE(prepared.prepare(imported.conversion.network).ok);
    const EN_Project project = prepared.project().handle();
    for (const HydraulicLinkPipe& pipe : prepared.network().pipes)
        ASSERT_EQ(EN_setlinkvalue(project, prepared.indices().pipeIndices.value(pipe.uuid), EN_ROUGHNESS,
                      pipe.roughnessHw),
            0);
    const int tank = prepared.indices().tankIndices.value(prepared.network().tanks.at(0).uuid);
    const int pump = prepared.indices().pumpIndices.value(prepared.network().pumps.at(0).uuid);
    ASSERT_EQ(EN_openH(project), 0);
    ASSERT_EQ(EN_initH(project, EN_NOSAVE), 0);
    int switchesOff = 0;
    int switchesOn = 0;
    // The pump row starts 'on', so the first pass counts no switch. The tank starts at 2 m,
    // between the two levels.
    double previousStatus = 1;
    long step = 0;
    // Each pass solves the current moment with EN_runH, checks it, and lets EN_nextH move on to
    // the next event. EN_nextH also updates the tank levels, so the readings have to come before
    // it; a step of zero ends the run.
    do {
        long time = 0;
        ASSERT_EQ(EN_runH(project, &time), 0) << time;
        double head = 0;
        double status = 0;
        ASSERT_EQ(EN_getnodevalue(project, tank, EN_HEAD, &head), 0);
        const double level = head - 30.0;   // above the tank bottom
        ASSERT_EQ(EN_getlinkvalue(project, pump, EN_STATUS, &status), 0);
        // The bounds are those of the control, which are tighter than the tank's own 1 m and 5 m,
        // so a pump that fails to switch would break them. The 1e-3 allows for rounding in the
        // solver's time steps.
        EXPECT_GE(level, 1.5 - 1e-3) << time;
        EXPECT_LE(level, 2.5 + 1e-3) << time;
        // A change to 0 has to happen at 2.5 m and a change back at 1.5 m. The conditional
        // expression picks the counter to raise.
        if (status != previousStatus) {
            // The switch happens when the level reaches the control's level.
            EXPECT_NEAR(level, status == 0 ? 2.5 : 1.5, 1e-3) << time;
            (status == 0 ? switchesOff : switchesOn) += 1;
        }
        previousStatus = status;
        ASSERT_EQ(EN_nextH(project, &step), 0);
    } while (step > 0);
    // Without these two counts the loop would also pass for a level that stayed inside the bounds
    // while the pump never switched.
    EXPECT_GE(switchesOff, 1);
    EXPECT_GE(switchesOn, 1);
}

} // namespace

/*
 * Converts the junction, reservoir, tank and junction demand tables into the node lists of the
 * network, in metres, cubic metres and cubic metres per hour. importNodes creates the nodes first
 * and adds the demands last, because a demand is stored inside a junction that must already exist.
 * Patterns and tank volume curves have to be in the network before that, since references are
 * checked against them. Emitter settings are a separate call for when the junctions are in place.
 * A bad field is reported in the shared result and the node is still added.
 */
#include "import/epanet_js_nodes.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_units.h"
#include "model/throwing_hash.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using namespace EpanetJsSchema;

using namespace EpanetJsConversionCommon;

// The key names a quantity in the project's unit settings, such as "elevation" or "flow", not a
// unit.
QString unitToken(const QJsonObject& projectSettings, const char* key)
{
    return firstUnit(projectUnitsObject(projectSettings), {QLatin1String(key)});
}

// Identity, enabled flag and stored coordinate, common to the three node kinds.
template <typename Node>
Node startNode(const EpanetJsTableSnapshot& table, const EpanetJsRow& row, qint64 id,
    EpanetJsProjectConversionResult& result)
{
    Node node;
    node.id = importedEntityId(row, table.name, id, result);
    // The uuid comes from the id map and is not generated here. That is how the demand and emitter
    // steps find the node again from its source id.
    node.uuid = result.idMap.uuidFor(table.name, id);
    node.metadata.enabled = activeFlag(table, row);
    importStoredWgs84Coordinate(row, table.name, id, node.coordinate, result);
    return node;
}

// Calls convert(row, id) for every registered row of the table.
template <typename Convert>
void forEachRegisteredRow(const EpanetJsProjectSnapshot& snapshot, const QString& name,
    EpanetJsProjectConversionResult& result, Convert convert)
{
    // A missing table is no error; the converter is simply not called.
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, name);
    if (!table)
        return;
    for (const EpanetJsRow& row : table->rows) {
        // The table is handed over as well, because startNode needs its name for diagnostics and
        // its columns for the active flag.
        if (const std::optional<qint64> id = registeredRowId(row, name, result))
            convert(*table, row, *id);
    }
}

// The target is written only on success, so after an error it still holds what the caller put
// there. The converter is a plain function pointer, which lets lengths and volumes share this code
// and differ only in converter and error code.
bool importConvertedValue(const EpanetJsRow& row, const QString& column, const QString& unit, double& target,
    const QString& table, qint64 sourceId, EpanetJsProjectConversionResult& result,
    std::optional<double> (*convert)(double, const QString&), const QString& failureCode)
{
    const std::optional<double> value = finiteVariantDouble(row.value(column));
    // An unreadable number and an unsupported unit both leave this empty and share the error
    // below.
    const std::optional<double> converted = value ? convert(*value, unit) : std::nullopt;
    if (converted) {
        target = *converted;
        return true;
    }
    appendError(result, failureCode,
        QStringLiteral("ZARVO cannot convert epanet-js %1 id %2 field '%3' with unit '%4'.")
            .arg(table, QString::number(sourceId), column, unit),
        table, sourceId);
    return false;
}

// Reads the diameter, the minimum and maximum level and the minimum volume, so all of them must be
// set before the call.
void deriveCylinderGeometry(HydraulicNodeTank& tank)
{
    // A zero, negative or NaN diameter leaves the area and the volume at maximum level untouched.
    if (!(tank.diameterM > 0))
        return;
    tank.crossSectionAreaM2 = std::numbers::pi * tank.diameterM * tank.diameterM * 0.25;
    // A positive minimum volume replaces the cylinder below the minimum level; otherwise that part
    // is area times minimum level.
    const double belowMinimum =
        tank.minimumVolumeM3 > 0 ? tank.minimumVolumeM3 : tank.crossSectionAreaM2 * tank.waterLevelMinimumM;
    // With diameter 10 and levels 1 to 5 the area is about 78.54. Without a minimum volume the
    // result is 4 * 78.54 + 78.54 = 392.7; with a minimum volume of 100 it is 414.16.
    tank.volumeAtMaximumLevelM3 =
        (tank.waterLevelMaximumM - tank.waterLevelMinimumM) * tank.crossSectionAreaM2 + belowMinimum;
}

// The row pointer refers into the snapshot's table, so the table must outlive the list and stay
// unchanged while it is in use.
struct SourceDemand {
    qint64 junctionId = 0;
    qint64 ordinal = 0;
    const EpanetJsRow* row = nullptr;
};

// Checks only that the two numbers can be read. Whether the junction exists is tested later, in
// importJunctionDemands.
QList<SourceDemand> sortedDemandRows(const EpanetJsTableSnapshot& table, EpanetJsProjectConversionResult& result)
{
    QList<SourceDemand> demands;
    demands.reserve(table.rows.size());
    for (const EpanetJsRow& row : table.rows) {
        const std::optional<qint64> junctionId = integerValue(row.value(QStringLiteral("junction_id")));
        const std::optional<qint64> ordinal = integerValue(row.value(QStringLiteral("ordinal")));
        if (!junctionId || !ordinal) {
            appendError(result, QStringLiteral("invalid-junction-demand-reference"),
                QStringLiteral("epanet-js junction_demands contains an invalid junction_id or ordinal."),
                junction_demands_table, std::nullopt);
            continue;
        }
        demands.append({*junctionId, *ordinal, &row});
    }
    // Orders by junction, then ordinal: (5,1), (2,2), (2,1) becomes (2,1), (2,2), (5,1). Rows
    // equal in both numbers may come out either way round.
    std::sort(demands.begin(), demands.end(), [](const SourceDemand& a, const SourceDemand& b) {
        return a.junctionId != b.junctionId ? a.junctionId < b.junctionId : a.ordinal < b.ordinal;
    });
    return demands;
}

// Only a base demand that cannot be read or converted yields no value. With a bad pattern
// reference the demand is returned without its pattern, next to an error.
std::optional<HydraulicDemand> junctionDemand(const SourceDemand& source, const QString& unit,
    const ThrowingSet<QUuid>& patterns, EpanetJsProjectConversionResult& result)
{
    const QString junction = QString::number(source.junctionId);
    const QString ordinal = QString::number(source.ordinal);
    const std::optional<double> value = finiteVariantDouble(source.row->value(QStringLiteral("base_demand")));
    const std::optional<double> flow = value ? EpanetJsUnits::flowToM3PerH(*value, unit) : std::nullopt;
    if (!flow) {
        appendError(result, QStringLiteral("unsupported-junction-demand"),
            QStringLiteral("ZARVO cannot convert epanet-js junction %1 demand ordinal %2 with unit '%3'.")
                .arg(junction, ordinal, unit),
            junction_demands_table, source.junctionId);
        return std::nullopt;
    }
    HydraulicDemand demand;
    demand.baseDemandM3PerH = *flow;
    const Reference pattern =
        resolveReference(*source.row, QStringLiteral("pattern_id"), patterns_table, patterns, result);
    // A state not named in these two branches is accepted silently and leaves the demand without a
    // pattern.
    if (pattern.state == ReferenceState::Resolved) {
        demand.patternMode = HydraulicTimePatternMode::TimePattern;
        demand.patternUuid = pattern.uuid;
    } else if (pattern.state == ReferenceState::NotInteger || pattern.state == ReferenceState::Missing) {
        appendError(result, QStringLiteral("missing-demand-pattern-reference"),
            QStringLiteral("epanet-js junction %1 demand ordinal %2 references a missing pattern.")
                .arg(junction, ordinal),
            junction_demands_table, source.junctionId);
    }
    return demand;
}

// The exponent of the simulation settings; no value after reporting a bad one.
std::optional<double> emitterExponent(
    const QJsonObject& simulationSettings, EpanetJsProjectConversionResult& result)
{
    const QString key = QStringLiteral("emitterExponent");
    // Only an absent key selects the default of 0.5. A key that is present with 0 or a negative
    // number is an error and does not fall back.
    if (!simulationSettings.contains(key))
        return 0.5;
    const std::optional<double> exponent = finiteDouble(simulationSettings.value(key));
    if (exponent && *exponent > 0)
        return exponent;
    appendError(result, QStringLiteral("invalid-emitter-exponent"),
        QStringLiteral("epanet-js emitter exponent must be a finite positive value."),
        QStringLiteral("simulation_settings"), std::nullopt);
    return std::nullopt;
}

// Sets the coefficient of one junction. On each early return the junction keeps the coefficient it
// had.
void applyEmitterCoefficient(const EpanetJsRow& row, double exponent, const QString& flowUnit,
    const ThrowingHash<QUuid, qint64>& junctionPositions, EpanetJsProjectConversionResult& result)
{
    const std::optional<qint64> id = integerValue(row.value(QStringLiteral("id")));
    const std::optional<double> coefficient
        = finiteVariantDouble(row.value(QStringLiteral("emitter_coefficient")));
    if (!id || !coefficient) {
        // The id is passed on as an optional, so the diagnostic names the row when its id was
        // readable and stays without a source id otherwise.
        appendError(result, QStringLiteral("invalid-emitter-coefficient"),
            QStringLiteral("epanet-js junction emitter coefficient is not a finite number."), junctions_table, id);
        return;
    }
    // A row whose junction is not in the network is passed over without a diagnostic.
    const auto position = junctionPositions.find(result.idMap.uuidFor(junctions_table, *id));
    if (position == nullptr)
        return;
    // The coefficient relates flow to pressure raised to the exponent, so its conversion depends
    // on the exponent as well as the flow unit. It also reads the network's specific gravity,
    // which must therefore be set before this step.
    const std::optional<double> canonical = EpanetJsUnits::emitterCoefficientToCanonical(
        *coefficient, exponent, flowUnit, result.network.specificGravity);
    if (!canonical) {
        // The shortest number format prints the exponent with just the digits needed to read it
        // back, for example 0.5.
        appendError(result, QStringLiteral("unsupported-emitter-coefficient-unit"),
            QStringLiteral("ZARVO cannot convert epanet-js junction %1 emitter coefficient using flow unit '%2' "
                           "and emitter exponent %3.")
                .arg(QString::number(*id), flowUnit,
                    QString::number(exponent, 'g', QLocale::FloatingPointShortest)),
            junctions_table, *id);
        return;
    }
    result.network.junctions[*position].emitterCoefficient = *canonical;
}

} // namespace

namespace EpanetJsNodes {

void importNodes(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    importJunctions(snapshot, projectSettings, result);
    importReservoirs(snapshot, projectSettings, result);
    importTanks(snapshot, projectSettings, result);
    importJunctionDemands(snapshot, projectSettings, result);
}

// The elevation is optional: an empty cell leaves the default and reports nothing. A value that
// cannot be converted is an error, yet the junction is still added, so later references to it
// resolve.
void importJunctions(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const QString elevation = unitToken(projectSettings, "elevation");
    forEachRegisteredRow(snapshot, junctions_table, result,
        [&](const EpanetJsTableSnapshot& table, const EpanetJsRow& row, qint64 id) {
            auto junction = startNode<HydraulicNodeJunction>(table, row, id, result);
            importLengthValue(row, QStringLiteral("elevation"), elevation, junction.elevationM, table.name, id,
                result, false);
            result.network.junctions.append(junction);
        });
}

void importReservoirs(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const QString head = unitToken(projectSettings, "head");
    // Built once for all rows; the loop adds reservoirs and does not touch the patterns.
    const ThrowingSet<QUuid> patterns = uuidMembershipIndex(result.network.timePatterns);
    forEachRegisteredRow(snapshot, reservoirs_table, result,
        [&](const EpanetJsTableSnapshot& table, const EpanetJsRow& row, qint64 id) {
            auto reservoir = startNode<HydraulicNodeReservoir>(table, row, id, result);
            // The head is required, unlike a junction's elevation. If it is missing, the error is
            // recorded and the reservoir is added with its default head.
            importLengthValue(row, QStringLiteral("head"), head, reservoir.headM, table.name, id, result, true);
            const Reference pattern =
                resolveReference(row, QStringLiteral("head_pattern_id"), patterns_table, patterns, result);
            // The pattern is optional. Only a reference that was given and cannot be matched is an
            // error; the mode and uuid are set together on success.
            if (pattern.state == ReferenceState::Resolved) {
                reservoir.headPatternMode = HydraulicTimePatternMode::TimePattern;
                reservoir.headPatternUuid = pattern.uuid;
            } else if (pattern.state == ReferenceState::NotInteger || pattern.state == ReferenceState::Missing) {
                appendError(result, QStringLiteral("missing-reservoir-pattern-reference"),
                    QStringLiteral("epanet-js reservoir id %1 references a missing head pattern.").arg(id),
                    table.name, id);
            }
            result.network.reservoirs.append(reservoir);
        });
}

void importTanks(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    // Holds tank volume curves only, so a reference to a curve of another kind comes back as
    // missing. That is why the message below names both cases.
    const ThrowingSet<QUuid> volumeCurves = uuidMembershipIndex(result.network.curvesTankVolume);
    const QJsonObject units = projectUnitsObject(projectSettings);
    const auto unit = [&](const char* key) { return firstUnit(units, {QLatin1String(key)}); };
    forEachRegisteredRow(snapshot, tanks_table, result,
        [&](const EpanetJsTableSnapshot& table, const EpanetJsRow& row, qint64 id) {
            auto tank = startNode<HydraulicNodeTank>(table, row, id, result);
            // Takes the column and the unit key separately, because the two are spelled
            // differently: "min_level" is read with the unit stored under "minLevel".
            const auto length = [&](const char* column, const char* key, double& target, bool required) {
                importLengthValue(row, QLatin1String(column), unit(key), target, table.name, id, result, required);
            };
            length("elevation", "elevation", tank.bottomElevationM, true);
            length("initial_level", "initialLevel", tank.waterLevelInitialM, true);
            length("min_level", "minLevel", tank.waterLevelMinimumM, true);
            length("max_level", "maxLevel", tank.waterLevelMaximumM, true);
            // The diameter may be absent, in which case no cylinder is derived further down.
            length("diameter", "tankDiameter", tank.diameterM, false);
            importVolumeValue(row, QStringLiteral("min_volume"), unit("minVolume"), tank.minimumVolumeM3,
                table.name, id, result);
            // Has to follow the levels, the diameter and the minimum volume; placed earlier, it
            // would calculate with default values.
            deriveCylinderGeometry(tank);
            const Reference curve = resolveReference(
                row, QStringLiteral("volume_curve_id"), QStringLiteral("curves"), volumeCurves, result);
            // The curve switches the geometry input type, but the cylinder figures derived above
            // remain in the tank.
            if (curve.state == ReferenceState::Resolved) {
                tank.geometryInputType = HydraulicNodeTankGeometryInputType::VolumeCurve;
                tank.volumeCurveUuid = curve.uuid;
            } else if (curve.state == ReferenceState::NotInteger || curve.state == ReferenceState::Missing) {
                appendError(result, QStringLiteral("missing-tank-volume-curve-reference"),
                    QStringLiteral("epanet-js tank id %1 references a missing or non-volume curve.").arg(id),
                    table.name, id);
            }
            // An empty cell keeps the tank's default, which differs from a stored 0: that sets the
            // flag to false.
            if (hasValue(row, QStringLiteral("overflow")))
                tank.canOverflow = row.value(QStringLiteral("overflow")).toLongLong() != 0;
            result.network.tanks.append(tank);
        });
}

// Adds to the demands a junction already holds and clears nothing, so a second call would enter
// them twice.
void importJunctionDemands(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, junction_demands_table);
    if (!table)
        return;
    const QString unit = unitToken(projectSettings, "baseDemand");
    // Unreadable references are all reported here, before the loop starts. The remaining
    // diagnostics then follow in order of junction and ordinal.
    const QList<SourceDemand> sources = sortedDemandRows(*table, result);
    const ThrowingSet<QUuid> patterns = uuidMembershipIndex(result.network.timePatterns);
    // The positions stay valid through the loop, which grows the demand lists inside the junctions
    // but not the junction list itself.
    const ThrowingHash<QUuid, qint64> junctionPositions = uuidPositionIndex(result.network.junctions);
    for (const SourceDemand& source : sources) {
        const auto position
            = junctionPositions.find(result.idMap.uuidFor(junctions_table, source.junctionId));
        if (position == nullptr) {
            appendError(result, QStringLiteral("missing-junction-demand-reference"),
                QStringLiteral("epanet-js junction demand references missing junction id %1.")
                    .arg(source.junctionId),
                junction_demands_table, source.junctionId);
            continue;
        }
        if (const std::optional<HydraulicDemand> demand = junctionDemand(source, unit, patterns, result))
            result.network.junctions[*position].demands.append(*demand);
    }
}

// A bad exponent ends the step before any junction is changed. A valid one goes to every junction,
// including those without a coefficient, and the coefficients are converted with the same
// exponent.
void applyEmitterSettings(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    const QJsonObject& simulationSettings, EpanetJsProjectConversionResult& result)
{
    const std::optional<double> exponent = emitterExponent(simulationSettings, result);
    if (!exponent)
        return;
    for (HydraulicNodeJunction& junction : result.network.junctions)
        junction.emitterPressureExponent = *exponent;
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, junctions_table);
    // The column may be absent from the table; then only the exponent is applied.
    if (!table || !table->hasColumn(QStringLiteral("emitter_coefficient")))
        return;
    const QString flowUnit = unitToken(projectSettings, "flow");
    const ThrowingHash<QUuid, qint64> junctionPositions = uuidPositionIndex(result.network.junctions);
    for (const EpanetJsRow& row : table->rows) {
        // An empty cell is skipped, so the junction keeps its coefficient and no error is raised.
        if (hasValue(row, QStringLiteral("emitter_coefficient")))
            applyEmitterCoefficient(row, *exponent, flowUnit, junctionPositions, result);
    }
}

// True means that no error was reported, not that the target was written: an optional empty cell
// also returns true and leaves the target as it was. A filled cell must convert even when the
// field is optional.
bool importLengthValue(const EpanetJsRow& row, const QString& column, const QString& unit, double& target,
    const QString& table, qint64 sourceId, EpanetJsProjectConversionResult& result, bool required)
{
    if (hasValue(row, column)) {
        return importConvertedValue(row, column, unit, target, table, sourceId, result, EpanetJsUnits::lengthToM,
            QStringLiteral("unsupported-node-length"));
    }
    if (!required)
        return true;
    appendError(result, QStringLiteral("missing-node-value"),
        QStringLiteral("epanet-js %1 id %2 is missing required field '%3'.")
            .arg(table, QString::number(sourceId), column),
        table, sourceId);
    return false;
}

// There is no required form: an empty cell returns true and keeps the target, and only a filled
// cell that cannot be converted is an error.
bool importVolumeValue(const EpanetJsRow& row, const QString& column, const QString& unit, double& target,
    const QString& table, qint64 sourceId, EpanetJsProjectConversionResult& result)
{
    if (!hasValue(row, column))
        return true;
    return importConvertedValue(row, column, unit, target, table, sourceId, result, EpanetJsUnits::volumeToM3,
        QStringLiteral("unsupported-node-volume"));
}

} // namespace EpanetJsNodes

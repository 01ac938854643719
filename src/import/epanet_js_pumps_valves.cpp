/*
 * Turns the rows of the valves table into network valves, and holds conversion helpers of which
 * the pump import uses several too. importValves gathers the units and curve sets once into a
 * ValveContext, then sends each row with a usable id and end nodes through importValve, where
 * small steps fill one HydraulicLinkValve. Problems go into the shared result as diagnostics and
 * do not stop the run. The curves and the specific gravity must already be in the result's network
 * when the valves are imported.
 */
#include "import/epanet_js_pumps_valves.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_geometry.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_settings.h"
#include "import/epanet_js_units.h"
#include "model/throwing_hash.h"

namespace {

using namespace EpanetJsSchema;

using namespace EpanetJsConversionCommon;
using EpanetJsSettings::normalizedSettingToken;
using Severity = EpanetJsConversionDiagnosticSeverity;

// Lookup data shared by the rows of one import. The two sets are filled before the first row, so a
// curve added to the network afterwards would not be found through them.
struct ValveContext {
    QString diameterUnit;
    QString pressureUnit;
    QString flowUnit;
    ThrowingSet<QUuid> headlossCurves;
    ThrowingSet<QUuid> characteristicCurves;
};

void reportValve(EpanetJsProjectConversionResult& result, const QString& code, const QString& message, qint64 id,
    Severity severity = Severity::Error)
{
    appendDiagnostic(result, severity, code, message.arg(id), valves_table, id);
}

// %2 of the message takes the text.
void reportWithText(EpanetJsProjectConversionResult& result, const QString& code, const QString& message,
    qint64 id, const QString& text)
{
    // The id must fill its marker first. The text can come from the database or the settings and
    // goes in last, so a percent marker inside it is not taken for a place to fill.
    appendDiagnostic(result, Severity::Error, code, message.arg(id).arg(text), valves_table, id);
}

void importDiameter(const EpanetJsRow& row, qint64 id, const QString& unit, HydraulicLinkValve& valve,
    EpanetJsProjectConversionResult& result)
{
    const std::optional<double> value = finiteVariantDouble(row.value(QStringLiteral("diameter")));
    // A missing number and a unit that cannot be converted both end as no value here, so they
    // share one diagnostic with a diameter of zero or less.
    const std::optional<double> mm = value ? EpanetJsUnits::diameterToMm(*value, unit) : std::nullopt;
    if (mm && *mm > 0)
        valve.diameterMm = *mm;
    else
        reportWithText(result, QStringLiteral("invalid-valve-diameter"),
            QStringLiteral("ZARVO cannot convert the diameter for epanet-js valve id %1 with unit '%2'."), id,
            unit);
}

void importMinorLoss(const EpanetJsRow& row, qint64 id, HydraulicLinkValve& valve,
    EpanetJsProjectConversionResult& result)
{
    if (!hasValue(row, QStringLiteral("minor_loss")))
        return;
    const std::optional<double> value = finiteVariantDouble(row.value(QStringLiteral("minor_loss")));
    if (value && *value >= 0)
        valve.minorLoss = *value;
    else
        reportValve(result, QStringLiteral("invalid-valve-minor-loss"),
            QStringLiteral("epanet-js valve id %1 has invalid minor_loss."), id);
}

void importSetting(const EpanetJsRow& row, qint64 id, const ValveContext& context, HydraulicLinkValve& valve,
    EpanetJsProjectConversionResult& result)
{
    using Type = HydraulicLinkValveType;
    // A GPV is described by its headloss curve, which importCurve handles, so its setting is not
    // read and a missing one draws no error. For the other types a missing setting is an error.
    if (valve.valveType == Type::GPV)
        return;
    const std::optional<double> setting = finiteVariantDouble(row.value(QStringLiteral("setting")));
    if (!setting) {
        reportValve(result, QStringLiteral("invalid-valve-setting"),
            QStringLiteral("epanet-js valve id %1 is missing a valid setting."), id);
        return;
    }
    switch (valve.valveType) {
    case Type::PRV:
    case Type::PSV:
    case Type::PBV:
        // Converting pressure to head depends on the fluid's density, so the network's specific
        // gravity must be set before valves are imported.
        if (const auto head =
                EpanetJsUnits::pressureToHeadM(*setting, context.pressureUnit, result.network.specificGravity))
            valve.settingPressureHeadM = *head;
        else
            reportWithText(result, QStringLiteral("unsupported-valve-pressure-unit"),
                QStringLiteral(
                    "ZARVO cannot convert the pressure setting for epanet-js valve id %1 with unit '%2'."),
                id, context.pressureUnit);
        break;
    case Type::FCV:
        if (const auto flow = EpanetJsUnits::flowToM3PerH(*setting, context.flowUnit))
            valve.settingFlowM3PerH = *flow;
        else
            reportWithText(result, QStringLiteral("unsupported-valve-flow-unit"),
                QStringLiteral("ZARVO cannot convert the flow setting for epanet-js valve id %1 with unit '%2'."),
                id, context.flowUnit);
        break;
    case Type::TCV:
        // Loss coefficients and positions are stored without conversion: a PCV setting of 40
        // becomes 40 percent.
        valve.settingLossCoefficient = *setting;
        break;
    case Type::PCV:
        valve.settingPositionPercent = *setting;
        break;
    // Not reached, because a GPV has returned above. With no default label, a compiler that checks
    // enum switches can point here when a type is added.
    case Type::GPV:
        break;
    }
}

void importCurve(const EpanetJsRow& row, qint64 id, const ValveContext& context, HydraulicLinkValve& valve,
    EpanetJsProjectConversionResult& result)
{
    const QString column = QStringLiteral("curve_id");
    const QString curves = QStringLiteral("curves");
    // A GPV cannot do without its curve, so every state other than Resolved is an error; only the
    // wording tells an absent reference from an unusable one.
    if (valve.valveType == HydraulicLinkValveType::GPV) {
        const Reference curve = resolveReference(row, column, curves, context.headlossCurves, result);
        if (curve.state == ReferenceState::Resolved)
            valve.headLossCurveUuid = curve.uuid;
        else if (curve.state == ReferenceState::Absent)
            reportValve(result, QStringLiteral("missing-gpv-curve-reference"),
                QStringLiteral("epanet-js GPV id %1 has no headloss curve."), id);
        else
            reportValve(result, QStringLiteral("missing-gpv-curve-reference"),
                QStringLiteral("epanet-js GPV id %1 references a missing or non-headloss curve."), id);
        return;
    }
    // A PCV may go without a curve, so an absent reference is accepted in silence. Any other
    // unresolved one is an error, such as the id of a headloss curve.
    if (valve.valveType == HydraulicLinkValveType::PCV) {
        const Reference curve = resolveReference(row, column, curves, context.characteristicCurves, result);
        if (curve.state == ReferenceState::Resolved)
            valve.characteristicCurveUuid = curve.uuid;
        else if (curve.state != ReferenceState::Absent)
            reportValve(result, QStringLiteral("missing-pcv-curve-reference"),
                QStringLiteral("epanet-js PCV id %1 references a missing or non-valve characteristic curve."), id);
        return;
    }
    // With no wanted kind every positive id comes back as missing.
    if (resolveReference(row, column, curves, {}, result).state == ReferenceState::Missing)
        reportValve(result, QStringLiteral("ignored-valve-curve-reference"),
            QStringLiteral("epanet-js valve id %1 carries curve_id although its valve type does not use a curve; "
                           "the reference was ignored."),
            id, Severity::Warning);
}

// The model has no remote sensing node: only the valve's own end node fits.
void checkTargetNode(const EpanetJsRow& row, qint64 id, EpanetJsProjectConversionResult& result)
{
    if (!hasValue(row, QStringLiteral("target_node_id")))
        return;
    const std::optional<qint64> target = integerValue(row.value(QStringLiteral("target_node_id")));
    if (!target) {
        reportValve(result, QStringLiteral("invalid-valve-target-node"),
            QStringLiteral("epanet-js valve id %1 has an invalid target_node_id."), id);
        return;
    }
    // Zero or a negative id counts as no target. With end_node_id 7, a target of 7 passes and a
    // target of 9 is reported. Both sides are optionals, so an end node that is no integer would
    // also count as different.
    if (*target > 0 && target != integerValue(row.value(QStringLiteral("end_node_id"))))
        reportWithText(result, QStringLiteral("unsupported-remote-prv-target"),
            QStringLiteral(
                "epanet-js valve id %1 uses remote PRV target node id %2, which the current ZARVO valve "
                "model cannot represent without changing hydraulic behavior."),
            id, QString::number(*target));
}

void importValve(const EpanetJsTableSnapshot& table, const EpanetJsRow& row, qint64 id,
    const std::pair<QUuid, QUuid>& ends, const ValveContext& context, EpanetJsProjectConversionResult& result)
{
    const QVariant kind = row.value(QStringLiteral("valve_kind"));
    const QString kindText = kind.isNull() ? QString() : kind.toString();
    const std::optional<HydraulicLinkValveType> type = EpanetJsPumpsValves::valveType(kindText);
    // The type decides how setting and curve are read, so an unknown kind drops the valve before
    // any other field is looked at. A NULL kind appears as empty text in the message.
    if (!type) {
        reportWithText(result, QStringLiteral("unknown-valve-type"),
            QStringLiteral("epanet-js valve id %1 has unsupported valve_kind '%2'."), id, kindText);
        return;
    }
    HydraulicLinkValve valve;
    valve.id = importedEntityId(row, valves_table, id, result);
    valve.uuid = result.idMap.uuidFor(valves_table, id);
    valve.node1Uuid = ends.first;
    valve.node2Uuid = ends.second;
    // Must be set before importSetting and importCurve, which choose their branch by it.
    valve.valveType = *type;
    valve.metadata.enabled = activeFlag(table, row);
    EpanetJsPumpsValves::importLinkVertices(
        row, id, valves_table, QStringLiteral("valve"), valve.vertices, result);
    EpanetJsPumpsValves::importValveStatus(row, id, valve, result);
    importDiameter(row, id, context.diameterUnit, valve, result);
    importMinorLoss(row, id, valve, result);
    importSetting(row, id, context, valve, result);
    importCurve(row, id, context, valve, result);
    checkTargetNode(row, id, result);
    // The list stores a copy, so every field has to be filled before this line. Fields whose step
    // failed keep what a new valve starts with.
    result.network.valves.append(valve);
}

} // namespace

namespace EpanetJsPumpsValves {

void importPumpsAndValves(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    // The order here is also the order in which problems are reported. Valves do not depend on the
    // pumps: inline pump curves join the pump head list, which the valve import does not consult.
    importPumps(snapshot, projectSettings, result);
    importValves(snapshot, projectSettings, result);
}

// Rows without a usable id or without both end nodes are skipped. The headloss and characteristic
// curves must already be in the network, or references to them are reported as missing. A project
// without a valves table simply adds no valves.
void importValves(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, valves_table);
    if (!table)
        return;
    const QJsonObject units = projectUnitsObject(projectSettings);
    const auto unit = [&](const char* key) { return firstUnit(units, {QLatin1String(key)}); };
    // Filled by position, in the order of the fields of ValveContext. The first three are all
    // strings, so swapping two would compile and convert with the wrong unit.
    const ValveContext context {unit("diameter"), unit("pressure"), unit("flow"),
        uuidMembershipIndex(result.network.curvesValveHeadloss),
        uuidMembershipIndex(result.network.curvesValveCharacteristic)};
    for (const EpanetJsRow& row : table->rows) {
        const std::optional<qint64> id = registeredRowId(row, valves_table, result);
        if (!id)
            continue;
        if (const std::optional<std::pair<QUuid, QUuid>> ends = linkEndpoints(row, result))
            importValve(*table, row, *id, *ends, context, result);
    }
}

std::optional<double> powerToKw(double value, const QString& powerUnit)
{
    const QString unit = EpanetJsUnits::normalizedUnit(powerUnit);
    if (unit == QLatin1String("kw") || unit == QLatin1String("kilowatt") || unit == QLatin1String("kilowatts"))
        return value;
    // 10 hp becomes about 7.457 kW. The sign is not judged here; importConstantPower rejects a
    // result that is not above zero.
    if (unit == QLatin1String("hp") || unit == QLatin1String("horsepower"))
        return value * 0.7456998715822702;   // kW per mechanical horsepower
    return std::nullopt;
}

HydraulicLinkPumpDefinitionType pumpDefinitionForCurve(const QString& definitionType, int headCurvePoints)
{
    // The name is checked before the count, so a library curve with 3 points stays a LibraryCurve.
    // Otherwise 1 point gives OnePointCurve, 3 give ThreePointCurve, and 2 or 4 give
    // MultiPointCurve. A count of 0 would end there too, which is why checkHeadCurvePoints sorts
    // out empty curves before calling.
    if (normalizedSettingToken(definitionType).contains(QLatin1String("library")))
        return HydraulicLinkPumpDefinitionType::LibraryCurve;
    if (headCurvePoints == 1)
        return HydraulicLinkPumpDefinitionType::OnePointCurve;
    if (headCurvePoints == 3)
        return HydraulicLinkPumpDefinitionType::ThreePointCurve;
    return HydraulicLinkPumpDefinitionType::MultiPointCurve;
}

std::optional<HydraulicLinkValveType> valveType(const QString& valveKind)
{
    // Keys have to be written the way normalizedSettingToken returns them, because the lookup uses
    // its result. The table is static and built once, at the first call.
    static const QHash<QString, HydraulicLinkValveType> types = {
        {"prv", HydraulicLinkValveType::PRV},
        {"pressurereducingvalve", HydraulicLinkValveType::PRV},
        {"psv", HydraulicLinkValveType::PSV},
        {"pressuresustainingvalve", HydraulicLinkValveType::PSV},
        {"fcv", HydraulicLinkValveType::FCV},
        {"flowcontrolvalve", HydraulicLinkValveType::FCV},
        {"pbv", HydraulicLinkValveType::PBV},
        {"pressurebreakervalve", HydraulicLinkValveType::PBV},
        {"tcv", HydraulicLinkValveType::TCV},
        {"throttlecontrolvalve", HydraulicLinkValveType::TCV},
        {"gpv", HydraulicLinkValveType::GPV},
        {"generalpurposevalve", HydraulicLinkValveType::GPV},
        {"pcv", HydraulicLinkValveType::PCV},
        {"positionalcontrolvalve", HydraulicLinkValveType::PCV},
    };
    const auto type = types.constFind(normalizedSettingToken(valveKind));
    if (type == types.constEnd())
        return std::nullopt;
    return *type;
}

void importLinkVertices(const EpanetJsRow& row, qint64 sourceId, const QString& table, const QString& kind,
    QList<HydraulicLinkVertex>& vertices, EpanetJsProjectConversionResult& result)
{
    const std::optional<QList<CoordinateWGS84>> points =
        EpanetJsGeometry::linkCoordinates(row, sourceId, table, kind, result);
    if (!points || points->size() < 3)
        return;
    // With 5 points the loop takes indexes 1, 2 and 3, leaving out both ends. Longitude goes
    // before latitude.
    for (qsizetype i = 1; i + 1 < points->size(); ++i)
        vertices.append(HydraulicLinkVertex {{points->at(i).longitude, points->at(i).latitude, std::nullopt}});
}

void importValveStatus(const EpanetJsRow& row, qint64 sourceId, HydraulicLinkValve& valve,
    EpanetJsProjectConversionResult& result)
{
    // A NULL status leaves the valve as it started. The comparison uses the normalized token,
    // while the diagnostic quotes the text as stored, so that it can be found in the database.
    const QVariant value = row.value(QStringLiteral("initial_status"));
    if (value.isNull())
        return;
    const QString token = normalizedSettingToken(value.toString());
    if (token == QLatin1String("active"))
        valve.initialStatus = HydraulicLinkValveInitialStatus::Active;
    else if (token == QLatin1String("open"))
        valve.initialStatus = HydraulicLinkValveInitialStatus::Open;
    else if (token == QLatin1String("closed"))
        valve.initialStatus = HydraulicLinkValveInitialStatus::Closed;
    else
        reportWithText(result, QStringLiteral("unknown-valve-status"),
            QStringLiteral("epanet-js valve id %1 has unknown initial_status '%2'."), sourceId, value.toString());
}

} // namespace EpanetJsPumpsValves

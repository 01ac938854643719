/*
 * Turns the rows of the pumps table into network pumps, and head curves written inline in a row
 * into curves of the network. importPumps builds one PumpContext from the unit settings and from
 * the curves and time patterns already in the result, and importPump uses it to fill one pump step
 * by step. An inline curve joins both the network and the context, so its point count is found in
 * the same way as that of a referenced curve. Problems become diagnostics and do not stop the run.
 */
#include "import/epanet_js_pumps_valves.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_patterns_curves.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_settings.h"
#include "import/epanet_js_units.h"
#include "model/throwing_hash.h"

namespace {

using namespace EpanetJsSchema;

using namespace EpanetJsConversionCommon;
using Severity = EpanetJsConversionDiagnosticSeverity;

// The point counts serve two ends: they tell whether an id is a pump head curve at all, and which
// definition type the curve gives. The units and sets stay as importPumps filled them.
struct PumpContext {
    QString flowUnit;
    QString powerUnit;
    QString headUnit;
    ThrowingHash<QUuid, int> headCurvePoints;   // grows by the inline curves
    ThrowingSet<QUuid> efficiencyCurves;
    ThrowingSet<QUuid> patterns;
};

void reportPump(EpanetJsProjectConversionResult& result, const QString& code, const QString& message, qint64 id,
    Severity severity = Severity::Error)
{
    appendDiagnostic(result, severity, code, message.arg(id), pumps_table, id);
}

ThrowingHash<QUuid, int> headCurvePointCounts(const QList<HydraulicCurvePumpHead>& curves)
{
    ThrowingHash<QUuid, int> counts;
    counts.reserve(curves.size());
    for (const HydraulicCurvePumpHead& curve : curves) {
        // The first curve wins when a uuid occurs twice. A curve without points is stored with 0
        // rather than left out, so it can be told from an id that is no head curve.
        if (!counts.contains(curve.uuid))
            counts.insert(curve.uuid, static_cast<int>(curve.points.size()));
    }
    return counts;
}

void importSpeed(const EpanetJsRow& row, qint64 id, const PumpContext& context, HydraulicLinkPump& pump,
    EpanetJsProjectConversionResult& result)
{
    // Speed and speed pattern are judged apart, so a bad speed does not keep the pattern from
    // being linked. Zero is a valid speed.
    if (hasValue(row, QStringLiteral("speed"))) {
        const std::optional<double> speed = finiteVariantDouble(row.value(QStringLiteral("speed")));
        if (speed && *speed >= 0)
            pump.initialSpeed = *speed;
        else
            reportPump(result, QStringLiteral("invalid-pump-speed"),
                QStringLiteral("epanet-js pump id %1 has invalid speed."), id);
    }
    const Reference pattern =
        resolveReference(row, QStringLiteral("speed_pattern_id"), patterns_table, context.patterns, result);
    // An absent reference and an id of zero or less pass in silence. The two failures share one
    // code and differ only in wording.
    if (pattern.state == ReferenceState::Resolved)
        pump.speedPatternUuid = pattern.uuid;
    else if (pattern.state == ReferenceState::NotInteger)
        reportPump(result, QStringLiteral("missing-pump-speed-pattern-reference"),
            QStringLiteral("epanet-js pump id %1 has an invalid speed pattern reference."), id);
    else if (pattern.state == ReferenceState::Missing)
        reportPump(result, QStringLiteral("missing-pump-speed-pattern-reference"),
            QStringLiteral("epanet-js pump id %1 references a missing speed pattern."), id);
}

void importConstantPower(const EpanetJsRow& row, qint64 id, const QString& unit, HydraulicLinkPump& pump,
    EpanetJsProjectConversionResult& result)
{
    const std::optional<double> value = finiteVariantDouble(row.value(QStringLiteral("power")));
    const std::optional<double> kw = value ? EpanetJsPumpsValves::powerToKw(*value, unit) : std::nullopt;
    // Zero and negative power are refused along with a missing number or an unknown unit. A power
    // of 10 in hp is stored as about 7.457 kW, while 0 is reported and leaves type and power
    // alone.
    if (kw && *kw > 0) {
        pump.definitionType = HydraulicLinkPumpDefinitionType::ConstantPower;
        pump.constantPowerKw = *kw;
        return;
    }
    appendDiagnostic(result, Severity::Error, QStringLiteral("invalid-pump-power"),
        QStringLiteral("ZARVO cannot convert the constant power for epanet-js pump id %1 with unit '%2'.")
            .arg(id)
            .arg(unit),
        pumps_table, id);
}

void checkHeadCurvePoints(const EpanetJsRow& row, qint64 id, const PumpContext& context, HydraulicLinkPump& pump,
    EpanetJsProjectConversionResult& result)
{
    // Finds the curve through pump.headCurveUuid, so callers must set that first. An id without an
    // entry counts as 0 points, like an empty curve, and the definition type is then left
    // unchanged.
    const int points = context.headCurvePoints.value(pump.headCurveUuid, 0);
    if (points > 0)
        pump.definitionType = EpanetJsPumpsValves::pumpDefinitionForCurve(
            row.value(QStringLiteral("definition_type")).toString(), points);
    else
        reportPump(result, QStringLiteral("empty-pump-head-curve"),
            QStringLiteral("epanet-js pump id %1 resolves to an empty head curve."), id);
}

void importReferencedCurve(const EpanetJsRow& row, qint64 id, qint64 curveId, const PumpContext& context,
    HydraulicLinkPump& pump, EpanetJsProjectConversionResult& result)
{
    // The id map knows only table and id, not the kind of curve. Being listed in headCurvePoints
    // is what shows that it is a pump head curve.
    const QUuid uuid = result.idMap.uuidFor(curves_table, curveId);
    if (uuid.isNull() || !context.headCurvePoints.contains(uuid))
        reportPump(result, QStringLiteral("missing-pump-head-curve-reference"),
            QStringLiteral("epanet-js pump id %1 references a missing or non-pump head curve."), id);
    if (uuid.isNull())
        return;
    pump.headCurveUuid = uuid;
    checkHeadCurvePoints(row, id, context, pump, result);
}

void importInlineCurve(const EpanetJsRow& row, qint64 id, PumpContext& context, HydraulicLinkPump& pump,
    EpanetJsProjectConversionResult& result)
{
    const QUuid uuid = EpanetJsPumpsValves::importInlinePumpHeadCurve(row, id, pump.id, context.flowUnit,
        context.headUnit, result);
    if (uuid.isNull())
        return;
    // The new curve was appended last, so constLast is that one as long as nothing else is
    // appended in between. Without this entry checkHeadCurvePoints would find 0 points and report
    // the curve as empty. An existing entry is kept, as in headCurvePointCounts.
    if (!context.headCurvePoints.contains(uuid))
        context.headCurvePoints.insert(
            uuid, static_cast<int>(result.network.curvesPumpHead.constLast().points.size()));
    pump.headCurveUuid = uuid;
    checkHeadCurvePoints(row, id, context, pump, result);
}

// Constant-power type, then a curve id, then inline points, then a power value.
void importDefinition(const EpanetJsRow& row, qint64 id, PumpContext& context, HydraulicLinkPump& pump,
    EpanetJsProjectConversionResult& result)
{
    const QString type
        = EpanetJsSettings::normalizedSettingToken(row.value(QStringLiteral("definition_type")).toString());
    const std::optional<qint64> curveId = integerValue(row.value(QStringLiteral("curve_id")));
    const QVariant inlinePoints = row.value(QStringLiteral("curve_points"));
    // The first matching branch decides, and there is no fallback when it fails. A row with
    // curve_id 4 and power 15 uses curve 4 and ignores the power; if curve 4 is missing, inline
    // points are not tried either. With definition_type "power" the same row becomes a
    // constant-power pump. A curve_id of 0 falls through to the later branches.
    if (type == QLatin1String("constantpower") || type == QLatin1String("power"))
        importConstantPower(row, id, context.powerUnit, pump, result);
    else if (curveId && *curveId > 0)
        importReferencedCurve(row, id, *curveId, context, pump, result);
    else if (!inlinePoints.isNull() && !inlinePoints.toString().trimmed().isEmpty())
        importInlineCurve(row, id, context, pump, result);
    else if (hasValue(row, QStringLiteral("power")))
        importConstantPower(row, id, context.powerUnit, pump, result);
    else
        reportPump(result, QStringLiteral("missing-pump-definition"),
            QStringLiteral("epanet-js pump id %1 has neither constant power nor a usable head curve."), id);
}

void importEfficiency(const EpanetJsRow& row, qint64 id, const PumpContext& context, HydraulicLinkPump& pump,
    EpanetJsProjectConversionResult& result)
{
    const Reference curve = resolveReference(
        row, QStringLiteral("efficiency_curve_id"), curves_table, context.efficiencyCurves, result);
    // The input type becomes Curve only together with a uuid found among the efficiency curves, so
    // the two fields agree. In the other states the pump keeps its starting type.
    if (curve.state == ReferenceState::Resolved) {
        pump.efficiencyInputType = HydraulicLinkPumpEfficiencyInputType::Curve;
        pump.efficiencyCurveUuid = curve.uuid;
    } else if (curve.state == ReferenceState::NotInteger) {
        reportPump(result, QStringLiteral("missing-pump-efficiency-curve-reference"),
            QStringLiteral("epanet-js pump id %1 has an invalid efficiency curve reference."), id);
    } else if (curve.state == ReferenceState::Missing) {
        reportPump(result, QStringLiteral("missing-pump-efficiency-curve-reference"),
            QStringLiteral("epanet-js pump id %1 references a missing or non-efficiency curve."), id);
    }
}

std::optional<double> ownEnergyPrice(const EpanetJsRow& row, qint64 id, EpanetJsProjectConversionResult& result)
{
    // An empty column and an invalid price both give no value, but only the second is reported.
    // Zero comes back as a value, because applyOwnPrice has to tell it from no price.
    if (!hasValue(row, QStringLiteral("energy_price")))
        return std::nullopt;
    const std::optional<double> price = finiteVariantDouble(row.value(QStringLiteral("energy_price")));
    if (price && *price >= 0)
        return price;
    reportPump(result, QStringLiteral("invalid-pump-energy-price"),
        QStringLiteral("epanet-js pump id %1 has an invalid energy price."), id);
    return std::nullopt;
}

void applyPatternPrice(qint64 id, std::optional<double> own, const QUuid& pattern, HydraulicLinkPump& pump,
    EpanetJsProjectConversionResult& result)
{
    // The pump's own price counts only when above zero; otherwise the network's global price steps
    // in and must therefore be set before pumps are imported. An own price of 0.20 gives 0.20,
    // while 0 with a global price of 0.12 gives 0.12.
    const double base = own && *own > 0 ? *own : result.network.energyGlobalPricePerKwh;
    // Negated rather than written as a comparison with zero, so that a NaN price ends here too.
    if (!(base > 0)) {
        reportPump(result, QStringLiteral("zero-effective-pump-energy-price"),
            QStringLiteral("epanet-js pump id %1 has an energy-price pattern with zero effective base price; the "
                           "no-effect pattern was omitted."),
            id, Severity::Warning);
        return;
    }
    pump.energyPriceInputType = HydraulicLinkPumpEnergyPriceInputType::Pattern;
    pump.energyPricePerKwh = base;
    pump.energyPricePatternUuid = pattern;
}

void applyOwnPrice(qint64 id, std::optional<double> own, HydraulicLinkPump& pump,
    EpanetJsProjectConversionResult& result)
{
    if (!own)
        return;
    // Only a price above zero becomes the pump's constant price. For zero the price fields keep
    // their starting values.
    if (*own > 0) {
        pump.energyPriceInputType = HydraulicLinkPumpEnergyPriceInputType::Constant;
        pump.energyPricePerKwh = *own;
        return;
    }
    reportPump(result, QStringLiteral("zero-pump-energy-price-uses-global"),
        QStringLiteral("epanet-js pump id %1 has energy price 0; ZARVO/EPANET treats zero as use-global and "
                       "imported it that way."),
        id, Severity::Warning);
}

// A pattern id of 0 or less means no pattern, like a NULL one, so the pump's
// own price still applies.
void importEnergyPrice(const EpanetJsRow& row, qint64 id, const PumpContext& context, HydraulicLinkPump& pump,
    EpanetJsProjectConversionResult& result)
{
    // Read before the pattern, so that a bad price is reported whatever state the reference is in.
    const std::optional<double> own = ownEnergyPrice(row, id, result);
    const Reference pattern =
        resolveReference(row, QStringLiteral("energy_price_pattern_id"), patterns_table, context.patterns, result);
    switch (pattern.state) {
    case ReferenceState::Absent:
    case ReferenceState::None:
        applyOwnPrice(id, own, pump, result);
        break;
    case ReferenceState::Resolved:
        applyPatternPrice(id, own, pattern.uuid, pump, result);
        break;
    // With a broken reference the pump's own price is not used in its place; the price fields keep
    // their starting values.
    case ReferenceState::NotInteger:
        reportPump(result, QStringLiteral("missing-pump-energy-pattern-reference"),
            QStringLiteral("epanet-js pump id %1 has an invalid energy-price pattern reference."), id);
        break;
    case ReferenceState::Missing:
        reportPump(result, QStringLiteral("missing-pump-energy-pattern-reference"),
            QStringLiteral("epanet-js pump id %1 references a missing energy-price pattern."), id);
        break;
    }
}

void importPump(const EpanetJsTableSnapshot& table, const EpanetJsRow& row, qint64 id,
    const std::pair<QUuid, QUuid>& ends, PumpContext& context, EpanetJsProjectConversionResult& result)
{
    HydraulicLinkPump pump;
    // Must be set before importDefinition, because an inline head curve is named after the pump's
    // id.
    pump.id = importedEntityId(row, pumps_table, id, result);
    pump.uuid = result.idMap.uuidFor(pumps_table, id);
    pump.node1Uuid = ends.first;
    pump.node2Uuid = ends.second;
    pump.metadata.enabled = activeFlag(table, row);
    EpanetJsPumpsValves::importLinkVertices(row, id, pumps_table, QStringLiteral("pump"), pump.vertices, result);
    EpanetJsPumpsValves::importPumpStatus(row, id, pump, result);
    importSpeed(row, id, context, pump, result);
    importDefinition(row, id, context, pump, result);
    importEfficiency(row, id, context, pump, result);
    importEnergyPrice(row, id, context, pump, result);
    // An inline curve the pump refers to is already in the network at this point.
    result.network.pumps.append(pump);
}

} // namespace

namespace EpanetJsPumpsValves {

// Curves and time patterns must be in the network first, because their indexes are built once,
// ahead of the loop. A row without a usable id or without both end nodes adds no pump.
void importPumps(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, pumps_table);
    if (!table)
        return;
    const QJsonObject units = projectUnitsObject(projectSettings);
    const auto unit = [&](const char* key) { return firstUnit(units, {QLatin1String(key)}); };
    // Not const, unlike the valve context, since inline curves add their counts while the rows are
    // processed. The three units are filled by position.
    PumpContext context {unit("flow"), unit("power"), unit("head"),
        headCurvePointCounts(result.network.curvesPumpHead),
        uuidMembershipIndex(result.network.curvesPumpEfficiency),
        uuidMembershipIndex(result.network.timePatterns)};
    for (const EpanetJsRow& row : table->rows) {
        const std::optional<qint64> id = registeredRowId(row, pumps_table, result);
        if (!id)
            continue;
        if (const std::optional<std::pair<QUuid, QUuid>> ends = linkEndpoints(row, result))
            importPump(*table, row, *id, *ends, context, result);
    }
}

void importPumpStatus(const EpanetJsRow& row, qint64 sourceId, HydraulicLinkPump& pump,
    EpanetJsProjectConversionResult& result)
{
    const QVariant value = row.value(QStringLiteral("initial_status"));
    if (value.isNull())
        return;
    // Two vocabularies are accepted: "open" counts as On and "closed" as Off. A NULL status has
    // already returned and keeps the starting value.
    const QString token = EpanetJsSettings::normalizedSettingToken(value.toString());
    if (token == QLatin1String("on") || token == QLatin1String("open"))
        pump.initialStatus = HydraulicLinkPumpInitialStatus::On;
    else if (token == QLatin1String("off") || token == QLatin1String("closed"))
        pump.initialStatus = HydraulicLinkPumpInitialStatus::Off;
    else
        appendDiagnostic(result, Severity::Error, QStringLiteral("unknown-pump-status"),
            QStringLiteral("epanet-js pump id %1 has unknown initial_status '%2'.")
                .arg(sourceId)
                .arg(value.toString()),
            pumps_table, sourceId);
}

QUuid importInlinePumpHeadCurve(const EpanetJsRow& row, qint64 sourceId, const QString& pumpId,
    const QString& flowUnit, const QString& headUnit, EpanetJsProjectConversionResult& result)
{
    const QString text = row.value(QStringLiteral("curve_points")).toString().trimmed();
    // Having no inline text is no error, so this null result comes without a diagnostic, unlike
    // the ones below.
    if (text.isEmpty())
        return {};
    const std::optional<QList<QPointF>> points = EpanetJsPatternsCurves::curvePoints(text);
    if (!points || points->isEmpty()) {
        reportPump(result, QStringLiteral("invalid-pump-curve-points"),
            QStringLiteral("epanet-js pump id %1 has invalid or empty curve_points data."), sourceId);
        return {};
    }
    // The uuid is derived from the network's uuid and the row id, so the same pump in the same
    // network gets the same curve uuid each time. For pump 12 the name is
    // "epanet-js/pumps/12/head-curve". The network's uuid must be set by now.
    HydraulicCurvePumpHead curve {pumpId,
        uuidV5(result.network.uuid, QStringLiteral("epanet-js/pumps/%1/head-curve").arg(sourceId).toUtf8()), {},
        QString()};
    for (const QPointF& point : *points) {
        const std::optional<double> flow = EpanetJsUnits::flowToM3PerH(point.x(), flowUnit);
        const std::optional<double> head = EpanetJsUnits::lengthToM(point.y(), headUnit);
        // One point that cannot be converted drops the whole curve. The curve is still local here,
        // so no partial one reaches the network, and returning at once gives a single message
        // instead of one for each point.
        if (!flow || !head) {
            reportPump(result, QStringLiteral("unsupported-pump-curve-unit"),
                QStringLiteral("ZARVO cannot convert the inline head curve for epanet-js pump id %1."), sourceId);
            return {};
        }
        curve.points.append({*flow, *head});
    }
    result.network.curvesPumpHead.append(curve);
    return curve.uuid;
}

} // namespace EpanetJsPumpsValves

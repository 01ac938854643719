/*
 * Checks the time patterns and curves of a network and loads them into an EPANET project. The
 * curve methods differ mainly in the rule they apply to each point; addCheckedCurve runs that
 * rule, splits the points into x and y lists and hands them to addCurveData. The index the engine
 * gives to each pattern or curve of the model is stored in the registry under its UUID. The
 * methods that choose a default pattern look it up there, so they need the patterns to be added
 * first. The first failing step ends a method and its status is returned.
 */
#include "simulation/epanet_network_builder.h"

#include "simulation/epanet_network_builder_support.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QByteArray>
#include <QPointF>

#include <functional>
#include <optional>

using namespace HydraulicSimulationStatusEnums;
using namespace EpanetNetworkBuilderSupport;

namespace {

const QString constantDemandPatternName = QStringLiteral("__ZARVO_CONSTANT");

// Used for rules broken before the engine is called, hence Operation::None. The pattern's ID and
// UUID go into the status so that the user can find the entity at fault.
HydraulicSimulationStatus patternCheckFailure(const HydraulicPatternTime& pattern,
                                              const char* message)
{
    return makeEpanetStatus(Stage::AddPattern, Operation::None, EntityType::Pattern, pattern.id,
                            pattern.uuid, QString::fromLatin1(message));
}

template <typename Kind>
HydraulicSimulationStatus curveCheckFailure(const HydraulicCurve<Kind>& curve,
                                            const char* message)
{
    return makeEpanetStatus(Stage::AddCurve, Operation::None, EntityType::Curve, curve.id,
                            curve.uuid, QString::fromLatin1(message));
}

// A rule on one point, given the previous one (none for the first point);
// returns the message of the broken rule.
using PointRule = std::function<const char*(const QPointF* previous, const QPointF& point)>;

// Walks the points in order and stops at the first broken rule. The lists are appended to and not
// cleared, so they must come in empty. With x values 0, 5, 5 and a rule that x must increase, the
// third point fails and the lists hold 0 and 5.
template <typename Kind>
HydraulicSimulationStatus checkCurvePoints(const HydraulicCurve<Kind>& curve,
                                           const char* noPointMessage, const PointRule& rule,
                                           QList<double>& xValues, QList<double>& yValues)
{
    if (curve.points.isEmpty())
        return curveCheckFailure(curve, noPointMessage);
    std::optional<QPointF> previous;
    for (const HydraulicCurvePoint<Kind>& point : curve.points) {
        const QPointF current(point.x, point.y);
        // The rule gets a null pointer for the first point and afterwards a pointer into the local
        // copy, which the end of the loop body overwrites. A rule must therefore not keep the
        // pointer after it returns.
        if (const char* broken = rule(previous ? &*previous : nullptr, current))
            return curveCheckFailure(curve, broken);
        xValues.append(point.x);
        yValues.append(point.y);
        previous = current;
    }
    return makeEpanetSuccess();
}

// The engine call comes after the whole curve has passed its rule, so a curve with a bad point
// adds nothing to the project. The table passed as indices decides under which kind the curve can
// later be found.
template <typename Kind>
HydraulicSimulationStatus addCheckedCurve(const EpanetProject& project,
                                          const HydraulicCurve<Kind>& curve,
                                          const char* noPointMessage, const PointRule& rule,
                                          int curveType, UuidIndexTable& indices,
                                          const char* label)
{
    QList<double> xValues;
    QList<double> yValues;
    const HydraulicSimulationStatus checked =
        checkCurvePoints(curve, noPointMessage, rule, xValues, yValues);
    if (!checked.ok)
        return checked;
    return addCurveData(project, curve.id, curve.uuid, curve.description, xValues, yValues,
                        curveType, indices, QString::fromLatin1(label));
}

bool hasConstantJunctionDemand(const NetworkHydraulic& network)
{
    for (const HydraulicNodeJunction& junction : network.junctions) {
        for (const HydraulicDemand& demand : junction.demands) {
            if (demand.patternMode == HydraulicTimePatternMode::Constant)
                return true;
        }
    }
    return false;
}

// QString equality respects case, so "Day" and "DAY" count as different IDs.
bool hasPatternId(const NetworkHydraulic& network, const QString& id)
{
    for (const HydraulicPatternTime& pattern : network.timePatterns) {
        if (pattern.id == id)
            return true;
    }
    return false;
}

} // namespace

// Works in a fixed order: check, add by ID, look up the index, write the multipliers, write the
// comment, register. Each engine step needs the one before it, and the registry entry comes last
// so that a UUID resolves only once its pattern is completely set up.
HydraulicSimulationStatus EpanetNetworkBuilder::addPatternTime(const HydraulicPatternTime& pattern)
{
    if (pattern.id.isEmpty())
        return patternCheckFailure(pattern, "Time pattern has no ID");
    if (pattern.multipliers.isEmpty())
        return patternCheckFailure(pattern, "Time pattern requires at least one factor");
    // Binds the stage and the pattern's identity once for the engine calls below. The EN_ call
    // stands as the first argument, so it has already run when the lambda turns its code into a
    // status.
    const auto engineCall = [&](int code, Operation operation, const char* function,
                                const char* message) {
        return processEpanetReturnCode(project, code, Stage::AddPattern, operation,
                                       QString::fromLatin1(function), EntityType::Pattern,
                                       pattern.id, pattern.uuid, QString::fromLatin1(message));
    };
    // Held in a named variable because constData() points into it and two engine calls use that
    // pointer.
    const QByteArray id = pattern.id.toUtf8();
    HydraulicSimulationStatus status =
        engineCall(EN_addpattern(project.handle(), id.constData()), Operation::AddPattern,
                   "EN_addpattern", "Failed to add time pattern");
    if (!status.ok)
        return status;
    // EN_addpattern returns just an error code, so the index has to be asked for by ID.
    int index = 0;
    status = engineCall(EN_getpatternindex(project.handle(), id.constData(), &index),
                        Operation::ResolveEntity, "EN_getpatternindex",
                        "Failed to get time pattern index");
    if (!status.ok)
        return status;
    // The number of multipliers becomes the number of periods: 24 factors give a pattern of 24
    // periods, a single factor gives a constant one. The check for an empty list above keeps the
    // length at 1 or more.
    status = engineCall(EN_setpattern(project.handle(), index, pattern.multipliers.constData(),
                                      int(pattern.multipliers.size())),
                        Operation::AddPattern, "EN_setpattern",
                        "Failed to set time pattern multipliers");
    if (!status.ok)
        return status;
    status = setObjectComment(project, EN_TIMEPAT, index, pattern.description,
                              {Stage::AddPattern, EntityType::Pattern, pattern.id, pattern.uuid,
                               QStringLiteral("time pattern")});
    if (!status.ok)
        return status;
    registry.patternIndices.insert(pattern.uuid, index);
    return makeEpanetSuccess();
}

// The engine applies the default demand pattern to every category without a
// pattern of its own, so constant categories need an explicit flat pattern.
HydraulicSimulationStatus EpanetNetworkBuilder::configureConstantDemandPattern(
    const NetworkHydraulic& network)
{
    // The flat pattern matters only when a default pattern exists that would otherwise scale a
    // constant demand. In the other cases the project and constantDemandPatternId are left as they
    // are.
    if (network.defaultDemandPatternUuid.isNull() || !hasConstantJunctionDemand(network))
        return makeEpanetSuccess();
    QString name = constantDemandPatternName;
    // Searches for an ID that no pattern of the network uses. If the network has both the base
    // name and the base name with "_1", the first pass sets "_1", the second finds that taken too
    // and sets "_2", and the loop ends. It tests the model and not the engine, so patterns that
    // are yet to be added are avoided as well.
    for (int n = 1; hasPatternId(network, name); ++n)
        name = QStringLiteral("%1_%2").arg(constantDemandPatternName).arg(n);
    const auto engineCall = [&](int code, Operation operation, const char* function,
                                const char* message) {
        // The status carries a null UUID because this pattern belongs to no entity of the model;
        // the chosen name identifies it instead.
        return processEpanetReturnCode(project, code, Stage::AddPattern, operation,
                                       QString::fromLatin1(function), EntityType::Pattern, name,
                                       QUuid(), QString::fromLatin1(message));
    };
    const QByteArray id = name.toUtf8();
    HydraulicSimulationStatus status =
        engineCall(EN_addpattern(project.handle(), id.constData()), Operation::AddPattern,
                   "EN_addpattern", "Failed to add internal constant-demand pattern");
    if (!status.ok)
        return status;
    int index = 0;
    status = engineCall(EN_getpatternindex(project.handle(), id.constData(), &index),
                        Operation::ResolveEntity, "EN_getpatternindex",
                        "Failed to resolve internal constant-demand pattern");
    if (!status.ok)
        return status;
    // A newly added pattern has one period, and periods count from 1. Writing 1.0 there makes the
    // pattern neutral: a demand of 5 stays 5 at each time step.
    status = engineCall(EN_setpatternvalue(project.handle(), index, 1, 1.0), Operation::AddPattern,
                        "EN_setpatternvalue", "Failed to set internal constant-demand pattern");
    if (!status.ok)
        return status;
    // Set after the last engine call has succeeded, so a failed attempt does not leave the name of
    // a half-built pattern here. With no UUID to serve as a key, the pattern is kept by name and
    // not in registry.patternIndices.
    constantDemandPatternId = name;
    return makeEpanetSuccess();
}

namespace {

// Describes one engine option that takes a pattern index. The name repeats the constant as text so
// that a failure can read "EN_setoption(EN_DEMANDPATTERN)" and not just show a number.
struct PatternOption {
    int option;
    const char* optionName;
    const char* resolveMessage;
    const char* setMessage;
};

HydraulicSimulationStatus configurePatternOption(const EpanetProject& project,
                                                 const UuidIndexTable& patternIndices,
                                                 const EpanetBackendIds& patternIds,
                                                 const QUuid& uuid, const PatternOption& option)
{
    // A null UUID means that no pattern was chosen. This exit has to come first, because
    // resolveBackendIndex also accepts a null UUID and yields index 0, which would then be written
    // to the option.
    if (uuid.isNull())
        return makeEpanetSuccess();
    const QString id = patternIds.value(uuid);
    int index = 0;
    // Fails when the UUID is not in the registry, which is also the case if addPatternTime has not
    // yet run for it. The ID read above serves the error report alone; the engine is given the
    // index.
    if (!resolveBackendIndex(patternIndices, uuid, index))
        return makeEpanetStatus(Stage::AddPattern, Operation::ResolveEntity, EntityType::Pattern,
                                id, uuid, QString::fromLatin1(option.resolveMessage));
    // EN_setoption takes its value as a double, and an int index converts to that exactly.
    return processEpanetReturnCode(
        project, EN_setoption(project.handle(), option.option, double(index)), Stage::AddPattern,
        Operation::ConfigureHydraulics,
        QStringLiteral("EN_setoption(%1)").arg(QLatin1String(option.optionName)),
        EntityType::Pattern, id, uuid, QString::fromLatin1(option.setMessage));
}

} // namespace

// Has to run after the pattern named by defaultDemandPatternUuid has been added, since its index
// comes from the registry.
HydraulicSimulationStatus EpanetNetworkBuilder::configureDefaultDemandPattern(
    const NetworkHydraulic& network)
{
    return configurePatternOption(project, registry.patternIndices, patternIds,
                                  network.defaultDemandPatternUuid,
                                  {EN_DEMANDPATTERN, "EN_DEMANDPATTERN",
                                   "Could not resolve default demand pattern UUID",
                                   "Failed to configure the default demand pattern"});
}

// Follows the same path as the default demand pattern, with the same need for the price pattern to
// be registered beforehand.
HydraulicSimulationStatus EpanetNetworkBuilder::configureGlobalEnergyPattern(
    const NetworkHydraulic& network)
{
    return configurePatternOption(project, registry.patternIndices, patternIds,
                                  network.energyGlobalPricePatternUuid,
                                  {EN_GLOBALPATTERN, "EN_GLOBALPATTERN",
                                   "Could not resolve global energy-price pattern UUID",
                                   "Failed to configure the global energy-price pattern"});
}

HydraulicSimulationStatus EpanetNetworkBuilder::addCurveTankVolume(
    const HydraulicCurveTankVolume& curve)
{
    if (curve.id.isEmpty())
        return curveCheckFailure(curve, "Tank volume curve has no ID");
    // A single point gives no interval between a level and a volume to interpolate over. The check
    // also covers the empty curve.
    if (curve.points.size() < 2)
        return curveCheckFailure(curve, "Tank volume curve requires at least two points");
    // Levels and volumes may have any sign; they only have to rise together.
    const PointRule rule = [](const QPointF* previous, const QPointF& point) -> const char* {
        // The comparison is negated so that NaN fails too: !(NaN > 1) is true, while NaN <= 1
        // would be false and let the point through. Equal levels fail as well, so 0, 2, 2 is
        // refused at the third point. The other rules in these methods use the same form.
        if (previous != nullptr && !(point.x() > previous->x()))
            return "Tank volume curve levels must increase";
        if (previous != nullptr && !(point.y() > previous->y()))
            return "Tank volume curve volumes must increase";
        return nullptr;
    };
    // The point count is checked above, so no empty-curve message is needed.
    return addCheckedCurve(project, curve, "", rule, EN_VOLUME_CURVE,
                           registry.tankVolumeCurveIndices, "tank volume curve");
}

HydraulicSimulationStatus EpanetNetworkBuilder::addCurvePumpHead(const HydraulicCurvePumpHead& curve)
{
    const qsizetype count = curve.points.size();
    // The number of points is captured because curves of one and of three points have extra
    // conditions. Points (0, 50), (10, 40), (20, 25) pass. Three points starting at flow 5 are
    // refused, whereas four points starting at 5 meet the flow rule.
    const PointRule rule = [count](const QPointF* previous, const QPointF& point) -> const char* {
        if (count == 3 && previous == nullptr && point.x() != 0.0)
            return "Three-point pump curve must start at zero flow";
        if (!(point.x() >= 0.0))
            return "Pump head curve requires non-negative flows";
        // Stricter than the test above for a single design point: (0, 40) passes as non-negative
        // but is stopped here, because the engine has to derive a whole curve from this one flow
        // and head.
        if (count == 1 && !(point.x() > 0.0))
            return "One-point pump curve requires positive design flow";
        if (count == 1 && !(point.y() > 0.0))
            return "One-point pump curve requires positive design head";
        if (previous != nullptr && !(point.x() > previous->x()))
            return "Pump head curve flows must increase";
        // Equal heads fail too, so 50, 50, 40 is refused at its second point.
        if (previous != nullptr && !(point.y() < previous->y()))
            return "Pump curve heads must decrease";
        return nullptr;
    };
    return addCheckedCurve(project, curve, "Pump head curve requires at least one point", rule,
                           EN_PUMP_CURVE, registry.pumpHeadCurveIndices, "pump head curve");
}

HydraulicSimulationStatus EpanetNetworkBuilder::addCurvePumpEfficiency(
    const HydraulicCurvePumpEfficiency& curve)
{
    const PointRule rule = [](const QPointF* previous, const QPointF& point) -> const char* {
        // The engine counts an efficiency below 1 percent as 1 percent, so a
        // curve of zeros runs; a warning of the advisories says so.
        if (!(point.x() >= 0.0) || !(point.y() >= 0.0) || !(point.y() <= 100.0))
            return "Pump efficiency curve requires non-negative flows and efficiencies in [0, "
                   "100] percent";
        // Only the flows are ordered. Efficiency may rise and fall, so (0, 0), (50, 75), (100, 60)
        // is accepted.
        if (previous != nullptr && !(point.x() > previous->x()))
            return "Pump efficiency curve flows must increase";
        return nullptr;
    };
    return addCheckedCurve(project, curve, "Pump efficiency curve requires at least one point",
                           rule, EN_EFFIC_CURVE, registry.pumpEfficiencyCurveIndices,
                           "pump efficiency curve");
}

HydraulicSimulationStatus EpanetNetworkBuilder::addCurveValveHeadloss(
    const HydraulicCurveValveHeadloss& curve)
{
    // Flows must grow strictly, but the loss itself need not: (0, 0), (10, 2), (20, 2) passes.
    // Both coordinates may be zero.
    const PointRule rule = [](const QPointF* previous, const QPointF& point) -> const char* {
        if (!(point.x() >= 0.0) || !(point.y() >= 0.0))
            return "Valve head-loss curve values cannot be negative";
        if (previous != nullptr && !(point.x() > previous->x()))
            return "Valve head-loss curve flows must increase";
        return nullptr;
    };
    return addCheckedCurve(project, curve, "Valve head-loss curve requires at least one point",
                           rule, EN_HLOSS_CURVE, registry.valveHeadlossCurveIndices,
                           "valve head-loss curve");
}

HydraulicSimulationStatus EpanetNetworkBuilder::addCurveValveCharacteristic(
    const HydraulicCurveValveCharacteristic& curve)
{
    const PointRule rule = [](const QPointF* previous, const QPointF& point) -> const char* {
        // Both ends are included, so 0 and 100 pass. NaN fails, because each comparison with it is
        // false.
        const auto isPercent = [](double value) { return value >= 0.0 && value <= 100.0; };
        if (!isPercent(point.x()) || !isPercent(point.y()))
            return "Valve characteristic curve values must be in [0, 100] percent";
        if (previous != nullptr && !(point.x() > previous->x()))
            return "Valve characteristic curve positions must increase";
        return nullptr;
    };
    return addCheckedCurve(project, curve,
                           "Valve characteristic curve requires at least one point", rule,
                           EN_VALVE_CURVE, registry.valveCharacteristicCurveIndices,
                           "valve characteristic curve");
}

HydraulicSimulationStatus EpanetNetworkBuilder::addCurveGeneric(const HydraulicCurveGeneric& curve)
{
    // Places no condition on y, which may be negative, repeat or fall. Values of x may be negative
    // as long as they increase.
    const PointRule rule = [](const QPointF* previous, const QPointF& point) -> const char* {
        if (previous != nullptr && !(point.x() > previous->x()))
            return "Generic curve x values must increase";
        return nullptr;
    };
    return addCheckedCurve(project, curve, "Generic curve requires at least one point", rule,
                           EN_GENERIC_CURVE, registry.genericCurveIndices, "generic curve");
}

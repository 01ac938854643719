/*
 * Checks the network-wide records first and then hands over to collectEntityNumericFailures,
 * passing one failure list through by reference. Options and report fields sit in local tables
 * that pair a path with a value, so one loop can test them all. Apart from the report limits,
 * which have their own test, the values go through a NumericChecks object that stamps the row with
 * the network, pattern, curve or label concerned. A bad value does not end the run, so several
 * failures can be reported at once, in the order of the calls in validateNumerics.
 */
#include "simulation/adapter/epanet_network_validator_numerics.h"

#include "simulation/adapter/epanet_network_validator_numeric_checks.h"
#include "simulation/adapter/epanet_network_validator_numerics_entities.h"
#include "simulation/adapter/epanet_network_validator_support.h"

#include <cmath>
#include <utility>

using HydraulicSimulationStatusEnums::EntityType;
using namespace EpanetNetworkValidatorSupport;

namespace EpanetNetworkValidatorParts {

namespace {

using Failures = QList<HydraulicSimulationStatus>;

// Network-wide values have no entity of their own, so their rows carry the network's name and
// UUID, and the given type tells which group of options they belong to. The returned object still
// writes to the caller's list.
NumericChecks networkChecks(Failures& failures, EntityType type, const NetworkHydraulic& network)
{
    return NumericChecks(failures, type, network.name, network.uuid);
}

void checkReactionOptions(Failures& failures, const NetworkHydraulic& network)
{
    NumericChecks check = networkChecks(failures, EntityType::QualitySolver, network);
    check.finite(network.reactionBulkOrder, QStringLiteral("options_reaction.global_pipe_bulk_reaction.order"));
    check.finite(network.reactionTankOrder, QStringLiteral("options_reaction.global_tank_bulk_reaction.order"));
    check.finite(network.reactionGlobalBulkCoefficient,
                 QStringLiteral("options_reaction.global_pipe_bulk_reaction.coefficient"));
    check.finite(network.reactionGlobalTankBulkCoefficient,
                 QStringLiteral("options_reaction.global_tank_bulk_reaction.coefficient"));
    check.finite(network.reactionGlobalWallCoefficient,
                 QStringLiteral("options_reaction.global_pipe_wall_reaction.coefficient"));
    // Unlike the bulk and tank orders, which may be any finite number, the wall order must be
    // exactly 0 or 1: an order of 1.5 passes above and fails here.
    check.zeroOrOne(network.reactionWallOrder, QStringLiteral("options_reaction.global_pipe_wall_reaction.order"));
    check.nonNegative(network.reactionLimitingConcentrationMgPerL,
                      QStringLiteral("options_reaction.limiting_concentration_mg_per_l"));
    check.finite(network.reactionRoughnessCorrelation, QStringLiteral("options_reaction.roughness_reaction_factor"));
}

// Hydraulic and energy options only need to be finite numbers here.
void checkHydraulicAndEnergyOptions(Failures& failures, const NetworkHydraulic& network)
{
    // A further option needs just one row here. No sign or range is tested, so a demand multiplier
    // of -1 passes while NaN fails. The table holds copies of the values, taken when the function
    // runs.
    const std::pair<const char*, double> values[] = {
        {"minimum_pressure_head_m", network.minimumPressureM},
        {"required_pressure_head_m", network.requiredPressureM},
        {"pressure_exponent", network.pressureExponent},
        {"accuracy", network.accuracy},
        {"damping_limit", network.dampingLimit},
        {"maximum_head_error_m", network.maximumHeadErrorM},
        {"maximum_flow_change_m3_per_h", network.maximumFlowChangeM3PerH},
        {"demand_multiplier", network.demandMultiplier},
        {"specific_gravity", network.specificGravity},
        {"relative_viscosity", network.relativeViscosity},
        {"global_pump_efficiency_percent", network.energyGlobalEfficiencyPercent},
        {"global_energy_price_per_kw_h", network.energyGlobalPricePerKwh},
        {"demand_charge_per_kw", network.energyDemandCharge},
    };
    NumericChecks check = networkChecks(failures, EntityType::HydraulicSolver, network);
    for (const auto& [path, value] : values)
        check.finite(value, QString(QLatin1String(path)));
}

void checkReportThresholds(Failures& failures, const NetworkHydraulic& network)
{
    const HydraulicSimulationReportOptions& report = network.reportOptions;
    // "%1" stands for the side of the limit, not for an index: "fields_node.head.%1_m" becomes
    // "fields_node.head.below_m" and "fields_node.head.above_m". The unit comes after the marker,
    // which is why the side cannot simply be appended. The pointers lead into the network's own
    // report options, so nothing is copied.
    const std::pair<const char*, const HydraulicSimulationReportField*> fields[] = {
        {"fields_node.elevation.%1_m", &report.elevation},
        {"fields_node.demand.%1_m3_per_h", &report.demand},
        {"fields_node.head.%1_m", &report.head},
        {"fields_node.pressure.%1_m", &report.pressure},
        {"fields_link.length.%1_m", &report.length},
        {"fields_link.diameter.%1_mm", &report.diameter},
        {"fields_link.flow.%1_m3_per_h", &report.flow},
        {"fields_link.velocity.%1_m_per_s", &report.velocity},
        {"fields_link.headloss.%1_m_per_km", &report.headloss},
        {"fields_link.friction.%1_friction_factor", &report.frictionFactor},
    };
    for (const auto& [path, field] : fields) {
        const QString pattern = QLatin1String(path);
        // Both sides are tested on their own, and below is not compared with above.
        collectReportThresholdFailures(failures, field->below, pattern.arg(QStringLiteral("below")), network);
        collectReportThresholdFailures(failures, field->above, pattern.arg(QStringLiteral("above")), network);
    }
}

void checkPatterns(Failures& failures, const NetworkHydraulic& network)
{
    for (const HydraulicPatternTime& pattern : network.timePatterns) {
        NumericChecks check(failures, EntityType::Pattern, pattern.id, pattern.uuid);
        // Zero and negative multipliers pass, and a pattern without multipliers gives no row.
        for (qsizetype i = 0; i < pattern.multipliers.size(); ++i)
            check.finite(pattern.multipliers.at(i), indexedPath(QStringLiteral("multipliers[%1]"), i));
    }
}

template <typename Curve>
void checkCurves(Failures& failures, const QList<Curve>& curves, const char* xName, const char* yName)
{
    // The paths are built once per list with "%1" still in them, and indexedPath fills in the
    // point later: index 3 of a pump head curve gives "points[3].flow_m3_per_h". An axis name must
    // therefore not contain a "%1" of its own.
    const QString xPath = QStringLiteral("points[%1].") + QLatin1String(xName);
    const QString yPath = QStringLiteral("points[%1].") + QLatin1String(yName);
    for (const Curve& curve : curves) {
        // Curves of every kind are reported under the one type Curve; the id, the UUID and the
        // axis name in the path tell them apart.
        NumericChecks check(failures, EntityType::Curve, curve.id, curve.uuid);
        for (qsizetype i = 0; i < curve.points.size(); ++i) {
            check.finite(curve.points.at(i).x, indexedPath(xPath, i));
            check.finite(curve.points.at(i).y, indexedPath(yPath, i));
        }
    }
}

void checkAllCurves(Failures& failures, const NetworkHydraulic& network)
{
    // The axis names serve the path alone. All kinds get the same finite test on x and y, so an
    // efficiency of -5 percent or points out of order bring no row here.
    checkCurves(failures, network.curvesTankVolume, "water_level_m", "volume_m3");
    checkCurves(failures, network.curvesPumpHead, "flow_m3_per_h", "head_gain_m");
    checkCurves(failures, network.curvesPumpEfficiency, "flow_m3_per_h", "efficiency_percent");
    checkCurves(failures, network.curvesValveHeadloss, "flow_m3_per_h", "head_loss_m");
    checkCurves(failures, network.curvesValveCharacteristic, "position_percent", "relative_flow_percent");
    checkCurves(failures, network.curvesGeneric, "x", "y");
}

void checkMapLabels(Failures& failures, const NetworkHydraulic& network)
{
    for (const HydraulicMapLabel& label : network.mapLabels) {
        // The path has no index, so the label's own id and UUID are what tells one label from
        // another.
        NumericChecks(failures, EntityType::Network, label.id, label.uuid)
            .coordinate(label.coordinate, QStringLiteral("map_labels.coordinate_wgs84."));
    }
}

// The offsets only shift the image and need not be coordinates.
void checkMapBackdrop(Failures& failures, const NetworkHydraulic& network)
{
    const HydraulicMapBackdrop& backdrop = network.mapBackdrop;
    // Without a backdrop its corners and offsets are not read, so leftover values in them cannot
    // fail the network.
    if (!backdrop.present)
        return;
    NumericChecks check = networkChecks(failures, EntityType::Network, network);
    check.coordinate(backdrop.lowerLeft, QStringLiteral("map_backdrop.lower_left_wgs84."));
    check.coordinate(backdrop.upperRight, QStringLiteral("map_backdrop.upper_right_wgs84."));
    check.finite(backdrop.offsetX, QStringLiteral("map_backdrop.offset_longitude_deg"));
    check.finite(backdrop.offsetY, QStringLiteral("map_backdrop.offset_latitude_deg"));
}

} // namespace

void collectReportThresholdFailures(Failures& failures,
                                    const std::optional<double>& threshold,
                                    const QString& fieldPath,
                                    const NetworkHydraulic& network)
{
    // The optional must be tested before it is read, as reading an empty std::optional is
    // undefined behaviour.
    if (threshold.has_value() && !std::isfinite(*threshold)) {
        failures.append(invalidNumeric(EntityType::Report, network.name, network.uuid, fieldPath,
                                       QStringLiteral("must be finite when configured")));
    }
}

// The returned list is empty when no value failed, but also when a stop came before the first
// failure, so a caller that passes stopRequest must not take an empty list alone as proof of a
// valid network.
QList<HydraulicSimulationStatus> validateNumerics(const NetworkHydraulic& network,
                                                  const std::function<bool()>& stopRequest)
{
    Failures failures;
    checkReactionOptions(failures, network);
    checkHydraulicAndEnergyOptions(failures, network);
    checkReportThresholds(failures, network);
    checkPatterns(failures, network);
    checkAllCurves(failures, network);
    checkMapLabels(failures, network);
    checkMapBackdrop(failures, network);
    // Only this step gets stopRequest; the steps above run to their end even when a stop is
    // already pending. Rows gathered before a stop stay in the list and are returned.
    collectEntityNumericFailures(failures, network, stopRequest);
    return failures;
}

} // namespace EpanetNetworkValidatorParts

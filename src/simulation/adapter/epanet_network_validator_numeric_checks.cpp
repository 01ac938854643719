/*
 * Tests single numbers of one entity and appends a status for a failing one to a list that the
 * caller owns. Most single checks pair a yes-or-no rule with a validate function that words the
 * failure, and check() turns to the second after the first has refused the value. The grouped
 * checks for coordinates, vertices, sources and link settings break down into single checks, so
 * rows appear in the order of the calls here. A failure stops nothing: the next value is still
 * tested.
 */
#include "simulation/adapter/epanet_network_validator_numeric_checks.h"

#include "simulation/adapter/epanet_network_validator_support.h"

#include <cmath>

using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;
using namespace EpanetNetworkValidatorSupport;

namespace EpanetNetworkValidatorParts {

FieldPath indexedPath(const QString& pattern, qsizetype index)
{
    // The index must not be negative: FieldPath reads an index below 0 as a plain path and would
    // leave "%1" in the text.
    return FieldPath(pattern, index);
}

// The list is held by reference and must outlive this object; the id and UUID are copied.
NumericChecks::NumericChecks(QList<HydraulicSimulationStatus>& failures,
                             EntityType entityType,
                             const QString& entityId,
                             const QUuid& entityUuid)
    : failures_(failures)
    , entityType_(entityType)
    , entityId_(entityId)
    , entityUuid_(entityUuid)
{
}

// A passing value, the common case, is told by the rule alone: no status is made.
template <typename Validate>
void NumericChecks::check(bool (*passes)(double), Validate validate, double value,
                          const FieldPath& fieldPath)
{
    // passes and validate must state the same rule, because a value that validate alone would
    // refuse returns here without a row.
    if (passes(value))
        return;
    appendValidationFailure(failures_, validate(value, entityType_, entityId_, entityUuid_, fieldPath.text()));
}

void NumericChecks::finite(double value, const FieldPath& fieldPath)
{
    check(isFinite, validateFinite, value, fieldPath);
}

void NumericChecks::finiteIfSet(const std::optional<double>& value, const FieldPath& fieldPath)
{
    if (value.has_value())
        finite(*value, fieldPath);
}

void NumericChecks::nonNegative(double value, const FieldPath& fieldPath)
{
    check(isFiniteNonNegative, validateFiniteNonNegative, value, fieldPath);
}

void NumericChecks::positive(double value, const FieldPath& fieldPath)
{
    check(isFinitePositive, validateFinitePositive, value, fieldPath);
}

void NumericChecks::longitude(double value, const FieldPath& fieldPath)
{
    check(isLongitudeDeg, validateLongitudeDeg, value, fieldPath);
}

void NumericChecks::latitude(double value, const FieldPath& fieldPath)
{
    check(isLatitudeDeg, validateLatitudeDeg, value, fieldPath);
}

void NumericChecks::zeroOrOne(double value, const FieldPath& fieldPath)
{
    // The comparison is exact: 0.999 fails just as 2 does.
    if (!std::isfinite(value) || (value != 0.0 && value != 1.0))
        invalid(fieldPath, QStringLiteral("must be either 0 or 1 for EPANET"));
}

void NumericChecks::zeroToOne(double value, const FieldPath& fieldPath)
{
    // NaN compares false with both bounds, so it would pass without the isfinite test. Both ends
    // are allowed: 1.0 passes, 1.01 fails.
    if (!std::isfinite(value) || value < 0.0 || value > 1.0)
        invalid(fieldPath, QStringLiteral("must be finite and between 0 and 1"));
}

void NumericChecks::coordinate(const CoordinateWGS84& coordinate, const FieldPath& prefix)
{
    // The prefix must bring its own separator, as the parts are simply joined: "vertices[2]." and
    // "longitude_deg" give "vertices[2].longitude_deg".
    longitude(coordinate.longitude, prefix + QStringLiteral("longitude_deg"));
    latitude(coordinate.latitude, prefix + QStringLiteral("latitude_deg"));
}

void NumericChecks::vertices(const QList<HydraulicLinkVertex>& vertices)
{
    for (qsizetype i = 0; i < vertices.size(); ++i)
        coordinate(vertices.at(i).coordinate, indexedPath(QStringLiteral("vertices[%1]."), i));
}

// Checked whatever the source type: a node without a source keeps its
// amounts for when one is switched on.
void NumericChecks::qualitySource(const HydraulicNodeQualitySource& source)
{
    nonNegative(source.chemicalConcentrationMgPerL, QStringLiteral("quality_source.chemical_concentration_mg_per_l"));
    nonNegative(source.massFlowMgPerMin, QStringLiteral("quality_source.chemical_mass_flow_mg_per_min"));
}

void NumericChecks::linkSetting(const HydraulicControlLinkSetting& setting, const FieldPath& prefix)
{
    // Only finiteness is asked of a setting, so a negative value passes.
    finiteIfSet(setting.pumpSpeed, prefix + QStringLiteral("pump_speed_ratio"));
    finiteIfSet(setting.valvePressureHeadM, prefix + QStringLiteral("valve_pressure_head_m"));
    finiteIfSet(setting.valveFlowM3PerH, prefix + QStringLiteral("valve_flow_m3_per_h"));
    finiteIfSet(setting.valveLossCoefficient, prefix + QStringLiteral("valve_loss_coefficient"));
    finiteIfSet(setting.valvePositionPercent, prefix + QStringLiteral("valve_position_percent"));
}

void NumericChecks::inconsistent(Operation operation, const QString& message, const QStringList& details)
{
    // No test happens here: the caller has already found the disagreement.
    failures_.append(validationStatus(operation, entityType_, entityId_, entityUuid_, message, details));
}

void NumericChecks::invalid(const FieldPath& fieldPath, const QString& reason)
{
    failures_.append(invalidNumeric(entityType_, entityId_, entityUuid_, fieldPath.text(), reason));
}

} // namespace EpanetNetworkValidatorParts

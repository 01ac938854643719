#pragma once

#include <QString>

#include <optional>

// Free-text unit tokens of an epanet-js project ("gpm", "m^3/h", "psi", ...)
// to the model's canonical units. An unrecognised token gives no value; the
// caller reports it. Every function normalises the token it is given.
namespace EpanetJsUnits {

// Trimmed, lower-case, without spaces, "³" as "^3"; megalitres and million
// gallons per day keep their meaning only as "Ml/d", "ML/d", "Mgal/d", "MGal/d".
QString normalizedUnit(const QString& token);

std::optional<double> flowToM3PerH(double value, const QString& flowUnit);
std::optional<double> lengthToM(double value, const QString& unit);
std::optional<double> volumeToM3(double value, const QString& unit);
std::optional<double> diameterToMm(double value, const QString& unit);

// A metric flow unit goes with metres and millimetres, a US one (imperial
// gallons included) with feet and psi.
bool flowUnitUsesMetricLength(const QString& flowUnit);
bool flowUnitUsesFootLength(const QString& flowUnit);
// The factor of a wall reaction coefficient to the model's units: a length
// per day at first order, mass per area per day (scale the concentration's)
// at order 0.
std::optional<double> wallCoefficientFactor(const QString& flowUnit, std::optional<double> scale, double order);
// "mm", "millift" or empty text for a flow unit of neither family.
QString inferredDarcyRoughnessUnit(const QString& flowUnit);
// A blank roughness unit is inferred from the flow unit.
std::optional<double> darcyRoughnessToMm(double value, const QString& roughnessUnit,
    const QString& flowUnit);

// The factor that turns a value in the unit into mg/L.
std::optional<double> chemicalConcentrationScaleToMgPerL(const QString& unit);
// A blank unit means hours.
std::optional<double> waterAgeToHours(double value, const QString& unit);
// Head units convert without the specific gravity; pressures need a finite,
// positive one.
std::optional<double> pressureToHeadM(double value, const QString& unit, double specificGravity);
// The coefficient of flow = c * pressure^n for flow in m3/h and head in m,
// from the project's flow unit and psi (US) or metres of head (metric).
std::optional<double> emitterCoefficientToCanonical(double coefficient, double exponent,
    const QString& flowUnit, double specificGravity);

} // namespace EpanetJsUnits

#pragma once

// Small helpers shared by the toolkit functions: the checks that most calls
// start with, rounding of codes given as doubles, unit factors and the
// append-at-the-end of the 1-based element arrays.

#include "lookup.h"
#include "project.h"
#include "idtext.h"
#include "units.h"

#include <cmath>
#include <vector>

namespace zarvo::engine {

inline constexpr double pi = 3.141592653589793;

inline bool solversopen(const EngineProject* project)
{
    return project->hydraulics.openHydraulics || project->quality.openQuality;
}

inline double unitfactor(const EngineProject* project, int quantity)
{
    return project->unitFactors[quantity];
}

// The nearest whole number, halves away from zero, still as a double so that
// a range check sees values too large for an int.
inline double roundhalfaway(double value)
{
    return std::round(value);
}

// True when value rounds to a whole number within first..last; the number is
// written to result.
inline bool roundedinrange(double value, int first, int last, int* result)
{
    const double rounded = roundhalfaway(value);
    if (!(rounded >= first && rounded <= last)) return false;
    *result = static_cast<int>(rounded);
    return true;
}

// Appends a record behind the count records of a 1-based array (slot 0
// unused); slots above the count are spare and may be dropped.
template <typename Record>
void appendrecord(std::vector<Record>& records, int& count, Record record)
{
    records.resize(static_cast<std::size_t>(count) + 2);
    records[static_cast<std::size_t>(count) + 1] = std::move(record);
    ++count;
}

// Removes record k of a 1-based array of count records.
template <typename Record>
void eraserecord(std::vector<Record>& records, int& count, int k)
{
    records.erase(records.begin() + k);
    --count;
}

inline bool isvalvetype(int type)
{
    return type >= LinkType::Prv;
}

// User values of stored ones are the shortest numbers that the reader and
// the setters take back to the stored value, where one exists: a value read
// and set again stays as it was.
// The minor-loss coefficient K of a stored K * 0.02517 / d^4.
double userminorloss(const LinkRecord& link);

// A base demand in the user's flow units.
double demanduser(const EngineProject* project, double base);

// The user's emitter coefficient of a stored one and back (the basis is a
// fixed pressure unit of the unit system, not the pressure units option).
double emitteruser(const EngineProject* project, double stored);
double emitterstored(const EngineProject* project, double user);
// The emitter exponent of the stored head exponent, its inverse.
double emitterexponentuser(double headExponent);

} // namespace zarvo::engine

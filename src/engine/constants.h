#pragma once

// Codes and limits shared by every part of the engine. Codes are kept as
// plain ints in the records (they are read and written as ints in files and
// through the toolkit), so each set is an unscoped enum in its own namespace.

#include <climits>
#include <cstdint>

namespace zarvo::engine {

// Marks a number that was not given (coordinates, settings, coefficients).
inline constexpr double missingValue = -1e10;

inline constexpr int maxIdLength = 31;      // IDs, demand category names
inline constexpr int idFieldSize = 32;      // fixed ID fields, terminator included
inline constexpr int maxMessageLength = 255; // comments, tags, messages
inline constexpr int maxFileNameLength = 259;
inline constexpr int fileNameFieldSize = 260;
inline constexpr int maxTitleLength = 79;
inline constexpr int titleFieldSize = 80;

// Flow given to closed links, internal units.
inline constexpr double QZERO = 1e-6;

// Minor loss coefficient to head loss factor, per diameter^4, internal units.
inline constexpr double minorLossFactor = 0.02517;

// Engine times are whole seconds.
using EngineTime = std::int32_t;
inline constexpr EngineTime secondsPerDay = 86400;

// A number of seconds, not negative, that an engine time holds once truncated.
inline bool fitsenginetime(double seconds)
{
    return seconds >= 0.0 && seconds < static_cast<double>(INT32_MAX) + 1.0;
}

// A number whose whole part an int holds; converting anything else is undefined.
inline bool fitsint(double value)
{
    return value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0;
}

namespace NodeType {
enum : int { Junction = 0, Reservoir = 1, Tank = 2 };
}

namespace LinkType {
enum : int { CvPipe = 0, Pipe, Pump, Prv, Psv, Pbv, Fcv, Tcv, Gpv, Pcv };
}

// Link status codes; 0..2 count as closed, 3 and above as open. 8..10 only
// describe tanks in the report.
namespace LinkStatus {
enum : int {
    CannotDeliverHead = 0,
    TempClosed,
    Closed,
    Open,
    Active,
    ExceedsMaxFlow,
    CannotDeliverFlow,
    CannotDeliverPressure,
    Filling,
    Emptying,
    Overflowing
};
}

namespace PumpType {
enum : int { ConstantPower = 0, PowerFunction, CustomCurve, NoCurve };
}

namespace CurveType {
enum : int { Volume = 0, PumpHead, Efficiency, HeadLoss, Generic, ValvePosition };
}

namespace ControlType {
enum : int { LowLevel = 0, HighLevel, Timer, TimeOfDay };
}

namespace SourceType {
enum : int { Concentration = 0, MassBooster, SetpointBooster, FlowPacedBooster };
}

namespace MixModel {
enum : int { Mixed = 0, TwoCompartment, Fifo, Lifo };
}

namespace QualityType {
enum : int { None = 0, Chemical, Age, Trace };
}

namespace HeadLossFormula {
enum : int { HazenWilliams = 0, DarcyWeisbach, ChezyManning };
}

namespace DemandModel {
enum : int { DemandDriven = 0, PressureDriven };
}

namespace FlowUnits {
enum : int { Cfs = 0, Gpm, Mgd, Imgd, Afd, Lps, Lpm, Mld, Cmh, Cmd, Cms };
}

namespace PressureUnits {
enum : int { Psi = 0, Kpa, Meters, Bar, Feet, NotGiven };
}

namespace UnitSystem {
enum : int { Us = 0, Si = 1 };
}

// Hydraulics file mode (Use, Save, Scratch) and output file mode (Save, Scratch).
namespace FileMode {
enum : int { Use = 0, Save = 1, Scratch = 2 };
}

namespace TimeStatistic {
enum : int { Series = 0, Average, Minimum, Maximum, Range };
}

// Object types of comments, tags and look-ups.
namespace ObjectType {
enum : int { Node = 0, Link = 1, Pattern = 2, Curve = 3 };
}

// Quantity codes: indices of the unit factors (0..17) and of the report
// fields (0..20).
namespace Quantity {
enum : int {
    Elevation = 0,
    Demand,
    Head,
    Pressure,
    Quality,
    Length,
    Diameter,
    Flow,
    Velocity,
    HeadLoss,
    LinkQuality,
    Status,
    Setting,
    ReactionRate,
    FrictionFactor,
    Power,
    Time,
    Volume,
    ClockTime,
    FillTime,
    DrainTime
};
inline constexpr int factorCount = 18;
inline constexpr int fieldCount = 21;
}

} // namespace zarvo::engine

/*
 * Defines constant string tables that are indexed by a numeric code, so the order of the entries
 * carries their meaning. Inserting, removing or moving an entry changes what the codes after it
 * stand for. Tables without a closing null have no end mark, so they can be indexed within their
 * length but not searched up to a null.
 */
#include "keywords.h"

namespace zarvo::engine {

// Section::Pipes is 4 and SectTxt[4] is "[PIPES]"; a new section needs its entry at the same place
// in both lists, ahead of the null.
const char* const SectTxt[] = {
    "[TITLE]", "[JUNCTIONS]", "[RESERVOIRS]", "[TANKS]", "[PIPES]", "[PUMPS]",
    "[VALVES]", "[CONTROLS]", "[RULES]", "[DEMANDS]", "[SOURCES]", "[EMITTERS]",
    "[PATTERNS]", "[CURVES]", "[QUALITY]", "[STATUS]", "[ROUGHNESS]", "[ENERGY]",
    "[REACTIONS]", "[MIXING]", "[REPORT]", "[TIMES]", "[OPTIONS]", "[COORDINATES]",
    "[VERTICES]", "[LABELS]", "[BACKDROP]", "[TAGS]", "[LEAKAGE]", "[END]", nullptr};

const char* const FlowUnitsTxt[] = {"CFS", "GPM", "MGD", "IMGD", "AFD", "LPS",
                                    "LPM", "MLD", "CMH", "CMD", "CMS"};
// Runs parallel to FlowUnitsTxt: index 5 is "LPS" there and "L/s" here.
const char* const RptFlowUnitsTxt[] = {"cfs", "gpm", "mgd", "Imgd", "a-f/d", "L/s",
                                       "Lpm", "ML/d", "m3/h", "m3/d", "m3/s"};
const char* const PressUnitsTxt[] = {"PSI", "KPA", "METERS", "BAR", "FEET"};
const char* const FormTxt[] = {"H-W", "D-W", "C-M"};
const char* const RptFormTxt[] = {"Hazen-Williams", "Darcy-Weisbach", "Chezy-Manning"};
const char* const CurveTypeTxt[] = {"VOLUME", "PUMP", "EFFIC", "HEADLOSS", "GENERIC",
                                    "VALVE", nullptr};
const char* const MixTxt[] = {"MIXED", "2COMP", "FIFO", "LIFO", nullptr};
const char* const TstatTxt[] = {"NONE", "AVERAGE", "MINIMUM", "MAXIMUM", "RANGE"};
const char* const ControlTxt[] = {"BELOW", "ABOVE", "TIME", "CLOCKTIME"};
const char* const SourceTxt[] = {"CONCEN", "MASS", "SETPOINT", "FLOWPACED"};
const char* const QualTxt[] = {"NONE", "CHEM", "AGE", "TRACE"};
const char* const DemandModelTxt[] = {"DDA", "PDA", nullptr};
const char* const BackflowTxt[] = {"NO", "YES", nullptr};
const char* const RptFlagTxt[] = {"NO", "YES", "FULL"};
const char* const StatTxt[] = {
    "closed because cannot deliver head", "temporarily closed", "closed", "open",
    "active", "open but exceeds maximum flow", "open but cannot deliver flow",
    "open but cannot deliver pressure", "filling", "emptying", "overflowing"};
const char* const LinkTxt[] = {"CV", "Pipe", "Pump", "PRV", "PSV",
                               "PBV", "FCV", "TCV", "GPV", "PCV"};
const char* const NodeTxt[] = {"Junction", "Reservoir", "Tank"};
// "Quality" stands at 4 and again at 10, so only the position tells the two apart. The blank
// entries fill positions 15 to 20 ahead of the null.
const char* const Fldname[] = {
    "Elevation", "Demand", "Head", "Pressure", "Quality", "Length", "Diameter",
    "Flow", "Velocity", "Headloss", "Quality", "State", "Setting", "Reaction",
    "F-Factor", "", "", "", "", "", "", nullptr};

} // namespace zarvo::engine

#pragma once

// Keyword tables shared by the input reader, the writer and the report. The
// position of an entry is the code it stands for; the tables searched with
// findmatch end with a null entry.

namespace zarvo::engine {

// Codes of the input file sections, in the order of SectTxt.
namespace Section {
enum : int {
    Title, Junctions, Reservoirs, Tanks, Pipes, Pumps, Valves, Controls, Rules,
    Demands, Sources, Emitters, Patterns, Curves, Quality, Status, Roughness,
    Energy, Reactions, Mixing, Report, Times, Options, Coordinates, Vertices,
    Labels, Backdrop, Tags, Leakage, End
};
} // namespace Section

extern const char* const SectTxt[];
extern const char* const FlowUnitsTxt[];
extern const char* const RptFlowUnitsTxt[];
extern const char* const PressUnitsTxt[];
extern const char* const FormTxt[];
extern const char* const RptFormTxt[];
extern const char* const CurveTypeTxt[];
extern const char* const MixTxt[];
extern const char* const TstatTxt[];
extern const char* const ControlTxt[];
extern const char* const SourceTxt[];
extern const char* const QualTxt[];
extern const char* const DemandModelTxt[];
extern const char* const BackflowTxt[];
extern const char* const RptFlagTxt[];
extern const char* const StatTxt[];
extern const char* const LinkTxt[];
extern const char* const NodeTxt[];
extern const char* const Fldname[];

} // namespace zarvo::engine

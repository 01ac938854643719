/*
 * Turns user values into a simple control in the engine's internal units. setcontrol first refuses
 * unsuitable links and types, then works out the trigger, a head or a time, and last the action
 * through controlSetting, which separates the open and closed markers from real numbers. The
 * control is built in a local record and copied to out only when every check has passed, so a
 * failed call leaves out untouched.
 */
#include "controls.h"

namespace zarvo::engine {
namespace {

// When error is not 0, the other two fields carry no meaning.
struct StatusAndSetting {
    int error = 0;
    int status = 0;
    double setting = 0;
};

// "Open" or "closed": pumps take speed 1 or 0, a GPV keeps its curve index.
StatusAndSetting fixedStatus(const LinkRecord& link, bool open)
{
    StatusAndSetting result{0, open ? LinkStatus::Open : LinkStatus::Closed, missingValue};
    if (link.type == LinkType::Pump) result.setting = open ? 1 : 0;
    if (link.type == LinkType::Gpv) result.setting = link.roughnessOrSetting;
    return result;
}

StatusAndSetting numericSetting(const EngineProject* project, const LinkRecord& link, double value)
{
    const auto& factors = project->unitFactors;
    switch (link.type) {
    case LinkType::Prv:
    case LinkType::Psv:
    case LinkType::Pbv:
        return {0, LinkStatus::Active, value / factors[Quantity::Pressure]};
    case LinkType::Fcv:
        return {0, LinkStatus::Active, value / factors[Quantity::Flow]};
    case LinkType::Tcv:
    case LinkType::Pcv:
        return {0, LinkStatus::Active, value};
    case LinkType::Gpv:
        // A GPV's setting is its curve index, so a number can only close it (0) or open it (1).
        if (value == 0) return {0, LinkStatus::Closed, link.roughnessOrSetting};
        if (value == 1) return {0, LinkStatus::Open, link.roughnessOrSetting};
        return {202};
    default: // pipes and pumps
        if (value < 0) return {202};
        return {0, value != 0 ? LinkStatus::Open : LinkStatus::Closed, value};
    }
}

StatusAndSetting controlSetting(const EngineProject* project, const LinkRecord& link, double value)
{
    // The markers must be caught first: as a plain number, closedSetting would be refused for a
    // pipe as negative.
    if (value == openSetting) return fixedStatus(link, true);
    if (value == closedSetting) return fixedStatus(link, false);
    return numericSetting(project, link, value);
}

bool isLevelControl(int controlType)
{
    return controlType == ControlType::LowLevel || controlType == ControlType::HighLevel;
}

} // namespace

int setcontrol(const EngineProject* project, int controlType, int linkIndex, double setting,
    int nodeIndex, double level, SimpleControl* out)
{
    const NetworkData& network = project->network;
    const LinkRecord& link = network.links[linkIndex];
    if (link.type == LinkType::CvPipe) return 207;
    if (controlType < 0 || controlType > ControlType::TimeOfDay) return 251;

    SimpleControl control;
    control.link = linkIndex;
    control.controlType = controlType;
    if (isLevelControl(controlType)) {
        if (nodeIndex < 1 || nodeIndex > network.nodeCount) return 203;
        // Junctions have the lowest node numbers; their level is a pressure, that of other nodes a
        // height. At elevation 100, level 20 with a factor of 0.5 gives a grade of 140.
        const bool junction = nodeIndex <= network.junctionCount;
        const double factor = project->unitFactors[junction ? Quantity::Pressure : Quantity::Elevation];
        control.node = nodeIndex;
        control.grade = network.nodes[nodeIndex].elevation + level / factor;
    } else {
        if (!fitsenginetime(level)) return 202;
        control.time = static_cast<EngineTime>(level);
    }

    const StatusAndSetting statusAndSetting = controlSetting(project, link, setting);
    if (statusAndSetting.error != 0) return statusAndSetting.error;
    control.status = statusAndSetting.status;
    control.setting = statusAndSetting.setting;
    control.enabled = 1;
    *out = control;
    return 0;
}

} // namespace zarvo::engine

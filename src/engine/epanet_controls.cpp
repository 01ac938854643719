// Toolkit: simple controls.

#include "epanet.h"
#include "toolkit.h"
#include "controls.h"
#include "hydscale.h"

using namespace zarvo::engine;

namespace {

// Adds, deletes, reads, rewrites and switches the simple controls of the network, which are
// numbered from 1. The caller's values are in user units: setcontrol builds a record from them,
// and usersetting and userlevel turn a stored record back. A control that is added, or rewritten
// with a link, is then handed to compilehydraulicsolvercontrol by its index, so the network's
// record and the compiled form have to be kept in step.
int checkcontrol(const EngineProject* p, int index)
{
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.controlCount) return 241;
    return 0;
}

// The setting as the user gave it: 1e10 for open and -1e10 for closed when
// the control only sets a status.
double usersetting(const EngineProject* p, const SimpleControl& control)
{
    if (control.setting == missingValue)
        return control.status >= LinkStatus::Open ? 1e10 : -1e10;
    return control.setting * settingunitfactor(p, p->network.links[control.link].type);
}

// Timer and later control types return the stored time as it is. For the others the stored grade
// becomes a height above the node: a grade of 120 at elevation 100 gives 20, scaled by the
// pressure factor for a junction and by the elevation factor for the tanks and reservoirs numbered
// after the junctions.
double userlevel(const EngineProject* p, const SimpleControl& control)
{
    if (control.controlType >= ControlType::Timer) return control.time;
    const int node = control.node;
    const double factor = node > p->network.junctionCount ? unitfactor(p, Quantity::Elevation)
                                                          : unitfactor(p, Quantity::Pressure);
    return (control.grade - p->network.nodes[node].elevation) * factor;
}

} // namespace

int EN_addcontrol(EN_Project p, int type, int linkIndex, double setting, int nodeIndex,
                  double level, int* index)
{
    if (index) *index = 0;
    if (!p->networkLoaded) return 102;
    if (linkIndex < 1 || linkIndex > p->network.linkCount) return 204;
    // The control is built in a local record first, so a rejected argument leaves the list and its
    // count as they were.
    SimpleControl control;
    if (const int error = setcontrol(p, type, linkIndex, setting, nodeIndex, level, &control))
        return error;
    appendrecord(p->network.controls, p->network.controlCount, control);
    ++p->reader.maxControls;
    if (index) *index = p->network.controlCount;
    return compilehydraulicsolvercontrol(p, p->network.controlCount);
}

int EN_deletecontrol(EN_Project p, int index)
{
    if (index < 1 || index > p->network.controlCount) return 241;
    eraserecord(p->network.controls, p->network.controlCount, index);
    --p->reader.maxControls;
    // The later controls moved down one position in the compiled levels too.
    for (int i = index; i <= p->network.controlCount; ++i)
        if (const int error = compilehydraulicsolvercontrol(p, i)) return error;
    return 0;
}

int EN_getcontrol(EN_Project p, int index, int* type, int* linkIndex, double* setting,
                  int* nodeIndex, double* level)
{
    *type = 0;
    *linkIndex = 0;
    *nodeIndex = 0;
    if (const int error = checkcontrol(p, index)) return error;
    // A control whose link is 0 has no link type to convert by, so its setting is returned as
    // stored.
    const SimpleControl& control = p->network.controls[index];
    *type = control.controlType;
    *linkIndex = control.link;
    *nodeIndex = control.node;
    *setting = control.link > 0 ? usersetting(p, control) : control.setting;
    *level = userlevel(p, control);
    return 0;
}

int EN_setcontrol(EN_Project p, int index, int type, int linkIndex, double setting,
                  int nodeIndex, double level)
{
    if (const int error = checkcontrol(p, index)) return error;
    SimpleControl& control = p->network.controls[index];
    // Link 0 detaches the control but keeps its record, so the indices of later controls do not
    // move.
    if (linkIndex == 0) {
        control.link = 0;
        return 0;
    }
    if (linkIndex < 0 || linkIndex > p->network.linkCount) return 204;
    SimpleControl rebuilt;
    if (const int error = setcontrol(p, type, linkIndex, setting, nodeIndex, level, &rebuilt))
        return error;
    // The old record is replaced only once setcontrol has accepted all the values; until then it
    // keeps its earlier contents.
    control = rebuilt;
    return compilehydraulicsolvercontrol(p, index);
}

int EN_getcontrolenabled(EN_Project p, int index, int* enabled)
{
    if (const int error = checkcontrol(p, index)) return error;
    *enabled = p->network.controls[index].enabled;
    return 0;
}

int EN_setcontrolenabled(EN_Project p, int index, int enabled)
{
    if (enabled != 0 && enabled != 1) return 202;
    if (const int error = checkcontrol(p, index)) return error;
    p->network.controls[index].enabled = enabled;
    return 0;
}

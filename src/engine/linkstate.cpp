/*
 * Applies status and setting changes to one link while keeping the two consistent, as a pump's
 * speed implies whether it runs and a valve's fixed status replaces its setting. Callers pass
 * pointers to the live values, which are updated in place. Both setters finish by recompiling the
 * link's solver setting, so that step must stay after the changes.
 */
#include "linkstate.h"

#include "hydcoeffs.h"
#include "hydscale.h"
#include "lookup.h"

namespace zarvo::engine {

namespace {

bool isvalvewithoutcurve(int type)
{
    // Relies on valve types following Pump in LinkType. A GPV is left out because its setting is a
    // curve index that must survive opening and closing.
    return type > LinkType::Pump && type != LinkType::Gpv;
}

} // namespace

// Constant power fixes the product of head and flow, so a restart from zero flow would have no
// finite head.
void resetpumpflow(EngineProject* project, int link)
{
    const int pump = findpump(project, link);
    if (pump > 0 && project->network.pumps[pump].pumpType == PumpType::ConstantPower)
        project->hydraulics.linkFlow[link] = project->network.pumps[pump].q0;
}

void setlinkstatus(EngineProject* project, int link, int value, int* status, double* setting)
{
    const int type = project->network.links[link].type;
    // Values other than 0 and 1 leave status and setting alone.
    if (value == 1) {
        if (type == LinkType::Pump) {
            *setting = 1.0;
            // The old status must be tested before it is overwritten, so a pump already running
            // keeps its flow.
            if (*status == LinkStatus::Closed)
                resetpumpflow(project, link);
        }
        if (isvalvewithoutcurve(type))
            *setting = missingValue;
        *status = LinkStatus::Open;
    } else if (value == 0) {
        if (type == LinkType::Pump)
            *setting = 0.0;
        if (isvalvewithoutcurve(type))
            *setting = missingValue;
        *status = LinkStatus::Closed;
    }
    compilehydraulicsolversetting(project, link);
}

void setlinksetting(EngineProject* project, int link, double value, int* status, double* setting)
{
    const int type = project->network.links[link].type;
    if (type == LinkType::Pump) {
        *setting = value;
        // A speed of 0.8 starts a closed pump, and a speed of 0 stops a running one.
        if (value > 0.0 && *status <= LinkStatus::Closed) {
            resetpumpflow(project, link);
            *status = LinkStatus::Open;
        }
        if (value == 0.0 && *status > LinkStatus::Closed)
            *status = LinkStatus::Closed;
    } else if (type == LinkType::Fcv) {
        *setting = value;
        *status = LinkStatus::Active;
    } else {
        // A missing setting marks a valve fixed by setlinkstatus. If it was closed, a new setting
        // reopens it.
        if (*setting == missingValue && *status <= LinkStatus::Closed)
            *status = LinkStatus::Open;
        // A PCV's resistance depends on its setting, so it is recomputed here.
        if (type == LinkType::Pcv)
            project->network.links[link].resistance = pcvlosscoeff(project, link, value);
        *setting = value;
    }
    compilehydraulicsolversetting(project, link);
}

} // namespace zarvo::engine

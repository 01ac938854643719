// Moving a hydraulic run from the time just solved to the next one.

#include "hydraul.h"

#include "balances.h"
#include "flowbalance.h"
#include "output.h"
#include "pumpenergy.h"
#include "timestep.h"

namespace zarvo::engine {
namespace {

void advanceclock(EngineProject* project, EngineTime step)
{
    TimeSettings& times = project->times;
    times.hydraulicTime = latertime(times.hydraulicTime, step);
    // A quality run moves the report times itself.
    if (!project->quality.openQuality && times.hydraulicTime >= times.nextReportTime)
        times.nextReportTime = latertime(times.nextReportTime, times.reportStep);
}

void endrun(EngineProject* project, EngineTime lastTime)
{
    endflowbalance(project, lastTime);
    if (project->report.statusLevel != 0) writeflowbalance(project);
    // One second past the duration tells every caller the run is over.
    TimeSettings& times = project->times;
    times.hydraulicTime = latertime(times.hydraulicTime, 1);
    if (project->quality.openQuality) times.qualityTime = latertime(times.qualityTime, 1);
}

} // namespace

int nexthyd(EngineProject* project, long* step)
{
    TimeSettings& times = project->times;
    const bool saving = project->outputFiles.savingHydraulics;
    const EngineTime t0 = times.hydraulicTime;

    getallpumpsenergy(project);
    int error = saving ? savehyd(project, t0) : 0;
    if (project->hydraulics.haltFlag) times.hydraulicTime = times.duration;
    const bool running = times.hydraulicTime < times.duration;
    const EngineTime length = running ? timestep(project) : 0;
    if (saving) {
        const int stepError = savehydstep(project, length);
        if (error == 0) error = stepError;
    }
    if (times.duration == 0 || running) addenergy(project, length);
    updateflowbalance(project, length);
    if (running) {
        advanceclock(project, length);
    } else {
        endrun(project, t0);
    }
    *step = length;
    return error;
}

} // namespace zarvo::engine

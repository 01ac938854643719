// Stepping the water-quality solver through the hydraulic history: making
// the hydraulics of the quality clock current, routing to the next
// hydraulic event or over one quality step, and ending a run.

#include "quality.h"

#include "balances.h"
#include "output.h"
#include "qualreact.h"
#include "qualroute.h"
#include "tankvolume.h"

#include <algorithm>

namespace zarvo::engine {
namespace {

bool analysing(const EngineProject* project)
{
    return project->quality.qualityType != QualityType::None;
}

// The tank volumes that belong to the heads just read; the full-tank tests
// of the mixing models need them.
void settankvolumes(EngineProject* project)
{
    NetworkData& network = project->network;
    for (int i = 1; i <= network.tankCount; ++i) {
        TankRecord& tank = network.tanks[i];
        if (tank.area == 0) continue;
        tank.volume = tankvolume(project, i, project->hydraulics.nodeHead[tank.node]);
    }
}

// Reads the next hydraulics record; its time and the step that follows.
int readrecord(EngineProject* project, EngineTime* time, EngineTime* step)
{
    if (!readhyd(project, time) || !readhydstep(project, step)) return 307;
    settankvolumes(project);
    return 0;
}

// Writes a reporting period when the hydraulic clock has reached one.
int reportperiod(EngineProject* project)
{
    TimeSettings& times = project->times;
    if (times.hydraulicTime < times.nextReportTime) return 0;
    int error = 0;
    if (project->outputFiles.savingResults) {
        error = saveoutput(project);
        ++project->report.periodCount;
    }
    times.nextReportTime = latertime(times.nextReportTime, times.reportStep);
    return error;
}

// Routes the network over dt seconds in quality steps; 101 when segments
// ran out.
int routeover(EngineProject* project, EngineTime dt)
{
    QualityState& quality = project->quality;
    for (EngineTime left = dt; left > 0 && !quality.outOfMemory;) {
        const EngineTime step = std::min(project->times.qualityStep, left);
        transport(project, step);
        left -= step;
    }
    return quality.outOfMemory ? 101 : 0;
}

int endrun(EngineProject* project)
{
    if (analysing(project) && project->report.statusLevel > 0) writemassbalance(project);
    return project->outputFiles.savingResults ? savefinaloutput(project) : 0;
}

} // namespace

int runqual(EngineProject* project, EngineTime* time)
{
    TimeSettings& times = project->times;
    *time = times.qualityTime;
    if (times.qualityTime != times.hydraulicTime) return 0;
    const bool fromFile = !project->hydraulics.openHydraulics;
    EngineTime recordTime = 0;
    EngineTime step = 0;
    if (fromFile) {
        if (const int error = readrecord(project, &recordTime, &step)) return error;
        times.hydraulicTime = recordTime;
    }
    if (const int error = reportperiod(project)) return error;
    int error = 0;
    if (analysing(project) && times.qualityTime < times.duration) {
        const QualityState& quality = project->quality;
        if (quality.reactive && quality.qualityType != QualityType::Age) ratecoeffs(project);
        error = setflowdirections(project);
    }
    if (fromFile) times.hydraulicTime = recordTime + step;
    return error;
}

int nextqual(EngineProject* project, EngineTime* step)
{
    TimeSettings& times = project->times;
    *step = 0;
    const EngineTime hydraulicStep =
        times.hydraulicTime <= times.duration ? times.hydraulicTime - times.qualityTime : 0;
    int error = 0;
    if (analysing(project) && hydraulicStep > 0) error = routeover(project, hydraulicStep);
    updatemassbalance(project);
    times.qualityTime += hydraulicStep;
    if (error) return error;
    *step = hydraulicStep;
    return hydraulicStep == 0 ? endrun(project) : 0;
}

int stepqual(EngineProject* project, EngineTime* timeLeft)
{
    TimeSettings& times = project->times;
    *timeLeft = 0;
    int error = 0;
    // The hydraulics of a time are read as soon as the quality clock reaches
    // it, also at the end of the run; the step stops early when no later
    // hydraulics exist (end of the file, or the hydraulic solver is open).
    // The last step ends at the duration, where the run's final results are
    // saved, rather than a part of a step beyond it.
    const EngineTime toEnd = times.duration - times.qualityTime;
    for (EngineTime left = toEnd > 0 ? std::min(times.qualityStep, toEnd) : times.qualityStep; !error;) {
        const EngineTime untilEvent = std::max(times.hydraulicTime - times.qualityTime, 0);
        const bool hydraulicEvent = untilEvent <= left;
        const EngineTime dt = hydraulicEvent ? untilEvent : left;
        if (analysing(project)) error = routeover(project, dt);
        times.qualityTime += dt;
        left -= dt;
        if (error || !hydraulicEvent) break;
        EngineTime now = 0;
        error = runqual(project, &now);
        if (left == 0 || times.hydraulicTime <= times.qualityTime) break;
    }
    updatemassbalance(project);
    *timeLeft = times.duration - times.qualityTime;
    return *timeLeft == 0 && !error ? endrun(project) : error;
}

} // namespace zarvo::engine

// Toolkit: water-quality analysis as a whole or step by step, over the
// hydraulics of an open hydraulic solver or of the saved hydraulics file.

#include "epanet.h"

#include "clocktime.h"
#include "openproject.h"
#include "output.h"
#include "quality.h"
#include "report.h"

#include <cstdio>

using namespace zarvo::engine;

namespace {

// Reports an error of a step; passes the code on.
int reported(EN_Project p, int error)
{
    // Codes up to 100 are warnings and pass through without an error line in the report.
    if (error > 100) errmsg(p, error);
    return error;
}

// A step's result: a run that was saving is complete when nothing is left.
int finishstep(EN_Project p, int error, EngineTime left, long* out)
{
    *out = left;
    // This is where savedResults is raised, which EN_report depends on. A warning code also keeps
    // it down, as error must be exactly 0.
    if (error == 0 && left == 0 && p->outputFiles.savingResults) p->outputFiles.savedResults = 1;
    return reported(p, error);
}

// Shared by EN_solveQ and EN_closeQ. It closes the output file along with the solver and writes
// the closing time to the report.
void closeanalysis(EN_Project p)
{
    closequal(p);
    closeoutfile(p);
    p->quality.openQuality = 0;
    writetime(p, "Analysis ended %s");
}

void showprogress(EN_Project p)
{
    char text[128];
    std::snprintf(text, sizeof text, "    Computing water quality at hour %-10s    ",
        clocktime(p->times.qualityTime).c_str());
    writewin(p->progressCallback, text);
}

int runall(EN_Project p)
{
    const bool analysing = p->quality.qualityType != QualityType::None;
    if (!analysing) writewin(p->progressCallback, "    Transferring results to file ...              ");
    long time = 0;
    long step = 0;
    // Each round solves the current time and then advances; a step of 0 means the end is reached.
    // The loop also runs when no quality is analysed, because it is what carries the results to
    // the file. Any nonzero code stops it, warnings included.
    do {
        if (analysing) showprogress(p);
        if (const int error = EN_runQ(p, &time)) return error;
        if (const int error = EN_nextQ(p, &step)) return error;
    } while (step > 0);
    return 0;
}

} // namespace

int EN_solveQ(EN_Project p)
{
    int error = EN_openQ(p);
    // Without a network there is nothing to close. After any other failure, such as 104,
    // closeanalysis still runs.
    if (error == 102) return error;
    if (error == 0) error = EN_initQ(p, EN_SAVE);
    if (error == 0) error = runall(p);
    closeanalysis(p);
    return error;
}

int EN_openQ(EN_Project p)
{
    p->quality.openQuality = 0;
    // Opening the solver discards the claim to earlier results, so a report is refused until a new
    // run has saved its own.
    p->outputFiles.savedResults = 0;
    if (!p->networkLoaded) return 102;
    // Quality needs flows from somewhere: either the hydraulic solver is open and stepped
    // alongside, or a former run left a saved file.
    if (!p->hydraulics.openHydraulics && !p->outputFiles.savedHydraulics) return 104;
    if (const int error = openqual(p)) return reported(p, error);
    p->quality.openQuality = 1;
    return 0;
}

int EN_initQ(EN_Project p, int saveFlag)
{
    if (!p->quality.openQuality) return 105;
    initqual(p);
    OutputFileState& files = p->outputFiles;
    files.savedResults = 0;
    files.savingResults = 0;
    if (saveFlag == 0) return 0;
    if (const int error = openoutfile(p)) return reported(p, error);
    // Set after the output file has opened, so a failed open cannot let finishstep mark results as
    // saved.
    files.savingResults = 1;
    return 0;
}

int EN_runQ(EN_Project p, long* currentTime)
{
    *currentTime = 0;
    if (!p->quality.openQuality) return 105;
    EngineTime time = 0;
    // The time is handed back even when the step returns an error.
    const int error = runqual(p, &time);
    *currentTime = time;
    return reported(p, error);
}

int EN_nextQ(EN_Project p, long* timeStep)
{
    *timeStep = 0;
    if (!p->quality.openQuality) return 105;
    EngineTime step = 0;
    const int error = nextqual(p, &step);
    return finishstep(p, error, step, timeStep);
}

// Reports the time left in the whole run, where EN_nextQ reports the length of the step taken; in
// both, 0 means finished.
int EN_stepQ(EN_Project p, long* timeLeft)
{
    *timeLeft = 0;
    if (!p->quality.openQuality) return 105;
    EngineTime left = 0;
    const int error = stepqual(p, &left);
    return finishstep(p, error, left, timeLeft);
}

int EN_closeQ(EN_Project p)
{
    if (!p->networkLoaded) return 102;
    closeanalysis(p);
    return 0;
}

// Toolkit: opening, initialising, running and closing the hydraulic solver.

#include "epanet.h"

#include "clocktime.h"
#include "hydfile.h"
#include "hydraul.h"
#include "leakage.h"
#include "openproject.h"
#include "report.h"
#include "reporttables.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace zarvo::engine;

namespace {

// Takes a hydraulic run through a fixed sequence: open, initialise, run and next in turn until
// next gives a step of 0, then close. EN_solveH does all of this in one call, or a caller can make
// the calls itself. The openHydraulics flag guards the order, and savedHydraulics is set only when
// a run that writes its file reaches the end with code 0. Codes above 100 stop the run, and lower
// ones are warnings that let it go on.
void writeprogress(EN_Project p)
{
    const std::string clock = clocktime(p->times.hydraulicTime);
    char message[maxMessageLength + 1];
    std::snprintf(message, sizeof message, "    Computing hydraulics at hour %-10s       ", clock.c_str());
    writewin(p->progressCallback, message);
}

// Solves and advances until the end of the run; 0 or the first error.
int runperiod(EN_Project p)
{
    long step = 0;
    do {
        writeprogress(p);
        long time = 0;
        // Warning codes are dropped here; EN_solveH picks them up at the end from warningFlag.
        if (const int error = EN_runH(p, &time); error > 100) return error;
        if (const int error = EN_nextH(p, &step); error > 100) return error;
    } while (step > 0);
    return 0;
}

} // namespace

int EN_openH(EN_Project p)
{
    // Both flags are cleared before the checks, so after a refused open the later calls answer
    // 103.
    p->hydraulics.openHydraulics = 0;
    p->outputFiles.savedHydraulics = 0;
    if (!p->networkLoaded) return 102;
    if (p->outputFiles.hydFileMode == FileMode::Use) return 107;
    if (const int error = openhyd(p)) {
        errmsg(p, error);
        return error;
    }
    p->hydraulics.openHydraulics = 1;
    writetime(p, "Analysis begun %s");
    return 0;
}

int EN_initH(EN_Project p, int initFlag)
{
    p->outputFiles.savedHydraulics = 0;
    p->warningFlag = 0;
    if (!p->hydraulics.openHydraulics) return 103;
    p->outputFiles.savingHydraulics = 0;
    // The last digit of initFlag asks for saving and the rest goes to inithyd: 11 saves and passes
    // 1, 10 passes 1 without saving, and 1 saves and passes 0.
    if (initFlag % 10 > 0) {
        if (const int error = openhydfile(p)) return error;
        p->outputFiles.savingHydraulics = 1;
    }
    if (const int error = openleakage(p)) return error;
    inithyd(p, initFlag / 10);
    if (p->report.statusLevel > 0) writeheader(p, ReportTable::Status, false);
    return 0;
}

int EN_runH(EN_Project p, long* currentTime)
{
    *currentTime = 0;
    if (!p->hydraulics.openHydraulics) return 103;
    const int result = runhyd(p, currentTime);
    if (result > 100) errmsg(p, result);
    return result;
}

int EN_nextH(EN_Project p, long* tStep)
{
    *tStep = 0;
    if (!p->hydraulics.openHydraulics) return 103;
    const int error = nexthyd(p, tStep);
    if (error > 100) errmsg(p, error);
    // A file that failed to take every step is not a saved run.
    if (error == 0 && *tStep == 0 && p->outputFiles.savingHydraulics) p->outputFiles.savedHydraulics = 1;
    return error;
}

int EN_solveH(EN_Project p)
{
    int error = EN_openH(p);
    if (error == 0) {
        error = EN_initH(p, EN_SAVE);
        // EN_initH returns its errors without writing a message, so that is done here.
        if (error > 100) errmsg(p, error);
    }
    if (error == 0) error = runperiod(p);
    // This also runs after a failure, and its own code is ignored so that the first error is the
    // one returned.
    EN_closeH(p);
    return std::max(error, p->warningFlag);
}

int EN_closeH(EN_Project p)
{
    if (!p->networkLoaded) return 102;
    if (p->hydraulics.openHydraulics) {
        closeleakage(p);
        closehyd(p);
    }
    p->hydraulics.openHydraulics = 0;
    return 0;
}

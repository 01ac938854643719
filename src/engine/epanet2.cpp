// Legacy interface: the default project, opening and closing it, and the
// project-wide calls (analysis, report, options).

#include "epanet2.h"

#include "legacy.h"

#include <cstdio>

using namespace zarvo::engine;

namespace zarvo::engine {

// The object is built on the first call and lives until the program ends, so callers share one
// address and must not free it. As a function-local static it is also ready when another file's
// static initialiser calls in early.
EN_Project defaultproject()
{
    static EngineProject project{};
    return &project;
}

} // namespace zarvo::engine

namespace {

// Each name points into the project itself, so writing its first character clears the project's
// own field. An empty name marks a file that is already removed or was never made, which lets a
// second call do nothing.
void removescratchfiles(EN_Project p)
{
    for (char* name : {p->hydScratchName, p->outScratchName, p->statsScratchName}) {
        // The result of std::remove is dropped, so a name whose file was never created does not
        // stop the other names from being handled.
        if (name[0] != '\0') std::remove(name);
        name[0] = '\0';
    }
}

// Fresh scratch files for each network opened; those of an earlier network
// that was never closed are removed first.
void makescratchfiles(EN_Project p)
{
    // Must come before the getTmpName calls, which overwrite the names; after that the earlier
    // files could no longer be found.
    removescratchfiles(p);
    getTmpName(p->hydScratchName);
    getTmpName(p->outScratchName);
    getTmpName(p->statsScratchName);
}

} // namespace

// Works on the same default project as the step-by-step calls, so it also replaces the scratch
// names of a network that ENopen left open. The error is held in a local so that the files go
// whether the run succeeds or fails.
int ENepanet(const char* inpFile, const char* rptFile, const char* outFile, EN_ProgressCallback progress)
{
    makescratchfiles(defaultproject());
    const int error = EN_runproject(defaultproject(), inpFile, rptFile, outFile, progress);
    removescratchfiles(defaultproject());
    return error;
}

// The scratch names are set before EN_init gets the project. The files are left in place when this
// returns, even on an error, until ENclose or the next opening call removes them.
int ENinit(const char* rptFile, const char* outFile, int unitsType, int headLossType)
{
    makescratchfiles(defaultproject());
    return EN_init(defaultproject(), rptFile, outFile, unitsType, headLossType);
}

int ENopen(const char* inpFile, const char* rptFile, const char* outFile)
{
    makescratchfiles(defaultproject());
    return EN_open(defaultproject(), inpFile, rptFile, outFile);
}

int ENopenX(const char* inpFile, const char* rptFile, const char* outFile)
{
    makescratchfiles(defaultproject());
    return EN_openX(defaultproject(), inpFile, rptFile, outFile);
}

// EN_close goes first because some platforms refuse to delete a file that is still open. Its
// return code is dropped, so a caller cannot tell from the result whether closing succeeded.
int ENclose(void)
{
    EN_close(defaultproject());
    removescratchfiles(defaultproject());
    return 0;
}

// Like most functions below, this only adds the default project and hands back the toolkit's
// return code unchanged. C linkage comes from the declaration in epanet2.h: a definition whose
// parameter types differ from it would become a separate C++ overload and leave the declared
// function without a body.
int ENgettitle(char* line1, char* line2, char* line3)
{
    return EN_gettitle(defaultproject(), line1, line2, line3);
}
int ENsettitle(const char* line1, const char* line2, const char* line3)
{
    return EN_settitle(defaultproject(), line1, line2, line3);
}
int ENgetcomment(int object, int index, char* comment)
{
    return EN_getcomment(defaultproject(), object, index, comment);
}
int ENsetcomment(int object, int index, const char* comment)
{
    return EN_setcomment(defaultproject(), object, index, comment);
}
int ENgettag(int object, int index, char* tag)
{
    return EN_gettag(defaultproject(), object, index, tag);
}
int ENsettag(int object, int index, const char* tag)
{
    return EN_settag(defaultproject(), object, index, tag);
}
int ENgetcount(int object, int* count)
{
    return EN_getcount(defaultproject(), object, count);
}
int ENsaveinpfile(const char* filename)
{
    return EN_saveinpfile(defaultproject(), filename);
}
// Takes no project, and neither does ENgeterror, so these two calls do not touch the default
// project.
int ENgetversion(int* version)
{
    return EN_getversion(version);
}
int ENgeterror(int code, char* buffer, int maxLength)
{
    return EN_geterror(code, buffer, maxLength);
}
// The toolkit call needs a double to write to, so getasfloat supplies one to the lambda and value
// receives the float.
int ENgetstatistic(int type, float* value)
{
    return getasfloat(value, [type](double* result) { return EN_getstatistic(defaultproject(), type, result); });
}
int ENgetresultindex(int type, int index, int* value)
{
    return EN_getresultindex(defaultproject(), type, index, value);
}
int ENtimetonextevent(int* eventType, long* duration, int* elementIndex)
{
    return EN_timetonextevent(defaultproject(), eventType, duration, elementIndex);
}

int ENsolveH(void)
{
    return EN_solveH(defaultproject());
}
int ENsaveH(void)
{
    return EN_saveH(defaultproject());
}
int ENopenH(void)
{
    return EN_openH(defaultproject());
}
int ENinitH(int initFlag)
{
    return EN_initH(defaultproject(), initFlag);
}
int ENrunH(long* currentTime)
{
    return EN_runH(defaultproject(), currentTime);
}
int ENnextH(long* tStep)
{
    return EN_nextH(defaultproject(), tStep);
}
int ENcloseH(void)
{
    return EN_closeH(defaultproject());
}
int ENsavehydfile(const char* filename)
{
    return EN_savehydfile(defaultproject(), filename);
}
int ENusehydfile(const char* filename)
{
    return EN_usehydfile(defaultproject(), filename);
}

int ENsolveQ(void)
{
    return EN_solveQ(defaultproject());
}
int ENopenQ(void)
{
    return EN_openQ(defaultproject());
}
int ENinitQ(int saveFlag)
{
    return EN_initQ(defaultproject(), saveFlag);
}
int ENrunQ(long* currentTime)
{
    return EN_runQ(defaultproject(), currentTime);
}
int ENnextQ(long* timeStep)
{
    return EN_nextQ(defaultproject(), timeStep);
}
int ENstepQ(long* timeLeft)
{
    return EN_stepQ(defaultproject(), timeLeft);
}
int ENcloseQ(void)
{
    return EN_closeQ(defaultproject());
}

int ENwriteline(const char* line)
{
    return EN_writeline(defaultproject(), line);
}
int ENreport(void)
{
    return EN_report(defaultproject());
}
int ENcopyreport(const char* filename)
{
    return EN_copyreport(defaultproject(), filename);
}
int ENclearreport(void)
{
    return EN_clearreport(defaultproject());
}
int ENresetreport(void)
{
    return EN_resetreport(defaultproject());
}
int ENsetreport(const char* format)
{
    return EN_setreport(defaultproject(), format);
}
int ENsetstatusreport(int level)
{
    return EN_setstatusreport(defaultproject(), level);
}
int ENsetreportcallback(EN_ReportCallback callback)
{
    return EN_setreportcallback(defaultproject(), callback);
}
int ENsetreportcallbackuserdata(void* userData)
{
    return EN_setreportcallbackuserdata(defaultproject(), userData);
}

int ENgetoption(int option, float* value)
{
    return getasfloat(value, [option](double* result) { return EN_getoption(defaultproject(), option, result); });
}
// The float is widened on the way in, so an option given as 0.1f arrives as about 0.1000000015,
// not as the double 0.1.
int ENsetoption(int option, float value)
{
    return EN_setoption(defaultproject(), option, value);
}
int ENgetflowunits(int* units)
{
    return EN_getflowunits(defaultproject(), units);
}
int ENsetflowunits(int units)
{
    return EN_setflowunits(defaultproject(), units);
}
int ENgettimeparam(int param, long* value)
{
    return EN_gettimeparam(defaultproject(), param, value);
}
int ENsettimeparam(int param, long value)
{
    return EN_settimeparam(defaultproject(), param, value);
}
int ENgetqualinfo(int* qualType, char* chemName, char* chemUnits, int* traceNode)
{
    return EN_getqualinfo(defaultproject(), qualType, chemName, chemUnits, traceNode);
}
int ENgetqualtype(int* qualType, int* traceNode)
{
    return EN_getqualtype(defaultproject(), qualType, traceNode);
}
int ENsetqualtype(int qualType, const char* chemName, const char* chemUnits, const char* traceNode)
{
    return EN_setqualtype(defaultproject(), qualType, chemName, chemUnits, traceNode);
}

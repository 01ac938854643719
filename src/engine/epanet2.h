/* Legacy single-project interface: the toolkit functions without a project
   handle, all working on one default project, most real numbers passed as
   single-precision floats. The default project is global: callers must not
   use it from two threads at once. Codes and callback types are those of
   the toolkit interface. */
#ifndef ZARVO_ENGINE_EPANET2_H
#define ZARVO_ENGINE_EPANET2_H

#include "epanet.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A whole run of an input file with fresh scratch files, removed after. */
int ENepanet(const char* inpFile, const char* rptFile, const char* outFile, EN_ProgressCallback progress);

/* Projects */
int ENinit(const char* rptFile, const char* outFile, int unitsType, int headLossType);
/* Pair this with ENclose, also when it returns an error, because the scratch files made for it
   outlive the call. */
int ENopen(const char* inpFile, const char* rptFile, const char* outFile);
int ENopenX(const char* inpFile, const char* rptFile, const char* outFile);
/* Closes the network and removes the scratch files; always 0. */
int ENclose(void);
/* The three buffers belong to the caller and no size is passed, so each must be large enough for a
   full title line and its terminator. */
int ENgettitle(char* line1, char* line2, char* line3);
int ENsettitle(const char* line1, const char* line2, const char* line3);
int ENgetcomment(int object, int index, char* comment);
int ENsetcomment(int object, int index, const char* comment);
int ENgettag(int object, int index, char* tag);
int ENsettag(int object, int index, const char* tag);
int ENgetcount(int object, int* count);
int ENsaveinpfile(const char* filename);
/* Can be called before a network is opened, since no project is involved. */
int ENgetversion(int* version);
/* Here the caller does state the size of the buffer, in maxLength, unlike the other calls that
   return text. */
int ENgeterror(int code, char* buffer, int maxLength);
/* A float keeps 24 significant bits, so large counts lose their last digits: 16777217 comes back
   as 16777216. */
int ENgetstatistic(int type, float* value);
int ENgetresultindex(int type, int index, int* value);
/* The outputs are written straight through the caller's pointers; duration is a long like the
   other times in this interface. */
int ENtimetonextevent(int* eventType, long* duration, int* elementIndex);

/* Hydraulic analysis */
int ENsolveH(void);
int ENsaveH(void);
int ENopenH(void);
int ENinitH(int initFlag);
/* Stepping by hand goes ENopenH, ENinitH, then ENrunH and ENnextH in turn until the step comes
   back as 0, then ENcloseH. Times are long, which has 4 bytes on 64-bit Windows and 8 on 64-bit
   Linux, so bindings from other languages must match the platform. */
int ENrunH(long* currentTime);
int ENnextH(long* tStep);
int ENcloseH(void);
int ENsavehydfile(const char* filename);
int ENusehydfile(const char* filename);

/* Water-quality analysis */
int ENsolveQ(void);
int ENopenQ(void);
int ENinitQ(int saveFlag);
/* The quality loop has the same shape as the hydraulic one, with ENnextQ or ENstepQ as the call
   that moves time forward. */
int ENrunQ(long* currentTime);
int ENnextQ(long* timeStep);
int ENstepQ(long* timeLeft);
int ENcloseQ(void);

/* Report */
int ENwriteline(const char* line);
int ENreport(void);
int ENcopyreport(const char* filename);
int ENclearreport(void);
int ENresetreport(void);
int ENsetreport(const char* format);
int ENsetstatusreport(int level);
int ENsetreportcallback(EN_ReportCallback callback);
/* The pointer is passed on as it is and nothing here takes ownership, so the caller must keep the
   object alive for as long as the callback may use it. */
int ENsetreportcallbackuserdata(void* userData);

/* Options, units, times and water-quality type */
int ENgetoption(int option, float* value);
int ENsetoption(int option, float value);
int ENgetflowunits(int* units);
int ENsetflowunits(int units);
/* Time parameters are whole numbers in a long, not floats, so they come through without rounding. */
int ENgettimeparam(int param, long* value);
int ENsettimeparam(int param, long value);
int ENgetqualinfo(int* qualType, char* chemName, char* chemUnits, int* traceNode);
int ENgetqualtype(int* qualType, int* traceNode);
int ENsetqualtype(int qualType, const char* chemName, const char* chemUnits, const char* traceNode);

/* Nodes */
int ENaddnode(const char* id, int nodeType, int* index);
int ENdeletenode(int index, int actionCode);
/* Gives the index that the other node calls take; indexes start at 1, not 0. */
int ENgetnodeindex(const char* id, int* index);
int ENgetnodeid(int index, char* id);
int ENsetnodeid(int index, const char* newid);
int ENgetnodetype(int index, int* nodeType);
int ENgetnodevalue(int index, int property, float* value);
/* One value per node, in index order; stops at the first error. */
int ENgetnodevalues(int property, float* values);
int ENsetnodevalue(int index, int property, float value);
/* One value per node; on an error the nodes already set get their old
   values back and *failedIndex names the node that failed. */
int ENsetnodevalues(int property, const float* values, int* failedIndex);
int ENsetjuncdata(int index, float elev, float dmnd, const char* dmndpat);
/* Six floats in a row have the same type, so the compiler cannot notice two swapped arguments;
   check the order elev, initlvl, minlvl, maxlvl, diam, minvol at each call. */
int ENsettankdata(int index, float elev, float initlvl, float minlvl, float maxlvl, float diam,
                  float minvol, const char* volcurve);
/* Coordinates are doubles even in this interface, so map positions keep their full precision. */
int ENgetcoord(int index, double* x, double* y);
int ENsetcoord(int index, double x, double y);

/* Demands */
int ENgetdemandmodel(int* model, float* pmin, float* preq, float* pexp);
/* The three numbers are pressures and an exponent of the same type, so a swapped pair compiles
   without a warning. */
int ENsetdemandmodel(int model, float pmin, float preq, float pexp);
int ENadddemand(int nodeIndex, float baseDemand, const char* demandPattern, const char* demandName);
int ENdeletedemand(int nodeIndex, int demandIndex);
int ENgetdemandindex(int nodeIndex, const char* demandName, int* demandIndex);
int ENgetnumdemands(int nodeIndex, int* numDemands);
int ENgetbasedemand(int nodeIndex, int demandIndex, float* baseDemand);
int ENsetbasedemand(int nodeIndex, int demandIndex, float baseDemand);
int ENgetdemandpattern(int nodeIndex, int demandIndex, int* patIndex);
int ENsetdemandpattern(int nodeIndex, int demandIndex, int patIndex);
int ENgetdemandname(int nodeIndex, int demandIndex, char* demandName);
int ENsetdemandname(int nodeIndex, int demandIndex, const char* demandName);

/* Links, pumps and vertices */
int ENaddlink(const char* id, int linkType, const char* fromNode, const char* toNode, int* index);
int ENdeletelink(int index, int actionCode);
int ENgetlinkindex(const char* id, int* index);
int ENgetlinkid(int index, char* id);
int ENsetlinkid(int index, const char* newid);
int ENgetlinktype(int index, int* linkType);
/* The index goes in and comes out through the same pointer, because changing the type can give the
   link a new index. Use the returned one afterwards and drop any stored copy. */
int ENsetlinktype(int* inout_index, int linkType, int actionCode);
int ENgetlinknodes(int index, int* node1, int* node2);
int ENsetlinknodes(int index, int node1, int node2);
int ENgetlinkvalue(int index, int property, float* value);
/* Needs room for one float per link; values[0] belongs to link 1. Ask ENgetcount for the size
   first. */
int ENgetlinkvalues(int property, float* values);
int ENsetlinkvalue(int index, int property, float value);
/* Behaves like ENsetnodevalues, for links. A nonzero return with *failedIndex at 0 means that no
   link was tried. Pass a null failedIndex when the position is of no interest. */
int ENsetlinkvalues(int property, const float* values, int* failedIndex);
int ENsetpipedata(int index, float length, float diam, float rough, float mloss);
int ENgetpumptype(int linkIndex, int* pumpType);
int ENgetheadcurveindex(int linkIndex, int* curveIndex);
int ENsetheadcurveindex(int linkIndex, int curveIndex);
int ENgetvertexcount(int index, int* count);
int ENgetvertex(int index, int vertex, double* x, double* y);
int ENsetvertex(int index, int vertex, double x, double y);
/* x and y are parallel arrays with count entries each, and they are doubles like the other
   coordinates. */
int ENsetvertices(int index, const double* x, const double* y, int count);

/* Time patterns */
int ENaddpattern(const char* id);
int ENdeletepattern(int index);
int ENgetpatternindex(const char* id, int* index);
int ENgetpatternid(int index, char* id);
int ENsetpatternid(int index, const char* id);
int ENgetpatternlen(int index, int* len);
int ENgetpatternvalue(int index, int period, float* value);
int ENsetpatternvalue(int index, int period, float value);
int ENgetaveragepatternvalue(int index, float* value);
/* Returns 205 for a null array and 202 for a len below 1, in that order, so a null array with a
   len of 0 gives 205. */
int ENsetpattern(int index, const float* values, int len);
int ENloadpatternfile(const char* filename, const char* id);

/* Data curves */
int ENaddcurve(const char* id);
int ENdeletecurve(int index);
int ENgetcurveindex(const char* id, int* index);
int ENgetcurveid(int index, char* id);
int ENsetcurveid(int index, const char* id);
int ENgetcurvelen(int index, int* len);
int ENgetcurvetype(int index, int* type);
int ENsetcurvetype(int index, int type);
int ENgetcurvevalue(int curveIndex, int pointIndex, float* x, float* y);
int ENsetcurvevalue(int curveIndex, int pointIndex, float x, float y);
/* There is no capacity argument: call ENgetcurvelen first and give both arrays at least that many
   floats. An index out of range or a null array gives 206 and leaves the outputs untouched. */
int ENgetcurve(int index, char* id, int* nPoints, float* xValues, float* yValues);
/* Both arrays need nPoints entries. A null array gives 206, checked before the 202 for an nPoints
   below 1. */
int ENsetcurve(int index, const float* xValues, const float* yValues, int nPoints);

/* Simple controls */
int ENaddcontrol(int type, int linkIndex, float setting, int nodeIndex, float level, int* index);
int ENdeletecontrol(int index);
/* setting and level are written even when the call fails, so test the return code before using
   them. */
int ENgetcontrol(int index, int* type, int* linkIndex, float* setting, int* nodeIndex, float* level);
int ENsetcontrol(int index, int type, int linkIndex, float setting, int nodeIndex, float level);
int ENgetcontrolenabled(int index, int* out_enabled);
int ENsetcontrolenabled(int index, int enabled);

/* Rule-based controls */
int ENaddrule(const char* rule);
int ENdeleterule(int index);
int ENgetrule(int index, int* nPremises, int* nThenActions, int* nElseActions, float* priority);
int ENgetruleID(int index, char* id);
/* Only value is a real number; the other outputs are integers that the toolkit writes directly to
   the caller's variables. */
int ENgetpremise(int ruleIndex, int premiseIndex, int* logop, int* object, int* objIndex,
                 int* variable, int* relop, int* status, float* value);
int ENsetpremise(int ruleIndex, int premiseIndex, int logop, int object, int objIndex,
                 int variable, int relop, int status, float value);
int ENsetpremiseindex(int ruleIndex, int premiseIndex, int objIndex);
int ENsetpremisestatus(int ruleIndex, int premiseIndex, int status);
int ENsetpremisevalue(int ruleIndex, int premiseIndex, float value);
int ENgetthenaction(int ruleIndex, int actionIndex, int* linkIndex, int* status, float* setting);
int ENsetthenaction(int ruleIndex, int actionIndex, int linkIndex, int status, float setting);
int ENgetelseaction(int ruleIndex, int actionIndex, int* linkIndex, int* status, float* setting);
int ENsetelseaction(int ruleIndex, int actionIndex, int linkIndex, int status, float setting);
int ENsetrulepriority(int index, float priority);
int ENgetruleenabled(int index, int* out_enabled);
int ENsetruleenabled(int index, int enabled);

#ifdef __cplusplus
}
#endif

#endif

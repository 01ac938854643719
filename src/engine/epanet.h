/* Public C interface of the network engine: project handles and the codes
   shared by every toolkit function. Functions take an EN_Project first and
   return an int code: 0 success, 1..6 warnings, 101 and above errors. */
#ifndef ZARVO_ENGINE_EPANET_H
#define ZARVO_ENGINE_EPANET_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct EngineProject* EN_Project;

/* Report lines go to callback(userData, project, line) when one is set. */
typedef void (*EN_ReportCallback)(void* userData, void* project, const char* line);
/* Progress messages of the whole-run functions. */
typedef void (*EN_ProgressCallback)(char* message);

enum { EN_VERSION = 20306, EN_MAXID = 31, EN_MAXMSG = 255 };

/* Object types of comments, tags and result indices. */
enum { EN_NODE = 0, EN_LINK = 1, EN_TIMEPAT = 2, EN_CURVE = 3 };

enum {
    EN_NODECOUNT = 0, EN_TANKCOUNT = 1, EN_LINKCOUNT = 2, EN_PATCOUNT = 3,
    EN_CURVECOUNT = 4, EN_CONTROLCOUNT = 5, EN_RULECOUNT = 6
};

enum { EN_JUNCTION = 0, EN_RESERVOIR = 1, EN_TANK = 2 };

enum {
    EN_CVPIPE = 0, EN_PIPE = 1, EN_PUMP = 2, EN_PRV = 3, EN_PSV = 4,
    EN_PBV = 5, EN_FCV = 6, EN_TCV = 7, EN_GPV = 8, EN_PCV = 9
};

enum { EN_CLOSED = 0, EN_OPEN = 1 };

enum {
    EN_CFS = 0, EN_GPM = 1, EN_MGD = 2, EN_IMGD = 3, EN_AFD = 4,
    EN_LPS = 5, EN_LPM = 6, EN_MLD = 7, EN_CMH = 8, EN_CMD = 9, EN_CMS = 10
};

enum { EN_PSI = 0, EN_KPA = 1, EN_METERS = 2, EN_BAR = 3, EN_FEET = 4 };

enum { EN_HW = 0, EN_DW = 1, EN_CM = 2 };

enum { EN_NONE = 0, EN_CHEM = 1, EN_AGE = 2, EN_TRACE = 3 };

enum { EN_CONCEN = 0, EN_MASS = 1, EN_SETPOINT = 2, EN_FLOWPACED = 3 };

enum { EN_MIX1 = 0, EN_MIX2 = 1, EN_FIFO = 2, EN_LIFO = 3 };

enum {
    EN_VOLUME_CURVE = 0, EN_PUMP_CURVE = 1, EN_EFFIC_CURVE = 2,
    EN_HLOSS_CURVE = 3, EN_GENERIC_CURVE = 4, EN_VALVE_CURVE = 5
};

enum { EN_LOWLEVEL = 0, EN_HILEVEL = 1, EN_TIMER = 2, EN_TIMEOFDAY = 3 };

enum { EN_DDA = 0, EN_PDA = 1 };

/* Node properties (EN_getnodevalue / EN_setnodevalue). */
enum {
    EN_ELEVATION = 0, EN_BASEDEMAND = 1, EN_PATTERN = 2, EN_EMITTER = 3,
    EN_INITQUAL = 4, EN_SOURCEQUAL = 5, EN_SOURCEPAT = 6, EN_SOURCETYPE = 7,
    EN_TANKLEVEL = 8, EN_DEMAND = 9, EN_HEAD = 10, EN_PRESSURE = 11,
    EN_QUALITY = 12, EN_SOURCEMASS = 13, EN_INITVOLUME = 14, EN_MIXMODEL = 15,
    EN_MIXZONEVOL = 16, EN_TANKDIAM = 17, EN_MINVOLUME = 18, EN_VOLCURVE = 19,
    EN_MINLEVEL = 20, EN_MAXLEVEL = 21, EN_MIXFRACTION = 22,
    EN_TANK_KBULK = 23, EN_TANKVOLUME = 24, EN_MAXVOLUME = 25,
    EN_CANOVERFLOW = 26, EN_DEMANDDEFICIT = 27, EN_NODE_INCONTROL = 28,
    EN_EMITTERFLOW = 29, EN_LEAKAGEFLOW = 30, EN_DEMANDFLOW = 31,
    EN_FULLDEMAND = 32
};

/* Link properties (EN_getlinkvalue / EN_setlinkvalue). */
enum {
    EN_DIAMETER = 0, EN_LENGTH = 1, EN_ROUGHNESS = 2, EN_MINORLOSS = 3,
    EN_INITSTATUS = 4, EN_INITSETTING = 5, EN_KBULK = 6, EN_KWALL = 7,
    EN_FLOW = 8, EN_VELOCITY = 9, EN_HEADLOSS = 10, EN_STATUS = 11,
    EN_SETTING = 12, EN_ENERGY = 13, EN_LINKQUAL = 14, EN_LINKPATTERN = 15,
    EN_PUMP_STATE = 16, EN_PUMP_EFFIC = 17, EN_PUMP_POWER = 18,
    EN_PUMP_HCURVE = 19, EN_PUMP_ECURVE = 20, EN_PUMP_ECOST = 21,
    EN_PUMP_EPAT = 22, EN_LINK_INCONTROL = 23, EN_GPV_CURVE = 24,
    EN_PCV_CURVE = 25, EN_LEAK_AREA = 26, EN_LEAK_EXPAN = 27,
    EN_LINK_LEAKAGE = 28, EN_VALVE_TYPE = 29
};

/* Run statistics (EN_getstatistic). */
enum {
    EN_ITERATIONS = 0, EN_RELATIVEERROR = 1, EN_MAXHEADERROR = 2,
    EN_MAXFLOWCHANGE = 3, EN_MASSBALANCE = 4, EN_DEFICIENTNODES = 5,
    EN_DEMANDREDUCTION = 6, EN_LEAKAGELOSS = 7
};

/* Analysis options (EN_getoption / EN_setoption). */
enum {
    EN_TRIALS = 0, EN_ACCURACY = 1, EN_TOLERANCE = 2, EN_EMITEXPON = 3,
    EN_DEMANDMULT = 4, EN_HEADERROR = 5, EN_FLOWCHANGE = 6,
    EN_HEADLOSSFORM = 7, EN_GLOBALEFFIC = 8, EN_GLOBALPRICE = 9,
    EN_GLOBALPATTERN = 10, EN_DEMANDCHARGE = 11, EN_SP_GRAVITY = 12,
    EN_SP_VISCOS = 13, EN_UNBALANCED = 14, EN_CHECKFREQ = 15,
    EN_MAXCHECK = 16, EN_DAMPLIMIT = 17, EN_SP_DIFFUS = 18,
    EN_BULKORDER = 19, EN_WALLORDER = 20, EN_TANKORDER = 21,
    EN_CONCENLIMIT = 22, EN_DEMANDPATTERN = 23, EN_EMITBACKFLOW = 24,
    EN_PRESS_UNITS = 25, EN_STATUS_REPORT = 26
};

/* Time parameters in seconds (EN_gettimeparam / EN_settimeparam). */
enum {
    EN_DURATION = 0, EN_HYDSTEP = 1, EN_QUALSTEP = 2, EN_PATTERNSTEP = 3,
    EN_PATTERNSTART = 4, EN_REPORTSTEP = 5, EN_REPORTSTART = 6,
    EN_RULESTEP = 7, EN_STATISTIC = 8, EN_PERIODS = 9, EN_STARTTIME = 10,
    EN_HTIME = 11, EN_QTIME = 12, EN_HALTFLAG = 13, EN_NEXTEVENT = 14,
    EN_NEXTEVENTTANK = 15
};

/* Time statistic of the report (EN_STATISTIC). */
enum { EN_SERIES = 0, EN_AVERAGE = 1, EN_MINIMUM = 2, EN_MAXIMUM = 3, EN_RANGE = 4 };

/* Flags of EN_initH: save results (units digit), re-initialise flows (tens). */
enum { EN_NOSAVE = 0, EN_SAVE = 1, EN_INITFLOW = 10, EN_SAVE_AND_INIT = 11 };

/* Rule clauses as reported. */
enum { EN_R_IF = 1, EN_R_AND = 2, EN_R_OR = 3 };
enum { EN_R_NODE = 6, EN_R_LINK = 7, EN_R_SYSTEM = 8 };
enum {
    EN_R_DEMAND = 0, EN_R_HEAD = 1, EN_R_GRADE = 2, EN_R_LEVEL = 3,
    EN_R_PRESSURE = 4, EN_R_FLOW = 5, EN_R_STATUS = 6, EN_R_SETTING = 7,
    EN_R_POWER = 8, EN_R_TIME = 9, EN_R_CLOCKTIME = 10, EN_R_FILLTIME = 11,
    EN_R_DRAINTIME = 12
};
enum { EN_R_EQ = 0, EN_R_NE = 1, EN_R_LE = 2, EN_R_GE = 3, EN_R_LT = 4, EN_R_GT = 5 };
enum { EN_R_IS_OPEN = 1, EN_R_IS_CLOSED = 2, EN_R_IS_ACTIVE = 3 };

/* Projects */
int EN_createproject(EN_Project* p);
int EN_deleteproject(EN_Project p);
int EN_init(EN_Project p, const char* rptFile, const char* outFile, int unitsType,
            int headLossType);
int EN_open(EN_Project p, const char* inpFile, const char* rptFile, const char* outFile);
/* As EN_open, but a file with faulty lines is loaded with its valid lines (200). */
int EN_openX(EN_Project p, const char* inpFile, const char* rptFile, const char* outFile);
int EN_close(EN_Project p);
int EN_gettitle(EN_Project p, char* line1, char* line2, char* line3);
int EN_settitle(EN_Project p, const char* line1, const char* line2, const char* line3);
int EN_getcount(EN_Project p, int object, int* count);
int EN_getcomment(EN_Project p, int object, int index, char* comment);
int EN_setcomment(EN_Project p, int object, int index, const char* comment);
int EN_gettag(EN_Project p, int object, int index, char* tag);
int EN_settag(EN_Project p, int object, int index, const char* tag);
int EN_saveinpfile(EN_Project p, const char* filename);
int EN_setreportcallback(EN_Project p, EN_ReportCallback callback);
int EN_setreportcallbackuserdata(EN_Project p, void* userData);
int EN_getversion(int* version);
int EN_getresultindex(EN_Project p, int type, int index, int* value);

/* A whole run: opens the input file, solves hydraulics and water quality,
   writes the report and closes the network again. progress receives the
   progress messages after the network is read. The larger of the error and
   the highest warning. */
int EN_runproject(EN_Project p, const char* inpFile, const char* rptFile, const char* outFile,
                  EN_ProgressCallback progress);

/* Report */
/* One line to the report callback or the report file. */
int EN_writeline(EN_Project p, const char* line);
/* The energy and result tables of the saved results. */
int EN_report(EN_Project p);
int EN_copyreport(EN_Project p, const char* filename);
/* Empties the report file and writes its heading again. */
int EN_clearreport(EN_Project p);
/* Report settings back to their defaults, no element selected. */
int EN_resetreport(EN_Project p);
/* One line of the [REPORT] section, e.g. "NODES ALL". */
int EN_setreport(EN_Project p, const char* format);
/* 0 no status lines, 1 normal, 2 full. */
int EN_setstatusreport(EN_Project p, int level);

/* Options, units, times and water-quality type */
int EN_getoption(EN_Project p, int option, double* value);
int EN_setoption(EN_Project p, int option, double value);
int EN_getflowunits(EN_Project p, int* units);
int EN_setflowunits(EN_Project p, int units);
int EN_gettimeparam(EN_Project p, int param, long* value);
int EN_settimeparam(EN_Project p, int param, long value);
int EN_getqualinfo(EN_Project p, int* qualType, char* chemName, char* chemUnits, int* traceNode);
int EN_getqualtype(EN_Project p, int* qualType, int* traceNode);
int EN_setqualtype(EN_Project p, int qualType, const char* chemName, const char* chemUnits,
                   const char* traceNode);

/* Nodes */
int EN_addnode(EN_Project p, const char* id, int nodeType, int* index);
int EN_deletenode(EN_Project p, int index, int actionCode);
int EN_getnodeindex(EN_Project p, const char* id, int* index);
int EN_getnodeid(EN_Project p, int index, char* id);
int EN_setnodeid(EN_Project p, int index, const char* newid);
int EN_getnodetype(EN_Project p, int index, int* nodeType);
int EN_getnodevalue(EN_Project p, int index, int property, double* value);
int EN_getnodevalues(EN_Project p, int property, double* values);
int EN_setnodevalue(EN_Project p, int index, int property, double value);
int EN_setnodevalues(EN_Project p, int property, const double* values, int* failedIndex);
int EN_setjuncdata(EN_Project p, int index, double elev, double dmnd, const char* dmndpat);
int EN_settankdata(EN_Project p, int index, double elev, double initlvl, double minlvl,
                   double maxlvl, double diam, double minvol, const char* volcurve);
int EN_getcoord(EN_Project p, int index, double* x, double* y);
int EN_setcoord(EN_Project p, int index, double x, double y);

/* Demands */
int EN_getdemandmodel(EN_Project p, int* model, double* pmin, double* preq, double* pexp);
int EN_setdemandmodel(EN_Project p, int model, double pmin, double preq, double pexp);
/* 1 when preq lies at least 0.1 above pmin, in the units both are given in,
   as the pressure-driven model needs them; else 0. Takes no project. */
int EN_pdapressuresapart(double pmin, double preq);
int EN_adddemand(EN_Project p, int nodeIndex, double baseDemand, const char* demandPattern,
                 const char* demandName);
int EN_deletedemand(EN_Project p, int nodeIndex, int demandIndex);
int EN_getdemandindex(EN_Project p, int nodeIndex, const char* demandName, int* demandIndex);
int EN_getnumdemands(EN_Project p, int nodeIndex, int* numDemands);
int EN_getbasedemand(EN_Project p, int nodeIndex, int demandIndex, double* baseDemand);
int EN_setbasedemand(EN_Project p, int nodeIndex, int demandIndex, double baseDemand);
int EN_getdemandpattern(EN_Project p, int nodeIndex, int demandIndex, int* patIndex);
int EN_setdemandpattern(EN_Project p, int nodeIndex, int demandIndex, int patIndex);
int EN_getdemandname(EN_Project p, int nodeIndex, int demandIndex, char* demandName);
int EN_setdemandname(EN_Project p, int nodeIndex, int demandIndex, const char* demandName);

/* Links, pumps and vertices */
int EN_addlink(EN_Project p, const char* id, int linkType, const char* fromNode,
               const char* toNode, int* index);
int EN_deletelink(EN_Project p, int index, int actionCode);
int EN_getlinkindex(EN_Project p, const char* id, int* index);
int EN_getlinkid(EN_Project p, int index, char* id);
int EN_setlinkid(EN_Project p, int index, const char* newid);
int EN_getlinktype(EN_Project p, int index, int* linkType);
/* The link may move to the last index, which is written back to *inout_index. */
int EN_setlinktype(EN_Project p, int* inout_index, int linkType, int actionCode);
int EN_getlinknodes(EN_Project p, int index, int* node1, int* node2);
int EN_setlinknodes(EN_Project p, int index, int node1, int node2);
int EN_getlinkvalue(EN_Project p, int index, int property, double* value);
int EN_getlinkvalues(EN_Project p, int property, double* values);
int EN_setlinkvalue(EN_Project p, int index, int property, double value);
int EN_setlinkvalues(EN_Project p, int property, const double* values, int* failedIndex);
int EN_setpipedata(EN_Project p, int index, double length, double diam, double rough,
                   double mloss);
int EN_getpumptype(EN_Project p, int linkIndex, int* pumpType);
int EN_getheadcurveindex(EN_Project p, int linkIndex, int* curveIndex);
int EN_setheadcurveindex(EN_Project p, int linkIndex, int curveIndex);
int EN_getvertexcount(EN_Project p, int index, int* count);
int EN_getvertex(EN_Project p, int index, int vertex, double* x, double* y);
int EN_setvertex(EN_Project p, int index, int vertex, double x, double y);
int EN_setvertices(EN_Project p, int index, const double* x, const double* y, int count);

/* Time patterns */
int EN_addpattern(EN_Project p, const char* id);
int EN_deletepattern(EN_Project p, int index);
int EN_getpatternindex(EN_Project p, const char* id, int* index);
int EN_getpatternid(EN_Project p, int index, char* id);
int EN_setpatternid(EN_Project p, int index, const char* id);
int EN_getpatternlen(EN_Project p, int index, int* len);
int EN_getpatternvalue(EN_Project p, int index, int period, double* value);
int EN_setpatternvalue(EN_Project p, int index, int period, double value);
int EN_getaveragepatternvalue(EN_Project p, int index, double* value);
int EN_setpattern(EN_Project p, int index, const double* values, int len);
int EN_loadpatternfile(EN_Project p, const char* filename, const char* id);

/* Data curves */
int EN_addcurve(EN_Project p, const char* id);
int EN_deletecurve(EN_Project p, int index);
int EN_getcurveindex(EN_Project p, const char* id, int* index);
int EN_getcurveid(EN_Project p, int index, char* id);
int EN_setcurveid(EN_Project p, int index, const char* id);
int EN_getcurvelen(EN_Project p, int index, int* len);
int EN_getcurvetype(EN_Project p, int index, int* type);
int EN_setcurvetype(EN_Project p, int index, int type);
int EN_getcurvevalue(EN_Project p, int curveIndex, int pointIndex, double* x, double* y);
int EN_setcurvevalue(EN_Project p, int curveIndex, int pointIndex, double x, double y);
int EN_getcurve(EN_Project p, int index, char* id, int* nPoints, double* xValues,
                double* yValues);
int EN_setcurve(EN_Project p, int index, const double* xValues, const double* yValues,
                int nPoints);

/* Simple controls */
int EN_addcontrol(EN_Project p, int type, int linkIndex, double setting, int nodeIndex,
                  double level, int* index);
int EN_deletecontrol(EN_Project p, int index);
int EN_getcontrol(EN_Project p, int index, int* type, int* linkIndex, double* setting,
                  int* nodeIndex, double* level);
int EN_setcontrol(EN_Project p, int index, int type, int linkIndex, double setting,
                  int nodeIndex, double level);
int EN_getcontrolenabled(EN_Project p, int index, int* out_enabled);
int EN_setcontrolenabled(EN_Project p, int index, int enabled);

/* Rule-based controls */
int EN_addrule(EN_Project p, const char* rule);
int EN_deleterule(EN_Project p, int index);
int EN_getrule(EN_Project p, int index, int* nPremises, int* nThenActions,
               int* nElseActions, double* priority);
int EN_getruleID(EN_Project p, int index, char* id);
int EN_getpremise(EN_Project p, int ruleIndex, int premiseIndex, int* logop, int* object,
                  int* objIndex, int* variable, int* relop, int* status, double* value);
int EN_setpremise(EN_Project p, int ruleIndex, int premiseIndex, int logop, int object,
                  int objIndex, int variable, int relop, int status, double value);
int EN_setpremiseindex(EN_Project p, int ruleIndex, int premiseIndex, int objIndex);
int EN_setpremisestatus(EN_Project p, int ruleIndex, int premiseIndex, int status);
int EN_setpremisevalue(EN_Project p, int ruleIndex, int premiseIndex, double value);
int EN_getthenaction(EN_Project p, int ruleIndex, int actionIndex, int* linkIndex,
                     int* status, double* setting);
int EN_setthenaction(EN_Project p, int ruleIndex, int actionIndex, int linkIndex,
                     int status, double setting);
int EN_getelseaction(EN_Project p, int ruleIndex, int actionIndex, int* linkIndex,
                     int* status, double* setting);
int EN_setelseaction(EN_Project p, int ruleIndex, int actionIndex, int linkIndex,
                     int status, double setting);
int EN_setrulepriority(EN_Project p, int index, double priority);
int EN_getruleenabled(EN_Project p, int index, int* out_enabled);
int EN_setruleenabled(EN_Project p, int index, int enabled);

/* Run statistics and the event that ends the next hydraulic step. */
enum {
    EN_STEP_REPORT = 0, EN_STEP_HYD = 1, EN_STEP_WQ = 2, EN_STEP_TANKEVENT = 3,
    EN_STEP_CONTROLEVENT = 4
};
int EN_getstatistic(EN_Project p, int type, double* value);
int EN_timetonextevent(EN_Project p, int* eventType, long* duration, int* elementIndex);

/* The binary hydraulics file: a copy of the last saved run, or an earlier
   one to use in place of solving. */
int EN_savehydfile(EN_Project p, const char* filename);
int EN_usehydfile(EN_Project p, const char* filename);
/* Writes the saved hydraulics of a run into the binary output file. */
int EN_saveH(EN_Project p);

/* Water-quality analysis over the open hydraulic solver or the saved
   hydraulics file: a whole run saved to the output file, or step by step
   (EN_initQ with EN_SAVE writes the output file). */
int EN_solveQ(EN_Project p);
int EN_openQ(EN_Project p);
int EN_initQ(EN_Project p, int saveFlag);
int EN_runQ(EN_Project p, long* currentTime);
int EN_nextQ(EN_Project p, long* timeStep);
int EN_stepQ(EN_Project p, long* timeLeft);
int EN_closeQ(EN_Project p);

/* Writes the text of an error or warning code, cut to maxLength characters;
   0 when the text is not empty, else 251. */
int EN_geterror(int code, char* buffer, int maxLength);

/* Hydraulic analysis step by step: open the solver, initialise a run
   (EN_SAVE, EN_INITFLOW), solve at the current time, close. */
int EN_openH(EN_Project p);
int EN_initH(EN_Project p, int initFlag);
int EN_runH(EN_Project p, long* currentTime);
/* Moves to the next hydraulic time; tStep receives the step taken, 0 at the
   end of the run. */
int EN_nextH(EN_Project p, long* tStep);
/* A whole hydraulic run saved to the hydraulics file; the larger of the
   error and the highest warning. */
int EN_solveH(EN_Project p);
int EN_closeH(EN_Project p);

#ifdef __cplusplus
}
#endif

#endif

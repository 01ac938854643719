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

/* Writes the text of an error or warning code, cut to maxLength characters;
   0 when the text is not empty, else 251. */
int EN_geterror(int code, char* buffer, int maxLength);

#ifdef __cplusplus
}
#endif

#endif

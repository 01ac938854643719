/* Multi-species water quality over the saved hydraulics of the engine's
   default project. One global project, like the legacy interface it drives:
   callers must not use it from two threads at once. Functions return 0 or
   an error code; engine codes pass through from the calls that open and
   close the engine. Indices start at 1. */
#ifndef ZARVO_MSX_EPANETMSX_H
#define ZARVO_MSX_EPANETMSX_H

#ifdef __cplusplus
extern "C" {
#endif

/* Object types */
#define MSX_NODE 0
#define MSX_LINK 1
#define MSX_TANK 2
#define MSX_SPECIES 3
#define MSX_TERM 4
#define MSX_PARAMETER 5
#define MSX_CONSTANT 6
#define MSX_PATTERN 7

int MSXENopen(const char* inpFile, const char* rptFile, const char* outFile);
int MSXopen(const char* msxFile);
int MSXusehydfile(const char* hydFile);
int MSXgetcount(int type, int* count);
int MSXgetIDlen(int type, int index, int* length);
int MSXgetID(int type, int index, char* id, int length);
/* saveFlag is accepted for the call's shape; results are read with
   MSXgetqual and no result file is written. */
int MSXinit(int saveFlag);
int MSXstep(double* time, double* timeLeft);
int MSXgetqual(int type, int index, int species, double* value);
int MSXclose(void);
int MSXENclose(void);
int MSXgeterror(int code, char* message, int maxLength);

/* Mass-balance ratio of a species (mass out over mass in) so far: 0, 1 for
   a null pointer, 2 for an index out of range, 3 when no run has started. */
int zarvoMsxGetMassBalanceRatio(int species, double* ratio);

#ifdef __cplusplus
}
#endif

#endif

#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/multi_species_simulation_result.h"

#include <QString>

#include <functional>

class EpanetResultBudget;
struct NetworkHydraulic;

// The calls a multi-species run makes of the library and of the engine's
// default project; by default the real ones. Tests put scripted ones in.
struct EpanetMsxCalls {
    int (*MSXENopen)(const char*, const char*, const char*);
    int (*MSXopen)(const char*);
    int (*MSXusehydfile)(const char*);
    int (*MSXgetcount)(int, int*);
    int (*MSXgetIDlen)(int, int, int*);
    int (*MSXgetID)(int, int, char*, int);
    int (*MSXinit)(int);
    int (*MSXstep)(double*, double*);
    int (*MSXgetqual)(int, int, int, double*);
    int (*MSXclose)();
    int (*MSXENclose)();
    int (*MSXgeterror)(int, char*, int);
    int (*zarvoMsxGetMassBalanceRatio)(int, double*);
    int (*ENgetnodeindex)(const char*, int*);
    int (*ENgetlinkindex)(const char*, int*);
    int (*ENgeterror)(int, char*, int);
};

const EpanetMsxCalls& epanetMsxLibraryCalls();

// Runs the multi-species model of a network over saved hydraulics and reads
// the concentrations of the selected species after every library step.
class EpanetMsxProject {
public:
    EpanetMsxProject();
    explicit EpanetMsxProject(const EpanetMsxCalls& calls);

    // inpText: the engine input text the hydraulics file was computed from.
    // The results are kept within the run's budget as the hydraulic ones
    // are. Returns the timeline's final status; cancelled tells whether the
    // predicate stopped the run.
    HydraulicSimulationStatus run(const NetworkHydraulic& network, const MultiSpeciesRunOptions& options,
        const QString& inpText, const QString& hydraulicsPath,
        MultiSpeciesSimulationResultTimeline& timeline, EpanetResultBudget& budget,
        const std::function<bool()>& cancel, bool& cancelled) const;

private:
    EpanetMsxCalls calls_;
};

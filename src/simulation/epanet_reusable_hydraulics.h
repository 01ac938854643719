#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include "simulation/adapter/scratch_directory.h"

#include <QString>

#include <functional>
#include <memory>

class EpanetPreparedProject;
class EpanetProject;

// Writes the configured input text of an engine project; the writer of the
// input-file export.
using EpanetInpTextWriter =
    std::function<HydraulicSimulationStatus(EpanetProject&, const NetworkHydraulic&, QString&)>;

// Saves solved hydraulics to the engine's results store, which its report
// needs, and on request keeps a copy of the hydraulics file with the matching
// configured input text in a private temporary directory for a multi-species
// run. The directory goes with the object. After a failed save nothing is kept.
class EpanetReusableHydraulics {
public:
    EpanetReusableHydraulics(bool persist, EpanetInpTextWriter writer);

    HydraulicSimulationStatus save(EpanetPreparedProject& prepared);
    void discard();

    bool hasFile() const;
    QString filePath() const { return filePath_; }
    QString inpText() const { return inpText_; }

private:
    HydraulicSimulationStatus persist(EpanetPreparedProject& prepared);

    bool persist_ = false;
    EpanetInpTextWriter writer_;
    std::unique_ptr<ScratchDirectory> directory_;
    QString filePath_;
    QString inpText_;
};

#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QDate>
#include <QList>

#include <functional>

// Today's local date for pipe ages; replaceable so that ages do not depend on
// when a test runs. An empty clock reads the system date.
using EpanetReferenceDateClock = std::function<QDate()>;

// Makes the copy of the network that is built into the engine: material
// roughness by pipe age, validation, enabled entities only, demand points
// projected onto junctions, validation again, report selections without the
// left-out entities. The source is never changed. Failures are appended to
// `failures` when given; the first one is returned.
HydraulicSimulationStatus prepareEpanetNetwork(const NetworkHydraulic& source,
                                               NetworkHydraulic& target,
                                               QList<HydraulicSimulationStatus>* failures,
                                               const EpanetReferenceDateClock& clock = {});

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
// `failures` when given; the first one is returned. A stop request, polled
// between the steps and between entities of validation and projection, ends
// the preparation early with the outcome so far; target is then incomplete.
HydraulicSimulationStatus prepareEpanetNetwork(const NetworkHydraulic& source,
                                               NetworkHydraulic& target,
                                               QList<HydraulicSimulationStatus>* failures,
                                               const EpanetReferenceDateClock& clock = {},
                                               const std::function<bool()>& stopRequest = {});

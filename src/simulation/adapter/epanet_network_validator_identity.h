#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/id_text_set.h"
#include "model/network_hydraulic.h"
#include "model/uuid_index_table.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace EpanetNetworkValidatorSupport {

// Checks one entity's UUID and ID against those claimed so far and claims
// them when they are new. The sets are shared by one whole validation.
void collectIdentityFailures(QList<HydraulicSimulationStatus>& failures,
                             UuidIndexTable& seenUuids,
                             IdTextSet& seenIds,
                             const QString& namespaceName,
                             HydraulicSimulationStatusEnums::EntityType entityType,
                             const QString& kindLabel,
                             const QString& id,
                             const QUuid& uuid);

} // namespace EpanetNetworkValidatorSupport

namespace EpanetNetworkValidatorParts {

// Every missing or duplicated UUID or ID among the entities the engine knows,
// enabled or not, in the order the entities are visited.
QList<HydraulicSimulationStatus> validateIdentities(const NetworkHydraulic& network);

} // namespace EpanetNetworkValidatorParts

#pragma once

#include "model/entity_metadata.h"
#include "model/hydraulic_control_records.h"
#include "model/hydraulic_link_records.h"
#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/uuid_index_table.h"
#include "simulation/epanet_backend_ids.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

class EpanetProject;

// Stateless helpers of the network builder: identifier registration, lookups,
// failure collection, comments, tags, vertices, data curves and the keyword
// tables of the engine's rule language.
namespace EpanetNetworkBuilderSupport {

// label names the entity kind in messages ("Junction").
HydraulicSimulationStatus registerBackendId(EpanetBackendIds& ids, const QUuid& uuid,
                                            const QString& id,
                                            HydraulicSimulationStatusEnums::Stage stage,
                                            HydraulicSimulationStatusEnums::EntityType entityType,
                                            const QString& label);

// A null UUID is no reference: empty ID, true.
bool resolveBackendId(const EpanetBackendIds& ids, const QUuid& uuid, QByteArray& id);
// A null UUID is no reference: index 0, true. Otherwise true for a positive index.
bool resolveBackendIndex(const UuidIndexTable& indices, const QUuid& uuid, int& index);

// A failure becomes an error diagnostic on the project and, when it is the
// first one, the build result.
void collectBuildFailure(const EpanetProject& project, const HydraulicSimulationStatus& status,
                         HydraulicSimulationStatus& firstFailure);

// The model-wide check made before anything is built.
HydraulicSimulationStatus validateSupportedFeatures(const NetworkHydraulic& network);

struct EntityContext {
    HydraulicSimulationStatusEnums::Stage stage;
    HydraulicSimulationStatusEnums::EntityType entityType;
    QString entityId;
    QUuid entityUuid;
    // Entity kind in messages ("junction").
    QString label;
};

// An empty comment makes no engine call.
HydraulicSimulationStatus setObjectComment(const EpanetProject& project, int objectType,
                                           int index, const QString& comment,
                                           const EntityContext& context);
// The comment and the first non-blank tag, trimmed; the engine keeps one tag.
HydraulicSimulationStatus setNodeOrLinkMetadata(const EpanetProject& project, int objectType,
                                                int index, const EntityMetadata& metadata,
                                                const EntityContext& context);
// Longitude and latitude as x and y; an empty list makes no engine call.
HydraulicSimulationStatus setLinkVertices(const EpanetProject& project, int linkIndex,
                                          const QList<HydraulicLinkVertex>& vertices,
                                          const EntityContext& context);

// Adds a curve whose points were validated by the caller; the index map gets
// the curve only when every engine step succeeded.
HydraulicSimulationStatus addCurveData(const EpanetProject& project, const QString& id,
                                       const QUuid& uuid, const QString& comment,
                                       const QList<double>& xValues, const QList<double>& yValues,
                                       int curveType, UuidIndexTable& indices,
                                       const QString& label);

bool resolveValveType(HydraulicLinkValveType type, int& engineLinkType);
bool resolveSimpleControlType(HydraulicControlSimpleType type, int& engineControlType);

int controlLinkSettingValueCount(const HydraulicControlLinkSetting& setting);
int rulePremiseNumericValueCount(const HydraulicControlRulePremise& premise);

// Empty for a value outside the enumeration.
QString ruleLogicalOperatorText(HydraulicControlRuleLogicalOperator logicalOperator);
QString ruleVariableText(HydraulicControlRuleVariable variable);
QString ruleComparisonText(HydraulicControlRuleOperator comparison);
QString ruleStatusText(HydraulicControlRuleStatus status);
// TIME, CLOCKTIME, FILLTIME and DRAINTIME.
bool isTimeRuleVariable(HydraulicControlRuleVariable variable);

} // namespace EpanetNetworkBuilderSupport

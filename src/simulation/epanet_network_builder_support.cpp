/*
 * Holds the steps shared by the code that builds an EPANET network: registering and resolving
 * identities, writing comments, tags, vertices and curves, and translating model enums into engine
 * constants or rule text. The functions keep no state of their own; the ID and index tables belong
 * to the caller and are passed in. Engine calls go through contextReturnCode, which joins a return
 * code with the entity's identity to form a status. IDs and indices have to be entered in the
 * tables before the resolve functions can find them.
 */
#include "simulation/epanet_network_builder_support.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_single_line_text.h"
#include "simulation/adapter/epanet_tag_token.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <cmath>
#include <optional>
#include <vector>

using namespace HydraulicSimulationStatusEnums;

namespace EpanetNetworkBuilderSupport {

namespace {

// The message must contain %1, which is replaced by the label: "%1 has no UUID" with the label
// "pipe" becomes "pipe has no UUID".
HydraulicSimulationStatus contextStatus(const EntityContext& context, Operation operation,
                                        const QString& message)
{
    return makeEpanetStatus(context.stage, operation, context.entityType, context.entityId,
                            context.entityUuid, message.arg(context.label));
}

// Code 0 returns early, which saves formatting the message on the common path. Any other code is
// left to processEpanetReturnCode to judge.
HydraulicSimulationStatus contextReturnCode(const EpanetProject& project, int code,
                                            const EntityContext& context, Operation operation,
                                            const QString& functionName, const QString& message)
{
    if (code == 0)
        return makeEpanetSuccess();
    return processEpanetReturnCode(project, code, context.stage, operation, functionName,
                                   context.entityType, context.entityId, context.entityUuid,
                                   message.arg(context.label));
}

// The finite test is needed because NaN < 0.0 is false and would otherwise pass. Zero is valid and
// means no leakage from that term.
bool isInvalidLeakageValue(double value)
{
    return !std::isfinite(value) || value < 0.0;
}

int presentCount(std::initializer_list<bool> present)
{
    int count = 0;
    for (const bool value : present)
        count += value ? 1 : 0;
    return count;
}

// N is deduced from the array, so the bound follows the table when entries are added. A value
// outside it gives a null string, which callers can test with isEmpty().
template <std::size_t N>
QString tableText(int value, const char* const (&table)[N])
{
    if (value < 0 || std::size_t(value) >= N)
        return QString();
    return QString::fromLatin1(table[value]);
}

} // namespace

// Both the UUID and the ID must be present and new within the table passed in. The entry is
// inserted after all four checks, so a refused entity leaves the table unchanged and the first
// owner of a duplicated ID keeps it.
HydraulicSimulationStatus registerBackendId(EpanetBackendIds& ids, const QUuid& uuid,
                                            const QString& id, Stage stage, EntityType entityType,
                                            const QString& label)
{
    const EntityContext context{stage, entityType, id, uuid, label};
    if (uuid.isNull())
        return contextStatus(context, Operation::ResolveEntity, QStringLiteral("%1 has no UUID"));
    if (id.isEmpty())
        return contextStatus(context, Operation::ResolveEntity, QStringLiteral("%1 has no ID"));
    if (ids.contains(uuid))
        return contextStatus(context, Operation::ResolveEntity,
                             QStringLiteral("%1 UUID is duplicated"));
    if (ids.containsId(id))
        return contextStatus(context, Operation::ResolveEntity,
                             QStringLiteral("%1 ID is duplicated"));
    ids.insert(uuid, id);
    return makeEpanetSuccess();
}

// Tells "no reference" apart from "unknown reference". A null UUID succeeds with an empty id,
// while a UUID that is not in the table returns false and leaves id as it was.
bool resolveBackendId(const EpanetBackendIds& ids, const QUuid& uuid, QByteArray& id)
{
    if (uuid.isNull()) {
        id.clear();
        return true;
    }
    const QString found = ids.value(uuid);
    // An empty result can stand for "not found" because registerBackendId refuses empty IDs.
    if (found.isEmpty())
        return false;
    id = found.toUtf8();
    return true;
}

// The index counterpart of resolveBackendId. Engine indices start at 1, so 0 is free to mean none.
// A null UUID gives true with 0, an unknown one gives false with 0, and a known one gives true
// with its index; callers must look at the return value and not at 0 alone.
bool resolveBackendIndex(const UuidIndexTable& indices, const QUuid& uuid, int& index)
{
    index = 0;
    if (uuid.isNull())
        return true;
    index = indices.value(uuid, 0);
    return index > 0;
}

// Lets a build go on after an error: each failure is added to the project's diagnostics, but
// firstFailure keeps the earliest. It must start out as a success status, or no failure would ever
// be stored in it.
void collectBuildFailure(const EpanetProject& project, const HydraulicSimulationStatus& status,
                         HydraulicSimulationStatus& firstFailure)
{
    if (status.ok)
        return;
    project.appendDiagnostic(
        diagnosticFromStatus(status, HydraulicSimulationDiagnosticSeverity::Error));
    if (firstFailure.ok)
        firstFailure = status;
}

// Gathers the problems of all pipes before returning, so the user sees them together. A pipe with
// a NaN area and an expansion of -1 adds two lines to the details.
HydraulicSimulationStatus validateSupportedFeatures(const NetworkHydraulic& network)
{
    QStringList details;
    for (const HydraulicLinkPipe& pipe : network.pipes) {
        if (isInvalidLeakageValue(pipe.leakAreaMm2Per100M))
            details.append(QStringLiteral("Pipe %1 has an invalid fixed leakage area").arg(pipe.id));
        if (isInvalidLeakageValue(pipe.leakExpansionMm2PerMHead))
            details.append(
                QStringLiteral("Pipe %1 has an invalid leakage expansion coefficient").arg(pipe.id));
    }
    if (details.isEmpty())
        return makeEpanetSuccess();
    HydraulicSimulationStatus status = makeEpanetStatus(
        Stage::BuildNetwork, Operation::None, EntityType::Network, network.name, network.uuid,
        QStringLiteral("Network contains invalid hydraulic leakage configuration"));
    status.details = details;
    return status;
}

HydraulicSimulationStatus setObjectComment(const EpanetProject& project, int objectType,
                                           int index, const QString& comment,
                                           const EntityContext& context)
{
    if (comment.isEmpty())
        return makeEpanetSuccess();
    // Shortens the text to what fits the engine's comment limit. The result can be empty even
    // though the comment was not, hence the second test.
    const QString written = epanetTrimmedLineTextWithin(comment, epanetCommentBytes);
    if (written.isEmpty())
        return makeEpanetSuccess();
    // The temporary byte array lives until the end of the full statement, so its pointer stays
    // valid during the call.
    const int code = EN_setcomment(project.handle(), objectType, index, written.toUtf8().constData());
    return contextReturnCode(project, code, context, Operation::SetEntityMetadata,
                             QStringLiteral("EN_setcomment"),
                             QStringLiteral("Failed to set %1 comment"));
}

// Writes the comment first and skips the tag if that fails. Tags that yield no token, or an empty
// one, count as success, so they do not stop the build.
HydraulicSimulationStatus setNodeOrLinkMetadata(const EpanetProject& project, int objectType,
                                                int index, const EntityMetadata& metadata,
                                                const EntityContext& context)
{
    const HydraulicSimulationStatus comment =
        setObjectComment(project, objectType, index, metadata.comment, context);
    if (!comment.ok)
        return comment;
    const std::optional<EpanetTagToken> tag = epanetTagToken(metadata.tags);
    if (!tag || tag->text.isEmpty())
        return makeEpanetSuccess();
    const int code = EN_settag(project.handle(), objectType, index, tag->text.toUtf8().constData());
    return contextReturnCode(project, code, context, Operation::SetEntityMetadata,
                             QStringLiteral("EN_settag"), QStringLiteral("Failed to set %1 tag"));
}

// The engine wants two parallel arrays, with longitude as x and latitude as y. The order of the
// list is kept because it is the path of the link from its start node to its end node.
HydraulicSimulationStatus setLinkVertices(const EpanetProject& project, int linkIndex,
                                          const QList<HydraulicLinkVertex>& vertices,
                                          const EntityContext& context)
{
    if (vertices.isEmpty())
        return makeEpanetSuccess();
    std::vector<double> x;
    std::vector<double> y;
    x.reserve(std::size_t(vertices.size()));
    y.reserve(std::size_t(vertices.size()));
    for (const HydraulicLinkVertex& vertex : vertices) {
        x.push_back(vertex.coordinate.longitude);
        y.push_back(vertex.coordinate.latitude);
    }
    const int code =
        EN_setvertices(project.handle(), linkIndex, x.data(), y.data(), int(vertices.size()));
    return contextReturnCode(project, code, context, Operation::SetEntityGeometry,
                             QStringLiteral("EN_setvertices"),
                             QStringLiteral("Failed to set %1 vertices"));
}

// Adds the curve by ID, asks for its index, then sets points, type and comment under that index.
// Both value lists must have the same length: only the size of xValues is passed on, and the
// engine reads that many entries from each.
HydraulicSimulationStatus addCurveData(const EpanetProject& project, const QString& id,
                                       const QUuid& uuid, const QString& comment,
                                       const QList<double>& xValues, const QList<double>& yValues,
                                       int curveType, UuidIndexTable& indices,
                                       const QString& label)
{
    const EntityContext context{Stage::AddCurve, EntityType::Curve, id, uuid, label};
    const QByteArray engineId = id.toUtf8();
    HydraulicSimulationStatus status = contextReturnCode(
        project, EN_addcurve(project.handle(), engineId.constData()), context, Operation::AddCurve,
        QStringLiteral("EN_addcurve"), QStringLiteral("Failed to add %1"));
    if (!status.ok)
        return status;
    int index = 0;
    status = contextReturnCode(project,
                               EN_getcurveindex(project.handle(), engineId.constData(), &index),
                               context, Operation::ResolveEntity,
                               QStringLiteral("EN_getcurveindex"),
                               QStringLiteral("Failed to get %1 index"));
    if (!status.ok)
        return status;
    status = contextReturnCode(project,
                               EN_setcurve(project.handle(), index, xValues.constData(),
                                           yValues.constData(), int(xValues.size())),
                               context, Operation::AddCurve, QStringLiteral("EN_setcurve"),
                               QStringLiteral("Failed to set %1 data"));
    if (!status.ok)
        return status;
    status = contextReturnCode(project, EN_setcurvetype(project.handle(), index, curveType),
                               context, Operation::SetEntityMetadata,
                               QStringLiteral("EN_setcurvetype"),
                               QStringLiteral("Failed to set %1 type"));
    if (!status.ok)
        return status;
    status = setObjectComment(project, EN_CURVE, index, comment, context);
    if (!status.ok)
        return status;
    // Comes last so that a UUID resolves only to a curve whose points, type and comment have all
    // been accepted.
    indices.insert(uuid, index);
    return makeEpanetSuccess();
}

// Has no default branch, which lets a compiler warn when an enumerator is added without a case. A
// value that matches no case returns false and leaves engineLinkType unset by this function.
bool resolveValveType(HydraulicLinkValveType type, int& engineLinkType)
{
    switch (type) {
    case HydraulicLinkValveType::PRV:
        engineLinkType = EN_PRV;
        return true;
    case HydraulicLinkValveType::PSV:
        engineLinkType = EN_PSV;
        return true;
    case HydraulicLinkValveType::FCV:
        engineLinkType = EN_FCV;
        return true;
    case HydraulicLinkValveType::PBV:
        engineLinkType = EN_PBV;
        return true;
    case HydraulicLinkValveType::TCV:
        engineLinkType = EN_TCV;
        return true;
    case HydraulicLinkValveType::GPV:
        engineLinkType = EN_GPV;
        return true;
    case HydraulicLinkValveType::PCV:
        engineLinkType = EN_PCV;
        return true;
    }
    return false;
}

// The bounds rely on the engine's constants running without gaps from EN_LOWLEVEL, 0, to
// EN_TIMEOFDAY, 3. A value of -1 or 4 returns false and does not touch engineControlType.
bool resolveSimpleControlType(HydraulicControlSimpleType type, int& engineControlType)
{
    const int value = int(type);
    if (value < EN_LOWLEVEL || value > EN_TIMEOFDAY)
        return false;
    // The model numbers its types as the engine does.
    engineControlType = value;
    return true;
}

// Counts which fields are set, not their values, so a pump speed of 0 counts. Pump speed together
// with valve flow gives 2, which lets a caller detect a setting that is empty or ambiguous.
int controlLinkSettingValueCount(const HydraulicControlLinkSetting& setting)
{
    return presentCount({setting.pumpSpeed.has_value(), setting.valvePressureHeadM.has_value(),
                         setting.valveFlowM3PerH.has_value(),
                         setting.valveLossCoefficient.has_value(),
                         setting.valvePositionPercent.has_value()});
}

// Includes the values in the nested setting: a premise with levelM and setting.pumpSpeed gives 2,
// although each part holds just one.
int rulePremiseNumericValueCount(const HydraulicControlRulePremise& premise)
{
    return presentCount({premise.demandM3PerH.has_value(), premise.headM.has_value(),
                         premise.levelM.has_value(), premise.pressureM.has_value(),
                         premise.flowM3PerH.has_value(), premise.powerKw.has_value(),
                         premise.timeS.has_value(), premise.clockTimeS.has_value(),
                         premise.fillTimeS.has_value(), premise.drainTimeS.has_value()})
        + controlLinkSettingValueCount(premise.setting);
}

// The text is picked by the enumerator's number, so the table must stay in the order of the enum.
// The same holds for the three tables below.
QString ruleLogicalOperatorText(HydraulicControlRuleLogicalOperator logicalOperator)
{
    static const char* const texts[] = {"IF", "AND", "OR"};
    return tableText(int(logicalOperator), texts);
}

// Value 3 gives "LEVEL" and value 12 "DRAINTIME"; 13 is past the end and gives a null string.
QString ruleVariableText(HydraulicControlRuleVariable variable)
{
    static const char* const texts[] = {"DEMAND", "HEAD",  "GRADE",   "LEVEL", "PRESSURE",
                                        "FLOW",   "STATUS", "SETTING", "POWER", "TIME",
                                        "CLOCKTIME", "FILLTIME", "DRAINTIME"};
    return tableText(int(variable), texts);
}

QString ruleComparisonText(HydraulicControlRuleOperator comparison)
{
    static const char* const texts[] = {"=", "<>", "<=", ">=", "<", ">",
                                        "IS", "NOT", "BELOW", "ABOVE"};
    return tableText(int(comparison), texts);
}

QString ruleStatusText(HydraulicControlRuleStatus status)
{
    static const char* const texts[] = {"OPEN", "CLOSED", "ACTIVE"};
    return tableText(int(status), texts);
}

// Depends on the time variables standing together in the enum from Time to DrainTime. An
// enumerator inserted between them would be treated as a time as well.
bool isTimeRuleVariable(HydraulicControlRuleVariable variable)
{
    const int value = int(variable);
    return value >= int(HydraulicControlRuleVariable::Time)
        && value <= int(HydraulicControlRuleVariable::DrainTime);
}

} // namespace EpanetNetworkBuilderSupport

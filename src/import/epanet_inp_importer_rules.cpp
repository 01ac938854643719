/*
 * Copies the engine's rule-based controls into the network, one rule at a time by engine index:
 * header, premises, THEN actions, ELSE actions, enabled state. Two outcomes are kept apart
 * throughout. A failed status ends the whole import, while supported turning false drops just the
 * current rule after a warning. A rule joins the network only after its last part has been read,
 * so a half-read one is never stored. The ImportReferences tables must be filled beforehand, since
 * engine indices are turned into UUIDs and link types through them.
 */
#include "import/epanet_inp_importer_steps.h"

#include "simulation/adapter/epanet_project.h"

#include <array>
#include <cmath>

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// The engine's mark of an action that sets a status rather than a value.
constexpr double statusActionSetting = -1e10;

// Receives what EN_getpremise writes, still in the engine's own codes. premiseCodesSupported has
// to accept them before any is cast to a model enum.
struct EnginePremise {
    int logop = 0;
    int object = 0;
    int objectIndex = 0;
    int variable = 0;
    int relation = 0;
    int status = 0;
    double value = statusActionSetting;
};

HydraulicSimulationStatus ruleFailure(const QString& ruleId, const QUuid& uuid,
                                      const QString& message)
{
    return importFailure(EntityType::Rule, ruleId, uuid, message);
}

// Guards the casts in importPremise and the default branch in setPremiseValue, both of which take
// the codes to be in range.
bool premiseCodesSupported(int premiseIndex, const EnginePremise& engine)
{
    // The first premise's operator is not tested, because importPremise replaces it with IF
    // anyway.
    const bool logop = premiseIndex == 1 || (engine.logop >= EN_R_IF && engine.logop <= EN_R_OR);
    const bool object = engine.object >= EN_R_NODE && engine.object <= EN_R_SYSTEM;
    const bool variable = engine.variable >= EN_R_DEMAND && engine.variable <= EN_R_DRAINTIME;
    // The ten comparison codes 0 to 9 are cast to the model's enum unchanged, so that enum must
    // keep the engine's order.
    const bool relation = engine.relation >= 0 && engine.relation <= 9;
    return logop && object && variable && relation;
}

HydraulicSimulationStatus resolvePremiseObject(const ImportReferences& references,
                                               const HydraulicControlRule& rule,
                                               const EnginePremise& engine,
                                               HydraulicControlRulePremise& premise)
{
    // A system premise, such as one on clock time, names no node or link; its entityUuid stays at
    // the default.
    if (engine.object == EN_R_SYSTEM)
        return makeEpanetSuccess();
    // Node and link indices are numbered separately in the engine, so index 3 may exist in both
    // tables and the object code must choose the table.
    const bool node = engine.object == EN_R_NODE;
    const ThrowingHash<int, QUuid>& uuids =
        node ? references.nodeUuidsByIndex : references.linkUuidsByIndex;
    // Tested first because value() would quietly give a null UUID for an unknown index.
    if (!uuids.contains(engine.objectIndex)) {
        return resolveFailure(
            EntityType::Rule, rule.id, rule.uuid,
            node ? QStringLiteral("Could not resolve a node referenced by an imported rule premise")
                 : QStringLiteral(
                     "Could not resolve a link referenced by an imported rule premise"));
    }
    premise.entityUuid = uuids.value(engine.objectIndex);
    return makeEpanetSuccess();
}

// Sets the premise value; supported turns false when the rule must be left out.
HydraulicSimulationStatus setPremiseValue(EpanetResultImport& result,
                                          const ImportReferences& references,
                                          const HydraulicControlRule& rule,
                                          const EnginePremise& engine,
                                          HydraulicControlRulePremise& premise, bool& supported)
{
    // Numbers are stored without conversion, so the engine must already report flows in cubic
    // metres per hour and heads, levels and pressures in metres. Each case fills one field of the
    // premise and leaves the others unset.
    switch (engine.variable) {
    case EN_R_DEMAND: premise.demandM3PerH = engine.value; break;
    case EN_R_HEAD:
    // HEAD and GRADE share one field; premise.variable still tells them apart.
    case EN_R_GRADE: premise.headM = engine.value; break;
    case EN_R_LEVEL: premise.levelM = engine.value; break;
    case EN_R_PRESSURE: premise.pressureM = engine.value; break;
    case EN_R_FLOW: premise.flowM3PerH = engine.value; break;
    case EN_R_STATUS:
        // The engine counts OPEN, CLOSED and ACTIVE from 1 and the model from 0, so code 3 becomes
        // 2. The range is checked before the cast.
        if (engine.status < EN_R_IS_OPEN || engine.status > EN_R_IS_ACTIVE)
            return ruleFailure(
                rule.id, QUuid(),
                QStringLiteral("EPANET returned an unsupported rule status premise"));
        premise.status = static_cast<HydraulicControlRuleStatus>(engine.status - 1);
        break;
    case EN_R_SETTING:
        // An index without a known type is passed as -1, which is no EPANET link type code.
        if (!setLinkSetting(references.linkTypes.value(engine.objectIndex, -1), engine.value,
                            premise.setting)) {
            appendImportWarning(
                result,
                QStringLiteral(
                    "Rule %1 contains a SETTING premise for a link type the current "
                    "ZARVO control-setting model cannot represent; the rule was not imported.")
                    .arg(rule.id),
                EntityType::Rule);
            // The returned status stays a success, so the rule is skipped and the import goes on.
            supported = false;
        }
        break;
    case EN_R_POWER:
        appendImportWarning(
            result,
            QStringLiteral(
                "Rule %1 contains a POWER premise that the EPANET 2.3 rule engine "
                "cannot execute through the ZARVO rule builder; the rule was not imported.")
                .arg(rule.id),
            EntityType::Rule);
        supported = false;
        break;
    // The time variables TIME, CLOCKTIME, FILLTIME and DRAINTIME end up here. A new variable code
    // admitted by premiseCodesSupported needs its own case, or it would be stored as a drain time.
    default: {
        const std::optional<quint64> seconds = engineSeconds(engine.value);
        if (!seconds)
            return ruleFailure(rule.id, QUuid(),
                               QStringLiteral("EPANET returned an invalid rule time value"));
        // Binds to the one optional that belongs to the variable, so the assignment below sets
        // that field alone.
        std::optional<quint64>& target = engine.variable == EN_R_TIME        ? premise.timeS
                                         : engine.variable == EN_R_CLOCKTIME ? premise.clockTimeS
                                         : engine.variable == EN_R_FILLTIME  ? premise.fillTimeS
                                                                             : premise.drainTimeS;
        target = *seconds;
        break;
    }
    }
    return makeEpanetSuccess();
}

// Appends to rule.premises only when the premise was read and can be represented; a failure or an
// unsupported premise leaves the list as it was.
HydraulicSimulationStatus importPremise(const EpanetProject& project, EpanetResultImport& result,
                                        const ImportReferences& references, int ruleIndex,
                                        int premiseIndex, HydraulicControlRule& rule,
                                        bool& supported)
{
    EnginePremise engine;
    const int code = EN_getpremise(project.handle(), ruleIndex, premiseIndex, &engine.logop,
                                   &engine.object, &engine.objectIndex, &engine.variable,
                                   &engine.relation, &engine.status, &engine.value);
    HydraulicSimulationStatus status =
        readFailure(project, code, QStringLiteral("EN_getpremise"),
                    QStringLiteral("Failed to read EPANET rule premise"), EntityType::Rule);
    if (!status.ok)
        return status;
    if (!premiseCodesSupported(premiseIndex, engine))
        return ruleFailure(
            rule.id, rule.uuid,
            QStringLiteral("EPANET returned an unsupported rule premise enum value"));
    HydraulicControlRulePremise premise;
    // The engine reports the first premise as AND; the model starts with IF.
    premise.logicalOperator =
        premiseIndex == 1 ? HydraulicControlRuleLogicalOperator::If
                          : static_cast<HydraulicControlRuleLogicalOperator>(engine.logop - 1);
    // Subtracting EN_R_NODE makes node 0, link 1 and system 2.
    premise.object = static_cast<HydraulicControlRuleObject>(engine.object - EN_R_NODE);
    premise.variable = static_cast<HydraulicControlRuleVariable>(engine.variable);
    premise.comparison = static_cast<HydraulicControlRuleOperator>(engine.relation);
    status = resolvePremiseObject(references, rule, engine, premise);
    // Checked before setPremiseValue, so that no unusable number gets into the premise. The check
    // also covers premises that go by status.
    if (status.ok)
        status = finiteInModelUnits(engine.value, EntityType::Rule, rule.id, rule.uuid,
                                    QStringLiteral("Rule %1").arg(rule.id),
                                    QStringLiteral("premise %1").arg(premiseIndex));
    if (!status.ok)
        return status;
    status = setPremiseValue(result, references, rule, engine, premise, supported);
    if (status.ok && supported)
        rule.premises.append(premise);
    return status;
}

// Fills action with a link and either a status or a setting. The caller may use it only if the
// returned status is ok and supported is still true.
HydraulicSimulationStatus importRuleAction(const EpanetProject& project, EpanetResultImport& result,
                                           const ImportReferences& references,
                                           const QString& ruleId, int ruleIndex, int actionIndex,
                                           bool elseAction, HydraulicControlRuleAction& action,
                                           bool& supported)
{
    supported = true;
    int linkIndex = 0;
    int statusCode = 0;
    double setting = statusActionSetting;
    const int code = elseAction ? EN_getelseaction(project.handle(), ruleIndex, actionIndex,
                                                   &linkIndex, &statusCode, &setting)
                                : EN_getthenaction(project.handle(), ruleIndex, actionIndex,
                                                   &linkIndex, &statusCode, &setting);
    const HydraulicSimulationStatus status = readFailure(
        project, code,
        elseAction ? QStringLiteral("EN_getelseaction") : QStringLiteral("EN_getthenaction"),
        QStringLiteral("Failed to read EPANET rule action"), EntityType::Rule);
    if (!status.ok)
        return status;
    // Both tables are needed: the UUID identifies the link in the model, and the type decides how
    // a numeric setting is stored.
    if (!references.linkUuidsByIndex.contains(linkIndex)
        || !references.linkTypes.contains(linkIndex)) {
        return resolveFailure(
            EntityType::Rule, ruleId, QUuid(),
            QStringLiteral("Could not resolve a link referenced by an imported rule action"));
    }
    action.linkUuid = references.linkUuidsByIndex.value(linkIndex);
    // Comes before the test for the mark, so a status action's -1e10 passes through this check as
    // well.
    const HydraulicSimulationStatus finite = finiteInModelUnits(
        setting, EntityType::Rule, ruleId, QUuid(), QStringLiteral("Rule %1").arg(ruleId),
        QStringLiteral("%1 action %2").arg(elseAction ? QStringLiteral("ELSE") : QStringLiteral("THEN")).arg(actionIndex));
    if (!finite.ok)
        return finite;
    // The mark decides which of the two outputs counts: with -1e10 the status code is used, with
    // any other number the setting is used and the status code is ignored.
    if (setting == statusActionSetting) {
        if (statusCode < EN_R_IS_OPEN || statusCode > EN_R_IS_ACTIVE)
            return ruleFailure(ruleId, QUuid(),
                               QStringLiteral("EPANET returned an unsupported rule action status"));
        action.status = static_cast<HydraulicControlRuleStatus>(statusCode - 1);
        return makeEpanetSuccess();
    }
    if (!setLinkSetting(references.linkTypes.value(linkIndex), setting, action.setting)) {
        appendImportWarning(
            result,
            QStringLiteral(
                "Rule %1 contains a numeric action setting for a link type the current "
                "ZARVO control-setting model cannot represent; the rule was not imported.")
                .arg(ruleId),
            EntityType::Rule);
        supported = false;
    }
    return makeEpanetSuccess();
}

// elseAction selects both the engine call and the list to fill, so the two cannot get mixed up. A
// count of 0, as for a rule without ELSE, leaves the list empty.
HydraulicSimulationStatus importActions(const EpanetProject& project, EpanetResultImport& result,
                                        const ImportReferences& references, int ruleIndex,
                                        int count, bool elseAction, HydraulicControlRule& rule,
                                        bool& supported)
{
    QList<HydraulicControlRuleAction>& target = elseAction ? rule.elseActions : rule.thenActions;
    // Engine indices start at 1. The loop ends at the first action that cannot be represented, so
    // a rule gets one warning rather than one per action.
    for (int actionIndex = 1; actionIndex <= count && supported; ++actionIndex) {
        HydraulicControlRuleAction action;
        const HydraulicSimulationStatus status =
            importRuleAction(project, result, references, rule.id, ruleIndex, actionIndex,
                             elseAction, action, supported);
        if (!status.ok)
            return status;
        if (supported)
            target.append(action);
    }
    return makeEpanetSuccess();
}

// The counts bound the loops over premises and actions in importRule.
struct RuleSummary {
    int premises = 0;
    int thenActions = 0;
    int elseActions = 0;
    double priority = 0.0;
};

HydraulicSimulationStatus readRuleHeader(const EpanetProject& project, int ruleIndex,
                                         HydraulicControlRule& rule, RuleSummary& summary)
{
    // Zero-filled, and passed on with its full size to textFromEngine.
    std::array<char, engineIdBufferSize> id{};
    int code = EN_getruleID(project.handle(), ruleIndex, id.data());
    HydraulicSimulationStatus status =
        readFailure(project, code, QStringLiteral("EN_getruleID"),
                    QStringLiteral("Failed to read EPANET rule ID"), EntityType::Rule);
    if (!status.ok)
        return status;
    rule.id = project.textFromEngine(id.data(), id.size());
    // The engine has no UUIDs, so each import gives the rule a new one; it must not be used to
    // recognise a rule across imports.
    rule.uuid = QUuid::createUuid();
    code = EN_getrule(project.handle(), ruleIndex, &summary.premises, &summary.thenActions,
                      &summary.elseActions, &summary.priority);
    status = readFailure(project, code, QStringLiteral("EN_getrule"),
                         QStringLiteral("Failed to read EPANET rule summary"), EntityType::Rule);
    // Runs even if EN_getrule failed; importRule then discards the rule because of the returned
    // status.
    rule.priority = summary.priority;
    return status;
}

// A rule the model cannot represent is left out with its warning; the next
// rule is read.
HydraulicSimulationStatus importRule(const EpanetProject& project, EpanetResultImport& result,
                                     const ImportReferences& references, int ruleIndex)
{
    HydraulicControlRule rule;
    RuleSummary summary;
    HydraulicSimulationStatus status = readRuleHeader(project, ruleIndex, rule, summary);
    if (!status.ok)
        return status;
    // Shared by the premise and action steps; once false, it stops the loops and skips the steps
    // that follow.
    bool supported = true;
    for (int premiseIndex = 1; premiseIndex <= summary.premises && supported; ++premiseIndex) {
        status =
            importPremise(project, result, references, ruleIndex, premiseIndex, rule, supported);
        if (!status.ok)
            return status;
    }
    if (supported)
        status = importActions(project, result, references, ruleIndex, summary.thenActions, false,
                               rule, supported);
    if (status.ok && supported)
        status = importActions(project, result, references, ruleIndex, summary.elseActions, true,
                               rule, supported);
    // For an unsupported rule the status returned here is a success, which is why importRules
    // carries on with the next one.
    if (!status.ok || !supported)
        return status;
    int enabled = 1;
    const int code = EN_getruleenabled(project.handle(), ruleIndex, &enabled);
    status =
        readFailure(project, code, QStringLiteral("EN_getruleenabled"),
                    QStringLiteral("Failed to read EPANET rule enabled state"), EntityType::Rule);
    if (!status.ok)
        return status;
    // Only the value 1 counts as enabled.
    rule.enabled = enabled == 1;
    // The single place where a rule enters the network, after every step that can fail or drop it.
    result.network.controlRules.append(rule);
    return makeEpanetSuccess();
}

} // namespace

// With three rules of which the second has a POWER premise, rules 1 and 3 are imported and a
// warning is added for rule 2. If reading rule 2 fails instead, rule 1 stays in the result, rule 3
// is not read and the failure is returned.
HydraulicSimulationStatus importRules(EpanetProject& project, EpanetResultImport& result,
                                      const ImportReferences& references)
{
    int count = 0;
    HydraulicSimulationStatus status =
        readCount(project, EN_RULECOUNT, QStringLiteral("EN_getcount(EN_RULECOUNT)"),
                  QStringLiteral("Failed to read EPANET rule count"), EntityType::Rule, count);
    if (!status.ok)
        return status;
    for (int ruleIndex = 1; ruleIndex <= count; ++ruleIndex) {
        status = importRule(project, result, references, ruleIndex);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

} // namespace epanet_inp_import

/*
 * Turns the model's simple controls and rules into EPANET ones. A simple control is resolved to a
 * link index, a setting and a trigger, then passed to the engine as numbers; a rule is first
 * written out as text in EPANET's rule language and then parsed by the engine. Both paths check
 * the model data before their first engine call, so a bad entry is refused with a message of its
 * own and leaves the project unchanged. Both depend on the ID tables, valve types and registry
 * indices filled when nodes and links were added. A finished control or rule is entered in the
 * registry as the last step.
 */
#include "simulation/epanet_network_builder.h"

#include "simulation/epanet_engine_time_limit.h"
#include "simulation/epanet_network_builder_support.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstring>

using namespace HydraulicSimulationStatusEnums;
using namespace EpanetNetworkBuilderSupport;

namespace {

// Exclusive bound for times of day: 86399 is the last accepted second, and 86400 is refused
// because it already belongs to the next day.
constexpr quint64 secondsPerDay = 86400;
// EN_addcontrol reads these settings as open and close.
constexpr double openSetting = 1e10;
// resolveControlActionSetting refuses negative model settings, so a numeric setting cannot be
// mistaken for this close marker.
constexpr double closeSetting = -1e10;

// Seventeen significant digits let a double survive the trip through text unchanged, at the price
// of output such as 0.10000000000000001 for 0.1. QString::number ignores the user's locale, so the
// decimal separator stays a point, as the rule parser needs.
QString ruleNumber(double value)
{
    return QString::number(value, 'g', 17);
}

// Reports problems found in the model data, before the engine is involved. Engine return codes go
// through processEpanetReturnCode instead, which also receives the name of the engine function.
HydraulicSimulationStatus controlFailure(const HydraulicControlSimple& control,
                                         Operation operation, const char* message)
{
    return makeEpanetStatus(Stage::AddControl, operation, EntityType::Control, control.id,
                            control.uuid, QString::fromLatin1(message));
}

// Rule counterpart of controlFailure. It also reports two findings made after engine calls that
// themselves succeeded: an unexpected rule count and a changed rule ID.
HydraulicSimulationStatus ruleFailure(const HydraulicControlRule& rule, Operation operation,
                                      const char* message)
{
    return makeEpanetStatus(Stage::AddRule, operation, EntityType::Rule, rule.id, rule.uuid,
                            QString::fromLatin1(message));
}

// Checks the pairing of object and variable alone. Conditions that depend on the entity, such as a
// fill time needing a tank, are tested in rulePremiseObject. Demand is valid for a node and for
// the whole system; Power is accepted for no object.
bool variableAllowed(HydraulicControlRuleObject object, HydraulicControlRuleVariable variable)
{
    using Variable = HydraulicControlRuleVariable;
    // There is no default branch, so the compiler can warn about a new enumerator, and a value
    // outside the enum falls through to false.
    switch (object) {
    case HydraulicControlRuleObject::Node:
        return variable == Variable::Demand || variable == Variable::Head
            || variable == Variable::Grade || variable == Variable::Level
            || variable == Variable::Pressure || variable == Variable::FillTime
            || variable == Variable::DrainTime;
    case HydraulicControlRuleObject::Link:
        return variable == Variable::Flow || variable == Variable::Status
            || variable == Variable::Setting;
    case HydraulicControlRuleObject::System:
        return variable == Variable::Demand || variable == Variable::Time
            || variable == Variable::ClockTime;
    }
    return false;
}

// A status is a word rather than a quantity, so ordering comparisons such as "less than" have no
// meaning for it.
bool isStatusComparison(HydraulicControlRuleOperator comparison)
{
    using Operator = HydraulicControlRuleOperator;
    return comparison == Operator::Equal || comparison == Operator::NotEqual
        || comparison == Operator::Is || comparison == Operator::Not;
}

} // namespace

// Tries pipes, pumps and valves in turn, since a model reference does not say which kind of link
// it means. An empty string counts as absent.
bool EpanetNetworkBuilder::resolveLinkId(const QUuid& link, QString& id) const
{
    for (const EpanetBackendIds* ids : {&pipeIds, &pumpIds, &valveIds}) {
        const QString found = ids->value(link);
        if (!found.isEmpty()) {
            id = found;
            return true;
        }
    }
    return false;
}

// Searches the registry in the same order as resolveLinkId but returns the number the engine API
// takes. The indices must be current when this runs: an outdated one would pass the test and point
// to another link.
bool EpanetNetworkBuilder::resolveLinkIndex(const QUuid& link, int& index) const
{
    index = 0;
    for (const UuidIndexTable* indices :
         {&registry.pipeIndices, &registry.pumpIndices, &registry.valveIndices}) {
        index = indices->value(link, 0);
        if (index != 0)
            break;
    }
    return index > 0;
}

// Picks the one field that fits the controlled link and reads it. For a PRV, a setting holding
// just a pressure head of 30 gives 30, while one holding just a flow is refused, because the flow
// would otherwise reach the engine as a pressure.
bool EpanetNetworkBuilder::resolveControlLinkSetting(const QUuid& link,
                                                     const HydraulicControlLinkSetting& setting,
                                                     double& value) const
{
    // Requiring a single value keeps a second, contradictory quantity from being silently ignored.
    if (controlLinkSettingValueCount(setting) != 1)
        return false;
    // Stays null for links without a numeric setting: pipes, GPVs and unknown links. The shared
    // test after the switch then refuses them together with a fitting field that is empty.
    const std::optional<double>* quantity = nullptr;
    if (pumpIds.contains(link)) {
        quantity = &setting.pumpSpeed;
    } else if (valveTypes.contains(link)) {
        switch (valveTypes.value(link)) {
        case HydraulicLinkValveType::PRV:
        case HydraulicLinkValveType::PSV:
        case HydraulicLinkValveType::PBV:
            quantity = &setting.valvePressureHeadM;
            break;
        case HydraulicLinkValveType::FCV:
            quantity = &setting.valveFlowM3PerH;
            break;
        case HydraulicLinkValveType::TCV:
            quantity = &setting.valveLossCoefficient;
            break;
        case HydraulicLinkValveType::PCV:
            quantity = &setting.valvePositionPercent;
            break;
        // A GPV follows a head-loss curve, so no scalar field corresponds to it and the pointer
        // stays null.
        case HydraulicLinkValveType::GPV:
            break;
        }
    }
    if (quantity == nullptr || !quantity->has_value())
        return false;
    value = **quantity;
    // The output is already written here, even if it is infinite or NaN; the return value alone
    // tells whether it may be used.
    return std::isfinite(value);
}

// Reads the field that belongs to the premise's variable, so a value stored under another quantity
// is not picked up. A Pressure premise whose number sits in levelM finds pressureM empty and
// fails. Callers still have to test for finiteness, because read does not.
bool EpanetNetworkBuilder::resolveRulePremiseValue(const HydraulicControlRulePremise& premise,
                                                   double& value) const
{
    if (rulePremiseNumericValueCount(premise) != 1)
        return false;
    // Generic because the optional fields need not share one type; the cast brings them to double.
    const auto read = [&value](const auto& slot) {
        if (!slot.has_value())
            return false;
        value = double(*slot);
        return true;
    };
    using Variable = HydraulicControlRuleVariable;
    switch (premise.variable) {
    case Variable::Demand:
        return read(premise.demandM3PerH);
    // Head and Grade are two rule keywords for one model quantity, so both read headM.
    case Variable::Head:
    case Variable::Grade:
        return read(premise.headM);
    case Variable::Level:
        return read(premise.levelM);
    case Variable::Pressure:
        return read(premise.pressureM);
    case Variable::Flow:
        return read(premise.flowM3PerH);
    // The fitting field depends on the referenced link, so this goes through the same selection as
    // control actions and inherits its finiteness test.
    case Variable::Setting:
        return resolveControlLinkSetting(premise.entityUuid, premise.setting, value);
    case Variable::Power:
        return read(premise.powerKw);
    case Variable::Time:
        return read(premise.timeS);
    case Variable::ClockTime:
        return read(premise.clockTimeS);
    case Variable::FillTime:
        return read(premise.fillTimeS);
    case Variable::DrainTime:
        return read(premise.drainTimeS);
    // A status has no numeric form. rulePremiseValueText deals with it before calling this method.
    case Variable::Status:
        break;
    }
    return false;
}

// Resolves the type, link, setting and trigger first and calls the engine last, so a control with
// bad model data adds nothing to the project. The first failing step decides the diagnostic.
HydraulicSimulationStatus EpanetNetworkBuilder::addControlSimple(
    const HydraulicControlSimple& control)
{
    int type = 0;
    if (!resolveSimpleControlType(control.type, type))
        return controlFailure(control, Operation::AddControl, "Unsupported simple control type");
    int link = 0;
    if (!resolveLinkIndex(control.linkUuid, link))
        return controlFailure(control, Operation::ResolveEntity,
                              "Could not resolve the link controlled by the simple control");
    double setting = 0.0;
    const HydraulicSimulationStatus action = resolveControlActionSetting(control, setting);
    if (!action.ok)
        return action;
    int node = 0;
    double level = 0.0;
    const HydraulicSimulationStatus trigger = resolveControlTrigger(control, node, level);
    if (!trigger.ok)
        return trigger;
    // The engine function runs while the arguments are evaluated, so this receives its finished
    // return code and adds the control's identity to the resulting status.
    const auto engineCall = [&](int code, Operation operation, const char* function,
                                const char* message) {
        return processEpanetReturnCode(project, code, Stage::AddControl, operation,
                                       QString::fromLatin1(function), EntityType::Control,
                                       control.id, control.uuid, QString::fromLatin1(message));
    };
    // Receives the index of the new control, which the next call and the registry both need.
    int index = 0;
    HydraulicSimulationStatus status =
        engineCall(EN_addcontrol(project.handle(), type, link, setting, node, level, &index),
                   Operation::AddControl, "EN_addcontrol", "Failed to add simple hydraulic control");
    if (!status.ok)
        return status;
    // EN_addcontrol has no parameter for the enabled state, so it takes a second call on the index
    // just returned. Disabled controls are therefore added as well and keep their place in the
    // numbering.
    status = engineCall(EN_setcontrolenabled(project.handle(), index, control.enabled ? 1 : 0),
                        Operation::SetEntityMetadata, "EN_setcontrolenabled",
                        "Failed to set simple hydraulic control enabled state");
    if (!status.ok)
        return status;
    // Recorded last, so an entry means that both engine calls succeeded.
    registry.simpleControlIndices.insert(control.uuid, index);
    return makeEpanetSuccess();
}

// Folds the action and its optional number into the single setting that EN_addcontrol accepts: a
// marker for open or close, or else the model's value.
HydraulicSimulationStatus EpanetNetworkBuilder::resolveControlActionSetting(
    const HydraulicControlSimple& control, double& setting) const
{
    switch (control.action) {
    case HydraulicControlActionType::Open:
        // A number beside OPEN would be lost, since the marker takes its place, so the
        // contradiction is refused.
        if (controlLinkSettingValueCount(control.setting) != 0)
            return controlFailure(control, Operation::AddControl,
                                  "OPEN simple control action must not define a numeric setting");
        setting = openSetting;
        return makeEpanetSuccess();
    case HydraulicControlActionType::Close:
        if (controlLinkSettingValueCount(control.setting) != 0)
            return controlFailure(control, Operation::AddControl,
                                  "CLOSE simple control action must not define a numeric setting");
        setting = closeSetting;
        return makeEpanetSuccess();
    // Remaining actions must carry a number that fits the link. The resolver has already excluded
    // infinity and NaN, and it runs first in the condition, so the sign test sees a value that was
    // really read.
    default:
        if (!resolveControlLinkSetting(control.linkUuid, control.setting, setting) || setting < 0.0)
            return controlFailure(control, Operation::AddControl,
                                  "Simple control setting does not match the controlled pump or "
                                  "valve");
        return makeEpanetSuccess();
    }
}

// Produces the last two arguments of EN_addcontrol. What the level means depends on the trigger:
// seconds for a time, pressure head for a junction, water level for a tank or reservoir.
HydraulicSimulationStatus EpanetNetworkBuilder::resolveControlTrigger(
    const HydraulicControlSimple& control, int& node, double& level) const
{
    switch (control.type) {
    case HydraulicControlSimpleType::AfterElapsedTime:
    case HydraulicControlSimpleType::AtTimeOfDay: {
        const bool ofDay = control.type == HydraulicControlSimpleType::AtTimeOfDay;
        const quint64 seconds = ofDay ? control.triggerTimeOfDayS : control.triggerElapsedTimeS;
        // Compared as an integer before the conversion to double, so an oversized time is reported
        // here and does not reach the engine.
        if (seconds > kMaximumEngineTimeS)
            return controlFailure(control, Operation::AddControl,
                                  "Simple control trigger time exceeds the EPANET time range");
        // Applies to time-of-day triggers alone. An elapsed time of 90000 s (25 h) passes, while
        // the same number as a time of day is refused.
        if (ofDay && seconds >= secondsPerDay)
            return controlFailure(control, Operation::AddControl,
                                  "Time-of-day control trigger must be within one day");
        // Time triggers watch no node, and 0 is free to say so because engine node indices start
        // at 1.
        node = 0;
        level = double(seconds);
        return makeEpanetSuccess();
    }
    default:
        break;
    }
    // The node's kind decides which model field is read, so the junction table is asked first. For
    // a junction triggerPressureHeadM counts and triggerWaterLevelM is ignored; for the other
    // kinds it is the reverse.
    node = registry.junctionIndices.value(control.triggerNodeUuid, 0);
    if (node != 0) {
        if (!std::isfinite(control.triggerPressureHeadM))
            return controlFailure(control, Operation::AddControl,
                                  "Simple control trigger pressure head must be finite");
        level = control.triggerPressureHeadM;
        return makeEpanetSuccess();
    }
    node = registry.tankIndices.value(control.triggerNodeUuid, 0);
    if (node == 0)
        node = registry.reservoirIndices.value(control.triggerNodeUuid, 0);
    // Reached when none of the three tables knows the node, including when a level control names
    // no node at all.
    if (node == 0)
        return controlFailure(control, Operation::ResolveEntity,
                              "A level control trigger must reference a junction, reservoir, or "
                              "tank");
    if (!std::isfinite(control.triggerWaterLevelM))
        return controlFailure(control, Operation::AddControl,
                              "Simple control trigger water level must be finite");
    level = control.triggerWaterLevelM;
    return makeEpanetSuccess();
}

// Builds the statement line by line in the order the rule language demands: RULE, premises, THEN
// actions, ELSE actions, PRIORITY. Lines are collected locally and joined at the end, so a failure
// halfway leaves no partial text with the caller.
HydraulicSimulationStatus EpanetNetworkBuilder::buildControlRuleText(
    const HydraulicControlRule& rule, QString& text) const
{
    if (rule.premises.isEmpty())
        return ruleFailure(rule, Operation::AddRule, "Control rule requires at least one premise");
    if (rule.thenActions.isEmpty())
        return ruleFailure(rule, Operation::AddRule,
                           "Control rule requires at least one THEN action");
    // A rule without a priority gets 0, and the PRIORITY line is written in that case too, as
    // "PRIORITY 0".
    const double priority = rule.priority.value_or(0.0);
    if (!std::isfinite(priority))
        return ruleFailure(rule, Operation::AddRule, "Control rule priority must be finite");
    // The ID is placed in the text as it stands; addControlRule later compares it with the ID the
    // engine reports back.
    QStringList lines{QStringLiteral("RULE %1").arg(rule.id)};
    for (qsizetype i = 0; i < rule.premises.size(); ++i) {
        QString line;
        const HydraulicSimulationStatus status =
            rulePremiseLine(rule, rule.premises.at(i), i == 0, line);
        if (!status.ok)
            return status;
        lines.append(line);
    }
    HydraulicSimulationStatus status =
        appendRuleActionLines(rule, rule.thenActions, QStringLiteral("THEN"), lines);
    if (!status.ok)
        return status;
    // An empty ELSE list adds no line, so the keyword appears just when there is an action to
    // follow it.
    status = appendRuleActionLines(rule, rule.elseActions, QStringLiteral("ELSE"), lines);
    if (!status.ok)
        return status;
    lines.append(QStringLiteral("PRIORITY %1").arg(ruleNumber(priority)));
    text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return makeEpanetSuccess();
}

// Joins five parts in fixed order: logical word, object, variable, comparison, value. The object
// is resolved before the value, so an unknown entity is reported as such and not as an unsuitable
// value.
HydraulicSimulationStatus EpanetNetworkBuilder::rulePremiseLine(
    const HydraulicControlRule& rule, const HydraulicControlRulePremise& premise, bool first,
    QString& line) const
{
    const bool isIf = premise.logicalOperator == HydraulicControlRuleLogicalOperator::If;
    // One comparison catches both mistakes: a first premise that is not IF, and a later premise
    // that is. Either would break the rule's structure.
    if (first != isIf)
        return ruleFailure(rule, Operation::AddRule,
                           "The first control-rule premise must use IF and later premises must "
                           "use AND or OR");
    const QString logical = ruleLogicalOperatorText(premise.logicalOperator);
    const QString variable = ruleVariableText(premise.variable);
    const QString comparison = ruleComparisonText(premise.comparison);
    // An empty string from the text helpers marks an enum value without a keyword. Joining it
    // would leave a gap in the line and shift the words the parser sees.
    if (logical.isEmpty() || variable.isEmpty() || comparison.isEmpty())
        return ruleFailure(rule, Operation::AddRule,
                           "Control rule contains an unsupported premise enum value");
    QString object;
    HydraulicSimulationStatus status = rulePremiseObject(rule, premise, object);
    if (!status.ok)
        return status;
    QString value;
    status = rulePremiseValueText(rule, premise, value);
    if (!status.ok)
        return status;
    line = QStringList{logical, object, variable, comparison, value}.join(QLatin1Char(' '));
    return makeEpanetSuccess();
}

// Writes the object part of a premise and confirms that the variable suits it. The specific checks
// come before the general one so that their more precise messages win.
HydraulicSimulationStatus EpanetNetworkBuilder::rulePremiseObject(
    const HydraulicControlRule& rule, const HydraulicControlRulePremise& premise,
    QString& object) const
{
    using Variable = HydraulicControlRuleVariable;
    switch (premise.object) {
    case HydraulicControlRuleObject::Node: {
        const QString id = nodeIds.value(premise.entityUuid);
        if (id.isEmpty())
            return ruleFailure(rule, Operation::ResolveEntity,
                               "Could not resolve a node referenced by a control-rule premise");
        // variableAllowed accepts fill and drain time for nodes in general. Only the registry can
        // tell whether this particular node is a tank, so that condition is tested here.
        const bool tankTime =
            premise.variable == Variable::FillTime || premise.variable == Variable::DrainTime;
        if (tankTime && !registry.tankIndices.contains(premise.entityUuid))
            return ruleFailure(rule, Operation::AddRule,
                               "FILLTIME and DRAINTIME premises require a tank");
        object = QStringLiteral("NODE %1").arg(id);
        break;
    }
    case HydraulicControlRuleObject::Link: {
        QString id;
        if (!resolveLinkId(premise.entityUuid, id))
            return ruleFailure(rule, Operation::ResolveEntity,
                               "Could not resolve a link referenced by a control-rule premise");
        // The general check below would refuse Power as well, but without saying that the engine
        // is the reason.
        if (premise.variable == Variable::Power)
            return ruleFailure(rule, Operation::AddRule,
                               "Pump POWER control-rule premises are not supported by the EPANET "
                               "2.3 rule engine");
        object = QStringLiteral("LINK %1").arg(id);
        break;
    }
    case HydraulicControlRuleObject::System:
        // SYSTEM has no place for an ID in the text, so a reference given here would vanish
        // without notice.
        if (!premise.entityUuid.isNull())
            return ruleFailure(rule, Operation::AddRule,
                               "A SYSTEM premise must not reference an entity UUID");
        object = QStringLiteral("SYSTEM");
        break;
    }
    // Covers the three object kinds together. An object value outside the enum passes the switch
    // with an empty text and is stopped here, since variableAllowed returns false for it.
    if (!variableAllowed(premise.object, premise.variable))
        return ruleFailure(rule, Operation::AddRule,
                           "Control-rule variable is not valid for its object type");
    return makeEpanetSuccess();
}

// Writes the right-hand side of the comparison. A premise carries either a status word or one
// number, and a mixture is refused in both branches.
HydraulicSimulationStatus EpanetNetworkBuilder::rulePremiseValueText(
    const HydraulicControlRule& rule, const HydraulicControlRulePremise& premise,
    QString& value) const
{
    using Variable = HydraulicControlRuleVariable;
    if (premise.variable == Variable::Status) {
        if (!premise.status.has_value() || rulePremiseNumericValueCount(premise) != 0)
            return ruleFailure(rule, Operation::AddRule,
                               "A STATUS premise requires one status value and no numeric value");
        if (!isStatusComparison(premise.comparison))
            return ruleFailure(rule, Operation::AddRule,
                               "A STATUS premise only supports equality or inequality comparisons");
        value = ruleStatusText(*premise.status);
        return makeEpanetSuccess();
    }
    double number = 0.0;
    // The order matters: number holds a real value only after resolveRulePremiseValue has
    // succeeded, so the finiteness test comes last. That test is needed because the plain fields
    // are read without one.
    if (premise.status.has_value() || !resolveRulePremiseValue(premise, number)
        || !std::isfinite(number))
        return ruleFailure(rule, Operation::AddRule,
                           "A numeric control-rule premise requires the quantity-specific value "
                           "for its selected variable");
    const bool clockTime = premise.variable == Variable::ClockTime;
    // These limits compare seconds, so they have to stand before the conversion to hours.
    if ((premise.variable == Variable::Time || clockTime) && number > double(kMaximumEngineTimeS))
        return ruleFailure(rule, Operation::AddRule,
                           "Control-rule time value exceeds the EPANET time range");
    if (clockTime && number >= double(secondsPerDay))
        return ruleFailure(rule, Operation::AddRule,
                           "CLOCKTIME premise value must be within one day");
    // The rule language states every time in hours.
    value = ruleNumber(isTimeRuleVariable(premise.variable) ? number / 3600.0 : number);
    return makeEpanetSuccess();
}

// Serves both THEN and ELSE. The keyword opens the first line and AND continues the list, so two
// THEN actions on P1 and P2 start with "THEN LINK P1" and "AND LINK P2".
HydraulicSimulationStatus EpanetNetworkBuilder::appendRuleActionLines(
    const HydraulicControlRule& rule, const QList<HydraulicControlRuleAction>& actions,
    const QString& keyword, QStringList& lines) const
{
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const HydraulicControlRuleAction& action = actions.at(i);
        QString link;
        if (!resolveLinkId(action.linkUuid, link))
            return ruleFailure(rule, Operation::ResolveEntity,
                               "Could not resolve a link referenced by a control-rule action");
        // Shared by two cases: a status accompanied by a number, and no status with a setting that
        // is missing, ambiguous or meant for another kind of link.
        const char* exactlyOne =
            "A control-rule action must define exactly one status or quantity-specific setting";
        QString variable;
        QString value;
        if (action.status.has_value()) {
            if (controlLinkSettingValueCount(action.setting) != 0)
                return ruleFailure(rule, Operation::AddRule, exactlyOne);
            // ACTIVE describes a valve that is regulating by its setting, a state pipes and pumps
            // do not have.
            if (*action.status == HydraulicControlRuleStatus::Active
                && !registry.valveIndices.contains(action.linkUuid))
                return ruleFailure(rule, Operation::AddRule, "An ACTIVE rule action requires a valve");
            variable = QStringLiteral("STATUS");
            value = ruleStatusText(*action.status);
        } else {
            double setting = 0.0;
            if (!resolveControlLinkSetting(action.linkUuid, action.setting, setting))
                return ruleFailure(rule, Operation::AddRule, exactlyOne);
            // The resolver guarantees a finite number but lets negative ones through, so the sign
            // is checked separately.
            if (setting < 0.0)
                return ruleFailure(rule, Operation::AddRule,
                                   "A control-rule action setting must be finite and non-negative");
            variable = QStringLiteral("SETTING");
            value = ruleNumber(setting);
        }
        // With a status absent and a pump speed of 1.5 on P1, the first THEN action reads "THEN
        // LINK P1 SETTING = 1.5".
        lines.append(QStringLiteral("%1 LINK %2 %3 = %4")
                         .arg(i == 0 ? keyword : QStringLiteral("AND"), link, variable, value));
    }
    return makeEpanetSuccess();
}

// EN_addrule reports no index, so the method derives it from the rule count before and after the
// call, then reads the ID back to confirm that the engine stored the rule under the model's name.
// The registry is written after these checks, so its entry refers to a confirmed rule.
HydraulicSimulationStatus EpanetNetworkBuilder::addControlRule(const HydraulicControlRule& rule)
{
    QString text;
    HydraulicSimulationStatus status = buildControlRuleText(rule, text);
    if (!status.ok)
        return status;
    const auto engineCall = [&](int code, Operation operation, const char* function,
                                const char* message) {
        return processEpanetReturnCode(project, code, Stage::AddRule, operation,
                                       QString::fromLatin1(function), EntityType::Rule, rule.id,
                                       rule.uuid, QString::fromLatin1(message));
    };
    int before = 0;
    status = engineCall(EN_getcount(project.handle(), EN_RULECOUNT, &before),
                        Operation::ResolveEntity, "EN_getcount(EN_RULECOUNT)",
                        "Failed to read the control-rule count before adding a rule");
    if (!status.ok)
        return status;
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid while the engine parses the text.
    status = engineCall(EN_addrule(project.handle(), text.toUtf8().constData()),
                        Operation::AddRule, "EN_addrule", "Failed to add hydraulic control rule");
    if (!status.ok)
        return status;
    int after = 0;
    status = engineCall(EN_getcount(project.handle(), EN_RULECOUNT, &after),
                        Operation::ResolveEntity, "EN_getcount(EN_RULECOUNT)",
                        "Failed to resolve the newly added control-rule index");
    if (!status.ok)
        return status;
    // With 4 rules before, the count must now be 5, and 5 is then the new rule's index. Another
    // difference would leave no certain index to work with.
    if (after != before + 1)
        return ruleFailure(rule, Operation::ResolveEntity,
                           "EPANET did not add exactly one control rule");
    const int index = after;
    // Room for an EPANET ID of 31 characters and its terminator. Zero filling keeps the content
    // defined.
    std::array<char, 32> buffer{};
    status = engineCall(EN_getruleID(project.handle(), index, buffer.data()),
                        Operation::ResolveEntity, "EN_getruleID",
                        "Failed to read the newly added control-rule ID");
    if (!status.ok)
        return status;
    // strnlen bounds the scan to the buffer, so the length is right even if no terminator were
    // found.
    const QString engineId =
        QString::fromUtf8(buffer.data(), qsizetype(strnlen(buffer.data(), buffer.size())));
    // The comparison is exact and case-sensitive, and it runs before the enabled flag and the
    // registry entry, so a rejected rule leaves no index behind.
    if (engineId != rule.id) {
        // The engine shortened the ID; a rule under another name must not stay.
        EN_deleterule(project.handle(), index);
        return ruleFailure(rule, Operation::AddRule,
                           "EPANET returned a control-rule ID different from the model rule ID");
    }
    // The rule text says nothing about the enabled state, so it is set separately. A disabled rule
    // still exists in the engine and counts in the numbering.
    status = engineCall(EN_setruleenabled(project.handle(), index, rule.enabled ? 1 : 0),
                        Operation::SetEntityMetadata, "EN_setruleenabled",
                        "Failed to set hydraulic control-rule enabled state");
    if (!status.ok)
        return status;
    // Later rules rely on EN_RULECOUNT and not on this table, so a rule that failed earlier does
    // not disturb their indices.
    registry.ruleIndices.insert(rule.uuid, index);
    return makeEpanetSuccess();
}

/*
 * Turns the text of an epanet-js raw rule into a HydraulicControlRule and appends it to the
 * network in the conversion result. importRawRule cuts the template into keyword statements, then
 * a small state machine sends each one to the premise or the action importer. Those match the text
 * with regular expressions, resolve {{n}} placeholders to entity UUIDs through the asset
 * references and the id map, and convert values from the project's units. Failure travels up as
 * false or an empty optional and drops the whole rule, so no half-translated rule reaches the
 * network. Some failures also append an error to the result, which stays there after the rule is
 * dropped.
 */
#include "import/epanet_js_controls.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_units.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

using namespace EpanetJsConversionCommon;
using EpanetJsControls::appendControlsError;
using EpanetJsControls::RawRuleStatement;
using Variable = HydraulicControlRuleVariable;
using Object = HydraulicControlRuleObject;

// IS NOT has to stand before IS: otherwise "STATUS IS NOT OPEN" would match with IS as the
// comparison and "NOT OPEN" as the value. The outer parentheses are a capture group of their own,
// so each pattern that embeds this one must count it when numbering its groups.
const QString comparison_pattern = QStringLiteral(R"((IS\s+NOT|<=|>=|<>|!=|=|<|>|IS|BELOW|ABOVE))");
// Uses only non-capturing groups, so embedding it in the action pattern does not shift that
// pattern's group numbers. It accepts forms such as "5", "5.", ".5" and "-1.2e3".
const QString number_pattern = QStringLiteral(R"([-+]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][-+]?\d+)?)");

// Rule text may be in any case. Captures keep the case as written, which is why the token lookups
// convert to upper case before they compare.
QRegularExpression caseless(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

// Gives an empty string when the project has no unit under the key; the conversion functions then
// receive that empty unit.
QString unitOf(const QJsonObject& settings, const char* key)
{
    return firstUnit(projectUnitsObject(settings), {QLatin1String(key)});
}

// Decides both which tables of the id map are searched and whether a premise is about a node or a
// link. Every other word counts as a link, so callers must have matched the token against their
// own pattern first.
bool isNodeToken(const QString& token)
{
    static const QStringList nodes = {"NODE", "JUNCTION", "RESERVOIR", "TANK"};
    return nodes.contains(token.trimmed().toUpper());
}

// Compares case-sensitively and relies on rawRuleStatements having put the keyword in upper case.
std::optional<HydraulicControlRuleLogicalOperator> logicalOperator(const QString& keyword)
{
    if (keyword == QLatin1String("IF"))
        return HydraulicControlRuleLogicalOperator::If;
    if (keyword == QLatin1String("AND"))
        return HydraulicControlRuleLogicalOperator::And;
    if (keyword == QLatin1String("OR"))
        return HydraulicControlRuleLogicalOperator::Or;
    return std::nullopt;
}

// Result units match the fields numericField points to: m3/h for flows, metres for the rest.
// Pressure becomes a head, which is why the network's specific gravity is needed. Both switches
// must cover the same variables, or a value would have a field but no conversion, or the reverse.
std::optional<double> convertedValue(Variable variable, double value, const QJsonObject& settings,
    const EpanetJsProjectConversionResult& result)
{
    switch (variable) {
    case Variable::Demand:
    case Variable::Flow:
        return EpanetJsUnits::flowToM3PerH(value, unitOf(settings, "flow"));
    case Variable::Head:
    case Variable::Grade:
        return EpanetJsUnits::lengthToM(value, unitOf(settings, "head"));
    case Variable::Level:
        return EpanetJsUnits::lengthToM(value, unitOf(settings, "level"));
    case Variable::Pressure:
        return EpanetJsUnits::pressureToHeadM(value, unitOf(settings, "pressure"), result.network.specificGravity);
    default:
        return std::nullopt;
    }
}

// The pointer leads into the caller's premise, so it is valid only as long as that premise is.
// Null means the variable has no plain numeric field.
std::optional<double>* numericField(HydraulicControlRulePremise& premise)
{
    switch (premise.variable) {
    case Variable::Demand:
        return &premise.demandM3PerH;
    case Variable::Flow:
        return &premise.flowM3PerH;
    case Variable::Head:
    case Variable::Grade:
        return &premise.headM;
    case Variable::Level:
        return &premise.levelM;
    case Variable::Pressure:
        return &premise.pressureM;
    default:
        return nullptr;
    }
}

// A null result is how assignRawRulePremiseValue learns that the variable is not a time and goes
// on to read the value as a number.
std::optional<quint64>* timeField(HydraulicControlRulePremise& premise)
{
    switch (premise.variable) {
    case Variable::Time:
        return &premise.timeS;
    case Variable::ClockTime:
        return &premise.clockTimeS;
    case Variable::FillTime:
        return &premise.fillTimeS;
    case Variable::DrainTime:
        return &premise.drainTimeS;
    default:
        return nullptr;
    }
}

// Walks the statements; false at the first that cannot be translated.
bool importStatements(const QList<RawRuleStatement>& statements, const QJsonArray& references,
    const QJsonObject& settings, HydraulicControlRule& rule, EpanetJsProjectConversionResult& result)
{
    enum class Section { Premises, Then, Else };
    // AND is the one keyword whose meaning depends on what came before: another premise before
    // THEN, another action after THEN or ELSE. The section remembers which list it continues.
    Section section = Section::Premises;
    bool thenSeen = false;
    for (const RawRuleStatement& statement : statements) {
        const QString& keyword = statement.keyword;
        bool ok = true;
        // The statement replaces the flag importRawRule took from the JSON object, and the last
        // such statement wins.
        if (keyword == QLatin1String("DISABLED") || keyword == QLatin1String("ENABLED")) {
            rule.enabled = keyword == QLatin1String("ENABLED");
        } else if (keyword == QLatin1String("PRIORITY")) {
            // PRIORITY without a finite number rejects the rule instead of falling back to the
            // default of 0.
            rule.priority = cNumber(statement.text);
            ok = rule.priority.has_value();
        } else if (keyword == QLatin1String("THEN")) {
            ok = EpanetJsControls::importRawRuleAction(statement, references, settings, rule.id, rule.thenActions,
                result);
            section = Section::Then;
            thenSeen = true;
        } else if (keyword == QLatin1String("ELSE")) {
            // The && keeps an ELSE that comes before any THEN from being read as an action; such a
            // rule is rejected.
            ok = thenSeen
                && EpanetJsControls::importRawRuleAction(
                    statement, references, settings, rule.id, rule.elseActions, result);
            section = Section::Else;
        } else if (keyword == QLatin1String("AND") && section != Section::Premises) {
            // The conditional yields a reference to one of the rule's own lists, so the importer
            // appends to the rule and not to a copy.
            ok = EpanetJsControls::importRawRuleAction(statement, references, settings, rule.id,
                section == Section::Then ? rule.thenActions : rule.elseActions, result);
        } else if (keyword != QLatin1String("RULE")) {
            // Takes IF, OR and an AND that precedes THEN. An IF or OR after the actions have begun
            // fails here, because the section is no longer Premises. RULE is passed over, since
            // ruleName has already read it.
            ok = section == Section::Premises
                && EpanetJsControls::importRawRulePremise(statement, references, settings, rule.id, rule, result);
        }
        // The rule may be partly filled at this point; the caller has to discard it.
        if (!ok)
            return false;
    }
    return true;
}

// The name of the one named RULE statement; no value for a second one.
std::optional<QString> ruleName(const QList<RawRuleStatement>& statements, qint64 position)
{
    QString name;
    for (const RawRuleStatement& statement : statements) {
        if (statement.keyword != QLatin1String("RULE"))
            continue;
        // Only a RULE with a name blocks a later one, so a bare RULE followed by a named one still
        // gives that name.
        if (!name.isEmpty())
            return std::nullopt;
        // Only the first word counts: "RULE North pump" is named "North".
        name = statement.text.section(QRegularExpression(QStringLiteral(R"(\s+)")), 0, 0).trimmed();
    }
    // Positions count from 0 but generated names from 1, so an unnamed rule at position 0 becomes
    // RAW_RULE_1.
    return name.isEmpty() ? QStringLiteral("RAW_RULE_%1").arg(position + 1) : name;
}

} // namespace

namespace EpanetJsControls {

// A statement runs from its keyword to the next keyword, not to the end of the line. "RULE 1",
// then "IF TANK {{4}} LEVEL > 5 ; high" on the next line, gives {RULE, "1"} and {IF, "TANK {{4}}
// LEVEL > 5"}. Text before the first keyword lands in no statement.
QList<RawRuleStatement> rawRuleStatements(const QString& templateText)
{
    QStringList parts;
    for (const QString& line : templateText.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        // Comments are cut per line before the lines are joined; after joining, one semicolon
        // would swallow the rest of the rule.
        const QString code = line.section(QLatin1Char(';'), 0, 0).trimmed();
        if (!code.isEmpty())
            parts.append(code);
    }
    static const QString keywords = QStringLiteral("RULE|IF|THEN|ELSE|AND|OR|PRIORITY|DISABLED|ENABLED");
    // The lazy text group stops at the lookahead, which leaves the next keyword unconsumed for the
    // following match. The second keyword list is non-capturing, so group 2 remains the text; it
    // is empty for a keyword that stands alone.
    static const QRegularExpression statement = caseless(
        QStringLiteral(R"(\b(%1)\b(?:\s+(.+?))?(?=\b(?:%1)\b|$))").arg(keywords));
    QList<RawRuleStatement> statements;
    QRegularExpressionMatchIterator matches = statement.globalMatch(parts.join(QLatin1Char(' ')));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        statements.append({match.captured(1).trimmed().toUpper(), match.captured(2).trimmed()});
    }
    return statements;
}

// Returns true only when the rule was appended. On false the network's rules are unchanged, but
// errors may have been added to the result.
bool importRawRule(const QJsonObject& ruleObject, qint64 position, const QJsonObject& settings,
    EpanetJsProjectConversionResult& result)
{
    const QList<RawRuleStatement> statements =
        rawRuleStatements(ruleObject.value(QStringLiteral("template")).toString().trimmed());
    if (statements.isEmpty())
        return false;
    const std::optional<QString> name = ruleName(statements, position);
    if (!name)
        return false;
    HydraulicControlRule rule;
    rule.id = *name;
    // Derived from the network UUID and the rule's position, so importing the same project again
    // gives the same UUID, and two rules with equal names still differ. Changing the path text
    // would change the UUID of each imported raw rule.
    rule.uuid
        = uuidV5(result.network.uuid, QStringLiteral("epanet-js/raw-controls/rules/%1").arg(position).toUtf8());
    // The priority of a rule that has no PRIORITY statement.
    rule.priority = 0.0;
    // A member that is present but not a boolean reads as enabled. This must come before
    // importStatements, so that ENABLED or DISABLED in the text can override it.
    if (ruleObject.contains(QStringLiteral("enabled")))
        rule.enabled = ruleObject.value(QStringLiteral("enabled")).toBool(true);
    const QJsonArray references = ruleObject.value(QStringLiteral("assetReferences")).toArray();
    if (!importStatements(statements, references, settings, rule, result))
        return false;
    // The emptiness test has to come first, because constFirst requires a non-empty list. A rule
    // whose first premise begins with AND or OR is rejected.
    if (rule.premises.isEmpty() || rule.thenActions.isEmpty()
        || rule.premises.constFirst().logicalOperator != HydraulicControlRuleLogicalOperator::If)
        return false;
    result.network.controlRules.append(rule);
    return true;
}

// Builds the premise in a local variable and appends it only after its value was accepted.
// Variable, comparison, object and entity must be set before the value is assigned, since they
// decide how the value text is read.
bool importRawRulePremise(const RawRuleStatement& statement, const QJsonArray& references,
    const QJsonObject& settings, const QString& ruleName, HydraulicControlRule& rule,
    EpanetJsProjectConversionResult& result)
{
    const std::optional<HydraulicControlRuleLogicalOperator> logical = logicalOperator(statement.keyword);
    if (!logical)
        return false;
    HydraulicControlRulePremise premise;
    premise.logicalOperator = *logical;
    // Whitespace around the comparison is required. The groups are 1 variable, 2 comparison and 3
    // value.
    static const QRegularExpression system = caseless(
        QStringLiteral(R"(^SYSTEM\s+(DEMAND|TIME|CLOCKTIME)\s+%1\s+(.+?)\s*$)").arg(comparison_pattern));
    // For "TANK {{1}} LEVEL BELOW 2.5" the groups are TANK, 1, LEVEL, BELOW and 2.5.
    static const QRegularExpression entity = caseless(QStringLiteral(
        R"(^(NODE|JUNCTION|RESERVOIR|TANK|LINK|PIPE|PUMP|VALVE)\s+\{\{(\d+)\}\}\s+)"
        R"((DEMAND|HEAD|GRADE|LEVEL|PRESSURE|FLOW|STATUS|SETTING|POWER|FILLTIME|DRAINTIME)\s+%1\s+(.+?)\s*$)")
                                                          .arg(comparison_pattern));
    QRegularExpressionMatch match = system.match(statement.text);
    QString value;
    if (match.hasMatch()) {
        premise.object = Object::System;
        const auto variable = rawRuleVariable(match.captured(1));
        const auto comparison = rawRuleComparison(match.captured(2));
        if (!variable || !comparison)
            return false;
        premise.variable = *variable;
        premise.comparison = *comparison;
        value = match.captured(3);
    } else {
        match = entity.match(statement.text);
        if (!match.hasMatch())
            return false;
        bool ok = false;
        const int placeholder = match.captured(2).toInt(&ok);
        // The pattern admits digits only, so this catches a number too large for an int.
        if (!ok)
            return false;
        const std::optional<QUuid> uuid =
            rawRuleResolveObjectUuid(match.captured(1), placeholder, false, references, ruleName, result);
        if (!uuid)
            return false;
        premise.entityUuid = *uuid;
        premise.object = isNodeToken(match.captured(1)) ? Object::Node : Object::Link;
        const auto variable = rawRuleVariable(match.captured(3));
        const auto comparison = rawRuleComparison(match.captured(4));
        if (!variable || !comparison)
            return false;
        premise.variable = *variable;
        premise.comparison = *comparison;
        value = match.captured(5);
    }
    // The variable is checked against the object first, so a mismatch such as FLOW on a node is
    // refused before its value is converted. A system premise keeps its default entityUuid.
    if (!rawRuleVariableAllowedForObject(premise.object, premise.variable, premise.entityUuid, result.network)
        || !assignRawRulePremiseValue(premise, value, settings, ruleName, result))
        return false;
    rule.premises.append(premise);
    return true;
}

// An action sets either a status or a setting, never both. The property name may be left out:
// "PUMP {{2}} CLOSED" is read as a status and "PUMP {{2}} 1.2" as a setting.
bool importRawRuleAction(const RawRuleStatement& statement, const QJsonArray& references,
    const QJsonObject& settings, const QString& ruleName, QList<HydraulicControlRuleAction>& actions,
    EpanetJsProjectConversionResult& result)
{
    static const QRegularExpression pattern = caseless(
        QStringLiteral(R"(^(LINK|PIPE|PUMP|VALVE)\s+\{\{(\d+)\}\}\s+(?:(STATUS|SETTING)\s*=\s*)?)"
                       R"((OPEN|CLOSED|CLOSE|ACTIVE|%1)\s*$)")
            .arg(number_pattern));
    const QRegularExpressionMatch match = pattern.match(statement.text);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const int placeholder = match.captured(2).toInt(&ok);
    if (!ok)
        return false;
    // Actions pass true for expectActionTarget where premises pass false; rawRuleAssetId receives
    // the flag together with the placeholder.
    const std::optional<QUuid> link =
        rawRuleResolveObjectUuid(match.captured(1), placeholder, true, references, ruleName, result);
    if (!link)
        return false;
    const QString key = match.captured(3).trimmed().toUpper();
    const QString value = match.captured(4).trimmed();
    const std::optional<HydraulicControlRuleStatus> status = rawRuleStatus(value);
    // With an explicit property, the value must be of its kind: "STATUS = 1" fails just below, and
    // "SETTING = OPEN" fails because OPEN is not a number.
    if (key == QLatin1String("STATUS") || (key.isEmpty() && status)) {
        if (!status)
            return false;
        actions.append({*link, status, {}});
        return true;
    }
    const std::optional<double> number = cNumber(value);
    HydraulicControlLinkSetting setting;
    if (!number || !assignRawRuleLinkSetting(*link, *number, settings, ruleName, setting, result))
        return false;
    actions.append({*link, std::nullopt, setting});
    return true;
}

// Chooses the reader by premise.variable, which must already be set: a status word, a time, a link
// setting or a number with a unit. The variables with their own reader are handled first, so only
// unit-bearing numbers reach numericField.
bool assignRawRulePremiseValue(HydraulicControlRulePremise& premise, const QString& valueText,
    const QJsonObject& settings, const QString& ruleName, EpanetJsProjectConversionResult& result)
{
    if (premise.variable == Variable::Status) {
        premise.status = rawRuleStatus(valueText);
        return premise.status.has_value();
    }
    if (premise.variable == Variable::Power) {
        appendControlsError(result, QStringLiteral("unsupported-raw-rule-power-premise"),
            QStringLiteral(
                "epanet-js raw rule '%1' uses a POWER premise that the current ZARVO EPANET rule builder "
                "cannot execute.")
                .arg(ruleName));
        return false;
    }
    if (std::optional<quint64>* field = timeField(premise)) {
        // The cast to unsigned below keeps the value, because rawRuleTimeSeconds returns no
        // negative number.
        const std::optional<qint64> seconds
            = rawRuleTimeSeconds(valueText, premise.variable == Variable::ClockTime);
        if (!seconds)
            return false;
        *field = static_cast<quint64>(*seconds);
        return true;
    }
    const std::optional<double> value = cNumber(valueText);
    if (!value)
        return false;
    if (premise.variable == Variable::Setting)
        return assignRawRuleLinkSetting(premise.entityUuid, *value, settings, ruleName, premise.setting, result);
    std::optional<double>* field = numericField(premise);
    if (!field)
        return false;
    *field = convertedValue(premise.variable, *value, settings, result);
    // When the conversion gives no value, the field stays empty and the premise is refused; no
    // error is appended here.
    return field->has_value();
}

// Serves both SETTING premises and actions. What the number means depends on the link: a pump
// takes it as its speed, unconverted, while a valve's type decides how it is converted. A link
// that is neither, such as a pipe, has no setting and fails.
bool assignRawRuleLinkSetting(const QUuid& linkUuid, double value, const QJsonObject& settings,
    const QString& ruleName, HydraulicControlLinkSetting& setting, EpanetJsProjectConversionResult& result)
{
    if (!std::isfinite(value) || value < 0)
        return false;
    if (networkHasPump(result.network, linkUuid)) {
        setting.pumpSpeed = value;
        return true;
    }
    const HydraulicLinkValve* valve = networkValveByUuid(result.network, linkUuid);
    if (!valve)
        return false;
    const std::optional<ValveSettingFailure> failure =
        assignValveSetting(valve->valveType, value, settings, result.network.specificGravity, setting);
    // An empty optional from assignValveSetting means success. A failure in a quantity other than
    // pressure or flow returns false without an error of its own.
    if (!failure)
        return true;
    if (failure->quantity == QLatin1String("pressure"))
        appendControlsError(result, QStringLiteral("unsupported-raw-rule-valve-pressure-unit"),
            QStringLiteral(
                "ZARVO cannot convert the valve pressure setting in epanet-js raw rule '%1' with unit "
                "'%2'.")
                .arg(ruleName, failure->unit));
    else if (failure->quantity == QLatin1String("flow"))
        appendControlsError(result, QStringLiteral("unsupported-raw-rule-valve-flow-unit"),
            QStringLiteral(
                "ZARVO cannot convert the valve flow setting in epanet-js raw rule '%1' with unit '%2'.")
                .arg(ruleName, failure->unit));
    return false;
}

// Works in two steps: the placeholder leads to an asset id, and the id with the object word leads
// to exactly one table. If the id map lists id 7 under both pipes and pumps, "PUMP" picks the
// pump, while "LINK" fits both and is reported as ambiguous.
std::optional<QUuid> rawRuleResolveObjectUuid(const QString& objectToken, int placeholder, bool expectActionTarget,
    const QJsonArray& references, const QString& ruleName, EpanetJsProjectConversionResult& result)
{
    const std::optional<qint64> id = rawRuleAssetId(references, placeholder, expectActionTarget, ruleName, result);
    if (!id)
        return std::nullopt;
    const QList<QString> candidates =
        isNodeToken(objectToken) ? result.idMap.nodeTablesForId(*id) : result.idMap.linkTablesForId(*id);
    QString accepted;
    for (const QString& table : candidates) {
        if (!rawRuleObjectMatchesTable(objectToken, table))
            continue;
        // The loop goes on after the first fit just to detect a second one; stopping early would
        // silently choose by table order.
        if (!accepted.isEmpty()) {
            appendControlsError(result, QStringLiteral("ambiguous-raw-rule-asset-reference"),
                QStringLiteral("epanet-js raw rule '%1' cannot unambiguously resolve %2 id %3.")
                    .arg(ruleName, objectToken, QString::number(*id)));
            return std::nullopt;
        }
        accepted = table;
    }
    if (accepted.isEmpty()) {
        appendControlsError(result, QStringLiteral("missing-raw-rule-asset-reference"),
            QStringLiteral("epanet-js raw rule '%1' references missing %2 id %3.")
                .arg(ruleName, objectToken, QString::number(*id)));
        return std::nullopt;
    }
    return result.idMap.uuidFor(accepted, *id);
}

// FILLTIME and DRAINTIME are the only variables that look the entity up in the network, because
// the word NODE alone does not tell whether it is a tank.
bool rawRuleVariableAllowedForObject(HydraulicControlRuleObject object, HydraulicControlRuleVariable variable,
    const QUuid& objectUuid, const NetworkHydraulic& network)
{
    switch (object) {
    case Object::System:
        return variable == Variable::Demand || variable == Variable::Time || variable == Variable::ClockTime;
    case Object::Link:
        return variable == Variable::Flow || variable == Variable::Status || variable == Variable::Setting
            || variable == Variable::Power;
    case Object::Node:
        if (variable == Variable::FillTime || variable == Variable::DrainTime)
            return networkHasTank(network, objectUuid);
        return variable == Variable::Demand || variable == Variable::Head || variable == Variable::Grade
            || variable == Variable::Level || variable == Variable::Pressure;
    }
    return false;
}

std::optional<HydraulicControlRuleVariable> rawRuleVariable(const QString& token)
{
    static const QHash<QString, Variable> variables = {{"DEMAND", Variable::Demand}, {"HEAD", Variable::Head},
        {"GRADE", Variable::Grade}, {"LEVEL", Variable::Level}, {"PRESSURE", Variable::Pressure},
        {"FLOW", Variable::Flow}, {"STATUS", Variable::Status}, {"SETTING", Variable::Setting},
        {"POWER", Variable::Power}, {"TIME", Variable::Time}, {"CLOCKTIME", Variable::ClockTime},
        {"FILLTIME", Variable::FillTime}, {"DRAINTIME", Variable::DrainTime}};
    const auto variable = variables.constFind(token.trimmed().toUpper());
    return variable == variables.constEnd() ? std::nullopt : std::optional<Variable>(*variable);
}

// Several spellings share one operator, for instance BELOW and "<". Each spelling
// comparison_pattern accepts needs an entry here, or a premise that matched would still be
// refused.
std::optional<HydraulicControlRuleOperator> rawRuleComparison(const QString& token)
{
    using Operator = HydraulicControlRuleOperator;
    static const QHash<QString, Operator> operators = {{"=", Operator::Equal}, {"IS", Operator::Equal},
        {"<>", Operator::NotEqual}, {"!=", Operator::NotEqual}, {"IS NOT", Operator::NotEqual},
        {"<=", Operator::LessOrEqual}, {">=", Operator::GreaterOrEqual}, {"<", Operator::Less},
        {"BELOW", Operator::Less}, {">", Operator::Greater}, {"ABOVE", Operator::Greater}};
    // Shrinks inner whitespace to one space, so "is   not" finds the key "IS NOT".
    const QString normalized
        = token.trimmed().toUpper().replace(QRegularExpression(QStringLiteral(R"(\s+)")), " ");
    const auto comparison = operators.constFind(normalized);
    return comparison == operators.constEnd() ? std::nullopt : std::optional<Operator>(*comparison);
}

// Used for premises and actions alike. For an action without a property name, an empty result
// means the value has to be a number.
std::optional<HydraulicControlRuleStatus> rawRuleStatus(const QString& token)
{
    const QString word = token.trimmed().toUpper();
    if (word == QLatin1String("OPEN"))
        return HydraulicControlRuleStatus::Open;
    if (word == QLatin1String("CLOSED") || word == QLatin1String("CLOSE"))
        return HydraulicControlRuleStatus::Closed;
    if (word == QLatin1String("ACTIVE"))
        return HydraulicControlRuleStatus::Active;
    return std::nullopt;
}

// NODE and LINK fit three tables each, the specific words one. An unknown word gets an empty list
// and so matches nothing.
bool rawRuleObjectMatchesTable(const QString& objectToken, const QString& table)
{
    static const QHash<QString, QStringList> tables = {{"NODE", {"junctions", "reservoirs", "tanks"}},
        {"JUNCTION", {"junctions"}}, {"RESERVOIR", {"reservoirs"}}, {"TANK", {"tanks"}},
        {"LINK", {"pipes", "pumps", "valves"}}, {"PIPE", {"pipes"}}, {"PUMP", {"pumps"}}, {"VALVE", {"valves"}}};
    return tables.value(objectToken.trimmed().toUpper()).contains(table);
}

// A number without a colon is in hours: "1.5" gives 5400. "6:30 PM" becomes 18 h 30 min, or 66600.
// Clock times must stay below 86400, while elapsed times may exceed a day: "30:00" gives 108000.
std::optional<qint64> rawRuleTimeSeconds(const QString& text, bool clockTime)
{
    QString remainder = text.trimmed().toUpper();
    std::optional<bool> pm;
    // The space belongs to the suffix, so "6PM" keeps its letters and fails as a number.
    if (remainder.endsWith(QLatin1String(" AM")) || remainder.endsWith(QLatin1String(" PM"))) {
        pm = remainder.endsWith(QLatin1String(" PM"));
        remainder = remainder.chopped(3).trimmed();
    }
    if (remainder.isEmpty())
        return std::nullopt;
    double hours = 0;
    double minutes = 0;
    double seconds = 0;
    if (remainder.contains(QLatin1Char(':'))) {
        const QStringList parts = remainder.split(QLatin1Char(':'));
        if (parts.size() < 2 || parts.size() > 3)
            return std::nullopt;
        const std::optional<double> h = cNumber(parts.at(0));
        const std::optional<double> m = cNumber(parts.at(1));
        const std::optional<double> s = parts.size() == 3 ? cNumber(parts.at(2)) : std::optional<double>(0.0);
        // Minutes and seconds must be below 60, so "1:75" is refused rather than carried into the
        // hours.
        if (!h || !m || !s || *h < 0 || *m < 0 || *m >= 60 || *s < 0 || *s >= 60)
            return std::nullopt;
        hours = *h;
        minutes = *m;
        seconds = *s;
    } else {
        const std::optional<double> h = cNumber(remainder);
        if (!h || *h < 0)
            return std::nullopt;
        hours = *h;
    }
    if (pm) {
        // With AM or PM the hour must be whole and from 1 to 12, which refuses "6.5 PM" and "0:30
        // AM".
        if (hours != std::floor(hours) || hours < 1 || hours > 12)
            return std::nullopt;
        // Twelve counts as hour 0 of its half day: "12:15 AM" gives 900 seconds and "12 PM" gives
        // 43200.
        if (hours == 12)
            hours = 0;
        if (*pm)
            hours += 12;
    }
    const double total = hours * 3600 + minutes * 60 + seconds;
    // Beyond a signed 64-bit count the value would wrap; 2^63 is the first
    // double out of range.
    if (total >= 9223372036854775808.0 || (clockTime && total >= 86400))
        return std::nullopt;
    // Fractions go to the nearest second, halves upward: "1:00:00.5" gives 3601.
    return static_cast<qint64>(std::round(total));
}

} // namespace EpanetJsControls

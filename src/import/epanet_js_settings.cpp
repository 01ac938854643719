/*
 * Turns the JSON settings of an epanet-js project into fields of result.network.
 * simulationSettingsObject reads the JSON object, and mapSimulationSettings hands it to one mapper
 * per topic; these write straight into the network and add diagnostics to the same result. An
 * absent setting leaves its field as it was, so the defaults must be in place beforehand. Order
 * matters: pressures use the specific gravity, reaction coefficients use the reaction orders, and
 * the energy price pattern is looked up among the time patterns already in the network.
 * mapHeadlossFormula works separately, on the project settings.
 */
#include "import/epanet_js_settings.h"

#include "import/epanet_js_code_page_texts.h"
#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_units.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace EpanetJsSchema;

using EpanetJsConversionCommon::finiteDouble;
using Severity = EpanetJsConversionDiagnosticSeverity;

// Files the diagnostic under the settings table. mapHeadlossFormula calls appendDiagnostic itself,
// because its value belongs to the project table.
void report(EpanetJsProjectConversionResult& result, Severity severity, const QString& code,
    const QString& message)
{
    EpanetJsConversionCommon::appendDiagnostic(result, severity, code, message, settings_table, std::nullopt);
}

// The text of a string member; every other JSON type reads as empty text.
QString token(const QJsonObject& object, const QString& key)
{
    return object.value(key).toString();
}

// Makes matching independent of case and outer blanks: " pda " becomes "PDA". Words compared with
// the result must therefore be written in upper case.
QString upperToken(const QJsonObject& object, const QString& key)
{
    return token(object, key).trimmed().toUpper();
}

// A value as the warning shows it: a token between quotes, anything else
// (a number, true, null, a list, an empty text) as the JSON holds it. A
// long one is cut, since a project can make it any size.
QString shownValue(const QJsonValue& value, const QString& token)
{
    // Counted in UTF-16 units and without the ellipsis, so a cut text has at most 61.
    constexpr qsizetype shownLength = 60;
    QString shown = QStringLiteral("'%1'").arg(token);
    // QJsonDocument holds an array or an object at its top level, not a bare value, hence the list
    // around it: null becomes [null], and dropping the first and last byte leaves null.
    if (token.isEmpty()) {
        // The value's JSON inside a list of one, without the list's brackets.
        const QByteArray json = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
        shown = QString::fromUtf8(json.sliced(1, json.size() - 2));
    }
    // If unit 60 is the first half of a surrogate pair, the cut falls after 59 units; otherwise
    // after 60.
    if (shown.size() <= shownLength)
        return shown;
    // Never between the two halves of a character.
    const qsizetype cut = shown.at(shownLength - 1).isHighSurrogate() ? shownLength - 1 : shownLength;
    return shown.first(cut) + QStringLiteral("…");
}

// A present value that is not taken keeps the field, which a run then
// follows as if the project asked for it: warned with the value found and
// the value kept.
void warnKept(EpanetJsProjectConversionResult& result, const QString& code, const QString& key,
    const QString& found, const QString& flaw, const QString& kept)
{
    // The four-argument arg() fills all places in one pass. Chained calls would also replace a
    // "%3" that came in with the project's own value.
    report(result, Severity::Warning, code,
        QStringLiteral("epanet-js %1 %2 is %3; ZARVO kept its default %4.").arg(key, found, flaw, kept));
}

constexpr QLatin1String numericCode("invalid-numeric-setting");

// The member's number; nothing when it is absent, or (warned) no number.
std::optional<double> presentNumber(const QJsonObject& settings, const QString& key, double kept,
    EpanetJsProjectConversionResult& result)
{
    // An absent key reads as undefined, while an explicit null does not. Null therefore goes on to
    // the number check instead of passing as absent.
    const QJsonValue value = settings.value(key);
    if (value.isUndefined())
        return std::nullopt;
    if (const std::optional<double> number = finiteDouble(value))
        return number;
    // The empty token makes shownValue print the value's JSON, so a text keeps its double quotes
    // and can be told from a number. The shortest form prints as many digits as are needed to read
    // back the same double, not a rounding to six. The parameter kept serves this text alone; the
    // caller's field is not touched here.
    warnKept(result, numericCode, key, shownValue(value, {}), QStringLiteral("not a number"),
        QString::number(kept, 'g', QLocale::FloatingPointShortest));
    return std::nullopt;
}

// The target plays two parts: its current value is named in the warning as the one kept, and it is
// overwritten only when a number comes back.
void setFiniteIfPresent(const QJsonObject& settings, const QString& key, double& target,
    EpanetJsProjectConversionResult& result)
{
    if (const std::optional<double> value = presentNumber(settings, key, target, result))
        target = *value;
}

// Takes a number without a fraction that fits an int. 40 is stored; 2.5 is refused as not whole;
// 3000000000 is whole but refused as out of range. In both refusals the target keeps its value.
void setWholeIfPresent(const QJsonObject& settings, const QString& key, int& target,
    EpanetJsProjectConversionResult& result)
{
    const QJsonValue value = settings.value(key);
    if (value.isUndefined())
        return;
    const std::optional<double> number = finiteDouble(value);
    const bool whole = number && std::floor(*number) == *number;
    // The range is tested on the double, before the cast, since converting a double that does not
    // fit an int is undefined behaviour.
    if (whole && *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max()) {
        target = static_cast<int>(*number);
        return;
    }
    warnKept(result, numericCode, key, shownValue(value, {}),
        whole ? QStringLiteral("out of the engine's range") : QStringLiteral("not a whole number"),
        QString::number(target));
}

void setBoolIfPresent(const QJsonObject& settings, const QString& key, bool& target)
{
    const QJsonValue value = settings.value(key);
    if (value.isBool())
        target = value.toBool();
}

// Sets the target to the index of the first list holding the member's token.
// Any other value keeps the target, warned with the value kept: the first
// word of its list.
void setChoiceIfKnown(const QJsonObject& settings, const QString& key, const QList<QStringList>& choices,
    const QString& code, int& target, EpanetJsProjectConversionResult& result)
{
    const QJsonValue value = settings.value(key);
    if (value.isUndefined())
        return;
    const QString found = upperToken(settings, key);
    // An empty token, from a blank text or a value that is no text, skips the search and goes to
    // the warning, where shownValue falls back to the JSON.
    for (qsizetype i = 0; !found.isEmpty() && i < choices.size(); ++i) {
        if (choices.at(i).contains(found)) {
            // The position in the list is the stored number, so reordering a caller's choices
            // changes what gets written to the network.
            target = static_cast<int>(i);
            return;
        }
    }
    warnKept(result, code, key, shownValue(value, found), QStringLiteral("unknown"), choices.value(target).value(0));
}

// Reads the nested timing object. When it is absent or no object, toObject() gives an empty one,
// and each of these fields keeps its default.
void mapTiming(const QJsonObject& settings, EpanetJsProjectConversionResult& result)
{
    const QJsonObject timing = settings.value(QStringLiteral("timing")).toObject();
    NetworkHydraulic& network = result.network;
    // Pairs each JSON key with the address of its field, so that all times pass the same check.
    // The pointers lead into result.network and are used within this call.
    const std::pair<QString, quint64*> members[] = {
        {"duration", &network.durationS},
        {"hydraulicTimestep", &network.hydraulicTimestepS},
        {"qualityTimestep", &network.qualityTimestepS},
        {"patternTimestep", &network.patternTimestepS},
        {"patternStart", &network.patternStartS},
        {"reportTimestep", &network.reportTimestepS},
        {"reportStart", &network.reportStartS},
        {"ruleTimestep", &network.ruleTimestepS},
        {"startClockTime", &network.startClockTimeS},
    };
    for (const auto& [key, target] : members)
        EpanetJsSettings::setUnsignedSecondsIfPresent(timing, key, *target, result);
}

// Stores the model as a number, 0 for DDA and 1 for PDA; an unknown word leaves the field alone
// and is reported.
void mapDemandModel(const QJsonObject& settings, EpanetJsProjectConversionResult& result)
{
    const QString model = upperToken(settings, QStringLiteral("demandModel"));
    if (model == QLatin1String("DDA"))
        result.network.demandModel = 0;
    else if (model == QLatin1String("PDA"))
        result.network.demandModel = 1;
    else if (!model.isEmpty())
        report(result, Severity::Warning, QStringLiteral("unknown-demand-model"),
            QStringLiteral("epanet-js demand model '%1' is unknown; ZARVO kept its default demand model.")
                .arg(model));
}

// False when the value is unusable: everything after it depends on it.
bool mapSpecificGravity(const QJsonObject& settings, EpanetJsProjectConversionResult& result)
{
    const QString key = QStringLiteral("specificGravity");
    // An absent member is no failure: the gravity already in the network stays, and the later
    // mappers can work with it.
    if (!settings.contains(key))
        return true;
    const std::optional<double> value = finiteDouble(settings.value(key));
    if (!value || *value <= 0) {
        report(result, Severity::Error, QStringLiteral("invalid-specific-gravity"),
            QStringLiteral("epanet-js specific gravity must be finite and greater than zero."));
        return false;
    }
    // Must be stored before mapHydraulics runs, since mapPressure reads it back from the network.
    result.network.specificGravity = *value;
    return true;
}

// Converts a pressure setting to metres of head. An absent value returns before the unit is looked
// at, so an unknown unit is reported only when there is a pressure to convert.
void mapPressure(const QJsonObject& settings, const QString& key, const QJsonObject& units, double& target,
    EpanetJsProjectConversionResult& result)
{
    const std::optional<double> value = presentNumber(settings, key, target, result);
    if (!value)
        return;
    const QString unit = token(units, QStringLiteral("pressure"));
    // Uses the specific gravity held by the network at this moment, so mapSpecificGravity has to
    // come first.
    if (const std::optional<double> head =
            EpanetJsUnits::pressureToHeadM(*value, unit, result.network.specificGravity))
        target = *head;
    else
        report(result, Severity::Warning, QStringLiteral("unsupported-pressure-unit"),
            QStringLiteral("ZARVO cannot convert epanet-js pressure unit '%1' for %2; the default was kept.")
                .arg(unit, key));
}

// Describes how mapConverted treats one setting with a unit: the conversion function, the member
// of the units object that names the unit, and the diagnostic used when the function returns
// nothing.
struct UnitConversion {
    std::optional<double> (*convert)(double, const QString&);
    QString unitKey;
    QString code;
    QString message;   // %1: the unit token
};

// Counterpart of mapPressure for units that need no specific gravity. The target changes only when
// both the number and its unit are usable.
void mapConverted(const QJsonObject& settings, const QString& key, const QJsonObject& units,
    const UnitConversion& conversion, double& target, EpanetJsProjectConversionResult& result)
{
    const std::optional<double> value = presentNumber(settings, key, target, result);
    if (!value)
        return;
    const QString unit = token(units, conversion.unitKey);
    if (const std::optional<double> converted = conversion.convert(*value, unit))
        target = *converted;
    else
        report(result, Severity::Warning, conversion.code, conversion.message.arg(unit));
}

void mapHydraulics(const QJsonObject& settings, const QJsonObject& units, EpanetJsProjectConversionResult& result)
{
    NetworkHydraulic& network = result.network;
    setFiniteIfPresent(settings, QStringLiteral("viscosity"), network.relativeViscosity, result);
    mapPressure(settings, QStringLiteral("minimumPressure"), units, network.minimumPressureM, result);
    mapPressure(settings, QStringLiteral("requiredPressure"), units, network.requiredPressureM, result);
    setFiniteIfPresent(settings, QStringLiteral("pressureExponent"), network.pressureExponent, result);
    setFiniteIfPresent(settings, QStringLiteral("accuracy"), network.accuracy, result);
    setBoolIfPresent(settings, QStringLiteral("backflowAllowed"), network.emitterBackflowAllowed);
    // The order of the lists sets the stored number: STOP is 0 and CONTINUE is 1.
    setChoiceIfKnown(settings, QStringLiteral("unbalancedMode"), {{"STOP"}, {"CONTINUE"}},
        QStringLiteral("unknown-unbalanced-mode"), network.unbalancedMode, result);
    setWholeIfPresent(settings, QStringLiteral("unbalancedExtraTrials"), network.unbalancedExtraTrials, result);
    setWholeIfPresent(settings, QStringLiteral("maximumTrials"), network.maximumTrials, result);
    setWholeIfPresent(settings, QStringLiteral("checkFrequency"), network.checkFrequency, result);
    setWholeIfPresent(settings, QStringLiteral("maximumCheck"), network.maximumCheck, result);
    setFiniteIfPresent(settings, QStringLiteral("dampingLimit"), network.dampingLimit, result);
    mapConverted(settings, QStringLiteral("maximumHeadError"), units,
        {EpanetJsUnits::lengthToM, QStringLiteral("head"), QStringLiteral("unsupported-head-error-unit"),
            QStringLiteral("ZARVO cannot convert epanet-js maximumHeadError with head unit '%1'; the default "
                           "was kept.")},
        network.maximumHeadErrorM, result);
    mapConverted(settings, QStringLiteral("maximumFlowChange"), units,
        {EpanetJsUnits::flowToM3PerH, QStringLiteral("flow"), QStringLiteral("unsupported-flow-change-unit"),
            QStringLiteral("ZARVO cannot convert epanet-js maximumFlowChange with flow unit '%1'; the default "
                           "was kept.")},
        network.maximumFlowChangeM3PerH, result);
}

// Has to run before mapReactionCoefficients, which converts its values according to the orders
// stored here.
void mapReactionOrders(const QJsonObject& settings, EpanetJsProjectConversionResult& result)
{
    NetworkHydraulic& network = result.network;
    setFiniteIfPresent(settings, QStringLiteral("reactionBulkOrder"), network.reactionBulkOrder, result);
    const QJsonValue wallOrder = settings.value(QStringLiteral("reactionWallOrder"));
    // Null counts as absent here and raises no diagnostic.
    if (!wallOrder.isUndefined() && !wallOrder.isNull()) {
        const std::optional<double> order = finiteDouble(wallOrder);
        // Fractions such as 0.5 are refused too. The error does not stop the mapping: the network
        // keeps its earlier wall order, and the wall coefficients are then converted with that
        // one.
        if (order && (*order == 0 || *order == 1))
            network.reactionWallOrder = *order;
        else
            report(result, Severity::Error, QStringLiteral("invalid-wall-reaction-order"),
                QStringLiteral("epanet-js wall reaction order must be 0 or 1; EPANET supports no other wall "
                               "kinetics."));
    }
    setFiniteIfPresent(settings, QStringLiteral("reactionTankOrder"), network.reactionTankOrder, result);
}

// Bulk coefficients of order n carry concentration^(1 - n); a first-order
// coefficient needs no concentration unit.
std::optional<double> bulkCoefficient(double value, std::optional<double> scale, double order)
{
    // With a scale of 0.001 and a value of 3, order 2 gives 3 * 0.001^-1 = 3000, order 1 leaves 3,
    // and order 0 gives 0.003. A negative order counts as 0, so the exponent never exceeds 1.
    if (scale)
        return value * std::pow(*scale, 1 - std::max(order, 0.0));
    // Without a scale only a first-order value can be kept, as its factor would be 1 for every
    // scale. The tolerance absorbs rounding in the order.
    if (std::abs(order - 1) <= 1e-12)
        return value;
    return std::nullopt;
}

// One project value feeds both the pipe and the tank coefficient, each converted by its own order.
// The two can part: with no scale, bulk order 1 and tank order 2, the pipe coefficient is stored,
// the tank one keeps its default, and a single warning is given.
void mapBulkReaction(double value, std::optional<double> scale, const QString& chemicalUnit,
    EpanetJsProjectConversionResult& result)
{
    NetworkHydraulic& network = result.network;
    const std::optional<double> pipe = bulkCoefficient(value, scale, network.reactionBulkOrder);
    const std::optional<double> tank = bulkCoefficient(value, scale, network.reactionTankOrder);
    if (pipe)
        network.reactionGlobalBulkCoefficient = *pipe;
    if (tank)
        network.reactionGlobalTankBulkCoefficient = *tank;
    if (!pipe || !tank)
        report(result, Severity::Warning, QStringLiteral("unsupported-chemical-unit"),
            QStringLiteral("Cannot convert concentration-dependent global bulk reaction coefficient for "
                           "chemical unit '%1'.")
                .arg(chemicalUnit));
}

// Reads the value before testing the factor, so units that give no factor are reported only for a
// coefficient the project really sets.
void mapWallScaled(const QJsonObject& settings, const QString& key, std::optional<double> factor,
    const QString& message, double& target, EpanetJsProjectConversionResult& result)
{
    const std::optional<double> value = presentNumber(settings, key, target, result);
    if (!value)
        return;
    if (factor)
        target = *value * *factor;
    else
        report(result, Severity::Warning, QStringLiteral("unsupported-reaction-unit-system"), message);
}

// Expects the reaction orders to be final. The scale from the chemical unit is worked out once and
// shared by the bulk, limiting and wall conversions; it stays empty when the unit gives none, and
// each conversion then decides whether it can do without.
void mapReactionCoefficients(const QJsonObject& settings, const QJsonObject& units,
    EpanetJsProjectConversionResult& result)
{
    NetworkHydraulic& network = result.network;
    const QString chemicalUnit = token(units, QStringLiteral("chemicalConcentration"));
    const std::optional<double> scale = EpanetJsUnits::chemicalConcentrationScaleToMgPerL(chemicalUnit);

    if (const std::optional<double> bulk = presentNumber(settings, QStringLiteral("reactionGlobalBulk"),
            network.reactionGlobalBulkCoefficient, result))
        mapBulkReaction(*bulk, scale, chemicalUnit, result);
    if (const std::optional<double> limit = presentNumber(settings, QStringLiteral("reactionLimitingPotential"),
            network.reactionLimitingConcentrationMgPerL, result)) {
        // The limit is a concentration, so the scale applies directly, whatever the reaction
        // order: 500 with a scale of 0.001 becomes 0.5.
        if (scale)
            network.reactionLimitingConcentrationMgPerL = *limit * *scale;
        else
            report(result, Severity::Warning, QStringLiteral("unsupported-chemical-unit"),
                QStringLiteral("Cannot convert reaction limiting concentration with chemical unit '%1'.")
                    .arg(chemicalUnit));
    }
    // Both wall settings share this factor, which depends on the flow unit, the concentration
    // scale and the wall order stored by mapReactionOrders.
    const std::optional<double> factor =
        EpanetJsUnits::wallCoefficientFactor(token(units, QStringLiteral("flow")), scale, network.reactionWallOrder);
    mapWallScaled(settings, QStringLiteral("reactionGlobalWall"), factor,
        QStringLiteral("Cannot convert global wall reaction coefficient with the provided units."),
        network.reactionGlobalWallCoefficient, result);
    mapWallScaled(settings, QStringLiteral("reactionRoughnessCorrelation"), factor,
        QStringLiteral("Cannot convert reaction roughness correlation with the provided units."),
        network.reactionRoughnessCorrelation, result);
}

// Translates a project pattern id into the UUID of a pattern in the network, or a null UUID when
// that fails. The time patterns must already be imported, or no id can be resolved.
QUuid energyPatternUuid(const QJsonValue& value, const EpanetJsProjectConversionResult& result)
{
    const std::optional<qint64> id = EpanetJsConversionCommon::jsonIntegerValue(value);
    const QString patterns = QStringLiteral("patterns");
    if (!id || !result.idMap.contains(patterns, *id))
        return {};
    const QUuid uuid = result.idMap.uuidFor(patterns, *id);
    const QList<HydraulicPatternTime>& imported = result.network.timePatterns;
    // A mapped id is not enough: the network must also hold a pattern with that UUID, or the price
    // would point to nothing.
    const bool found = std::any_of(imported.cbegin(), imported.cend(),
        [&](const HydraulicPatternTime& pattern) { return pattern.uuid == uuid; });
    return found ? uuid : QUuid();
}

void mapEnergy(const QJsonObject& settings, EpanetJsProjectConversionResult& result)
{
    NetworkHydraulic& network = result.network;
    setFiniteIfPresent(settings, QStringLiteral("energyGlobalEfficiency"), network.energyGlobalEfficiencyPercent,
        result);
    setFiniteIfPresent(settings, QStringLiteral("energyGlobalPrice"), network.energyGlobalPricePerKwh, result);
    setFiniteIfPresent(settings, QStringLiteral("energyDemandCharge"), network.energyDemandCharge, result);
    const QJsonValue pattern = settings.value(QStringLiteral("energyGlobalPatternId"));
    // No pattern asked for, so the field is left as it is and nothing is reported.
    if (pattern.isUndefined() || pattern.isNull())
        return;
    // Written even when the lookup fails: a bad reference clears the field instead of keeping an
    // earlier pattern, and the null UUID then triggers the warning.
    network.energyGlobalPricePatternUuid = energyPatternUuid(pattern, result);
    if (network.energyGlobalPricePatternUuid.isNull())
        report(result, Severity::Warning, QStringLiteral("missing-energy-pattern-reference"),
            QStringLiteral("epanet-js global energy price pattern does not reference an existing pattern; "
                           "ZARVO left it unset."));
}

void mapReport(const QJsonObject& settings, EpanetJsProjectConversionResult& result)
{
    NetworkHydraulic& network = result.network;
    // Set regardless of the project's settings, so the network's default for the summary does not
    // survive.
    network.reportOptions.summary = false;
    setBoolIfPresent(settings, QStringLiteral("reportEnergy"), network.reportOptions.energy);
    // Words in one list are synonyms: NO and NONE store 0, YES and NORMAL 1, FULL 2. The
    // statistics below are numbered the same way, from SERIES or NONE at 0 to RANGE at 4.
    setChoiceIfKnown(settings, QStringLiteral("statusReport"), {{"NO", "NONE"}, {"YES", "NORMAL"}, {"FULL"}},
        QStringLiteral("unknown-status-report"), network.reportOptions.statusLevel, result);
    setChoiceIfKnown(settings, QStringLiteral("reportStatistic"),
        {{"SERIES", "NONE"}, {"AVERAGE"}, {"MINIMUM"}, {"MAXIMUM"}, {"RANGE"}},
        QStringLiteral("unknown-report-statistic"), network.reportStatistic, result);
}

} // namespace

namespace EpanetJsSettings {

QJsonObject simulationSettingsObject(const EpanetJsProjectSnapshot& snapshot,
    EpanetJsProjectConversionResult& result)
{
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, settings_table);
    // Also guards constFirst(), which needs at least one row. Only the first row is read; later
    // ones are ignored.
    if (!table || table->rows.isEmpty())
        return {};
    const QString text = table->rows.constFirst().value(QStringLiteral("data")).toString();
    // Blank data counts as no settings and gives no warning, unlike text that fails to parse.
    if (text.trimmed().isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A valid document with a list at the top is refused as well, since the mappers look members
    // up by name. The texts go through readJsonTexts before any mapper sees them.
    if (error.error == QJsonParseError::NoError && document.isObject())
        return EpanetJsCodePageTexts::readJsonTexts(document.object(), *table, 0, QStringLiteral("data"), result)
            .toObject();
    report(result, Severity::Warning, QStringLiteral("invalid-simulation-settings-json"),
        QStringLiteral("epanet-js simulation_settings.data is not a valid JSON object; ZARVO kept its "
                       "simulation defaults."));
    return {};
}

// Needs the project settings, not the simulation settings, so it works even when
// mapSimulationSettings returns early. Several spellings lead to one formula: "h-w" and
// "Hazen-Williams" both select HazenWilliams.
void mapHeadlossFormula(const QJsonObject& projectSettings, EpanetJsProjectConversionResult& result)
{
    const QString formula = upperToken(projectSettings, QStringLiteral("headlossFormula"));
    if (formula.isEmpty())
        return;
    const std::pair<QStringList, HydraulicHeadlossFormula> formulas[] = {
        {{"H-W", "HW", "HAZEN-WILLIAMS"}, HydraulicHeadlossFormula::HazenWilliams},
        {{"D-W", "DW", "DARCY-WEISBACH"}, HydraulicHeadlossFormula::DarcyWeisbach},
        {{"C-M", "CM", "CHEZY-MANNING"}, HydraulicHeadlossFormula::ChezyManning},
    };
    for (const auto& [tokens, value] : formulas) {
        if (tokens.contains(formula)) {
            result.network.headlossFormula = value;
            return;
        }
    }
    EpanetJsConversionCommon::appendDiagnostic(result, Severity::Warning,
        QStringLiteral("unknown-headloss-formula"),
        QStringLiteral("epanet-js headloss formula '%1' is unknown; ZARVO kept its default formula.").arg(formula),
        QStringLiteral("project"), std::nullopt);
}

void setUnsignedSecondsIfPresent(const QJsonObject& timing, const QString& key, quint64& target,
    EpanetJsProjectConversionResult& result)
{
    if (!timing.contains(key))
        return;
    // 3600 is taken; -1 and 0.5 are refused. The upper bound is tested before the cast, because a
    // double of 2^64 or more has no defined conversion to quint64.
    const std::optional<double> seconds = finiteDouble(timing.value(key));
    // 2^64 seconds and more do not fit the field.
    if (seconds && *seconds >= 0 && std::floor(*seconds) == *seconds && *seconds < 18446744073709551616.0) {
        target = static_cast<quint64>(*seconds);
        return;
    }
    report(result, Severity::Warning, QStringLiteral("invalid-time-setting"),
        QStringLiteral("epanet-js timing.%1 is not a non-negative whole number of seconds; ZARVO kept its "
                       "default.")
            .arg(key));
}

void mapSimulationSettings(const QJsonObject& simulationSettings, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    // Returns before any mapper runs, so without settings even the summary option set by mapReport
    // keeps its default.
    if (simulationSettings.isEmpty())
        return;
    const QJsonObject units = EpanetJsConversionCommon::projectUnitsObject(projectSettings);
    NetworkHydraulic& network = result.network;
    mapTiming(simulationSettings, result);
    setFiniteIfPresent(simulationSettings, QStringLiteral("globalDemandMultiplier"), network.demandMultiplier, result);
    mapDemandModel(simulationSettings, result);
    // An unusable gravity ends the mapping here. Times, demand multiplier and demand model are
    // already stored; hydraulics, reactions, energy and report options keep their defaults.
    if (!mapSpecificGravity(simulationSettings, result))
        return;
    mapHydraulics(simulationSettings, units, result);
    // Keep this ahead of the coefficients: run the other way round, they would be converted with
    // the default orders instead of the project's.
    mapReactionOrders(simulationSettings, result);
    mapReactionCoefficients(simulationSettings, units, result);
    mapEnergy(simulationSettings, result);
    mapReport(simulationSettings, result);
}

// Brings spelling variants to one form: " Flow_Paced " and "flow-paced" both give "flowpaced". The
// parameter is a copy, so the caller's text stays unchanged.
QString normalizedSettingToken(QString token)
{
    token = token.trimmed().toLower();
    token.remove(QLatin1Char(' ')).remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    return token;
}

} // namespace EpanetJsSettings

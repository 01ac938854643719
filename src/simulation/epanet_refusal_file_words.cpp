/*
 * Turns an engine call's refusal into a sentence that uses the input file's keywords, sections and
 * units. The entry point looks at the name of the refused call and hands over to a helper for
 * options, times, the demand model or tanks. The helpers do not read the engine's message: they
 * look up the value in the network and, for the demand model and tanks, repeat the checks to find
 * the rule that was broken. An empty string travels back whenever no wording fits.
 */
#include "simulation/epanet_refusal_file_words.h"

#include "import/epanet_demand_model_pressures.h"

#include "simulation/adapter/epanet_option_words.h"
#include "simulation/epanet_file_value_text.h"
#include "simulation/epanet_project_initializer.h"
#include "simulation/epanet_resolvers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

namespace {

// The option's table entry supplies both keyword and rule. A name without an entry gives an empty
// string.
QString optionRefusal(const QString& engineName, const NetworkHydraulic& network, const EpanetInpSourceUnits& units)
{
    const EpanetOptionWords* words = epanetOptionWordsByName(engineName);
    if (!words)
        return QString();
    return QStringLiteral("%1: %2").arg(epanetOptionInFileWords(*words, network, units), QLatin1String(words->rule));
}

// One row joins the engine's parameter name to the file's keyword and to the rule its value broke.
struct TimeWords {
    const char* engineName;
    const char* keyword;
    const char* rule;
};

// The times the engine's setter refuses, beyond those too large for it,
// which the build refuses first.
constexpr const char* positiveStep = "must be above 0";
constexpr TimeWords timeWords[] = {
    {"EN_HYDSTEP", "HYDRAULIC TIMESTEP", positiveStep},
    {"EN_QUALSTEP", "QUALITY TIMESTEP", positiveStep},
    {"EN_PATTERNSTEP", "PATTERN TIMESTEP", positiveStep},
    {"EN_REPORTSTEP", "REPORT TIMESTEP", positiveStep},
    {"EN_RULESTEP", "RULE TIMESTEP", positiveStep},
    {"EN_REPORTSTART", "REPORT START", "must not be later than the DURATION"},
    {"EN_STARTTIME", "START CLOCKTIME", "must lie within one day"},
};

// Joins two tables by the engine's name: timeWords gives keyword and rule, epanetTimeParameters
// the network field that holds the value. A report start of 7200 s in a run of 3600 s reads
// "REPORT START 7200 s in [TIMES]: must not be later than the DURATION, 3600 s".
QString timeRefusal(const QString& engineName, const NetworkHydraulic& network)
{
    const auto words = std::find_if(std::begin(timeWords), std::end(timeWords),
                                    [&](const TimeWords& w) { return engineName == QLatin1String(w.engineName); });
    const std::span<const EpanetTimeParameter> parameters = epanetTimeParameters();
    const auto parameter = std::find_if(parameters.begin(), parameters.end(), [&](const EpanetTimeParameter& p) {
        return engineName == QLatin1String(p.name);
    });
    // Both tables must know the name; with one half missing there is no sentence to build.
    if (words == std::end(timeWords) || parameter == parameters.end())
        return QString();
    QString rule = QLatin1String(words->rule);
    // Comparing member pointers singles out the report start, the one rule here that depends on
    // another value, so the duration is added to it.
    if (parameter->field == &NetworkHydraulic::reportStartS)
        rule += QStringLiteral(", %1 s").arg(network.durationS);
    return QStringLiteral("%1 %2 s in [TIMES]: %3").arg(QLatin1String(words->keyword)).arg(network.*parameter->field).arg(rule);
}

// The required pressure as the file has it, and whether it lies where the
// engine puts it when the file gives none: the step above the minimum. A file
// may give that value too, so the words do not say which.
QString requiredPressureText(const NetworkHydraulic& network, const EpanetInpSourceUnits& units)
{
    const double required = epanetFilePressure(network.requiredPressureM, units);
    // The step is added after the conversion because it counts in the pressure unit in use, not in
    // metres: a step of 0.1 is 0.1 psi in a psi file and 0.1 kPa in a kPa file.
    const double defaulted = epanetFilePressure(network.minimumPressureM, units) + epanetDemandModelStep;
    const QString text = QStringLiteral("REQUIRED PRESSURE %1 in [OPTIONS]")
                             .arg(epanetFilePressureText(network.requiredPressureM, units));
    // Converting from metres leaves rounding noise, so equality is judged within a relative 1e-9.
    // For a default of 50.1 that is about 5e-8; below 1 the tolerance stays at 1e-9.
    if (std::abs(required - defaulted) > 1e-9 * std::max(1.0, std::abs(defaulted)))
        return text;
    return QStringLiteral("%1 (%2 above MINIMUM PRESSURE, as the engine sets it where the file gives none)")
        .arg(text, epanetValueText(epanetDemandModelStep, epanetFilePressureUnit(units)));
}

// "REQUIRED PRESSURE 31.6 psi in [OPTIONS]: must be at least 0.1 kPa (0.0145
// psi) above MINIMUM PRESSURE 31.55 psi": the engine's step in the pressure
// units it is given (an engine code) and in the file's.
QString requiredPressureStepText(const NetworkHydraulic& network, const EpanetInpSourceUnits& units,
                                 int stepPressureUnits)
{
    // The step as the engine takes it, at the network's specific gravity.
    const EpanetInpSourceUnits stepUnits{units.flowUnits, stepPressureUnits, network.specificGravity};
    // Dividing by the pressure of 1 m turns the step into metres, which can then be shown in the
    // file's unit. At specific gravity 1, 1 m is about 9.8 kPa, so 0.1 kPa is about 0.0102 m, or
    // 0.0145 psi.
    const double stepM = epanetDemandModelStep / epanetFilePressure(1.0, stepUnits);
    QString step = epanetValueText(epanetDemandModelStep, epanetFilePressureUnit(stepUnits));
    // The step is repeated in brackets when the two units differ. strcmp compares the unit texts,
    // as equal texts need not share a pointer.
    if (const char* unit = epanetFilePressureUnit(units); std::strcmp(unit, epanetFilePressureUnit(stepUnits)) != 0)
        step += QStringLiteral(" (%1 %2)")
                    .arg(QString::number(epanetFilePressure(stepM, units), 'g', 3), QLatin1String(unit));
    return QStringLiteral("%1: must be at least %2 above MINIMUM PRESSURE %3")
        .arg(requiredPressureText(network, units), step, epanetFilePressureText(network.minimumPressureM, units));
}

// Tests exponent, minimum pressure and the gap between the pressures in turn and words the first
// rule broken. If all three hold, the result is empty.
QString demandModelRefusal(const NetworkHydraulic& network, const EpanetInpSourceUnits& units)
{
    // Written as a negated comparison so that NaN, which is not above 0 either, is caught too.
    if (!(network.pressureExponent > 0.0))
        return QStringLiteral("PRESSURE EXPONENT %1 in [OPTIONS]: must be above 0")
            .arg(epanetValueText(network.pressureExponent));
    if (network.minimumPressureM < 0.0)
        return QStringLiteral("MINIMUM PRESSURE %1 in [OPTIONS]: must be 0 or more")
            .arg(epanetFilePressureText(network.minimumPressureM, units));
    // The gap is judged on the pressures and unit the engine is given, with the engine's own test,
    // not on the metres of the network. Rounding in a conversion could otherwise make this answer
    // differ from the engine's.
    const EpanetDemandModelPressures given = epanetDemandModelPressures(network);
    if (!EN_pdapressuresapart(given.minimum, given.required))
        return requiredPressureStepText(network, units, given.pressureUnits);
    return QString();
}

// The pointer refers into the network's own list, so it holds as long as that list is unchanged.
// Null means no tank has this uuid.
const HydraulicNodeTank* findTank(const NetworkHydraulic& network, const QUuid& uuid)
{
    const auto tank = std::find_if(network.tanks.begin(), network.tanks.end(),
                                   [&](const HydraulicNodeTank& t) { return t.uuid == uuid; });
    return tank == network.tanks.end() ? nullptr : &*tank;
}

using TankField = std::pair<const char*, double>;

// The first field that the engine takes from 0 up and that is below 0.
std::optional<QString> negativeTankField(std::initializer_list<TankField> fields, const char* unit,
                                         const QString& where, const EpanetInpSourceUnits& units)
{
    // The order of the list decides which field is named when several are negative. The sign is
    // tested on the stored value and the conversion serves the text alone.
    for (const auto& [field, value] : fields) {
        if (value < 0.0)
            return QStringLiteral("%1 %2 %3: must be 0 or more")
                .arg(QLatin1String(field), epanetFileValueText(value, unit, units), where);
    }
    return std::nullopt;
}

// Repeats the checks on the tank the refusal names by uuid: negative levels, the order of the
// levels, diameter, then minimum volume. Changing that order could name a different fault from the
// one the engine stopped at.
QString tankRefusal(const HydraulicSimulationDiagnostic& refusal, const NetworkHydraulic& network,
                    const EpanetInpSourceUnits& units)
{
    const HydraulicNodeTank* tank = findTank(network, refusal.entityUuid);
    if (!tank)
        return QString();
    const QString where = QStringLiteral("of tank %1 in [TANKS]").arg(tank->id);
    // In the order the engine checks them.
    if (const std::optional<QString> negative = negativeTankField(
            {{"Initial level", tank->waterLevelInitialM}, {"Minimum level", tank->waterLevelMinimumM},
             {"Maximum level", tank->waterLevelMaximumM}},
            "m", where, units))
        return *negative;
    // Equal levels pass, so a tank with all three at 3 m is accepted here. A minimum of 1 m,
    // initial level of 5 m and maximum of 4 m fails on the last comparison.
    if (tank->waterLevelInitialM < tank->waterLevelMinimumM || tank->waterLevelMinimumM > tank->waterLevelMaximumM
        || tank->waterLevelInitialM > tank->waterLevelMaximumM)
        return QStringLiteral("Levels %1 (minimum %2, initial %3, maximum %4): the initial level must lie between "
                              "the minimum and the maximum")
            .arg(where, epanetFileValueText(tank->waterLevelMinimumM, "m", units),
                 epanetFileValueText(tank->waterLevelInitialM, "m", units),
                 epanetFileValueText(tank->waterLevelMaximumM, "m", units));
    if (const std::optional<QString> negative = negativeTankField(
            {{"Diameter", EpanetResolvers::resolveNodeTankDiameter(*tank)}}, "m", where, units))
        return *negative;
    if (const std::optional<QString> negative =
            negativeTankField({{"Minimum volume", tank->minimumVolumeM3}}, "m3", where, units))
        return *negative;
    // A volume curve's refusal keeps the engine's words.
    return QString();
}

// "EN_DAMPLIMIT" of "EN_setoption(EN_DAMPLIMIT)".
std::optional<QString> callArgument(const QString& function, QLatin1String call)
{
    // The order keeps front() off an empty string: a text that starts with the call's name and
    // ends with a closing bracket is longer than the name. The opening bracket must follow
    // directly, so a longer function name with the same beginning does not match.
    if (!function.startsWith(call) || !function.endsWith(QLatin1Char(')'))
        || function.sliced(call.size()).front() != QLatin1Char('('))
        return std::nullopt;
    // Drops the name and both brackets. "EN_setoption(EN_DAMPLIMIT)" has 26 characters and the
    // name 12, which leaves 26 - 12 - 2 = 12 characters from position 13.
    return function.sliced(call.size() + 1, function.size() - call.size() - 2);
}

} // namespace

// The value comes from the settings derived for this network, matched by option code. If they do
// not include the option, the text has the keyword and section without a value.
QString epanetOptionInFileWords(const EpanetOptionWords& words, const NetworkHydraulic& network,
                                const EpanetInpSourceUnits& units)
{
    const QList<EpanetOptionSetting> settings = epanetOptionSettings(network);
    const auto setting = std::find_if(settings.begin(), settings.end(), [&](const EpanetOptionSetting& s) {
        return words.code == s.code;
    });
    const QString keyword = QLatin1String(words.keyword);
    const QString named = setting == settings.end()
                              ? keyword
                              : QStringLiteral("%1 %2").arg(keyword,
                                                            epanetFileValueText(setting->value, words.unit, units));
    return QStringLiteral("%1 in %2").arg(named, QLatin1String(words.section));
}

// Option and time calls carry their parameter in brackets, so callArgument picks it out; the
// demand model and tank calls are matched by their whole name. Once a call matches, its helper's
// answer is final, even when empty.
QString epanetRefusalInFileWords(const HydraulicSimulationDiagnostic& refusal, const NetworkHydraulic& network,
                                 const EpanetInpSourceUnits& units)
{
    const QString& function = refusal.backendFunction;
    if (const std::optional<QString> option = callArgument(function, QLatin1String("EN_setoption")))
        return optionRefusal(*option, network, units);
    if (const std::optional<QString> time = callArgument(function, QLatin1String("EN_settimeparam")))
        return timeRefusal(*time, network);
    if (function == QLatin1String("EN_setdemandmodel"))
        return demandModelRefusal(network, units);
    if (function == QLatin1String("EN_settankdata"))
        return tankRefusal(refusal, network, units);
    return QString();
}

#include "simulation/epanet_refusal_file_words.h"

#include "simulation/adapter/epanet_option_words.h"
#include "simulation/epanet_project_initializer.h"
#include "simulation/epanet_resolvers.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

// The engine's smallest step from the minimum to the required pressure.
constexpr double pressureStepM = 0.1;

QString optionRefusal(const QString& engineName, const NetworkHydraulic& network)
{
    const EpanetOptionWords* words = epanetOptionWordsByName(engineName);
    if (!words)
        return QString();
    const QList<EpanetOptionSetting> settings = epanetOptionSettings(network);
    const auto setting = std::find_if(settings.begin(), settings.end(), [&](const EpanetOptionSetting& s) {
        return engineName == QLatin1String(s.name);
    });
    const QString keyword = QLatin1String(words->keyword);
    const QString named =
        setting == settings.end() ? keyword : QStringLiteral("%1 %2").arg(keyword, epanetValueText(setting->value, words->unit));
    return QStringLiteral("%1 in %2: %3").arg(named, QLatin1String(words->section), QLatin1String(words->rule));
}

QString demandModelRefusal(const NetworkHydraulic& network)
{
    const QString minimum = epanetValueText(network.minimumPressureM, "m");
    if (!(network.pressureExponent > 0.0))
        return QStringLiteral("PRESSURE EXPONENT %1 in [OPTIONS]: must be above 0")
            .arg(epanetValueText(network.pressureExponent));
    if (network.minimumPressureM < 0.0)
        return QStringLiteral("MINIMUM PRESSURE %1 in [OPTIONS]: must be 0 or more").arg(minimum);
    if (network.requiredPressureM - network.minimumPressureM < pressureStepM)
        return QStringLiteral("REQUIRED PRESSURE %1 in [OPTIONS]: must be at least %2 above MINIMUM PRESSURE %3")
            .arg(epanetValueText(network.requiredPressureM, "m"), epanetValueText(pressureStepM, "m"), minimum);
    return QString();
}

const HydraulicNodeTank* findTank(const NetworkHydraulic& network, const QUuid& uuid)
{
    const auto tank = std::find_if(network.tanks.begin(), network.tanks.end(),
                                   [&](const HydraulicNodeTank& t) { return t.uuid == uuid; });
    return tank == network.tanks.end() ? nullptr : &*tank;
}

using TankField = std::pair<const char*, double>;

// The first field that the engine takes from 0 up and that is below 0.
std::optional<QString> negativeTankField(std::initializer_list<TankField> fields, const char* unit,
                                         const QString& where)
{
    for (const auto& [field, value] : fields) {
        if (value < 0.0)
            return QStringLiteral("%1 %2 %3: must be 0 or more")
                .arg(QLatin1String(field), epanetValueText(value, unit), where);
    }
    return std::nullopt;
}

QString tankRefusal(const HydraulicSimulationDiagnostic& refusal, const NetworkHydraulic& network)
{
    const HydraulicNodeTank* tank = findTank(network, refusal.entityUuid);
    if (!tank)
        return QString();
    const QString where = QStringLiteral("of tank %1 in [TANKS]").arg(tank->id);
    // In the order the engine checks them.
    if (const std::optional<QString> negative = negativeTankField(
            {{"Initial level", tank->waterLevelInitialM}, {"Minimum level", tank->waterLevelMinimumM},
             {"Maximum level", tank->waterLevelMaximumM}},
            "m", where))
        return *negative;
    if (tank->waterLevelInitialM < tank->waterLevelMinimumM || tank->waterLevelMinimumM > tank->waterLevelMaximumM
        || tank->waterLevelInitialM > tank->waterLevelMaximumM)
        return QStringLiteral("Levels %1 (minimum %2, initial %3, maximum %4): the initial level must lie between "
                              "the minimum and the maximum")
            .arg(where, epanetValueText(tank->waterLevelMinimumM, "m"), epanetValueText(tank->waterLevelInitialM, "m"),
                 epanetValueText(tank->waterLevelMaximumM, "m"));
    if (const std::optional<QString> negative =
            negativeTankField({{"Diameter", EpanetResolvers::resolveNodeTankDiameter(*tank)}}, "m", where))
        return *negative;
    if (const std::optional<QString> negative =
            negativeTankField({{"Minimum volume", tank->minimumVolumeM3}}, "m3", where))
        return *negative;
    // A volume curve's refusal keeps the engine's words.
    return QString();
}

} // namespace

QString epanetRefusalInFileWords(const HydraulicSimulationDiagnostic& refusal, const NetworkHydraulic& network)
{
    const QString& function = refusal.backendFunction;
    const QLatin1String setOption("EN_setoption(");
    if (function.startsWith(setOption) && function.endsWith(QLatin1Char(')')))
        return optionRefusal(function.sliced(setOption.size(), function.size() - setOption.size() - 1), network);
    if (function == QLatin1String("EN_setdemandmodel"))
        return demandModelRefusal(network);
    if (function == QLatin1String("EN_settankdata"))
        return tankRefusal(refusal, network);
    return QString();
}

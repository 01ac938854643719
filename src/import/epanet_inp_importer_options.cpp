/*
 * Copies time settings, hydraulic solver options and energy defaults from an open EPANET project
 * into a NetworkHydraulic. The three import functions stop at the first failure and return its
 * status, and fields written before that point keep their new values. Most engine settings are
 * listed in tables that pair an engine code with the name used in failure messages, so the loops
 * stay generic. Pattern options arrive as engine indices and are translated through
 * references.patternUuids, so importPatterns has to fill that map before the hydraulic and energy
 * options are imported.
 */
#include "import/epanet_inp_importer_steps.h"

#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <array>
#include <utility>

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// Ties an engine time code to the member that receives it. The pointer to member lets one loop in
// importTimes write nine different fields, and the name ends up in failure messages.
struct TimeRow {
    int code;
    quint64 NetworkHydraulic::*field;
    const char* name;
};

// Rows are read from top to bottom. The report statistic is read separately in importTimes because
// it goes to an int field and has an upper limit as well as a lower one.
constexpr std::array<TimeRow, 9> timeRows{{
    {EN_DURATION, &NetworkHydraulic::durationS, "EN_DURATION"},
    {EN_HYDSTEP, &NetworkHydraulic::hydraulicTimestepS, "EN_HYDSTEP"},
    {EN_QUALSTEP, &NetworkHydraulic::qualityTimestepS, "EN_QUALSTEP"},
    {EN_PATTERNSTEP, &NetworkHydraulic::patternTimestepS, "EN_PATTERNSTEP"},
    {EN_PATTERNSTART, &NetworkHydraulic::patternStartS, "EN_PATTERNSTART"},
    {EN_REPORTSTEP, &NetworkHydraulic::reportTimestepS, "EN_REPORTSTEP"},
    {EN_REPORTSTART, &NetworkHydraulic::reportStartS, "EN_REPORTSTART"},
    {EN_RULESTEP, &NetworkHydraulic::ruleTimestepS, "EN_RULESTEP"},
    {EN_STARTTIME, &NetworkHydraulic::startClockTimeS, "EN_STARTTIME"},
}};

// Carries no target field: hydraulic values first land in an array by row position, and the energy
// import pairs each row with its own member pointer.
struct OptionRow {
    int code;
    const char* name;
};

// Read together; none is stored unless all of them could be read.
constexpr std::array<OptionRow, 13> hydraulicOptionRows{{
    {EN_HEADLOSSFORM, "EN_HEADLOSSFORM"},
    {EN_TRIALS, "EN_TRIALS"},
    {EN_ACCURACY, "EN_ACCURACY"},
    {EN_UNBALANCED, "EN_UNBALANCED"},
    {EN_CHECKFREQ, "EN_CHECKFREQ"},
    {EN_MAXCHECK, "EN_MAXCHECK"},
    {EN_DAMPLIMIT, "EN_DAMPLIMIT"},
    {EN_HEADERROR, "EN_HEADERROR"},
    {EN_FLOWCHANGE, "EN_FLOWCHANGE"},
    {EN_DEMANDMULT, "EN_DEMANDMULT"},
    {EN_EMITBACKFLOW, "EN_EMITBACKFLOW"},
    {EN_SP_VISCOS, "EN_SP_VISCOS"},
    {EN_DEMANDPATTERN, "EN_DEMANDPATTERN"},
}};

// Positions in the array that importHydraulicOptions fills from hydraulicOptionRows, so both lists
// must keep the same order. DampLimit is 6 and picks the value read through the seventh row,
// EN_DAMPLIMIT. Reordering one list alone still compiles but stores values under the wrong
// setting.
enum HydraulicOption {
    HeadlossForm,
    Trials,
    Accuracy,
    Unbalanced,
    CheckFreq,
    MaxCheck,
    DampLimit,
    HeadError,
    FlowChange,
    DemandMult,
    EmitBackflow,
    Viscosity,
    DemandPattern
};

// Zeroes the output, reads one parameter and lets readFailure turn the engine's return code into a
// status. For the name EN_HYDSTEP the operation is reported as EN_gettimeparam(EN_HYDSTEP).
HydraulicSimulationStatus readTime(const EpanetProject& project, int code, const QString& name,
                                   const QString& message, EntityType entityType, long& value)
{
    value = 0;
    const int result = EN_gettimeparam(project.handle(), code, &value);
    return readFailure(project, result, QStringLiteral("EN_gettimeparam(%1)").arg(name), message,
                       entityType);
}

// A rounded pattern index: above 0 it must have been imported.
HydraulicSimulationStatus resolvePatternOption(double value, const ImportReferences& references,
                                               QUuid& target, const QString& message)
{
    const int index = roundHalfAway(value);
    // Zero or below means that no pattern is set. This counts as success and leaves target as the
    // caller passed it.
    if (index <= 0)
        return makeEpanetSuccess();
    if (!references.patternUuids.contains(index))
        return resolveFailure(EntityType::Pattern, QString(), QUuid(), message);
    target = references.patternUuids.value(index);
    return makeEpanetSuccess();
}

// Reads the model and its three parameters in one engine call. The network is written only after
// the model and both pressures have passed their checks, so a rejected demand model leaves the
// four fields untouched.
HydraulicSimulationStatus importDemandModel(const EpanetProject& project, NetworkHydraulic& network)
{
    int model = 0;
    double minimum = 0.0;
    double required = 0.0;
    double exponent = 0.0;
    const int code = EN_getdemandmodel(project.handle(), &model, &minimum, &required, &exponent);
    const HydraulicSimulationStatus status =
        readFailure(project, code, QStringLiteral("EN_getdemandmodel"),
                    QStringLiteral("Failed to read EPANET demand model"), EntityType::Network);
    if (!status.ok)
        return status;
    if (model != EN_DDA && model != EN_PDA) {
        return importFailure(EntityType::HydraulicSolver, QString(), QUuid(),
                             QStringLiteral("EPANET returned an unsupported demand model"));
    }
    // The keyword travels with its value so that a failure can say which of the two pressures in
    // the [OPTIONS] section was rejected.
    const std::pair<double, const char*> pressures[] = {{minimum, "MINIMUM PRESSURE"},
                                                        {required, "REQUIRED PRESSURE"}};
    for (const auto& [value, keyword] : pressures) {
        const HydraulicSimulationStatus finite =
            finiteInModelUnits(value, EntityType::HydraulicSolver, QString(), QUuid(),
                               QStringLiteral("The [OPTIONS] section"), QLatin1String(keyword));
        if (!finite.ok)
            return finite;
    }
    network.demandModel = model;
    network.minimumPressureM = minimum;
    network.requiredPressureM = required;
    network.pressureExponent = exponent;
    return makeEpanetSuccess();
}

// Converts the raw doubles to the types of the network fields. The headloss cast does not check
// its value, so the caller must have validated the formula first. The DemandPattern entry is not
// handled here because it needs the import references.
void storeHydraulicOptions(const std::array<double, 13>& values, NetworkHydraulic& network)
{
    network.headlossFormula =
        static_cast<HydraulicHeadlossFormula>(roundHalfAway(values[HeadlossForm]));
    network.maximumTrials = roundHalfAway(values[Trials]);
    network.accuracy = values[Accuracy];
    // One engine number is split into a mode and a count of extra trials. A value of -1 gives mode
    // 0 with 0 trials, 0 gives mode 1 with 0 trials, and 10 gives mode 1 with 10 trials.
    const int unbalanced = roundHalfAway(values[Unbalanced]);
    network.unbalancedMode = unbalanced < 0 ? 0 : 1;
    network.unbalancedExtraTrials = unbalanced < 0 ? 0 : unbalanced;
    network.checkFrequency = roundHalfAway(values[CheckFreq]);
    network.maximumCheck = roundHalfAway(values[MaxCheck]);
    network.dampingLimit = values[DampLimit];
    network.maximumHeadErrorM = values[HeadError];
    network.maximumFlowChangeM3PerH = values[FlowChange];
    network.demandMultiplier = values[DemandMult];
    network.emitterBackflowAllowed = roundHalfAway(values[EmitBackflow]) == 1;
    network.relativeViscosity = values[Viscosity];
}

} // namespace

// Stores each time as soon as it has been read and checked, then handles the report statistic,
// which fails under EntityType::Report instead of Network.
HydraulicSimulationStatus importTimes(EpanetProject& project, NetworkHydraulic& network)
{
    for (const TimeRow& row : timeRows) {
        const QString name = QString::fromLatin1(row.name);
        long value = 0;
        const HydraulicSimulationStatus status = readTime(
            project, row.code, name, QStringLiteral("Failed to read an EPANET time parameter"),
            EntityType::Network, value);
        if (!status.ok)
            return status;
        // The target fields are unsigned, so this test has to come before the cast: -1 would
        // otherwise turn into 18446744073709551615 seconds.
        if (value < 0) {
            return importFailure(
                EntityType::Network, QString(), QUuid(),
                QStringLiteral("EPANET returned a negative time value for %1").arg(name));
        }
        network.*row.field = static_cast<quint64>(value);
    }
    long statistic = 0;
    const HydraulicSimulationStatus status = readTime(
        project, EN_STATISTIC, QStringLiteral("EN_STATISTIC"),
        QStringLiteral("Failed to read an EPANET report parameter"), EntityType::Report, statistic);
    if (!status.ok)
        return status;
    // The unsigned cast checks both ends at once. A negative statistic wraps to a huge number and
    // so also exceeds EN_RANGE.
    if (static_cast<unsigned long>(statistic) > EN_RANGE) {
        return importFailure(EntityType::Report, QString(), QUuid(),
                             QStringLiteral("EPANET returned an unsupported report statistic"));
    }
    network.reportStatistic = static_cast<int>(statistic);
    return makeEpanetSuccess();
}

// Specific gravity and the demand model go into the network first, so they stay there even if one
// of the later options fails. The remaining options are collected in a local array and stored in
// one step.
HydraulicSimulationStatus importHydraulicOptions(EpanetProject& project, NetworkHydraulic& network,
                                                 const ImportReferences& references)
{
    HydraulicSimulationStatus status =
        readOption(project, EN_SP_GRAVITY, network.specificGravity, QStringLiteral("EN_SP_GRAVITY"),
                   EntityType::HydraulicSolver);
    if (!status.ok)
        return status;
    status = importDemandModel(project, network);
    if (!status.ok)
        return status;
    std::array<double, 13> values{};
    for (std::size_t i = 0; i < hydraulicOptionRows.size(); ++i) {
        status = readOption(project, hydraulicOptionRows[i].code, values[i],
                            QString::fromLatin1(hydraulicOptionRows[i].name),
                            EntityType::HydraulicSolver);
        if (!status.ok)
            return status;
    }
    // Must run before storeHydraulicOptions, which casts this number straight to
    // HydraulicHeadlossFormula.
    const int formula = roundHalfAway(values[HeadlossForm]);
    if (formula < EN_HW || formula > EN_CM) {
        return importFailure(EntityType::HydraulicSolver, QString(), QUuid(),
                             QStringLiteral("EPANET returned an unsupported headloss formula"));
    }
    storeHydraulicOptions(values, network);
    // Comes last, so an unresolved default pattern returns a failure although the other hydraulic
    // options are already stored.
    return resolvePatternOption(values[DemandPattern], references, network.defaultDemandPatternUuid,
                                QStringLiteral("Could not resolve EPANET default demand pattern"));
}

// Reads each value directly into its network field through the member pointer, without a local
// array in between. The global price pattern follows separately because its index must be resolved
// to a UUID.
HydraulicSimulationStatus importEnergyOptions(EpanetProject& project, NetworkHydraulic& network,
                                              const ImportReferences& references)
{
    const std::array<std::pair<OptionRow, double NetworkHydraulic::*>, 3> rows{{
        {{EN_GLOBALEFFIC, "EN_GLOBALEFFIC"}, &NetworkHydraulic::energyGlobalEfficiencyPercent},
        {{EN_GLOBALPRICE, "EN_GLOBALPRICE"}, &NetworkHydraulic::energyGlobalPricePerKwh},
        {{EN_DEMANDCHARGE, "EN_DEMANDCHARGE"}, &NetworkHydraulic::energyDemandCharge},
    }};
    for (const auto& [row, field] : rows) {
        const HydraulicSimulationStatus status =
            readOption(project, row.code, network.*field, QString::fromLatin1(row.name),
                       EntityType::HydraulicSolver);
        if (!status.ok)
            return status;
    }
    double pattern = 0.0;
    const HydraulicSimulationStatus status =
        readOption(project, EN_GLOBALPATTERN, pattern, QStringLiteral("EN_GLOBALPATTERN"),
                   EntityType::Pattern);
    if (!status.ok)
        return status;
    return resolvePatternOption(
        pattern, references, network.energyGlobalPricePatternUuid,
        QStringLiteral("Could not resolve EPANET global energy-price pattern"));
}

} // namespace epanet_inp_import

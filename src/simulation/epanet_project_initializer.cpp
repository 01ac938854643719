/*
 * Brings a created engine project to the point where the network can be built into it, by running
 * a fixed series of steps that each return a status. Report wiring and EN_init come first,
 * followed by title, pressure units, times, report statistic, demand model and the remaining
 * options. The order matters: later steps rely on units and values that earlier ones left in the
 * engine. Two tables, one for times and one for options, supply most values and can also be read
 * from outside through the functions at the end.
 */
#include "simulation/epanet_project_initializer.h"

#include "import/epanet_demand_model_pressures.h"

#include "simulation/epanet_engine_time_limit.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_report_collector.h"
#include "simulation/adapter/epanet_single_line_text.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>


using namespace HydraulicSimulationStatusEnums;

namespace {


// This order decides the steps: the engine shortens the hydraulic step to the
// pattern and report steps, and the quality and rule steps to the hydraulic
// step, as it receives them. The pattern and report steps come first, so that
// the hydraulic step is cut to the network's own steps, not to the engine's
// defaults of one hour.
constexpr EpanetTimeParameter timeParameters[] = {
    {EN_DURATION, "EN_DURATION", &NetworkHydraulic::durationS},
    {EN_PATTERNSTEP, "EN_PATTERNSTEP", &NetworkHydraulic::patternTimestepS},
    {EN_PATTERNSTART, "EN_PATTERNSTART", &NetworkHydraulic::patternStartS},
    {EN_REPORTSTEP, "EN_REPORTSTEP", &NetworkHydraulic::reportTimestepS},
    {EN_REPORTSTART, "EN_REPORTSTART", &NetworkHydraulic::reportStartS},
    {EN_HYDSTEP, "EN_HYDSTEP", &NetworkHydraulic::hydraulicTimestepS},
    {EN_QUALSTEP, "EN_QUALSTEP", &NetworkHydraulic::qualityTimestepS},
    {EN_RULESTEP, "EN_RULESTEP", &NetworkHydraulic::ruleTimestepS},
    {EN_STARTTIME, "EN_STARTTIME", &NetworkHydraulic::startClockTimeS},
};

// The engine has one exponent for all emitters; validation makes every
// enabled emitter share it.
double emitterExponent(const NetworkHydraulic& network)
{
    // The first junction with a positive coefficient decides. With coefficients 0, 2 and 3, the
    // second junction's exponent is returned; with no emitter at all the result is 0.5.
    for (const HydraulicNodeJunction& junction : network.junctions) {
        if (junction.emitterCoefficient > 0.0)
            return junction.emitterPressureExponent;
    }
    return 0.5;
}

// Carries the three references through the steps and lives only for one call of run(). It keeps no
// state of its own between steps; what a step changes is held by the engine project or the
// collector.
class ProjectInitializer {
public:
    ProjectInitializer(const EpanetProject& project, const NetworkHydraulic& network,
                       EpanetReportCollector& collector)
        : project_(project)
        , network_(network)
        , collector_(collector)
    {
    }

    // Runs the steps in list order and stops at the first failure, leaving the earlier settings in
    // the engine. wireReport has to stay first because it calls EN_init. setDemandModel comes
    // after setPressureUnits and leaves metres behind, and setOptions comes after both. The list
    // deduces one common type, so a new step must be a non-const member without parameters that
    // returns a status.
    HydraulicSimulationStatus run()
    {
        for (const auto step : {&ProjectInitializer::wireReport, &ProjectInitializer::setTitle,
                                &ProjectInitializer::setPressureUnits,
                                &ProjectInitializer::setTimes, &ProjectInitializer::setStatistic,
                                &ProjectInitializer::setDemandModel,
                                &ProjectInitializer::setOptions}) {
            const HydraulicSimulationStatus status = (this->*step)();
            if (!status.ok)
                return status;
        }
        return makeEpanetSuccess();
    }

private:
    // The engine call has already been made when this runs: callers write it as the code argument,
    // and only its return code arrives here.
    HydraulicSimulationStatus reportCall(int code, Operation operation, const char* function,
                                         const char* message) const
    {
        return processEpanetReturnCode(project_, code, Stage::InitializeSimulation, operation,
                                       QString::fromLatin1(function), EntityType::Report,
                                       QString(), QString::fromLatin1(message));
    }

    // The collector's address is given first, so that on the first installation the callback does
    // not become active without the object it writes to. The engine keeps this address, so the
    // collector must outlive the engine project.
    HydraulicSimulationStatus installCallback(const char* dataMessage,
                                              const char* callbackMessage) const
    {
        const HydraulicSimulationStatus data = reportCall(
            EN_setreportcallbackuserdata(project_.handle(), &collector_),
            Operation::ConfigureReport, "EN_setreportcallbackuserdata", dataMessage);
        if (!data.ok)
            return data;
        return reportCall(EN_setreportcallback(project_.handle(), &EpanetReportCollector::callback),
                          Operation::ConfigureReport, "EN_setreportcallback", callbackMessage);
    }

    // The callback is installed before EN_init so that its lines are caught
    // and again after it, since EN_init drops the installed callback. The
    // report file is the null device: an empty name would make it standard
    // output, where any line written without the callback would land.
    HydraulicSimulationStatus wireReport()
    {
        HydraulicSimulationStatus status =
            installCallback("Failed to set EPANET report callback data",
                            "Failed to set EPANET report callback");
        if (!status.ok)
            return status;
        // The encoded name is held in a local because EN_init receives only a pointer to its
        // bytes. EN_CMH selects cubic metres per hour and with it metric units, which is why the
        // flow and head limits in the option table are passed on without conversion.
        const QByteArray nowhere = QFile::encodeName(QProcess::nullDevice());
        status = processEpanetReturnCode(project_, EN_init(project_.handle(), nowhere.constData(), "", EN_CMH, EN_HW),
                                         Stage::InitializeSimulation, Operation::Initialize,
                                         QStringLiteral("EN_init"), EntityType::Project, QString(),
                                         QStringLiteral("EPANET project initialization failed"));
        if (!status.ok)
            return status;
        status = installCallback("Failed to restore EPANET report callback data",
                                 "Failed to restore EPANET report callback");
        if (!status.ok)
            return status;
        collector_.preserveHeader();
        return makeEpanetSuccess();
    }

    HydraulicSimulationStatus setTitle()
    {
        // Each title line is one line of an input file, cut where the engine
        // would cut inside a character.
        const QByteArray line1 = epanetLineTextWithin(network_.titleLine1, epanetTitleBytes).toUtf8();
        const QByteArray line2 = epanetLineTextWithin(network_.titleLine2, epanetTitleBytes).toUtf8();
        const QByteArray line3 = epanetLineTextWithin(network_.titleLine3, epanetTitleBytes).toUtf8();
        // The three byte arrays are named locals, so the pointers taken from them stay valid until
        // EN_settitle returns.
        return processEpanetReturnCode(
            project_,
            EN_settitle(project_.handle(), line1.constData(), line2.constData(),
                        line3.constData()),
            Stage::InitializeSimulation, Operation::SetEntityMetadata,
            QStringLiteral("EN_settitle"), EntityType::Network, network_.name, network_.uuid,
            QStringLiteral("Failed to configure EPANET title lines"));
    }

    // Used twice: as a step of its own, and by setDemandModel to return to metres after it has
    // worked in another unit.
    HydraulicSimulationStatus setPressureUnits()
    {
        return solverOptionCall(
            EN_setoption(project_.handle(), EN_PRESS_UNITS, double(EN_METERS)),
            "EN_setoption(EN_PRESS_UNITS)",
            "Failed to configure EPANET pressure-head units as meters");
    }

    HydraulicSimulationStatus setTimes()
    {
        // Suppose the pattern, report and hydraulic steps are all 7200 s. The first two are in
        // place when the hydraulic step arrives, so it stays 7200. Sent first, it would be cut to
        // the engine's default of 3600.
        for (const EpanetTimeParameter& parameter : timeParameters) {
            const quint64 value = network_.*parameter.field;
            // Tested while the value is still unsigned 64-bit, because the cast to long below
            // depends on the platform: a 32-bit long ends at 2147483647. The first value over the
            // limit ends the step, with the parameter named in the message, and the times before
            // it are already set.
            if (value > kMaximumEngineTimeS) {
                return makeEpanetStatus(
                    Stage::ConfigureOptions, Operation::ConfigureTime, EntityType::Network,
                    network_.name, network_.uuid,
                    QStringLiteral("A simulation time value exceeds the range supported by "
                                   "EPANET on this platform: %1")
                        .arg(QLatin1String(parameter.name)));
            }
            const HydraulicSimulationStatus status = processEpanetReturnCode(
                project_, EN_settimeparam(project_.handle(), parameter.code, long(value)),
                Stage::ConfigureOptions, Operation::ConfigureTime,
                QStringLiteral("EN_settimeparam(%1)").arg(QLatin1String(parameter.name)),
                EntityType::Network, network_.name, network_.uuid,
                QStringLiteral("Failed to configure an EPANET time parameter"));
            if (!status.ok)
                return status;
        }
        return makeEpanetSuccess();
    }

    // The engine takes the statistic through its time parameter call, but it is kept out of the
    // time table because it is a code with its own range and error text, not a number of seconds.
    HydraulicSimulationStatus setStatistic()
    {
        const int statistic = network_.reportStatistic;
        // A range test is enough because the engine numbers its statistics without gaps from
        // EN_SERIES to EN_RANGE.
        if (statistic < EN_SERIES || statistic > EN_RANGE)
            return makeEpanetStatus(Stage::ConfigureOptions, Operation::ConfigureReport,
                                    EntityType::Report, QString(),
                                    QStringLiteral("Unsupported hydraulic report statistic"));
        return processEpanetReturnCode(
            project_, EN_settimeparam(project_.handle(), EN_STATISTIC, statistic),
            Stage::ConfigureOptions, Operation::ConfigureReport,
            QStringLiteral("EN_settimeparam(EN_STATISTIC)"), EntityType::Report, QString(),
            QStringLiteral("Failed to configure the report statistic"));
    }

    // The minimum and required pressures are read by the engine in the pressure unit it holds at
    // that moment. If they are given in another unit than metres, the calls are: specific gravity,
    // that unit, the demand model, then metres again. With metres only the demand model call is
    // made.
    HydraulicSimulationStatus setDemandModel()
    {
        const int model = network_.demandModel;
        if (model != EN_DDA && model != EN_PDA)
            return solverFailure("Unsupported hydraulic demand model");
        const EpanetDemandModelPressures pressures = epanetDemandModelPressures(network_);
        const bool inMetres = pressures.pressureUnits == EN_METERS;
        if (!inMetres) {
            const HydraulicSimulationStatus status = setDemandModelUnits(pressures.pressureUnits);
            if (!status.ok)
                return status;
        }
        const HydraulicSimulationStatus status = solverOptionCall(
            EN_setdemandmodel(project_.handle(), model, pressures.minimum, pressures.required,
                              network_.pressureExponent),
            "EN_setdemandmodel", "Failed to configure the hydraulic demand model");
        // On failure the other unit stays set in the engine. run() ends there too, so no later
        // step of this class works with it.
        if (!status.ok || inMetres)
            return status;
        return setPressureUnits();
    }

    // The engine turns psi, kPa and bar into heads at the specific gravity
    // it holds, so it is given the network's first; the options give it
    // again later.
    HydraulicSimulationStatus setDemandModelUnits(int units)
    {
        const HydraulicSimulationStatus status =
            solverOptionCall(EN_setoption(project_.handle(), EN_SP_GRAVITY, network_.specificGravity),
                             "EN_setoption(EN_SP_GRAVITY)", "Failed to configure an EPANET simulation option");
        if (!status.ok)
            return status;
        return solverOptionCall(EN_setoption(project_.handle(), EN_PRESS_UNITS, double(units)),
                                "EN_setoption(EN_PRESS_UNITS)",
                                "Failed to configure the EPANET pressure units of the demand model");
    }

    // The unbalanced setting is checked before the loop, so an unsupported one is refused before
    // the first option reaches the engine. A failure inside the loop leaves the options before it
    // set.
    HydraulicSimulationStatus setOptions()
    {
        const HydraulicSimulationStatus status = checkUnbalanced();
        if (!status.ok)
            return status;
        for (const EpanetOptionSetting& option : epanetOptionSettings(network_)) {
            const HydraulicSimulationStatus set = solverOptionCall(
                EN_setoption(project_.handle(), option.code, option.value),
                QStringLiteral("EN_setoption(%1)").arg(QLatin1String(option.name)),
                "Failed to configure an EPANET simulation option");
            if (!set.ok)
                return set;
        }
        return makeEpanetSuccess();
    }

    // In mode 0 the number of extra trials is not looked at, since it is not sent. In mode 1 a
    // negative number must be refused: -1 would reach the engine as the value for STOP and turn
    // the meaning of the mode around.
    HydraulicSimulationStatus checkUnbalanced() const
    {
        switch (network_.unbalancedMode) {
        case 0: return makeEpanetSuccess();
        case 1:
            if (network_.unbalancedExtraTrials < 0)
                return solverFailure("Unbalanced continuation trials cannot be negative");
            return makeEpanetSuccess();
        default:
            return solverFailure("Unsupported unbalanced-action value");
        }
    }

    // For values refused here before an engine call is made; solverOptionCall is its counterpart
    // for codes the engine returned.
    HydraulicSimulationStatus solverFailure(const char* message) const
    {
        return makeEpanetStatus(Stage::ConfigureOptions, Operation::ConfigureHydraulics,
                                EntityType::HydraulicSolver, QString(),
                                QString::fromLatin1(message));
    }

    HydraulicSimulationStatus solverOptionCall(int code, const QString& function,
                                               const char* message) const
    {
        return processEpanetReturnCode(project_, code, Stage::ConfigureOptions,
                                       Operation::ConfigureHydraulics, function,
                                       EntityType::HydraulicSolver, QString(),
                                       QString::fromLatin1(message));
    }

    // The project is const here, yet the steps do change the engine through its handle; const
    // covers only the wrapper object.
    const EpanetProject& project_;
    const NetworkHydraulic& network_;
    EpanetReportCollector& collector_;
};

} // namespace

// The initializer is a temporary that is gone on return. That is harmless to the report callback,
// which was given the collector's address and not the initializer's.
HydraulicSimulationStatus initializeEpanetProject(const EpanetProject& project,
                                                  const NetworkHydraulic& network,
                                                  EpanetReportCollector& collector)
{
    return ProjectInitializer(project, network, collector).run();
}

// Computes the list from the network alone, without an engine call and without checking:
// setOptions does the unbalanced check before it asks for the list. Mode 0 gives -1 whatever the
// number of trials; mode 1 with 10 extra trials gives 10.
QList<EpanetOptionSetting> epanetOptionSettings(const NetworkHydraulic& network)
{
    // STOP is -1; CONTINUE the number of extra trials.
    const double unbalanced = network.unbalancedMode == 0 ? -1.0 : double(network.unbalancedExtraTrials);
    // EN_setoption takes a double for every option, so counts are converted and the backflow flag
    // becomes 1 or 0. The specific gravity is sent here in any case, also when setDemandModelUnits
    // has already set it.
    return {
        {EN_TRIALS, "EN_TRIALS", double(network.maximumTrials)},
        {EN_ACCURACY, "EN_ACCURACY", network.accuracy},
        {EN_UNBALANCED, "EN_UNBALANCED", unbalanced},
        {EN_CHECKFREQ, "EN_CHECKFREQ", double(network.checkFrequency)},
        {EN_MAXCHECK, "EN_MAXCHECK", double(network.maximumCheck)},
        {EN_DAMPLIMIT, "EN_DAMPLIMIT", network.dampingLimit},
        {EN_HEADERROR, "EN_HEADERROR", network.maximumHeadErrorM},
        {EN_FLOWCHANGE, "EN_FLOWCHANGE", network.maximumFlowChangeM3PerH},
        {EN_DEMANDMULT, "EN_DEMANDMULT", network.demandMultiplier},
        {EN_EMITEXPON, "EN_EMITEXPON", emitterExponent(network)},
        {EN_EMITBACKFLOW, "EN_EMITBACKFLOW", network.emitterBackflowAllowed ? 1.0 : 0.0},
        {EN_SP_GRAVITY, "EN_SP_GRAVITY", network.specificGravity},
        {EN_SP_VISCOS, "EN_SP_VISCOS", network.relativeViscosity},
        {EN_GLOBALEFFIC, "EN_GLOBALEFFIC", network.energyGlobalEfficiencyPercent},
        {EN_GLOBALPRICE, "EN_GLOBALPRICE", network.energyGlobalPricePerKwh},
        {EN_DEMANDCHARGE, "EN_DEMANDCHARGE", network.energyDemandCharge},
    };
}

// The view refers to a constant table with static lifetime, so it stays valid for as long as the
// program runs. Its order is the one setTimes uses, and a caller that sends the values to an
// engine needs to keep it.
std::span<const EpanetTimeParameter> epanetTimeParameters()
{
    return timeParameters;
}

/*
 * Describes the outcome of a step that talks to the engine and the diagnostic made from it. Four
 * enums locate the outcome: the stage of the run, the operation tried, the property concerned and
 * the type of entity. A default status means success with nothing to locate, so a step fills in
 * only what it knows. diagnosticFromStatus then copies the descriptive members into a diagnostic
 * and adds a severity.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

// What a status is about; registered with the meta-object system so that the
// names can be shown.
namespace HydraulicSimulationStatusEnums {
// Gives the namespace the meta-object that the Q_ENUM_NS lines register with; they need it to be
// declared in the same namespace.
Q_NAMESPACE

enum class Stage : int {
    // Values count up from 0 without being written out, so inserting an enumerator in the middle
    // renumbers all that follow.
    None,
    CreateBackendContext,
    InitializeSimulation,
    ConfigureOptions,
    BuildNetwork,
    AddPattern,
    AddCurve,
    AddReservoir,
    AddJunction,
    AddTank,
    AddPipe,
    AddPump,
    AddValve,
    AddControl,
    AddRule,
    RunHydraulics,
    RunQuality,
    ReadResults,
    ReadJunctionResults,
    ReadReservoirResults,
    ReadTankResults,
    ReadPipeResults,
    ReadPumpResults,
    ReadValveResults,
    ReadStatistics,
    ReadEnergyUsage,
    CloseHydraulics,
    CloseQuality,
    SaveHydraulics,
    GenerateReport,
    Cleanup,
    ReadNextEvent,
    OpenInput,
    ReadInput,
};
// Has to come after the enum's definition. QMetaEnum can then turn a value into its enumerator
// name, for example AddPipe, so renaming an enumerator changes the text shown.
Q_ENUM_NS(Stage)

enum class Operation : int {
    // Some names, such as RunHydraulics, also occur in Stage; the enums are scoped, so the two
    // stay distinct types and cannot be mixed up silently.
    None,
    CreateBackendContext,
    DestroyBackendContext,
    Initialize,
    SetMetadata,
    ConfigureTime,
    ConfigureHydraulics,
    ConfigureQuality,
    ConfigureMultiSpecies,
    ConfigureReport,
    AddPattern,
    AddCurve,
    AddNode,
    AddDemand,
    AddLink,
    AddControl,
    AddRule,
    SetEntityMetadata,
    SetEntityGeometry,
    OpenHydraulics,
    InitializeHydraulics,
    RunHydraulics,
    AdvanceHydraulics,
    CloseHydraulics,
    SaveHydraulics,
    OpenQuality,
    InitializeQuality,
    RunQuality,
    AdvanceQuality,
    StepQuality,
    CloseQuality,
    OpenMultiSpecies,
    InitializeMultiSpecies,
    RunMultiSpecies,
    StepMultiSpecies,
    CloseMultiSpecies,
    GenerateReport,
    ResolveEntity,
    ReadNodeResult,
    ReadLinkResult,
    ReadStatistic,
    ReadBackendError,
    ReadNextEvent,
    OpenInput,
    ReadInput,
};
Q_ENUM_NS(Operation)

enum class Property : int {
    None,
    Elevation,
    Demand,
    DemandDeficit,
    Emitter,
    Leakage,
    Head,
    Pressure,
    Level,
    Volume,
    Flow,
    Velocity,
    Headloss,
    Quality,
    SourceMass,
    Status,
    Setting,
    Energy,
    Efficiency,
    InitialStatus,
};
Q_ENUM_NS(Property)

enum class EntityType : int {
    // Covers solvers and reports as well as network elements, so an outcome can be located even
    // where there is no record with a UUID.
    None,
    Project,
    Network,
    Node,
    Junction,
    Reservoir,
    Tank,
    Link,
    Pipe,
    Pump,
    Valve,
    Pattern,
    Curve,
    Control,
    Rule,
    HydraulicSolver,
    QualitySolver,
    MultiSpeciesSolver,
    Report,
    Result,
    DemandPoint,
};
Q_ENUM_NS(EntityType)

} // namespace HydraulicSimulationStatusEnums

// The outcome of one step that talks to the engine. Warnings do not clear ok.
struct HydraulicSimulationStatus {
    // A backend code of 5 is a warning and leaves this true, so code that cares about warnings
    // must look at backendCode too.
    bool ok = true;
    HydraulicSimulationStatusEnums::Stage stage = HydraulicSimulationStatusEnums::Stage::None;
    HydraulicSimulationStatusEnums::Operation operation =
        HydraulicSimulationStatusEnums::Operation::None;
    HydraulicSimulationStatusEnums::Property property =
        HydraulicSimulationStatusEnums::Property::None;
    HydraulicSimulationStatusEnums::EntityType entityType =
        HydraulicSimulationStatusEnums::EntityType::None;
    QString entityId;
    QUuid entityUuid;
    // Engine index of the entity when a value read by index failed.
    int entityIndex = 0;
    QString message;
    QStringList details;
    QString backend;
    // 0 success, 1 to 99 warnings, 100 and above errors.
    int backendCode = 0;
    QString backendFunction;
    QString backendMessage;
};

// The numbers rise with severity, so values can be compared with < and >.
enum class HydraulicSimulationDiagnosticSeverity : int {
    Info = 0,
    Warning = 1,
    Error = 2,
    Fatal = 3,
};

// A problem worth showing: a severity and the status members from stage on.
struct HydraulicSimulationDiagnostic {
    // Takes the place of the status's ok flag; a default diagnostic is only informational.
    HydraulicSimulationDiagnosticSeverity severity = HydraulicSimulationDiagnosticSeverity::Info;
    HydraulicSimulationStatusEnums::Stage stage = HydraulicSimulationStatusEnums::Stage::None;
    HydraulicSimulationStatusEnums::Operation operation =
        HydraulicSimulationStatusEnums::Operation::None;
    HydraulicSimulationStatusEnums::Property property =
        HydraulicSimulationStatusEnums::Property::None;
    HydraulicSimulationStatusEnums::EntityType entityType =
        HydraulicSimulationStatusEnums::EntityType::None;
    QString entityId;
    QUuid entityUuid;
    int entityIndex = 0;
    QString message;
    QStringList details;
    QString backend;
    // Same scale as in the status. The severity is not derived from it, so the two agree only if
    // the caller of diagnosticFromStatus chooses a matching one.
    int backendCode = 0;
    QString backendFunction;
    QString backendMessage;
};

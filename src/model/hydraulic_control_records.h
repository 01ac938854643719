#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>

enum class HydraulicControlSimpleType : int {
    BelowLevelOrPressure = 0,
    AboveLevelOrPressure = 1,
    AfterElapsedTime = 2,
    AtTimeOfDay = 3,
};

enum class HydraulicControlActionType : int {
    Open = 0,
    Close = 1,
    // Apply the control's setting.
    Setting = 2,
};

// A status-free setting for a pump or valve: exactly one value is meant to
// be present (a GPV takes none).
struct HydraulicControlLinkSetting {
    std::optional<double> pumpSpeed;
    std::optional<double> valvePressureHeadM;    // PRV, PSV, PBV
    std::optional<double> valveFlowM3PerH;       // FCV
    std::optional<double> valveLossCoefficient;  // TCV
    std::optional<double> valvePositionPercent;  // PCV
};

// A simple control acting on one pump or valve.
struct HydraulicControlSimple {
    QString id;
    QUuid uuid;
    HydraulicControlSimpleType type = HydraulicControlSimpleType::BelowLevelOrPressure;
    QUuid linkUuid;
    HydraulicControlActionType action = HydraulicControlActionType::Open;
    HydraulicControlLinkSetting setting;
    // Types 0 and 1: the node whose level (tank) or pressure head (junction,
    // reservoir) triggers the control.
    QUuid triggerNodeUuid;
    double triggerWaterLevelM = 0.0;
    double triggerPressureHeadM = 0.0;
    quint64 triggerElapsedTimeS = 0;
    quint64 triggerTimeOfDayS = 0;
    bool enabled = true;
};

enum class HydraulicControlRuleLogicalOperator : int {
    If = 0,
    And = 1,
    Or = 2,
};

enum class HydraulicControlRuleObject : int {
    Node = 0,
    Link = 1,
    // Names no entity.
    System = 2,
};

enum class HydraulicControlRuleVariable : int {
    Demand = 0,
    Head = 1,
    Grade = 2,
    Level = 3,
    Pressure = 4,
    Flow = 5,
    Status = 6,
    Setting = 7,
    Power = 8,
    Time = 9,
    ClockTime = 10,
    FillTime = 11,
    DrainTime = 12,
};

enum class HydraulicControlRuleOperator : int {
    Equal = 0,
    NotEqual = 1,
    LessOrEqual = 2,
    GreaterOrEqual = 3,
    Less = 4,
    Greater = 5,
    Is = 6,
    Not = 7,
    Below = 8,
    Above = 9,
};

enum class HydraulicControlRuleStatus : int {
    Open = 0,
    Closed = 1,
    Active = 2,
};

// A numeric premise carries exactly the one value of its variable; a STATUS
// premise carries only its status.
struct HydraulicControlRulePremise {
    HydraulicControlRuleLogicalOperator logicalOperator = HydraulicControlRuleLogicalOperator::If;
    HydraulicControlRuleObject object = HydraulicControlRuleObject::Node;
    QUuid entityUuid;
    HydraulicControlRuleVariable variable = HydraulicControlRuleVariable::Demand;
    HydraulicControlRuleOperator comparison = HydraulicControlRuleOperator::Equal;
    std::optional<HydraulicControlRuleStatus> status;
    std::optional<double> demandM3PerH;
    std::optional<double> headM;
    std::optional<double> levelM;
    std::optional<double> pressureM;
    std::optional<double> flowM3PerH;
    HydraulicControlLinkSetting setting;
    std::optional<double> powerKw;
    std::optional<quint64> timeS;
    std::optional<quint64> clockTimeS;
    std::optional<quint64> fillTimeS;
    std::optional<quint64> drainTimeS;
};

// Exactly one of the status and the setting values is meant to be present.
struct HydraulicControlRuleAction {
    QUuid linkUuid;
    std::optional<HydraulicControlRuleStatus> status;
    HydraulicControlLinkSetting setting;
};

struct HydraulicControlRule {
    QString id;
    QUuid uuid;
    QList<HydraulicControlRulePremise> premises;
    QList<HydraulicControlRuleAction> thenActions;
    QList<HydraulicControlRuleAction> elseActions;
    std::optional<double> priority;
    bool enabled = true;
};

#pragma once

#include "model/hydraulic_control_records.h"
#include "model/hydraulic_link_records.h"
#include "ui/entity_inspector_widget.h"
#include "ui/uuid_choice_list_model.h"

#include <functional>

class UnitEnergyPriceSpinBox;

// The pump inspector: definition, speed, status and pattern, the pump's
// simple controls, and its efficiency and energy price. Every change of the
// pump in the model refreshes the pump groups one event-loop pass later.
class EntityInspectorPump : public EntityInspectorWidget {
    Q_OBJECT

public:
    EntityInspectorPump(HydraulicData* data, const HydraulicLinkPump& pump, QWidget* parent = nullptr);

    // The default trigger node: the first enabled tank, else reservoir, else junction.
    QUuid firstPumpControlTriggerNodeUuid() const;
    bool updatePumpSimpleControl(const QUuid& controlUuid,
        const std::function<void(HydraulicControlSimple&)>& change);

private:
    void addGroupPumpInput();
    void addGroupEnergyCostInput();
    void addGroupEnergy();
    void bindPump();
    void schedulePumpRefresh();
    void refreshPump();
    void populateSpeedPatternCombo(const QUuid& speedPatternUuid);
    void populateEfficiencyInputCombo(const HydraulicLinkPump& pump);
    void populatePricePatternCombo(const HydraulicLinkPump& pump);
    void refreshPumpEnergyPrice();
    std::optional<HydraulicLinkPump> storedPump() const;

    // The simple controls table.
    void addGroupControls();
    void addPumpControl();
    void refreshPumpControls();
    void refreshPumpControlUnits();
    void addControlRow(int row, const HydraulicControlSimple& control);
    void updateControlRow(int row, const HydraulicControlSimple& control);
    void updateControlNodeCell(int row, const HydraulicControlSimple& control);
    QWidget* controlNodeCell(const HydraulicControlSimple& control);
    QList<UuidChoiceListModel::Choice> controlNodeChoices(const HydraulicControlSimple& control,
        int& selected) const;
    QWidget* controlThresholdCell(const HydraulicControlSimple& control);
    std::optional<HydraulicControlSimple> pumpControl(const QUuid& controlUuid) const;
    void refreshRuleNote();

    // What a row's cells were built for. While every row keeps its shape the
    // rows are updated in place, so the editor the user types in lives on.
    struct ControlRowShape {
        QUuid control;
        HydraulicControlSimpleType type;
        QUuid node;
        bool junction;

        bool operator==(const ControlRowShape&) const = default;
    };
    ControlRowShape controlRowShape(const HydraulicControlSimple& control) const;

    HydraulicData* data_ = nullptr;
    QUuid uuid_;
    bool refreshPending_ = false;
    QComboBox* typeCombo_ = nullptr;
    QLabel* powerLabel_ = nullptr;
    UnitNumericSpinBox* powerEdit_ = nullptr;
    UnitNumericSpinBox* initialSpeedEdit_ = nullptr;
    QComboBox* initialStatusCombo_ = nullptr;
    QComboBox* speedPatternCombo_ = nullptr;
    QTableWidget* controlsTable_ = nullptr;
    QComboBox* controlTypeCombo_ = nullptr;
    QPushButton* addControlButton_ = nullptr;
    QLabel* ruleNoteLabel_ = nullptr;
    QList<ControlRowShape> controlRowShapes_;
    QComboBox* efficiencyCombo_ = nullptr;
    UnitEnergyPriceSpinBox* energyPriceEdit_ = nullptr;
    QComboBox* priceCombo_ = nullptr;
};

#pragma once

#include "model/hydraulic_node_records.h"
#include "ui/entity_inspector_widget.h"

#include <optional>

// The tank inspector: the framework's node groups plus the tank's levels and
// shape in one of four input modes, its mixing model and its own bulk
// reaction. Shape fields the mode does not store are shown derived.
class EntityInspectorTank : public EntityInspectorWidget {
    Q_OBJECT

public:
    EntityInspectorTank(HydraulicData* data, const QUuid& uuid, QWidget* parent = nullptr);

    // The volume of a tank volume curve at a level, without extrapolation.
    std::optional<double> volumeCurveVolumeAtLevel(const QUuid& curve, double level) const;
    HydraulicNodeTankGeometryInputType tankGeometryInputType() const;

public slots:
    void onGeometryTypeChanged(int index);
    void onGroupExpand(GroupBoxCollapsible* group);

private:
    void addGroupGeometry();
    void bindGeometry();
    void refreshGeometry();
    void updateGeometryModeUi(HydraulicNodeTankGeometryInputType type);
    void updateDerivedGeometry(const HydraulicNodeTank& tank);
    void setSpinEditable(UnitNumericSpinBox* spin, const QString& toolTip);
    void setSpinDerived(UnitNumericSpinBox* spin, const std::optional<double>& value,
        const QString& toolTip);
    void populateVolumeCurveCombo(const QUuid& selected);

    void addGroupQuality();
    void refreshQuality();
    void updateQualityUi();
    QString reactionOrderSuffix(const QString& unit) const;

    QUuid tankUuid_;
    GroupBoxCollapsible* geometryGroup_ = nullptr;
    UnitNumericSpinBox* initialLevelEdit_ = nullptr;
    UnitNumericSpinBox* minimumLevelEdit_ = nullptr;
    UnitNumericSpinBox* maximumLevelEdit_ = nullptr;
    QCheckBox* overflowCheck_ = nullptr;
    QComboBox* geometryTypeCombo_ = nullptr;
    QLabel* diameterLabel_ = nullptr;
    UnitNumericSpinBox* diameterEdit_ = nullptr;
    QLabel* areaLabel_ = nullptr;
    UnitNumericSpinBox* areaEdit_ = nullptr;
    QLabel* minimumVolumeLabel_ = nullptr;
    UnitNumericSpinBox* minimumVolumeEdit_ = nullptr;
    QLabel* maximumVolumeLabel_ = nullptr;
    UnitNumericSpinBox* maximumVolumeEdit_ = nullptr;
    QLabel* volumeCurveLabel_ = nullptr;
    QComboBox* volumeCurveCombo_ = nullptr;
    QComboBox* mixingModelCombo_ = nullptr;
    UnitNumericSpinBox* mixingFractionEdit_ = nullptr;
    QCheckBox* overrideBulkReactionCheck_ = nullptr;
    UnitNumericSpinBox* bulkReactionCoefficientEdit_ = nullptr;
};

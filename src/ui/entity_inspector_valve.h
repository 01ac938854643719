/*
 * Declares an inspector that keeps a valve's UUID instead of a copy of the valve, so that its
 * refresh methods and editor callbacks read the current record from HydraulicData through
 * storedValve.
 */
#pragma once

#include "model/hydraulic_link_records.h"
#include "ui/entity_inspector_widget.h"

#include <functional>
#include <initializer_list>
#include <optional>

class QStackedWidget;

// The valve inspector: the type, the one setting the type uses, its curve
// where the type takes one, the initial status, diameter and minor loss.
class EntityInspectorValve : public EntityInspectorWidget {
    Q_OBJECT

public:
    EntityInspectorValve(HydraulicData* data, const HydraulicLinkValve& valve, QWidget* parent = nullptr);

private:
    void addGroupValveConfiguration();
    void bindValve();
    void refreshValve();
    void onValveTypeChanged(HydraulicLinkValveType type);
    void populateSettingCurveCombo(HydraulicLinkValveType type, const QUuid& selected);
    void refreshValveMeasurements();
    std::optional<HydraulicLinkValve> storedValve() const;
    UnitNumericSpinBox* valveEditor(double HydraulicLinkValve::*field,
        bool (HydraulicData::*setter)(const QUuid&, double), std::initializer_list<int> types,
        const char* quantity, const char* modelUnit, double maximum, double step, int decimals,
        QWidget* parent, std::function<QString(const QString&)> suffixHook = {});

    // The base class holds the same pointer, but privately; this one is not owned and may be null.
    HydraulicData* data_ = nullptr;
    QUuid uuid_;
    QComboBox* typeCombo_ = nullptr;
    QLabel* settingLabel_ = nullptr;
    QStackedWidget* settingStack_ = nullptr;
    // The type last given to onValveTypeChanged, empty until a refresh first finds the valve. It
    // tells a real type change from a plain refresh; while it is empty, no setting page is
    // refreshed.
    std::optional<HydraulicLinkValveType> appliedType_;
    QLabel* curveLabel_ = nullptr;
    QComboBox* curveCombo_ = nullptr;
    QComboBox* initialStatusCombo_ = nullptr;
    UnitNumericSpinBox* diameterEdit_ = nullptr;
    UnitNumericSpinBox* minorLossEdit_ = nullptr;
};

/*
 * Declares a pipe inspector that remembers only which pipe it shows, by uuid, and fetches the
 * record again for each refresh and write. Three private builders create the widgets behind the
 * pointers, and they must have run before the refresh methods, which use those pointers untested.
 * refreshPipe is the full refresh; the geometry, roughness and quality ones can also run alone,
 * for instance from their unit views.
 */
#pragma once

#include "model/hydraulic_link_records.h"
#include "ui/entity_inspector_widget.h"

#include <functional>

class QStackedWidget;

// The pipe inspector: geometry, roughness by formula or by material age, and
// the pipe's own reaction coefficients. Which roughness field is editable
// follows the roughness source and the top bar's formula.
class EntityInspectorPipe : public EntityInspectorWidget {
    Q_OBJECT

public:
    EntityInspectorPipe(HydraulicData* data, const HydraulicLinkPipe& pipe, QWidget* parent = nullptr);

public slots:
    void onHeadlossFormulaChanged(HeadlossFormulas flags) override;

private:
    void addGroupGeometry();
    void addGroupRoughness();
    void addGroupQuality();
    void refreshPipe();
    void refreshPipeGeometry();
    void updateRoughnessUi(const HydraulicLinkPipe& pipe);
    void refreshPipeQuality();
    void updateQualityUi();
    std::optional<HydraulicLinkPipe> storedPipe() const;
    UnitNumericSpinBox* pipeEditor(double HydraulicLinkPipe::*field,
        std::function<bool(const HydraulicLinkPipe&, double)> setter, const char* quantity,
        const char* modelUnit, double minimum, double maximum, double step, int decimals,
        std::function<QString(const QString&)> suffixHook = {});
    // Drops unfinished input in both wall editors, the hidden one included.
    void cancelWallEdits();

    HydraulicData* data_ = nullptr;
    // Set at construction and not changed afterwards; another pipe needs another inspector.
    QUuid uuid_;
    QComboBox* initialStatusCombo_ = nullptr;
    UnitNumericSpinBox* diameterEdit_ = nullptr;
    UnitNumericSpinBox* lengthEdit_ = nullptr;
    QCheckBox* measuredCheck_ = nullptr;
    UnitNumericSpinBox* measuredLengthEdit_ = nullptr;
    QComboBox* materialCombo_ = nullptr;
    QComboBox* roughnessSourceCombo_ = nullptr;
    // Indexed by headloss formula, in the order of the roughness table.
    std::array<UnitNumericSpinBox*, 3> roughnessEdits_ {};
    UnitNumericSpinBox* minorLossEdit_ = nullptr;
    QCheckBox* bulkOverrideCheck_ = nullptr;
    QCheckBox* wallOverrideCheck_ = nullptr;
    UnitNumericSpinBox* bulkEdit_ = nullptr;
    UnitNumericSpinBox* wallFirstOrderEdit_ = nullptr;
    UnitNumericSpinBox* wallZeroOrderEdit_ = nullptr;
    // Page 0 holds the first-order editor and page 1 the zero-order one.
    QStackedWidget* wallStack_ = nullptr;
};

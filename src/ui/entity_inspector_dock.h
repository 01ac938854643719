#pragma once

#include "model/hydraulic_link_records.h"
#include "model/hydraulic_node_records.h"
#include "ui/headloss_formula.h"

#include <QDockWidget>

class EntityInspectorWidget;
class HydraulicData;

// The right-hand dock showing the inspector of the entity selected last. It
// builds a fresh inspector for every selection and carries the open tab and
// the top bar's headloss formula from one inspector to the next.
class EntityInspectorDock : public QDockWidget {
    Q_OBJECT

public:
    EntityInspectorDock(HydraulicData* data, QWidget* parent = nullptr);

    EntityInspectorWidget* inspector() const { return inspector_; }
    // Leaves the dock empty; the tab and the formula stay remembered.
    void clearEntity();

public slots:
    virtual void onHeadlossFormulaChanged(HeadlossFormulas formulas);
    void showEntityTank(const HydraulicNodeTank& tank);
    void showEntityJunction(const HydraulicNodeJunction& junction);
    void showEntityPipe(HydraulicLinkPipe pipe);
    void showEntityPump(HydraulicLinkPump pump);
    void showEntityValve(HydraulicLinkValve valve);
    void showEntityReservoir(const HydraulicNodeReservoir& reservoir);
    void showEntityDemandPoint(HydraulicDemandPoint demand_point);

private:
    void setInspector(EntityInspectorWidget* inspector);
    void updateShortcutTexts();
    void releaseVanishedEntity();

    HydraulicData* data_ = nullptr;
    EntityInspectorWidget* inspector_ = nullptr;
    int currentTabIndex_ = 0;
    HeadlossFormulas headlossFormulas_ = HeadlossFormula::HazenWilliams;
    bool vanishedCheckPending_ = false;
};

/*
 * Binds the shared entity table to demand points and their title.
 */
#include "ui/tab_demand_points_widget.h"

DemandPointsWidget::DemandPointsWidget(HydraulicData* data, QWidget* parent)
    : HydraulicEntityTableWidget(data, InfrastructureEntity::DemandPoint, QStringLiteral("Demand Points"), parent)
{
}

/*
 * Configures the common table page with the Reservoir entity kind.
 */
#include "ui/tab_reservoirs_widget.h"

ReservoirsWidget::ReservoirsWidget(HydraulicData* data, QWidget* parent)
    : HydraulicEntityTableWidget(data, InfrastructureEntity::Reservoir, QStringLiteral("Reservoirs"), parent)
{
}

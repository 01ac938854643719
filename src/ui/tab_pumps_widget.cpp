/*
 * Selects pumps as the entity the inherited table works on.
 */
#include "ui/tab_pumps_widget.h"

PumpsWidget::PumpsWidget(HydraulicData* data, QWidget* parent)
    : HydraulicEntityTableWidget(data, InfrastructureEntity::Pump, QStringLiteral("Pumps"), parent)
{
}

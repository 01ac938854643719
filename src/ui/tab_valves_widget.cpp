/*
 * Chooses valves as the entity kind for the inherited table.
 */
#include "ui/tab_valves_widget.h"

ValvesWidget::ValvesWidget(HydraulicData* data, QWidget* parent)
    : HydraulicEntityTableWidget(data, InfrastructureEntity::Valve, QStringLiteral("Valves"), parent)
{
}

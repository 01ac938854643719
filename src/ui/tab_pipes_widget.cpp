/*
 * Hands the Pipe entity and page title to the base.
 */
#include "ui/tab_pipes_widget.h"

PipesWidget::PipesWidget(HydraulicData* data, QWidget* parent)
    : HydraulicEntityTableWidget(data, InfrastructureEntity::Pipe, QStringLiteral("Pipes"), parent)
{
}

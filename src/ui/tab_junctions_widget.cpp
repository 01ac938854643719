/*
 * Sets up the shared entity table for junctions, title included.
 */
#include "ui/tab_junctions_widget.h"

JunctionsWidget::JunctionsWidget(HydraulicData* data, QWidget* parent)
    : HydraulicEntityTableWidget(data, InfrastructureEntity::Junction, QStringLiteral("Junctions"), parent)
{
}

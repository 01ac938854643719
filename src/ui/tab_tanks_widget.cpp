/*
 * Passes the Tank entity and its title to the base.
 */
#include "ui/tab_tanks_widget.h"

TanksWidget::TanksWidget(HydraulicData* data, QWidget* parent)
    : HydraulicEntityTableWidget(data, InfrastructureEntity::Tank, QStringLiteral("Tanks"), parent)
{
}

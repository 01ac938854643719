/*
 * Builds the property panel for one reservoir by calling the base class's group builders in
 * display order; its own quality group adds just the shared node quality inputs, and the class
 * keeps no state.
 */
#include "ui/entity_inspector_reservoir.h"

EntityInspectorReservoir::EntityInspectorReservoir(HydraulicData* data, const QUuid& uuid,
    QWidget* parent)
    : EntityInspectorWidget(data, parent)
{
    addGroupOverviewImage(QStringLiteral(":/icon/lake.png"), QString());
    addGroupGeneral(QString());
    addGroupPosition();
    bindHydraulicNode(InfrastructureEntity::Reservoir, uuid, QStringLiteral("Reservoir"));
    addGroupElevation();
    addGroupSimulation();
    addGroupWaterQualitySimulation();
    addGroupQuality();
    addGroupAlerts();
    addGroupHistory();
    addStretches();
}

void EntityInspectorReservoir::addGroupQuality()
{
    addGroupNodeQualityInputs();
}

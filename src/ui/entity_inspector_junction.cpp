/*
 * Assembles the junction inspector in its constructor from the base class's group builders,
 * binding the node by uuid partway through; reading and writing the values is left to the base
 * class.
 */
#include "ui/entity_inspector_junction.h"

EntityInspectorJunction::EntityInspectorJunction(HydraulicData* data, const QUuid& uuid,
    QWidget* parent)
    : EntityInspectorWidget(data, parent)
{
    addGroupOverviewImage(QStringLiteral(":/icon/junction.png"), QString());
    addGroupGeneral(QString());
    addGroupPosition();
    bindHydraulicNode(InfrastructureEntity::Junction, uuid, QStringLiteral("Junction"));
    addGroupElevation();
    addGroupDemands(true);
    addGroupSimulation();
    addGroupWaterQualitySimulation();
    addGroupQuality();
    addGroupAlerts();
    addStretches();
}

void EntityInspectorJunction::addGroupQuality()
{
    addGroupNodeQualityInputs();
}

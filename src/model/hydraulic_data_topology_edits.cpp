#include "hydraulic_data.h"

QUuid HydraulicData::announceAddedEntity(const QUuid& uuid, const CoordinateWGS84& coordinate)
{
    if (uuid.isNull())
        return uuid;
    emitBoundingBoxChangedIfExtended(coordinate);
    markNetworkChanged(NetworkChange::Geometry, uuid);
    return uuid;
}

QUuid HydraulicData::addJunction(const CoordinateWGS84& coordinate)
{
    return announceAddedEntity(editor_.addJunction(coordinate), coordinate);
}

QUuid HydraulicData::addReservoir(const CoordinateWGS84& coordinate)
{
    return announceAddedEntity(editor_.addReservoir(coordinate), coordinate);
}

QUuid HydraulicData::addTank(const CoordinateWGS84& coordinate)
{
    return announceAddedEntity(editor_.addTank(coordinate), coordinate);
}

QUuid HydraulicData::addDemandPoint(const CoordinateWGS84& coordinate)
{
    const QUuid uuid = announceAddedEntity(editor_.addDemandPoint(coordinate), coordinate);
    if (!uuid.isNull())
        emit signalDemandPointChanged(uuid);
    return uuid;
}

QUuid HydraulicData::addPipe(const QUuid& node1, const QUuid& node2,
                             const QList<CoordinateWGS84>& vertices)
{
    const QUuid uuid = editor_.addPipe(node1, node2, vertices);
    if (uuid.isNull())
        return uuid;
    // The end nodes are in the box already.
    bool grew = false;
    for (const CoordinateWGS84& vertex : vertices)
        grew = extendBoundingBoxWgs84(vertex) || grew;
    if (grew)
        emit signalBoundingBoxWgs84Changed();
    markNetworkChanged(NetworkChange::Geometry, uuid);
    return uuid;
}

QUuid HydraulicData::addPump(const QUuid& node1, const QUuid& node2, const CoordinateWGS84& centre)
{
    return announceAddedEntity(editor_.addPump(node1, node2, centre), centre);
}

QUuid HydraulicData::addValve(const QUuid& node1, const QUuid& node2, const CoordinateWGS84& centre)
{
    return announceAddedEntity(editor_.addValve(node1, node2, centre), centre);
}

QUuid HydraulicData::addPumpSimpleControl(const QUuid& pump, HydraulicControlSimpleType type,
                                          const QUuid& triggerNode)
{
    const QUuid control = editor_.addPumpSimpleControl(pump, type, triggerNode);
    if (control.isNull())
        return control;
    markNetworkChanged(NetworkChange::Attribute, pump);
    emit signalLinkChanged(InfrastructureEntity::Pump, pump);
    return control;
}

bool HydraulicData::deleteNode(const QUuid& uuid,
                               bool (HydraulicNetworkEditor::*erase)(const QUuid&))
{
    const bool wasOrigin = !sourceTraceOrigin_.isNull() && uuid == sourceTraceOrigin_;
    if (!(editor_.*erase)(uuid))
        return false;
    if (wasOrigin) {
        // The run options keep their trace node; only the model's origin goes.
        sourceTraceOrigin_ = QUuid();
        emit signalWaterQualityOptionsChanged();
    }
    rebuildBoundingBoxWgs84();
    // Listeners learn of the node and its removed links from the geometry
    // signal alone.
    markNetworkChanged(NetworkChange::Geometry, uuid);
    return true;
}

bool HydraulicData::deleteJunction(const QUuid& uuid)
{
    return deleteNode(uuid, &HydraulicNetworkEditor::deleteJunction);
}

bool HydraulicData::deleteReservoir(const QUuid& uuid)
{
    return deleteNode(uuid, &HydraulicNetworkEditor::deleteReservoir);
}

bool HydraulicData::deleteTank(const QUuid& uuid)
{
    return deleteNode(uuid, &HydraulicNetworkEditor::deleteTank);
}

bool HydraulicData::deleteEntity(const QUuid& uuid,
                                 bool (HydraulicNetworkEditor::*erase)(const QUuid&))
{
    if (!(editor_.*erase)(uuid))
        return false;
    rebuildBoundingBoxWgs84();
    markNetworkChanged(NetworkChange::Geometry, uuid);
    return true;
}

bool HydraulicData::deleteDemandPoint(const QUuid& uuid)
{
    if (!deleteEntity(uuid, &HydraulicNetworkEditor::deleteDemandPoint))
        return false;
    markSimulationDiagnosticEntityStale(uuid);
    return true;
}

bool HydraulicData::deletePipe(const QUuid& uuid)
{
    return deleteEntity(uuid, &HydraulicNetworkEditor::deletePipe);
}

bool HydraulicData::deletePump(const QUuid& uuid)
{
    return deleteEntity(uuid, &HydraulicNetworkEditor::deletePump);
}

bool HydraulicData::deleteValve(const QUuid& uuid)
{
    return deleteEntity(uuid, &HydraulicNetworkEditor::deleteValve);
}

QUuid HydraulicData::splitPipeAtVertex(const QUuid& pipe, int vertexIndex, const QUuid& node)
{
    const QUuid secondPipe = editor_.splitPipeAtVertex(pipe, vertexIndex, node);
    if (!secondPipe.isNull())
        markNetworkChanged(NetworkChange::Geometry, pipe);
    return secondPipe;
}

bool HydraulicData::undoPipeSplit(const QUuid& firstPipe, const QUuid& secondPipe,
                                  const QUuid& node)
{
    if (!editor_.undoPipeSplit(firstPipe, secondPipe, node))
        return false;
    markNetworkChanged(NetworkChange::Geometry, firstPipe);
    markSimulationDiagnosticEntityStale(secondPipe);
    markSimulationDiagnosticEntityStale(node);
    return true;
}

void HydraulicData::setSimulationHeadlossFormula(HydraulicHeadlossFormula formula)
{
    if (formula == network_.headlossFormula)
        return;
    network_.headlossFormula = formula;
    markNetworkChanged(NetworkChange::Attribute, QUuid());
    emit signalSimulationHeadlossFormulaChanged();
}

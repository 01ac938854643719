/*
 * Turns a kind and a uuid into the selection signal of that kind, which carries the whole record.
 * setSelectedUuid chooses the list and the signal, and emitFirstMatch finds the record through the
 * editor's entity index and passes a copy to the emitting lambda. The selection itself is not
 * stored here.
 */
#include "hydraulic_data.h"

#include "model/network_entity_access.h"

namespace {

// Emits a copy: a listener that edits the network may move the list, and a
// later listener must not be handed a reference into the old one.
template <typename Entity, typename Emit>
void emitFirstMatch(network_entity_access::NetworkEntityIndex& index, const RecordList<Entity>& list,
                    const QUuid& uuid, Emit emitSelected)
{
    // A uuid missing from the list of the given kind emits nothing. Asking for a pipe's uuid as
    // Junction therefore has no effect.
    if (const Entity* entity = network_entity_access::findByUuid(index, list, uuid)) {
        const Entity selected = *entity;
        emitSelected(selected);
    }
}

} // namespace

void HydraulicData::setSelectedUuid(InfrastructureEntity kind, const QUuid& uuid)
{
    switch (kind) {
    case InfrastructureEntity::Junction:
        emitFirstMatch(editor_.entityIndex(), network_.junctions, uuid,
                       [this](const auto& e) { emit signalSelectedJunction(e); });
        break;
    case InfrastructureEntity::Reservoir:
        emitFirstMatch(editor_.entityIndex(), network_.reservoirs, uuid,
                       [this](const auto& e) { emit signalSelectedReservoir(e); });
        break;
    case InfrastructureEntity::Tank:
        emitFirstMatch(editor_.entityIndex(), network_.tanks, uuid, [this](const auto& e) { emit signalSelectedTank(e); });
        break;
    case InfrastructureEntity::Pipe:
        emitFirstMatch(editor_.entityIndex(), network_.pipes, uuid, [this](const auto& e) { emit signalSelectedPipe(e); });
        break;
    case InfrastructureEntity::Pump:
        emitFirstMatch(editor_.entityIndex(), network_.pumps, uuid, [this](const auto& e) { emit signalSelectedPump(e); });
        break;
    case InfrastructureEntity::Valve:
        emitFirstMatch(editor_.entityIndex(), network_.valves, uuid,
                       [this](const auto& e) { emit signalSelectedValve(e); });
        break;
    case InfrastructureEntity::DemandPoint:
        emitFirstMatch(editor_.entityIndex(), network_.demandPoints, uuid,
                       [this](const auto& e) { emit signalSelectedDemandPoint(e); });
        break;
    // Other kinds, None among them, have no signal here, so clearing a selection is not announced
    // by this route.
    default:
        break;
    }
}

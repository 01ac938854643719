/*
 * Estimates the memory a stored result holds, so that a budget can count it, and gives its time in
 * whole seconds. Each total is the record's own size plus the blocks its lists allocated;
 * multi-species entities add a list of values each.
 */
#include "simulation/epanet_result_bytes.h"

#include <cmath>

namespace {

// What the allocator hands a list besides its elements.
constexpr qint64 kListHeaderBytes = 16;

template <typename T>
qint64 listBytes(const QList<T>& list)
{
    // Capacity counts, not size, because spare room is allocated too. Ten slots of 8 bytes come to
    // 16 + 80 = 96 bytes; a list with no capacity counts as nothing.
    const qint64 capacity = list.capacity();
    return capacity > 0 ? kListHeaderBytes + capacity * qint64(sizeof(T)) : 0;
}

qint64 entityBytes(const QList<MultiSpeciesSimulationResultEntity>& entities)
{
    // The outer list's block holds only the entity records; the values of each lie in a block of
    // their own.
    qint64 bytes = listBytes(entities);
    for (const MultiSpeciesSimulationResultEntity& entity : entities)
        bytes += listBytes(entity.values);
    return bytes;
}

} // namespace

qint64 epanetResultBytes(const HydraulicSimulationResult& result)
{
    return qint64(sizeof(result)) + listBytes(result.junctions) + listBytes(result.reservoirs)
           + listBytes(result.tanks) + listBytes(result.pipes) + listBytes(result.pumps)
           + listBytes(result.valves) + listBytes(result.pumpEnergyUsage);
}

qint64 epanetResultBytes(const WaterQualitySimulationResult& result)
{
    return qint64(sizeof(result)) + listBytes(result.junctions) + listBytes(result.reservoirs)
           + listBytes(result.tanks) + listBytes(result.pipes) + listBytes(result.pumps)
           + listBytes(result.valves);
}

qint64 epanetResultBytes(const MultiSpeciesSimulationResult& result)
{
    return qint64(sizeof(result)) + entityBytes(result.nodesJunctions) + entityBytes(result.nodesReservoirs)
           + entityBytes(result.nodesTanks) + entityBytes(result.linksPipes) + entityBytes(result.linksPumps)
           + entityBytes(result.linksValves) + listBytes(result.massBalanceRatios);
}

qint64 epanetResultTimeS(const HydraulicSimulationResult& result)
{
    return result.timeS;
}

qint64 epanetResultTimeS(const WaterQualitySimulationResult& result)
{
    return result.timeS;
}

qint64 epanetResultTimeS(const MultiSpeciesSimulationResult& result)
{
    // The time is a floating-point number here, so it is rounded to the nearest second: 3599.6
    // gives 3600, where a cast would give 3599.
    return std::llround(result.timeSeconds);
}

#pragma once

#include "model/hydraulic_data.h"
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_model.h"

// The result cells of a kind whose result columns come from its hydraulic
// and water-quality records at the current time: `append` receives the
// cells, the entity's UUID and its two records, either of which may be null.
template <typename Record, typename QualityRecord, typename Append>
HydraulicEntityTableModel::ResultCellsFactory entityResultCells(const HydraulicData* data,
    QList<Record> HydraulicSimulationResult::*records,
    QList<QualityRecord> WaterQualitySimulationResult::*qualityRecords, Append append)
{
    return [data, records, qualityRecords, append] {
        const auto results = EntityTableCells::simulationResultLookup(data->currentSimulationResult(), records);
        const auto quality =
            EntityTableCells::simulationResultLookup(data->currentWaterQualitySimulationResult(), qualityRecords);
        return HydraulicEntityTableModel::ResultCells([=](QList<TableCell>& cells, const QUuid& uuid) {
            append(cells, uuid, results.value(uuid, nullptr), quality.value(uuid, nullptr));
        });
    };
}

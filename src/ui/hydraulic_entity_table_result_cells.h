#pragma once

#include "model/hydraulic_data.h"
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_model.h"

#include <memory>

// The record of an entity in one result list. Runs list their records in
// the order of the network, which is the order of the table's rows, so the
// row's own position is tried first; a list in another order is hashed once.
template <typename Record>
class RowRecordFinder {
public:
    explicit RowRecordFinder(const QList<Record>* records)
        : records(records)
    {
    }

    const Record* find(int row, const QUuid& uuid) const
    {
        if (!records)
            return nullptr;
        if (row < records->size() && records->at(row).uuid == uuid)
            return &records->at(row);
        if (!lookup)
            lookup = std::make_shared<QHash<QUuid, const Record*>>(EntityTableCells::simulationResultLookup(*records));
        return lookup->value(uuid, nullptr);
    }

private:
    const QList<Record>* records;
    mutable std::shared_ptr<QHash<QUuid, const Record*>> lookup;
};

// The result cells of a kind whose result columns come from its hydraulic
// and water-quality records at the current time: `append` receives the
// sink, the entity's UUID and its two records, either of which may be null.
template <typename Record, typename QualityRecord, typename Append>
HydraulicEntityTableModel::ResultCellsFactory entityResultCells(const HydraulicData* data,
    QList<Record> HydraulicSimulationResult::*records,
    QList<QualityRecord> WaterQualitySimulationResult::*qualityRecords, Append append)
{
    return [data, records, qualityRecords, append] {
        const HydraulicSimulationResult* result = data->currentSimulationResult();
        const WaterQualitySimulationResult* quality = data->currentWaterQualitySimulationResult();
        const RowRecordFinder<Record> results(result ? &(result->*records) : nullptr);
        const RowRecordFinder<QualityRecord> qualities(quality ? &(quality->*qualityRecords) : nullptr);
        return HydraulicEntityTableModel::ResultCells([=](ResultSink& sink, int row, const QUuid& uuid) {
            append(sink, uuid, results.find(row, uuid), qualities.find(row, uuid));
        });
    };
}

#pragma once

#include "model/hydraulic_data.h"
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_model.h"

#include <memory>

// The record of an entity in one result list. Runs list their records in
// the order of the network, which is the order of the table's rows, so the
// row's own position is tried first; a list in another order is hashed once.
// Only indices are kept, and each is checked, so a list replaced since is
// hashed again rather than read through stale pointers.
template <typename Record>
class RowRecordFinder {
public:
    // row: where the record is looked for first; -1 for a list in no row order.
    const Record* find(const QList<Record>* records, int row, const QUuid& uuid) const
    {
        if (!records)
            return nullptr;
        if (row >= 0 && row < records->size() && records->at(row).uuid == uuid)
            return &records->at(row);
        qsizetype at = lookup->indexOf(*records, uuid);
        if (at >= 0 && records->at(at).uuid != uuid) {
            lookup->hash(*records);
            at = lookup->indexOf(*records, uuid);
        }
        return at >= 0 ? &records->at(at) : nullptr;
    }

private:
    struct Lookup {
        const QList<Record>* records = nullptr;
        qsizetype size = -1;
        QHash<QUuid, qsizetype> indices;

        void hash(const QList<Record>& list)
        {
            records = &list;
            size = list.size();
            indices.clear();
            indices.reserve(size);
            for (qsizetype i = 0; i < size; ++i)
                indices.insert(list.at(i).uuid, i);
        }

        qsizetype indexOf(const QList<Record>& list, const QUuid& uuid)
        {
            if (records != &list || size != list.size())
                hash(list);
            return indices.value(uuid, -1);
        }
    };

    std::shared_ptr<Lookup> lookup = std::make_shared<Lookup>();
};

// The result cells of a kind whose result columns come from its hydraulic
// and water-quality records at the current time: `append` receives a result
// sink, the entity's UUID and its two records, either of which may be null.
template <typename Record, typename QualityRecord, typename Append>
HydraulicEntityTableModel::ResultCellsFactory entityResultCells(const HydraulicData* data,
    QList<Record> HydraulicSimulationResult::*records,
    QList<QualityRecord> WaterQualitySimulationResult::*qualityRecords, Append append)
{
    return [data, records, qualityRecords, append] {
        // The lists are looked up on every use: the timeline may be replaced
        // before the table is rebuilt.
        const auto hydraulicList = [data, records]() -> const QList<Record>* {
            const HydraulicSimulationResult* result = data->currentSimulationResult();
            return result ? &(result->*records) : nullptr;
        };
        const auto qualityList = [data, qualityRecords]() -> const QList<QualityRecord>* {
            const WaterQualitySimulationResult* quality = data->currentWaterQualitySimulationResult();
            return quality ? &(quality->*qualityRecords) : nullptr;
        };
        const RowRecordFinder<Record> results;
        const RowRecordFinder<QualityRecord> qualities;
        HydraulicEntityTableModel::StepResults step;
        step.cells = [=](QList<TableCell>& cells, int row, const QUuid& uuid) {
            ResultCellSink sink(cells);
            append(sink, uuid, results.find(hydraulicList(), row, uuid), qualities.find(qualityList(), row, uuid));
        };
        // One pass of plain values; no cell is made.
        step.fold = [=](QList<ResultColumnFold>& folds, const QList<TableRow>& rows) {
            const QList<Record>* hydraulic = hydraulicList();
            const QList<QualityRecord>* quality = qualityList();
            ResultFoldSink sink(folds);
            for (qsizetype r = 0; r < rows.size(); ++r) {
                sink.nextRow();
                const QUuid& uuid = rows.at(r).uuid;
                append(sink, uuid, results.find(hydraulic, int(r), uuid), qualities.find(quality, int(r), uuid));
            }
        };
        return step;
    };
}

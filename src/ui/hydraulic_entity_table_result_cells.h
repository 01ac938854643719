#pragma once

#include "model/hydraulic_data.h"
#include "model/simulation_result_display.h"
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_model.h"

#include <memory>
#include <optional>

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

// The hydraulic result of one time step of the shown run and the
// water-quality result at its time; null when the run is not shown.
inline const HydraulicSimulationResult* simulationResultAt(const HydraulicData& data, int step)
{
    const std::optional<HydraulicSimulationResultTimeline>& timeline = data.simulationResultTimeline();
    if (!data.hasSimulationResults() || step < 0 || step >= timeline->results.size())
        return nullptr;
    return &timeline->results.at(step);
}

inline const WaterQualitySimulationResult* waterQualityResultAt(const HydraulicData& data,
    const HydraulicSimulationResult* result)
{
    if (!result || !data.hasWaterQualitySimulationResults())
        return nullptr;
    return waterQualityResultAtTime(*data.waterQualitySimulationResultTimeline(), result->timeS);
}

// The result cells of a kind whose result columns come from its hydraulic
// and water-quality records: `append` receives a result sink, the entity's
// UUID and its two records, either of which may be null.
template <typename Record, typename QualityRecord, typename Append>
HydraulicEntityTableModel::ResultCells entityResultCells(const HydraulicData* data,
    QList<Record> HydraulicSimulationResult::*records,
    QList<QualityRecord> WaterQualitySimulationResult::*qualityRecords, Append append)
{
    // The lists are looked up on every use: the timeline may be replaced
    // before the table is rebuilt.
    const auto hydraulicList = [records](const HydraulicSimulationResult* result) -> const QList<Record>* {
        return result ? &(result->*records) : nullptr;
    };
    const auto qualityList =
        [qualityRecords](const WaterQualitySimulationResult* quality) -> const QList<QualityRecord>* {
        return quality ? &(quality->*qualityRecords) : nullptr;
    };
    HydraulicEntityTableModel::ResultCells resultCells;
    resultCells.cells = [=, results = RowRecordFinder<Record>(), qualities = RowRecordFinder<QualityRecord>()](
                      QList<TableCell>& cells, int row, const QUuid& uuid) {
        ResultCellSink sink(cells);
        append(sink, uuid, results.find(hydraulicList(data->currentSimulationResult()), row, uuid),
            qualities.find(qualityList(data->currentWaterQualitySimulationResult()), row, uuid));
    };
    // One pass of plain values; no cell is made.
    resultCells.fold = [=](QList<ResultColumnFold>& folds, const QList<TableRow>& rows, int step) {
        const HydraulicSimulationResult* result = simulationResultAt(*data, step);
        const QList<Record>* hydraulic = hydraulicList(result);
        const QList<QualityRecord>* quality = qualityList(waterQualityResultAt(*data, result));
        const RowRecordFinder<Record> results;
        const RowRecordFinder<QualityRecord> qualities;
        ResultFoldSink sink(folds);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            sink.nextRow();
            const QUuid& uuid = rows.at(r).uuid;
            append(sink, uuid, results.find(hydraulic, int(r), uuid), qualities.find(quality, int(r), uuid));
        }
    };
    return resultCells;
}

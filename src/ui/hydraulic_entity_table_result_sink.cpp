/*
 * Turns the values that a result function emits in column order into either the cells of a shown
 * row or the filter bar's folds, one per column. The fold sink walks a slot along the columns,
 * which nextRow() has to set back before each row.
 */
#include "ui/hydraulic_entity_table_result_sink.h"

#include "config/numeric_text.h"
#include "ui/hydraulic_entity_table_cells.h"

ResultCellSink::ResultCellSink(QList<TableCell>& cells)
    : cells(cells)
{
}

void ResultCellSink::number(double value, int decimals, const QString& unitSuffix)
{
    cells.append(EntityTableCells::numberCell(value, decimals, unitSuffix));
}

void ResultCellSink::flag(bool flag, const QString& trueText, const QString& falseText)
{
    cells.append(EntityTableCells::boolCell(flag, trueText, falseText));
}

void ResultCellSink::text(const QString& text)
{
    cells.append(EntityTableCells::textCell(text));
}

void ResultCellSink::cell(const TableCell& cell)
{
    cells.append(cell);
}

void ResultCellSink::empty(int count)
{
    EntityTableCells::appendEmptyCells(cells, count);
}

ResultFoldSink::ResultFoldSink(QList<ResultColumnFold>& folds)
    : folds(folds.data())
    , count(folds.size())
{
}

void ResultFoldSink::cell(const TableCell& cell)
{
    if (cell.value.typeId() == QMetaType::Double)
        number(cell.value.toDouble(), cell.decimals, cell.unitSuffix);
    else
        addChoice(cell.text);
}

void ResultFoldSink::addChoice(const QString& text)
{
    // Values beyond the last fold are dropped instead of written past the array.
    if (slot < count && !text.isEmpty() && text != zarvo::units::NumericText::no_value_text
        && !folds[slot].choices.contains(text))
        folds[slot].choices.append(text);
    // Moves on for a skipped text too, or later values of the row would fold into the wrong
    // column.
    ++slot;
}

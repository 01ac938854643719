#pragma once

#include "model/symbology_value_range.h"
#include "ui/hydraulic_entity_table_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Takes the result cells of one entity in column order: number, flag (shows
// trueText or falseText), text, cell (one of its own making, for the few
// that nothing else fits) and empty. The result functions are templates over
// the sink, so that a time step's fold over every row makes no call it does
// not need.
template <typename Sink>
class ResultSinkBase {
public:
    void yesNo(bool value) { self().flag(value, QStringLiteral("Yes"), QStringLiteral("No")); }
    // An empty cell without a value.
    void optionalNumber(const std::optional<double>& value, int decimals, const QString& unitSuffix)
    {
        if (value)
            self().number(*value, decimals, unitSuffix);
        else
            self().empty(1);
    }

private:
    Sink& self() { return static_cast<Sink&>(*this); }
};

// Appends the cells to a shown row's list.
class ResultCellSink : public ResultSinkBase<ResultCellSink> {
public:
    explicit ResultCellSink(QList<TableCell>& cells);
    void number(double value, int decimals, const QString& unitSuffix);
    void flag(bool flag, const QString& trueText, const QString& falseText);
    void text(const QString& text);
    void cell(const TableCell& cell);
    void empty(int count);

private:
    QList<TableCell>& cells;
};

// What the filter bar shows of one result column at one time: the range of
// its finite numbers and the distinct texts of its choices.
struct ResultColumnFold {
    SymbologyValueRange range;
    QStringList choices;
};

// Folds the cells of every row into one fold per result column, without
// making a cell.
class ResultFoldSink : public ResultSinkBase<ResultFoldSink> {
public:
    explicit ResultFoldSink(QList<ResultColumnFold>& folds);
    // The next row's cells start at the first result column again.
    void nextRow() { slot = 0; }
    void number(double value, int, const QString&)
    {
        if (slot < count)
            folds[slot].range.include(value);
        ++slot;
    }
    void flag(bool flag, const QString& trueText, const QString& falseText)
    {
        addChoice(flag ? trueText : falseText);
    }
    void text(const QString& text) { addChoice(text); }
    void cell(const TableCell& cell);
    void empty(int count) { slot += count; }

private:
    void addChoice(const QString& text);

    // Detached once, not on every cell.
    ResultColumnFold* folds;
    qsizetype count;
    qsizetype slot = 0;
};

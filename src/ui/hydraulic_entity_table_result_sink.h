#pragma once

#include "model/symbology_value_range.h"
#include "ui/hydraulic_entity_table_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Takes the result cells of one entity in column order. A shown row turns
// them into table cells; a time step's fold keeps only what the filter bar
// needs of each column, without making a cell.
class ResultSink {
public:
    virtual ~ResultSink() = default;
    virtual void number(double value, int decimals, const QString& unitSuffix) = 0;
    // Shows trueText or falseText.
    virtual void flag(bool flag, const QString& trueText, const QString& falseText) = 0;
    virtual void text(const QString& text) = 0;
    // A cell of its own making, for the few that no other call fits.
    virtual void cell(const TableCell& cell) = 0;
    virtual void empty(int count) = 0;

    void yesNo(bool value);
    // An empty cell without a value.
    void optionalNumber(const std::optional<double>& value, int decimals, const QString& unitSuffix);
};

// Appends the cells to a row's list.
class ResultCellSink : public ResultSink {
public:
    explicit ResultCellSink(QList<TableCell>& cells);
    void number(double value, int decimals, const QString& unitSuffix) override;
    void flag(bool flag, const QString& trueText, const QString& falseText) override;
    void text(const QString& text) override;
    void cell(const TableCell& cell) override;
    void empty(int count) override;

private:
    QList<TableCell>& cells;
};

// What the filter bar shows of one result column at one time: the range of
// its finite numbers and the distinct texts of its choices.
struct ResultColumnFold {
    SymbologyValueRange range;
    QStringList choices;
};

// Folds the cells of every row into one fold per result column.
class ResultFoldSink : public ResultSink {
public:
    explicit ResultFoldSink(QList<ResultColumnFold>& folds);
    // The next row's cells start at the first result column again.
    void nextRow() { slot = 0; }
    void number(double value, int decimals, const QString& unitSuffix) override;
    void flag(bool flag, const QString& trueText, const QString& falseText) override;
    void text(const QString& text) override;
    void cell(const TableCell& cell) override;
    void empty(int count) override;

private:
    void addChoice(const QString& text);

    QList<ResultColumnFold>& folds;
    qsizetype slot = 0;
};

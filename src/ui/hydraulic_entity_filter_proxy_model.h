#pragma once

#include "ui/hydraulic_entity_table_records.h"

#include <QHash>
#include <QSortFilterProxyModel>
#include <QString>

#include <utility>

// Filters the rows of an entity table by column texts, choices, canonical
// ranges and diagnostics, and sorts valve settings by setting group and
// reaction coefficients by order first. Every setter re-filters rows only,
// and only when the filter really changed.
class HydraulicEntityFilterProxyModel : public QSortFilterProxyModel {
public:
    using TextFilters = QHash<int, std::pair<ColumnFilterKind, QString>>;
    using NumericFilters = QHash<int, std::pair<double, double>>;

    explicit HydraulicEntityFilterProxyModel(QObject* parent);
    ~HydraulicEntityFilterProxyModel() override;

    // Text and Choice kinds; the text is trimmed, and blanks remove the filter.
    void setColumnFilter(int column, ColumnFilterKind kind, const QString& text);
    // Inclusive canonical bounds, taken as given.
    void setNumericColumnFilter(int column, double minimum, double maximum);
    void clearNumericColumnFilter(int column);
    // 0 all, 1 warnings or errors, 2 warnings, 3 errors.
    void setDiagnosticFilter(int mode);
    // Removes every filter with at most one re-filtering.
    void clearFilters();
    // For filters on texts that change without a model change (units).
    void refilterRows();

    const TextFilters& textFilters() const { return textFilters_; }
    const NumericFilters& numericFilters() const { return numericFilters_; }
    int diagnosticFilter() const { return diagnosticFilter_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool acceptsTexts(int sourceRow, const QModelIndex& sourceParent) const;
    bool acceptsRanges(int sourceRow, const QModelIndex& sourceParent) const;
    bool acceptsDiagnostics(int sourceRow, const QModelIndex& sourceParent) const;

    TextFilters textFilters_;
    NumericFilters numericFilters_;
    int diagnosticFilter_ = 0;
};

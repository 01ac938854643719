/*
 * Decides which rows of the entity table are shown and in what order. The setters keep text,
 * choice and range filters by source column plus one diagnostic mode, and call refilterRows when
 * something changed; Qt then asks filterAcceptsRow, where a row has to pass the texts, the ranges
 * and the diagnostic mode together. Text filters compare the shown text, while ranges compare the
 * numbers in ValueRole. Sorting runs through lessThan, which settles setting groups and reaction
 * orders itself and leaves the remaining cases to Qt's comparison.
 */
#include "ui/hydraulic_entity_filter_proxy_model.h"

#include "ui/hydraulic_entity_table_model.h"

#include <cmath>
#include <optional>

namespace {

using Roles = HydraulicEntityTableModel::Role;

// Missing, non-numeric and non-finite values all count as no number.
std::optional<double> finiteNumber(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!value.isValid() || !ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

QVariant sourceData(const QAbstractItemModel* model, int row, int column, const QModelIndex& parent, int role)
{
    return model->data(model->index(row, column, parent), role);
}

// Whichever column is being sorted, column 0 of the same row has to hold the ID in ValueRole.
QString idOf(const QModelIndex& index)
{
    return index.sibling(index.row(), 0).data(Roles::ValueRole).toString();
}

// Settings of different valve types have different units: the group comes
// first, then the canonical value, then the ID.
bool settingLessThan(const QModelIndex& left, const QModelIndex& right, int leftGroup, int rightGroup)
{
    if (leftGroup != rightGroup)
        return leftGroup < rightGroup;
    const std::optional<double> leftValue = finiteNumber(left.data(Roles::ValueRole));
    const std::optional<double> rightValue = finiteNumber(right.data(Roles::ValueRole));
    // In ascending order a row with a number comes before one without. Past this test both values
    // are present or both are absent, so checking leftValue alone is enough below.
    if (leftValue.has_value() != rightValue.has_value())
        return leftValue.has_value();
    if (leftValue && *leftValue != *rightValue)
        return *leftValue < *rightValue;
    // The ID breaks ties, so rows with equal settings, or with none, still get a definite order.
    return QString::compare(idOf(left), idOf(right), Qt::CaseInsensitive) < 0;
}

} // namespace

HydraulicEntityFilterProxyModel::HydraulicEntityFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

HydraulicEntityFilterProxyModel::~HydraulicEntityFilterProxyModel() = default;

void HydraulicEntityFilterProxyModel::setColumnFilter(int column, ColumnFilterKind kind, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // The count of removed entries shows whether a filter existed, so blanking an unfiltered
        // column costs no re-filtering.
        if (textFilters_.remove(column) > 0)
            refilterRows();
        return;
    }
    // The stored text is already trimmed, so " P1 " after "P1" counts as no change.
    const auto found = textFilters_.constFind(column);
    if (found != textFilters_.constEnd() && found->first == kind && found->second == trimmed)
        return;
    textFilters_.insert(column, {kind, trimmed});
    refilterRows();
}

void HydraulicEntityFilterProxyModel::setNumericColumnFilter(int column, double minimum, double maximum)
{
    const auto found = numericFilters_.constFind(column);
    if (found != numericFilters_.constEnd() && found->first == minimum && found->second == maximum)
        return;
    numericFilters_.insert(column, {minimum, maximum});
    refilterRows();
}

void HydraulicEntityFilterProxyModel::clearNumericColumnFilter(int column)
{
    if (numericFilters_.remove(column) > 0)
        refilterRows();
}

void HydraulicEntityFilterProxyModel::setDiagnosticFilter(int mode)
{
    if (mode == diagnosticFilter_)
        return;
    diagnosticFilter_ = mode;
    refilterRows();
}

void HydraulicEntityFilterProxyModel::clearFilters()
{
    if (textFilters_.isEmpty() && numericFilters_.isEmpty() && diagnosticFilter_ == 0)
        return;
    textFilters_.clear();
    numericFilters_.clear();
    diagnosticFilter_ = 0;
    refilterRows();
}

void HydraulicEntityFilterProxyModel::refilterRows()
{
    invalidateRowsFilter();
}

bool HydraulicEntityFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return acceptsTexts(sourceRow, sourceParent) && acceptsRanges(sourceRow, sourceParent)
        && acceptsDiagnostics(sourceRow, sourceParent);
}

bool HydraulicEntityFilterProxyModel::acceptsTexts(int sourceRow, const QModelIndex& sourceParent) const
{
    for (auto it = textFilters_.constBegin(); it != textFilters_.constEnd(); ++it) {
        // DisplayRole makes the match follow what the user sees, units included, which is why a
        // unit change needs refilterRows.
        const QString shown =
            sourceData(sourceModel(), sourceRow, it.key(), sourceParent, Qt::DisplayRole).toString();
        const auto& [kind, text] = it.value();
        if (kind == ColumnFilterKind::Text && !shown.contains(text, Qt::CaseInsensitive))
            return false;
        // A choice has to equal the whole text: "12" finds "P-112" as a Text filter, but not as a
        // Choice filter.
        if (kind == ColumnFilterKind::Choice && shown.compare(text, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

bool HydraulicEntityFilterProxyModel::acceptsRanges(int sourceRow, const QModelIndex& sourceParent) const
{
    for (auto it = numericFilters_.constBegin(); it != numericFilters_.constEnd(); ++it) {
        const std::optional<double> value =
            finiteNumber(sourceData(sourceModel(), sourceRow, it.key(), sourceParent, Roles::ValueRole));
        // A cell without a finite number fails even the widest range, so showing such rows means
        // clearing the filter, not widening it.
        if (!value || *value < it->first || *value > it->second)
            return false;
    }
    return true;
}

bool HydraulicEntityFilterProxyModel::acceptsDiagnostics(int sourceRow, const QModelIndex& sourceParent) const
{
    // Modes outside 1 to 3 filter nothing.
    if (diagnosticFilter_ < 1 || diagnosticFilter_ > 3)
        return true;
    // The marks are bit flags, 1 for warnings and 2 for errors. A row with marks 2 passes modes 1
    // and 3 but fails mode 2; marks 3 passes all three.
    const int marks = sourceData(sourceModel(), sourceRow, 0, sourceParent, Roles::DiagnosticRole).toInt();
    switch (diagnosticFilter_) {
    case 1:
        return (marks & 3) != 0;
    case 2:
        return (marks & 1) != 0;
    default:
        return (marks & 2) != 0;
    }
}

bool HydraulicEntityFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant leftGroup = left.data(Roles::SettingGroupRole);
    const QVariant rightGroup = right.data(Roles::SettingGroupRole);
    // Both cells need a setting group; otherwise the comparison moves on to the reaction orders.
    if (leftGroup.isValid() && rightGroup.isValid())
        return settingLessThan(left, right, leftGroup.toInt(), rightGroup.toInt());
    const std::optional<double> leftOrder = finiteNumber(left.data(Roles::ReactionOrderRole));
    const std::optional<double> rightOrder = finiteNumber(right.data(Roles::ReactionOrderRole));
    // Coefficients of different orders are not comparable by size, so the order decides first.
    // Equal orders fall through to the base comparison of the cells.
    if (leftOrder && rightOrder && *leftOrder != *rightOrder)
        return *leftOrder < *rightOrder;
    return QSortFilterProxyModel::lessThan(left, right);
}

#pragma once

#include "model/symbology_value_range.h"
#include "ui/hydraulic_entity_table_records.h"

#include <QHash>
#include <QList>
#include <QWidget>

class HydraulicEntityFilterProxyModel;
class HydraulicEntityTableModel;
class QComboBox;
class QDoubleSpinBox;
class QTableView;
class QToolButton;

// One filter control per column above a table's header, each lined up with
// the section of its column. The proxy holds every filter; the controls
// mirror it and are refreshed from it and from the model after each reset.
// Ranges are edited in display units and kept in canonical units.
class HydraulicEntityFilterBar : public QWidget {
public:
    HydraulicEntityFilterBar(QTableView* table, HydraulicEntityTableModel* model,
        HydraulicEntityFilterProxyModel* proxy, QWidget* parent);
    ~HydraulicEntityFilterBar() override;

    void resetFilters();
    // Re-expresses the range controls in the active display units.
    void refreshUnitControls();
    // After a result step: the controls of the result columns.
    void refreshResultControls();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct NumericRangeControl {
        QWidget* container = nullptr;
        QDoubleSpinBox* minimumSpinBox = nullptr;
        QDoubleSpinBox* maximumSpinBox = nullptr;
        double globalMinimum = 0.0;
        double globalMaximum = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
    };

    void buildControls();
    QWidget* createTextControl(int column, const QString& current);
    QWidget* createChoiceControl(int column, const QString& current);
    QWidget* createRangeControl(int column, ColumnFilterKind kind);
    QWidget* createRangeRow(QWidget* parent, QDoubleSpinBox* spinBox, QToolButton* resetButton);
    void configureNumericSpinBox(QDoubleSpinBox* spinBox, int column, bool minimum, ColumnFilterKind kind);
    QToolButton* createNumericResetButton(QWidget* parent, int column, bool minimum);
    void numericControlChanged(int column, bool minimum);
    void numericResetClicked(int column, bool minimum);
    // Clears the column's range when it spans the whole column, else sets it.
    void applyRange(int column, const NumericRangeControl& control);
    void populateChoiceControl(QComboBox* combo, int column, const QString& current);
    // The distinct shown texts of a column, unsorted, and the range of its
    // finite numbers.
    QStringList columnChoices(int column) const;
    SymbologyValueRange columnRange(int column) const;
    void refreshChoiceControls();
    void refreshChoiceControl(int column);
    void refreshNumericControl(int column);
    void refreshSpinBoxTooltips(int column);
    void updateControlGeometries();
    QString currentText(int column) const;
    QString formattedTitle(int column) const;

    QTableView* table;
    HydraulicEntityTableModel* model;
    HydraulicEntityFilterProxyModel* proxy;
    QList<QWidget*> controls;
    QHash<int, NumericRangeControl> numericControls;
};

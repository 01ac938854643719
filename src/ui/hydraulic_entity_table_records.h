#pragma once

#include "config/unit_table_presentation.h"
#include "model/hydraulic_link_records.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>
#include <string_view>

// Which filter control a column offers.
enum class ColumnFilterKind : int {
    None = 0,
    Text = 1,
    Choice = 2,
    Number = 3,
    Integer = 4,
};

struct TableColumn {
    // As built, e.g. "Elevation Direct [m]"; the bracketed unit is replaced by
    // the display unit when the header is shown.
    QString title;
    bool simulationResult = false;
    zarvo::units::UnitTablePresentation::ColumnUnits units;
    ColumnFilterKind filterKind = ColumnFilterKind::None;
};

// One cell as built. Numbers keep their canonical value; the text is what is
// shown when no unit-aware formatting applies.
struct TableCell {
    static constexpr int align_left = 0x81;
    static constexpr int align_right = 0x82;
    static constexpr int align_centre = 0x84;

    QString text;
    QVariant value;
    int alignment = align_left;
    QString toolTip;
    int decimals = 6;
    QString unitSuffix;
    // Replaces the column's quantity when the row decides it.
    std::string_view quantity;
    std::optional<zarvo::units::UnitTablePresentation::ReactionKind> reactionKind;
    double reactionOrder = 1.0;
};

// One demand entry; shown as label, base demand in display units, description.
struct DemandDetail {
    QString label;
    double baseDemandM3PerH = 0.0;
    QString description;
};

struct TableRow {
    QUuid uuid;
    std::optional<HydraulicLinkValveType> valveType;
    QList<TableCell> cells;
    QList<DemandDetail> demandDetails;
    bool hasWarning = false;
    bool hasError = false;
    QString warningText;
    QString errorText;
};

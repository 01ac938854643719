/*
 * Derives a page from the common entity table, adding just a constructor.
 */
#pragma once

#include "ui/hydraulic_entity_table_widget.h"

// The Reservoirs table page.
class ReservoirsWidget : public HydraulicEntityTableWidget {
    Q_OBJECT

public:
    ReservoirsWidget(HydraulicData* data, QWidget* parent);
};

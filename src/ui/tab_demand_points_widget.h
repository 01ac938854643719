#pragma once

#include "ui/hydraulic_entity_table_widget.h"

// The Demand Points table page.
class DemandPointsWidget : public HydraulicEntityTableWidget {
    Q_OBJECT

public:
    DemandPointsWidget(HydraulicData* data, QWidget* parent);
};

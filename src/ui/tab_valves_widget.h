#pragma once

#include "ui/hydraulic_entity_table_widget.h"

// The Valves table page.
class ValvesWidget : public HydraulicEntityTableWidget {
    Q_OBJECT

public:
    ValvesWidget(HydraulicData* data, QWidget* parent);
};

#pragma once

#include "ui/hydraulic_entity_table_widget.h"

// The Tanks table page.
class TanksWidget : public HydraulicEntityTableWidget {
    Q_OBJECT

public:
    TanksWidget(HydraulicData* data, QWidget* parent);
};

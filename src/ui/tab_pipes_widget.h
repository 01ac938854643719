#pragma once

#include "ui/hydraulic_entity_table_widget.h"

// The Pipes table page.
class PipesWidget : public HydraulicEntityTableWidget {
    Q_OBJECT

public:
    PipesWidget(HydraulicData* data, QWidget* parent);
};

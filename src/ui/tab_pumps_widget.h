#pragma once

#include "ui/hydraulic_entity_table_widget.h"

// The Pumps table page.
class PumpsWidget : public HydraulicEntityTableWidget {
    Q_OBJECT

public:
    PumpsWidget(HydraulicData* data, QWidget* parent);
};

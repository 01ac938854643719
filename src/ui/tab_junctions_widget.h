/*
 * Adds only a constructor; the table behaviour is inherited from HydraulicEntityTableWidget.
 */
#pragma once

#include "ui/hydraulic_entity_table_widget.h"

// The Junctions table page.
class JunctionsWidget : public HydraulicEntityTableWidget {
    Q_OBJECT

public:
    JunctionsWidget(HydraulicData* data, QWidget* parent);
};

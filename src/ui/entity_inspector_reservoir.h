#pragma once

#include "ui/entity_inspector_widget.h"

// The reservoir inspector: the framework's groups in the reservoir's order,
// with history, without demands.
class EntityInspectorReservoir : public EntityInspectorWidget {
    Q_OBJECT

public:
    EntityInspectorReservoir(HydraulicData* data, const QUuid& uuid, QWidget* parent = nullptr);

private:
    void addGroupQuality();
};

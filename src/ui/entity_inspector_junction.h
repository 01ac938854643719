#pragma once

#include "ui/entity_inspector_widget.h"

// The junction inspector: the framework's groups in the junction's order,
// with demands and emitter, without history.
class EntityInspectorJunction : public EntityInspectorWidget {
    Q_OBJECT

public:
    EntityInspectorJunction(HydraulicData* data, const QUuid& uuid, QWidget* parent = nullptr);

private:
    void addGroupQuality();
};

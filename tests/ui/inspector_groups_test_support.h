#pragma once

#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "recording_map_server.h"
#include "ui/entity_inspector_widget.h"
#include "ui/group_box_collapsible.h"
#include "ui/inspector_terrain_server.h"

#include <QGridLayout>
#include <QJsonObject>
#include <QPointer>
#include <QVBoxLayout>

namespace ui_test {

// What an inspector shows for a value it has no record of.
inline const QString kNotAvailable = QStringLiteral("[Not available]");

// Every quantity the inspector groups show, in metric units, unless a test
// asks for others; the process-wide units are put back afterwards.
class ScopedUnits {
public:
    explicit ScopedUnits(const QJsonObject& overrides = {})
        : original_(context().units())
    {
        QJsonObject units {{"elevation", "m"}, {"altitude", "m"}, {"vertical_offset", "m"},
            {"hydraulic_head", "m"}, {"volumetric_flow_rate", "m3/h"}, {"pressure_head", "m"},
            {"emitter_exponent", "1"}};
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            units.insert(it.key(), it.value());
        context().setUnits(units);
    }
    ~ScopedUnits() { context().setUnits(original_); }

    static zarvo::units::UnitPresentationContext& context()
    {
        return zarvo::units::UnitProfileManager::instance().context;
    }

private:
    QJsonObject original_;
};

// Elevation groups built meanwhile get the given server in place of the
// application's.
class ScopedTerrainServer {
public:
    explicit ScopedTerrainServer(InspectorTerrainServerFactory factory)
        : original_(inspectorTerrainServerFactory())
    {
        inspectorTerrainServerFactory() = std::move(factory);
    }
    ~ScopedTerrainServer() { inspectorTerrainServerFactory() = original_; }

private:
    InspectorTerrainServerFactory original_;
};

// Hands every Elevation group a recording server and keeps the last one.
class RecordedTerrainServer {
public:
    RecordedTerrainServer()
        : scope_([this](QObject* parent) {
            server = new RecordingMapServer(parent);
            return server.data();
        })
    {
    }
    QPointer<RecordingMapServer> server;

private:
    ScopedTerrainServer scope_;
};

// The node and demand-point inspectors' calling order, with the groups of
// this framework only.
class GroupsInspector : public EntityInspectorWidget {
public:
    GroupsInspector(HydraulicData* data, InfrastructureEntity kind, const QUuid& uuid)
        : EntityInspectorWidget(data)
    {
        addGroupOverviewImage(QString(), QString());
        addGroupGeneral(QString());
        addGroupPosition();
        if (kind == InfrastructureEntity::DemandPoint) {
            bindDemandPoint(uuid, QStringLiteral("Demand Point"));
            addGroupDemands(false);
        } else {
            bindHydraulicNode(kind, uuid, QStringLiteral("Node"));
            addGroupElevation();
            if (kind == InfrastructureEntity::Junction)
                addGroupDemands(true);
        }
        addStretches();
    }

    using EntityInspectorWidget::handleTerrainElevationResponse;
};

inline GroupBoxCollapsible* groupTitled(QVBoxLayout* column, const QString& title)
{
    for (int i = 0; i < column->count(); ++i) {
        auto* box = qobject_cast<GroupBoxCollapsible*>(column->itemAt(i)->widget());
        if (box && box->title() == title)
            return box;
    }
    return nullptr;
}

// The widget at a cell of a group's grid.
template <typename Widget> Widget* gridCell(GroupBoxCollapsible* group, int row, int column)
{
    auto* grid = static_cast<QGridLayout*>(group->layout());
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item ? dynamic_cast<Widget*>(item->widget()) : nullptr;
}

} // namespace ui_test

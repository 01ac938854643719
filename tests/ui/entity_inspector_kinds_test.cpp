/*
 * Builds the inspector of four node kinds and compares the group titles in its five tab columns
 * with a fixed table. A case adds one node to a fresh model, builds the inspector for it, and
 * groupTitles reads each column from top to bottom. The order counts as much as the titles, so
 * adding, renaming or moving a group means changing the table too.
 */
#include "inspector_groups_test_support.h"
#include "qstring_printer.h"
#include "ui/entity_inspector_demand_point.h"
#include "ui/entity_inspector_junction.h"
#include "ui/entity_inspector_reservoir.h"
#include "ui/entity_inspector_tank.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Titles = QStringList;

// Layout items without a widget, such as spacers, give a null pointer that the cast passes on, so
// they are skipped like any widget that is not a collapsible group. Hidden groups are still
// listed.
Titles groupTitles(QVBoxLayout* column)
{
    Titles titles;
    for (int i = 0; i < column->count(); ++i) {
        if (auto* box = qobject_cast<GroupBoxCollapsible*>(column->itemAt(i)->widget()))
            titles.append(box->title());
    }
    return titles;
}

// The build function returns a bare pointer that the caller must take over. The tabs follow the
// order of the columns array in the test: overview, configuration, simulation, quality, quality
// simulation.
struct KindCase {
    const char* name;
    std::function<QUuid(HydraulicData&)> add;
    std::function<EntityInspectorWidget*(HydraulicData*, const QUuid&)> build;
    std::array<Titles, 5> tabs;
};

// Shared by junction, reservoir and tank. The tank adds its mixing and reaction groups after these
// three.
const Titles kNodeQuality {"Chemical \u2014 Node Inputs", "Water Age \u2014 Node Inputs",
    "Source Trace \u2014 Trace Origin"};
const CoordinateWGS84 kAt {8.25, 47.5, std::nullopt};

TEST(EntityInspectorKindsTest, EachKindPutsItsGroupsOnTheTabsInCallOrder)
{
    ui_test::ScopedUnits units;
    ui_test::RecordedTerrainServer terrain;
    // The kinds differ in small ways that are easy to lose: the junction has no History, and the
    // demand point has no Alerts and leaves both quality columns empty.
    const std::vector<KindCase> cases {
        {"junction", [](HydraulicData& d) { return d.addJunction(kAt); },
            [](HydraulicData* d, const QUuid& u) { return new EntityInspectorJunction(d, u); },
            {Titles {"General", "Simulation Error", "Simulation Warning", "Alerts"},
                Titles {"General", "Position", "Elevation", "Demands / Emitter"}, Titles {"Simulation"},
                kNodeQuality, Titles {"Simulation"}}},
        {"reservoir", [](HydraulicData& d) { return d.addReservoir(kAt); },
            [](HydraulicData* d, const QUuid& u) { return new EntityInspectorReservoir(d, u); },
            {Titles {"General", "Simulation Error", "Simulation Warning", "Alerts", "History"},
                Titles {"General", "Position", "Head"}, Titles {"Simulation"}, kNodeQuality,
                Titles {"Simulation"}}},
        {"tank", [](HydraulicData& d) { return d.addTank(kAt); },
            [](HydraulicData* d, const QUuid& u) { return new EntityInspectorTank(d, u); },
            {Titles {"General", "Simulation Error", "Simulation Warning", "Alerts", "History"},
                Titles {"General", "Position", "Bottom Elevation", "Geometry / Levels"},
                Titles {"Simulation"},
                kNodeQuality + Titles {"Tank Mixing \u2014 All Modes", "Chemical \u2014 Tank Reactions"},
                Titles {"Simulation"}}},
        {"demand point", [](HydraulicData& d) { return d.addDemandPoint(kAt); },
            [](HydraulicData* d, const QUuid& u) { return new EntityInspectorDemandPoint(d, u); },
            {Titles {"General", "Simulation Error", "Simulation Warning", "History"},
                Titles {"General", "Position", "Details", "Network Attachment", "Demands"},
                Titles {"Water Meter", "Graphs"}, Titles {}, Titles {}}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the inspector, so the inspector is destroyed first and never outlives
        // the model it points to.
        HydraulicData data;
        const QUuid uuid = c.add(data);
        const std::unique_ptr<EntityInspectorWidget> inspector(c.build(&data, uuid));
        // The position in this array is the index into KindCase::tabs, so both must be reordered
        // together.
        const std::array<QVBoxLayout*, 5> columns {inspector->layoutOverview(),
            inspector->layoutConfiguration(), inspector->layoutSimMeas(), inspector->layoutQuality(),
            inspector->layoutQualitySimMeas()};
        // A mismatch does not stop the loop, so one run reports every tab that differs.
        for (std::size_t tab = 0; tab < columns.size(); ++tab)
            EXPECT_EQ(groupTitles(columns[tab]), c.tabs[tab]) << "tab " << tab;
    }
}

} // namespace

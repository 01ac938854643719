/*
 * Tests filtering and sorting of the entity table through its proxy, without any widgets. The
 * fixture fills a data object, builds a table model for one kind of entity and puts a counting
 * proxy on top, sorted by ID. Most checks compare the visible IDs in proxy order, so they cover
 * the filter and the sorting together. The pass counter shows whether a call really filtered
 * again, which setters must avoid when nothing changes.
 */
#include "ui/hydraulic_entity_filter_proxy_model.h"

#include "entity_table_test_support.h"
#include "qstring_printer.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <limits>

using namespace entity_table_test;
using EntityType = HydraulicSimulationStatusEnums::EntityType;
using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

// Marks a missing value: a range filter leaves such a row out, and sorting puts it last within its
// group.
constexpr double no_number = std::numeric_limits<double>::quiet_NaN();

HydraulicLinkPump pump(int n, const QString& id, bool enabled, double powerKw)
{
    HydraulicLinkPump record;
    record.id = id;
    record.uuid = uuid(n);
    record.metadata.enabled = enabled;
    record.constantPowerKw = powerKw;
    return record;
}

HydraulicLinkValve valve(int n, const QString& id, HydraulicLinkValveType type, double setting)
{
    HydraulicLinkValve record;
    record.id = id;
    record.uuid = uuid(n);
    record.valveType = type;
    // All four settings get the same number, so a test need not care which of them the valve type
    // reads.
    record.settingPressureHeadM = setting;
    record.settingFlowM3PerH = setting;
    record.settingLossCoefficient = setting;
    record.settingPositionPercent = setting;
    return record;
}

HydraulicLinkPipe pipe(int n, const QString& id, double coefficient, double order)
{
    HydraulicLinkPipe record;
    record.id = id;
    record.uuid = uuid(n);
    record.bulkReactionCoefficient = coefficient;
    record.bulkReactionOrder = order;
    return record;
}

class FilterProxyTest : public ::testing::Test {
protected:
    void SetUp() override { zarvo::test::usePrivateConfigurationFolder(); }

    // Sorting uses the raw value rather than the displayed text, since text with units would put
    // "100" before "20". Ascending ID is the order the expected lists assume.
    void show(InfrastructureEntity kind)
    {
        model = std::make_unique<HydraulicEntityTableModel>(&data, kind, nullptr);
        model->rebuild();
        proxy.setSourceModel(model.get());
        proxy.setSortRole(HydraulicEntityTableModel::ValueRole);
        proxy.setDynamicSortFilter(true);
        proxy.sort(0, Qt::AscendingOrder);
    }

    // Warning on PU1, error on Pump-pu, both on AB-1.
    void showPumps()
    {
        NetworkHydraulic network;
        network.pumps = {pump(1, "PU1", true, 10.0), pump(2, "Pump-pu", false, 20.0), pump(3, "AB-1", true, 25.0),
            pump(4, "CD-2", true, no_number), pump(5, "EF-3", true, 15.0)};
        data.replaceNetworkHydraulic(network, {});
        data.setSimulationResultTimeline(timelineWith({},
            {diagnostic(Severity::Warning, EntityType::Pump, uuid(1), "w"),
                diagnostic(Severity::Error, EntityType::Pump, uuid(2), "e"),
                diagnostic(Severity::Warning, EntityType::Pump, uuid(3), "w"),
                diagnostic(Severity::Error, EntityType::Pump, uuid(3), "e")}));
        show(InfrastructureEntity::Pump);
    }

    int columnTitled(const QString& title) const { return columnOf(*model, title); }

    // Reads from the proxy, so hidden rows are missing and the rest come in sorted order.
    QStringList shownIds() const
    {
        QStringList ids;
        for (int row = 0; row < proxy.rowCount(); ++row)
            ids.append(proxy.index(row, 0).data().toString());
        return ids;
    }

    // The order of these members matters: destruction runs backwards, so the proxy goes before its
    // source model, and the model before the data it points to.
    HydraulicData data;
    std::unique_ptr<HydraulicEntityTableModel> model;
    CountingProxy proxy;
};

TEST_F(FilterProxyTest, TextFilterIsTrimmedCaseInsensitiveAndSetOnlyOnChange)
{
    showPumps();
    proxy.setColumnFilter(0, ColumnFilterKind::Text, QStringLiteral("  pu "));
    EXPECT_EQ(shownIds(), QStringList({"PU1", "Pump-pu"}));
    EXPECT_EQ(proxy.textFilters().value(0).second, "pu");

    proxy.passes = 0;
    proxy.setColumnFilter(0, ColumnFilterKind::Text, QStringLiteral("pu"));
    EXPECT_EQ(proxy.passes, 0) << "the same trimmed text does not re-filter";
    // No ID is exactly "pu", so the same text that matched two rows as a Text filter matches none
    // as a Choice.
    proxy.setColumnFilter(0, ColumnFilterKind::Choice, QStringLiteral("pu"));
    EXPECT_GT(proxy.passes, 0) << "another kind is another filter";
    EXPECT_TRUE(shownIds().isEmpty()) << "a choice matches the whole text";

    proxy.setColumnFilter(0, ColumnFilterKind::Text, QStringLiteral("   "));
    EXPECT_TRUE(proxy.textFilters().isEmpty());
    EXPECT_EQ(proxy.rowCount(), 5);
    proxy.passes = 0;
    proxy.setColumnFilter(0, ColumnFilterKind::Text, QString());
    EXPECT_EQ(proxy.passes, 0);
}

TEST_F(FilterProxyTest, ChoiceRangeAndDiagnosticFilters)
{
    showPumps();
    const int enabled = columnTitled("Enabled");
    proxy.setColumnFilter(enabled, ColumnFilterKind::Choice, QStringLiteral("yes"));
    EXPECT_EQ(shownIds(), QStringList({"AB-1", "CD-2", "EF-3", "PU1"}));
    proxy.setColumnFilter(enabled, ColumnFilterKind::Choice, {});

    const int power = columnTitled("Power Constant [kW]");
    proxy.setNumericColumnFilter(power, 10.0, 20.0);
    EXPECT_EQ(shownIds(), QStringList({"EF-3", "PU1", "Pump-pu"})) << "bounds are inclusive; CD-2 has no value";
    proxy.passes = 0;
    proxy.setNumericColumnFilter(power, 10.0, 20.0);
    EXPECT_EQ(proxy.passes, 0);
    // No number is both at least 20 and at most 10. Swapping the bounds silently would show three
    // rows instead.
    proxy.setNumericColumnFilter(power, 20.0, 10.0);
    EXPECT_EQ(proxy.rowCount(), 0) << "reversed bounds are kept as given";
    proxy.clearNumericColumnFilter(power);
    EXPECT_EQ(proxy.rowCount(), 5);

    // Mode 1 takes rows with either severity, 2 warnings, 3 errors, and 0 turns the filter off.
    // AB-1 has both severities and so appears in every mode.
    const QList<std::pair<int, QStringList>> modes{
        {1, {"AB-1", "PU1", "Pump-pu"}},
        {2, {"AB-1", "PU1"}},
        {3, {"AB-1", "Pump-pu"}},
        {0, {"AB-1", "CD-2", "EF-3", "PU1", "Pump-pu"}},
    };
    for (const auto& [mode, ids] : modes) {
        proxy.setDiagnosticFilter(mode);
        EXPECT_EQ(shownIds(), ids) << mode;
    }
    proxy.passes = 0;
    proxy.setDiagnosticFilter(0);
    EXPECT_EQ(proxy.passes, 0);
}

TEST_F(FilterProxyTest, ClearFiltersRefiltersOnceAndOnlyWhenSomethingIsSet)
{
    showPumps();
    proxy.passes = 0;
    proxy.clearFilters();
    EXPECT_EQ(proxy.passes, 0);
    proxy.setColumnFilter(0, ColumnFilterKind::Text, QStringLiteral("pu"));
    // The range 0 to 12 leaves PU1 alone, and PU1 has only a warning, so the error mode that
    // follows empties the table.
    proxy.setNumericColumnFilter(columnTitled("Power Constant [kW]"), 0.0, 12.0);
    proxy.setDiagnosticFilter(3);
    EXPECT_EQ(proxy.rowCount(), 0);
    proxy.passes = 0;
    proxy.clearFilters();
    // Three filters are set; refiltering after each one would count more than five rows.
    EXPECT_EQ(proxy.passes, 5) << "one pass over the five rows";
    EXPECT_EQ(proxy.rowCount(), 5);
    EXPECT_EQ(proxy.diagnosticFilter(), 0);
}

// Settings in different units cannot be compared, so rows are grouped first: pressure, flow, loss
// coefficient, position, then GPV. That is why s10 with 10 comes before f1 with 1. Within a group
// the value decides, and equal values fall back to the ID: a-eq, B-eq and p30 all have 30, and
// case is ignored.
TEST_F(FilterProxyTest, ValveSettingsSortByGroupValueThenIdWithoutCase)
{
    using Type = HydraulicLinkValveType;
    NetworkHydraulic network;
    network.valves = {valve(1, "p30", Type::PRV, 30.0), valve(2, "G1", Type::GPV, 0.0), valve(3, "f5", Type::FCV, 5.0),
        valve(4, "s10", Type::PSV, 10.0), valve(5, "fnan", Type::FCV, no_number), valve(6, "c", Type::PCV, 50.0),
        valve(7, "B-eq", Type::PBV, 30.0), valve(8, "t", Type::TCV, 0.5), valve(9, "b20", Type::PBV, 20.0),
        valve(10, "g2", Type::GPV, 0.0), valve(11, "a-eq", Type::PRV, 30.0), valve(12, "f1", Type::FCV, 1.0)};
    data.replaceNetworkHydraulic(network, {});
    show(InfrastructureEntity::Valve);
    proxy.sort(columnTitled("Setting"), Qt::AscendingOrder);
    EXPECT_EQ(shownIds(),
        QStringList({"s10", "b20", "a-eq", "B-eq", "p30", "f1", "f5", "fnan", "t", "c", "G1", "g2"}));
}

// Coefficients of different orders have different units, so r0 with order 0 comes first despite
// its larger coefficient of 5. Among order 1, -3 precedes -1. Descending reverses both keys.
TEST_F(FilterProxyTest, ReactionOrderSortsBeforeTheCoefficient)
{
    NetworkHydraulic network;
    network.pipes = {pipe(1, "r1a", -1.0, 1.0), pipe(2, "r0", 5.0, 0.0), pipe(3, "r1b", -3.0, 1.0)};
    data.replaceNetworkHydraulic(network, {});
    show(InfrastructureEntity::Pipe);
    proxy.sort(columnTitled("Quality Bulk Reaction Coefficient"), Qt::AscendingOrder);
    EXPECT_EQ(shownIds(), QStringList({"r0", "r1b", "r1a"}));
    proxy.sort(columnTitled("Quality Bulk Reaction Coefficient"), Qt::DescendingOrder);
    EXPECT_EQ(shownIds(), QStringList({"r1a", "r1b", "r0"}));
}

} // namespace

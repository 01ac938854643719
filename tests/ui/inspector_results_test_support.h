/*
 * Lets tests build an inspector under known units and read its groups back through the layout. A
 * test holds a ScopedUnitProfile while it creates a ResultsInspector, whose constructor adds and
 * binds the groups; the free functions then find a group by its title and read labels out of its
 * grid. The unit context is shared by the whole process, so nested scopes must end in the reverse
 * order of their start.
 */
#pragma once

#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/entity_inspector_widget.h"
#include "ui/group_box_collapsible.h"

#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

namespace results_test {

inline zarvo::units::UnitPresentationContext& unitContext()
{
    return zarvo::units::UnitProfileManager::instance().context;
}

// Selects one of the predefined unit profiles (or canonical units) and puts
// the process-wide units and number formats back afterwards.
class ScopedUnitProfile {
public:
    // The initializers copy units and formats before the body changes them; the destructor depends
    // on that order.
    explicit ScopedUnitProfile(const QString& profileId = QStringLiteral("canonical"))
        : units_(unitContext().units())
        , defaultPolicy_(unitContext().defaultPolicy())
        , policies_(unitContext().policies())
    {
        // An id that matches no profile leaves the units already in force; the number formats are
        // reset all the same.
        for (const auto& profile : zarvo::units::UnitProfileManager::instance().profileList) {
            if (profile.id == profileId)
                unitContext().setUnits(profile.units);
        }
        unitContext().setNumberFormats({}, {});
    }
    ~ScopedUnitProfile()
    {
        unitContext().setUnits(units_);
        unitContext().setNumberFormats(defaultPolicy_, policies_);
    }

private:
    QJsonObject units_;
    zarvo::units::NumericFormatPolicy defaultPolicy_;
    QHash<QString, zarvo::units::NumericFormatPolicy> policies_;
};

// A kind without a case of its own, DemandPoint among them, gets the demand point label.
inline QString kindLabel(InfrastructureEntity kind)
{
    switch (kind) {
    case InfrastructureEntity::Junction:
        return QStringLiteral("Junction");
    case InfrastructureEntity::Reservoir:
        return QStringLiteral("Reservoir");
    case InfrastructureEntity::Tank:
        return QStringLiteral("Tank");
    case InfrastructureEntity::Pipe:
        return QStringLiteral("Pipe");
    case InfrastructureEntity::Pump:
        return QStringLiteral("Pump");
    case InfrastructureEntity::Valve:
        return QStringLiteral("Valve");
    default:
        return QStringLiteral("Demand Point");
    }
}

// The per-kind inspectors' calling order, with the groups of this framework.
class ResultsInspector : public EntityInspectorWidget {
public:
    ResultsInspector(HydraulicData* data, InfrastructureEntity kind, const QUuid& uuid)
        : EntityInspectorWidget(data)
    {
        addGroupOverviewImage(QString(), QString());
        addGroupGeneral(QString());
        // Whatever is neither one of these three kinds nor a demand point is bound as a link
        // below.
        const bool node = kind == InfrastructureEntity::Junction
            || kind == InfrastructureEntity::Reservoir || kind == InfrastructureEntity::Tank;
        if (kind == InfrastructureEntity::DemandPoint)
            bindDemandPoint(uuid, kindLabel(kind));
        else if (node)
            bindHydraulicNode(kind, uuid, kindLabel(kind));
        else
            bindHydraulicLink(kind, uuid, kindLabel(kind));
        if (kind != InfrastructureEntity::DemandPoint) {
            addGroupSimulation();
            addGroupWaterQualitySimulation();
        }
        if (node)
            addGroupNodeQualityInputs();
        addStretches();
    }
};

// Passes over the first `skip` boxes with this title. The counter comes last in the condition, so
// boxes with other titles do not lower it: with two equal titles, skip = 1 returns the second and
// skip = 2 returns null.
inline GroupBoxCollapsible* groupTitled(QVBoxLayout* column, const QString& title, int skip = 0)
{
    for (int i = 0; i < column->count(); ++i) {
        auto* box = qobject_cast<GroupBoxCollapsible*>(column->itemAt(i)->widget());
        if (box && box->title() == title && skip-- == 0)
            return box;
    }
    return nullptr;
}

// Null when the layout is not a grid, the cell is empty or its item is not a widget.
inline QWidget* cell(GroupBoxCollapsible* group, int row, int column)
{
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
}

// The value label of the row whose name label reads `name`; null without one.
inline QLabel* valueOfRow(GroupBoxCollapsible* group, const QString& name)
{
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    // Row 0 is left out because it holds the status line; without a grid the loop never starts.
    for (int row = 1; grid && row < grid->rowCount(); ++row) {
        auto* label = qobject_cast<QLabel*>(cell(group, row, 0));
        if (label && label->text() == name)
            return qobject_cast<QLabel*>(cell(group, row, 1));
    }
    return nullptr;
}

// The status line above a result group's rows, or empty when it is hidden.
inline QString statusOf(GroupBoxCollapsible* group)
{
    // isHidden() rather than isVisible(): in an inspector that was never shown a label is not
    // visible, yet it is not hidden either and its text counts.
    auto* label = qobject_cast<QLabel*>(cell(group, 0, 0));
    return label && !label->isHidden() ? label->text() : QString();
}

// Points made here differ in the longitude alone; the optional last value stays unset.
inline CoordinateWGS84 at(double longitude)
{
    return CoordinateWGS84 {longitude, 0.0, std::nullopt};
}

} // namespace results_test

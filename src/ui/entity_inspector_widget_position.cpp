/*
 * Builds the position group and connects its editors to the coordinate of the bound entity. The
 * latitude and longitude boxes read through boundCoordinate() and write through
 * setBoundCoordinate(), which both pick the model call from kind_ at the moment of use. The
 * altitude has no editor: refreshGeographicAltitude() renders it as text and is also the callback
 * handed to the unit view.
 */
#include "ui/entity_inspector_widget.h"

#include "config/numeric_text.h"
#include "config/unit_aware_view.h"
#include "config/unit_conversion.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/numeric_spin_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

void EntityInspectorWidget::addGroupPosition()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Position"));
    auto* grid = new QGridLayout(group);
    // The kind is read on every call, so the group may precede the binding.
    const auto getter = [this] { return boundCoordinate(); };
    const auto setter = [this](const CoordinateWGS84& c) { return setBoundCoordinate(c); };
    using Component = CoordinatePropertyBinding::Component;
    latitudeEdit_ = new CoordinateNumericSpinBox(getter, setter, Component::Latitude, nullptr);
    longitudeEdit_ = new CoordinateNumericSpinBox(getter, setter, Component::Longitude, nullptr);
    altitudeLabel_ = new QLabel;
    altitudeLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    altitudeLabel_->setToolTip(QStringLiteral(
        "Recorded geographic/GPS altitude, when available; not hydraulic elevation."));
    positionLocateButton_ = new QPushButton(QStringLiteral("Find on Map"));

    grid->addWidget(new QLabel(QStringLiteral("Latitude")), 0, 0);
    grid->addWidget(latitudeEdit_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Longitude")), 1, 0);
    grid->addWidget(longitudeEdit_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Geographic altitude")), 2, 0);
    grid->addWidget(altitudeLabel_, 2, 1);
    grid->addWidget(positionLocateButton_, 3, 0, 1, 2);

    layoutConfiguration()->addWidget(group);
    new zarvo::units::UnitAwareView(group, zarvo::units::UnitProfileManager::instance().context,
        [this] { refreshGeographicAltitude(); });
}

// Demand points have a model call of their own; other kinds go through nodeCommonData(). The
// result is empty when there is no model, no bound UUID or no such entity.
std::optional<CoordinateWGS84> EntityInspectorWidget::boundCoordinate() const
{
    if (!data_ || uuid_.isNull())
        return std::nullopt;
    if (kind_ == InfrastructureEntity::DemandPoint) {
        const std::optional<HydraulicDemandPoint> point = data_->demandPoint(uuid_);
        return point ? std::optional(point->coordinate) : std::nullopt;
    }
    const std::optional<HydraulicNodeCommonData> node = data_->nodeCommonData(kind_, uuid_);
    return node ? std::optional(node->coordinate) : std::nullopt;
}

bool EntityInspectorWidget::setBoundCoordinate(const CoordinateWGS84& coordinate)
{
    if (!data_ || uuid_.isNull())
        return false;
    if (kind_ == InfrastructureEntity::DemandPoint)
        return data_->setDemandPointCoordinate(uuid_, coordinate);
    // This call gets just the UUID, while the read above also passes the kind.
    return data_->setNodeCoordinate(uuid_, coordinate);
}

void EntityInspectorWidget::refreshGeographicAltitude()
{
    if (!altitudeLabel_ || !data_ || uuid_.isNull())
        return;
    using namespace zarvo::units;
    const UnitPresentationContext& context = UnitProfileManager::instance().context;
    const QString quantity = QStringLiteral("altitude");
    QString unit = context.unit(quantity);
    // Without a configured unit the value is shown in metres, the unit it is converted from below.
    if (unit.isEmpty())
        unit = QStringLiteral("m");
    const std::optional<CoordinateWGS84> coordinate = boundCoordinate();
    // A missing entity and a coordinate without an altitude both end as an empty optional here, so
    // the label treats them alike.
    const std::optional<double> altitude = coordinate ? coordinate->altitude : std::nullopt;
    std::optional<QString> text;
    if (altitude && std::isfinite(*altitude)) {
        // The conversion may yield nothing. The text then stays unset and the label gets the
        // no-value text, as it does for an absent, infinite or NaN altitude.
        const std::optional<double> shown
            = convert("altitude", *altitude, "m", unit.toStdString(), 1.0);
        if (shown)
            text = NumericText::measurement(shown, unit, context.locale(), context.policy(quantity));
    }
    altitudeLabel_->setText(text.value_or(NumericText::no_value_text));
}

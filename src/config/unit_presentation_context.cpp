/*
 * Answers which unit and number format a quantity is shown in, and tells subscribers when those
 * answers may have changed. The setters replace the stored state first and then go through
 * publish(), which raises the revision before the callbacks run, so a callback that reads back
 * sees the new values. Equal units or an equal specific gravity publish nothing.
 */
#include "config/unit_presentation_context.h"

#include "config/unit_tables.h"

#include <QByteArray>

namespace zarvo::units {

UnitPresentationContext::UnitPresentationContext(QJsonObject units) : units_(std::move(units)) {}

UnitPresentationContext::~UnitPresentationContext() = default;

QString UnitPresentationContext::unit(const QString& quantity) const
{
    if (quantity == u"tank_minimum_volume")
        return unit(QStringLiteral("volume"));
    const QString own = units_.value(quantity).toString();
    if (!own.isEmpty())
        return own;
    // The view below points into this buffer, so it must stay alive through the parent lookup.
    const QByteArray key = quantity.toUtf8();
    const std::string_view parent = inheritedUnitQuantity(std::string_view(key.data(), key.size()));
    if (parent.empty())
        return {};
    return units_.value(QString::fromUtf8(parent)).toString();
}

NumericFormatPolicy UnitPresentationContext::policy(const QString& quantity) const
{
    return policies_.value(quantity, defaultPolicy_);
}

void UnitPresentationContext::subscribe(QObject* receiver,
    std::function<void(unsigned long long)> callback)
{
    listeners_.subscribe(this, receiver, std::move(callback));
}

void UnitPresentationContext::setUnits(const QJsonObject& units)
{
    if (units == units_)
        return;
    units_ = units;
    publish();
}

void UnitPresentationContext::setSpecificGravity(double value)
{
    if (value == specificGravity_)
        return;
    specificGravity_ = value;
    publish();
}

// Publishes on each call without comparing, so even identical formats raise the revision.
void UnitPresentationContext::setNumberFormats(const NumericFormatPolicy& defaultPolicy,
    const QHash<QString, NumericFormatPolicy>& policies)
{
    defaultPolicy_ = defaultPolicy;
    policies_ = policies;
    publish();
}

void UnitPresentationContext::publish()
{
    ++revision_;
    listeners_.call(nullptr, revision_);
}

} // namespace zarvo::units

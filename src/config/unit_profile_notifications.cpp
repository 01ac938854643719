/*
 * Relays a change without any details to the subscribed callbacks, so a receiver has to read the
 * new profiles or selection elsewhere.
 */
#include "config/unit_profile_notifications.h"

namespace zarvo::units {

UnitProfileNotifications& UnitProfileNotifications::instance()
{
    static UnitProfileNotifications notifications;
    return notifications;
}

void UnitProfileNotifications::subscribe(QObject* receiver, std::function<void()> callback)
{
    listeners_.subscribe(this, receiver, std::move(callback));
}

void UnitProfileNotifications::notify(const QObject* origin) const
{
    listeners_.call(origin);
}

} // namespace zarvo::units

#pragma once

#include "config/callback_registry.h"

#include <QObject>

#include <functional>

namespace zarvo::units {

// Tells views that the list of unit profiles or the selection may have
// changed. One process-wide instance, created on first use.
class UnitProfileNotifications : public QObject {
public:
    using Listener = CallbackRegistry<>::Listener;

    static UnitProfileNotifications& instance();

    // Calls back for as long as the receiver lives.
    void subscribe(QObject* receiver, std::function<void()> callback);
    // Calls every listener except the origin of the change.
    void notify(const QObject* origin) const;
    const QMap<quint64, Listener>& listeners() const { return listeners_.listeners(); }

private:
    UnitProfileNotifications() = default;

    CallbackRegistry<> listeners_;
};

} // namespace zarvo::units

#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>

namespace zarvo::units {

// Token-keyed callbacks that last as long as their receiver object. Tokens
// grow and are never reused; callbacks run in token order. A walk works on
// the map as it stood when it began, so callbacks may subscribe new
// receivers or destroy subscribed ones.
template <typename... Args>
class CallbackRegistry {
public:
    struct Listener {
        QPointer<QObject> object;
        std::function<void(Args...)> callback;
    };

    // The owner carries the registry; it cannot subscribe to itself.
    void subscribe(QObject* owner, QObject* receiver, std::function<void(Args...)> callback)
    {
        if (receiver == owner)
            return;
        const quint64 token = ++nextToken_;
        listeners_.insert(token, Listener{receiver, std::move(callback)});
        QObject::connect(receiver, &QObject::destroyed, owner,
            [this, token] { listeners_.remove(token); });
    }

    // Calls every live listener except the excluded object.
    void call(const QObject* excluded, Args... args) const
    {
        const QMap<quint64, Listener> walk = listeners_;
        for (const Listener& listener : walk) {
            if (listener.object && listener.object != excluded)
                listener.callback(args...);
        }
    }

    const QMap<quint64, Listener>& listeners() const { return listeners_; }

private:
    quint64 nextToken_ = 0;
    QMap<quint64, Listener> listeners_;
};

} // namespace zarvo::units

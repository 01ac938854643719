#pragma once

#include "map/gps_provider.h"

#include <QGeoPositionInfo>
#include <QList>
#include <QStringList>

// Everything a provider emits, in order: "position", "connected <name>",
// "disconnected" or "status <message>". Positions are kept as well.
struct GpsEventLog {
    explicit GpsEventLog(GpsProvider& provider)
    {
        QObject::connect(&provider, &GpsProvider::positionChanged, &provider,
                         [this](const QGeoPositionInfo& info) {
                             positions.append(info);
                             events.append(QStringLiteral("position"));
                         });
        QObject::connect(&provider, &GpsProvider::gpsConnected, &provider,
                         [this](const QString& name) { events.append("connected " + name); });
        QObject::connect(&provider, &GpsProvider::gpsDisconnected, &provider,
                         [this] { events.append(QStringLiteral("disconnected")); });
        QObject::connect(&provider, &GpsProvider::statusMessage, &provider,
                         [this](const QString& message) { events.append("status " + message); });
    }

    // The events from index `from` on.
    QStringList since(qsizetype from) const { return events.mid(from); }

    QStringList events;
    QList<QGeoPositionInfo> positions;
};

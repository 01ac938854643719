#pragma once

#include <QList>
#include <QString>

// What the receiver scan needs to know of a serial port. Qt's port info can
// only describe a device the system lists itself, which leaves out
// pseudo-terminals, so the scan works on this copy.
struct GpsPortInfo {
    QString portName;       // as the system names it, e.g. ttyACM0
    QString systemLocation; // the device path that is opened
    QString description;
    QString manufacturer;
};

// The system's serial ports, in the order it gives them.
QList<GpsPortInfo> availableGpsPorts();

/*
 * Copies the text fields of each port Qt lists at the moment of the call; nothing is cached.
 */
#include "map/gps_port_info.h"

#include <QSerialPortInfo>

QList<GpsPortInfo> availableGpsPorts()
{
    QList<GpsPortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.systemLocation(), info.description(),
                      info.manufacturer()});
    return ports;
}

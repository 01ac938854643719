#pragma once

#include "map/gps_port_info.h"
#include "map/gpsd_line_buffer.h"

#include <QGeoPositionInfo>
#include <QAbstractSocket>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <functional>

class QNmeaPositionInfoSource;
class QTcpSocket;

enum class GpsSourceMode : int {
    None = 0,
    Gpsd = 1,
    SerialNmea = 2,
};

// Reads the position of a GPS receiver, from the gpsd daemon over TCP or
// from an NMEA receiver on a serial port, and republishes it. While it runs
// it keeps retrying until it has a connection, and again after a loss.
class GpsProvider : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultRetryIntervalMs = 2000;
    using PortLister = std::function<QList<GpsPortInfo>()>;

    explicit GpsProvider(QObject* parent = nullptr);

    void start(); // gpsd on 127.0.0.1:2947
    void startGpsd(const QString& host, quint16 port);
    void startSerial();
    void stop();
    // While not empty, only the port of exactly this name is tried.
    void setPreferredPortName(const QString& name);

    // Seams for tests: the retry period and where the serial ports come
    // from (by default the system's list).
    void setRetryIntervalMs(int ms) { retryTimer_.setInterval(ms); }
    void setPortLister(PortLister lister) { portLister_ = std::move(lister); }

signals:
    void positionChanged(const QGeoPositionInfo& info);
    void gpsConnected(const QString& portName);
    void gpsDisconnected();
    void statusMessage(const QString& message);

private:
    bool runningIn(GpsSourceMode mode) const { return running_ && sourceMode_ == mode; }
    void beginSource(GpsSourceMode mode);
    void restartRetryTimer(GpsSourceMode mode);
    void handleRetryTimer();

    void connectGpsd();
    void handleGpsdConnected();
    void handleGpsdDisconnected();
    void handleGpsdError(QAbstractSocket::SocketError error);
    void readGpsdData();
    QString gpsdAddress() const;

    void tryConnectGps();
    bool openSerialPort(const GpsPortInfo& info);
    bool looksLikeGpsPort(const GpsPortInfo& info) const;
    void handleSerialError(const QSerialPort* port, QSerialPort::SerialPortError error);

    void cleanupGps();
    bool cleanupGpsd();
    bool cleanupSerialGps();

    bool running_ = false;
    GpsSourceMode sourceMode_ = GpsSourceMode::None;
    QString preferredPortName_;
    QTimer retryTimer_;
    PortLister portLister_;
    QSerialPort* serialPort_ = nullptr;
    QNmeaPositionInfoSource* nmeaSource_ = nullptr;
    QString gpsdHost_ = QStringLiteral("127.0.0.1");
    quint16 gpsdPort_ = 2947;
    QTcpSocket* gpsdSocket_ = nullptr;
    GpsdLineBuffer gpsdBuffer_;
};

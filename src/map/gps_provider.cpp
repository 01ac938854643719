/*
 * Runs one position source at a time, a gpsd socket or a serial NMEA port, and turns its input
 * into signals. Starting releases the earlier source, starts the retry timer and makes a first
 * attempt; the timer keeps ticking while the provider runs, and a tick with a live connection
 * changes nothing. gpsd data passes through the line buffer and the TPV parser, while serial data
 * is parsed by Qt's NMEA source. A null member pointer means that the source is not in use, and
 * cleanup clears these pointers before it touches the objects.
 */
#include "map/gps_provider.h"

#include "map/gpsd_tpv_report.h"

#include <QNmeaPositionInfoSource>
#include <QTcpSocket>

#include <utility>

namespace {

const char gpsdWatchCommand[] = "?WATCH={\"enable\":true,\"json\":true};\n";

} // namespace

GpsProvider::GpsProvider(QObject* parent) : QObject(parent), portLister_(availableGpsPorts)
{
    retryTimer_.setInterval(defaultRetryIntervalMs);
    connect(&retryTimer_, &QTimer::timeout, this, &GpsProvider::handleRetryTimer);
}

void GpsProvider::start()
{
    startGpsd(QStringLiteral("127.0.0.1"), 2947);
}

// The address is stored first because later retries read it from the members.
void GpsProvider::startGpsd(const QString& host, quint16 port)
{
    gpsdHost_ = host;
    gpsdPort_ = port;
    beginSource(GpsSourceMode::Gpsd);
    connectGpsd();
}

void GpsProvider::startSerial()
{
    beginSource(GpsSourceMode::SerialNmea);
    tryConnectGps();
}

void GpsProvider::beginSource(GpsSourceMode mode)
{
    running_ = true;
    sourceMode_ = mode;
    cleanupGps();
    // The first tick comes a full interval later, which is why the start functions also make an
    // attempt themselves.
    if (!retryTimer_.isActive())
        retryTimer_.start();
}

// Flag and mode change before the cleanup, so a slot that reacts to gpsDisconnected already finds
// the provider stopped and restartRetryTimer does nothing.
void GpsProvider::stop()
{
    running_ = false;
    sourceMode_ = GpsSourceMode::None;
    retryTimer_.stop();
    cleanupGps();
    emit statusMessage(QStringLiteral("GPS stopped"));
}

void GpsProvider::setPreferredPortName(const QString& name)
{
    preferredPortName_ = name;
}

void GpsProvider::restartRetryTimer(GpsSourceMode mode)
{
    if (runningIn(mode) && !retryTimer_.isActive())
        retryTimer_.start();
}

void GpsProvider::handleRetryTimer()
{
    if (!running_)
        return;
    if (sourceMode_ == GpsSourceMode::Gpsd)
        connectGpsd();
    else if (sourceMode_ == GpsSourceMode::SerialNmea)
        tryConnectGps();
}

QString GpsProvider::gpsdAddress() const
{
    return QStringLiteral("%1:%2").arg(gpsdHost_, QString::number(gpsdPort_));
}

void GpsProvider::connectGpsd()
{
    if (!runningIn(GpsSourceMode::Gpsd))
        return;
    if (gpsdSocket_) {
        // A socket that is connecting or connected is left alone, so retry ticks do not disturb
        // it; one in any other state is replaced.
        const auto state = gpsdSocket_->state();
        if (state == QAbstractSocket::ConnectingState || state == QAbstractSocket::ConnectedState)
            return;
        cleanupGpsd();
    }
    auto* socket = new QTcpSocket(this);
    gpsdSocket_ = socket;
    connect(socket, &QTcpSocket::connected, this, &GpsProvider::handleGpsdConnected);
    connect(socket, &QTcpSocket::readyRead, this, &GpsProvider::readGpsdData);
    connect(socket, &QTcpSocket::errorOccurred, this, &GpsProvider::handleGpsdError);
    connect(socket, &QTcpSocket::disconnected, this, &GpsProvider::handleGpsdDisconnected);
    emit statusMessage(QStringLiteral("Connecting to gpsd at %1...").arg(gpsdAddress()));
    // A refused connection can report its error before this returns, and
    // the error step releases the socket: only the local pointer is safe here.
    socket->connectToHost(gpsdHost_, gpsdPort_, QIODevice::ReadWrite,
                          QAbstractSocket::AnyIPProtocol);
}

void GpsProvider::handleGpsdConnected()
{
    emit gpsConnected(QStringLiteral("gpsd://%1").arg(gpsdAddress()));
    emit statusMessage(QStringLiteral("Connected to gpsd at %1").arg(gpsdAddress()));
    // A slot on either signal may have stopped the provider and so cleared the socket.
    if (!gpsdSocket_)
        return;
    gpsdSocket_->write(gpsdWatchCommand);
    gpsdSocket_->flush();
}

void GpsProvider::handleGpsdDisconnected()
{
    emit statusMessage(QStringLiteral("gpsd disconnected"));
    cleanupGpsd();
    restartRetryTimer(GpsSourceMode::Gpsd);
}

void GpsProvider::handleGpsdError(QAbstractSocket::SocketError error)
{
    // A close from gpsd's side arrives as this error first and as
    // disconnected right after; it is reported as the latter.
    if (!gpsdSocket_ || error == QAbstractSocket::RemoteHostClosedError)
        return;
    emit statusMessage(QStringLiteral("gpsd error: ") + gpsdSocket_->errorString());
    cleanupGpsd();
    restartRetryTimer(GpsSourceMode::Gpsd);
}

void GpsProvider::readGpsdData()
{
    // A receiver may stop or restart the provider: the buffer is cleared
    // and the socket released or replaced by one with nothing to read.
    while (gpsdSocket_ && gpsdBuffer_.readFrom(*gpsdSocket_)) {
        // Complete lines are all taken before the next read. The buffer drops an over-long
        // unfinished line only when no complete line is left, and until then readFrom may have no
        // room to read.
        while (const auto line = gpsdBuffer_.takeLine()) {
            if (const auto info = gpsdTpvPosition(*line))
                emit positionChanged(*info);
        }
    }
}

// Takes the first matching port that opens. A match that fails to open does not end the search; it
// only changes the final status message.
void GpsProvider::tryConnectGps()
{
    if (!runningIn(GpsSourceMode::SerialNmea) || serialPort_)
        return;
    bool receiverFound = false;
    for (const GpsPortInfo& info : portLister_()) {
        if (!looksLikeGpsPort(info))
            continue;
        if (openSerialPort(info))
            return;
        receiverFound = true;
    }
    emit statusMessage(receiverFound
                           ? QStringLiteral("GPS receiver found, but no usable port could be opened.")
                           : QStringLiteral("No GPS receiver found. Waiting..."));
}

bool GpsProvider::openSerialPort(const GpsPortInfo& info)
{
    auto* port = new QSerialPort(this);
    port->setPortName(info.systemLocation);
    port->setBaudRate(QSerialPort::Baud9600, QSerialPort::AllDirections);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadOnly)) {
        emit statusMessage(QStringLiteral("GPS receiver found on ") + info.portName
                           + QStringLiteral(", but could not open it: ") + port->errorString());
        port->deleteLater();
        return false;
    }
    auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::RealTimeMode, this);
    source->setDevice(port);
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &GpsProvider::positionChanged);
    // Capturing the port lets the handler tell errors of the current port from those of one
    // already released.
    connect(port, &QSerialPort::errorOccurred, this,
            [this, port](QSerialPort::SerialPortError error) { handleSerialError(port, error); });
    // The members are set before the signals go out, so a slot that calls stop() finds the port
    // and source to release.
    serialPort_ = port;
    nmeaSource_ = source;
    source->startUpdates();
    emit gpsConnected(info.portName);
    emit statusMessage(QStringLiteral("GPS connected: ") + info.portName);
    return true;
}

bool GpsProvider::looksLikeGpsPort(const GpsPortInfo& info) const
{
    if (!preferredPortName_.isEmpty())
        return info.portName == preferredPortName_;
    // One listed word anywhere in the lower-cased text is enough: ttyACM0 becomes ttyacm0 and
    // matches acm. The spaces keep a word from forming across two fields.
    const QString text =
        (info.portName + u' ' + info.description + u' ' + info.manufacturer).toLower();
    for (const char* word : {"gps", "gnss", "u-blox", "ublox", "nmea", "acm"}) {
        if (text.contains(QLatin1StringView(word)))
            return true;
    }
    return false;
}

void GpsProvider::handleSerialError(const QSerialPort* port, QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || port != serialPort_)
        return;
    emit statusMessage(QStringLiteral("GPS serial error: ") + port->errorString());
    cleanupGps();
    restartRetryTimer(GpsSourceMode::SerialNmea);
}

// Both cleanups must run, so their results are stored first; joining the calls with || would skip
// the second. One signal covers both.
void GpsProvider::cleanupGps()
{
    const bool hadSocket = cleanupGpsd();
    const bool hadSerial = cleanupSerialGps();
    if (hadSocket || hadSerial)
        emit gpsDisconnected();
}

bool GpsProvider::cleanupGpsd()
{
    if (!gpsdSocket_)
        return false;
    // The pointer is cleared and the signals are cut before abort(), which can emit disconnected
    // and would otherwise re-enter through its handler. Deletion is deferred because the caller
    // may be running inside one of this socket's signals.
    QTcpSocket* socket = std::exchange(gpsdSocket_, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    // Half a line from the old connection must not be joined to the first bytes of the next.
    gpsdBuffer_.clear();
    return true;
}

bool GpsProvider::cleanupSerialGps()
{
    QNmeaPositionInfoSource* source = std::exchange(nmeaSource_, nullptr);
    QSerialPort* port = std::exchange(serialPort_, nullptr);
    if (source) {
        // The source reads from the port, so it is stopped before the port closes.
        source->stopUpdates();
        source->deleteLater();
    }
    if (port) {
        if (port->isOpen())
            port->close();
        port->deleteLater();
    }
    return source || port;
}

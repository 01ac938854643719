#include "gpsfake_peer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// gpsfake hands its receiver to gpsd through gpsd's control socket and says
// nothing when that fails, which it now and then does while gpsd is still
// starting: gpsd then answers clients but never has a position.
constexpr int startAttempts = 3;
constexpr int receiverDeadlineMs = 10000;

// True when gpsd at the port lists at least one device.
bool gpsdListsADevice(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write("?DEVICES;\n");
    QByteArray received;
    while (socket.waitForReadyRead(1000)) {
        received += socket.readAll();
        for (const QByteArray& line : received.split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            if (object.value("class").toString() == "DEVICES")
                return !object.value("devices").toArray().isEmpty();
        }
    }
    return false;
}

} // namespace

quint16 freeLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

GpsfakePeer::GpsfakePeer(const QByteArray& nmeaLog)
{
    const QString logPath = directory_.filePath(QStringLiteral("receiver.nmea"));
    QFile log(logPath);
    if (!directory_.isValid() || !log.open(QIODevice::WriteOnly) || log.write(nmeaLog) != nmeaLog.size())
        return;
    log.close();
    for (int attempt = 0; attempt < startAttempts && !ready_; ++attempt) {
        stop();
        ready_ = start(logPath) && waitForReceiver();
    }
}

GpsfakePeer::~GpsfakePeer()
{
    stop();
}

bool GpsfakePeer::start(const QString& logPath)
{
    port_ = freeLoopbackPort();
    if (port_ == 0)
        return false;
    // gpsfake names its control socket after its process id in TMPDIR.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), directory_.path());
    process_.setProcessEnvironment(environment);
    process_.setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    process_.start(QStringLiteral("gpsfake"),
                   {QStringLiteral("-q"), QStringLiteral("-P"), QString::number(port_), logPath});
    return process_.waitForStarted();
}

bool GpsfakePeer::waitForReceiver()
{
    const QDeadlineTimer deadline(receiverDeadlineMs);
    while (process_.state() == QProcess::Running && !deadline.hasExpired()) {
        if (gpsdListsADevice(port_))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool GpsfakePeer::stop()
{
    ready_ = false;
    if (process_.state() == QProcess::NotRunning)
        return true;
    // SIGKILL at once: gpsfake can sit in a write to its pseudo-terminal
    // that nobody reads once gpsd is gone, and a SIGTERM then never ends it.
    // Neither leaves anything behind that a SIGTERM would have cleared.
    ::kill(-static_cast<pid_t>(process_.processId()), SIGKILL);
    return process_.waitForFinished(5000);
}

#include "gpsfake_peer.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

quint16 freeLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

GpsfakePeer::GpsfakePeer(const QByteArray& nmeaLog) : port_(freeLoopbackPort())
{
    const QString logPath = directory_.filePath(QStringLiteral("receiver.nmea"));
    QFile log(logPath);
    if (!directory_.isValid() || port_ == 0 || !log.open(QIODevice::WriteOnly)
        || log.write(nmeaLog) != nmeaLog.size())
        return;
    log.close();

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
    process_.waitForStarted();
}

GpsfakePeer::~GpsfakePeer()
{
    stop();
}

bool GpsfakePeer::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return true;
    const pid_t group = static_cast<pid_t>(process_.processId());
    ::kill(-group, SIGTERM);
    if (process_.waitForFinished(15000))
        return true;
    ::kill(-group, SIGKILL);
    return process_.waitForFinished(5000);
}

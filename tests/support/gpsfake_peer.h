#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

// A real gpsd on a free loopback port, fed by gpsfake from an NMEA log that
// it plays again and again; started() once gpsd lists the fake receiver.
// gpsfake and its daemon form a process group of their own with their
// control socket in a private directory, so that peers of tests running in
// parallel never meet; the group is ended with the peer, and also when the
// test process dies.
class GpsfakePeer {
public:
    explicit GpsfakePeer(const QByteArray& nmeaLog);
    ~GpsfakePeer();
    GpsfakePeer(const GpsfakePeer&) = delete;
    GpsfakePeer& operator=(const GpsfakePeer&) = delete;

    bool started() const { return ready_; }
    quint16 port() const { return port_; }
    QString errorOutput() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

    // Ends gpsfake and gpsd; true once gpsfake has exited.
    bool stop();

private:
    bool start(const QString& logPath);
    bool waitForReceiver();

    QTemporaryDir directory_;
    QProcess process_;
    quint16 port_ = 0;
    bool ready_ = false;
};

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
quint16 freeLoopbackPort();

#pragma once

#include "spin_until.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback stand-in for gpsd: accepts one client, keeps what it writes and
// sends it whatever the test gives, including what gpsd itself never sends.
class TpvLineServer {
public:
    TpvLineServer() { server_.listen(QHostAddress::LocalHost, 0); }

    quint16 port() const { return server_.serverPort(); }

    bool waitForClient()
    {
        if (!spinUntil([this] { return server_.hasPendingConnections(); }))
            return false;
        client_ = server_.nextPendingConnection();
        QObject::connect(client_, &QTcpSocket::readyRead, client_,
                         [this] { received_.append(client_->readAll()); });
        return true;
    }

    // The client closed its end or was never accepted.
    bool clientGone() const
    {
        return !client_ || client_->state() == QAbstractSocket::UnconnectedState;
    }

    void write(const QByteArray& bytes)
    {
        client_->write(bytes);
        client_->flush();
    }

    const QByteArray& received() const { return received_; }

private:
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray received_;
};

#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace zarvo::test {

// What a TLS server presents: its certificate and private key.
struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey privateKey;
};

// A throw-away certificate authority and a server certificate it signed for
// 127.0.0.1 and localhost.
struct TestCertificates {
    QSslCertificate authority;
    TlsIdentity server;
};

// Makes the certificates with the openssl command line inside `directory`
// (which must exist). Throws std::runtime_error when openssl fails.
TestCertificates makeTestCertificates(const QString& directory);

} // namespace zarvo::test

/*
 * Builds a small certificate chain by running the openssl program and loads the results into Qt
 * objects. The steps depend on each other through files in one directory: the authority's key and
 * certificate, then the server's key and request, then the extension file, and last the signing
 * that uses them all. The file names are fixed, so each call needs a directory of its own if
 * earlier files are to survive. Any failing step throws, and no partial result is returned.
 */
#include "test_certificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace zarvo::test {
namespace {

void runOpenssl(const QString& directory, const QStringList& arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(directory);
    // Merged so that readAll() below also returns what openssl wrote to standard error, where it
    // explains failures.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // The wait also returns false when the program could not be started, so a missing openssl ends
    // in the same exception as a timeout of 30 seconds.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0) {
        throw std::runtime_error("openssl " + arguments.join(' ').toStdString() + " failed: "
                                 + openssl.readAll().toStdString());
    }
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Arguments that make openssl req create a new P-256 key along with its output. The key is written
// unencrypted (-nodes), since nobody is there to type a passphrase.
QStringList newEcKey(const QString& keyFile)
{
    return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-keyout"), keyFile};
}

} // namespace

TestCertificates makeTestCertificates(const QString& directory)
{
    const QDir dir(directory);
    runOpenssl(directory, QStringList{QStringLiteral("req"), QStringLiteral("-x509")}
                              + newEcKey(QStringLiteral("ca.key"))
                              + QStringList{QStringLiteral("-out"), QStringLiteral("ca.crt"),
                                            QStringLiteral("-days"), QStringLiteral("2"),
                                            QStringLiteral("-subj"), QStringLiteral("/CN=Zarvo Test CA"),
                                            QStringLiteral("-addext"),
                                            QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                            QStringLiteral("-addext"),
                                            QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    runOpenssl(directory, QStringList{QStringLiteral("req")} + newEcKey(QStringLiteral("server.key"))
                              + QStringList{QStringLiteral("-out"), QStringLiteral("server.csr"),
                                            QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    // The extensions are given at signing, because openssl x509 does not take them over from the
    // request by default. The subjectAltName entries are what clients compare with the host they
    // connect to, so a new host name or address for the server belongs here.
    writeFile(dir.filePath(QStringLiteral("server.ext")),
              "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
              "basicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n");
    runOpenssl(directory, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                           QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.crt"),
                           QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                           QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                           QStringLiteral("server.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                           QStringLiteral("-extfile"), QStringLiteral("server.ext")});

    TestCertificates certificates;
    certificates.authority = QSslCertificate(readFile(dir.filePath(QStringLiteral("ca.crt"))));
    certificates.server.certificate = QSslCertificate(readFile(dir.filePath(QStringLiteral("server.crt"))));
    // The algorithm has to match the key made by newEcKey(); a key of another kind would load as
    // null and be caught below.
    certificates.server.privateKey =
        QSslKey(readFile(dir.filePath(QStringLiteral("server.key"))), QSsl::Ec);
    // Qt reports unreadable data as null objects instead of throwing, so it is checked here rather
    // than surfacing later as a failed handshake.
    if (certificates.authority.isNull() || certificates.server.certificate.isNull()
        || certificates.server.privateKey.isNull())
        throw std::runtime_error("openssl wrote certificates that Qt cannot load");
    return certificates;
}

} // namespace zarvo::test

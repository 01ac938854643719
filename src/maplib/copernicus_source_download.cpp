#include "maplib/copernicus_source_download.h"

#include "maplib/cancellable_lock_wait.h"
#include "maplib/copernicus_download_registry.h"
#include "maplib/copernicus_raster.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace Zarvo::Map {

namespace {

constexpr qint64 kLargestBodyBytes = 268435456;
constexpr int kLargestBodyMiB = 256;

CopernicusSourceDownload outcome(const QString& path, CopernicusSourceDownloadStatus status,
                                 const QString& message = {})
{
    CopernicusSourceDownload download;
    download.status = status;
    download.path = path;
    download.message = message;
    return download;
}

CopernicusSourceDownload cancelled(const QString& path)
{
    return outcome(path, CopernicusSourceDownloadStatus::Cancelled,
                   QStringLiteral("Copernicus upstream download canceled"));
}

bool isNonEmptyReadableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.isReadable() && info.size() > 0;
}

// Under the lock: whether a good file is at path now (another caller may
// have filled it while this one waited).
bool cacheHoldsGoodFile(const QString& path, CachedSourceTile cached)
{
    if (!isNonEmptyReadableFile(path))
        return false;
    return cached == CachedSourceTile::Use
           || CopernicusRaster::open(path, path, nullptr) != nullptr;
}

QNetworkRequest sourceTileRequest(const QString& baseName, const CopernicusSourceSettings& settings)
{
    QNetworkRequest request(QUrl(QStringLiteral("%1/%2/%2.tif").arg(settings.baseUrl, baseName)));
    request.setTransferTimeout(settings.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("User-Agent", "ZARVO-SERVER-MAP terrain-provider");
    return request;
}

// Writes the body to the cache file chunk by chunk, never holding it whole,
// and stops a body that outgrows the safety limit or cannot be written.
class BodyStream {
public:
    BodyStream(QNetworkReply* reply, QIODevice* file)
        : reply_(reply)
        , file_(file)
    {
    }

    void consume(bool abortOnFailure)
    {
        // An aborted reply is closed and has nothing left to read.
        if (!reply_->isOpen())
            return;
        const QByteArray chunk = reply_->readAll();
        if (failed_)
            return;
        received_ += chunk.size();
        if (received_ > kLargestBodyBytes || file_->write(chunk) != chunk.size()) {
            failed_ = true;
            if (abortOnFailure)
                reply_->abort();
        }
    }

    bool failed() const { return failed_; }
    bool exceededLimit() const { return received_ > kLargestBodyBytes; }

private:
    QNetworkReply* reply_;
    QIODevice* file_;
    qint64 received_ = 0;
    bool failed_ = false;
};

bool replaceWith(QTemporaryFile& file, const QString& path, QString* error)
{
    file.close();
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), code);
    if (code) {
        *error = QString::fromStdString(code.message());
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

// Checks the complete body and moves it into place.
CopernicusSourceDownload commitBody(QTemporaryFile& file, const QString& path, const QString& url)
{
    using Status = CopernicusSourceDownloadStatus;
    if (!file.flush()) {
        return outcome(
            path, Status::StorageFailed,
            QStringLiteral("Failed to write Copernicus provider cache file: %1").arg(path));
    }
    // A portal page or a broken body answered with 200 must not become a
    // cached source tile that every later fetch trusts.
    QString reason;
    if (!CopernicusRaster::open(file.fileName(), path, &reason)) {
        return outcome(
            path, Status::DownloadFailed,
            QStringLiteral("Copernicus GLO-30 source tile %1 is not a usable GeoTIFF: %2")
                .arg(url, reason));
    }
    QString error;
    if (!replaceWith(file, path, &error)) {
        return outcome(path, Status::StorageFailed,
                       QStringLiteral("Failed to commit Copernicus provider cache file %1: %2")
                           .arg(path, error));
    }
    CopernicusSourceDownload download = outcome(path, Status::Ready);
    download.downloaded = true;
    return download;
}

CopernicusSourceDownload fetchIntoFile(QTemporaryFile& file, const QString& path,
                                       const QString& baseName,
                                       CopernicusDownloadRegistry* registry,
                                       std::uint64_t generationAtStart,
                                       const CopernicusSourceSettings& settings)
{
    using Status = CopernicusSourceDownloadStatus;
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(sourceTileRequest(baseName, settings));
    if (registry)
        registry->add(reply, generationAtStart);

    BodyStream stream(reply, &file);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&stream] { stream.consume(true); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    if (registry) {
        registry->remove(reply);
        if (registry->isCancelledSince(generationAtStart)) {
            reply->deleteLater();
            return cancelled(path);
        }
    }
    stream.consume(false);

    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError networkError = reply->error();
    const QString errorText = reply->errorString();
    const QString url = reply->url().toString();
    reply->deleteLater();

    if (stream.failed()) {
        return outcome(
            path, Status::StorageFailed,
            stream.exceededLimit()
                ? QStringLiteral("Copernicus source tile exceeded the %1 MiB safety limit: %2")
                      .arg(kLargestBodyMiB)
                      .arg(url)
                : QStringLiteral("Failed to write Copernicus provider cache file: %1").arg(path));
    }
    if (httpStatus == 404 || networkError == QNetworkReply::ContentNotFoundError) {
        CopernicusSourceDownload missing
            = outcome(path, Status::Unavailable,
                      QStringLiteral("Copernicus GLO-30 source tile is unavailable: %1").arg(url));
        missing.sourceMissing = true;
        return missing;
    }
    if (httpStatus < 200 || httpStatus > 299 || networkError != QNetworkReply::NoError) {
        return outcome(
            path, Status::DownloadFailed,
            QStringLiteral("Failed to download Copernicus GLO-30 source tile %1: HTTP %2, %3")
                .arg(url)
                .arg(httpStatus)
                .arg(errorText));
    }
    return commitBody(file, path, url);
}

} // namespace

CopernicusSourceDownload downloadSourceTile(
    const QString& providersDirectory, const CopernicusSourceAddress& address,
    bool allowRemoteFetch, CopernicusDownloadRegistry* registry, std::uint64_t generationAtStart,
    const CopernicusSourceSettings& settings, CachedSourceTile cached)
{
    using Status = CopernicusSourceDownloadStatus;
    const QString baseName = sourceTileBaseName(address);
    const QString path = QDir(providersDirectory)
                             .filePath(QStringLiteral("copernicus/glo30/%1.tif").arg(baseName));
    if (cached == CachedSourceTile::Use && isNonEmptyReadableFile(path))
        return outcome(path, Status::Ready);
    if (!allowRemoteFetch) {
        return outcome(
            path, Status::Unavailable,
            QStringLiteral("Copernicus provider-native source tile is not cached and remote "
                           "fetching is disabled: %1")
                .arg(path));
    }
    const QString directory = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(directory)) {
        return outcome(path, Status::StorageFailed,
                       QStringLiteral("Failed to create Copernicus provider cache directory: %1")
                           .arg(directory));
    }
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(settings.staleLockMs);
    const LockWait wait = waitForLock(lock, settings.lockWaitMs, [&] {
        return registry && registry->isCancelledSince(generationAtStart);
    });
    if (wait == LockWait::Stopped)
        return cancelled(path);
    if (wait == LockWait::Failed) {
        return outcome(
            path, Status::StorageFailed,
            QStringLiteral("Timed out waiting for Copernicus provider cache fill: %1").arg(path));
    }
    if (cacheHoldsGoodFile(path, cached))
        return outcome(path, Status::Ready);
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        return outcome(path, Status::StorageFailed,
                       QStringLiteral("Failed to create Copernicus provider cache file %1: %2")
                           .arg(path, file.errorString()));
    }
    if (registry && registry->isCancelledSince(generationAtStart))
        return cancelled(path);
    return fetchIntoFile(file, path, baseName, registry, generationAtStart, settings);
}

} // namespace Zarvo::Map

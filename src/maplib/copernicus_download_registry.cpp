/*
 * Tracks running downloads and cancels them across threads. A download notes generation() when it
 * starts and hands it back to add() and isCancelledSince(), where a changed number means that a
 * cancel came in between. One mutex guards the reply set, the generation and the closed flag.
 */
#include "maplib/copernicus_download_registry.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QPointer>

namespace Zarvo::Map {

std::uint64_t CopernicusDownloadRegistry::generation() const
{
    const QMutexLocker lock(&mutex_);
    return cancelGeneration_;
}

bool CopernicusDownloadRegistry::isCancelledSince(std::uint64_t startGeneration) const
{
    const QMutexLocker lock(&mutex_);
    return closed_ || cancelGeneration_ != startGeneration;
}

int CopernicusDownloadRegistry::activeCount() const
{
    const QMutexLocker lock(&mutex_);
    return static_cast<int>(activeReplies_.size());
}

void CopernicusDownloadRegistry::add(QNetworkReply* reply, std::uint64_t startGeneration)
{
    const QMutexLocker lock(&mutex_);
    activeReplies_.insert(reply);
    // Insertion and check share one lock, so a concurrent cancel is either seen here or finds the
    // reply in the set.
    if (closed_ || cancelGeneration_ != startGeneration)
        reply->abort();
}

void CopernicusDownloadRegistry::remove(QNetworkReply* reply)
{
    const QMutexLocker lock(&mutex_);
    activeReplies_.remove(reply);
}

void CopernicusDownloadRegistry::close()
{
    {
        // The lock ends before cancel(), which takes the same non-recursive mutex.
        const QMutexLocker lock(&mutex_);
        closed_ = true;
    }
    cancel();
}

void CopernicusDownloadRegistry::cancel()
{
    const QMutexLocker lock(&mutex_);
    ++cancelGeneration_;
    for (QNetworkReply* reply : std::as_const(activeReplies_)) {
        // A reply is removed from the set before it is deleted, so it is alive here.
        QMetaObject::invokeMethod(
            reply,
            [guard = QPointer<QNetworkReply>(reply)] {
                if (guard && !guard->isFinished())
                    guard->abort();
            },
            Qt::QueuedConnection);
    }
}

} // namespace Zarvo::Map

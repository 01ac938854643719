#pragma once

#include <QMutex>
#include <QSet>

#include <cstdint>

class QNetworkReply;

namespace Zarvo::Map {

// The source-tile downloads of one provider that are in flight, and the
// cancel generation that every cancel increments; once closed, every
// download counts as cancelled, also one that starts later. Thread-safe: downloads
// register from the fetching thread while the map server's thread counts
// and cancels them.
class CopernicusDownloadRegistry {
public:
    std::uint64_t generation() const;
    bool isCancelledSince(std::uint64_t startGeneration) const;
    int activeCount() const;

    // Registers a started reply and aborts it at once when a cancel came
    // since startGeneration.
    void add(QNetworkReply* reply, std::uint64_t startGeneration);
    void remove(QNetworkReply* reply);

    // Increments the generation and aborts every registered reply on its own thread.
    void cancel();
    // Cancels for good.
    void close();

private:
    mutable QMutex mutex_;
    QSet<QNetworkReply*> activeReplies_;
    std::uint64_t cancelGeneration_ = 0;
    bool closed_ = false;
};

} // namespace Zarvo::Map

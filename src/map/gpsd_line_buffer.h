#pragma once

#include <QByteArray>

#include <optional>

class QIODevice;

// Cuts the byte stream from gpsd into lines. A line longer than
// maxLineBytes is dropped up to its next line feed, so a peer that never
// ends a line cannot make the buffer grow without bound.
class GpsdLineBuffer {
public:
    static constexpr qsizetype maxLineBytes = 64 * 1024;

    // Reads no more than the unfinished line may still take past the cap,
    // however much the device holds. False when nothing was read.
    bool readFrom(QIODevice& device);

    // The next complete line with white space trimmed at both ends; empty
    // and over-long lines are skipped. Nothing until a line feed arrives.
    std::optional<QByteArray> takeLine();

    void clear();

private:
    QByteArray pending_;
    bool discarding_ = false; // the start of the pending line was dropped
};

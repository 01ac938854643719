#pragma once

#include <QByteArray>

#include <optional>

// Cuts the byte stream from gpsd into lines. A line longer than
// maxLineBytes is dropped up to its next line feed, so a peer that never
// ends a line cannot make the buffer grow without bound.
class GpsdLineBuffer {
public:
    static constexpr qsizetype maxLineBytes = 64 * 1024;

    void append(const QByteArray& bytes) { pending_.append(bytes); }

    // The next complete line with white space trimmed at both ends; empty
    // and over-long lines are skipped. Nothing until a line feed arrives.
    std::optional<QByteArray> takeLine();

    void clear();

private:
    QByteArray pending_;
    bool discarding_ = false; // the start of the pending line was dropped
};

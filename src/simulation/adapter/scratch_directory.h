#pragma once

#include <QString>

#include <string>

// A folder of one import's, export's or run's scratch files, made in the
// temporary folder and removed with everything in it when the object goes.
// The removal allocates nothing and cannot throw, so it holds while memory
// that ran out unwinds, also on a heap full to the last byte.
class ScratchDirectory {
public:
    // The folder's name is prefix followed by six characters that make it new.
    explicit ScratchDirectory(const char* prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    bool isValid() const { return !path_.empty(); }
    // Why the folder could not be made, naming the temporary folder; empty
    // when it was made.
    const QString& failure() const { return failure_; }
    // A file of that name in the folder.
    QString filePath(const QString& name) const;

private:
    std::string path_;
    QString failure_;
};

#pragma once

#include <functional>

// A fatal message of Qt's ends the program by abort() once it is told, its
// destructors not run: a platform plugin that cannot start (no display to
// reach) is one. While the object lives, such a message is told, then the
// removal runs, so that the scratch folder does not stay behind.
//
// One object at a time, made before QApplication and gone after it.
class FatalMessageRemoval {
public:
    explicit FatalMessageRemoval(std::function<void()> removal);
    // Puts back the message handler there was before.
    ~FatalMessageRemoval();
    FatalMessageRemoval(const FatalMessageRemoval&) = delete;
    FatalMessageRemoval& operator=(const FatalMessageRemoval&) = delete;
};

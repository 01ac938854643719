#pragma once

#include "test_support.h"

#include <optional>

namespace zarvo::test {

// Points HOME and the configuration, cache, data and runtime folders at a
// private folder while the object lives, so that a test binary neither
// reads nor writes the settings, caches or file dialog history of whoever
// runs it, nor leaves Qt's runtime folder in the temporary folder.
// Made first in main(), before QApplication and whatever it starts; removed
// with its contents. A test process started by another one (a death test, a
// test run again on an X server) keeps the environment it was given, which
// already names its parent's folder.
class PrivateHome {
public:
    PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    std::optional<TemporaryDirectory> folder_;
};

// The private home of the test process that started this one, or of this
// one; empty when there is none. What a child process leaves there (a
// death test ends without its destructors) goes with it.
std::filesystem::path privateHomeFolder();

} // namespace zarvo::test

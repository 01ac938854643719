#pragma once

#include "test_support.h"

namespace zarvo::test {

// Points HOME and the configuration, cache and data folders at a private
// folder while the object lives, so that a test binary neither reads nor
// writes the settings, caches or file dialog history of whoever runs it.
// Made first in main(), before QApplication and whatever it starts; removed
// with its contents.
class PrivateHome {
public:
    PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    TemporaryDirectory folder_;
};

} // namespace zarvo::test

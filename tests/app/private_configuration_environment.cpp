#include "private_configuration.h"

#include <gtest/gtest.h>

namespace {

// The configuration singletons keep the file they first open for the whole
// process: every test of this binary, whatever runs first, must find the one
// private folder, never the user's own settings.
class PrivateConfigurationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { zarvo::test::usePrivateConfigurationFolder(); }
};

[[maybe_unused]] ::testing::Environment* const privateConfiguration =
    ::testing::AddGlobalTestEnvironment(new PrivateConfigurationEnvironment);

} // namespace

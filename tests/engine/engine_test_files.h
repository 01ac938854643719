#pragma once

#include <filesystem>

// An input or report file of this folder's data directory.
inline std::filesystem::path fixture(const char* name)
{
    return std::filesystem::path(ZARVO_TEST_DATA_DIR) / name;
}

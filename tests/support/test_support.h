#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarvo::test {

// A fresh private directory in the temporary folder, or in parent when one
// is named, that is removed with everything in it when the object goes out
// of scope.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    explicit TemporaryDirectory(const std::filesystem::path& parent);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The real public networks shipped under tests/data/networks.
std::filesystem::path networkFile(const std::string& name);

std::string readTextFile(const std::filesystem::path& path);
void writeTextFile(const std::filesystem::path& path, const std::string& text);

// Every file and folder under the folder, at any depth.
std::vector<std::string> filesUnder(const std::filesystem::path& folder);

// The bytes of the files right in the folder (where the engine makes its
// scratch files); 0 for a folder that is gone.
std::uintmax_t fileBytesIn(const std::filesystem::path& folder);

} // namespace zarvo::test

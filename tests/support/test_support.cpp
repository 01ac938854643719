/*
 * Provides tests with temporary folders that remove themselves and with plain file helpers.
 * Reading and writing use binary mode, so line endings stay as they are, and both throw when the
 * file cannot be opened.
 */
#include "test_support.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace zarvo::test {

TemporaryDirectory::TemporaryDirectory() : TemporaryDirectory(std::filesystem::path()) {}

TemporaryDirectory::TemporaryDirectory(const std::filesystem::path& parent)
{
    const std::filesystem::path in = parent.empty() ? std::filesystem::temp_directory_path() : parent;
    std::string pattern = (in / "zarvo-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    // A test may have taken away its own rights to the folder, which would stop the removal, so
    // they are added back first. Errors are ignored because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path networkFile(const std::string& name)
{
    return std::filesystem::path(ZARVO_TEST_NETWORKS_DIR) / name;
}

std::string readTextFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeTextFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    out << text;
}

// Lists entries of every kind at any depth, folders included, in no particular order.
std::vector<std::string> filesUnder(const std::filesystem::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files.push_back(entry.path().string());
    return files;
}

std::uintmax_t fileBytesIn(const std::filesystem::path& folder)
{
    std::uintmax_t bytes = 0;
    std::error_code error;
    // Looks at the top level only. A folder that cannot be opened yields no entries, so the sum is
    // 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            bytes += entry.file_size(error);
    return bytes;
}

} // namespace zarvo::test

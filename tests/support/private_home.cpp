/*
 * Moves a test process into a home folder of its own by changing environment variables that child
 * processes inherit. The constructor also records the folder in a marker variable, which
 * privateHomeFolder() reads and which tells a child that the move is already done.
 */
#include "private_home.h"

#include <stdlib.h>

namespace zarvo::test {

namespace {

constexpr const char* ownerVariable = "ZARVO_TEST_PRIVATE_HOME";

} // namespace

PrivateHome::PrivateHome()
{
    const char* inherited = getenv(ownerVariable);
    // folder_ stays empty here, so this process removes nothing when the object ends; the folder
    // belongs to the process that made it. An empty marker counts as unset.
    if (inherited && *inherited)
        return;
    const std::filesystem::path& home = folder_.emplace().path();
    setenv(ownerVariable, home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    const struct {
        const char* variable;
        const char* below;
    } folders[] = {
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_STATE_HOME", ".local/state"},
    };
    for (const auto& folder : folders) {
        const std::filesystem::path path = home / folder.below;
        std::filesystem::create_directories(path);
        setenv(folder.variable, path.c_str(), 1);
    }
    // Qt wants it the user's alone.
    const std::filesystem::path runtime = home / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

std::filesystem::path privateHomeFolder()
{
    const char* home = getenv(ownerVariable);
    return home && *home ? std::filesystem::path(home) : std::filesystem::path();
}

} // namespace zarvo::test

/*
 * Tests that closing a project still works when its thread cannot be started. The test runs in a
 * child process, prepares a real project in a private folder and passes in start functions that
 * throw.
 */
#include "simulation/epanet_project_closing.h"

#include "budget_chain_network.h"
#include "child_test_process.h"
#include "imported_run_request.h"
#include "scoped_environment.h"
#include "simulation/epanet_prepared_project.h"
#include "test_support.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// A closing that can have no thread of its own closes the project here:
// its files are gone when the call returns, and a process that ends then
// waits for no closing that never began.
TEST(EpanetProjectClosing, WithoutAThreadTheProjectClosesHere)
{
    // The variable marks the child. Without this branch the child would start another child
    // instead of running the body.
    if (!qEnvironmentVariableIsSet("ZARVO_CLOSING_WITHOUT_THREAD")) {
        QProcessEnvironment environment;
        environment.insert("ZARVO_CLOSING_WITHOUT_THREAD", "1");
        EXPECT_TRUE(zarvo::test::passInChildProcess("EpanetProjectClosing.WithoutAThread*", environment, 30000));
        return;
    }
    const zarvo::test::TemporaryDirectory folder;
    // Sends the temporary files of the project to this folder, where they can be counted.
    const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(folder.path().c_str()));
    const std::filesystem::path& scratch = folder.path();
    const EpanetRunRequest request = importedRequest(budgetChainInp());
    // Both throw without ever running the function they are given.
    const std::vector<std::pair<const char*, EpanetThreadStart>> refusals = {
        {"no memory", [](std::function<void()>) { throw std::bad_alloc(); }},
        {"no thread", [](std::function<void()>) {
             throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
         }},
    };
    for (const auto& [name, start] : refusals) {
        auto prepared = std::make_unique<EpanetPreparedProject>();
        ASSERT_TRUE(prepared->prepare(request.network).ok) << name;
        // Without this check, the empty folder expected below would prove nothing.
        ASSERT_FALSE(zarvo::test::filesUnder(scratch).empty()) << name << ": the project made no file";
        // Ownership moves away here, so each round prepares a new project.
        closeEpanetProjectBeside(std::move(prepared), start);
        EXPECT_EQ(zarvo::test::filesUnder(scratch), std::vector<std::string>()) << name;
    }
}

/*
 * These tests make scratch directories with TMPDIR pointing into a temporary folder of their own,
 * then look at the file system from outside the class. One follows a directory from creation to
 * the removal done at the end of its scope, the other has it made where no folder exists.
 */
#include "simulation/adapter/scratch_directory.h"

#include "scoped_environment.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder is worked out from a file path the directory hands out; the file "x" itself is not
// created here.
fs::path folderOf(const ScratchDirectory& directory)
{
    return fs::path(directory.filePath(QStringLiteral("x")).toStdString()).parent_path();
}

} // namespace

// The folder goes with all it holds: more entries than one reading of the
// folder returns, folders within folders, and links, which are removed and
// never followed.
TEST(ScratchDirectory, IsMadeInTheTemporaryFolderAndRemovedWithAllItHolds)
{
    const zarvo::test::TemporaryDirectory temporary;
    // TMPDIR has to be set before the directory is constructed, and it stays set until after the
    // inner scope has removed it.
    const zarvo::test::ScopedEnvironment tmpdir{"TMPDIR", QByteArray::fromStdString(temporary.path().string())};
    const fs::path outside = temporary.file("outside");
    fs::create_directory(outside);
    zarvo::test::writeTextFile(outside / "kept.txt", "kept");
    fs::path made;
    {
        const ScratchDirectory directory("zarvo-test-");
        ASSERT_TRUE(directory.isValid()) << directory.failure().toStdString();
        EXPECT_TRUE(directory.failure().isEmpty());
        made = folderOf(directory);
        EXPECT_EQ(made.parent_path(), temporary.path());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(made.filename().string().rfind("zarvo-test-", 0), 0u) << made;
        for (int i = 0; i < 600; ++i)
            zarvo::test::writeTextFile(made / ("file-with-a-long-name-" + std::to_string(i) + ".rpt"), "x");
        fs::create_directories(made / "inner" / "deeper");
        zarvo::test::writeTextFile(made / "inner" / "deeper" / "network.out", "x");
        fs::create_directory_symlink(outside, made / "inner" / "link");
        fs::create_symlink(outside / "kept.txt", made / "file-link");
    }
    EXPECT_FALSE(fs::exists(made));
    // Both links point at this folder or at this file, so a removal that followed either one would
    // have lost the text.
    EXPECT_EQ(zarvo::test::readTextFile(outside / "kept.txt"), "kept");
}

TEST(ScratchDirectory, ThatCannotBeMadeNamesTheFolderAndWhy)
{
    const zarvo::test::TemporaryDirectory temporary;
    const fs::path missing = temporary.file("missing");
    // The path is only named, never created, which gives the system error quoted at the end of the
    // expected message.
    const zarvo::test::ScopedEnvironment tmpdir{"TMPDIR", QByteArray::fromStdString(missing.string())};
    const ScratchDirectory directory("zarvo-test-");
    EXPECT_FALSE(directory.isValid());
    EXPECT_EQ(directory.failure().toStdString(),
              "The temporary folder " + missing.string() + " cannot be written (No such file or directory)");
    EXPECT_TRUE(zarvo::test::filesUnder(temporary.path()).empty());
}

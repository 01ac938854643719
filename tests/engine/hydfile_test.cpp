/*
 * Exercises opening, header writing and record saving of the hydraulics file on a tiny two-node,
 * one-link network. The fixture names a file in a temporary directory; the tests choose a mode
 * through reopenAs and check the return code, the project's output fields and the bytes on disk.
 * The project's state carries over from one reopenAs to the next within a test.
 */
#include "store_fixture.h"

#include "engine/hydfile.h"
#include "engine/output.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

using namespace zarvo::engine;

namespace {

// Junction, tank, pipe; duration one day.
class HydraulicsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        net.addJunction("J1");
        net.addTank("T1");
        net.addLink("P1", LinkType::Pipe, 1, 2);
        net.project()->times.duration = 86400;
        const std::string path = directory.file("run.hyd").string();
        std::strcpy(net.project()->outputFiles.hydFileName, path.c_str());
    }
    void TearDown() override
    {
        // fclose must not be given a null pointer, and a test may end with no stream open.
        if (std::FILE* file = net.project()->outputFiles.hydFile) std::fclose(file);
    }
    int reopenAs(int mode)
    {
        net.project()->outputFiles.hydFileMode = mode;
        return openhydfile(net.project());
    }

    zarvo::test::TemporaryDirectory directory;
    // Declared after directory, so it is destroyed first, while the directory still exists.
    test::StoreNetwork net{2, 1};
};

// Reads in native byte order; a tail shorter than four bytes is dropped, and a file that cannot be
// opened gives an empty vector.
std::vector<std::int32_t> readInts(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::int32_t> values;
    std::int32_t value = 0;
    while (in.read(reinterpret_cast<char*>(&value), sizeof value)) values.push_back(value);
    return values;
}

TEST_F(HydraulicsFile, SavingWritesTheHeader)
{
    ASSERT_EQ(reopenAs(FileMode::Save), 0);
    EXPECT_EQ(net.project()->outputFiles.hydFileHeaderEnd, 32);
    // The test reads the file through a second stream, which sees nothing still held in the stdio
    // buffer.
    std::fflush(net.project()->outputFiles.hydFile);
    // Eight values of four bytes make the 32 above; the last is the duration from SetUp.
    EXPECT_EQ(readInts(directory.file("run.hyd")),
        (std::vector<std::int32_t>{516114521, 201, 2, 1, 1, 0, 0, 86400}));
}

TEST_F(HydraulicsFile, ExistingFileMustMatchTheNetwork)
{
    ASSERT_EQ(reopenAs(FileMode::Save), 0);
    ASSERT_EQ(reopenAs(FileMode::Use), 0);
    EXPECT_EQ(net.project()->outputFiles.savedHydraulics, 1);
    EXPECT_EQ(net.project()->outputFiles.hydFileHeaderEnd, 32);

    // Cleared so that the final check shows the refused open did not set it again.
    net.project()->outputFiles.savedHydraulics = 0;
    net.project()->times.duration = 3600;
    EXPECT_EQ(reopenAs(FileMode::Use), 306);
    EXPECT_EQ(net.project()->outputFiles.savedHydraulics, 0);
}

TEST_F(HydraulicsFile, ForeignOrMissingFiles)
{
    // The text is 32 bytes, as long as a header, so it is refused for its content and not for
    // being short.
    zarvo::test::writeTextFile(directory.file("run.hyd"), "not a hydraulics file at all....");
    EXPECT_EQ(reopenAs(FileMode::Use), 306);
    std::strcpy(net.project()->outputFiles.hydFileName, directory.file("none.hyd").c_str());
    EXPECT_EQ(reopenAs(FileMode::Use), 305);
    EXPECT_EQ(reopenAs(7), 305);
}

TEST_F(HydraulicsFile, ScratchModeUsesTheScratchName)
{
    const std::string scratch = directory.file("scratch.hyd").string();
    std::strcpy(net.project()->hydScratchName, scratch.c_str());
    ASSERT_EQ(reopenAs(FileMode::Scratch), 0);
    EXPECT_STREQ(net.project()->outputFiles.hydFileName, scratch.c_str());
    EXPECT_TRUE(std::filesystem::exists(scratch));
}

// A disk that is full takes the buffered bytes and refuses them when they
// are flushed: each record says so.
TEST_F(HydraulicsFile, ARecordTheDiskCannotTakeIsAFailure)
{
    std::strcpy(net.project()->outputFiles.hydFileName, "/dev/full");
    // Opening succeeds because the header bytes still sit in the buffer.
    ASSERT_EQ(reopenAs(FileMode::Save), 0);
    EXPECT_EQ(savehyd(net.project(), 0), 308);
    EXPECT_EQ(savehydstep(net.project(), 3600), 308);
    EXPECT_EQ(savehydstep(net.project(), 0), 308);
}

} // namespace

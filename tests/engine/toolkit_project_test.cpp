// Project handles: opening files, tolerated input errors, titles, comments.

#include "toolkit_project.h"

#include "test_support.h"

namespace {

using zarvo::test::TemporaryDirectory;

// Three nodes and two pipes; the tests rely on the node count and on the section order.
constexpr const char* smallNetwork =
    "[TITLE]\nSmall\n[JUNCTIONS]\n J1 10\n J2 12\n[RESERVOIRS]\n R1 50\n"
    "[PIPES]\n P1 R1 J1 100 10 100\n P2 J1 J2 100 8 100\n[END]\n";

TEST(ToolkitProject, OpeningRefusesMissingAndClashingFiles)
{
    TemporaryDirectory directory;
    const auto input = directory.file("net.inp");
    zarvo::test::writeTextFile(input, smallNetwork);
    ToolkitProject project;
    int version = 0;
    EN_getversion(&version);
    EXPECT_EQ(version, 20306);
    // A missing input file gives 302. The project stays usable, as the later open on the same
    // handle succeeds.
    EXPECT_EQ(EN_open(project, directory.file("none.inp").c_str(), directory.file("a.rpt").c_str(), ""), 302);
    const std::string upper = directory.file("NET.RPT").string();
    const std::string lower = directory.file("net.rpt").string();
    // The report and output names differ only in letter case, and that already counts as a clash,
    // reported as 301.
    EXPECT_EQ(EN_open(project, input.c_str(), upper.c_str(), lower.c_str()), 301);
    ASSERT_EQ(EN_open(project, input.c_str(), lower.c_str(), ""), 0);
    char lines[3][80];
    ASSERT_EQ(EN_gettitle(project, lines[0], lines[1], lines[2]), 0);
    EXPECT_STREQ(lines[0], "Small");
    int count = 0;
    EN_getcount(project, EN_NODECOUNT, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(EN_close(project), 0);
    // After closing, the handle still exists but holds no network, so queries return 102.
    EXPECT_EQ(EN_getcount(project, EN_NODECOUNT, &count), 102);
}

TEST(ToolkitProject, AnEmptyInputNameOpensAnEmptyNetwork)
{
    TemporaryDirectory directory;
    ToolkitProject project;
    ASSERT_EQ(EN_open(project, "", directory.file("empty.rpt").c_str(), ""), 0);
    int count = -1;
    ASSERT_EQ(EN_getcount(project, EN_NODECOUNT, &count), 0);
    EXPECT_EQ(count, 0);
    // Here count receives the new node's index, not a total: indices start at 1.
    EXPECT_EQ(EN_addnode(project, "J1", EN_JUNCTION, &count), 0);
    EXPECT_EQ(count, 1);
}

TEST(ToolkitProject, OnlyTheTolerantOpenKeepsAFileWithFaultyLines)
{
    TemporaryDirectory directory;
    const auto input = directory.file("faulty.inp");
    std::string text = smallNetwork;
    // Inserting ahead of the next section header makes the faulty line the last one of
    // [JUNCTIONS]; its elevation is not a number.
    text.insert(text.find("[RESERVOIRS]"), " J3 abc\n");
    zarvo::test::writeTextFile(input, text);
    int count = 0;
    {
        // The inner scope deletes the project before the report is read below. The strict open
        // returns 200 and leaves no network to query.
        ToolkitProject strict;
        EXPECT_EQ(EN_open(strict, input.c_str(), directory.file("strict.rpt").c_str(), ""), 200);
        EXPECT_EQ(EN_getcount(strict, EN_NODECOUNT, &count), 102);
    }
    // Deleting the project closes the report with its error lines.
    EXPECT_NE(zarvo::test::readTextFile(directory.file("strict.rpt")).find("Error 202"), std::string::npos);

    ToolkitProject tolerant;
    // The tolerant open returns the same 200, so the code alone does not tell whether a network
    // was kept; the count below does.
    EXPECT_EQ(EN_openX(tolerant, input.c_str(), directory.file("tolerant.rpt").c_str(), ""), 200);
    ASSERT_EQ(EN_getcount(tolerant, EN_NODECOUNT, &count), 0);
    EXPECT_EQ(count, 4); // J3 is kept with the values read before the fault
}

TEST(ToolkitProject, TitlesCommentsAndTagsAreKept)
{
    ToolkitProject project;
    ASSERT_EQ(EN_init(project, "", "", EN_CMH, EN_HW), 0);
    // Longer than a title line can hold: the 80-character buffers leave room for 79 characters and
    // the terminating null.
    const std::string longTitle(100, 't');
    ASSERT_EQ(EN_settitle(project, longTitle.c_str(), "two", ""), 0);
    char lines[3][80];
    EN_gettitle(project, lines[0], lines[1], lines[2]);
    EXPECT_EQ(std::string(lines[0]), std::string(79, 't'));
    EXPECT_STREQ(lines[1], "two");
    project.addNode("J1", EN_JUNCTION);
    ASSERT_EQ(EN_settag(project, EN_NODE, 1, "Zone-A"), 0);
    char text[256];
    EN_gettag(project, EN_NODE, 1, text);
    EXPECT_STREQ(text, "Zone-A");
    // Time patterns take no tag here, so the object type is refused with 251.
    EXPECT_EQ(EN_settag(project, EN_TIMEPAT, 1, "x"), 251);
    // An unknown flow unit or head loss formula is refused with the same code, even on a project
    // that is already initialized.
    EXPECT_EQ(EN_init(project, "", "", 11, EN_HW), 251);
    EXPECT_EQ(EN_init(project, "", "", EN_CMH, 3), 251);
}

} // namespace

/*
 * Runs a table of lines through isEpanetReportFileCommand: leading blanks, lower case, quotes and
 * longer words beginning with FILE all count, while a commented line or FILE in second place does
 * not.
 */
#include "simulation/epanet_report_file_command.h"

#include <gtest/gtest.h>

TEST(EpanetReportFileCommand, FindsTheDirectiveAsTheEngineReadsIt)
{
    const struct {
        const char* line;
        bool file;
    } cases[] = {
        {"FILE out.txt", true},     {"  file out.txt", true},   {"\"FILE\" out.txt", true},
        {"\"FILE out.txt\"", true}, {"FILENAME out.txt", true}, {"Flow Above 1", false},
        {"; FILE out.txt", false},  {"NODES FILE", false},      {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isEpanetReportFileCommand(QString::fromLatin1(c.line)), c.file) << c.line;
}

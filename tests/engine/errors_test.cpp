/*
 * Pins down the exact texts the engine gives for its codes, through two routes. EN_geterror adds a
 * prefix and cuts the text to a length, while geterrmsg gives the bare message. Both write into a
 * buffer that the caller owns.
 */
#include "engine/epanet.h"
#include "engine/errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The default length is one less than the buffer, leaving room for the terminating null.
std::string errorText(int code, int maxLength = 255)
{
    // The preset text makes a call that writes nothing show up as a mismatch.
    char buffer[256] = "untouched";
    EN_geterror(code, buffer, maxLength);
    return buffer;
}

TEST(EngineErrors, ToolkitTextsByCode)
{
    // Warnings carry no number, the other rows start with their code. Codes without a message,
    // such as 7 and -1, still yield the prefix with nothing after it.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "Error 0: ok"},
        {1, "WARNING: System hydraulically unbalanced."},
        {6, "WARNING: System has negative pressures."},
        {101, "Error 101: insufficient memory available"},
        {200, "Error 200: one or more errors in input file"},
        {201, "Error 201: syntax error"},
        {202, "Error 202: function call contains illegal numeric value"},
        {203, "Error 203: function call contains undefined node"},
        {209, "Error 209: function call contains illegal node property value"},
        {211, "Error 211: function call contains illegal link property value"},
        {222, "Error 222: function call contains same start and end nodes for link"},
        {223, "Error 223: not enough nodes in network"},
        {234, "Error 234: network has an unconnected node with ID: "},
        {240, "Error 240: function call contains nonexistent source"},
        {261, "Error 261: function call contains attempt to delete a node or link contained in a control"},
        {262, "Error 262: attempt to modify network structure while solver is active"},
        {264, "Error 264: link is not a valve"},
        {299, "Error 299: invalid section keyword"},
        {302, "Error 302: cannot open input file"},
        {309, "Error 309: cannot save results to report file"},
        {7, "Error 7: "},
        {210, "Error 210: function call contains "},
        {-1, "Error -1: "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorText(c.code), c.text) << c.code;
    }
}

TEST(EngineErrors, ToolkitTextIsCutToTheBufferLength)
{
    char buffer[32];
    // The length does not count the terminator: 10 keeps ten characters and writes an eleventh
    // byte, so a buffer needs one more than the length passed.
    EXPECT_EQ(EN_geterror(3, buffer, 10), 0);
    EXPECT_STREQ(buffer, "WARNING: S");
    // With no room for text the call reports 251 but still leaves an empty string.
    EXPECT_EQ(EN_geterror(203, buffer, 0), 251);
    EXPECT_STREQ(buffer, "");
}

TEST(EngineErrors, BareMessageTexts)
{
    char buffer[256];
    EXPECT_STREQ(zarvo::engine::geterrmsg(306, buffer), "hydraulics file does not match network data");
    EXPECT_STREQ(zarvo::engine::geterrmsg(220, buffer), "illegal valve connection to another valve");
    // A code without a bare message gives an empty string, not null. Code 3 is one of them,
    // although EN_geterror has a warning text for it.
    EXPECT_STREQ(zarvo::engine::geterrmsg(218, buffer), "");
    EXPECT_STREQ(zarvo::engine::geterrmsg(3, buffer), "");
}

} // namespace

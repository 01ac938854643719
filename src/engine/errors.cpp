/*
 * Turns numeric result codes into text. Errors are looked up by code in one table, while warnings
 * 1 to 6 are picked by position from another. Inside the engine, errortext and geterrmsg give the
 * bare error text; EN_geterror, the toolkit entry point, adds a prefix and cuts the message to the
 * caller's length. The tables are constant, so no project is needed.
 */
#include "errors.h"

#include "constants.h"
#include "epanet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace zarvo::engine {
namespace {

struct CodeText {
    int code;
    const char* text;
};

// Searched from the top, so the order is free, but a code listed twice would show its first text.
constexpr CodeText errorTexts[] = {
    {0, "ok"},
    {101, "insufficient memory available"},
    {102, "no network data available"},
    {103, "hydraulic solver not opened"},
    {104, "no hydraulics for water quality analysis"},
    {105, "water quality solver not opened"},
    {106, "no results saved to report on"},
    {107, "hydraulics supplied from external file"},
    {108, "cannot use external file while hydraulics solver is active"},
    {110, "cannot solve network hydraulic equations"},
    {120, "cannot solve water quality transport equations"},
    {200, "one or more errors in input file"},
    {201, "syntax error"},
    {202, "illegal numeric value"},
    {203, "undefined node"},
    {204, "undefined link"},
    {205, "undefined time pattern"},
    {206, "undefined curve"},
    {207, "attempt to control CV/GPV link"},
    {208, "illegal PDA pressure limits"},
    {209, "illegal node property value"},
    {211, "illegal link property value"},
    {212, "undefined trace node"},
    {213, "invalid option value"},
    {214, "too many characters in input line"},
    {215, "duplicate ID label"},
    {216, "reference to undefined pump"},
    {217, "invalid pump energy data"},
    {219, "illegal valve connection to tank node"},
    {220, "illegal valve connection to another valve"},
    {221, "mis-placed rule clause in rule-based control"},
    {222, "same start and end nodes for link"},
    {223, "not enough nodes in network"},
    {224, "no tanks or reservoirs in network"},
    {225, "invalid lower/upper levels for tank"},
    {226, "no head curve or power rating for pump"},
    {227, "invalid head curve for pump"},
    {228, "invalid volume curve for tank"},
    {230, "nonincreasing x-values for curve"},
    {231, "no data provided for curve"},
    {232, "no data provided for pattern"},
    {233, "network has unconnected nodes"},
    {234, "network has an unconnected node with ID: "},
    {240, "nonexistent source"},
    {241, "nonexistent control"},
    {250, "invalid format"},
    {251, "invalid parameter code"},
    {252, "invalid ID name"},
    {253, "nonexistent demand category"},
    {254, "node with no coordinates"},
    {255, "invalid link vertex"},
    {257, "nonexistent rule"},
    {258, "nonexistent rule clause"},
    {259, "attempt to delete a node that still has links connected to it"},
    {260, "attempt to delete node assigned as a Trace Node"},
    {261, "attempt to delete a node or link contained in a control"},
    {262, "attempt to modify network structure while solver is active"},
    {263, "node is not a tank"},
    {264, "link is not a valve"},
    {299, "invalid section keyword"},
    {301, "identical file names"},
    {302, "cannot open input file"},
    {303, "cannot open report file"},
    {304, "cannot open binary output file"},
    {305, "cannot open hydraulics file"},
    {306, "hydraulics file does not match network data"},
    {307, "cannot read hydraulics file"},
    {308, "cannot save results to file"},
    {309, "cannot save results to report file"},
};

// The position gives the code: entry 0 is warning 1. Inserting or removing a line shifts the codes
// after it, and the range in isWarning has to match the number of entries.
constexpr const char* warningTexts[] = {
    "WARNING: System hydraulically unbalanced.",
    "WARNING: System may be hydraulically unstable.",
    "WARNING: System disconnected.",
    "WARNING: Pumps cannot deliver enough flow or head.",
    "WARNING: Valves cannot deliver enough flow.",
    "WARNING: System has negative pressures.",
};

bool isWarning(int code) { return code >= 1 && code <= 6; }

// Data errors that a toolkit call can make in its arguments.
bool isFunctionCallError(int code)
{
    // Codes 223 to 239 and those from 262 up are left out, as they concern the network or the
    // solver as a whole.
    return (code >= 202 && code <= 222) || (code >= 240 && code <= 261);
}

} // namespace

const char* errortext(int code)
{
    const auto found = std::find_if(std::begin(errorTexts), std::end(errorTexts),
        [code](const CodeText& entry) { return entry.code == code; });
    // An unknown code gives an empty string, never null, so the result can go straight to a %s.
    return found == std::end(errorTexts) ? "" : found->text;
}

// The buffer must hold maxMessageLength + 1 bytes; a longer text is cut to fit. The same pointer
// is returned for use inside an expression.
char* geterrmsg(int code, char* buffer)
{
    std::snprintf(buffer, maxMessageLength + 1, "%s", errortext(code));
    return buffer;
}

} // namespace zarvo::engine

extern "C" int EN_geterror(int code, char* buffer, int maxLength)
{
    using namespace zarvo::engine;
    if (buffer == nullptr || maxLength < 0) return 251;
    // Twice the message size leaves room for the code and the prefix in front of the text.
    char text[2 * (maxMessageLength + 1)];
    if (isWarning(code)) {
        std::snprintf(text, sizeof text, "%s", warningTexts[code - 1]);
    } else {
        // Code 205 becomes "Error 205: function call contains undefined time pattern", code 224
        // "Error 224: no tanks or reservoirs in network".
        std::snprintf(text, sizeof text, "Error %d: %s%s", code,
            isFunctionCallError(code) ? "function call contains " : "", errortext(code));
    }
    // maxLength does not count the terminator, so the buffer needs maxLength + 1 bytes. With code
    // 205 and a maxLength of 5 the caller gets "Error" and a result of 0.
    const std::size_t kept = std::min(std::strlen(text), static_cast<std::size_t>(maxLength));
    std::memcpy(buffer, text, kept);
    buffer[kept] = '\0';
    // Nothing is kept when maxLength is 0: the buffer is then an empty string and the result 251.
    // An unknown code still yields its number and returns 0.
    return kept > 0 ? 0 : 251;
}

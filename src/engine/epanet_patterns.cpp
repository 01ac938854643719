// Toolkit: time patterns, and loading one from a text file of factors.

#include "epanet.h"
#include "numtext.h"
#include "toolkit.h"
#include "adjust.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

using namespace zarvo::engine;

namespace {

// Patterns are numbered from 1 here: with 3 patterns, indexes 1 to 3 pass, while 0 and 4 give 205.
// The loaded test comes first, so a project without a network answers 102 whatever the index.
int checkpattern(const EngineProject* p, int index)
{
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.patternCount) return 205;
    return 0;
}

// Does no checking, so the index must have been tested before. The reference points into the
// patterns vector and must not be kept across a call that adds or deletes a pattern.
std::vector<double>& factorsof(EngineProject* p, int index)
{
    return p->network.patterns[index].factors;
}

// The first number of each line of a file, in file order.
std::vector<double> readfactors(std::FILE* file)
{
    std::vector<double> factors;
    char line[lineBufferSize];
    while (std::fgets(line, sizeof line, file)) {
        // strtok cuts the line in place at the first blank, so a line "0.8 1.2" yields 0.8 and the
        // rest is ignored.
        const char* token = std::strtok(line, " \t\n\r");
        double value = 0.0;
        // A blank line has no token, and a token that getfloat turns down adds no factor; both are
        // passed over without an error.
        if (token && getfloat(token, &value)) factors.push_back(value);
    }
    return factors;
}

} // namespace

int EN_addpattern(EN_Project p, const char* id)
{
    if (!p->networkLoaded) return 102;
    // A result of 0 already counts as taken here, while the lookups further down treat 1 and above
    // as found.
    if (findpattern(p, id) >= 0) return 215;
    if (!namevalid(id)) return 252;
    TimePattern pattern;
    strncpyz(pattern.id, id, maxIdLength);
    // The record is built in a local, so running out of memory becomes code 101 and maxPatterns is
    // not raised.
    try {
        pattern.factors.assign(1, 1.0);
        appendrecord(p->network.patterns, p->network.patternCount, std::move(pattern));
    } catch (const std::bad_alloc&) {
        return 101;
    }
    ++p->reader.maxPatterns;
    return 0;
}

int EN_deletepattern(EN_Project p, int index)
{
    if (!p->networkLoaded) return 102;
    if (solversopen(p)) return 262;
    if (index < 1 || index > p->network.patternCount) return 205;
    // References are adjusted under the old numbering, before the record is erased. The price
    // pattern and the default pattern are held in the hydraulic state, so each gets its own call.
    adjustpatterns(p, index);
    adjustreference(p->hydraulics.globalPricePattern, index);
    adjustreference(p->hydraulics.defaultPattern, index);
    eraserecord(p->network.patterns, p->network.patternCount, index);
    --p->reader.maxPatterns;
    return 0;
}

int EN_getpatternindex(EN_Project p, const char* id, int* index)
{
    *index = 0;
    if (!p->networkLoaded) return 102;
    const int found = findpattern(p, id);
    if (found < 1) return 205;
    *index = found;
    return 0;
}

int EN_getpatternid(EN_Project p, int index, char* id)
{
    id[0] = '\0';
    if (const int error = checkpattern(p, index)) return error;
    std::strcpy(id, p->network.patterns[index].id);
    return 0;
}

int EN_setpatternid(EN_Project p, int index, const char* id)
{
    if (const int error = checkpattern(p, index)) return error;
    if (!namevalid(id)) return 252;
    const int other = findpattern(p, id);
    // A match with the pattern's own index is let through, so setting the ID it already has is not
    // a duplicate.
    if (other >= 1 && other != index) return 215;
    strncpyz(p->network.patterns[index].id, id, maxIdLength);
    return 0;
}

int EN_getpatternlen(EN_Project p, int index, int* length)
{
    *length = 0;
    if (const int error = checkpattern(p, index)) return error;
    *length = static_cast<int>(factorsof(p, index).size());
    return 0;
}

int EN_getpatternvalue(EN_Project p, int index, int period, double* value)
{
    *value = 0.0;
    if (const int error = checkpattern(p, index)) return error;
    const std::vector<double>& factors = factorsof(p, index);
    // Periods count from 1 and the vector from 0: period 1 reads factors[0], and with 24 factors
    // period 25 gives 251.
    if (period < 1 || period > static_cast<int>(factors.size())) return 251;
    *value = factors[static_cast<std::size_t>(period) - 1];
    return 0;
}

int EN_setpatternvalue(EN_Project p, int index, int period, double value)
{
    if (const int error = checkpattern(p, index)) return error;
    std::vector<double>& factors = factorsof(p, index);
    if (period < 1 || period > static_cast<int>(factors.size())) return 251;
    factors[static_cast<std::size_t>(period) - 1] = value;
    return 0;
}

int EN_getaveragepatternvalue(EN_Project p, int index, double* value)
{
    *value = 0.0;
    if (!p->networkLoaded) return 102;
    // Tests the range itself instead of using checkpattern, because index 0 is accepted here.
    if (index < 0 || index > p->network.patternCount) return 205;
    const std::vector<double>& factors = factorsof(p, index);
    // Guards the division below; the average of no factors stays at 0. Factors 0.5, 1.0 and 1.5
    // would give 3.0 / 3 = 1.0.
    if (factors.empty()) return 0;
    *value = std::accumulate(factors.begin(), factors.end(), 0.0) / static_cast<double>(factors.size());
    return 0;
}

int EN_setpattern(EN_Project p, int index, const double* values, int count)
{
    if (const int error = checkpattern(p, index)) return error;
    if (!values) return 205;
    if (count < 1) return 202;
    try {
        // Replaces the whole list, so the pattern's length becomes count, whether longer or
        // shorter than before.
        factorsof(p, index).assign(values, values + count);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    return 0;
}

int EN_loadpatternfile(EN_Project p, const char* filename, const char* id)
{
    if (!p->networkLoaded) return 102;
    if (!filename) return 302;
    // Opened before the pattern is looked up, so a file that cannot be opened adds no pattern. The
    // unique_ptr closes it on each return below.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(filename, "r"), std::fclose);
    if (!file) return 302;
    int index = findpattern(p, id);
    if (index < 1) {
        if (const int error = EN_addpattern(p, id)) return error;
        // Relies on a new pattern being appended as the last record.
        index = p->network.patternCount;
    }
    // Read into a local first: an existing pattern keeps its factors when memory runs out or the
    // file holds no number.
    std::vector<double> factors;
    try {
        factors = readfactors(file.get());
    } catch (const std::bad_alloc&) {
        return 101;
    }
    if (factors.empty()) return 205;
    factorsof(p, index) = std::move(factors);
    return 0;
}

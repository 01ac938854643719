#pragma once

// Small helpers of the section parsers.

#include "project.h"

namespace zarvo::engine {

// Sets the token an error line quotes and passes the code on.
int inputerror(ReaderState& reader, int code, int token);
// Token i as a number: 0, or 202 quoting it.
int readnumber(ReaderState& reader, int i, double* value);

// The elements named by a first and a last ID: by number when both IDs are
// positive whole numbers, else by byte-wise order of the IDs.
class IdRange {
public:
    IdRange(const char* first, const char* last);
    bool includes(const char* id) const;

private:
    const char* first_;
    const char* last_;
    bool numeric_ = false;
    long low_ = 0;
    long high_ = 0;
};

} // namespace zarvo::engine

#pragma once

// The default project behind the legacy interface and the float conversion
// its functions share.

#include "project.h"

namespace zarvo::engine {

// The one project of the legacy interface; it exists from the first call to
// the end of the program.
EN_Project defaultproject();

// Calls a toolkit getter and hands its double result back as a float.
template <class Getter>
int getasfloat(float* value, Getter getter)
{
    double result = 0.0;
    const int error = getter(&result);
    *value = static_cast<float>(result);
    return error;
}

} // namespace zarvo::engine

/*
 * Splits the seconds by division and remainder, so that 90061 gives "25:01:01".
 */
#include "clocktime.h"

#include <cstdio>

namespace zarvo::engine {

std::string clocktime(long seconds)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%01ld:%02ld:%02ld", seconds / 3600, (seconds % 3600) / 60,
                  seconds % 60);
    return buffer;
}

} // namespace zarvo::engine

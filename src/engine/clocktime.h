#pragma once

// Clock text of a time in seconds, "h:mm:ss" with hours not wrapped at a day.

#include <string>

namespace zarvo::engine {

std::string clocktime(long seconds);

} // namespace zarvo::engine

#pragma once

// The opening of a text report: the heading with the program banner and
// the summary of the network and of the analysis options.

#include "project.h"

namespace zarvo::engine {

// Stamps the date, restarts the page count and writes the banner.
void writelogo(EngineProject* project);
void writesummary(EngineProject* project);

} // namespace zarvo::engine

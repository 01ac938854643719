#pragma once

#include "engine/project.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A project read from an input file the way the opener reads it: both
// passes and the completion into internal units, with the report lines
// collected.
struct ReadNetwork {
    std::unique_ptr<EngineProject> project;
    std::vector<std::string> reportLines;
    int code = 0;

    EngineProject* operator->() const { return project.get(); }
    bool reported(const std::string& text) const;
};

std::unique_ptr<ReadNetwork> readNetworkFile(const std::filesystem::path& path);
std::unique_ptr<ReadNetwork> readNetworkText(const std::string& text);

// A report callback that appends each line to the std::vector<std::string>
// given as its user data.
void collectReportLine(void* lines, void*, const char* line);

/*
 * Reads an input file into a project of its own in two passes, netsize and then getdata, with
 * allocdata making room between them. The first nonzero code stops the rest and is returned in the
 * result, whose project exists even then. Text input takes the same path through a temporary file.
 */
#include "read_network.h"

#include "engine/input.h"
#include "engine/reader.h"
#include "engine/rules.h"
#include "test_support.h"

#include <cstdio>

using namespace zarvo::engine;

bool ReadNetwork::reported(const std::string& text) const
{
    for (const std::string& line : reportLines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

std::unique_ptr<ReadNetwork> readNetworkFile(const std::filesystem::path& path)
{
    auto read = std::make_unique<ReadNetwork>();
    read->project = std::make_unique<EngineProject>();
    EngineProject* project = read->project.get();
    // Set before the first pass so that its messages are collected too. The pointer stays valid
    // for the caller, because only the unique_ptr moves and not the ReadNetwork.
    project->report.reportCallback = collectReportLine;
    project->report.reportUserData = &read->reportLines;
    initrules(project);
    project->reader.inputFile = std::fopen(path.c_str(), "rb");
    if (!project->reader.inputFile) {
        read->code = 302;
        return read;
    }
    read->code = netsize(project);
    if (read->code == 0)
        read->code = allocdata(project);
    if (read->code == 0)
        read->code = getdata(project);
    std::fclose(project->reader.inputFile);
    project->reader.inputFile = nullptr;
    return read;
}

std::unique_ptr<ReadNetwork> readNetworkText(const std::string& text)
{
    zarvo::test::TemporaryDirectory directory;
    const auto path = directory.file("network.inp");
    zarvo::test::writeTextFile(path, text);
    return readNetworkFile(path);
}

void collectReportLine(void* lines, void*, const char* line)
{
    static_cast<std::vector<std::string>*>(lines)->push_back(line);
}

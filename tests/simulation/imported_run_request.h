#pragma once

#include "simulation/epanet_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The run of an input file, imported as a user imports it; the file is
// written into a folder of its own and gone once it is read.
inline EpanetRunRequest importedRequest(const std::string& inp)
{
    const zarvo::test::TemporaryDirectory folder;
    const std::filesystem::path path = folder.file("network.inp");
    zarvo::test::writeTextFile(path, inp);
    EpanetResultImport imported = EpanetRunner().importInp(QString::fromStdString(path.string()));
    EXPECT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    EpanetRunRequest request;
    request.network = std::move(imported.network);
    request.qualityRuns = imported.qualityAnalyses;
    return request;
}

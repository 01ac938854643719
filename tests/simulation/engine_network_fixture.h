#pragma once

#include "model/network_hydraulic.h"

#include <filesystem>

// Stands in for the input-file importer in validator and run tests: reads an
// input file through the engine and fills the model records the validators
// look at and the times of a run, in metric units. Coordinates are copied as
// longitude and latitude only when the file keeps them in degrees. Throws
// when the engine refuses the file.
namespace engine_network_fixture {

NetworkHydraulic readThroughEngine(const std::filesystem::path& inputFile, bool coordinatesInDegrees);

} // namespace engine_network_fixture

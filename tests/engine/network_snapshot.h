#pragma once

#include "engine/epanet.h"

#include <string>
#include <utility>
#include <vector>

// Everything a network shows through the toolkit getters, as labelled
// numbers and texts, so that two projects can be compared item by item.
struct NetworkSnapshot {
    std::vector<std::pair<std::string, double>> numbers;
    std::vector<std::pair<std::string, std::string>> texts;
};

NetworkSnapshot takesnapshot(EN_Project project);

// Compares two snapshots; numbers agree within what the input file format
// keeps of them (4 decimals, or 6 significant digits of large values).
void expectsamenetwork(const NetworkSnapshot& expected, const NetworkSnapshot& actual);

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

// Compares two snapshots; numbers agree to the last bits of a double, which
// is what the written numbers keep of them.
void expectsamenetwork(const NetworkSnapshot& expected, const NetworkSnapshot& actual);

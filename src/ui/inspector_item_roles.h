#pragma once

#include <Qt>

// The item data role under which the inspectors' combos and tables keep the
// UUID of the entity a row stands for.
inline constexpr int kUuidRole = Qt::UserRole + 1;

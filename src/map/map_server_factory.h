#pragma once

#include "map/map_server_mode.h"

#include <functional>

class InterfaceServerMap;
class QObject;

// Builds the back end of a mode as a child of parent; null for a mode that
// names none. The repositories take one so that tests can hand in their own.
using MapServerFactory = std::function<InterfaceServerMap*(MapServerMode mode, QObject* parent)>;

InterfaceServerMap* createInterfaceServerMap(MapServerMode mode, QObject* parent);

#pragma once

#include <functional>

class InterfaceServerMap;
class QObject;

// Builds the private map server that an inspector's Elevation group asks for
// terrain heights, as a child of parent. Read when the group is built; the
// default is the in-process server over the application's terrain store.
using InspectorTerrainServerFactory = std::function<InterfaceServerMap*(QObject* parent)>;

InspectorTerrainServerFactory& inspectorTerrainServerFactory();

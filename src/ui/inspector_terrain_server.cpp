/*
 * Hands out one factory shared by the whole process, built on first call; assigning through the
 * reference replaces it.
 */
#include "ui/inspector_terrain_server.h"

#include "map/interface_server_map_standalone.h"

InspectorTerrainServerFactory& inspectorTerrainServerFactory()
{
    static InspectorTerrainServerFactory factory
        = [](QObject* parent) -> InterfaceServerMap* { return new InterfaceServerMapStandalone(parent); };
    return factory;
}

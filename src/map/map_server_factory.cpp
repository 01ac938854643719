/*
 * Chooses the back end class by mode; a value outside the enum falls past the switch and yields
 * null.
 */
#include "map/map_server_factory.h"

#include "map/interface_server_map_rest.h"
#include "map/interface_server_map_standalone.h"

InterfaceServerMap* createInterfaceServerMap(MapServerMode mode, QObject* parent)
{
    switch (mode) {
    case MapServerMode::Rest: return new InterfaceServerMapREST(parent);
    case MapServerMode::Standalone: return new InterfaceServerMapStandalone(parent);
    }
    return nullptr;
}

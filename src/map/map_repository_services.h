#pragma once

#include "map/map_retry_backoff.h"
#include "map/map_server_factory.h"

// What a map repository builds its back ends with and times its retries by.
struct MapRepositoryServices {
    MapServerFactory serverFactory = createInterfaceServerMap;
    MapRetryClock* clock = &MapRetryClock::system();
};

/*
 * Initialises one compiled-in resource collection on the first call, through a function-local
 * static.
 */
#include "resources/resources_collection.h"

#include <QtGlobal>

void registerResourcesCollection()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(registered);
}

/*
 * Initialises the shader and artwork collections together on the first call, through a
 * function-local static.
 */
#include "resources/zarvo_resources.h"

#include <QtGlobal>

void zarvoRegisterResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(zarvo_bgfx_shaders_glsl);
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(registered);
}

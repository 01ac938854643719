#pragma once

#include "map/render/gfx/zgfx.h"

// Destroys a handle when it is valid and leaves it invalid, so release
// paths can run any number of times.
template <class Tag>
void mapBgfxDestroyHandle(zgfx::Handle<Tag>& handle)
{
    if (zgfx::isValid(handle))
        zgfx::destroy(handle);
    handle = zgfx::Handle<Tag>();
}

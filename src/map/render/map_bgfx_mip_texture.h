#pragma once

#include "map/render/gfx/zgfx.h"

class QImage;

// A premultiplied RGBA 8888 texture with its whole mip chain, each level
// scaled smoothly from the one before down to 1 x 1. Invalid for a null
// image or when the device refuses it.
zgfx::TextureHandle mapBgfxCreateMipmappedTexture(const QImage& image, uint64_t flags);

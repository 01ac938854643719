#pragma once

#include "map/render/gfx/zgfx.h"

#include <QImage>

// A premultiplied RGBA 8888 texture with its whole mip chain, each level
// scaled smoothly from the one before down to 1 x 1. Invalid for a null
// image or when the device refuses it. Pass the image by move: it is let go
// once its pixels are in the texture's block.
zgfx::TextureHandle mapBgfxCreateMipmappedTexture(QImage image, uint64_t flags);

/*
 * Builds vertex layouts by appending. begin clears the object, then add places an attribute at the
 * current stride and grows the stride by its size, so call order fixes the byte offsets. No
 * padding is inserted for alignment.
 */
#include "map/render/gfx/zgfx_vertex_layout.h"

#include <algorithm>

namespace zgfx {

uint8_t attribTypeSize(AttribType::Enum type)
{
    switch (type) {
    case AttribType::Uint8:
        return 1;
    case AttribType::Int16:
    case AttribType::Half:
        return 2;
    case AttribType::Float:
    case AttribType::Count:
        break;
    }
    return 4;
}

VertexLayout& VertexLayout::begin(RendererType::Enum)
{
    *this = VertexLayout();
    return *this;
}

VertexLayout& VertexLayout::add(Attrib::Enum attrib, uint8_t num, AttribType::Enum type, bool normalized,
                                bool asInt)
{
    // Three Int16 components added at stride 8 get offset 8 and move the stride to 14; a count of
    // 0 is stored as 1.
    const uint8_t components = std::clamp<uint8_t>(num, 1, 4);
    offsets_[attrib] = stride_;
    elements_[attrib] = Element{components, type, normalized, asInt};
    stride_ = uint16_t(stride_ + components * attribTypeSize(type));
    return *this;
}

VertexLayout& VertexLayout::skip(uint8_t bytes)
{
    stride_ = uint16_t(stride_ + bytes);
    return *this;
}

void VertexLayout::end()
{
}

bool VertexLayout::operator==(const VertexLayout& other) const
{
    if (stride_ != other.stride_)
        return false;
    for (int i = 0; i < Attrib::Count; ++i) {
        if (offsets_[i] != other.offsets_[i])
            return false;
        // Past the offset check the attribute is absent from both layouts, so there is no element
        // to compare.
        if (offsets_[i] == kAbsent)
            continue;
        const Element& a = elements_[i];
        const Element& b = other.elements_[i];
        if (a.num != b.num || a.type != b.type || a.normalized != b.normalized || a.asInt != b.asInt)
            return false;
    }
    return true;
}

} // namespace zgfx

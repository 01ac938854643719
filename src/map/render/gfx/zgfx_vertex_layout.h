/*
 * Describes the bytes of a vertex and carries blocks of transient vertices and indices. A layout
 * is filled through chained calls that grow one running stride. Readers then ask it for offsets
 * and sizes.
 */
#pragma once

#include "map/render/gfx/zgfx_types.h"

namespace zgfx {

// Byte layout of one vertex: which attributes a stream carries, where, and in
// which component type.
class VertexLayout {
public:
    struct Element {
        uint8_t num = 0;
        AttribType::Enum type = AttribType::Float;
        bool normalized = false;
        bool asInt = false;
    };

    VertexLayout& begin(RendererType::Enum renderer = RendererType::Noop);
    VertexLayout& add(Attrib::Enum attrib, uint8_t num, AttribType::Enum type, bool normalized = false,
                      bool asInt = false);
    // Moves the stride on without an attribute; one call covers at most 255 bytes.
    VertexLayout& skip(uint8_t bytes);
    void end();

    bool has(Attrib::Enum attrib) const { return offsets_[attrib] != kAbsent; }
    // Gives 65535 for an attribute the layout lacks, so ask has() first.
    uint16_t getOffset(Attrib::Enum attrib) const { return offsets_[attrib]; }
    const Element& element(Attrib::Enum attrib) const { return elements_[attrib]; }
    uint16_t getStride() const { return stride_; }
    uint32_t getSize(uint32_t vertices) const { return vertices * stride_; }
    bool operator==(const VertexLayout& other) const;

private:
    static constexpr uint16_t kAbsent = UINT16_MAX;

    uint16_t stride_ = 0;
    // Needs one entry for each of the 18 attributes: an entry left out would be zero and read as
    // present at offset 0.
    uint16_t offsets_[Attrib::Count] = {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent,
                                        kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent,
                                        kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};
    Element elements_[Attrib::Count];
};

struct TransientVertexBuffer {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t startVertex = 0;
    uint16_t stride = 0;
    VertexLayout layout;
};

struct TransientIndexBuffer {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t startIndex = 0;
    bool isIndex16 = true;
};

// Bytes the front end holds for transient vertices and indices.
struct TransientStorage {
    uint32_t vertexBytes = 0;
    uint32_t indexBytes = 0;
};

// Bytes of one component of the type.
uint8_t attribTypeSize(AttribType::Enum type);

} // namespace zgfx

#pragma once

#include "map/render/gfx/zgfx_types.h"

#include <optional>
#include <vector>

namespace zgfx::detail {

// Records behind one kind of handle. Indices of released records are
// reused.
template <class Record>
class HandlePool {
public:
    uint16_t add(Record record)
    {
        if (!free_.empty()) {
            const uint16_t idx = free_.back();
            free_.pop_back();
            records_[idx] = std::move(record);
            retired_[idx] = false;
            return idx;
        }
        if (records_.size() >= kInvalidHandle)
            return kInvalidHandle;
        records_.push_back(std::move(record));
        retired_.push_back(false);
        return uint16_t(records_.size() - 1);
    }

    // Live records stay until the end of the frame in which they were
    // retired; only usable ones may be named by new calls.
    bool live(uint16_t idx) const { return idx < records_.size() && records_[idx].has_value(); }
    bool usable(uint16_t idx) const { return live(idx) && !retired_[idx]; }
    // False when the record was retired already.
    bool retire(uint16_t idx)
    {
        if (!usable(idx))
            return false;
        retired_[idx] = true;
        return true;
    }
    Record& at(uint16_t idx) { return *records_[idx]; }
    const Record& at(uint16_t idx) const { return *records_[idx]; }
    void remove(uint16_t idx)
    {
        records_[idx].reset();
        free_.push_back(idx);
    }

    std::vector<uint16_t> liveIndices() const
    {
        std::vector<uint16_t> indices;
        for (size_t i = 0; i < records_.size(); ++i) {
            if (records_[i])
                indices.push_back(uint16_t(i));
        }
        return indices;
    }

private:
    std::vector<std::optional<Record>> records_;
    std::vector<bool> retired_;
    std::vector<uint16_t> free_;
};

} // namespace zgfx::detail

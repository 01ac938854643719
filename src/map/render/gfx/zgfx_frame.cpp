/*
 * Turns a recorded frame into the order a back end runs it in, and replays its uniform updates
 * into values that last across frames.
 */
#include "map/render/gfx/zgfx_frame.h"

namespace zgfx::detail {

FrameSchedule scheduleFrame(const Frame& frame)
{
    FrameSchedule schedule;
    for (uint32_t i = 0; i < frame.draws.size(); ++i)
        schedule.draws[frame.draws[i].view].push_back(i);
    std::array<bool, kMaxViews> scheduled{};
    auto add = [&](ViewId id) {
        // The draws are sorted by view before this runs, so an untouched view with draws still
        // counts. The flag makes a view that the order repeats run once.
        if (scheduled[id] || (!frame.touched[id] && schedule.draws[id].empty()))
            return;
        scheduled[id] = true;
        schedule.views.push_back(id);
    };
    for (ViewId id : frame.order)
        add(id);
    // A view that an order left out still runs, after the ordered ones.
    for (uint32_t id = 0; id < kMaxViews; ++id)
        add(ViewId(id));
    return schedule;
}

void UniformValues::apply(const Frame& frame, uint32_t begin, uint32_t end)
{
    for (uint32_t i = begin; i < end; ++i) {
        const UniformUpdate& update = frame.uniformUpdates[i];
        if (update.handle.idx >= values_.size())
            values_.resize(update.handle.idx + 1u);
        const float* data = frame.uniformData.data() + update.offset;
        values_[update.handle.idx].assign(data, data + update.floats);
    }
}

void UniformValues::forget(uint16_t idx)
{
    // The slot stays, empty, so has() is false for it until a later update fills it.
    if (idx < values_.size())
        values_[idx].clear();
}

} // namespace zgfx::detail

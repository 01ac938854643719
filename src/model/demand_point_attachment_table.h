#pragma once

#include "model/list_stamp.h"
#include "model/uuid_multi_table.h"

#include <QUuid>

// Which demand points name each junction or pipe in their attachment (the
// junction they hang on, the pipe they lie on, the junction a point on a
// pipe is assigned to), so that removing junctions and pipes finds the
// points that lose their attachment without walking every point. Valid while
// the demand point list is unchanged; a deletion notes the list as it leaves
// it. Entries that no longer hold stay behind, so callers check each point
// they are given.
class DemandPointAttachmentTable {
public:
    void invalidate() { valid_ = false; }

    template <typename Points>
    bool follows(const Points& points) const
    {
        return valid_ && stamp_ == ListStamp(points);
    }

    template <typename Points>
    void rebuild(const Points& points)
    {
        points_.build([&](auto&& add) {
            for (const auto& point : points) {
                for (const QUuid& target : {point.attachedJunctionUuid, point.attachedPipeUuid,
                                            point.assignedJunctionUuid}) {
                    if (!target.isNull())
                        add(target, point.uuid);
                }
            }
        });
        noteList(points);
    }

    // The list changed only by removing points and clearing attachments.
    template <typename Points>
    void noteList(const Points& points)
    {
        stamp_ = ListStamp(points);
        valid_ = true;
    }

    // Starts loading the target's slot, for forEachPoint a little later.
    void prefetch(const QUuid& target) const { points_.prefetch(target); }

    // Calls visit(point UUID) for each point noted at the junction or pipe.
    template <typename Visit>
    void forEachPoint(const QUuid& target, Visit&& visit) const
    {
        points_.forEach(target, visit);
    }

private:
    UuidMultiTable<QUuid> points_;
    ListStamp stamp_;
    bool valid_ = false;
};

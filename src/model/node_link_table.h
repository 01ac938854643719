#pragma once

#include "model/list_stamp.h"
#include "model/uuid_multi_table.h"

#include <QUuid>

#include <array>
#include <cstdint>

// Which links end at each node, so that removing nodes finds their links
// without walking every link. Built from the pipe, pump and valve lists and
// valid while none of them changed; a deletion that removed links notes the
// lists as they stand after it. Entries of removed links and nodes stay
// behind, so callers check each link they are given.
class NodeLinkTable {
public:
    static constexpr int kKinds = 3;

    struct End {
        QUuid link;
        std::int32_t kind = 0;
    };

    void invalidate() { valid_ = false; }

    template <typename Pipes, typename Pumps, typename Valves>
    bool follows(const Pipes& pipes, const Pumps& pumps, const Valves& valves) const
    {
        return valid_ && stamps_ == Stamps {ListStamp(pipes), ListStamp(pumps), ListStamp(valves)};
    }

    template <typename Pipes, typename Pumps, typename Valves>
    void rebuild(const Pipes& pipes, const Pumps& pumps, const Valves& valves)
    {
        ends_.build([&](auto&& add) {
            noteEnds(pipes, 0, add);
            noteEnds(pumps, 1, add);
            noteEnds(valves, 2, add);
        });
        noteLists(pipes, pumps, valves);
    }

    // The lists changed only by the removal of links.
    template <typename Pipes, typename Pumps, typename Valves>
    void noteLists(const Pipes& pipes, const Pumps& pumps, const Valves& valves)
    {
        stamps_ = {ListStamp(pipes), ListStamp(pumps), ListStamp(valves)};
        valid_ = true;
    }

    // Starts loading the node's slot, for forEachEnd a little later.
    void prefetch(const QUuid& node) const { ends_.prefetch(node); }

    // Calls visit(End) for each link noted at the node.
    template <typename Visit>
    void forEachEnd(const QUuid& node, Visit&& visit) const
    {
        ends_.forEach(node, visit);
    }

private:
    using Stamps = std::array<ListStamp, kKinds>;

    template <typename Links, typename Add>
    static void noteEnds(const Links& links, std::int32_t kind, Add& add)
    {
        for (const auto& link : links) {
            add(link.node1Uuid, End {link.uuid, kind});
            add(link.node2Uuid, End {link.uuid, kind});
        }
    }

    UuidMultiTable<End> ends_;
    Stamps stamps_ {};
    bool valid_ = false;
};

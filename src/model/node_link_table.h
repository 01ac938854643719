#pragma once

#include "model/uuid_index_table.h"

#include <QUuid>

#include <array>
#include <cstdint>
#include <vector>

// Which links end at each node, so that removing nodes finds their links
// without walking every link. Built from the pipe, pump and valve lists and
// valid while those lists keep their storage and size; a deletion that
// removed links notes the lists as they stand after it. Entries of removed
// links and nodes stay behind, so callers check each link they are given.
// A change of a link's end nodes must be followed by invalidate().
class NodeLinkTable {
public:
    static constexpr int kKinds = 3;

    struct End {
        QUuid link;
        std::int32_t kind;
    };

    void invalidate() { valid_ = false; }

    template <typename Pipes, typename Pumps, typename Valves>
    bool follows(const Pipes& pipes, const Pumps& pumps, const Valves& valves) const
    {
        return valid_ && stamps_ == stampsOf(pipes, pumps, valves);
    }

    template <typename Pipes, typename Pumps, typename Valves>
    void rebuild(const Pipes& pipes, const Pumps& pumps, const Valves& valves)
    {
        nodes_.clear();
        nodes_.reserve(std::size_t(pipes.size() + pumps.size() + valves.size()));
        nodeCount_ = 0;
        starts_.clear();
        count(pipes);
        count(pumps);
        count(valves);
        // Running sums: starts_[k] is where node k's ends begin.
        std::int32_t sum = 0;
        for (std::int32_t& start : starts_) {
            const std::int32_t degree = start;
            start = sum;
            sum += degree;
        }
        starts_.push_back(sum);
        ends_.assign(std::size_t(sum), End {});
        std::vector<std::int32_t> filled(starts_.begin(), starts_.end() - 1);
        fill(pipes, 0, filled);
        fill(pumps, 1, filled);
        fill(valves, 2, filled);
        noteLists(pipes, pumps, valves);
    }

    // The lists changed only by the removal of links.
    template <typename Pipes, typename Pumps, typename Valves>
    void noteLists(const Pipes& pipes, const Pumps& pumps, const Valves& valves)
    {
        stamps_ = stampsOf(pipes, pumps, valves);
        valid_ = true;
    }

    // Starts loading the node's slot, for forEachEnd a little later.
    void prefetch(const QUuid& node) const { nodes_.prefetch(node); }

    // Calls visit(End) for each link noted at the node.
    template <typename Visit>
    void forEachEnd(const QUuid& node, Visit&& visit) const
    {
        const std::int32_t k = nodes_.value(node);
        if (k == UuidIndexTable::npos)
            return;
        for (std::int32_t i = starts_[std::size_t(k)]; i < starts_[std::size_t(k) + 1]; ++i)
            visit(ends_[std::size_t(i)]);
    }

private:
    struct Stamp {
        const void* data = nullptr;
        qsizetype size = 0;
        bool operator==(const Stamp&) const = default;
    };
    using Stamps = std::array<Stamp, kKinds>;

    template <typename Pipes, typename Pumps, typename Valves>
    static Stamps stampsOf(const Pipes& pipes, const Pumps& pumps, const Valves& valves)
    {
        return {Stamp {pipes.constData(), pipes.size()}, Stamp {pumps.constData(), pumps.size()},
                Stamp {valves.constData(), valves.size()}};
    }

    std::int32_t slotOf(const QUuid& node)
    {
        if (nodes_.insertIfAbsent(node, nodeCount_)) {
            starts_.push_back(0);
            return nodeCount_++;
        }
        return nodes_.value(node);
    }

    template <typename Links>
    void count(const Links& links)
    {
        for (const auto& link : links) {
            ++starts_[std::size_t(slotOf(link.node1Uuid))];
            ++starts_[std::size_t(slotOf(link.node2Uuid))];
        }
    }

    template <typename Links>
    void fill(const Links& links, std::int32_t kind, std::vector<std::int32_t>& filled)
    {
        for (const auto& link : links) {
            for (const QUuid& node : {link.node1Uuid, link.node2Uuid})
                ends_[std::size_t(filled[std::size_t(nodes_.value(node))]++)] = End {link.uuid, kind};
        }
    }

    UuidIndexTable nodes_;
    std::int32_t nodeCount_ = 0;
    std::vector<std::int32_t> starts_;
    std::vector<End> ends_;
    Stamps stamps_ {};
    bool valid_ = false;
};

#include "model/ordered_removal.h"
#include "model/uuid_list_index.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A list and its index changed together, as the editor layers change them.
struct IndexedList {
    QList<QUuid> list;
    UuidListIndex index;

    void append(const QUuid& uuid)
    {
        list.append(uuid);
        index.append(uuid, list.size() - 1);
    }

    void removeAt(std::vector<qsizetype> positions)
    {
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        QList<QUuid> uuids;
        for (const qsizetype position : positions)
            uuids.append(list.at(position));
        removePositionsInOrder(list, positions);
        index.removed(uuids, list.size(), [this](qsizetype i) { return list.at(i); });
    }

    // The last position of the UUID, as a hash filled first to last has it.
    void expectPositionsOfAll(const QList<QUuid>& gone) const
    {
        for (qsizetype i = 0; i < list.size(); ++i)
            EXPECT_EQ(index.position(list.at(i)), list.lastIndexOf(list.at(i))) << i;
        for (const QUuid& uuid : gone) {
            if (!list.contains(uuid)) {
                EXPECT_EQ(index.position(uuid), -1);
            }
        }
    }
};

} // namespace

// Batches removed from anywhere, appends between them, and enough removals
// to make the index number its positions afresh: every look-up still gives
// the element's position in the list.
TEST(UuidListIndex, FollowsOrderedRemovalsAndAppends)
{
    IndexedList indexed;
    QList<QUuid> gone;
    for (int i = 0; i < 400; ++i)
        indexed.append(QUuid::createUuid());
    QRandomGenerator random(7);
    for (int round = 0; round < 12; ++round) {
        std::vector<qsizetype> positions;
        const qsizetype first = random.bounded(qsizetype(indexed.list.size()));
        // A block and scattered ones, the first and the last element among them.
        for (qsizetype i = first; i < std::min(first + 20, indexed.list.size()); ++i)
            positions.push_back(i);
        for (int i = 0; i < 10; ++i)
            positions.push_back(random.bounded(qsizetype(indexed.list.size())));
        positions.push_back(0);
        positions.push_back(indexed.list.size() - 1);
        for (const qsizetype position : positions)
            gone.append(indexed.list.at(position));
        const QList<QUuid> before = indexed.list;
        indexed.removeAt(positions);
        // The survivors keep their order.
        QList<QUuid> expected = before;
        expected.removeIf([&](const QUuid& uuid) { return gone.contains(uuid); });
        ASSERT_EQ(indexed.list, expected);
        for (int i = 0; i < 5; ++i)
            indexed.append(QUuid::createUuid());
        indexed.expectPositionsOfAll(gone);
    }
    EXPECT_LT(indexed.list.size(), 200);
}

// A UUID on two elements is indexed to the last; once it is removed, the
// other one is found again.
TEST(UuidListIndex, DuplicatesIndexTheLastElement)
{
    IndexedList indexed;
    const QUuid twice = QUuid::createUuid();
    for (const QUuid& uuid : {QUuid::createUuid(), twice, QUuid::createUuid(), twice})
        indexed.append(uuid);
    EXPECT_TRUE(indexed.index.hasDuplicates());
    EXPECT_EQ(indexed.index.position(twice), 3);
    indexed.removeAt({3});
    EXPECT_EQ(indexed.index.position(twice), 1);
    indexed.removeAt({0});
    indexed.expectPositionsOfAll({});
}

// Strings slide down as bytes, whichever way the removed ones are named: a
// removed one is released by the list, a kept one stays held by the list
// once, and a copy that shared the list keeps what it had.
TEST(OrderedRemoval, RelocatedElementsAreReleasedExactlyOnce)
{
    const auto text = [](int i) { return QString(20, QChar('a' + i)); };
    const auto picked = [&](const QString& s) {
        return s == text(0) || s == text(2) || s == text(3) || s == text(6);
    };
    using Removal = std::function<void(QList<QString>&)>;
    const QList<Removal> removals{
        [](QList<QString>& list) { removePositionsInOrder(list, {0, 2, 3, 6}); },
        [&](QList<QString>& list) { EXPECT_EQ(removeInOrder(list, picked), 4); },
    };
    for (qsizetype r = 0; r < removals.size(); ++r) {
        SCOPED_TRACE(r);
        QList<QString> list;
        for (int i = 0; i < 8; ++i)
            list.append(text(i));
        QString removed = list.at(2);
        QString kept = list.at(7);
        removals.at(r)(list);
        EXPECT_EQ(list, (QList<QString>{text(1), text(4), text(5), text(7)}));
        EXPECT_TRUE(removed.isDetached());
        EXPECT_FALSE(kept.isDetached());
        list.clear();
        EXPECT_TRUE(kept.isDetached());

        for (int i = 0; i < 8; ++i)
            list.append(text(i));
        const QList<QString> shared = list;
        removals.at(r)(list);
        EXPECT_EQ(list.size(), 4);
        EXPECT_EQ(shared.size(), 8);
        EXPECT_EQ(shared.at(6), text(6));
    }
}

// Whichever run of survivors is the longest (in front of the first removed
// element, between two, behind the last, or none at all), the survivors
// keep their order.
TEST(OrderedRemoval, RunsBetweenRemovalsKeepTheirOrder)
{
    QList<QUuid> original;
    for (int i = 0; i < 5000; ++i)
        original.append(QUuid::createUuid());
    const std::vector<std::vector<qsizetype>> removals{
        {0, 10, 11, 2500, 4999}, {4000, 4001}, {1, 2}, {0, 1, 2, 3}, {4996, 4997, 4998, 4999}};
    for (const std::vector<qsizetype>& positions : removals) {
        SCOPED_TRACE(positions.front());
        QList<QUuid> list = original;
        QList<QUuid> expected = original;
        for (auto it = positions.rbegin(); it != positions.rend(); ++it)
            expected.removeAt(*it);
        removePositionsInOrder(list, positions);
        EXPECT_EQ(list, expected);
    }
    QList<QUuid> list = original.mid(0, 3);
    removePositionsInOrder(list, {0, 1, 2});
    EXPECT_TRUE(list.isEmpty());
}

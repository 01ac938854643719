/*
 * Compares two render snapshots entry by entry and reports differences as gtest failures.
 * expectSameSnapshot wants the same entries in the same order with the same render indices.
 * expectSameSnapshotAfterDeletion checks the kept indices first, then numbers a copy from 1 and
 * passes it to expectSameSnapshot, since a rebuilt snapshot has no gaps. The revisions take no
 * part in the comparison.
 */
#pragma once

#include "model/network_render_snapshot.h"

#include <QHash>

#include <gtest/gtest.h>

#include <cmath>

// Field by field, heights equal when both are NaN.
inline bool sameHeight(double a, double b)
{
    // Demand-point nodes have NaN heights, and NaN == NaN is false, so the second test is needed.
    // Other heights must match exactly, without a tolerance.
    return a == b || (std::isnan(a) && std::isnan(b));
}

inline bool sameHeights(const QList<double>& a, const QList<double>& b)
{
    // Has to come first, as the loop reads `b` at the indices of `a`.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameHeight(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

inline void expectSameSnapshot(const NetworkRenderSnapshot& actual, const NetworkRenderSnapshot& expected)
{
    // The loop indexes both lists, so a size mismatch must stop here. ASSERT only leaves this
    // function; the calling test runs on.
    ASSERT_EQ(actual.nodes.size(), expected.nodes.size());
    for (qsizetype i = 0; i < expected.nodes.size(); ++i) {
        const NetworkRenderNode& a = actual.nodes.at(i);
        const NetworkRenderNode& e = expected.nodes.at(i);
        EXPECT_EQ(a.renderIndex, e.renderIndex);
        EXPECT_EQ(a.uuid, e.uuid);
        EXPECT_EQ(a.id, e.id);
        EXPECT_EQ(a.entityType, e.entityType);
        EXPECT_EQ(a.coordinate, e.coordinate);
        EXPECT_TRUE(sameHeight(a.elevationM, e.elevationM));
    }
    ASSERT_EQ(actual.links.size(), expected.links.size());
    for (qsizetype i = 0; i < expected.links.size(); ++i) {
        const NetworkRenderLink& a = actual.links.at(i);
        const NetworkRenderLink& e = expected.links.at(i);
        EXPECT_EQ(a.renderIndex, e.renderIndex);
        EXPECT_EQ(a.uuid, e.uuid);
        EXPECT_EQ(a.entityType, e.entityType);
        EXPECT_EQ(a.node1RenderIndex, e.node1RenderIndex);
        EXPECT_EQ(a.node2RenderIndex, e.node2RenderIndex);
        EXPECT_EQ(a.vertices, e.vertices);
        EXPECT_TRUE(sameHeights(a.vertexElevationsM, e.vertexElevationsM));
    }
    ASSERT_EQ(actual.demandPointAttachments.size(), expected.demandPointAttachments.size());
    for (qsizetype i = 0; i < expected.demandPointAttachments.size(); ++i) {
        const NetworkRenderDemandPointAttachment& a = actual.demandPointAttachments.at(i);
        const NetworkRenderDemandPointAttachment& e = expected.demandPointAttachments.at(i);
        EXPECT_EQ(a.demandPointRenderIndex, e.demandPointRenderIndex);
        EXPECT_EQ(a.demandPointUuid, e.demandPointUuid);
        EXPECT_EQ(a.attachmentCoordinate, e.attachmentCoordinate);
        EXPECT_TRUE(sameHeight(a.attachmentElevationM, e.attachmentElevationM));
    }
}

// A snapshot a deletion updated in place: each entry kept the render index
// it had in `before`, the indices still rise along each list, and numbered
// afresh (link ends and attachments following their nodes) it equals
// `rebuilt`.
inline void expectSameSnapshotAfterDeletion(const NetworkRenderSnapshot& actual,
                                            const NetworkRenderSnapshot& before,
                                            const NetworkRenderSnapshot& rebuilt)
{
    QHash<QUuid, int> earlierNodes;
    for (const NetworkRenderNode& node : before.nodes)
        earlierNodes.insert(node.uuid, node.renderIndex);
    QHash<QUuid, int> earlierLinks;
    for (const NetworkRenderLink& link : before.links)
        earlierLinks.insert(link.uuid, link.renderIndex);
    NetworkRenderSnapshot renumbered = actual;
    QHash<int, int> nodeNumbers;
    for (qsizetype i = 0; i < renumbered.nodes.size(); ++i) {
        NetworkRenderNode& node = renumbered.nodes[i];
        // An entry that was not in `before` looks up as 0, which no snapshot index equals because
        // they start at 1.
        EXPECT_EQ(node.renderIndex, earlierNodes.value(node.uuid)) << i;
        if (i > 0) {
            // Compared with `actual` because the previous entry of `renumbered` already has its
            // new number.
            EXPECT_GT(node.renderIndex, actual.nodes.at(i - 1).renderIndex) << i;
        }
        // Must record the old index before the next line overwrites it. Kept indices 1, 3, 4
        // become 1, 2, 3, with 3 mapped to 2 and 4 to 3.
        nodeNumbers.insert(node.renderIndex, int(i) + 1);
        node.renderIndex = int(i) + 1;
    }
    for (qsizetype i = 0; i < renumbered.links.size(); ++i) {
        NetworkRenderLink& link = renumbered.links[i];
        EXPECT_EQ(link.renderIndex, earlierLinks.value(link.uuid)) << i;
        if (i > 0) {
            EXPECT_GT(link.renderIndex, actual.links.at(i - 1).renderIndex) << i;
        }
        link.renderIndex = int(i) + 1;
        // Needs the finished node map, hence the separate loop after the nodes. An end whose node
        // is gone turns into 0 and fails against `rebuilt`.
        link.node1RenderIndex = nodeNumbers.value(link.node1RenderIndex);
        link.node2RenderIndex = nodeNumbers.value(link.node2RenderIndex);
    }
    for (NetworkRenderDemandPointAttachment& attachment : renumbered.demandPointAttachments)
        attachment.demandPointRenderIndex = quint32(nodeNumbers.value(int(attachment.demandPointRenderIndex)));
    expectSameSnapshot(renumbered, rebuilt);
}

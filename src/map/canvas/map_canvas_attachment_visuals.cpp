/*
 * Keeps one list of resolved attachments and a second list of visuals derived from it, each with
 * an index from UUID to position. A reset replaces the attachments and marks the visuals as not
 * built; the next request for them builds the list. After that, deletions, selection changes and
 * previews patch single entries through the indexes. The patches rely on each UUID naming one
 * attachment, so with repeated UUIDs deletions are refused and any change of edit or selection
 * rebuilds the list.
 */
#include "map/canvas/map_canvas_attachment_visuals.h"

#include "model/ordered_removal.h"
#include "model/prefetching_walk.h"

#include <algorithm>

void MapCanvasAttachmentVisuals::reset(QList<Attachment> attachments)
{
    attachments_ = std::move(attachments);
    gaps_ = 0;
    indexAttachments();
    // An empty edit_ makes the next visuals() call rebuild, since visuals_ still describes the
    // previous attachments.
    edit_.reset();
}

bool MapCanvasAttachmentVisuals::forget(const QSet<QUuid>& removed, const QSet<QUuid>& detached)
{
    // The index knows only the first holder of a repeated UUID, so the others would stay behind.
    if (repeatedUuids_)
        return false;
    // Removal comes first: a UUID in both sets is then no longer found below and counts only as
    // removed.
    const QList<QUuid> gone = removeAttachments(removed);
    QList<QUuid> changed;
    for (const QUuid& uuid : detached) {
        if (Attachment* attachment = attachmentOf(uuid)) {
            attachment->attached = false;
            attachment->visual.attachedToPipe = false;
            attachment->visual.attachmentCoordinate.reset();
            changed.append(uuid);
        }
    }
    // No visuals have been built since the last reset, so there is nothing to patch.
    if (!edit_)
        return true;
    // A detached point leaves the drawing unless it is being edited; the edited one stays listed
    // and is only refreshed.
    QList<QUuid> unlisted = gone;
    for (const QUuid& uuid : std::as_const(changed)) {
        if (!listed(*attachmentOf(uuid)))
            unlisted.append(uuid);
    }
    removeVisuals(unlisted);
    updateVisuals(changed);
    // Detached points may linger in flagged_, which does no harm because flagSelection skips UUIDs
    // without a visual.
    flagged_.removeIf([&](const QUuid& uuid) { return removed.contains(uuid); });
    return true;
}

const QList<MapEditorDemandPointAttachmentVisualState>&
MapCanvasAttachmentVisuals::visuals(const Edit& edit, quint64 selectionRevision,
                                    const QSet<QUuid>& selected)
{
    // The revision stands for the selected set, which is not compared: a changed set under an
    // unchanged revision goes unnoticed here.
    if (edit_ && *edit_ == edit && selectionRevision_ == selectionRevision)
        return visuals_;
    const bool sameEdit = edit_ && edit_->demandPoint == edit.demandPoint
        && edit_->selecting == edit.selecting && edit_->moving == edit.moving;
    // A different edited point or mode can add an unattached point to the list or drop one, which
    // a patch of existing entries cannot express.
    if (!sameEdit || repeatedUuids_) {
        edit_ = edit;
        selectionRevision_ = selectionRevision;
        rebuildVisuals(selected);
        return visuals_;
    }
    // The preview alone changes just the coordinate of the edited point, so one entry is
    // refreshed.
    if (edit_->preview != edit.preview) {
        edit_->preview = edit.preview;
        updateVisuals({edit.demandPoint});
    }
    if (selectionRevision_ != selectionRevision) {
        selectionRevision_ = selectionRevision;
        flagSelection(selected);
    }
    return visuals_;
}

bool MapCanvasAttachmentVisuals::edited(const QUuid& demandPoint) const
{
    return edit_ && (edit_->selecting || edit_->moving) && edit_->demandPoint == demandPoint;
}

bool MapCanvasAttachmentVisuals::listed(const Attachment& attachment) const
{
    const QUuid& uuid = attachment.visual.demandPointUuid;
    // The null check comes first because a gap must never be drawn, even when the edit names a
    // null demand point.
    return !uuid.isNull() && (attachment.attached || edited(uuid));
}

MapEditorDemandPointAttachmentVisualState
MapCanvasAttachmentVisuals::visualOf(const Attachment& attachment) const
{
    MapEditorDemandPointAttachmentVisualState visual = attachment.visual;
    if (!edited(visual.demandPointUuid))
        return visual;
    visual.selectingTarget = edit_->selecting;
    visual.movingAttachment = edit_->moving;
    // Without a preview the coordinate stored with the attachment stays.
    if (edit_->preview)
        visual.attachmentCoordinate = edit_->preview;
    return visual;
}

void MapCanvasAttachmentVisuals::rebuildVisuals(const QSet<QUuid>& selected)
{
    visuals_.clear();
    visuals_.reserve(attachments_.size() - gaps_);
    flagged_.clear();
    for (const Attachment& attachment : std::as_const(attachments_)) {
        if (!listed(attachment))
            continue;
        MapEditorDemandPointAttachmentVisualState visual = visualOf(attachment);
        if (selected.contains(visual.demandPointUuid)) {
            visual.selected = true;
            flagged_.append(visual.demandPointUuid);
        }
        visuals_.append(visual);
    }
    // Positions are indexed once the list is complete, as the callback reads the UUIDs back from
    // it.
    visualPositions_.rebuild(visuals_.size(),
                             [this](qsizetype i) { return visuals_.at(i).demandPointUuid; });
}

// Touches only the previously and the newly selected points. Going from A and B to B and C clears
// A and B, then sets B and C. The clearing must come first, or B would end up unselected.
void MapCanvasAttachmentVisuals::flagSelection(const QSet<QUuid>& selected)
{
    const auto prefetch = [this](const QUuid& uuid) { visualPositions_.prefetch(uuid); };
    walkPrefetchingAhead(flagged_, prefetch, [this](const QUuid& uuid) {
        if (const qsizetype position = visualPositions_.position(uuid); position >= 0)
            visuals_[position].selected = false;
        return true;
    });
    flagged_.clear();
    walkPrefetchingAhead(selected.values(), prefetch, [this](const QUuid& uuid) {
        if (const qsizetype position = visualPositions_.position(uuid); position >= 0) {
            visuals_[position].selected = true;
            flagged_.append(uuid);
        }
        return true;
    });
}

// The pointer reaches into attachments_ and holds only until that list is changed.
MapCanvasAttachmentVisuals::Attachment* MapCanvasAttachmentVisuals::attachmentOf(const QUuid& uuid)
{
    const std::int32_t position = attachmentPositions_.value(uuid);
    return position == UuidIndexTable::npos ? nullptr : &attachments_[position];
}

// Blanks the entries in place, so positions held for the others stay right. With 10 entries, 5
// gaps are kept (10 is not more than 10), while a sixth makes 12 and closes them all, which moves
// entries and calls for a new index.
QList<QUuid> MapCanvasAttachmentVisuals::removeAttachments(const QSet<QUuid>& uuids)
{
    QList<QUuid> removed;
    walkPrefetchingAhead(
        uuids.values(), [this](const QUuid& uuid) { attachmentPositions_.prefetch(uuid); },
        [&](const QUuid& uuid) {
            Attachment* attachment = attachmentOf(uuid);
            if (!attachment)
                return true;
            *attachment = Attachment();
            attachmentPositions_.remove(uuid);
            removed.append(uuid);
            return true;
        });
    gaps_ += removed.size();
    if (gaps_ * 2 > attachments_.size()) {
        removeInOrder(attachments_, [](const Attachment& attachment) {
            return attachment.visual.demandPointUuid.isNull();
        });
        gaps_ = 0;
        indexAttachments();
    }
    return removed;
}

// Both callers run this with no gaps in the list; several null UUIDs would otherwise look like
// repeated ones.
void MapCanvasAttachmentVisuals::indexAttachments()
{
    attachmentPositions_.clear();
    attachmentPositions_.reserve(std::size_t(attachments_.size()));
    repeatedUuids_ = false;
    for (qsizetype i = 0; i < attachments_.size(); ++i) {
        if (!attachmentPositions_.insertIfAbsent(attachments_.at(i).visual.demandPointUuid,
                                                 std::int32_t(i)))
            repeatedUuids_ = true;
    }
}

void MapCanvasAttachmentVisuals::removeVisuals(const QList<QUuid>& uuids)
{
    std::vector<qsizetype> positions;
    QList<QUuid> found;
    walkPrefetchingAhead(
        uuids, [this](const QUuid& uuid) { visualPositions_.prefetch(uuid); },
        [&](const QUuid& uuid) {
            if (const qsizetype position = visualPositions_.position(uuid); position >= 0) {
                positions.push_back(position);
                found.append(uuid);
            }
            return true;
        });
    // The positions were collected in the order of the UUIDs given, not of the list; a UUID given
    // twice also yields its position twice.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    removePositionsInOrder(visuals_, positions);
    // The index is told last, because the size and the callback both describe the shortened list.
    visualPositions_.removed(found, visuals_.size(),
                             [this](qsizetype i) { return visuals_.at(i).demandPointUuid; });
}

void MapCanvasAttachmentVisuals::updateVisuals(const QList<QUuid>& points)
{
    for (const QUuid& point : points) {
        const qsizetype position = visualPositions_.position(point);
        const Attachment* attachment = attachmentOf(point);
        // Skips points that have just left the drawing or were never in it.
        if (position < 0 || !attachment)
            continue;
        // visualOf returns an unselected visual, so the flag is carried over by hand.
        const bool selected = visuals_.at(position).selected;
        visuals_[position] = visualOf(*attachment);
        visuals_[position].selected = selected;
    }
}

#pragma once

#include "map/canvas/map_editor_visual_state.h"
#include "model/uuid_index_table.h"
#include "model/uuid_list_index.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

// The demand-point attachments the editor overlay draws, kept between
// redraws. The owner resolves every attachment afresh when the network,
// the markers or the pipes changed; a deletion, a change of the selection
// and the preview of the attachment being edited are followed in place, at
// a cost per entity they touch.
class MapCanvasAttachmentVisuals {
public:
    // One demand point with a marker, as resolved from the network.
    struct Attachment {
        MapEditorDemandPointAttachmentVisualState visual;
        bool attached = false;
    };

    // The attachment being edited: a target is chosen (selecting) or the
    // attachment slides along its pipe (moving).
    struct Edit {
        QUuid demandPoint;
        bool selecting = false;
        bool moving = false;
        std::optional<CoordinateWGS84> preview;
        bool operator==(const Edit&) const = default;
    };

    // Every demand point with a marker, in the network's order.
    void reset(QList<Attachment> attachments);

    // After a deletion: the demand points in `removed` went and those in
    // `detached` lost their attachment. False when it cannot follow (a UUID
    // on several demand points): reset it then.
    bool forget(const QSet<QUuid>& removed, const QSet<QUuid>& detached);

    // The attached demand points, and the edited one, with the selection
    // and the edit laid over them.
    const QList<MapEditorDemandPointAttachmentVisualState>&
    visuals(const Edit& edit, quint64 selectionRevision, const QSet<QUuid>& selected);

private:
    bool edited(const QUuid& demandPoint) const;
    // Drawn at all: attached, or being edited.
    bool listed(const Attachment& attachment) const;
    // Unselected, with the edit laid over it when it is the edited one.
    MapEditorDemandPointAttachmentVisualState visualOf(const Attachment& attachment) const;
    void rebuildVisuals(const QSet<QUuid>& selected);
    void flagSelection(const QSet<QUuid>& selected);
    Attachment* attachmentOf(const QUuid& uuid);
    // Returns the UUIDs that had an attachment.
    QList<QUuid> removeAttachments(const QSet<QUuid>& uuids);
    void indexAttachments();
    void removeVisuals(const QList<QUuid>& uuids);
    // The visual of each point from its attachment as it now stands.
    void updateVisuals(const QList<QUuid>& points);

    // A removed demand point leaves a gap (a null UUID) where it was, so
    // that nothing behind it moves; the gaps are closed once they outnumber
    // the others.
    QList<Attachment> attachments_;
    qsizetype gaps_ = 0;
    UuidIndexTable attachmentPositions_;
    bool repeatedUuids_ = false;

    QList<MapEditorDemandPointAttachmentVisualState> visuals_;
    UuidListIndex visualPositions_;
    // What visuals_ holds laid over the attachments; empty until first built.
    std::optional<Edit> edit_;
    quint64 selectionRevision_ = 0;
    // The demand points drawn selected.
    QList<QUuid> flagged_;
};

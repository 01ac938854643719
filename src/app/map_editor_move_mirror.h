#pragma once

#include <QPointF>
#include <QSet>
#include <QUuid>
#include <QtGlobal>

#include <optional>

struct MapEditorVisualState;
struct NetworkRenderSnapshot;

// Keeps the render surface from drawing entities at their stored positions
// while the editor drags them: a moved subset is hidden (the overlay draws it
// where it is being taken), a move of the whole network shifts the drawn
// network by the mouse offset instead.
class MapEditorMoveMirror {
public:
    // What the surface is to be given; the hidden set only when it changes.
    struct Update {
        std::optional<QSet<QUuid>> hidden;
        QPointF translation;
    };

    // Nothing when the surface needs no change.
    std::optional<Update> sync(bool moveActive, const MapEditorVisualState& state,
                               const NetworkRenderSnapshot& snapshot);

    bool networkTranslationActive() const { return translationActive; }
    QPointF networkTranslation() const { return translation; }

private:
    quint64 mirroredMove = 0;
    QPointF moveStartMousePosition;
    bool translationActive = false;
    QPointF translation;
};

#pragma once

// Which entities the 2D selection and error layers hold and the colours
// they draw with, from the selection, the simulation errors and the entity
// keys of the retained snapshot. Pure functions.

#include "map/render/map_bgfx_2d_mesh.h"

#include <QHash>
#include <QSet>
#include <QUuid>

namespace MapBgfxHighlights {

constexpr quint32 kSelectionColor = 0xFFFFBE00;
constexpr quint32 kErrorColor = 0xFF0000FF;
constexpr quint32 kStaleErrorColor = 0xFF808080;

struct Input {
    InfrastructureEntity selectedKind = InfrastructureEntity::None;
    QUuid selectedUuid;
    QHash<QUuid, InfrastructureEntity> errors;
    QSet<QUuid> stale;
    QHash<QUuid, quint64> keysByUuid;
    bool junctionsVisible = true;
};

struct Layers {
    QSet<quint64> selectionKeys;
    bool selectedInError = false;
    MapBgfx2dColorFn selectionColor;
    QSet<quint64> errorKeys;
    MapBgfx2dColorFn errorColor;
};

// Entities the snapshot does not hold, or holds with another kind, are
// left out.
Layers layers(const Input& input);

} // namespace MapBgfxHighlights

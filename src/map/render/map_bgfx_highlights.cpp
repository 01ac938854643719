/*
 * Turns the selection and the simulation errors into sets of entity keys plus callbacks that
 * colour each primitive. A key holds the entity kind in its upper 32 bits and the render index in
 * its lower 32. Both the selection and the errors are resolved through the same kind check, and
 * the callbacks return 0 for whatever must not show.
 */
#include "map/render/map_bgfx_highlights.h"

namespace MapBgfxHighlights {

namespace {

struct ErrorTables {
    QSet<quint64> keys;
    QHash<quint64, quint32> colorByKey;
    QHash<quint32, quint32> colorByLinkIndex;
};

bool isLinkKind(InfrastructureEntity kind)
{
    return kind == InfrastructureEntity::Pipe || kind == InfrastructureEntity::Pump
        || kind == InfrastructureEntity::Valve;
}

bool hiddenJunction(InfrastructureEntity kind, bool junctionsVisible)
{
    return kind == InfrastructureEntity::Junction && !junctionsVisible;
}

// The key of a UUID whose retained kind matches; 0 when there is none (a
// key always carries a kind, so 0 never names an entity).
quint64 matchingKey(const QHash<QUuid, quint64>& keysByUuid, const QUuid& uuid, InfrastructureEntity kind)
{
    if (uuid.isNull() || kind == InfrastructureEntity::None)
        return 0;
    const auto found = keysByUuid.constFind(uuid);
    // The kind check drops a UUID retained as something else: key 0x0000000300000007 matches only
    // the kind whose value is 3, and its index is 7.
    if (found == keysByUuid.constEnd() || InfrastructureEntity(*found >> 32) != kind)
        return 0;
    return *found;
}

ErrorTables errorTables(const Input& input)
{
    ErrorTables tables;
    for (auto it = input.errors.constBegin(); it != input.errors.constEnd(); ++it) {
        const quint64 key = matchingKey(input.keysByUuid, it.key(), it.value());
        if (key == 0)
            continue;
        const quint32 colour = input.stale.contains(it.key()) ? kStaleErrorColor : kErrorColor;
        tables.keys.insert(key);
        tables.colorByKey.insert(key, colour);
        // The cast keeps only the index, so pipes, pumps and valves must share one index range;
        // equal indices would overwrite each other's colour.
        if (isLinkKind(it.value()))
            tables.colorByLinkIndex.insert(quint32(key), colour);
    }
    return tables;
}

MapBgfx2dColorFn selectionColorFunction(bool junctionsVisible)
{
    return [junctionsVisible](MapBgfx2dPrimitive primitive, quint32, InfrastructureEntity kind) {
        // Only the marker of a hidden junction vanishes; its other primitives keep the selection
        // colour.
        const bool invisible = primitive == MapBgfx2dPrimitive::NodeMarker && hiddenJunction(kind, junctionsVisible);
        return invisible ? quint32(0) : kSelectionColor;
    };
}

// Link lines carry no kind, so links are looked up by render index.
MapBgfx2dColorFn errorColorFunction(const ErrorTables& tables, bool junctionsVisible)
{
    // The tables are captured by value because the callback outlives the local tables in layers().
    return [byKey = tables.colorByKey, byIndex = tables.colorByLinkIndex, junctionsVisible](
               MapBgfx2dPrimitive primitive, quint32 index, InfrastructureEntity kind) -> quint32 {
        if (primitive == MapBgfx2dPrimitive::LinkLine)
            return byIndex.value(index, 0);
        if (hiddenJunction(kind, junctionsVisible))
            return 0;
        return byKey.value(mapBgfx2dEntityKey(kind, index), 0);
    };
}

} // namespace

Layers layers(const Input& input)
{
    Layers result;
    if (!input.selectedUuid.isNull() && input.selectedKind != InfrastructureEntity::None) {
        if (const quint64 key = matchingKey(input.keysByUuid, input.selectedUuid, input.selectedKind))
            result.selectionKeys.insert(key);
        // Asks the errors directly, so it can be true even when the snapshot has no key for the
        // selection. The outer test excludes None, which the default would otherwise match.
        result.selectedInError =
            input.errors.value(input.selectedUuid, InfrastructureEntity::None) == input.selectedKind;
    }
    result.selectionColor = selectionColorFunction(input.junctionsVisible);
    const ErrorTables errors = errorTables(input);
    result.errorKeys = errors.keys;
    result.errorColor = errorColorFunction(errors, input.junctionsVisible);
    return result;
}

} // namespace MapBgfxHighlights

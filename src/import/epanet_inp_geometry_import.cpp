/*
 * Reads node coordinates and link vertices from the engine, and labels, units and backdrop from
 * the file text, then writes them into the network as WGS 84 positions. The engine reads finish
 * before any node is placed, so a failed read leaves the network's positions as they were. Records
 * are matched by ID, not by engine index, through indexes that hold positions in the network's
 * lists. The order of steps counts: the grid for unplaced nodes is centred on the placed ones, and
 * pipe lengths need the final positions of both.
 */
#include "import/epanet_inp_geometry_import.h"

#include "import/epanet_inp_geometry_transform.h"
#include "import/epanet_inp_importer_support.h"
#include "import/epanet_inp_map_metadata.h"

#include "model/hydraulic_network_editor.h"
#include "simulation/adapter/epanet_project.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>

#include <array>
#include <cmath>

using namespace HydraulicSimulationStatusEnums;
using namespace epanet_inp_import;

namespace {

// The EN_getcoord return code that counts as a node without a coordinate instead of a failed
// import.
constexpr int noCoordinateCode = 254;
constexpr double gridSpacingM = 100.0;
// Added to the grid only when at least one node has a place of its own; otherwise there is nothing
// to stand clear of.
constexpr double gridShiftM = 200.0;

// Takes the return code of each geometry call, success included, so the readers below can go on by
// testing status.ok alone. It fixes the stage and operation and leaves the entity ID empty.
HydraulicSimulationStatus geometryReadFailure(const EpanetProject& project, int code,
                                              const QString& function, const QString& message,
                                              EntityType entityType)
{
    return processEpanetReturnCode(project, code, Stage::ReadInput, Operation::ReadInput, function,
                                   entityType, QString(), message);
}

// Walks the engine's nodes, whose indices start at 1, and lists those without a coordinate too,
// because the grid layout later needs their IDs. After a failure the list holds what was read so
// far, and the caller drops it.
HydraulicSimulationStatus readNodeCoordinates(const EpanetProject& project,
                                              QList<ImportedNodeCoordinate>& nodes)
{
    int count = 0;
    HydraulicSimulationStatus status = geometryReadFailure(
        project, EN_getcount(project.handle(), EN_NODECOUNT, &count),
        QStringLiteral("EN_getcount(EN_NODECOUNT)"),
        QStringLiteral("Failed to inspect EPANET node geometry"), EntityType::Node);
    for (int index = 1; status.ok && index <= count; ++index) {
        // A fresh zeroed buffer for each node keeps the tail of a longer earlier ID from standing
        // behind a shorter one.
        std::array<char, engineIdBufferSize> id{};
        status = geometryReadFailure(
            project, EN_getnodeid(project.handle(), index, id.data()),
            QStringLiteral("EN_getnodeid"),
            QStringLiteral("Failed to read an EPANET node identifier for geometry import"),
            EntityType::Node);
        if (!status.ok)
            break;
        ImportedNodeCoordinate node;
        node.id = project.textFromEngine(id.data(), id.size());
        const int code = EN_getcoord(project.handle(), index, &node.x, &node.y);
        node.hasCoordinate = code == 0;
        // The status stays ok here, so the loop goes on. The zeros are placeholders and must not
        // be read as a position: hasCoordinate is what tells this node from one that really lies
        // at 0, 0.
        if (code == noCoordinateCode) {
            node.x = 0.0;
            node.y = 0.0;
        } else {
            // Code 0 passes through here as well and keeps the status ok; any other code ends the
            // loop after this node.
            status = geometryReadFailure(project, code, QStringLiteral("EN_getcoord"),
                                         QStringLiteral("Failed to read EPANET node coordinates"),
                                         EntityType::Node);
        }
        nodes.append(node);
    }
    return status;
}

// Appends the link's vertices in the engine's order, counted from 1. A count of zero leaves the
// list empty, which is a straight link and not an error.
HydraulicSimulationStatus readLinkVertices(const EpanetProject& project, int index,
                                           ImportedLinkVertices& link)
{
    int count = 0;
    HydraulicSimulationStatus status = geometryReadFailure(
        project, EN_getvertexcount(project.handle(), index, &count),
        QStringLiteral("EN_getvertexcount"),
        QStringLiteral("Failed to read EPANET link vertex count"), EntityType::Link);
    for (int vertex = 1; status.ok && vertex <= count; ++vertex) {
        EpanetImportSourcePoint point;
        status = geometryReadFailure(
            project, EN_getvertex(project.handle(), index, vertex, &point.x, &point.y),
            QStringLiteral("EN_getvertex"), QStringLiteral("Failed to read an EPANET link vertex"),
            EntityType::Link);
        link.vertices.append(point);
    }
    return status;
}

// Reads nodes first and links second, and stops at the first failure, so both lists are complete
// only when the returned status is ok.
HydraulicSimulationStatus readNativeGeometry(EpanetProject& project,
                                             QList<ImportedNodeCoordinate>& nodes,
                                             QList<ImportedLinkVertices>& links)
{
    HydraulicSimulationStatus status = readNodeCoordinates(project, nodes);
    if (!status.ok)
        return status;
    int count = 0;
    status = geometryReadFailure(project, EN_getcount(project.handle(), EN_LINKCOUNT, &count),
                                 QStringLiteral("EN_getcount(EN_LINKCOUNT)"),
                                 QStringLiteral("Failed to inspect EPANET link geometry"),
                                 EntityType::Link);
    for (int index = 1; status.ok && index <= count; ++index) {
        std::array<char, engineIdBufferSize> id{};
        status = geometryReadFailure(
            project, EN_getlinkid(project.handle(), index, id.data()),
            QStringLiteral("EN_getlinkid"),
            QStringLiteral("Failed to read an EPANET link identifier for geometry import"),
            EntityType::Link);
        if (!status.ok)
            break;
        ImportedLinkVertices link;
        link.id = project.textFromEngine(id.data(), id.size());
        status = readLinkVertices(project, index, link);
        links.append(link);
    }
    return status;
}

// Lookups by ID that keep the first match in the order junctions,
// reservoirs, tanks (pipes, pumps, valves for links).
struct EntityIndex {
    // Maps an ID to a kind number and a position in that kind's list. Positions stay right only
    // while no record is inserted, removed or reordered in the indexed lists.
    ThrowingHash<QString, std::pair<int, qsizetype>> byId;

    // The order of the add calls decides which record wins a shared ID. If a junction at position
    // 3 and a tank both have the ID 5, and junctions are added first, the lookup gives kind 0 and
    // position 3.
    template <typename Entity>
    void add(int kind, const RecordList<Entity>& entities)
    {
        for (qsizetype i = 0; i < entities.size(); ++i) {
            if (!byId.contains(entities.at(i).id))
                byId.insert(entities.at(i).id, {kind, i});
        }
    }
};

// Finds a node by ID across the three node lists. The kind numbers 0, 1 and 2 given in the
// constructor must match the choices in coordinate and uuid, or a lookup would read the wrong
// list. The network is handed to each lookup and must be the one the index was built from.
struct NodeIndex {
    explicit NodeIndex(const NetworkHydraulic& network)
    {
        index.add(0, network.junctions);
        index.add(1, network.reservoirs);
        index.add(2, network.tanks);
    }

    // The node's coordinate, or null when no node has the ID.
    CoordinateWGS84* coordinate(NetworkHydraulic& network, const QString& id) const
    {
        const auto* found = index.byId.find(id);
        if (!found)
            return nullptr;
        const auto [kind, i] = *found;
        // The pointer leads into the record itself, so writing through it moves the node; use it
        // before the list next changes.
        return kind == 0   ? &network.junctions[i].coordinate
               : kind == 1 ? &network.reservoirs[i].coordinate
                           : &network.tanks[i].coordinate;
    }

    // Gives a null UUID when no node has the ID, which importLabels tests to report an unresolved
    // anchor.
    QUuid uuid(const NetworkHydraulic& network, const QString& id) const
    {
        const auto* found = index.byId.find(id);
        if (!found)
            return QUuid();
        const auto [kind, i] = *found;
        return kind == 0   ? network.junctions.at(i).uuid
               : kind == 1 ? network.reservoirs.at(i).uuid
                           : network.tanks.at(i).uuid;
    }

    EntityIndex index;
};

// Gives the link's vertex list for editing, or null when no link has the ID. The kinds 0, 1 and 2
// must match the order in which placeNodesAndLinks adds pipes, pumps and valves.
QList<HydraulicLinkVertex>* linkVertices(NetworkHydraulic& network, const EntityIndex& links,
                                         const QString& id)
{
    const auto* found = links.byId.find(id);
    if (!found)
        return nullptr;
    const auto [kind, i] = *found;
    return kind == 0   ? &network.pipes[i].vertices
           : kind == 1 ? &network.pumps[i].vertices
                       : &network.valves[i].vertices;
}

// Writes the converted source positions into the network. Nodes without a coordinate are passed
// over and wait for layOutUnplacedNodes; IDs that the network does not hold are skipped without a
// message.
void placeNodesAndLinks(const GeometryTransform& transform,
                        const QList<ImportedNodeCoordinate>& nodes,
                        const QList<ImportedLinkVertices>& links, const NodeIndex& nodeIndex,
                        NetworkHydraulic& network)
{
    for (const ImportedNodeCoordinate& node : nodes) {
        CoordinateWGS84* coordinate =
            node.hasCoordinate ? nodeIndex.coordinate(network, node.id) : nullptr;
        if (coordinate)
            *coordinate = transform.transform(node.x, node.y);
    }
    EntityIndex linkIndex;
    linkIndex.add(0, network.pipes);
    linkIndex.add(1, network.pumps);
    linkIndex.add(2, network.valves);
    for (const ImportedLinkVertices& link : links) {
        QList<HydraulicLinkVertex>* vertices = linkVertices(network, linkIndex, link.id);
        if (!vertices)
            continue;
        // The source list replaces what the link held, so a link without source vertices ends with
        // none.
        vertices->clear();
        for (const EpanetImportSourcePoint& point : link.vertices)
            vertices->append(HydraulicLinkVertex{transform.transform(point.x, point.y)});
    }
}

// Nodes without coordinates form a grid of 100 m spacing, centred on the
// placed nodes and 200 m east of them; row 0 is the northernmost.
void layOutUnplacedNodes(const QList<ImportedNodeCoordinate>& nodes, const NodeIndex& nodeIndex,
                         NetworkHydraulic& network, EpanetResultImport& result)
{
    // The sums use the WGS 84 positions already in the network, not the source values, so
    // placeNodesAndLinks must have run before.
    QStringList unplaced;
    double longitudeSum = 0.0;
    double latitudeSum = 0.0;
    int placed = 0;
    for (const ImportedNodeCoordinate& node : nodes) {
        if (!node.hasCoordinate) {
            unplaced.append(node.id);
        } else if (const CoordinateWGS84* coordinate = nodeIndex.coordinate(network, node.id)) {
            longitudeSum += coordinate->longitude;
            latitudeSum += coordinate->latitude;
            ++placed;
        }
    }
    if (unplaced.isEmpty())
        return;
    // The mean position of the placed nodes. With none placed the grid centres on 0°, 0°, which
    // also avoids a division by zero.
    const double centreLatitude = placed > 0 ? latitudeSum / placed : 0.0;
    const double centreLongitude = placed > 0 ? longitudeSum / placed : 0.0;
    const GeographicLib::LocalCartesian frame(centreLatitude, centreLongitude, 0.0,
                                              GeographicLib::Geocentric::WGS84());
    const double n = double(unplaced.size());
    // The grid is as near to square as the count allows. Five nodes give ceil(2.24) = 3 columns
    // and ceil(5 / 3) = 2 rows, filled row by row in the engine's node order, so the same file
    // gives the same layout.
    const int cols = std::max(1, int(std::ceil(std::sqrt(n))));
    const int rows = int(std::ceil(n / cols));
    const double shift = placed > 0 ? gridShiftM : 0.0;
    for (qsizetype i = 0; i < unplaced.size(); ++i) {
        const int col = int(i % cols);
        const int row = int(i / cols);
        // Column offsets are symmetric about the centre before the shift. With three columns and
        // placed nodes, the columns stand 100, 200 and 300 m east.
        const double east = (col - (cols - 1) * 0.5) * gridSpacingM + shift;
        // Rows count downwards from the north. With two rows, row 0 lies 50 m north of the centre
        // and row 1 lies 50 m south.
        const double north = ((rows - 1) * 0.5 - row) * gridSpacingM;
        CoordinateWGS84 position;
        double height = 0.0;
        // Turns metres east and north of the centre into latitude and longitude, in that argument
        // order. The height only reflects the flat plane leaving the curved ground and is dropped.
        frame.Reverse(east, north, 0.0, position.latitude, position.longitude, height);
        if (CoordinateWGS84* coordinate = nodeIndex.coordinate(network, unplaced.at(i)))
            *coordinate = position;
    }
    appendGeometryDiagnostic(
        result, HydraulicSimulationDiagnosticSeverity::Info,
        QStringLiteral("EPANET nodes without source coordinates received a deterministic "
                       "schematic WGS84 layout."),
        {QStringLiteral("Generated coordinates for %1 node(s).").arg(unplaced.size())}, false);
}

// Each pipe's length along its line, by the model's own rule, once its ends
// are placed; the file's length stays the measured one.
void computePipeLengths(NetworkHydraulic& network)
{
    // Pumps and valves are left alone; only pipes get a length here.
    const HydraulicNetworkEditor editor(network);
    const RecordList<HydraulicLinkPipe>& pipes = std::as_const(network).pipes;
    for (qsizetype i = 0; i < pipes.size(); ++i) {
        const HydraulicLinkPipe& pipe = pipes.at(i);
        network.pipes[i].lengthM = editor.pipeLengthMeters(pipe.node1Uuid, pipe.node2Uuid, pipe.vertices);
    }
}

// Adds the map labels to the network. A label that cannot be placed is reported and left out,
// while one whose anchor is unknown is reported but kept without an anchor.
void importLabels(const GeometryTransform& transform, const SourceMapMetadata& metadata,
                  const NodeIndex& nodeIndex, EpanetResultImport& result)
{
    for (qsizetype i = 0; i < metadata.labels.size(); ++i) {
        const SourceMapLabel& source = metadata.labels.at(i);
        // This has to be asked before converting, because transform returns a position for any
        // input and gives no sign of failure.
        if (!transform.places(source.x, source.y)) {
            appendGeometryDiagnostic(
                result, HydraulicSimulationDiagnosticSeverity::Warning,
                QStringLiteral("The map label \"%1\" lies where no place on the map stands for its position "
                               "and was left out.").arg(source.text),
                {QStringLiteral("%1 %2").arg(source.x, 0, 'g', 17).arg(source.y, 0, 'g', 17)}, true);
            continue;
        }
        HydraulicMapLabel label;
        // The number is the label's place in the source list, so a label left out leaves a gap: if
        // the second of three is dropped, the IDs are MapLabel1 and MapLabel3.
        label.id = QStringLiteral("MapLabel%1").arg(i + 1);
        label.uuid = QUuid::createUuid();
        label.coordinate = transform.transform(source.x, source.y);
        label.text = source.text;
        // An empty anchor means a free label and needs no message.
        if (!source.anchorNodeId.isEmpty()) {
            label.anchorNodeUuid = nodeIndex.uuid(result.network, source.anchorNodeId);
            if (label.anchorNodeUuid.isNull()) {
                appendGeometryDiagnostic(
                    result, HydraulicSimulationDiagnosticSeverity::Warning,
                    QStringLiteral("An EPANET map-label anchor node could not be resolved."),
                    {source.anchorNodeId}, true);
            }
        }
        result.network.mapLabels.append(label);
    }
}

// Converts the backdrop's corners and offset. Without a backdrop in the source the target is left
// untouched.
void importBackdrop(const GeometryTransform& transform, const SourceMapMetadata& metadata,
                    HydraulicMapBackdrop& backdrop)
{
    if (!metadata.backdropSeen)
        return;
    // The backdrop counts as present only if it gives a corner, a file or an offset other than
    // zero; one that merely states units does not.
    backdrop.present = metadata.lowerLeft || metadata.upperRight || !metadata.file.isEmpty()
                       || metadata.offset.x != 0.0 || metadata.offset.y != 0.0;
    backdrop.imageFile = metadata.file;
    if (metadata.lowerLeft)
        backdrop.lowerLeft = transform.transform(metadata.lowerLeft->x, metadata.lowerLeft->y);
    if (metadata.upperRight)
        backdrop.upperRight = transform.transform(metadata.upperRight->x, metadata.upperRight->y);
    const EpanetImportSourcePoint& offset = metadata.offset;
    // The offset is a displacement, not a position, so it cannot simply go through transform,
    // which would take it as a point on the map. Each kind turns it into degrees in its own way.
    switch (transform.kind) {
    case GeometryTransform::Kind::GeographicDegrees:
        backdrop.offsetX = offset.x;
        backdrop.offsetY = offset.y;
        break;
    case GeometryTransform::Kind::Epsg: {
        // A projected offset has no fixed size in degrees, so it is measured as the difference
        // between two converted points: the origin at the centre of the map, and the origin moved
        // by the offset.
        const CoordinateWGS84 moved =
            transform.transform(transform.originX + offset.x, transform.originY + offset.y);
        const CoordinateWGS84 origin = transform.transform(transform.originX, transform.originY);
        backdrop.offsetX = moved.longitude - origin.longitude;
        backdrop.offsetY = moved.latitude - origin.latitude;
        break;
    }
    case GeometryTransform::Kind::LocalMetric: {
        double height = 0.0;
        // The frame's origin is 0°, 0°, so the position reached is itself the offset in degrees.
        // An x offset of 100 ft becomes 30.48 m and about 0.00027° of longitude. Latitude comes
        // out first, hence offsetY before offsetX.
        transform.frame.Reverse(offset.x * transform.scale, offset.y * transform.scale, 0.0,
                                backdrop.offsetY, backdrop.offsetX, height);
        break;
    }
    }
}

} // namespace

// Only a failed engine read makes this return a failure. What goes wrong later, such as an
// unusable reference or a label without a place, becomes a diagnostic in the result and the import
// still succeeds.
HydraulicSimulationStatus importEpanetInpGeometry(EpanetProject& project,
                                                  const epanet_inp_import::InpSourceText& text,
                                                  EpanetResultImport& result)
{
    SourceMapMetadata metadata;
    parseSourceMapMetadata(text, result, metadata);
    QList<ImportedNodeCoordinate> nodes;
    QList<ImportedLinkVertices> links;
    const HydraulicSimulationStatus status = readNativeGeometry(project, nodes, links);
    if (!status.ok)
        return status;
    // Keeps the values in source units, apart from the converted positions written below.
    retainSourceGeometry(metadata, nodes, links, result);
    const GeometryTransform transform =
        makeGeometryTransform(metadata.units, nodes, links, metadata, result);
    NetworkHydraulic& network = result.network;
    // One index serves all later steps, since none of them adds or removes a node; labels go into
    // a list of their own.
    const NodeIndex nodeIndex(network);
    placeNodesAndLinks(transform, nodes, links, nodeIndex, network);
    // Must come after the placed nodes, whose mean position it uses, and before the pipe lengths,
    // which would otherwise be measured to ends not yet laid out.
    layOutUnplacedNodes(nodes, nodeIndex, network, result);
    computePipeLengths(network);
    importLabels(transform, metadata, nodeIndex, result);
    importBackdrop(transform, metadata, network.mapBackdrop);
    if (!metadata.unitsDeclared) {
        appendGeometryDiagnostic(
            result, HydraulicSimulationDiagnosticSeverity::Info,
            QStringLiteral("The INP file does not declare EPANET map units; geometry therefore "
                           "follows the ZARVO arbitrary-unit import convention."),
            {}, false);
    }
    return makeEpanetSuccess();
}

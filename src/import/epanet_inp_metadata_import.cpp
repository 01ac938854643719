/*
 * Goes through the network's six entity lists and asks the engine for each entity's comment and
 * tag. The bytes the engine returns are handed to InpWholeTexts, and what comes back is stored in
 * the entity's metadata. The entities must already be in the network, since nothing is added to
 * the lists here. The first engine error ends the import and is returned, while tag changes gather
 * over all lists and are warned together at the end.
 */
#include "import/epanet_inp_metadata_import.h"

#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include "import/epanet_inp_importer_support.h"
#include "import/epanet_inp_tag_reading.h"

#include <QByteArray>

#include <array>

using namespace HydraulicSimulationStatusEnums;
using namespace epanet_inp_import;

namespace {

// The engine calls get only a pointer and no size, so this must hold the longest comment or tag
// together with its closing zero.
constexpr std::size_t textBufferSize = 256;

// Up to the first zero byte; the engine writes at most its limit and a zero.
QByteArray bufferBytes(const std::array<char, textBufferSize>& buffer)
{
    return QByteArray(buffer.data());
}

// Runs after every engine call here, not just a failed one: it turns the return code into a
// status, and the caller goes on only when that status is ok.
HydraulicSimulationStatus metadataFailure(const EpanetProject& project, int code,
                                          const QString& functionName, EntityType entityType,
                                          const QString& message)
{
    return processEpanetReturnCode(project, code, Stage::ReadInput, Operation::ReadInput,
                                   functionName, entityType, QString(), message);
}

// The kind's tags that the model holds otherwise than the file are added
// to tagChanges, named with entityKind ("junction").
template <typename Entity>
HydraulicSimulationStatus importMetadataForEntities(const EpanetProject& project, const InpWholeTexts& texts,
                                                    EpanetResultImport& import, RecordList<Entity>& entities,
                                                    int objectCode, EntityType entityType, bool nodes,
                                                    const char* entityKind, InpTagChanges& tagChanges)
{
    // nodes picks the node or link functions and must agree with objectCode: true with EN_NODE,
    // false with EN_LINK. kind is the general word for messages, entityKind the exact one for tag
    // changes, as in node against junction.
    const QString kind = nodes ? QStringLiteral("node") : QStringLiteral("link");
    for (Entity& entity : entities) {
        // These bytes serve both the engine's index lookup and the lookups in the file's texts,
        // while messages use entity.id.
        const QByteArray id = project.textForEngine(entity.id);
        // The comment and tag calls take an index, not an ID, so it has to be resolved first for
        // each entity.
        int index = 0;
        int code = nodes ? EN_getnodeindex(project.handle(), id.constData(), &index)
                         : EN_getlinkindex(project.handle(), id.constData(), &index);
        HydraulicSimulationStatus status = metadataFailure(
            project, code,
            nodes ? QStringLiteral("EN_getnodeindex") : QStringLiteral("EN_getlinkindex"),
            entityType,
            QStringLiteral("Failed to resolve an EPANET entity while importing comments and tags"));
        if (!status.ok)
            return status;
        std::array<char, textBufferSize> buffer{};
        code = EN_getcomment(project.handle(), objectCode, index, buffer.data());
        status = metadataFailure(project, code, QStringLiteral("EN_getcomment"), entityType,
                                 QStringLiteral("Failed to read an EPANET entity comment"));
        if (!status.ok)
            return status;
        // A copy of its own, so the buffer can be used again for the tag.
        const QByteArray comment = bufferBytes(buffer);
        entity.metadata.comment =
            takeInpText(import, nodes ? texts.nodeComment(id, comment) : texts.linkComment(id, comment),
                        [&] { return QStringLiteral("The comment of %1 %2").arg(kind, entity.id); }, epanetCommentBytes,
                        entityType)
                .trimmed();
        // Clears the comment, so nothing of it can be read as part of the tag that goes into the
        // same buffer.
        buffer.fill(0);
        code = EN_gettag(project.handle(), objectCode, index, buffer.data());
        status = metadataFailure(project, code, QStringLiteral("EN_gettag"), entityType,
                                 QStringLiteral("Failed to read an EPANET entity tag"));
        if (!status.ok)
            return status;
        // A tag stays one element, commas and blanks included.
        entity.metadata.tags.clear();
        // The tag takes two steps: takeInpText gives its text, then takeInpTag gets that text with
        // the line it came from and can add to tagChanges. The second result is the one stored.
        const QByteArray kept = bufferBytes(buffer);
        const InpTagLine line = nodes ? texts.nodeTag(id, kept) : texts.linkTag(id, kept);
        const QString read =
            takeInpText(import, line.tag, [&] { return QStringLiteral("The tag of %1 %2").arg(kind, entity.id); },
                        epanetCommentBytes, entityType);
        const QString tag = takeInpTag(read, line, entityType,
                                       QStringLiteral("%1 %2").arg(QLatin1String(entityKind), entity.id), tagChanges);
        // No tag means an empty list, not a list holding one empty string. With the clear above, a
        // repeated import replaces the tag instead of adding a second.
        if (!tag.isEmpty())
            entity.metadata.tags.append(tag);
    }
    return makeEpanetSuccess();
}

} // namespace

HydraulicSimulationStatus importEpanetInpEntityMetadata(const EpanetProject& project,
                                                        const epanet_inp_import::InpWholeTexts& texts,
                                                        EpanetResultImport& import)
{
    NetworkHydraulic& network = import.network;
    InpTagChanges tags;
    // Each later list is read only while the status is ok. After a failure in the tanks, junctions
    // and reservoirs keep their new metadata, and pipes, pumps and valves are not reached.
    HydraulicSimulationStatus status = importMetadataForEntities(project, texts, import, network.junctions, EN_NODE,
                                                                 EntityType::Junction, true, "junction", tags);
    if (status.ok)
        status = importMetadataForEntities(project, texts, import, network.reservoirs, EN_NODE,
                                           EntityType::Reservoir, true, "reservoir", tags);
    if (status.ok)
        status = importMetadataForEntities(project, texts, import, network.tanks, EN_NODE, EntityType::Tank, true,
                                           "tank", tags);
    if (status.ok)
        status = importMetadataForEntities(project, texts, import, network.pipes, EN_LINK, EntityType::Pipe, false,
                                           "pipe", tags);
    if (status.ok)
        status = importMetadataForEntities(project, texts, import, network.pumps, EN_LINK, EntityType::Pump, false,
                                           "pump", tags);
    if (status.ok)
        status = importMetadataForEntities(project, texts, import, network.valves, EN_LINK, EntityType::Valve, false,
                                           "valve", tags);
    // Also runs after a failure, so tag changes found before the engine error are still warned.
    warnInpTagChanges(import, tags);
    return status;
}

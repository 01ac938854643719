#include "import/epanet_inp_metadata_import.h"

#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include "import/epanet_inp_importer_support.h"

#include <QByteArray>

#include <array>

using namespace HydraulicSimulationStatusEnums;

namespace {

constexpr std::size_t textBufferSize = 256;

// Up to the first zero byte, or the whole buffer when there is none.
QString bufferText(const EpanetProject& project, const std::array<char, textBufferSize>& buffer)
{
    return project.textFromEngine(buffer.data(), buffer.size()).trimmed();
}

HydraulicSimulationStatus metadataFailure(const EpanetProject& project, int code,
                                          const QString& functionName, EntityType entityType,
                                          const QString& message)
{
    return processEpanetReturnCode(project, code, Stage::ReadInput, Operation::ReadInput,
                                   functionName, entityType, QString(), message);
}

template <typename Entity>
HydraulicSimulationStatus importMetadataForEntities(const EpanetProject& project,
                                                    RecordList<Entity>& entities, int objectCode,
                                                    EntityType entityType, bool nodes)
{
    for (Entity& entity : entities) {
        const QByteArray id = project.textForEngine(entity.id);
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
        entity.metadata.comment = bufferText(project, buffer);
        buffer.fill(0);
        code = EN_gettag(project.handle(), objectCode, index, buffer.data());
        status = metadataFailure(project, code, QStringLiteral("EN_gettag"), entityType,
                                 QStringLiteral("Failed to read an EPANET entity tag"));
        if (!status.ok)
            return status;
        // A tag stays one element, commas and blanks included.
        entity.metadata.tags.clear();
        const QString tag = bufferText(project, buffer);
        if (!tag.isEmpty())
            entity.metadata.tags.append(tag);
    }
    return makeEpanetSuccess();
}

} // namespace

HydraulicSimulationStatus importEpanetInpEntityMetadata(const EpanetProject& project,
                                                        EpanetResultImport& import)
{
    NetworkHydraulic& network = import.network;
    HydraulicSimulationStatus status =
        importMetadataForEntities(project, network.junctions, EN_NODE, EntityType::Junction, true);
    if (status.ok)
        status = importMetadataForEntities(project, network.reservoirs, EN_NODE,
                                           EntityType::Reservoir, true);
    if (status.ok)
        status = importMetadataForEntities(project, network.tanks, EN_NODE, EntityType::Tank, true);
    if (status.ok)
        status =
            importMetadataForEntities(project, network.pipes, EN_LINK, EntityType::Pipe, false);
    if (status.ok)
        status =
            importMetadataForEntities(project, network.pumps, EN_LINK, EntityType::Pump, false);
    if (status.ok)
        status =
            importMetadataForEntities(project, network.valves, EN_LINK, EntityType::Valve, false);
    return status;
}

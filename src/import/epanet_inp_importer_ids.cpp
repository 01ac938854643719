#include "import/epanet_inp_importer_steps.h"
#include "import/epanet_inp_source_text.h"

#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_text_defects.h"

#include <array>

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// "Line n: text" of the first line that holds the ID in quotes.
QString lineOf(const QString& path, const QString& id)
{
    QString errorText;
    const std::optional<QStringList> lines = readInpSourceLines(path, errorText);
    const QString quoted = QLatin1Char('"') + id + QLatin1Char('"');
    for (qsizetype i = 0; lines && i < lines->size(); ++i) {
        if (lines->at(i).contains(quoted))
            return QStringLiteral("Line %1: %2").arg(i + 1).arg(lines->at(i).trimmed());
    }
    return QString();
}

struct IdKind {
    int countCode;
    int (*readId)(EN_Project, int, char*);
    EntityType entityType;
    const char* name;
};

HydraulicSimulationStatus checkKind(const EpanetProject& project, const QString& path, const IdKind& kind)
{
    int count = 0;
    HydraulicSimulationStatus status =
        readCount(project, kind.countCode, QStringLiteral("EN_getcount"),
                  QStringLiteral("Failed to read an EPANET object count"), kind.entityType, count);
    for (int index = 1; status.ok && index <= count; ++index) {
        std::array<char, 32> buffer{};
        status = readFailure(project, kind.readId(project.handle(), index, buffer.data()),
                             QStringLiteral("EN_get%1id").arg(QLatin1String(kind.name)),
                             QStringLiteral("Failed to read an EPANET ID"), kind.entityType);
        const QString id = engineText(buffer.data(), buffer.size());
        if (status.ok && !epanetIdDefect(id).isEmpty()) {
            status = importFailure(
                kind.entityType, id, QUuid(),
                QStringLiteral("The %1 ID \"%2\" holds a blank, a ';', a leading '\"' or a control "
                               "character, which a network built from the model cannot hold")
                    .arg(QLatin1String(kind.name), id));
            status.details.append(lineOf(path, id));
        }
    }
    return status;
}

} // namespace

HydraulicSimulationStatus checkBuildableIds(const EpanetProject& project, const QString& path)
{
    const IdKind kinds[] = {
        {EN_NODECOUNT, EN_getnodeid, EntityType::Node, "node"},
        {EN_LINKCOUNT, EN_getlinkid, EntityType::Link, "link"},
        {EN_PATCOUNT, EN_getpatternid, EntityType::Pattern, "pattern"},
        {EN_CURVECOUNT, EN_getcurveid, EntityType::Curve, "curve"},
    };
    for (const IdKind& kind : kinds) {
        const HydraulicSimulationStatus status = checkKind(project, path, kind);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

} // namespace epanet_inp_import

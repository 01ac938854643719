#include "import/epanet_inp_importer_steps.h"
#include "import/epanet_inp_source_text.h"

#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_text_defects.h"

#include <array>

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// "Line n: text" of the first line that holds the ID as a token.
QString lineOf(const InpSourceText& text, const QString& id)
{
    for (const InpSourceLine& line : text.lines()) {
        if (text.tokens(line).contains(id))
            return QStringLiteral("Line %1: %2").arg(line.lineNumber).arg(text.decode(line.raw).trimmed());
    }
    return QString();
}

struct IdKind {
    int countCode;
    int (*readId)(EN_Project, int, char*);
    EntityType entityType;
    const char* name;
};

// The engine took at most 31 bytes of the file's code page; only UTF-8,
// which the model and its exports write, can make the ID longer.
bool tooLongInUtf8(const QString& defect)
{
    return defect == epanetIdDefect(QString(engineIdBufferSize, QLatin1Char('x')));
}

HydraulicSimulationStatus checkId(const InpSourceText& text, const IdKind& kind, const QString& id,
                                  EpanetResultImport& result)
{
    const QString defect = epanetIdDefect(id);
    if (defect.isEmpty())
        return makeEpanetSuccess();
    if (tooLongInUtf8(defect)) {
        appendImportWarning(result,
                            QStringLiteral("The %1 ID \"%2\" is longer than 31 bytes in UTF-8, which a network "
                                           "built from the model cannot hold; rename it before a run. %3")
                                .arg(QLatin1String(kind.name), id, lineOf(text, id)),
                            kind.entityType);
        return makeEpanetSuccess();
    }
    HydraulicSimulationStatus status = importFailure(
        kind.entityType, id, QUuid(),
        QStringLiteral("The %1 ID \"%2\" holds a blank, a ';', a leading '\"' or a control "
                       "character, which a network built from the model cannot hold")
            .arg(QLatin1String(kind.name), id));
    status.details.append(lineOf(text, id));
    return status;
}

HydraulicSimulationStatus checkKind(const EpanetProject& project, const InpSourceText& text, const IdKind& kind,
                                    EpanetResultImport& result)
{
    int count = 0;
    HydraulicSimulationStatus status =
        readCount(project, kind.countCode, QStringLiteral("EN_getcount"),
                  QStringLiteral("Failed to read an EPANET object count"), kind.entityType, count);
    for (int index = 1; status.ok && index <= count; ++index) {
        std::array<char, engineIdBufferSize> buffer{};
        status = readFailure(project, kind.readId(project.handle(), index, buffer.data()),
                             QStringLiteral("EN_get%1id").arg(QLatin1String(kind.name)),
                             QStringLiteral("Failed to read an EPANET ID"), kind.entityType);
        if (status.ok)
            status = checkId(text, kind, project.textFromEngine(buffer.data(), buffer.size()), result);
    }
    return status;
}

} // namespace

HydraulicSimulationStatus checkBuildableIds(const EpanetProject& project, const InpSourceText& text,
                                            EpanetResultImport& result)
{
    const IdKind kinds[] = {
        {EN_NODECOUNT, EN_getnodeid, EntityType::Node, "node"},
        {EN_LINKCOUNT, EN_getlinkid, EntityType::Link, "link"},
        {EN_PATCOUNT, EN_getpatternid, EntityType::Pattern, "pattern"},
        {EN_CURVECOUNT, EN_getcurveid, EntityType::Curve, "curve"},
    };
    for (const IdKind& kind : kinds) {
        const HydraulicSimulationStatus status = checkKind(project, text, kind, result);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

} // namespace epanet_inp_import

/*
 * Measures the texts of a network in the UTF-8 bytes an export writes and lists those over the
 * limits of an input file; a second function lists the tags whose written form differs from the
 * model's. Both go through nodes and links with one visitor, which hands a list, its entity type
 * and the word for messages to a generic lambda. The first collects into one Overruns object, so
 * its findings stand in the order of the calls. The network itself is not changed.
 */
#include "import/epanet_inp_text_overruns.h"

#include "simulation/adapter/epanet_single_line_text.h"
#include "simulation/adapter/epanet_tag_token.h"

using EntityType = HydraulicSimulationStatusEnums::EntityType;

namespace {

// visit is called with six list types, so it has to be a generic callable, such as a lambda with
// an auto parameter. The order of the calls is the order of what is found.
template <typename Visit>
void visitNodesAndLinks(const NetworkHydraulic& network, Visit visit)
{
    visit(network.junctions, EntityType::Junction, QStringLiteral("junction"));
    visit(network.reservoirs, EntityType::Reservoir, QStringLiteral("reservoir"));
    visit(network.tanks, EntityType::Tank, QStringLiteral("tank"));
    visit(network.pipes, EntityType::Pipe, QStringLiteral("pipe"));
    visit(network.pumps, EntityType::Pump, QStringLiteral("pump"));
    visit(network.valves, EntityType::Valve, QStringLiteral("valve"));
}

// The network as the owner of its title lines.
struct TitleOwner {
    // check reads id and uuid from a record; a network has a name in place of the id.
    QString id;
    QUuid uuid;
};

class Overruns {
public:
    // what names the text; it is made only for a text that overruns.
    template <typename Record, typename What>
    void check(const Record& record, EntityType type, const QString& text, qsizetype limit, const What& what)
    {
        // Spares the conversion of short texts: with a limit of 255, up to 85 units pass at once,
        // as 85 * 3 = 255. A surrogate pair keeps to the bound, with 4 bytes for its 2 units.
        if (text.size() * 3 <= limit) // no character takes more than 3 bytes per UTF-16 unit
            return;
        // Counts the text as written, on one line. 128 letters of two bytes each give 256 bytes
        // and are found for a limit of 255, while a text of exactly 255 bytes fits.
        const qsizetype bytes = epanetSingleLineText(text).toUtf8().size();
        if (bytes > limit)
            found_.append({type, record.id, record.uuid, what(), bytes, limit});
    }

    template <typename List>
    void checkMetadata(const List& entities, EntityType type, const QString& kind)
    {
        for (const auto& entity : entities) {
            // The lambda may refer to kind and to the loop's entity because check calls it before
            // returning and does not keep it.
            check(entity, type, entity.metadata.comment, epanetCommentBytes,
                  [&] { return QStringLiteral("comment of %1 %2").arg(kind, entity.id); });
            // The tag is measured as written, not as the model holds it. No written tag counts as
            // an empty text, which check passes.
            check(entity, type, epanetWrittenTag(entity.metadata.tags).value_or(QString()), epanetCommentBytes,
                  [&] { return QStringLiteral("tag of %1 %2").arg(kind, entity.id); });
        }
    }

    template <typename List>
    void checkDescriptions(const List& records, EntityType type, const QString& kind)
    {
        for (const auto& record : records)
            check(record, type, record.description, epanetCommentBytes,
                  [&] { return QStringLiteral("description of %1 %2").arg(kind, record.id); });
    }

    void checkDemandNames(const RecordList<HydraulicNodeJunction>& junctions)
    {
        for (const HydraulicNodeJunction& junction : junctions) {
            for (qsizetype i = 0; i < junction.demands.size(); ++i)
                check(junction, EntityType::Junction, junction.demands.at(i).categoryName, epanetNameBytes, [&] {
                    // The message counts categories from 1. The ID is filled in last, so a "%2"
                    // inside an ID is not taken for a place marker.
                    return QStringLiteral("name of demand category %1 of junction %2").arg(i + 1).arg(junction.id);
                });
        }
    }

    void checkTitles(const NetworkHydraulic& network)
    {
        const QString* lines[] = {&network.titleLine1, &network.titleLine2, &network.titleLine3};
        for (int i = 0; i < 3; ++i)
            check(TitleOwner{network.name, network.uuid}, EntityType::Network, *lines[i], epanetTitleBytes,
                  [i] { return QStringLiteral("title line %1").arg(i + 1); });
    }

    QList<EpanetTextOverrun> found() const { return found_; }

private:
    QList<EpanetTextOverrun> found_;
};

} // namespace

QList<EpanetTextOverrun> epanetTextOverruns(const NetworkHydraulic& network)
{
    Overruns overruns;
    overruns.checkTitles(network);
    visitNodesAndLinks(network, [&](const auto& entities, EntityType type, const QString& kind) {
        overruns.checkMetadata(entities, type, kind);
    });
    overruns.checkDemandNames(network.junctions);
    overruns.checkDescriptions(network.timePatterns, EntityType::Pattern, QStringLiteral("pattern"));
    // The six curve lists share one entity type and one word, so a finding does not tell which
    // list its curve is from.
    overruns.checkDescriptions(network.curvesTankVolume, EntityType::Curve, QStringLiteral("curve"));
    overruns.checkDescriptions(network.curvesPumpHead, EntityType::Curve, QStringLiteral("curve"));
    overruns.checkDescriptions(network.curvesPumpEfficiency, EntityType::Curve, QStringLiteral("curve"));
    overruns.checkDescriptions(network.curvesValveHeadloss, EntityType::Curve, QStringLiteral("curve"));
    overruns.checkDescriptions(network.curvesValveCharacteristic, EntityType::Curve, QStringLiteral("curve"));
    overruns.checkDescriptions(network.curvesGeneric, EntityType::Curve, QStringLiteral("curve"));
    return overruns.found();
}

QList<EpanetTagChange> epanetTagChanges(const NetworkHydraulic& network)
{
    QList<EpanetTagChange> found;
    visitNodesAndLinks(network, [&](const auto& entities, EntityType type, const QString& kind) {
        for (const auto& entity : entities) {
            const std::optional<EpanetTagToken> tag = epanetTagToken(entity.metadata.tags);
            // The changes decide, not the text: a tag of which nothing is left is listed too, with
            // an empty text.
            if (tag && !tag->changes.isEmpty())
                found.append({type, entity.id, entity.uuid, QStringLiteral("tag of %1 %2").arg(kind, entity.id),
                              tag->text, tag->changes});
        }
    });
    return found;
}

/*
 * Checks the node, link, pattern and curve IDs of an opened engine project and decides which of
 * them the model may keep. For each kind, IdCheck reads the IDs through the engine and sorts the
 * defective ones into three lists of kept IDs or a single refused one; an ID without a defect
 * leaves no trace. Once all kinds are through, finish looks up the source lines of the collected
 * IDs in one pass. It then either fails the import with the refused ID or adds at most one warning
 * per list. finish has to run last, because it reports only what the earlier calls collected.
 */
#include "import/epanet_inp_importer_steps.h"
#include "import/epanet_inp_source_text.h"

#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_text_defects.h"
#include "simulation/adapter/epanet_text_encoding.h"

#include <algorithm>
#include <array>

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// One row of the table in checkBuildableIds. countCode and readId must address the same kind of
// object, because checkKind passes every index from 1 to that count to readId.
struct IdKind {
    int countCode;
    int (*readId)(EN_Project, int, char*);
    EntityType entityType;
    const char* name;
};

// An ID the engine read that the model keeps although a network built from
// it cannot hold it.
struct KeptId {
    // Points into the static table of checkBuildableIds, so copies of a KeptId stay valid for the
    // whole check.
    const IdKind* kind;
    QString id;
    // The ID as the engine's own bytes, up to the closing zero. Source lines are searched with
    // these, not with the decoded id, because the tokens of the text are bytes too.
    QByteArray bytes;
};

// The first line that holds each of the IDs as a token, in one pass.
ThrowingHash<QByteArray, const InpSourceLine*> firstLines(const InpSourceText& text, const ThrowingSet<QByteArray>& ids)
{
    ThrowingHash<QByteArray, const InpSourceLine*> found;
    // Lines are walked in file order and an ID already found is skipped, so the earliest line
    // wins. The stored pointers refer to these lines and are usable only as long as the lines
    // live.
    for (const InpSourceLine& line : text.lines()) {
        for (qsizetype i = 0; i < line.tokens.size(); ++i) {
            const QByteArrayView view = line.tokens.at(i);
            // The lookup key wraps the token's bytes without copying them. The key that is stored
            // is a real copy, so the hash does not depend on the view.
            const QByteArray token = QByteArray::fromRawData(view.data(), view.size());
            if (ids.contains(token) && !found.contains(token))
                found.insert(view.toByteArray(), &line);
        }
        // Stops once every wanted ID has its line. With nothing wanted, that is after the first
        // line.
        if (found.size() == ids.size())
            break;
    }
    return found;
}

// Why a network built from the model cannot hold a kept ID, for one and
// for many.
struct KeptIdProblem {
    const char* one;
    const char* many;
};

constexpr KeptIdProblem tooLongInUtf8{"is longer than 31 bytes in UTF-8", "are longer than 31 bytes in UTF-8"};
constexpr KeptIdProblem undefinedByte{
    "holds a byte that stands for no character in the Windows-1252 code page, kept as an invisible control "
    "character",
    "hold a byte that stands for no character in the Windows-1252 code page, kept as an invisible control "
    "character"};

constexpr KeptIdProblem unicodeLineBreak{
    "holds a character that Unicode counts as a line break and the engine reads as part of the ID",
    "hold a character that Unicode counts as a line break and the engine reads as part of the ID"};

QString quoted(const KeptId& kept)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(kept.kind->name), visibleEpanetText(kept.id));
}

// One warning, whatever the number of such IDs: the first few with their
// lines, and a count of the rest.
void warnKeptIds(const QList<KeptId>& ids, const KeptIdProblem& problem,
                 const ThrowingHash<QByteArray, const InpSourceLine*>& lines, EpanetResultImport& result)
{
    if (ids.isEmpty())
        return;
    const auto lineOf = [&lines](const KeptId& kept) {
        // An ID that matched no token has no line here, and the message then goes without a line
        // number.
        const InpSourceLine* line = lines.value(kept.bytes);
        return line ? QStringLiteral(" (line %1)").arg(line->lineNumber) : QString();
    };
    const QString consequence = QStringLiteral("which a network built from the model cannot hold, so runs and "
                                               "exports need %1 renamed")
                                    .arg(ids.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    if (ids.size() == 1) {
        const KeptId& kept = ids.constFirst();
        // One arg call fills all the placeholders, so an ID that itself contains text like %3 is
        // not taken for a placeholder.
        appendImportWarning(result,
                            QStringLiteral("The %1 ID \"%2\" %3%4, %5")
                                .arg(QLatin1String(kept.kind->name), visibleEpanetText(kept.id),
                                     QLatin1String(problem.one), lineOf(kept), consequence),
                            kept.kind->entityType);
        return;
    }
    // Several IDs can be of different kinds, so each is named with its kind and the warning goes
    // to the network instead of one entity type.
    const QString named = epanetFirstFew(ids, [&](const KeptId& kept) { return quoted(kept) + lineOf(kept); });
    appendImportWarning(result,
                        QStringLiteral("%1 IDs %2, %3: %4")
                            .arg(QString::number(ids.size()), QLatin1String(problem.many), consequence,
                                 named),
                        EntityType::Network);
}

// The engine reads these characters as part of an ID; the model keeps
// them, and a run or an export asks for the ID to be renamed.
bool isKeptInvisible(QChar c)
{
    return isEpanetUndefinedByteCharacter(c.unicode()) || isEpanetUnicodeLineBreak(c.unicode());
}

bool holds(const QString& id, bool (*kind)(char16_t))
{
    return std::any_of(id.cbegin(), id.cend(), [kind](QChar c) { return kind(c.unicode()); });
}

// Recognises the length defect by its text: a probe of engineIdBufferSize plain letters is too
// long and nothing else, so its message is the one to compare with. The probe is built once. This
// relies on the message being the same for every overlong ID.
bool isLengthDefect(const QString& defect)
{
    static const QString length = epanetIdDefect(QString(engineIdBufferSize, QLatin1Char('x')));
    return defect == length;
}

// The IDs of the engine's project, each sorted into kept and refused.
class IdCheck {
public:
    // Returns a failed status only when the engine cannot be read. A refused ID leaves the status
    // good and is reported by finish; after it no further ID is read, neither of this kind nor of
    // a later one.
    HydraulicSimulationStatus checkKind(const EpanetProject& project, const IdKind& kind)
    {
        int count = 0;
        HydraulicSimulationStatus status =
            readCount(project, kind.countCode, QStringLiteral("EN_getcount"),
                      QStringLiteral("Failed to read an EPANET object count"), kind.entityType, count);
        for (int index = 1; status.ok && !refused_ && index <= count; ++index) {
            // A fresh zeroed buffer for each ID, so nothing of a longer previous ID can remain
            // behind a shorter one.
            std::array<char, engineIdBufferSize> buffer{};
            status = readFailure(project, kind.readId(project.handle(), index, buffer.data()),
                                 QStringLiteral("EN_get%1id").arg(QLatin1String(kind.name)),
                                 QStringLiteral("Failed to read an EPANET ID"), kind.entityType);
            if (status.ok)
                sort(KeptId{&kind, project.textFromEngine(buffer.data(), buffer.size()), QByteArray(buffer.data())});
        }
        return status;
    }

    // The first refused ID fails the import; the kept ones are warned.
    HydraulicSimulationStatus finish(const InpSourceText& text, EpanetResultImport& result) const
    {
        ThrowingSet<QByteArray> wanted;
        for (const QList<KeptId>* list : {&tooLong_, &undefined_, &lineBreaks_}) {
            for (const KeptId& kept : *list)
                wanted.insert(kept.bytes);
        }
        // The refused ID is searched for as well, so that the failure can quote its line.
        if (refused_)
            wanted.insert(refused_->bytes);
        const ThrowingHash<QByteArray, const InpSourceLine*> lines = firstLines(text, wanted);
        // A refusal comes before the warnings: when the import fails, the kept IDs are not
        // reported.
        if (refused_)
            return refusal(*refused_, lines.value(refused_->bytes), text);
        warnKeptIds(tooLong_, tooLongInUtf8, lines, result);
        warnKeptIds(undefined_, undefinedByte, lines, result);
        warnKeptIds(lineBreaks_, unicodeLineBreak, lines, result);
        return makeEpanetSuccess();
    }

private:
    // Tests a defective ID a second time without its invisible characters. If a defect other than
    // length remains, the ID is refused: "A B" has nothing to remove, keeps its blank and is
    // refused. An ID that is sound apart from a Unicode line break inside it is kept and listed.
    void sort(const KeptId& kept)
    {
        const QString defect = epanetIdDefect(kept.id);
        if (defect.isEmpty())
            return;
        QString bare = kept.id;
        // removeIf changes bare in place, so a smaller size means that something invisible was
        // removed. Otherwise the first defect still applies.
        const bool invisible = bare.removeIf(isKeptInvisible).size() != kept.id.size();
        const QString bareDefect = invisible ? epanetIdDefect(bare) : defect;
        if (!bareDefect.isEmpty() && !isLengthDefect(bareDefect)) {
            refused_ = kept;
            return;
        }
        // The three tests are independent, so one ID can be in several lists and be named in
        // several warnings.
        if (holds(kept.id, isEpanetUndefinedByteCharacter))
            undefined_.append(kept);
        if (holds(kept.id, isEpanetUnicodeLineBreak))
            lineBreaks_.append(kept);
        // A size equal to the buffer is already too long, since the closing zero needs a byte. The
        // length can grow on the way: twenty letters "é" take 20 bytes in Windows-1252 but 40 in
        // UTF-8.
        if (kept.id.toUtf8().size() >= qsizetype(engineIdBufferSize))
            tooLong_.append(kept);
    }

    // The line may be null when no token matched the ID; the failure then comes without the detail
    // that quotes the line.
    static HydraulicSimulationStatus refusal(const KeptId& kept, const InpSourceLine* line, const InpSourceText& text)
    {
        HydraulicSimulationStatus status = importFailure(
            kept.kind->entityType, kept.id, QUuid(),
            QStringLiteral("The %1 ID \"%2\" holds a blank, a ';', a leading '\"' or a control "
                           "character, which a network built from the model cannot hold")
                .arg(QLatin1String(kept.kind->name), visibleEpanetText(kept.id)));
        if (line)
            status.details.append(QStringLiteral("Line %1: %2")
                                      .arg(line->lineNumber)
                                      .arg(visibleEpanetText(text.decode(line->raw).trimmed())));
        return status;
    }

    QList<KeptId> tooLong_;
    QList<KeptId> undefined_;
    QList<KeptId> lineBreaks_;
    // Set by the first refused ID and never replaced, because checkKind stops reading IDs as soon
    // as it holds a value.
    std::optional<KeptId> refused_;
};

} // namespace

// A failed engine read returns at once, before any warning is added to the result, because
// warnings are written only in finish.
HydraulicSimulationStatus checkBuildableIds(const EpanetProject& project, const InpSourceText& text,
                                            EpanetResultImport& result)
{
    static const IdKind kinds[] = {
        {EN_NODECOUNT, EN_getnodeid, EntityType::Node, "node"},
        {EN_LINKCOUNT, EN_getlinkid, EntityType::Link, "link"},
        {EN_PATCOUNT, EN_getpatternid, EntityType::Pattern, "pattern"},
        {EN_CURVECOUNT, EN_getcurveid, EntityType::Curve, "curve"},
    };
    IdCheck check;
    for (const IdKind& kind : kinds) {
        const HydraulicSimulationStatus status = check.checkKind(project, kind);
        if (!status.ok)
            return status;
    }
    return check.finish(text, result);
}

} // namespace epanet_inp_import

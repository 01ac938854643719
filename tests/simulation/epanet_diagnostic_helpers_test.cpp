/*
 * Tests how engine statuses become diagnostics and how diagnostics are merged into a list without
 * repeats. The cases start from one sample diagnostic and change single fields, so a result can be
 * traced to the field that differs. Merging is checked one by one, over a range, from a checkpoint
 * and through an index, mostly by comparing the message lists that diagnosticMessages returns.
 */
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include "diagnostic_messages.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <functional>

using namespace HydraulicSimulationStatusEnums;
using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

// The UUID is a fixed string so that two calls give equivalent diagnostics. With a fresh UUID per
// call, the tests that expect a repeat to be recognised would fail. The two detail lines let the
// tests change their order and count.
HydraulicSimulationDiagnostic sample(Severity severity = Severity::Warning)
{
    HydraulicSimulationStatus status = makeEpanetStatus(
        Stage::RunHydraulics, Operation::AdvanceHydraulics, EntityType::Pipe, QStringLiteral("P1"),
        QUuid::fromString(QStringLiteral("{6f1c1f4e-6c6a-4d43-9d7c-0b1d8f1e2a33}")),
        QStringLiteral("Pipe P1 failed"));
    status.details = {QStringLiteral("first"), QStringLiteral("second")};
    status.backendCode = 6;
    status.backendFunction = QStringLiteral("EN_nextH");
    status.backendMessage = QStringLiteral("WARNING: System has negative pressures.");
    return diagnosticFromStatus(status, severity);
}

// The message counts in the comparison, so changing it alone makes an entry distinct; two calls
// with the same text give a repeat.
HydraulicSimulationDiagnostic withMessage(const QString& message)
{
    HydraulicSimulationDiagnostic diagnostic = sample();
    diagnostic.message = message;
    return diagnostic;
}

// The text equals the position, so numbered(3) holds "0", "1" and "2" and an expected list shows
// which positions were taken.
QList<HydraulicSimulationDiagnostic> numbered(int count)
{
    QList<HydraulicSimulationDiagnostic> list;
    for (int i = 0; i < count; ++i)
        list.append(withMessage(QString::number(i)));
    return list;
}

} // namespace

TEST(EpanetDiagnosticFromStatus, CopiesEveryFieldButOk)
{
    HydraulicSimulationStatus status = makeEpanetStatus(
        Stage::ReadResults, Operation::ReadNodeResult, EntityType::Junction, QStringLiteral("J7"),
        QUuid::createUuid(), QStringLiteral("no result"));
    status.property = Property::Pressure;
    status.entityIndex = 7;
    status.details = {QStringLiteral("line")};
    status.backendCode = 203;
    status.backendFunction = QStringLiteral("EN_getnodevalue");
    status.backendMessage = QStringLiteral("Error 203: function call contains undefined node");

    // The severity comes from the argument, not from the backend code: Fatal is asked for and must
    // come back although the code is 203.
    const HydraulicSimulationDiagnostic d = diagnosticFromStatus(status, Severity::Fatal);
    EXPECT_EQ(d.severity, Severity::Fatal);
    EXPECT_EQ(d.stage, status.stage);
    EXPECT_EQ(d.operation, status.operation);
    EXPECT_EQ(d.property, Property::Pressure);
    EXPECT_EQ(d.entityType, status.entityType);
    EXPECT_EQ(d.entityId, status.entityId);
    EXPECT_EQ(d.entityUuid, status.entityUuid);
    EXPECT_EQ(d.entityIndex, 7);
    EXPECT_EQ(d.message, status.message);
    EXPECT_EQ(d.details, status.details);
    EXPECT_EQ(d.backend, QStringLiteral("EPANET"));
    EXPECT_EQ(d.backendCode, 203);
    EXPECT_EQ(d.backendFunction, status.backendFunction);
    EXPECT_EQ(d.backendMessage, status.backendMessage);
}

// Codes 1 to 99 are warnings. The cases sit on the borders: 0 and 100 just outside give Error, and
// so does -1. Starting from a success status shows that the code alone decides.
TEST(EpanetDiagnosticFromStatus, SeverityFollowsTheEngineCode)
{
    const std::pair<int, Severity> cases[] = {
        {0, Severity::Error}, {1, Severity::Warning}, {99, Severity::Warning},
        {100, Severity::Error}, {-1, Severity::Error},
    };
    for (const auto& [code, severity] : cases) {
        HydraulicSimulationStatus status = makeEpanetSuccess();
        status.backendCode = code;
        EXPECT_EQ(epanetDiagnosticFromStatus(status).severity, severity) << code;
    }
}

// Each case changes one field of the sample and states whether the pair still counts as the same
// finding. Severity, property, entity id, entity index and backend may differ. The message case
// differs in letter case alone, so the comparison must be case-sensitive.
TEST(EpanetDiagnosticsEquivalent, ComparesTheFindingNotItsPresentation)
{
    using Change = std::function<void(HydraulicSimulationDiagnostic&)>;
    struct Case {
        const char* what;
        Change change;
        bool equivalent;
    };
    const Case cases[] = {
        {"severity", [](auto& d) { d.severity = Severity::Error; }, true},
        {"property", [](auto& d) { d.property = Property::Flow; }, true},
        {"entity id", [](auto& d) { d.entityId = QStringLiteral("P2"); }, true},
        {"backend", [](auto& d) { d.backend = QStringLiteral("other"); }, true},
        {"entity index", [](auto& d) { d.entityIndex = 4; }, true},
        {"stage", [](auto& d) { d.stage = Stage::RunQuality; }, false},
        {"operation", [](auto& d) { d.operation = Operation::RunHydraulics; }, false},
        {"entity uuid", [](auto& d) { d.entityUuid = QUuid(); }, false},
        {"entity type", [](auto& d) { d.entityType = EntityType::Link; }, false},
        {"backend code", [](auto& d) { d.backendCode = 1; }, false},
        {"backend function", [](auto& d) { d.backendFunction = QStringLiteral("EN_runH"); },
         false},
        {"message", [](auto& d) { d.message = QStringLiteral("pipe p1 failed"); }, false},
        {"one detail line", [](auto& d) { d.details[1] = QStringLiteral("other"); }, false},
        {"detail order",
         [](auto& d) { d.details = {QStringLiteral("second"), QStringLiteral("first")}; }, false},
        {"detail count", [](auto& d) { d.details.removeLast(); }, false},
        {"backend message", [](auto& d) { d.backendMessage.clear(); }, false},
    };
    for (const Case& c : cases) {
        HydraulicSimulationDiagnostic changed = sample();
        c.change(changed);
        EXPECT_EQ(epanetDiagnosticsEquivalent(sample(), changed), c.equivalent) << c.what;
        // Asked the other way round as well, since the answer must not depend on which diagnostic
        // comes first.
        EXPECT_EQ(epanetDiagnosticsEquivalent(changed, sample()), c.equivalent) << c.what;
    }
}

TEST(AppendEpanetDiagnosticIfUnique, KeepsTheListedOneAndItsPlace)
{
    QList<HydraulicSimulationDiagnostic> target{withMessage("a"), sample()};
    HydraulicSimulationDiagnostic repeated = sample();
    // The entity id is left out of the comparison, so this is still a repeat. Finding "P1"
    // afterwards proves that the listed entry was kept and not overwritten.
    repeated.entityId = QStringLiteral("renamed");
    appendEpanetDiagnosticIfUnique(target, repeated);
    ASSERT_EQ(target.size(), 2);
    EXPECT_EQ(target[1].entityId, QStringLiteral("P1"));

    appendEpanetDiagnosticIfUnique(target, withMessage("b"));
    EXPECT_EQ(diagnosticMessages(target), QStringList({"a", "Pipe P1 failed", "b"}));
}

// An error merged after an equal-looking warning must not vanish behind it.
TEST(AppendEpanetDiagnosticIfUnique, NeverDowngradesAnError)
{
    QList<HydraulicSimulationDiagnostic> target{withMessage("a"), sample(Severity::Warning)};
    // The repeat adds no entry but raises the listed one from Warning to Error in place. The lower
    // severities that follow must leave it there, and Fatal raises it again.
    appendEpanetDiagnosticIfUnique(target, sample(Severity::Error));
    ASSERT_EQ(target.size(), 2);
    EXPECT_EQ(target[1].severity, Severity::Error);

    appendEpanetDiagnosticIfUnique(target, sample(Severity::Warning));
    appendEpanetDiagnosticIfUnique(target, sample(Severity::Info));
    ASSERT_EQ(target.size(), 2);
    EXPECT_EQ(target[1].severity, Severity::Error);

    appendEpanetDiagnosticIfUnique(target, sample(Severity::Fatal));
    EXPECT_EQ(target[1].severity, Severity::Fatal);
    EXPECT_EQ(target[0].severity, Severity::Warning);
}

// The range includes first and excludes last: 1 to 2 gives "1", and 2 to 2 gives nothing. A
// negative first counts as 0, a negative last means up to the end, and a last of 100 is cut to the
// size of 3. The "x" shows that existing entries stay in front.
TEST(AppendEpanetDiagnostics, ClampsTheRange)
{
    struct Case {
        qint64 first;
        qint64 last;
        QStringList expected;
    };
    const Case cases[] = {
        {-5, -1, {"x", "0", "1", "2"}},
        {1, 2, {"x", "1"}},
        {2, 2, {"x"}},
        {3, 1, {"x"}},
        {0, 100, {"x", "0", "1", "2"}},
        {5, 100, {"x"}},
    };
    for (const Case& c : cases) {
        QList<HydraulicSimulationDiagnostic> target{withMessage("x")};
        appendEpanetDiagnostics(target, numbered(3), c.first, c.last);
        EXPECT_EQ(diagnosticMessages(target), c.expected) << c.first << ".." << c.last;
    }
}

TEST(AppendEpanetDiagnostics, SkipsWhatIsAlreadyListed)
{
    QList<HydraulicSimulationDiagnostic> target{withMessage("1")};
    QList<HydraulicSimulationDiagnostic> source = numbered(3);
    // The second "0" repeats an entry that the same call has just added, so entries must be
    // compared with the growing target and not with its state at the start.
    source.append(withMessage("0"));
    appendEpanetDiagnostics(target, source, 0, -1);
    EXPECT_EQ(diagnosticMessages(target), QStringList({"1", "0", "2"}));
}

TEST(EpanetDiagnosticCheckpoint, MergesOnlyWhatCameAfterIt)
{
    QList<HydraulicSimulationDiagnostic> source = numbered(3);
    // Remembers that three entries exist, so appendSince starts at position 3 and takes "3" and
    // "4".
    const EpanetDiagnosticCheckpoint checkpoint(source);
    source.append(withMessage("3"));
    source.append(withMessage("4"));

    QList<HydraulicSimulationDiagnostic> target;
    checkpoint.appendSince(target, source);
    EXPECT_EQ(diagnosticMessages(target), QStringList({"3", "4"}));

    // A source that shrank below the checkpoint gives nothing.
    const EpanetDiagnosticCheckpoint later(numbered(5));
    QList<HydraulicSimulationDiagnostic> untouched;
    later.appendSince(untouched, numbered(3));
    EXPECT_TRUE(untouched.isEmpty());
}

// The index must give the scan's outcome: same list, same order, same
// raised severities, also for lists that others append to in between.
TEST(EpanetDiagnosticIndex, AnswersAsTheScanDoes)
{
    HydraulicSimulationDiagnostic renamed = sample(Severity::Error);
    renamed.entityId = QStringLiteral("renamed");
    HydraulicSimulationDiagnostic otherDetail = sample(Severity::Fatal);
    otherDetail.details[1] = QStringLiteral("other");
    const QList<HydraulicSimulationDiagnostic> incoming{
        withMessage("b"), renamed, withMessage("a"), otherDetail, withMessage("b"), sample(Severity::Info)};
    // The listed warning appears twice already: only the first is raised.
    const QList<HydraulicSimulationDiagnostic> start{withMessage("a"), sample(), sample()};

    QList<HydraulicSimulationDiagnostic> scanned = start;
    QList<HydraulicSimulationDiagnostic> indexed = start;
    EpanetDiagnosticIndex index;
    for (qsizetype i = 0; i < incoming.size(); ++i) {
        appendEpanetDiagnosticIfUnique(scanned, incoming[i]);
        index.appendIfUnique(indexed, incoming[i]);
        if (i == 2) {
            // Appended past the index, then offered through it.
            scanned.append(withMessage("c"));
            indexed.append(withMessage("c"));
            appendEpanetDiagnosticIfUnique(scanned, withMessage("c"));
            index.appendIfUnique(indexed, withMessage("c"));
        }
    }
    EXPECT_EQ(diagnosticMessages(indexed), diagnosticMessages(scanned));
    // Three entries at the start plus "b", "c" and the one with the other detail make six. The
    // renamed error raises position 1 and is not added; the repeated "a" and "b" and the Info
    // sample change nothing.
    ASSERT_EQ(indexed.size(), 6);
    for (qsizetype i = 0; i < scanned.size(); ++i)
        EXPECT_EQ(indexed[i].severity, scanned[i].severity) << i;
    EXPECT_EQ(indexed[1].severity, Severity::Error);
    EXPECT_EQ(indexed[2].severity, Severity::Warning);

    // A list that shrank is indexed afresh.
    indexed = {withMessage("z")};
    // "a" was in the longer list, so an index that kept its old entries would take it for a
    // repeat. It must be added, while "z", which was put in without the index, must be recognised.
    index.appendIfUnique(indexed, withMessage("a"));
    index.appendIfUnique(indexed, withMessage("z"));
    EXPECT_EQ(diagnosticMessages(indexed), QStringList({"z", "a"}));
}

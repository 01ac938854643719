/*
 * Checks how the inspector's error and warning groups present the diagnostics of a simulation run.
 * DiagnosticsFixture holds a model with two junctions, and storeRun() puts a result timeline with
 * chosen diagnostics into it, before or after an inspector is built. The helpers then find a group
 * by the start of its title and read its label as raw HTML, for colours, or as plain text, for
 * what a user would see.
 */
#include "inspector_results_test_support.h"
#include "qstring_printer.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using namespace results_test;
using Kind = InfrastructureEntity;
using Severity = HydraulicSimulationDiagnosticSeverity;

struct DiagnosticsFixture {
    DiagnosticsFixture()
    {
        junction = data.addJunction(at(1.0));
        other = data.addJunction(at(2.0));
    }

    // Replaces the timeline of an earlier call, so a test can store several runs in turn. The two
    // empty results give the time index somewhere to go: SteppingTimeLeavesTheGroupsAlone moves to
    // index 1.
    void storeRun(const QList<HydraulicSimulationDiagnostic>& diagnostics,
        const HydraulicSimulationStatus& status = {})
    {
        HydraulicSimulationResultTimeline timeline;
        timeline.validity = status.ok ? 0 : 2;
        timeline.status = status;
        timeline.diagnostics = diagnostics;
        timeline.results = {HydraulicSimulationResult {}, HydraulicSimulationResult {}};
        data.setSimulationResultTimeline(timeline);
    }

    HydraulicData data;
    QUuid junction;
    QUuid other;
};

HydraulicSimulationDiagnostic diagnostic(Severity severity, const QUuid& entity,
    const QString& message)
{
    HydraulicSimulationDiagnostic d;
    d.severity = severity;
    d.entityUuid = entity;
    d.message = message;
    return d;
}

// The error or warning group, whatever count its title carries.
GroupBoxCollapsible* diagnosticsGroup(EntityInspectorWidget& inspector, bool errors)
{
    // The singular is a prefix of the plural, so this stem matches both "Simulation Error" and
    // "Simulation Errors (2)".
    const QString stem = errors ? QStringLiteral("Simulation Error") : QStringLiteral("Simulation Warning");
    QVBoxLayout* column = inspector.layoutOverview();
    for (int i = 0; i < column->count(); ++i) {
        // A layout item that is a spacer or a nested layout has no widget; the cast then yields
        // null and the item is skipped. Hidden groups are still found, so callers can check
        // isHidden().
        auto* box = qobject_cast<GroupBoxCollapsible*>(column->itemAt(i)->widget());
        if (box && box->title().startsWith(stem))
            return box;
    }
    return nullptr;
}

QString html(EntityInspectorWidget& inspector, bool errors)
{
    return diagnosticsGroup(inspector, errors)->findChild<QLabel*>()->text();
}

// Parsing the HTML turns escaped characters back into text and drops real tags. Model text that
// had not been escaped, such as "<y>", would be taken for a tag and go missing from the result.
QString plainText(EntityInspectorWidget& inspector, bool errors)
{
    QTextDocument document;
    document.setHtml(html(inspector, errors));
    return document.toPlainText();
}

TEST(EntityInspectorDiagnosticsTest, GroupsStayHiddenWithoutDiagnosticsForTheEntity)
{
    DiagnosticsFixture f;
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);
    ASSERT_NE(diagnosticsGroup(inspector, true), nullptr);
    EXPECT_TRUE(diagnosticsGroup(inspector, true)->isHidden());

    // The inspector already exists, so this also covers a run arriving later. The warning belongs
    // to the other junction, and an Info entry appears in neither group even though it names this
    // one.
    f.storeRun({diagnostic(Severity::Warning, f.other, "elsewhere"),
        diagnostic(Severity::Info, f.junction, "just so you know")});

    EXPECT_TRUE(diagnosticsGroup(inspector, true)->isHidden());
    EXPECT_TRUE(diagnosticsGroup(inspector, false)->isHidden());
}

TEST(EntityInspectorDiagnosticsTest, ModelTextIsShownLiterallyWithItsContext)
{
    DiagnosticsFixture f;
    // The fields carry "<", ">" and "&" in different places, so text inserted without escaping
    // would show up as lost characters in the plain text.
    HydraulicSimulationDiagnostic d = diagnostic(Severity::Warning, f.junction, "a<b & c");
    d.stage = HydraulicSimulationStatusEnums::Stage::RunHydraulics;
    d.operation = HydraulicSimulationStatusEnums::Operation::OpenHydraulics;
    d.backend = "engine<1>";
    d.backendCode = 6;
    d.backendMessage = "x & <y>";
    d.details = {"first <li>", "second"};
    f.storeRun({d});
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);

    EXPECT_FALSE(diagnosticsGroup(inspector, false)->isHidden());
    EXPECT_EQ(diagnosticsGroup(inspector, false)->title(), QStringLiteral("Simulation Warning"));
    const QString text = plainText(inspector, false);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Warning\na<b & c\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Stage: RunHydraulics \u00b7 Operation: OpenHydraulics \u00b7 Backend: engine<1> \u00b7 "
        "Backend code: 6")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Backend message: x & <y>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("first <li>"))) << text.toStdString();
    // The colour exists only in the markup, so it is checked in the HTML and not in the plain
    // text.
    EXPECT_TRUE(html(inspector, false).contains(QStringLiteral("color:#c77800")));
}

TEST(EntityInspectorDiagnosticsTest, TitleCountsSeveralDiagnostics)
{
    DiagnosticsFixture f;
    // Fatal and Error share one group, so these two give "Simulation Errors (2)". The warnings are
    // mixed in between to check that entries are sorted into their groups by severity.
    HydraulicSimulationDiagnostic fatal = diagnostic(Severity::Fatal, f.junction, QString());
    fatal.backendMessage = "same";
    HydraulicSimulationDiagnostic echoed = diagnostic(Severity::Error, f.junction, "same");
    echoed.backendMessage = "same";
    f.storeRun({diagnostic(Severity::Warning, f.junction, "one"), fatal,
        diagnostic(Severity::Warning, f.junction, "two"), echoed});
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);

    EXPECT_EQ(diagnosticsGroup(inspector, false)->title(), QStringLiteral("Simulation Warnings (2)"));
    EXPECT_EQ(plainText(inspector, false).count(QStringLiteral("Warning\n")), 2);
    EXPECT_EQ(diagnosticsGroup(inspector, true)->title(), QStringLiteral("Simulation Errors (2)"));
    const QString errors = plainText(inspector, true);
    // The fatal one has no message of its own; the echoed back-end text is not repeated.
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Fatal\nSimulation error\nBackend message: same")))
        << errors.toStdString();
    // The fatal entry shows "same" once, as its back-end message, and the echoed entry once, as
    // its own message. Repeating the echoed back-end text would make the count 3.
    EXPECT_EQ(errors.count(QStringLiteral("same")), 2) << errors.toStdString();
}

TEST(EntityInspectorDiagnosticsTest, AFailedRunNamingTheEntityStandsInForMissingErrors)
{
    HydraulicSimulationStatus failed;
    failed.ok = false;
    failed.message = "Pipe has no length";
    DiagnosticsFixture f;
    failed.entityUuid = f.junction;
    // Without a listed error, the message of the failed status appears as an "Error" entry. With
    // one, the listed entry is shown alone, so the same failure is not reported twice and the
    // title stays in the singular both times.
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        QList<HydraulicSimulationDiagnostic> diagnostics;
        if (listed)
            diagnostics.append(diagnostic(Severity::Fatal, f.junction, "listed"));
        f.storeRun(diagnostics, failed);
        ResultsInspector inspector(&f.data, Kind::Junction, f.junction);

        EXPECT_EQ(diagnosticsGroup(inspector, true)->title(), QStringLiteral("Simulation Error"));
        EXPECT_EQ(plainText(inspector, true).trimmed(),
            listed ? QStringLiteral("Fatal\nlisted") : QStringLiteral("Error\nPipe has no length"));
    }
}

TEST(EntityInspectorDiagnosticsTest, OnlyTheEditedEntityIsMarkedOutdated)
{
    DiagnosticsFixture f;
    f.storeRun({diagnostic(Severity::Error, f.junction, "edited"),
        diagnostic(Severity::Error, f.other, "untouched")});
    ResultsInspector edited(&f.data, Kind::Junction, f.junction);
    ResultsInspector untouched(&f.data, Kind::Junction, f.other);
    // Taken before the edit, so the later comparison shows that the other junction's group did not
    // change in any character.
    const QString untouchedBefore = html(untouched, true);

    // Changing the id after the run counts as an edit of this junction. Its diagnostic stays
    // visible but gains a notice, and its heading turns from red to grey.
    ASSERT_TRUE(f.data.setNodeId(f.junction, QStringLiteral("J1")));

    EXPECT_TRUE(plainText(edited, true).startsWith(QStringLiteral(
        "Outdated diagnostic \u2014 this entity has been edited since this simulation.")));
    EXPECT_TRUE(html(edited, true).contains(QStringLiteral("color:#808080; font-weight:600;\">Error")));
    EXPECT_FALSE(html(edited, true).contains(QStringLiteral("#d00000")));
    EXPECT_EQ(html(untouched, true), untouchedBefore);
    EXPECT_TRUE(untouchedBefore.contains(QStringLiteral("#d00000")));
}

TEST(EntityInspectorDiagnosticsTest, SteppingTimeLeavesTheGroupsAlone)
{
    DiagnosticsFixture f;
    f.storeRun({diagnostic(Severity::Warning, f.junction, "first")});
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);
    QLabel* label = diagnosticsGroup(inspector, false)->findChild<QLabel*>();
    // Any refresh of the group would overwrite this text, so finding it unchanged after the time
    // step proves that the label was left alone.
    label->setText(QStringLiteral("marker"));

    ASSERT_TRUE(f.data.setCurrentSimulationResultIndex(1));

    EXPECT_EQ(label->text(), QStringLiteral("marker"));
    // Control step: a timeline change does rewrite the same label, at once and without running the
    // event loop. Without it, the check above would also pass if the label were never refreshed at
    // all.
    emit f.data.signalSimulationResultTimelineChanged(true);
    EXPECT_NE(label->text(), QStringLiteral("marker"));
}

} // namespace

/*
 * Checks how an EPANET return code becomes a status or a diagnostic, and how the engine handle
 * behind an EpanetProject comes into being. The return-code tests feed chosen numbers to
 * processEpanetReturnCode without making the engine call they name, so a project that was never
 * created is enough. An error lands in the returned status, a warning in the project's
 * diagnostics, and two helpers compare the fields. The lifecycle tests work with the real engine
 * through create() and openInput(), either of which makes the handle.
 */
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QUuid>

using namespace HydraulicSimulationStatusEnums;

namespace {

const QUuid pipeUuid = QUuid::fromString(QStringLiteral("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"));

// Passes code on as if EN_addlink had returned it; no link is added. A const project is enough
// because diagnostics can be added through it.
HydraulicSimulationStatus processPipeCode(const EpanetProject& project, int code)
{
    return processEpanetReturnCode(project, code, Stage::AddPipe, Operation::AddLink,
                                   QStringLiteral("EN_addlink"), EntityType::Pipe,
                                   QStringLiteral("P1"), pipeUuid,
                                   QStringLiteral("Failed to add pipe"));
}

// Statuses and diagnostics are separate types with the same field names, so a generic parameter
// serves both. Callers check ok or severity themselves.
void expectCallFields(const auto& record, int code, const QString& engineText)
{
    EXPECT_EQ(record.stage, Stage::AddPipe);
    EXPECT_EQ(record.operation, Operation::AddLink);
    EXPECT_EQ(record.property, Property::None);
    EXPECT_EQ(record.entityType, EntityType::Pipe);
    EXPECT_EQ(record.entityId, QStringLiteral("P1"));
    EXPECT_EQ(record.entityUuid, pipeUuid);
    EXPECT_EQ(record.message, QStringLiteral("Failed to add pipe"));
    EXPECT_TRUE(record.details.isEmpty());
    EXPECT_EQ(record.backend, QStringLiteral("EPANET"));
    EXPECT_EQ(record.backendCode, code);
    EXPECT_EQ(record.backendFunction, QStringLiteral("EN_addlink"));
    EXPECT_EQ(record.backendMessage, engineText);
}

// A success carries none of the context passed in: processPipeCode hands over AddPipe and P1, yet
// stage and entity type must come back as None. The backend name is still filled in.
void expectPlainSuccess(const HydraulicSimulationStatus& status)
{
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.stage, Stage::None);
    EXPECT_EQ(status.entityType, EntityType::None);
    EXPECT_EQ(status.backend, QStringLiteral("EPANET"));
    EXPECT_EQ(status.backendCode, 0);
    EXPECT_TRUE(status.backendFunction.isEmpty());
    EXPECT_TRUE(status.message.isEmpty());
}

} // namespace

// The rows sit at the borders: 99 is still a warning, 100 is already an error, and -1 shows that a
// negative code is an error and not a success.
TEST(EpanetReturnCode, SplitsSuccessWarningsAndErrors)
{
    struct Case {
        int code;
        bool warning;
        bool error;
        const char* engineText;
    };
    // Where the engine has no text for a code, as for 99, 100 and -1, the message ends after the
    // colon and one space.
    const Case cases[] = {
        {0, false, false, ""},
        {6, true, false, "WARNING: System has negative pressures."},
        {99, true, false, "Error 99: "},
        {100, false, true, "Error 100: "},
        {101, false, true, "Error 101: insufficient memory available"},
        {203, false, true, "Error 203: function call contains undefined node"},
        {-1, false, true, "Error -1: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(isEpanetWarningCode(c.code), c.warning);
        EXPECT_EQ(isEpanetErrorCode(c.code), c.error);

        // A new project per code starts with an empty list, so one warning means exactly one
        // entry.
        EpanetProject project;
        const HydraulicSimulationStatus status = processPipeCode(project, c.code);
        if (c.code == 0) {
            expectPlainSuccess(status);
            EXPECT_TRUE(project.diagnostics().isEmpty());
        } else if (c.warning) {
            // The call counts as done; only the project's list keeps the warning.
            expectPlainSuccess(status);
            ASSERT_EQ(project.diagnostics().size(), 1);
            const HydraulicSimulationDiagnostic& warning = project.diagnostics().first();
            EXPECT_EQ(warning.severity, HydraulicSimulationDiagnosticSeverity::Warning);
            expectCallFields(warning, c.code, QString::fromUtf8(c.engineText));
        } else {
            EXPECT_FALSE(status.ok);
            expectCallFields(status, c.code, QString::fromUtf8(c.engineText));
            EXPECT_TRUE(project.diagnostics().isEmpty());
        }
    }
}

// Uses the overload with no uuid argument. Code 302 is handed in, no file is opened, and the text
// is looked up from the code alone.
TEST(EpanetReturnCode, ErrorWithoutUuidCarriesANullUuid)
{
    EpanetProject project;
    const HydraulicSimulationStatus status = processEpanetReturnCode(
        project, 302, Stage::OpenInput, Operation::OpenInput, QStringLiteral("EN_open"),
        EntityType::Project, QStringLiteral("a.inp"), QStringLiteral("Failed"));
    EXPECT_FALSE(status.ok);
    EXPECT_TRUE(status.entityUuid.isNull());
    EXPECT_EQ(status.backendMessage, QStringLiteral("Error 302: cannot open input file"));
}

// These statuses report failures found without an engine call, so ok is false while backendCode is
// 0. Success must therefore be read from ok and not from the code.
TEST(EpanetStatus, ConstructorsFillOnlyTheirFields)
{
    const HydraulicSimulationStatus status =
        makeEpanetStatus(Stage::BuildNetwork, Operation::AddNode, EntityType::Junction,
                         QStringLiteral("J1"), pipeUuid, QStringLiteral("bad junction"));
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.stage, Stage::BuildNetwork);
    EXPECT_EQ(status.operation, Operation::AddNode);
    EXPECT_EQ(status.property, Property::None);
    EXPECT_EQ(status.entityType, EntityType::Junction);
    EXPECT_EQ(status.entityId, QStringLiteral("J1"));
    EXPECT_EQ(status.entityUuid, pipeUuid);
    EXPECT_EQ(status.message, QStringLiteral("bad junction"));
    EXPECT_EQ(status.backend, QStringLiteral("EPANET"));
    EXPECT_EQ(status.backendCode, 0);
    EXPECT_TRUE(status.backendFunction.isEmpty());
    EXPECT_TRUE(status.backendMessage.isEmpty());

    const HydraulicSimulationStatus withoutUuid = makeEpanetStatus(
        Stage::BuildNetwork, Operation::AddNode, EntityType::Junction, QStringLiteral("J1"),
        QStringLiteral("bad junction"));
    EXPECT_FALSE(withoutUuid.ok);
    EXPECT_TRUE(withoutUuid.entityUuid.isNull());
}

// The text can be asked for before create(). Zero gives an empty string, unlike codes without a
// text such as 99, which still get a prefix.
TEST(EpanetProjectErrorMessage, ZeroHasNoText)
{
    EpanetProject project;
    EXPECT_TRUE(project.errorMessage(0).isEmpty());
    EXPECT_EQ(project.errorMessage(1), QStringLiteral("WARNING: System hydraulically unbalanced."));
}

TEST(EpanetProjectLifecycle, SecondCreateFailsAndChangesNothing)
{
    EpanetProject project;
    EXPECT_EQ(project.handle(), nullptr);
    ASSERT_TRUE(project.create().ok);
    // Kept to show that the refused second call leaves the first handle in place; replacing it
    // would leave the first engine project without an owner.
    const EN_Project handle = project.handle();
    ASSERT_NE(handle, nullptr);

    const HydraulicSimulationStatus again = project.create();
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.stage, Stage::CreateBackendContext);
    EXPECT_EQ(again.operation, Operation::CreateBackendContext);
    EXPECT_EQ(again.entityType, EntityType::Project);
    EXPECT_EQ(again.message, QStringLiteral("EPANET project already exists"));
    EXPECT_EQ(again.backendCode, 0);
    EXPECT_EQ(project.handle(), handle);
    EXPECT_TRUE(project.diagnostics().isEmpty());

    // A created project cannot open an input file any more.
    const HydraulicSimulationStatus open =
        project.openInput(QString::fromStdString(zarvo::test::networkFile("ky4.inp").string()));
    EXPECT_EQ(open.message, QStringLiteral("EPANET project already exists"));
    // EN_open was not called: the project still holds no network.
    int nodes = -1;
    // EPANET answers 102 while a project has no network open; after a successful EN_open this
    // would be 0.
    EXPECT_EQ(EN_getcount(handle, EN_NODECOUNT, &nodes), 102);
}

// openInput() makes the handle by itself, so create() must not come before it.
TEST(EpanetProjectLifecycle, OpensARealNetwork)
{
    EpanetProject project;
    const HydraulicSimulationStatus status =
        project.openInput(QString::fromStdString(zarvo::test::networkFile("ky4.inp").string()));
    ASSERT_TRUE(status.ok) << status.backendMessage.toStdString();
    int nodes = 0;
    ASSERT_EQ(EN_getcount(project.handle(), EN_NODECOUNT, &nodes), 0);
    // A lower bound shows that the file was really read without tying the test to its exact node
    // count.
    EXPECT_GT(nodes, 100);
    EXPECT_TRUE(project.diagnostics().isEmpty());
}

TEST(EpanetProjectLifecycle, MissingInputFileIsAnErrorWithThePath)
{
    zarvo::test::TemporaryDirectory directory;
    const QString path = QString::fromStdString(directory.file("missing.inp").string());
    EpanetProject project;
    const HydraulicSimulationStatus status = project.openInput(path);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.stage, Stage::OpenInput);
    EXPECT_EQ(status.operation, Operation::OpenInput);
    EXPECT_EQ(status.entityType, EntityType::Project);
    EXPECT_EQ(status.entityId, path);
    EXPECT_EQ(status.message, QStringLiteral("Failed to open EPANET INP file"));
    EXPECT_EQ(status.backendCode, 302);
    EXPECT_EQ(status.backendFunction, QStringLiteral("EN_open"));
    EXPECT_EQ(status.backendMessage, QStringLiteral("Error 302: cannot open input file"));
    // The handle stays created for the destructor to delete.
    EXPECT_NE(project.handle(), nullptr);
}

// The list takes repeats without merging them, so a warning met at two times counts twice.
TEST(EpanetProjectDiagnostics, AppendKeepsRepeatedWarnings)
{
    const EpanetProject project;
    const HydraulicSimulationDiagnostic warning = epanetDiagnosticFromStatus(makeEpanetStatus(
        Stage::RunHydraulics, Operation::RunHydraulics, EntityType::HydraulicSolver, QString(),
        QStringLiteral("unbalanced")));
    project.appendDiagnostic(warning);
    project.appendDiagnostic(warning);
    EXPECT_EQ(project.diagnostics().size(), 2);
}

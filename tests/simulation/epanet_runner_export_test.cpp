#include "simulation/epanet_runner.h"

#include "quality_network_fixture.h"
#include "simulation/adapter/epanet_project.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

using namespace HydraulicSimulationStatusEnums;
using quality_network_fixture::chemical;
using quality_network_fixture::requestFor;
using quality_network_fixture::uuid;

namespace {

class EngineWriter {
public:
    EpanetRunner runner()
    {
        return EpanetRunner([this](EpanetProject& project, const NetworkHydraulic&, QString& text) {
            ++calls;
            return quality_network_fixture::writeInpWithEngine(project, path(), text);
        });
    }

    QString path() const { return directory.filePath(QStringLiteral("network.inp")); }

    QTemporaryDir directory;
    int calls = 0;
};

} // namespace

TEST(EpanetRunnerExport, RefusesWhatAnInputFileCannotHold)
{
    const NetworkHydraulic network = quality_network_fixture::chainNetwork();
    EngineWriter writer;
    EpanetRunRequest both = requestFor(network, {chemical("A"), chemical("B")});
    both.multiSpeciesRun = MultiSpeciesRunOptions {};
    const EpanetResultInp multi = writer.runner().retrieveInp(both);
    EXPECT_EQ(multi.status.message,
              QStringLiteral("A multi-species (MSX) run cannot be represented in a single EPANET INP file; "
                             "retrieveInp() does not support multi_species_run"));
    EXPECT_EQ(multi.status.operation, Operation::ConfigureMultiSpecies);
    EXPECT_EQ(multi.status.entityId, network.name);
    EXPECT_EQ(multi.status.entityUuid, network.uuid);
    EXPECT_TRUE(multi.inpText.isEmpty());
    EXPECT_TRUE(multi.reportLines.isEmpty());

    const EpanetResultInp two = writer.runner().retrieveInp(requestFor(network, {chemical("A"), chemical("B")}));
    EXPECT_EQ(two.status.message,
              QStringLiteral("An EPANET INP file can contain only one water-quality analysis configuration"));
    EXPECT_EQ(two.status.operation, Operation::ConfigureQuality);
    EXPECT_TRUE(two.reportLines.isEmpty());

    const EpanetResultInp blank = writer.runner().retrieveInp(requestFor(network, {chemical("   ")}));
    EXPECT_EQ(blank.status.message, QStringLiteral("Chemical water-quality analysis requires a chemical name"));
    EXPECT_TRUE(blank.inpText.isEmpty());
    EXPECT_FALSE(blank.reportLines.isEmpty());

    NetworkHydraulic broken = network;
    broken.pipes[0].node1Uuid = uuid(999);
    const EpanetResultInp invalid = writer.runner().retrieveInp(requestFor(broken, {}));
    EXPECT_FALSE(invalid.status.ok);
    EXPECT_TRUE(invalid.inpText.isEmpty());
    EXPECT_TRUE(invalid.reportLines.isEmpty());
    EXPECT_EQ(writer.calls, 0);

    const EpanetResultInp unwritten = EpanetRunner(EpanetInpTextWriter {}).retrieveInp(requestFor(network, {}));
    EXPECT_EQ(unwritten.status.message, QStringLiteral("No writer of the configured INP text is available"));
    EXPECT_FALSE(unwritten.reportLines.isEmpty());
}

TEST(EpanetRunnerExport, TheTextCarriesTheRunConfiguration)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    network.reactionGlobalBulkCoefficient = -0.5;
    network.reactionRoughnessCorrelation = 2.0;
    network.pipes[1].roughnessHw = 100.0;
    EngineWriter writer;
    const EpanetResultInp result = writer.runner().retrieveInp(requestFor(network, {chemical("Chlorine")}));
    ASSERT_TRUE(result.status.ok) << result.status.message.toStdString();
    EXPECT_EQ(result.status.backend, QStringLiteral("EPANET"));
    EXPECT_TRUE(result.inpText.contains(QStringLiteral("[QUALITY]")));
    EXPECT_FALSE(result.reportLines.isEmpty());

    EpanetProject reread;
    ASSERT_TRUE(reread.openInput(writer.path()).ok);
    int type = -1;
    int traceNode = -1;
    std::array<char, 32> name {};
    std::array<char, 32> units {};
    EN_getqualinfo(reread.handle(), &type, name.data(), units.data(), &traceNode);
    EXPECT_EQ(type, 1);
    EXPECT_STREQ(name.data(), "Chlorine");
    int p2 = 0;
    ASSERT_EQ(EN_getlinkindex(reread.handle(), "P2", &p2), 0);
    double value = 0.0;
    EN_getlinkvalue(reread.handle(), p2, EN_ROUGHNESS, &value);
    EXPECT_DOUBLE_EQ(value, 100.0);
    EN_getlinkvalue(reread.handle(), p2, EN_KBULK, &value);
    EXPECT_NEAR(value, -0.5, 1e-9);
    EN_getlinkvalue(reread.handle(), p2, EN_KWALL, &value);
    EXPECT_NEAR(value, 0.02, 1e-9);

    const EpanetResultInp none = writer.runner().retrieveInp(requestFor(network, {}));
    ASSERT_TRUE(none.status.ok);
    EpanetProject plain;
    ASSERT_TRUE(plain.openInput(writer.path()).ok);
    EN_getqualinfo(plain.handle(), &type, name.data(), units.data(), &traceNode);
    EXPECT_EQ(type, 0);
}

TEST(EpanetRunnerExport, TheExportedTextImportsAsTheSameNetwork)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    network.pipes[1].roughnessHw = 110.0;
    const EpanetRunner runner;
    const EpanetResultInp exported = runner.retrieveInp(requestFor(network, {chemical("Chlorine")}));
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();

    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("exported.inp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(exported.inpText.toUtf8());
    file.close();

    const EpanetResultImport imported = runner.importInp(path);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    const NetworkHydraulic& back = imported.network;
    ASSERT_EQ(back.junctions.size(), network.junctions.size());
    ASSERT_EQ(back.pipes.size(), network.pipes.size());
    ASSERT_EQ(back.reservoirs.size(), network.reservoirs.size());
    for (qsizetype i = 0; i < network.junctions.size(); ++i) {
        EXPECT_EQ(back.junctions[i].id, network.junctions[i].id);
        EXPECT_NEAR(back.junctions[i].elevationM, network.junctions[i].elevationM, 1e-4);
    }
    for (qsizetype i = 0; i < network.pipes.size(); ++i) {
        EXPECT_EQ(back.pipes[i].id, network.pipes[i].id);
        // An imported length is the file's measured length.
        EXPECT_NEAR(back.pipes[i].measuredLengthM.value_or(-1.0), network.pipes[i].lengthM, 1e-3);
        EXPECT_NEAR(back.pipes[i].diameterMm, network.pipes[i].diameterMm, 1e-3);
    }
    EXPECT_NEAR(back.pipes[1].roughnessHw, 110.0, 1e-9);
    ASSERT_EQ(imported.qualityAnalyses.size(), 1);
    EXPECT_EQ(imported.qualityAnalyses[0].chemicalName, QStringLiteral("Chlorine"));
}

TEST(EpanetRunnerExport, ImportOfAMissingFileIsTheImportersFailure)
{
    QTemporaryDir directory;
    const EpanetResultImport imported =
        EpanetRunner().importInp(directory.filePath(QStringLiteral("missing.inp")));
    EXPECT_FALSE(imported.status.ok);
    EXPECT_TRUE(imported.network.junctions.isEmpty());
}

TEST(EpanetRunnerExport, CommentsAndTagsCannotAddLinesToTheFile)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    network.junctions[0].metadata.comment = QStringLiteral("note\n[PIPES]\nPX J1 J3 10 100 100");
    network.pipes[0].metadata.tags = {QStringLiteral("main\r\n[TAGS]")};
    const EpanetRunner runner;
    const EpanetResultInp exported = runner.retrieveInp(requestFor(network, {}));
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    EXPECT_FALSE(exported.inpText.contains(QStringLiteral("\nPX ")));
    // Each section heading starts a line once: the texts stayed on their lines.
    const QStringList lines = exported.inpText.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*\\[PIPES\\]"))).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*\\[TAGS\\]"))).size(), 1);

    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("exported.inp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(exported.inpText.toUtf8());
    file.close();
    const EpanetResultImport imported = runner.importInp(path);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    EXPECT_EQ(imported.network.pipes.size(), network.pipes.size());
}

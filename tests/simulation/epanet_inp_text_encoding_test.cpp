// Files saved in the Windows-1252 code page keep their accented texts
// through an import, an export and an import of that export.

#include "simulation/epanet_runner.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// é is 0xE9, â 0xE2, è 0xE8 in the code page.
constexpr const char* windows1252Network = "[TITLE]\n"
                                           "R\xE9seau de d\xE9monstration\n"
                                           "[JUNCTIONS]\n"
                                           " N\xE9ud1 90 10 Mod\xE8le ;R\xE9servoir haut\n"
                                           "[RESERVOIRS]\n"
                                           " R\xE9s 100\n"
                                           "[PIPES]\n"
                                           " P\xE9" "1 R\xE9s N\xE9ud1 500 150 100\n"
                                           "[PATTERNS]\n"
                                           " Mod\xE8le 1 1.2\n"
                                           "[TAGS]\n"
                                           " NODE N\xE9ud1 Vieux_r\xE9seau\n"
                                           "[COORDINATES]\n"
                                           " N\xE9ud1 10 10\n"
                                           " R\xE9s 0 0\n"
                                           "[LABELS]\n"
                                           " 5 5 \"Ch\xE2teau d'eau\"\n"
                                           "[OPTIONS]\n"
                                           " UNITS CMH\n"
                                           "[END]\n";

struct Texts {
    QString title;
    QString junction;
    QString comment;
    QString tag;
    QString reservoir;
    QString pipe;
    QString pattern;
    QString label;
};

Texts textsOf(const NetworkHydraulic& network)
{
    Texts texts;
    texts.title = network.titleLine1;
    if (!network.junctions.isEmpty()) {
        texts.junction = network.junctions.first().id;
        texts.comment = network.junctions.first().metadata.comment;
        texts.tag = network.junctions.first().metadata.tags.value(0);
    }
    if (!network.reservoirs.isEmpty())
        texts.reservoir = network.reservoirs.first().id;
    if (!network.pipes.isEmpty())
        texts.pipe = network.pipes.first().id;
    if (!network.timePatterns.isEmpty())
        texts.pattern = network.timePatterns.first().id;
    if (!network.mapLabels.isEmpty())
        texts.label = network.mapLabels.first().text;
    return texts;
}

void expectTexts(const Texts& texts)
{
    EXPECT_EQ(texts.title, QStringLiteral("Réseau de démonstration"));
    EXPECT_EQ(texts.junction, QStringLiteral("Néud1"));
    EXPECT_EQ(texts.comment, QStringLiteral("Réservoir haut"));
    EXPECT_EQ(texts.tag, QStringLiteral("Vieux_réseau"));
    EXPECT_EQ(texts.reservoir, QStringLiteral("Rés"));
    EXPECT_EQ(texts.pipe, QStringLiteral("Pé1"));
    EXPECT_EQ(texts.pattern, QStringLiteral("Modèle"));
    EXPECT_EQ(texts.label, QStringLiteral("Château d'eau"));
}

QString importFile(const std::string& bytes, EpanetResultImport& imported)
{
    const zarvo::test::TemporaryDirectory directory;
    const std::filesystem::path file = directory.file("network.inp");
    zarvo::test::writeTextFile(file, bytes);
    imported = EpanetRunner().importInp(QString::fromStdString(file.string()));
    QString messages;
    for (const HydraulicSimulationDiagnostic& diagnostic : imported.diagnostics)
        messages += diagnostic.message + QLatin1Char('\n');
    return messages;
}

} // namespace

TEST(EpanetInpTextEncoding, AWindowsCodePageFileKeepsItsTextsThroughAnExport)
{
    EpanetResultImport first;
    const QString warnings = importFile(windows1252Network, first);
    ASSERT_TRUE(first.status.ok) << first.status.message.toStdString() << " " << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("Windows-1252"))) << warnings.toStdString();
    expectTexts(textsOf(first.network));

    EpanetRunRequest request;
    request.network = first.network;
    const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    EXPECT_FALSE(exported.inpText.contains(QChar(0xFFFD)));
    EXPECT_FALSE(exported.inpText.contains(QLatin1Char('?')));
    EXPECT_TRUE(exported.inpText.contains(QStringLiteral("Château d'eau")));

    EpanetResultImport second;
    const QString again = importFile(exported.inpText.toStdString(), second);
    ASSERT_TRUE(second.status.ok) << second.status.message.toStdString();
    EXPECT_FALSE(again.contains(QStringLiteral("Windows-1252"))) << again.toStdString();
    expectTexts(textsOf(second.network));
}

// 31 bytes in the file's code page, 32 in UTF-8: the model holds it and a run
// will ask for a shorter one.
TEST(EpanetInpTextEncoding, AnIdLongerOnlyInUtf8IsAWarning)
{
    const std::string id = "Jonction_principale_de_la_vill\xE9";
    ASSERT_EQ(id.size(), 31U);
    EpanetResultImport imported;
    const QString warnings = importFile("[JUNCTIONS]\n " + id + " 90\n[RESERVOIRS]\n R1 100\n[PIPES]\n P1 R1 " + id
                                            + " 100 100 100\n[END]\n",
                                        imported);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    ASSERT_EQ(imported.network.junctions.size(), 1);
    EXPECT_EQ(imported.network.junctions.first().id, QStringLiteral("Jonction_principale_de_la_villé"));
    EXPECT_TRUE(warnings.contains(QStringLiteral("\"Jonction_principale_de_la_villé\" is longer than 31 bytes in UTF-8")))
        << warnings.toStdString();
    EXPECT_FALSE(imported.clean);
}

// The engine's account of a refused file quotes the line as the file wrote it.
TEST(EpanetInpTextEncoding, ARefusedLineIsQuotedInTheFilesCodePage)
{
    EpanetResultImport imported;
    importFile("[RESERVOIRS]\n R\xE9s 100\n[PIPES]\n P1 R\xE9s N\xE9ud_absent 100 100 100\n[END]\n", imported);
    ASSERT_FALSE(imported.status.ok);
    EXPECT_TRUE(imported.status.details.join(QLatin1Char('\n')).contains(QStringLiteral("P1 Rés Néud_absent")))
        << imported.status.details.join(QLatin1Char('\n')).toStdString();
}

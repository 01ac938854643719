// Files saved in the Windows-1252 code page keep their accented texts
// through an import, an export and an import of that export; a UTF-8 file
// keeps its texts whatever stray byte it holds.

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

// A reservoir feeding one junction of that ID.
std::string oneJunctionNetwork(const std::string& id)
{
    return "[JUNCTIONS]\n " + id + " 90\n[RESERVOIRS]\n R1 100\n[PIPES]\n P1 R1 " + id + " 100 100 100\n[END]\n";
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
    const QString warnings = importFile(oneJunctionNetwork(id), imported);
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

namespace {

// A UTF-8 network with accents in every kind of text; stray is put into a
// comment (line 6) and note after [END], each a byte that is no UTF-8.
std::string utf8Network(const std::string& stray, const std::string& note)
{
    return "[TITLE]\n"
           "R\xC3\xA9seau \xE2\x82\xAC test\n"
           "[JUNCTIONS]\n"
           " N\xC5\x93ud1 90 10 Mod\xC3\xA8le ;Ch\xC3\xA2teau d'eau\n"
           "[RESERVOIRS]\n"
           " R\xC3\xA9s 100 ;Source " + stray + "\n"
           "[PIPES]\n"
           " P\xC3\xA9" "1 R\xC3\xA9s N\xC5\x93ud1 500 150 100\n"
           "[PUMPS]\n"
           " Pomp\xC3\xA9 R\xC3\xA9s N\xC5\x93ud1 HEAD Courb\xC3\xA9\n"
           "[CURVES]\n"
           " Courb\xC3\xA9 50 40\n"
           "[PATTERNS]\n"
           " Mod\xC3\xA8le 1 1.2\n"
           "[TAGS]\n"
           " NODE N\xC5\x93ud1 Vieux_r\xC3\xA9seau\n"
           "[COORDINATES]\n"
           " N\xC5\x93ud1 10 10\n"
           " R\xC3\xA9s 0 0\n"
           "[LABELS]\n"
           " 5 5 \"Ch\xC3\xA2teau d'eau\"\n"
           "[OPTIONS]\n"
           " UNITS CMH\n"
           "[END]\n" + note;
}

} // namespace

// One stray byte spoils no other text, and after [END], where the engine
// reads nothing, it counts for nothing.
TEST(EpanetInpTextEncoding, AStrayByteInAUtf8FileTouchesOnlyItsOwnCharacter)
{
    struct Case {
        const char* name;
        std::string stray;
        std::string note;
        QString reservoirComment;
        bool warned;
    };
    const Case cases[] = {
        {"in a comment", "\xE9t\xE9", "", QStringLiteral("Source été"), true},
        {"after [END]", "", "Note \xE9" "crite apr\xE8s\n", QStringLiteral("Source"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EpanetResultImport imported;
        const QString warnings = importFile(utf8Network(c.stray, c.note), imported);
        ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString() << " " << warnings.toStdString();
        const NetworkHydraulic& network = imported.network;
        EXPECT_EQ(network.titleLine1, QStringLiteral("Réseau € test"));
        ASSERT_EQ(network.junctions.size(), 1);
        EXPECT_EQ(network.junctions.first().id, QStringLiteral("Nœud1"));
        EXPECT_EQ(network.junctions.first().metadata.comment, QStringLiteral("Château d'eau"));
        EXPECT_EQ(network.junctions.first().metadata.tags, QStringList{QStringLiteral("Vieux_réseau")});
        ASSERT_EQ(network.reservoirs.size(), 1);
        EXPECT_EQ(network.reservoirs.first().id, QStringLiteral("Rés"));
        EXPECT_EQ(network.reservoirs.first().metadata.comment, c.reservoirComment);
        ASSERT_EQ(network.pumps.size(), 1);
        EXPECT_EQ(network.pumps.first().id, QStringLiteral("Pompé"));
        ASSERT_EQ(network.curvesPumpHead.size(), 1);
        EXPECT_EQ(network.curvesPumpHead.first().id, QStringLiteral("Courbé"));
        ASSERT_EQ(network.timePatterns.size(), 1);
        EXPECT_EQ(network.timePatterns.first().id, QStringLiteral("Modèle"));
        ASSERT_EQ(network.mapLabels.size(), 1);
        EXPECT_EQ(network.mapLabels.first().text, QStringLiteral("Château d'eau"));
        // Looked up by the file's bytes, the pipe finds its ends.
        ASSERT_EQ(network.pipes.size(), 1);
        EXPECT_EQ(network.pipes.first().node1Uuid, network.reservoirs.first().uuid);
        EXPECT_EQ(warnings.contains(QStringLiteral("Line 6 holds bytes that are not UTF-8; they were read in the "
                                                   "Windows-1252 (Western European) code page")),
                  c.warned)
            << warnings.toStdString();
        EXPECT_EQ(warnings.contains(QStringLiteral("Windows-1252")), c.warned) << warnings.toStdString();
    }
}

namespace {

// A chain of junctions, each ID 31 bytes in the file's code page and 32 in
// UTF-8, fed by a reservoir.
std::string longIdChain(int count)
{
    std::string junctions = "[JUNCTIONS]\n";
    std::string pipes = "[PIPES]\n";
    std::string previous = "R1";
    for (int i = 1; i <= count; ++i) {
        std::string id = "Jonction_principale_" + std::to_string(i);
        id += std::string(30 - id.size(), '_') + "\xE9";
        junctions += " " + id + " 90\n";
        pipes += " P" + std::to_string(i) + " " + previous + " " + id + " 100 100 100\n";
        previous = id;
    }
    return junctions + "[RESERVOIRS]\n R1 100\n" + pipes + "[END]\n";
}

qsizetype countOf(const QString& text, const QString& part)
{
    return text.count(part);
}

} // namespace

// One warning however many such IDs, naming the first few on their lines,
// and the check of what a run would refuse says it once.
TEST(EpanetInpTextEncoding, IdsLongerOnlyInUtf8AreToldInOneWarning)
{
    EpanetResultImport imported;
    const QString warnings = importFile(longIdChain(7), imported);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    ASSERT_EQ(imported.network.junctions.size(), 7);
    EXPECT_TRUE(warnings.contains(QStringLiteral(
        "7 IDs are longer than 31 bytes in UTF-8, which a network built from the model cannot hold, so runs and "
        "exports need them renamed: node \"Jonction_principale_1_________é\" (line 2), node "
        "\"Jonction_principale_2_________é\" (line 3), node \"Jonction_principale_3_________é\" (line 4), node "
        "\"Jonction_principale_4_________é\" (line 5), node \"Jonction_principale_5_________é\" (line 6) and 2 "
        "more")))
        << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral(
        "Junction ID \"Jonction_principale_1_________é\" cannot be used by EPANET: it is longer than 31 bytes; the "
        "same holds for \"Jonction_principale_2_________é\", \"Jonction_principale_3_________é\", "
        "\"Jonction_principale_4_________é\", \"Jonction_principale_5_________é\", "
        "\"Jonction_principale_6_________é\" and 1 more")))
        << warnings.toStdString();
    EXPECT_EQ(countOf(warnings, QStringLiteral("longer than 31 bytes")), 2) << warnings.toStdString();
    EXPECT_FALSE(imported.clean);
}

namespace {

std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

QString exportOf(const NetworkHydraulic& network, QString& warnings)
{
    EpanetRunRequest request;
    request.network = network;
    const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
    EXPECT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    for (const HydraulicSimulationDiagnostic& diagnostic : exported.diagnostics)
        warnings += diagnostic.message + QLatin1Char('\n');
    return exported.inpText;
}

} // namespace

// The engine keeps 255 bytes of a comment or a tag and 31 of a demand name,
// cutting a two-byte letter in two; the model takes the file's whole text,
// and a description the file's lines do not keep loses the cut letter.
TEST(EpanetInpTextEncoding, TextsTheEngineCutsInsideACharacterComeWhole)
{
    const std::string e = "\xC3\xA9"; // é
    EpanetResultImport imported;
    const QString warnings =
        importFile("[JUNCTIONS]\n J1 90 ;" + repeated(e, 150) + "\n[RESERVOIRS]\n R1 100\n[PIPES]\n P1 R1 J1 100 100 "
                       "100\n[DEMANDS]\n J1 1 PAT1 ;" + repeated(e, 20) + "\n[PATTERNS]\n;" + repeated(e, 150) +
                       "\n PAT1 1 1.2\n[TAGS]\n NODE J1 " + repeated(e, 150) + "\n[END]\n",
                   imported);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    ASSERT_EQ(imported.network.junctions.size(), 1);
    const HydraulicNodeJunction& junction = imported.network.junctions.first();
    EXPECT_EQ(junction.metadata.comment, QString(150, QChar(0xe9)));
    EXPECT_EQ(junction.metadata.tags, QStringList{QString(150, QChar(0xe9))});
    ASSERT_EQ(junction.demands.size(), 1);
    EXPECT_EQ(junction.demands.first().categoryName, QString(20, QChar(0xe9)));
    ASSERT_EQ(imported.network.timePatterns.size(), 1);
    EXPECT_EQ(imported.network.timePatterns.first().description, QString(127, QChar(0xe9)));
    EXPECT_FALSE(warnings.contains(QChar::ReplacementCharacter)) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("The description of pattern PAT1 was cut inside a character by the "
                                                 "255-byte limit of EPANET; the cut character was dropped")))
        << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral(
        "3 texts are longer in UTF-8 than an EPANET INP file holds; an export cuts them at the end of a character: "
        "comment of junction J1 (300 bytes, 255 held), tag of junction J1 (300 bytes, 255 held) and name of "
        "demand category 1 of junction J1 (40 bytes, 31 held)")))
        << warnings.toStdString();
}

// A code-page file holds an accented letter in one byte, UTF-8 in two: a
// title line of 57 bytes (108 in UTF-8), a comment of 200 such letters and a
// category name of 30 bytes are read whole and warned of, and the export cuts
// them where a reading of it keeps them.
TEST(EpanetInpTextEncoding, TextsLongerInUtf8AreCutByTheExportToAFixpoint)
{
    const std::string title = "Zone " + repeated("\xE9\xE8\xE0", 17) + "!"; // 57 bytes, 108 in UTF-8
    ASSERT_EQ(title.size(), 57U);
    const std::string name = "Consommation_quotidienne" + repeated("\xE9", 6); // 30 bytes, 36 in UTF-8
    EpanetResultImport first;
    const QString warnings = importFile("[TITLE]\n" + title + "\n[JUNCTIONS]\n J1 90 ;" + repeated("\xE9", 200)
                                            + "\n[RESERVOIRS]\n R1 100\n[PIPES]\n P1 R1 J1 100 100 100\n[DEMANDS]\n J1 "
                                              "1 ;" + name + "\n[END]\n",
                                        first);
    ASSERT_TRUE(first.status.ok) << first.status.message.toStdString();
    ASSERT_EQ(first.network.junctions.size(), 1);
    EXPECT_EQ(first.network.titleLine1, QStringLiteral("Zone ") + QStringLiteral("éèà").repeated(17) + u'!');
    EXPECT_EQ(first.network.junctions.first().metadata.comment, QString(200, QChar(0xe9)));
    EXPECT_TRUE(warnings.contains(QStringLiteral("3 texts are longer in UTF-8 than an EPANET INP file holds; an "
                                                 "export cuts them at the end of a character: title line 1 (108 "
                                                 "bytes, 79 held)")))
        << warnings.toStdString();

    QString exportWarnings;
    const QString exported = exportOf(first.network, exportWarnings);
    EXPECT_FALSE(exported.contains(QChar::ReplacementCharacter));
    // 5 bytes and 37 letters of two: 79 bytes.
    const QString cutTitle = QStringLiteral("Zone ") + QStringLiteral("éèà").repeated(12) + QStringLiteral("é");
    EXPECT_TRUE(exported.split(QLatin1Char('\n')).contains(cutTitle)) << exported.toStdString();
    EXPECT_EQ(exportWarnings.count(QStringLiteral("title line")), 1) << exportWarnings.toStdString();
    EXPECT_TRUE(exportWarnings.contains(QStringLiteral("The title line 1 was cut at the end of a character to at "
                                                       "most 79 of its 108 bytes in UTF-8")))
        << exportWarnings.toStdString();
    EXPECT_TRUE(exported.contains(QStringLiteral(";") + QString(127, QChar(0xe9)) + QLatin1Char('\n')));
    EXPECT_TRUE(exportWarnings.contains(QStringLiteral("The comment of junction J1 was cut at the end of a character "
                                                       "to at most 255 of its 400 bytes in UTF-8")))
        << exportWarnings.toStdString();
    EXPECT_TRUE(exportWarnings.contains(QStringLiteral("The name of demand category 1 of junction J1 was cut at the "
                                                       "end of a character to at most 31 of its 36 bytes in UTF-8")))
        << exportWarnings.toStdString();

    EpanetResultImport second;
    const QString again = importFile(exported.toStdString(), second);
    ASSERT_TRUE(second.status.ok) << second.status.message.toStdString();
    EXPECT_EQ(second.network.titleLine1, cutTitle);
    ASSERT_EQ(second.network.junctions.size(), 1);
    EXPECT_EQ(second.network.junctions.first().metadata.comment, QString(127, QChar(0xe9)));
    ASSERT_EQ(second.network.junctions.first().demands.size(), 1);
    EXPECT_EQ(second.network.junctions.first().demands.first().categoryName,
              QStringLiteral("Consommation_quotidienne") + QString(3, QChar(0xe9)));
    EXPECT_FALSE(again.contains(QStringLiteral("longer in UTF-8"))) << again.toStdString();
    QString secondWarnings;
    EXPECT_EQ(exportOf(second.network, secondWarnings), exported);
    EXPECT_TRUE(secondWarnings.isEmpty()) << secondWarnings.toStdString();
}

// A cut that ends just after a blank or a tab, or just before a letter it
// would split where a blank stands before it, writes what a reading of the
// file gives back: comments, descriptions and tags lose the white space the
// import trims, a title line keeps it, as its reading does; a second export
// writes the same text.
TEST(EpanetInpTextEncoding, ACutJustAfterABlankIsAFixpoint)
{
    EpanetResultImport base;
    importFile("[JUNCTIONS]\n J1 90 1 PAT1\n[RESERVOIRS]\n R1 100\n[PIPES]\n P1 R1 J1 100 100 100\n[PATTERNS]\n PAT1 1 "
               "1.2\n[END]\n",
               base);
    ASSERT_TRUE(base.status.ok) << base.status.message.toStdString();
    struct Case {
        const char* name;
        QString separator; // what stands at the cut
        qsizetype letters; // before it
    };
    const QString e = QStringLiteral("\u00e9");
    const Case cases[] = {{"blank", QStringLiteral(" "), 0}, {"tab", QStringLiteral("\t"), 0},
                          {"inside a character", QStringLiteral(" ") + e, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cut falls at 255 (79) bytes, after the separator's first character.
        const QString comment = QString(254 - c.letters, QLatin1Char('a')) + c.separator + QStringLiteral("bbb");
        const QString title = QString(78 - c.letters, QLatin1Char('t')) + c.separator + QStringLiteral("bbb");
        NetworkHydraulic network = base.network;
        network.titleLine1 = title;
        network.junctions[0].metadata.comment = comment;
        network.pipes[0].metadata.tags = {comment};
        network.timePatterns[0].description = comment;
        QString warnings;
        const QString first = exportOf(network, warnings);
        EpanetResultImport second;
        importFile(first.toStdString(), second);
        ASSERT_TRUE(second.status.ok) << second.status.message.toStdString();
        const QString trimmed(254 - c.letters, QLatin1Char('a'));
        EXPECT_EQ(second.network.junctions.first().metadata.comment, trimmed);
        EXPECT_EQ(second.network.pipes.first().metadata.tags, QStringList{trimmed});
        EXPECT_EQ(second.network.timePatterns.first().description, trimmed);
        EXPECT_EQ(second.network.titleLine1, title.left(79 - c.letters));
        EXPECT_EQ(exportOf(second.network, warnings).toStdString(), first.toStdString());
    }
}

// A lone CR, a vertical tab and a form feed are the blanks an export writes
// for them, so the model holds what the saved file says.
TEST(EpanetInpTextEncoding, LineBreaksInsideTitlesAndLabelsAreTheBlanksAnExportWrites)
{
    EpanetResultImport first;
    importFile("[TITLE]\nHaut\rBas\vGauche\fDroite\n[JUNCTIONS]\n J1 90\n[RESERVOIRS]\n R1 100\n[PIPES]\n P1 R1 J1 "
               "100 100 100\n[COORDINATES]\n J1 10 10\n R1 0 0\n[LABELS]\n 5 5 \"Un\rDeux\vTrois\fQuatre\"\n[END]\n",
               first);
    ASSERT_TRUE(first.status.ok) << first.status.message.toStdString();
    EXPECT_EQ(first.network.titleLine1, QStringLiteral("Haut Bas Gauche Droite"));
    ASSERT_EQ(first.network.mapLabels.size(), 1);
    EXPECT_EQ(first.network.mapLabels.first().text, QStringLiteral("Un Deux Trois Quatre"));

    QString warnings;
    EpanetResultImport second;
    importFile(exportOf(first.network, warnings).toStdString(), second);
    ASSERT_TRUE(second.status.ok) << second.status.message.toStdString();
    EXPECT_EQ(second.network.titleLine1, first.network.titleLine1);
    ASSERT_EQ(second.network.mapLabels.size(), 1);
    EXPECT_EQ(second.network.mapLabels.first().text, first.network.mapLabels.first().text);
}

// The five bytes the code page leaves undefined: the engine reads an ID that
// holds one, and so does the import, naming the byte where it can be seen;
// a refused ID shows its control character too.
TEST(EpanetInpTextEncoding, AnIdHoldingAByteWithoutACharacterIsKeptAndShown)
{
    EpanetResultImport kept;
    const QString warnings = importFile(oneJunctionNetwork("N\x81\xE9"), kept);
    ASSERT_TRUE(kept.status.ok) << kept.status.message.toStdString();
    ASSERT_EQ(kept.network.junctions.size(), 1);
    EXPECT_EQ(kept.network.junctions.first().id, QStringLiteral("N\u0081é"));
    EXPECT_TRUE(warnings.contains(QStringLiteral(
        "The node ID \"N\\x81é\" holds a byte that stands for no character in the Windows-1252 code page, kept as an "
        "invisible control character (line 2), which a network built from the model cannot hold, so runs and "
        "exports need it renamed")))
        << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("Junction ID \"N\\x81é\" cannot be used by EPANET")))
        << warnings.toStdString();

    EpanetResultImport refused;
    importFile(oneJunctionNetwork("N\x01\xE9"), refused);
    ASSERT_FALSE(refused.status.ok);
    EXPECT_EQ(refused.status.message, QStringLiteral("The node ID \"N\\x01é\" holds a blank, a ';', a leading '\"' or a "
                                                     "control character, which a network built from the model cannot "
                                                     "hold"));
    EXPECT_EQ(refused.status.details, QStringList{QStringLiteral("Line 2: N\\x01é 90")});
}

// U+0085, U+2028 and U+2029 are line breaks to Unicode, not to the engine,
// which reads them as part of an ID: the import keeps the ID, and every
// message names the character by its code, which the user can see.
TEST(EpanetInpTextEncoding, AnIdHoldingAUnicodeLineBreakIsKeptAndNamedByItsCode)
{
    const struct {
        const char* utf8;
        char16_t character;
        const char* code;
    } cases[] = {{"\xC2\x85", 0x85, "<U+0085>"}, {"\xE2\x80\xA8", 0x2028, "<U+2028>"}, {"\xE2\x80\xA9", 0x2029, "<U+2029>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string id = std::string("N") + c.utf8 + "x";
        EpanetResultImport imported;
        const QString warnings = importFile(oneJunctionNetwork(id), imported);
        ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
        ASSERT_EQ(imported.network.junctions.size(), 1);
        EXPECT_EQ(imported.network.junctions.first().id, QStringLiteral("N") + QChar(c.character) + u'x');
        ASSERT_EQ(imported.network.pipes.size(), 1);
        EXPECT_EQ(imported.network.pipes.first().node2Uuid, imported.network.junctions.first().uuid);
        const QString shown = QStringLiteral("\"N%1x\"").arg(QLatin1String(c.code));
        EXPECT_TRUE(warnings.contains(QStringLiteral("The node ID %1 holds a character that Unicode counts as a line "
                                                     "break and the engine reads as part of the ID (line 2), which a "
                                                     "network built from the model cannot hold, so runs and exports "
                                                     "need it renamed")
                                          .arg(shown)))
            << warnings.toStdString();
        EXPECT_TRUE(warnings.contains(QStringLiteral("Junction ID %1 cannot be used by EPANET").arg(shown)))
            << warnings.toStdString();
        EXPECT_FALSE(warnings.contains(QChar(c.character))) << warnings.toStdString();

        EpanetRunRequest request;
        request.network = imported.network;
        const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
        EXPECT_FALSE(exported.status.ok);
        EXPECT_TRUE(exported.status.message.contains(shown)) << exported.status.message.toStdString();
        EXPECT_FALSE(exported.status.message.contains(QChar(c.character)));
    }
}

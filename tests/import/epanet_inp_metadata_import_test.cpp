/*
 * Small INP texts go through the importer, and the comments, tags and descriptions stored on the
 * resulting entities are compared with what the text held. Tags get the closest look: wherever the
 * stored tag differs from the file, the import must explain it in a diagnostic with an exact
 * wording. The tests look entities up by ID and pass the diagnostics through one filter, so
 * messages about other matters don't disturb the exact list comparisons. The last test repeats a
 * change over many junctions to pin down how the warnings are grouped.
 */
#include "epanet_inp_import_fixture.h"

using namespace zarvo::test;

// Comments lose the blanks around them, so ";   first junction  " is stored as "first junction".
// J2 has neither comment nor tag and must come out empty, not with those of its neighbour J1. The
// pattern's text stands on a line of its own above the data, unlike the others, which end the
// entity's line.
TEST(EpanetInpMetadataImport, CommentsAndTagsReachTheEntities)
{
    const EpanetResultImport result =
        importInpText("[JUNCTIONS]\n J1 10 5 ;   first junction  \n J2 5 3\n\n"
                      "[RESERVOIRS]\n R1 50 ;source\n\n"
                      "[PIPES]\n P1 R1 J1 1000 300 100 ; main\n P2 J1 J2 1000 200 100\n\n"
                      "[PATTERNS]\n ;daily pattern\n PAT 1 2\n\n"
                      "[TAGS]\n NODE J1 ZoneA\n LINK P2 Old\n\n[END]\n");
    ASSERT_IMPORTED(result);
    const NetworkHydraulic& network = result.network;
    EXPECT_EQ(byId(network.junctions, "J1").metadata.comment, QStringLiteral("first junction"));
    EXPECT_EQ(byId(network.junctions, "J1").metadata.tags, QStringList{"ZoneA"});
    EXPECT_TRUE(byId(network.junctions, "J2").metadata.comment.isEmpty());
    EXPECT_TRUE(byId(network.junctions, "J2").metadata.tags.isEmpty());
    EXPECT_EQ(byId(network.reservoirs, "R1").metadata.comment, QStringLiteral("source"));
    EXPECT_EQ(byId(network.pipes, "P1").metadata.comment, QStringLiteral("main"));
    EXPECT_EQ(byId(network.pipes, "P2").metadata.tags, QStringList{"Old"});
    EXPECT_EQ(byId(network.timePatterns, "PAT").description, QStringLiteral("daily pattern"));
}

namespace {

// Tag warnings are recognised by their wording: the first form speaks of one entity, the second
// sums up the rest. The order of the diagnostics is kept, which lets a caller rely on the first
// and last entry. If the importer's wording changes, this filter has to change with it.
QStringList tagWarnings(const EpanetResultImport& result)
{
    QStringList warnings;
    for (const HydraulicSimulationDiagnostic& diagnostic : result.diagnostics) {
        if (diagnostic.message.startsWith(QLatin1String("The tag of "))
            || diagnostic.message.contains(QLatin1String(" more tag")))
            warnings.append(diagnostic.message);
    }
    return warnings;
}

} // namespace

// A tag is read as the engine's tokenizer takes it from the file, a quoted
// text whole; where the model holds it otherwise, or the engine reads less
// of the line, the import names the entity and says why.
TEST(EpanetInpMetadataImport, ATagTheModelHoldsOtherwiseThanTheFileIsWarnedNamingTheEntity)
{
    // Dropped tags are listed without repeats and without the tag that was kept. In the case with
    // the lines a, b, b, "c d" and a, the tag is a, and the warning names b once and "c d", but
    // not the first a.
    const struct {
        const char* lines;   // of [TAGS]
        const char* entity;  // J1 or P1
        const char* tag;     // empty: none
        const char* warning; // empty: none
    } cases[] = {
        {" NODE J1 \"zone A\"", "J1", "zone A", ""},
        {" NODE J1 red ;comment", "J1", "red", ""},
        {" NODE J1 \"unclosed quote", "J1", "unclosed quote", ""},
        {" NODE J1 caf\xC3\xA9\xC2\xA0north", "J1", "caf\xC3\xA9\xC2\xA0north", ""},
        {" NODE J1 \"  zone A  \"", "J1", "zone A",
         "The tag of junction J1, \"  zone A  \" in the file, was read as \"zone A\": white space at its ends does "
         "not stay in a tag, so it was trimmed"},
        {" NODE J1 \xC2\xA0north", "J1", "north",
         "The tag of junction J1, \"\xC2\xA0north\" in the file, was read as \"north\": white space at its ends does "
         "not stay in a tag, so it was trimmed"},
        {" NODE J1 \"   \"", "J1", "",
         "The tag of junction J1, \"   \" in the file, was left out: the model holds no tag that is only white "
         "space"},
        {" NODE J1 red blue", "J1", "red",
         "The tag of junction J1 was read as \"red\": the engine reads one word of a [TAGS] line as the tag, unless "
         "the tag stands between double quotes, so \"blue\" was not read"},
        {" LINK P1 \"\" old \"main line\"", "P1", "",
         "The tag of pipe P1 was left out: the engine reads one word of a [TAGS] line as the tag, unless the tag "
         "stands between double quotes, so \"old\" and \"main line\" were not read"},
        {" LINK P1 a\x0C" "b", "P1", "a b",
         "The tag of pipe P1, \"a\\x0cb\" in the file, was read as \"a b\": a tag stays on one line, so each line "
         "break became a blank"},
        // The engine keeps an entity's last [TAGS] line.
        {" NODE J1 first\n NODE J1 second", "J1", "second",
         "The tag of junction J1 was read as \"second\": the engine keeps the last [TAGS] line of an entity, so "
         "\"first\" of an earlier line was dropped"},
        {" LINK P1 a b\n LINK P1 c", "P1", "c",
         "The tag of pipe P1 was read as \"c\": the engine keeps the last [TAGS] line of an entity, so \"a\" of an "
         "earlier line was dropped"},
        {" NODE J1 a\n NODE J1 b\n NODE J1 b\n NODE J1 \"c d\"\n NODE J1 a", "J1", "a",
         "The tag of junction J1 was read as \"a\": the engine keeps the last [TAGS] line of an entity, so \"b\" and "
         "\"c d\" of earlier lines were dropped"},
        {" NODE J1 old\n NODE J1 \" new \"", "J1", "new",
         "The tag of junction J1, \" new \" in the file, was read as \"new\": white space at its ends does not stay "
         "in a tag, so it was trimmed; the engine keeps the last [TAGS] line of an entity, so \"old\" of an earlier "
         "line was dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // The lines are added to a small network which already has J1 and P1, so a case needs to
        // supply nothing but its [TAGS] lines.
        const EpanetResultImport result =
            zarvo::test::importInpText(zarvo::test::smallNetwork("LPS", std::string("[TAGS]\n") + c.lines + "\n"));
        ASSERT_IMPORTED(result);
        // The first letter decides which list is searched: J means a junction, anything else a
        // pipe. A case for another kind of entity needs a further branch here.
        const EntityMetadata& metadata = c.entity[0] == 'J' ? zarvo::test::byId(result.network.junctions, c.entity).metadata
                                                            : zarvo::test::byId(result.network.pipes, c.entity).metadata;
        const QString tag = QString::fromUtf8(c.tag);
        // No tag means an empty list; a list holding one empty string would fail.
        EXPECT_EQ(metadata.tags, tag.isEmpty() ? QStringList() : QStringList{tag});
        const QString warning = QString::fromUtf8(c.warning);
        // The whole list is compared, so a second warning for the same entity fails as well. A tag
        // that was both trimmed and repeated must therefore get one message with both reasons,
        // joined by a semicolon.
        EXPECT_EQ(tagWarnings(result), warning.isEmpty() ? QStringList() : QStringList{warning});
        // A changed tag must also cost the import its clean flag, and an unchanged one must leave
        // it set.
        EXPECT_EQ(result.clean, warning.isEmpty());
    }
}

// A file in the Windows code page reads its no-break space as one, and many
// changed tags are told in a few warnings and one that names the rest,
// whether trimmed or dropped.
TEST(EpanetInpMetadataImport, ManyChangedTagsAreToldInAFewWarnings)
{
    // The byte \xA0 alone is not valid UTF-8, which is what makes the first text a code page file.
    // The expected message holds the same character in its UTF-8 form, \xC2\xA0.
    const struct {
        const char* lines; // of each junction, %1 its ID
        const char* first; // the first warning
    } cases[] = {
        {" NODE %1 \xA0zone\n",
         "The tag of junction N1, \"\xC2\xA0zone\" in the file, was read as \"zone\": white space at its ends does not "
         "stay in a tag, so it was trimmed"},
        {" NODE %1 old\n NODE %1 zone\n",
         "The tag of junction N1 was read as \"zone\": the engine keeps the last [TAGS] line of an entity, so \"old\" "
         "of an earlier line was dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string junctions;
        std::string tags;
        // Thirteen junctions exceed both limits of the grouping. N1 to N5 get a warning each and
        // the other eight share one, which names N6 to N10 and counts N11 to N13 as "3 more".
        for (int i = 1; i <= 13; ++i) {
            const QString id = QStringLiteral("N%1").arg(i);
            junctions += " " + id.toStdString() + " 5\n";
            // Latin-1 both ways keeps \xA0 a single byte; a conversion through UTF-8 would turn it
            // into two and defeat the case. The ID replaces both %1 marks of the second case.
            tags += QString::fromLatin1(c.lines).arg(id).toLatin1().toStdString();
        }
        const EpanetResultImport result = zarvo::test::importInpText(
            zarvo::test::smallNetwork("LPS", "[JUNCTIONS]\n" + junctions + "[TAGS]\n" + tags));
        ASSERT_IMPORTED(result);
        for (const HydraulicNodeJunction& junction : result.network.junctions) {
            // The small network brings junctions of its own, which carry no tag here, so the check
            // is limited to the added ones.
            if (junction.id.startsWith(QLatin1Char('N'))) {
                EXPECT_EQ(junction.metadata.tags, QStringList{"zone"}) << junction.id.toStdString();
            }
        }
        const QStringList warnings = tagWarnings(result);
        // Five single warnings and one summary. The test stops here on another count, since taking
        // the first or last entry of an empty list is not allowed.
        ASSERT_EQ(warnings.size(), 6) << warnings.join('\n').toStdString();
        EXPECT_EQ(warnings.first(), QString::fromUtf8(c.first));
        EXPECT_EQ(warnings.last(), "8 more tags were read otherwise than the file holds them: the tags of junction "
                                   "N6, junction N7, junction N8, junction N9, junction N10 and 3 more");
    }
}

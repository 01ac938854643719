#include "epanet_inp_import_fixture.h"

using namespace zarvo::test;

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

// Sweeps: the split into two-sketch sweeps and its second run, SOLIDOP, references and renames, and
// the part's sweep pass into tool documents.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/sweep.h"
#include "plugin/meta/m3d/document.h"

#include <string>

namespace {

using wq5test::ModelTest;

// Checks that a sweep over more than two sketches becomes a chain of two-sketch sweeps in which
// neighbours share a sketch. The trees are edited in place, so the text is taken before and after
// each run, and a part is checked with and without its tool documents.
class SweepTest : public ModelTest {};

TEST_F(SweepTest, Split) {
    // A list of n sketches gives n - 1 sweeps: A B C D becomes A B, B C and C D. The first keeps
    // its name and node position, the others follow directly as S1_CPY and S2_CPY, and SOLIDOP is
    // copied along.
    struct Case {
        const char* items;
        bool split;
        const char* after; // "" : unchanged
    } cases[] = {
        {"ITEMS{SWEEP{NAME{\"W\"} SWEEPSKLIST{\"A\" \"B\"}}}", false, ""},
        {"ITEMS{SWEEP{NAME{\"W\"}}}", false, ""},
        {"ITEMS{SWEEP{NAME{\"W\"} SWEEPSKLIST{\"A\" \"B\" \"C\"} SOLIDOP{1}}}", true,
         "ITEMS{SWEEP{NAME{\"W\"} SWEEPSKLIST{\"A\" \"B\"} SOLIDOP{1}} SWEEP{NAME{\"W1_CPY\"} "
         "SWEEPSKLIST{\"B\" \"C\"} "
         "SOLIDOP{1}}}"},
        {"ITEMS{SWEEP{NAME{\"S\"} SWEEPSKLIST{\"A\" \"B\" \"C\" \"D\"}} BASE{NAME{\"X\"}}}", true,
         "ITEMS{SWEEP{NAME{\"S\"} SWEEPSKLIST{\"A\" \"B\"}} SWEEP{NAME{\"S1_CPY\"} SWEEPSKLIST{\"B\" \"C\"}} "
         "SWEEP{NAME{\"S2_CPY\"} SWEEPSKLIST{\"C\" \"D\"}} BASE{NAME{\"X\"}}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        metaTreePtrT items = Doc(c.items);
        const std::string before = Text(items);
        EXPECT_EQ(m3dPartItemsC(items, 0).expandSweeps(), c.split);
        const std::string once = Text(items);
        // An empty expectation means the text from before the run must still be there.
        EXPECT_EQ(once, *c.after ? std::string(c.after) : before);
        // The second run changes nothing.
        EXPECT_FALSE(m3dPartItemsC(items, 0).expandSweeps());
        EXPECT_EQ(Text(items), once);
    }
}

TEST_F(SweepTest, OperationsAndThePartPass) {
    metaTreePtrT node = Doc("SWEEP{NAME{\"W\"} SWEEPSKLIST{\"A\" \"B\" \"A\"} SOLIDOP{2}}");
    m3dFeatGenC sweep(node, 0);
    EXPECT_EQ(sweep.isCut(), 1u);
    EXPECT_EQ(m3dFeatGenC(Doc("SWEEP"), 0).isCut(), 0u);
    pageMemC<mzComStringC> references;
    EXPECT_EQ(sweep.collectReferences(references), 1u);
    // Repeated names stay in the list, so A, B, A counts three.
    EXPECT_EQ(references.count(), 3);
    // Returns the number of entries changed, here both uses of A.
    EXPECT_EQ(sweep.renameReference(mzComStringC("A"), mzComStringC("Z")), 2u);
    EXPECT_EQ(Text(Find(node, "SWEEPSKLIST")), "SWEEPSKLIST{\"Z\" \"B\" \"Z\"}");

    const std::string inner = "ITEMS{SWEEP{NAME{\"W\"} SWEEPSKLIST{\"A\" \"B\" \"C\"}}}";
    for (const bool recurse : {false, true}) {
        metaTreePtrT part = Doc("PART{" + inner + " TOOLDOCS{TOOLDOC{PART{" + inner + "}}}}");
        m3dDocumentC(part, 0).expandSweeps(recurse);
        // The part's own sweep is split with either flag; only the nested tool document depends on
        // it.
        EXPECT_EQ(metaObjectC(Find(part, "ITEMS"), 0).getChildCount(), 2);
        EXPECT_EQ(metaObjectC(Find(Find(Find(Find(part, "TOOLDOCS"), "TOOLDOC"), "PART"), "ITEMS"), 0)
                      .getChildCount(),
                  recurse ? 2 : 1);
    }
}

} // namespace

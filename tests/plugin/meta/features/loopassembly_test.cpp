// Assembly of loops from loose shapes: the rectangle and two-line examples, a shape reversed before
// it goes in front, lists too short to change, one outline in three chains and three separate
// chains.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/sketch/sketch.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using wq5test::ModelTest;

class LoopAssemblyTest : public ModelTest {};

TEST_F(LoopAssemblyTest, Examples) {
    struct Case {
        const char* name;
        const char* loop;
        const char* expected;
    } cases[] = {
        {"none", "LOOP", "LOOP"},
        {"one shape", "LOOP{LINE{POINT{0.0 0.0} POINT{1.0 0.0}}}",
         "LOOP{LINE{POINT{0.0 0.0} POINT{1.0 0.0}}}"},
        {"the rectangle",
         "LOOP{LINE{POINT{4.0 0.0} POINT{0.0 0.0}} LINE{POINT{4.0 0.0} POINT{4.0 3.0}} LINE{POINT{4.0 3.0} "
         "POINT{0.0 "
         "3.0}} LINE{POINT{0.0 3.0} POINT{0.0 0.0}}}",
         "LOOP{LINE{POINT{0.0 0.0} POINT{0.0 3.0}} LINE{POINT{0.0 3.0} POINT{4.0 3.0}} LINE{POINT{4.0 3.0} "
         "POINT{4.0 "
         "0.0}} LINE{POINT{4.0 0.0} POINT{0.0 0.0}} LINE{POINT{0.0 0.0} POINT{0.0 0.0}}}"},
        {"two lines", "LOOP{LINE{POINT{0.0 0.0} POINT{1.0 0.0}} LINE{POINT{5.0 1.0} POINT{3.0 1.0}}}",
         "LOOP{LINE{POINT{0.0 0.0} POINT{1.0 0.0}} LINE{POINT{1.0 0.0} POINT{3.0 1.0}} LINE{POINT{3.0 1.0} "
         "POINT{5.0 "
         "1.0}} LINE{POINT{5.0 1.0} POINT{0.0 0.0}}}"},
        // A shape that meets the chain at its start is reversed and goes in front.
        {"reversed in front", "LOOP{LINE{POINT{0.0 0.0} POINT{2.0 0.0}} LINE{POINT{0.0 0.0} POINT{0.0 5.0}}}",
         "LOOP{LINE{POINT{0.0 5.0} POINT{0.0 0.0}} LINE{POINT{0.0 0.0} POINT{2.0 0.0}} LINE{POINT{2.0 0.0} "
         "POINT{0.0 "
         "5.0}}}"},
        // A hexagon whose order makes three chains: the first takes the second, which touches it,
        // and goes on with the third; one loop, joined and closed by lines of length zero.
        {"one outline in three chains",
         "LOOP{LINE{POINT{0.0 0.0} POINT{2.0 0.0}} LINE{POINT{3.0 1.0} POINT{2.0 2.0}} LINE{POINT{0.0 2.0} "
         "POINT{-1.0 1.0}} LINE{POINT{2.0 0.0} POINT{3.0 1.0}} LINE{POINT{2.0 2.0} POINT{0.0 2.0}} "
         "LINE{POINT{-1.0 1.0} POINT{0.0 0.0}}}",
         "LOOP{LINE{POINT{-1.0 1.0} POINT{0.0 0.0}} LINE{POINT{0.0 0.0} POINT{2.0 0.0}} LINE{POINT{2.0 0.0} "
         "POINT{3.0 1.0}} LINE{POINT{3.0 1.0} POINT{3.0 1.0}} LINE{POINT{3.0 1.0} POINT{2.0 2.0}} "
         "LINE{POINT{2.0 2.0} POINT{0.0 2.0}} LINE{POINT{0.0 2.0} POINT{0.0 2.0}} LINE{POINT{0.0 2.0} "
         "POINT{-1.0 1.0}} LINE{POINT{-1.0 1.0} POINT{-1.0 1.0}}}"},
        // Three chains: the first takes the nearest; the last has none after it and stays apart,
        // so the children keep their order and each chain of one shape gets no closing line.
        {"three chains",
         "LOOP{LINE{POINT{0.0 0.0} POINT{1.0 0.0}} LINE{POINT{10.0 0.0} POINT{11.0 0.0}} LINE{POINT{2.0 0.0} "
         "POINT{3.0 "
         "0.0}}}",
         "LOOP{LINE{POINT{0.0 0.0} POINT{1.0 0.0}} LINE{POINT{10.0 0.0} POINT{11.0 0.0}} LINE{POINT{2.0 0.0} "
         "POINT{3.0 "
         "0.0}} LINE{POINT{1.0 0.0} POINT{2.0 0.0}} LINE{POINT{3.0 0.0} POINT{0.0 0.0}}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT loop = Doc(c.loop);
        EXPECT_EQ(m3dLoopC(loop, 0).assembleLoop(), 1);
        EXPECT_EQ(Text(loop), c.expected);
    }
}

// The verb reaches loops at any depth, histories included.
TEST_F(LoopAssemblyTest, VerbOnEveryLoop) {
    wq5test::TempDir dir;
    const std::string in = (dir.path() / "l.mtt").string(), out = (dir.path() / "o.mtt").string();
    const std::string loop = "LOOP{LINE{POINT{0.0 0.0} POINT{1.0 0.0}} LINE{POINT{5.0 1.0} POINT{3.0 1.0}}}";
    std::ofstream(in) << "PART{ITEMS{SKETCH{NAME{\"S\"} " + loop + "} CUT{HISTORY{SKETCH{" + loop + "}}}}}";
    ASSERT_EQ(std::system((std::string(WQ5_METATOOL) + " assemble-loops " + in + " -o " + out).c_str()), 0);
    metaTreePtrT part = Doc(wq5test::ReadFileBytes(out));
    ASSERT_NE(part, nullptr);
    const metaTreePtrT items = Find(part, "ITEMS");
    EXPECT_EQ(metaObjectC(Find(Find(items, "SKETCH"), "LOOP"), 0).getChildCount(), 4);
    EXPECT_EQ(
        metaObjectC(Find(Find(Find(Find(items, "CUT"), "HISTORY"), "SKETCH"), "LOOP"), 0).getChildCount(), 4);
}

} // namespace

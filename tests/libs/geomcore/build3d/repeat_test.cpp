// What a build session leaves in the process once it is over: every test installs the runtime's
// modules afresh in a folder of its own, so a copy that stays loaded grows the program with every
// test (and every --gtest_repeat round).
#include "libs/TviaCore/loader/mzcomdsp.h"
#include "platform/testing/seams.h"
#include "tests/libs/geomcore/build3d/build3d_fixture.h"

#include <link.h>

#include <string>

namespace {

using namespace buildtest;

// The loaded modules whose file name ends in the name.
int LoadedCopies(const std::string& name) {
    struct Search {
        std::string suffix;
        int count = 0;
    } search{"/" + name};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.size() >= s->suffix.size() && path.ends_with(s->suffix)) ++s->count;
            return 0;
        },
        &search);
    return search.count;
}

// A build session as a test has it, made and ended inside another test.
class OneSession : public Session {
    void TestBody() override {}
};

TEST(Repeats, FinishedBuildSessionsLeaveNoCopyOfTheRuntimesModulesLoaded) {
    const int core = LoadedCopies("TviaCore.dll");
    const int store = LoadedCopies("TviaMetaApi.dll");
    for (int i = 0; i < 3; ++i) {
        OneSession session;
        // A document on the store, and objects made by name through the core's engine.
        metaObjectC& document = session.Document(PartText("block", {}, ""));
        EXPECT_TRUE(document.getChild("ITEMS"));
        EXPECT_TRUE(mzIDispatchC::create("vuredoru.metaobjectfactory"));
        EXPECT_TRUE(mzIDispatchC::create("iface.metaoptionservice", 0));
        EXPECT_GE(LoadedCopies("TviaCore.dll"), 1) << "the session runs on a core module of its own";
    }
    // What runs between two tests: the runtime is run down and the modules it loaded are released.
    platform::testing::ResetAll();
    platform::testing::ResetAll();
    EXPECT_EQ(LoadedCopies("TviaCore.dll"), core);
    EXPECT_EQ(LoadedCopies("TviaMetaApi.dll"), store);
}

} // namespace

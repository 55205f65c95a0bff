// The binding of the store: the export of the installation's "TviaMetaApi" module, resolved once,
// and one fatal message (no crash) when the module is missing.
#include "platform/win32/message_box.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(MetaTreeBinding, TheModulesExportIsResolvedOnceAndServesTheViews) {
    wq5test::InstalledCore core;
    const auto bin = core.root() / "inst" / "bin" / "x86" / "64";
    std::filesystem::copy_file(WQ5_TEST_METATREE_MODULE, bin / "TviaMetaApi.dll");
    metaTreeApi* api = getMetaTreeApi();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(getMetaTreeApi(), api);

    metaObjectC doc("DOC{A{1}}", 0, 1);
    ASSERT_NE(doc.getNode(), nullptr);
    doc.setOwned(1);
    EXPECT_NE(doc.getChild("B"), nullptr);
    EXPECT_EQ(doc.toText(), mzComStringC("DOC{A{1} B}"));
    EXPECT_TRUE(platform::testing::MessageBoxCalls().empty());
}

TEST(MetaTreeBinding, AMissingModuleShowsOneFatalMessageAndViewsAnswerAsEmpty) {
    wq5test::InstalledCore core; // a core module, but no store module
    EXPECT_EQ(getMetaTreeApi(), nullptr);
    EXPECT_EQ(getMetaTreeApi(), nullptr);
    metaObjectC doc("DOC", 1, 1);
    EXPECT_EQ(doc.getNode(), nullptr);
    EXPECT_EQ(metaObjectC::createNamed("X", 1).getNode(), nullptr);
    EXPECT_EQ(doc.getChild("A"), nullptr);
    const auto boxes = platform::testing::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error Load Service:getIMetaTreeApi");
    EXPECT_EQ(boxes[0].caption, "Fatal TVIA Startup Error");
    EXPECT_EQ(boxes[0].type, MB_OK);
}

} // namespace

// The converter's pages of the material selector: no object-texture pages, and the general page's
// extra box that sets nothing but the record's extra flag.
#include "converter/app/qms_creator.h"

#include "converter/matselector/layer_pages.h"
#include "platform/testing/driver/driver.h"
#include "tests/converter/matselector_pages/page_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ConverterPages : public mstest::PageTest {};

TEST_F(ConverterPages, OfferNoObjectTexturePagesWhateverTheFlags) {
    Cwq5QMSDialogCreator creator;
    dialog.flags = 0xFFFFFFFFu;
    EXPECT_EQ(creator.CreateObjTexturePage(&data, nullptr, &host), nullptr);
    EXPECT_EQ(creator.CreateObjTextureEffectsPage(&data, nullptr, &host), nullptr);
    // The other pages are the standard ones on their templates.
    CQFDialogImpl* texture = creator.CreateTexturePage(&data, nullptr, &host);
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(dynamic_cast<CQMTexture*>(texture), nullptr);
    EXPECT_TRUE(texture->m_hWnd != nullptr);
    texture->DestroyWindow();
    delete texture;
}

TEST_F(ConverterPages, TheExtraBoxChangesOnlyTheExtraFlag) {
    Cwq5QMSDialogCreator creator;
    CQFDialogImpl* page = creator.CreateGeneralPage(&data, nullptr, &host);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(dynamic_cast<Cwq5CQMGeneral*>(page), nullptr);
    page->SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    Pump();
    platform::testing::SaveSnapshot(page->m_hWnd, "converter_general_page");
    ASSERT_NE(Item(page, Cwq5CQMGeneral::kExtraFlagBox), nullptr);
    // The standard switches are on the converter's template too.
    EXPECT_NE(Item(page, 19057), nullptr);
    for (const BYTE expected : {1, 0}) {
        SCOPED_TRACE(expected);
        MaterialRecord before{};
        ASSERT_EQ(CopyMaterialRecord(&record, &before), S_OK);
        ClickItem(page, Cwq5CQMGeneral::kExtraFlagBox);
        page->UpdateControls(true, true);
        EXPECT_EQ(record.extraFlag, expected);
        before.extraFlag = expected;
        BYTE equal = 0;
        ASSERT_EQ(MaterialRecordsEqual(&before, &record, &equal), S_OK);
        EXPECT_EQ(equal, 1);
        EXPECT_EQ(std::memcmp(&before.diffuse, &record.diffuse, sizeof record.diffuse), 0);
        EXPECT_EQ(before.flag4, record.flag4);
        EXPECT_EQ(before.hasSettingsBlock, record.hasSettingsBlock);
        ClearMaterialRecord(&before);
    }
    page->DestroyWindow();
    delete page;
}

} // namespace

// What a person sees of the object operations: the sample house, and beside it a clone placed in
// a group that is turned and moved. The pictures go to snapshots/.
#include "engine/render/engine_api.h"
#include "platform/com/utf16.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"
#include "tests/player/support/own_host.h"

#include <gtest/gtest.h>

namespace {

using playertest::OwnHost;

// The columns that hold something else than the grey background, left to right: first and last.
std::pair<int, int> DrawnColumns(const platform::testing::Image& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width; ++x)
        for (int y = 0; y < image.height; ++y)
            if ((image.At(x, y) & 0xFFFFFF) != 0xC0C0C0) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

class ObjectOpsRender : public playertest::OwnHouseTest {};

TEST_F(ObjectOpsRender, AClonePlacedThroughAGroupStandsBesideTheHouse) {
    OwnHost host(400, 240);
    host.Activate(true);
    ASSERT_NE(host.Window(), nullptr);
    IWQ5Player2* player = host.Player();
    const std::u16string wide = platform::com::Utf8ToUtf16(house_);
    BSTR file = SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(player->LoadObject(file, &ok), S_OK);
    SysFreeString(file);
    ASSERT_TRUE(ok);
    host.Paint();
    const platform::testing::Image alone = host.Paint();
    platform::testing::SaveImage(alone, "player_object_ops_house");

    // The clone joins a group, the group turns half round its z axis (the clone then stands
    // mirrored through it) and moves along x until one house width lies between the two; the view
    // takes everything in.
    player::ObjectTable& table = static_cast<player::CPreviewCtrl*>(player)->Objects();
    table.current = 0;
    float width = 0;
    ASSERT_EQ(player->ObjectGetExtendX(VARIANT_TRUE, &width), S_OK);
    ASSERT_GT(width, 0);
    LONG clone = -1, group = -1, at = -1;
    ASSERT_EQ(player->ObjectClone(0, &clone), S_OK);
    ASSERT_GE(clone, 0);
    ASSERT_EQ(player->NewGroup(&group), S_OK);
    ASSERT_EQ(player->ObjectAddChildKeepPos(group, clone, &at), S_OK);
    ASSERT_EQ(at, 0);
    float houseX = 0;
    ASSERT_EQ(player->ObjectGetRealPosX(0, &houseX), S_OK);
    table.current = group;
    ASSERT_EQ(player->ObjectTurn(0, 0, 1, 180, &ok), S_OK);
    ASSERT_EQ(player->ObjectTranslate2(2 * houseX + 2 * width, 0, 0, &ok), S_OK);
    ASSERT_EQ(player->ObjectShow(VARIANT_TRUE, &ok), S_OK);
    table.current = clone;
    ASSERT_EQ(player->ObjectShow(VARIANT_TRUE, &ok), S_OK);
    ASSERT_EQ(player->ShowAll(), S_OK);
    const platform::testing::Image both = host.Paint();
    platform::testing::SaveImage(both, "player_object_ops_house_and_clone");
    float cloneX = 0;
    ASSERT_EQ(player->ObjectGetRealPosX(clone, &cloneX), S_OK);
    EXPECT_NEAR(cloneX, houseX + 2 * width, 0.05f * width);
    // The scene fitted to both is wider than the house alone: what is drawn is wider than high.
    const auto [first, last] = DrawnColumns(both);
    ASSERT_GE(first, 0);
    EXPECT_GT(last - first, both.height / 2);
    EXPECT_NE(both.At(first + (last - first) / 4, both.height / 2), both.At(last - (last - first) / 4, 0));
}

// A safe page reaches object files only inside its folder, whatever form the address takes: an
// escaped ".." that leads out is refused like the plain path.
TEST_F(ObjectOpsRender, ASafePageLoadsObjectsOnlyFromItsFolderInEveryAddressForm) {
    const std::filesystem::path allowed = dir_.path() / "allowed";
    std::filesystem::create_directories(allowed);
    std::filesystem::copy_file(house_, allowed / "in.wq5");
    platform::axhost::HostOptions options;
    options.safeFolders = {allowed.u16string()};
    playertest::TestHost host(200, 120, true, options);
    IWQ5Player2* player = host.Player();
    IObjectSafety* safety = nullptr;
    ASSERT_EQ(player->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)), S_OK);
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              S_OK);
    safety->Release();
    const std::string in = (allowed / "in.wq5").string();
    const std::string climbing =
        "file://" + allowed.string() + "/%2e%2e/" + std::filesystem::path(house_).filename().string();
    const struct {
        std::string address;
        HRESULT result;
        VARIANT_BOOL loaded;
    } cases[] = {
        {in, S_OK, VARIANT_TRUE},
        {"file://" + in, S_OK, VARIANT_TRUE},
        {house_, E_ACCESSDENIED, VARIANT_FALSE},
        {climbing, E_ACCESSDENIED, VARIANT_FALSE},
    };
    for (const auto& c : cases) {
        const std::u16string wide = platform::com::Utf8ToUtf16(c.address);
        BSTR address = SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
        LONG id = -1;
        ASSERT_EQ(player->AddObject(address, &id), S_OK);
        SysFreeString(address);
        VARIANT_BOOL ok = VARIANT_FALSE;
        EXPECT_EQ(player->ObjectForceLoad(id, &ok), c.result) << c.address;
        EXPECT_EQ(ok, c.loaded) << c.address;
        EXPECT_FALSE(host.Control()->DownloadsRunning()) << c.address;
    }
}

} // namespace

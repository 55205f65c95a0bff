// Toolbar configuration files: the byte layout, the round trip, stale fingerprints, the switches
// that turn files off, user chunks and damaged files.
#include "framework/controls/toolbar/user_chunk_clients.h"
#include "platform/mfc/docking.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/menus.h"
#include "platform/win32/profile.h"
#include "tests/framework/toolbars/manager_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tmtest::Button;
using tmtest::Description;
using tmtest::Fixture;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
std::vector<uint8_t> Header() {
    std::vector<uint8_t> b;
    Put32(b, 0xF79104F1);
    Put32(b, 3);
    return b;
}
// A toolbar record of the layout block with one button entry, floating at (10, 20, 90, 50)
// unless a dock bar and a place are given.
void Record(std::vector<uint8_t>& b, uint16_t id, uint32_t fingerprint, int16_t x, uint16_t dock = 0xFFFF,
            RECT place = {10, 20, 90, 50}) {
    Put16(b, id);
    Put32(b, fingerprint);
    Put16(b, dock);
    for (LONG v : {place.left, place.top, place.right, place.bottom})
        Put16(b, static_cast<uint32_t>(v));
    Put16(b, 1);
    Put16(b, 0);
    Put16(b, 0);
    for (int v : {static_cast<int>(id), 1, static_cast<int>(x), 2})
        Put16(b, static_cast<uint32_t>(v));
}

// A client that records what it is handed and saves its bytes.
class Recorder : public CQFTBCUserChunkClient {
public:
    bool SaveChunk(intptr_t, int32_t, std::vector<uint8_t>* buffer) override {
        buffer->insert(buffer->end(), bytes.begin(), bytes.end());
        return true;
    }
    bool RestoreChunk(intptr_t, int32_t, size_t size, const uint8_t* data) override {
        calls.push_back(data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>{});
        sizes.push_back(size);
        return true;
    }
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> calls;
    std::vector<size_t> sizes;
};

// Two floating bars with their layouts, a menu with an override and a chunk client.
struct Arranged : Fixture {
    Recorder client;
    HMENU menu = nullptr;
    Arranged() {
        manager.AddToolbar(6101, Description({Button(1, 0), Button(2, 30)}));
        manager.AddToolbar(6102, Description({Button(11, 0)}));
        Attach(6101);
        Attach(6102);
        app.behaviours.insert(kBehaviourNoConfiguration); // docking without reading a file
        manager.EnableDockingAll(Frame());
        manager.DockToolbars(Frame());
        app.behaviours.clear();
        manager.SetMode(1);
        manager.MoveLayoutItem(6101, 0, 6102, -1, kLayoutButtons, POINT{40, 2});
        manager.SetBarVisible(6102, false);
        menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(7000));
        manager.RegisterMenu(7000, menu);
        client.bytes = {1, 2, 3};
        manager.RegisterUserChunkClient(0x11, 0x22, &client);
    }
    ~Arranged() {
        manager.UnregisterUserChunkClient(0x11, 0x22, &client);
        DestroyMenu(menu);
    }
};

TEST(ConfigFile, TheFileHasItsLayoutAndReadsBackByteExact) {
    Arranged a;
    struct Source : CQFMenuOverrideSource {
        size_t GetOverrideCount() override { return 2; }
        QFMenuOverride GetOverride(size_t i) override {
            return i == 0 ? QFMenuOverride{"Load", 0x10002, false} : QFMenuOverride{"", 0x10003, true};
        }
    } source;
    ASSERT_TRUE(a.manager.ApplyMenuTree(0, nullptr, &source));
    const uint8_t appBlock[] = {9, 8, 7};
    a.manager.SetAppBlock(appBlock, sizeof appBlock);
    const std::string first = a.Path("first.tbc");
    ASSERT_TRUE(a.manager.WriteConfiguration(first.c_str()));
    const std::string bytesText = wq5test::ReadFileBytes(first);
    const std::vector<uint8_t> bytes(bytesText.begin(), bytesText.end());
    const std::vector<uint8_t> head = {0xF1, 0x04, 0x91, 0xF7, 0x03, 0x00,
                                       0x00, 0x00, 0x28, 0x00, 0x00, 0x00};
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12), head);
    const uint32_t pairs = U32(bytes, 12);
    EXPECT_EQ(pairs, 8u * 2 + 16);
    size_t at = 16 + pairs;
    EXPECT_EQ(U32(bytes, at), 50u);
    EXPECT_EQ(U32(bytes, at + 4), 3u);
    at += 8 + 3;
    EXPECT_EQ(U32(bytes, at), 70u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(at) + 8,
                                   bytes.begin() + static_cast<long>(at) + 12),
              (std::vector<uint8_t>{0x88, 0x31, 0x12, 0x69}));
    EXPECT_FALSE(a.manager.HasHeldBlock(50)) << "the application's block is written once";
    EXPECT_FALSE(std::filesystem::exists(first + ".new"));

    // A second program run: the same bars and menu read the file and write it again unchanged.
    Arranged b;
    ASSERT_TRUE(b.manager.ReadConfiguration(first.c_str()));
    EXPECT_EQ(b.client.sizes, (std::vector<size_t>{3})) << "delivered while reading";
    b.manager.ApplyVisibility();
    EXPECT_FALSE(b.manager.IsBarVisible(6102));
    b.manager.ApplyMenuCustomisation();
    char text[64] = {};
    // Items are numbered from 1 in pre-order: 1 "File", 2 "Open", 3 "Save".
    GetMenuStringA(GetSubMenu(b.menu, 0), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Load");
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(b.menu, 0)), 4) << "Save was removed";
    const uint8_t* held = nullptr;
    size_t heldSize = 0;
    ASSERT_TRUE(b.manager.GetAppBlock(&held, &heldSize));
    EXPECT_EQ(std::vector<uint8_t>(held, held + heldSize), std::vector<uint8_t>(appBlock, appBlock + 3));
    b.manager.RebuildToolbars();
    EXPECT_EQ(Fixture::Commands(b.manager.FindToolbar(6102)->window), (std::vector<uint32_t>{11, 2}));
    const std::string second = a.Path("second.tbc");
    ASSERT_TRUE(b.manager.WriteConfiguration(second.c_str()));
    EXPECT_EQ(wq5test::ReadFileBytes(second), bytesText);

    // Reloading a file without layouts or menus puts both back to their defaults.
    const std::string empty = a.Path("empty.tbc");
    a.dir.write("empty.tbc", std::string(head.begin(), head.begin() + 8));
    ASSERT_TRUE(b.manager.ReloadConfiguration(empty.c_str()));
    EXPECT_EQ(Fixture::Commands(b.manager.FindToolbar(6102)->window), (std::vector<uint32_t>{11}));
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(b.menu, 0)), 5);
    GetMenuStringA(GetSubMenu(b.menu, 0), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Open\tCtrl+O");
}

TEST(ConfigFile, AStaleFingerprintSkipsOnlyThatToolbar) {
    Fixture f(false);
    f.manager.AddToolbar(6101, Description({Button(1, 0)}));
    f.manager.AddToolbar(6102, Description({Button(1, 0)}));
    const uint32_t current = CQFToolBarManager::Fingerprint(*f.manager.FindToolbar(6102));
    std::vector<uint8_t> file = Header();
    Put32(file, 90);
    Put32(file, 2);
    Record(file, 6101, current ^ 1, 77);
    Record(file, 6102, current, 55);
    ASSERT_TRUE(f.manager.ParseConfiguration(file.data(), file.size()));
    EXPECT_FALSE(f.manager.FindToolbar(6101)->layoutLoaded);
    EXPECT_TRUE(f.manager.FindToolbar(6101)->layouts[0].empty());
    const QFToolbarEntry* e = f.manager.FindToolbar(6102);
    ASSERT_TRUE(e->layoutLoaded);
    EXPECT_EQ(e->layouts[0], (std::vector<QFLayoutEntry>{{6102, 1, 55, 2}}));
    EXPECT_EQ(e->dockBar, kDockFloating);
    EXPECT_EQ(e->placement.left, 10);
    EXPECT_EQ(e->placement.bottom, 50);
}

TEST(ConfigFile, DamagedFilesApplyWhatIsCompleteAndNothingElse) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool result;
        bool loaded; // toolbar 6101's layout was taken
    };
    Fixture f(false);
    f.manager.AddToolbar(6101, Description({Button(1, 0)}));
    const uint32_t fp = CQFToolBarManager::Fingerprint(*f.manager.FindToolbar(6101));
    std::vector<Case> cases;
    cases.push_back({"magic and version only", Header(), true, false});
    {
        std::vector<uint8_t> b{1, 2, 3, 4, 3, 0, 0, 0};
        cases.push_back({"another magic", b, true, false});
    }
    {
        auto b = Header();
        Put32(b, 40);
        Put32(b, 0x7FFFFFF0); // longer than the file
        cases.push_back({"a block longer than the file", b, true, false});
    }
    {
        auto b = Header();
        Put32(b, 90);
        Put32(b, 3);
        Record(b, 6101, fp, 5);
        cases.push_back({"another layout version", b, false, false});
    }
    {
        auto b = Header();
        Put32(b, 90);
        Put32(b, 2);
        Record(b, 6101, fp, 5);
        b.erase(b.end() - 3, b.end());
        cases.push_back({"entries cut short", b, true, false});
    }
    {
        auto b = Header();
        Put32(b, 90);
        Put32(b, 2);
        Record(b, 4242, fp, 5); // not registered: reading stops
        Record(b, 6101, fp, 5);
        cases.push_back({"an unknown toolbar first", b, true, false});
    }
    {
        auto b = Header();
        Put32(b, 90);
        Put32(b, 2);
        Record(b, 6101, fp, 5);
        Put16(b, 0);
        cases.push_back({"a complete record", b, true, true});
    }
    for (const Case& c : cases) {
        f.manager.ResetLayouts();
        EXPECT_EQ(f.manager.ParseConfiguration(c.bytes.data(), c.bytes.size()), c.result) << c.what;
        EXPECT_EQ(f.manager.FindToolbar(6101)->layoutLoaded, c.loaded) << c.what;
    }
    EXPECT_FALSE(f.manager.ReadConfiguration(f.Path("missing.tbc").c_str()));
}

TEST(ConfigFile, TheSwitchesThatTurnFilesOff) {
    Fixture f(false);
    f.app.m_pszProfileName = nullptr;
    CString name;
    ASSERT_TRUE(f.manager.GetConfigFileName(&name));
    const std::string plain = static_cast<const char*>(name);
    EXPECT_EQ(plain, f.app.dataFolder + "/" + f.app.GetAppBaseName() + std::to_string(f.app.GetLanguageId()) +
                         ".tbc");
    f.app.easy = true;
    ASSERT_TRUE(f.manager.GetConfigFileName(&name));
    EXPECT_EQ(std::string(static_cast<const char*>(name)), plain.substr(0, plain.size() - 4) + "Easy.tbc");
    f.app.easy = false;

    // Behaviour 319: every operation answers true and no file is made.
    f.app.behaviours.insert(kBehaviourNoConfiguration);
    EXPECT_TRUE(f.manager.SaveConfiguration());
    EXPECT_TRUE(f.manager.WriteConfiguration(plain.c_str()));
    EXPECT_TRUE(f.manager.LoadConfiguration());
    EXPECT_TRUE(f.manager.ReadConfiguration(f.Path("missing.tbc").c_str()));
    EXPECT_TRUE(f.manager.ConfigurationRead());
    EXPECT_FALSE(std::filesystem::exists(plain));
    f.app.behaviours.clear();

    // "DisableTBC": saving answers false and writes nothing; loading still reads.
    const std::string ini = f.Path("app.ini");
    WritePrivateProfileStringA("TBConfig", "DisableTBC", "1", ini.c_str());
    f.app.m_pszProfileName = ini.c_str();
    EXPECT_FALSE(f.manager.SaveConfiguration());
    EXPECT_FALSE(std::filesystem::exists(plain));
    f.manager.SetBarVisible(kApplicationBarCommand, false);
    ASSERT_TRUE(f.manager.WriteConfiguration(plain.c_str()));
    f.manager.SetBarVisible(kApplicationBarCommand, true);
    EXPECT_TRUE(f.manager.LoadConfiguration());
    EXPECT_TRUE(f.manager.HasHeldBlock(40));
    f.manager.ApplyVisibility();
    EXPECT_FALSE(f.manager.IsBarVisible(kApplicationBarCommand));
    f.app.m_pszProfileName = nullptr;
}

TEST(ConfigFile, UserChunksReachTheirClientsOnlyFromCompleteRecords) {
    Fixture f(false);
    Recorder known, missing, late;
    f.manager.RegisterUserChunkClient(1, 2, &known);
    f.manager.RegisterUserChunkClient(1, 3, &missing);
    std::vector<uint8_t> chunks;
    for (uint32_t v : {9u, 9u, 8u}) // a record of an unregistered client: 20 bytes
        Put32(chunks, v);
    Put32(chunks, 0x01020304);
    Put32(chunks, 0x05060708);
    for (uint32_t v : {1u, 2u, 2u})
        Put32(chunks, v);
    chunks.push_back(0xAA);
    chunks.push_back(0xBB);
    for (uint32_t v : {5u, 6u, 100u}) // longer than what is left: the walk ends
        Put32(chunks, v);
    std::vector<uint8_t> file = Header();
    Put32(file, 100);
    Put32(file, static_cast<uint32_t>(chunks.size()));
    file.insert(file.end(), chunks.begin(), chunks.end());
    ASSERT_TRUE(f.manager.ParseConfiguration(file.data(), file.size()));
    EXPECT_EQ(known.calls, (std::vector<std::vector<uint8_t>>{{0xAA, 0xBB}}));
    EXPECT_EQ(missing.sizes, (std::vector<size_t>{0})) << "a registered client without a record gets size 0";
    f.manager.RegisterUserChunkClient(5, 6, &late);
    EXPECT_TRUE(late.calls.empty()) << "registered later and without a complete record: nothing";
    f.manager.RegisterUserChunkClient(1, 2, &late);
    EXPECT_EQ(late.calls, (std::vector<std::vector<uint8_t>>{{0xAA, 0xBB}})) << "its record at registration";
    f.manager.UnregisterUserChunkClient(1, 2, &late);
    f.manager.UnregisterUserChunkClient(5, 6, &late);
    f.manager.UnregisterUserChunkClient(1, 2, &known);
    f.manager.UnregisterUserChunkClient(1, 3, &missing);
}

// Docked bars read from a file take their stored places along their dock bars, in the order of
// those places whatever the order of registration; a bar without a stored place joins the end of
// the row. Written again, the places are stored as they were read.
TEST(ConfigFile, DockedBarsTakeTheirStoredPlacesAndKeepThemThroughAWrite) {
    Fixture f;
    const uint32_t ids[] = {6101, 6102, 6103, 6104};
    for (uint32_t id : ids) {
        ASSERT_TRUE(f.manager.AddToolbar(id, Description({Button(1, 0)}))); // the records' command
        ASSERT_NE(f.Attach(id), nullptr);
    }
    f.manager.FindToolbar(6103)->dockBar = AFX_IDW_DOCKBAR_TOP; // no stored place
    std::vector<uint8_t> file = Header();
    Put32(file, 90);
    Put32(file, 2);
    const auto fingerprint = [&](uint32_t id) {
        return CQFToolBarManager::Fingerprint(*f.manager.FindToolbar(id));
    };
    Record(file, 6101, fingerprint(6101), 0, AFX_IDW_DOCKBAR_TOP, {300, 0, 330, 28});
    Record(file, 6102, fingerprint(6102), 0, AFX_IDW_DOCKBAR_TOP, {100, 0, 130, 28});
    Record(file, 6104, fingerprint(6104), 0, AFX_IDW_DOCKBAR_LEFT, {0, 80, 28, 110});
    Put16(file, 0);
    f.dir.write("placed.tbc", std::string(file.begin(), file.end()));
    ASSERT_TRUE(f.manager.ReadConfiguration(f.Path("placed.tbc").c_str()));
    ASSERT_TRUE(f.manager.EnableDockingAll(f.Frame()));
    f.manager.DockToolbars(f.Frame());
    f.manager.SetMode(1);
    platform::testing::PumpUntilIdle();

    // Where each bar lies in its dock bar.
    const auto place = [&](uint32_t id) {
        CQFToolbar* bar = f.manager.FindToolbar(id)->window;
        CRect r, dock;
        bar->GetWindowRect(&r);
        bar->m_pDockBar->GetWindowRect(&dock);
        return CPoint(r.left - dock.left, r.top - dock.top);
    };
    CQFToolbar* third = f.manager.FindToolbar(6103)->window;
    ASSERT_NE(third->m_pDockBar, nullptr);
    EXPECT_EQ(third->m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(place(6102), CPoint(100, 0));
    EXPECT_EQ(place(6101), CPoint(300, 0));
    CRect first;
    f.manager.FindToolbar(6101)->window->GetWindowRect(&first);
    EXPECT_EQ(place(6103), CPoint(300 + first.Width(), 0)) << "after the placed bars";
    EXPECT_EQ(f.manager.FindToolbar(6104)->window->m_pDockBar->GetDlgCtrlID(),
              static_cast<int>(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(place(6104), CPoint(0, 80));
    platform::testing::SaveSnapshot(nullptr, "toolbar_config_docked_places");

    // Written and read by a second run, the places come back unchanged.
    ASSERT_TRUE(f.manager.WriteConfiguration(f.Path("again.tbc").c_str()));
    Fixture g;
    for (uint32_t id : ids)
        ASSERT_TRUE(g.manager.AddToolbar(id, Description({Button(1, 0)})));
    ASSERT_TRUE(g.manager.ReadConfiguration(f.Path("again.tbc").c_str()));
    EXPECT_EQ(g.manager.FindToolbar(6101)->placement.left, 300);
    EXPECT_EQ(g.manager.FindToolbar(6102)->placement.left, 100);
    EXPECT_EQ(g.manager.FindToolbar(6104)->placement.top, 80);
    EXPECT_EQ(g.manager.FindToolbar(6104)->dockBar & 0xFFFF, AFX_IDW_DOCKBAR_LEFT);
}

// The command client through the manager: the check state is stored and restored by sending the
// command only when it has to change.
class CToggler : public CWnd {
public:
    bool checked = false;
    int toggles = 0;

protected:
    void OnUpdate(CCmdUI* ui) { ui->SetCheck(checked ? 1 : 0); }
    void OnToggle() {
        checked = !checked;
        ++toggles;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CToggler, CWnd)
ON_UPDATE_COMMAND_UI(2123, OnUpdate)
ON_COMMAND(2123, OnToggle)
END_MESSAGE_MAP()

TEST(ConfigFile, CommandChunksChangeTheCommandOnlyWhenItDiffers) {
    Fixture f(false);
    CToggler target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    std::string withChunk, withoutChunk;
    {
        CQFTBCUserChunkClients clients(7);
        clients.AddCommandClient(1, 2123, &target);
        target.checked = true; // changed after the client was made
        withChunk = f.Path("with.tbc");
        ASSERT_TRUE(f.manager.WriteConfiguration(withChunk.c_str()));
    }
    // The saved state equals the current one: no command is sent.
    {
        CQFTBCUserChunkClients clients(7);
        clients.AddCommandClient(1, 2123, &target);
        ASSERT_TRUE(f.manager.ReadConfiguration(withChunk.c_str()));
        platform::testing::PumpUntilIdle();
        EXPECT_EQ(target.toggles, 0);
        EXPECT_TRUE(target.checked);
    }
    // A file without the chunk returns the command to its state when the client was made.
    EXPECT_FALSE(f.manager.ReadConfiguration(f.Path("none.tbc").c_str())) << "drops the held blocks";
    target.checked = false;
    {
        CQFTBCUserChunkClients clients(7);
        clients.AddCommandClient(1, 2123, &target);
        target.checked = true;
        withoutChunk = f.Path("without.tbc");
        std::vector<uint8_t> file = Header();
        Put32(file, 100);
        Put32(file, 0);
        const std::string bytes(file.begin(), file.end());
        f.dir.write("without.tbc", bytes);
        ASSERT_TRUE(f.manager.ReadConfiguration(withoutChunk.c_str()));
        platform::testing::PumpUntilIdle();
        EXPECT_FALSE(target.checked);
        EXPECT_EQ(target.toggles, 1);
    }
    target.DestroyWindow();
}

} // namespace

/*
 * Checks how toolbar clients save a command's check mark as a chunk and bring it back by sending
 * the command. CToggleWnd is the command's target and flips its mark on each command, while
 * CRecordingManager logs registrations. The fixture installs that manager globally before each of
 * its tests, so lists built there register with it.
 */
#include "framework/controls/toolbar/user_chunk_clients.h"

#include "framework/controls/toolbar/toolbar_manager.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"
#include "tests/framework/controls/toolbar/toolbar_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kCommand = 2123;

// A window whose command toggles a check mark, counting the commands it gets.
class CToggleWnd : public CWnd {
public:
    bool checked = false;
    int commands = 0;

protected:
    void OnUpdate(CCmdUI* ui) { ui->SetCheck(checked ? 1 : 0); }
    void OnToggle() {
        checked = !checked;
        ++commands;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CToggleWnd, CWnd)
ON_UPDATE_COMMAND_UI(kCommand, OnUpdate)
ON_COMMAND(kCommand, OnToggle)
END_MESSAGE_MAP()

class CRecordingManager : public tbtest::CQFModeOnlyToolBarManager {
public:
    // Log entries read sign, group, id: group 7 and id 1 give "+7/1".
    void RegisterUserChunkClient(intptr_t group, int32_t id, CQFTBCUserChunkClient* client) override {
        log.push_back("+" + std::to_string(group) + "/" + std::to_string(id));
        last = client;
    }
    void UnregisterUserChunkClient(intptr_t group, int32_t id, CQFTBCUserChunkClient*) override {
        log.push_back("-" + std::to_string(group) + "/" + std::to_string(id));
    }
    std::vector<std::string> log;
    CQFTBCUserChunkClient* last = nullptr;
};

class UserChunkClients : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "target", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
        SetToolBarManager(&manager);
    }
    void TearDown() override {
        // A list local to a test body is gone by now, so its unregistering has still reached the
        // manager.
        SetToolBarManager(nullptr);
        wnd.DestroyWindow();
    }
    CWinApp app;
    CToggleWnd wnd;
    CRecordingManager manager;
};

// 258 is 0x00000102 and -2 is 0xFFFFFFFE in two's complement; the leading 0xAA shows that bytes
// are appended and earlier content is kept.
TEST(UserChunkInt32, IsWrittenMostSignificantByteFirst) {
    std::vector<uint8_t> buffer = {0xAA};
    WriteChunkInt32(&buffer, 258);
    WriteChunkInt32(&buffer, -2);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0xAA, 0x00, 0x00, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFE}));
}

TEST_F(UserChunkClients, ClientsAreRegisteredWhileTheyLive) {
    {
        CQFTBCUserChunkClients list(7);
        // A null client is ignored, which is why three adds leave two clients.
        list.AddClient(nullptr);
        list.AddCommandClient(1, kCommand, &wnd);
        list.AddClient(new CUserChunkClientCMD(0, 0, kCommand, &wnd)); // no pair: kept, not registered
        EXPECT_EQ(list.clients.size(), 2u);
        EXPECT_EQ(manager.last, list.clients[0].get());
        EXPECT_EQ(manager.log, (std::vector<std::string>{"+7/1"}));
    }
    EXPECT_EQ(manager.log, (std::vector<std::string>{"+7/1", "-7/1"}));
}

TEST_F(UserChunkClients, SavingStoresTheCheckStateAsOneByte) {
    CQFTBCUserChunkClients list(7);
    list.AddCommandClient(1, kCommand, &wnd);
    CQFTBCUserChunkClient* client = list.clients[0].get();
    std::vector<uint8_t> buffer;
    // Group and id must both match, otherwise nothing is written.
    EXPECT_FALSE(client->SaveChunk(7, 2, &buffer));
    EXPECT_FALSE(client->SaveChunk(8, 1, &buffer));
    EXPECT_TRUE(buffer.empty());
    wnd.checked = true;
    ASSERT_TRUE(client->SaveChunk(7, 1, &buffer));
    EXPECT_EQ(buffer, std::vector<uint8_t>{1});
}

// Restoring: the state it had at creation, the state at the load, the chunk; what the load answers,
// how many commands it sends and the state after it.
TEST_F(UserChunkClients, RestoringSendsTheCommandOnlyWhenTheStateDiffers) {
    struct Case {
        const char* what;
        bool initial, atLoad;
        std::vector<uint8_t> chunk;
        bool missing;
        bool result;
        int commands;
        bool after;
    };
    // The target state comes from the chunk if it is exactly one byte long, otherwise from the
    // state at creation. The command toggles, so it is sent once if the window differs from the
    // target and not at all if it agrees. For {0, 0} with initial true and atLoad false, the
    // result is false, yet one command still brings the mark back to true.
    const std::vector<Case> cases = {
        {"unchanged, no chunk", false, false, {}, true, true, 0, false},
        {"changed, no chunk: back to the initial state", true, false, {}, true, true, 1, true},
        {"a chunk that matches", false, true, {1}, false, true, 0, true},
        {"a chunk that differs", false, false, {1}, false, true, 1, true},
        {"a byte other than 1 is on", false, false, {2}, false, true, 1, true},
        {"two bytes: not read, already initial", false, false, {1, 1}, false, false, 0, false},
        {"two bytes: back to the initial state", true, false, {0, 0}, false, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wnd.checked = c.initial;
        // Built between the two assignments because the client notes the check state when it is
        // added.
        CQFTBCUserChunkClients list(7);
        list.AddCommandClient(1, kCommand, &wnd);
        wnd.checked = c.atLoad;
        wnd.commands = 0;
        CQFTBCUserChunkClient* client = list.clients[0].get();
        // Id 2 is not this client's, so the call must fail before reading the data, which may be
        // null for an empty chunk.
        EXPECT_FALSE(client->RestoreChunk(7, 2, 1, c.chunk.data()));
        EXPECT_EQ(wnd.commands, 0);
        const bool result = c.missing ? client->RestoreChunk(7, 1, 0, nullptr)
                                      : client->RestoreChunk(7, 1, c.chunk.size(), c.chunk.data());
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(wnd.commands, c.commands);
        EXPECT_EQ(wnd.checked, c.after);
    }
}

// A check of 2 counts as on, like 1; SetRadio(TRUE) sets the same mark and Enable(FALSE) does not
// clear it.
TEST(UserChunkClientCMDUI, KeepsOnlyTheCheckMark) {
    CUserChunkClientCMDUI ui;
    ui.SetCheck(1);
    ui.SetCheck(2);
    EXPECT_TRUE(ui.checkState);
    ui.SetCheck(0);
    EXPECT_FALSE(ui.checkState);
    ui.SetRadio(TRUE);
    ui.Enable(FALSE);
    EXPECT_TRUE(ui.checkState);
}

} // namespace

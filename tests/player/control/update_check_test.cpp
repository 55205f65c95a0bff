// The daily update check: its record in the registry, the setting that switches it on and names
// the server, the run against a loopback server to the notice and the shell's "open", and the
// addresses the shell may open.
#include "platform/testing/seams.h"
#include "platform/win32/launch.h"
#include "platform/win32/message_box.h"
#include "platform/win32/registry.h"
#include "player/control/settings.h"
#include "player/control/update_check.h"
#include "player/services/downloads.h"
#include "tests/player/control/support.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using player::CPreviewCtrl;
using playertest::PumpUntilNoDownloadOfKind;

constexpr uint32_t kT0 = 1800000000; // seconds since 1970

void SetClockSeconds(uint32_t seconds) {
    platform::testing::SetSystemTime((static_cast<uint64_t>(seconds) + 11644473600ull) * 10000000ull);
}

HKEY SettingsKey() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, player::kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

void SetNumber(const char* name, DWORD value) {
    HKEY key = SettingsKey();
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

void SetText(const char* name, const std::string& value) {
    HKEY key = SettingsKey();
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

DWORD StoredLastCheck() {
    DWORD value = 0;
    EXPECT_TRUE(player::GetSettingLastCheckForUpdate(&value));
    return value;
}

class UpdateCheck : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        player::ForgetUpdateCheckState();
        SetClockSeconds(kT0);
    }
    void TearDown() override {
        player::ForgetUpdateCheckState();
        EngineTest::TearDown();
    }
};

TEST_F(UpdateCheck, OnceADayForTheWholeProcessRecordedInTheRegistry) {
    // No stored time: the first check is due at once and recorded.
    EXPECT_TRUE(player::TakeUpdateCheckTurn(kT0));
    EXPECT_EQ(StoredLastCheck(), kT0);
    const struct {
        uint32_t now;
        bool due;
    } steps[] = {
        {kT0 + 86399, false},
        {kT0 + 86400, true},
        {kT0 + 86401, false},
        // A clock set back waits until a day after the recorded check.
        {kT0 + 10, false},
        {kT0 + 86400 + 86399, false},
        {kT0 + 2 * 86400, true},
    };
    for (const auto& s : steps)
        EXPECT_EQ(player::TakeUpdateCheckTurn(s.now), s.due) << s.now - kT0;
    EXPECT_EQ(StoredLastCheck(), kT0 + 2 * 86400);

    // A stored time is read once, at the first call of the process.
    player::ForgetUpdateCheckState();
    SetNumber("lastCheckForUpdate", kT0 + 100);
    EXPECT_FALSE(player::TakeUpdateCheckTurn(kT0 + 200));
    SetNumber("lastCheckForUpdate", 0);
    EXPECT_FALSE(player::TakeUpdateCheckTurn(kT0 + 300));
}

TEST_F(UpdateCheck, TheSettingsSwitchItOnAndNameTheServer) {
    EXPECT_FALSE(player::UpdateCheckEnabled()) << "off by default";
    EXPECT_EQ(player::UpdateAddress("/version.txt"),
              std::string(player::kDefaultUpdateServer) + "/version.txt");
    SetNumber("UpdateCheck", 1);
    EXPECT_TRUE(player::UpdateCheckEnabled());
    SetText("UpdateServer", "https://updates.example.invalid/wq5/");
    EXPECT_EQ(player::UpdateAddress("/version.txt"), "https://updates.example.invalid/wq5/version.txt");
    // Only a web address serves as the server.
    SetText("UpdateServer", "file:///etc");
    EXPECT_EQ(player::UpdateServerAddress(), player::kDefaultUpdateServer);
}

TEST_F(UpdateCheck, OnlyWebAddressesAreOpenedAndTheOpenIsOnlyRecorded) {
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"http://host/page.htm", true},
        {"HTTPS://host/", true},
        {"file:///C:/Windows/calc.exe", false},
        {"C:\\Windows\\calc.exe", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b", false},
        {" http://host/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const size_t before = platform::win32::Launches().size();
        EXPECT_EQ(player::OpenWebAddress(nullptr, c.address), c.opened) << c.address;
        ASSERT_EQ(platform::win32::Launches().size(), before + (c.opened ? 1 : 0)) << c.address;
        if (c.opened) {
            EXPECT_EQ(platform::win32::Launches().back().verb, "open");
            EXPECT_EQ(platform::win32::Launches().back().file, c.address);
        }
    }
    EXPECT_FALSE(platform::win32::LaunchesRun());
}

TEST_F(UpdateCheck, AgainstTheServerANewerVersionLeadsToTheNoticeAndYesOpensThePage) {
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse versionAnswer, info;
    versionAnswer.body = "2,0,1,0\r\n";
    info.body = "DE: Neue Version\r\nXX: New version\r\n";
    server.Route("/version.txt", versionAnswer);
    server.Route("/newversion/info.txt", info);
    SetText("UpdateServer", server.Url(""));
    auto control = playertest::NewControl();
    CPreviewCtrl* ctrl = playertest::Ctrl(control);
    BSTR language = SysAllocString(u"EN");
    ASSERT_EQ(ctrl->put_Language(language), S_OK);
    SysFreeString(language);
    // The age rule is checked to the millisecond: the control's clock stands still meanwhile.
    const DWORD now = ctrl->Now();
    ctrl->SetTickSource([now] { return now; });

    // Switched off (the default), a download's end starts nothing and records nothing.
    ctrl->CheckForUpdate(true, ctrl->Now());
    EXPECT_EQ(ctrl->FindRunningDownload(player::kDownloadVersionText), nullptr);
    DWORD stored = 0;
    EXPECT_FALSE(player::GetSettingLastCheckForUpdate(&stored));

    SetNumber("UpdateCheck", 1);
    // Data older than 100 s, or a download that asks for no check, start nothing either.
    ctrl->CheckForUpdate(true, ctrl->Now() - 100000);
    ctrl->CheckForUpdate(false, ctrl->Now());
    EXPECT_EQ(ctrl->FindRunningDownload(player::kDownloadVersionText), nullptr);

    ctrl->CheckForUpdate(true, ctrl->Now() - 99999);
    EXPECT_EQ(StoredLastCheck(), kT0);
    const player::CAsyncDownload* version = ctrl->FindRunningDownload(player::kDownloadVersionText);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->Addresses().front(), server.Url("/version.txt"));
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, player::kDownloadVersionText));
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, player::kDownloadVersionInfo));
    EXPECT_TRUE(server.WaitForEnd("/newversion/info.txt", std::chrono::seconds(5)));
    EXPECT_EQ(ctrl->UpdateNoticeText(), "New version\r\n2,0,0,82 --->>> 2,0,1,0");

    // A second control the same day starts nothing.
    auto second = playertest::NewControl();
    playertest::Ctrl(second)->CheckForUpdate(true, playertest::Ctrl(second)->Now());
    EXPECT_EQ(playertest::Ctrl(second)->FindRunningDownload(player::kDownloadVersionText), nullptr);
    EXPECT_EQ(server.Requests().size(), 2u);

    platform::testing::SetMessageBoxAnswer(IDYES);
    const size_t launches = platform::win32::Launches().size();
    ctrl->ShowUpdateNotice();
    ASSERT_EQ(platform::win32::Launches().size(), launches + 1);
    EXPECT_EQ(platform::win32::Launches().back().verb, "open");
    EXPECT_EQ(platform::win32::Launches().back().file, server.Url("/newversion/index.htm"));
    EXPECT_FALSE(platform::win32::LaunchesRun());
}

} // namespace

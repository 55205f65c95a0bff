// The status display of a long operation on a control in the test host's window: the browser's
// progress commands through a site with a command target, ProgressUpdate phases, the host's
// progress callback that cancels, and the message pump of an unchanged percentage.
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/scene/object.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using playertest::TestHost;

// A container site that is also the browser's command target: it records the commands it runs.
class BrowserSite final : public platform::com::Object<IOleClientSite, IOleCommandTarget> {
public:
    HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
    // Answers that any command it is asked about is supported and enabled, so a control that asks
    // before sending finds the browser willing. The count lets a test see how often it was asked.
    HRESULT STDMETHODCALLTYPE QueryStatus(const GUID*, ULONG count, OLECMD commands[], OLECMDTEXT*) override {
        ++queries;
        for (ULONG i = 0; i < count; ++i)
            commands[i].cmdf = OLECMDF_SUPPORTED | OLECMDF_ENABLED;
        return S_OK;
    }
    // Keeps the command ids in call order, whatever their group. A text is recorded just for a
    // set-text command that carries a BSTR, so texts can be shorter than commands.
    HRESULT STDMETHODCALLTYPE Exec(const GUID*, DWORD command, DWORD option, VARIANT* in, VARIANT*) override {
        commands.push_back(command);
        EXPECT_EQ(option, static_cast<DWORD>(OLECMDEXECOPT_DONTPROMPTUSER));
        if (command == OLECMDID_SETPROGRESSTEXT && in && in->vt == VT_BSTR)
            texts.push_back(
                platform::win32::Utf16ToUtf8(std::u16string_view(in->bstrVal, SysStringLen(in->bstrVal))));
        return S_OK;
    }
    int queries = 0;
    std::vector<DWORD> commands;
    std::vector<std::string> texts;
};

using ControlProgressTest = playertest::HostTest;

// Puts the browser site in place of the host's for the test's lifetime.
class SiteSwap {
public:
    // The old site is fetched before the new one is set, as afterwards the object would hand back
    // the browser site. Attach takes the new object over without adding a reference.
    explicit SiteSwap(IWQ5Player2* player) {
        EXPECT_EQ(player->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(object_.GetAddressOf())),
                  S_OK);
        object_->GetClientSite(original_.GetAddressOf());
        site_.Attach(new BrowserSite);
        object_->SetClientSite(site_.Get());
    }
    // The tests declare the swap after the TestHost, so it ends first and the host is still up
    // when the original site goes back.
    ~SiteSwap() { object_->SetClientSite(original_.Get()); }
    BrowserSite& Site() { return *site_.Get(); }

private:
    platform::com::ComPtr<IOleObject> object_;
    platform::com::ComPtr<IOleClientSite> original_;
    platform::com::ComPtr<BrowserSite> site_;
};

TEST_F(ControlProgressTest, TheModesChooseWhereTheProgressShows) {
    struct Case {
        LONG mode;
        std::vector<DWORD> commands;
        std::vector<LONG> phases;
    };
    const std::vector<DWORD> browser{27, 25, 26, 27, 25};
    // Auto picks the browser here, as the site is a command target, and reports no phases. The
    // modes are flags: browser and program joined with | give both outputs, while internal gives
    // neither.
    const Case cases[] = {
        {wq5ProgressModeAuto, browser, {}},
        {wq5ProgressModeBrowser, browser, {}},
        {wq5ProgressModeProgram, {}, {0, 1, 2}},
        {wq5ProgressModeInternal, {}, {}},
        {wq5ProgressModeBrowser | wq5ProgressModeProgram, browser, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TestHost host(200, 150);
        ShowHouse(host);
        std::vector<playertest::Received> log;
        platform::com::ComPtr<playertest::EventSink> events;
        events.Attach(new playertest::EventSink("page", &log));
        ASSERT_NE(playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, events.Get()), 0u);
        // Swapped in after ShowHouse, so the recorded queries and commands belong to this one
        // operation and not to loading the house.
        SiteSwap swap(host.Player());
        player::CPreviewCtrl& control = *host.Control();
        ASSERT_EQ(control.SetProgressDisplayMode(c.mode), S_OK);
        player::StatusRecord record;
        control.InitStatus(record, 0, 0, 7);
        control.ShowStatus(record);
        EXPECT_TRUE(control.UpdateProgress(record, 0, 0, 0)); // asks the browser first
        control.ShowStatusText(record, "Loading");
        EXPECT_TRUE(control.UpdateProgress(record, 40, 0, 0));
        EXPECT_EQ(control.CurrentStatus(), &record);
        control.RemoveStatus(record, true);
        EXPECT_EQ(control.CurrentStatus(), nullptr);
        // One query for two UpdateProgress calls, in the modes that send no command as well.
        EXPECT_EQ(swap.Site().queries, 1);
        EXPECT_EQ(swap.Site().commands, c.commands);
        // The empty last text clears "Loading" from the browser when the status is removed.
        if (!c.commands.empty()) {
            EXPECT_EQ(swap.Site().texts, (std::vector<std::string>{"Loading", ""}));
        }
        // Runs of the same phase shrink to one entry: 0, 1, 1, 2 becomes 0, 1, 2. How often a
        // phase repeats does not matter, but the order does.
        std::vector<LONG> phases;
        for (LONG phase : events->progressPhases)
            if (phases.empty() || phases.back() != phase) phases.push_back(phase);
        EXPECT_EQ(phases, c.phases);
    }
}

TEST_F(ControlProgressTest, AHostCallbackThatAnswersFalseCancelsTheOperation) {
    struct Case {
        bool answer;
        const char* shown;
    };
    for (const Case& c : {Case{true, "Loading"}, Case{false, "Process aborted..."}}) {
        SCOPED_TRACE(c.answer);
        TestHost host(200, 150);
        SiteSwap swap(host.Player());
        player::CPreviewCtrl& control = *host.Control();
        control.SetProgressDisplayMode(wq5ProgressModeBrowser);
        struct Calls {
            bool answer;
            std::vector<std::string> texts;
        } calls{c.answer, {}};
        // The lambda captures nothing, as it has to convert to a plain function pointer; its state
        // travels through the user pointer.
        control.SetProgressCallback(&calls, [](void* user, const char* text) {
            auto* calls = static_cast<Calls*>(user);
            calls->texts.push_back(text);
            return calls->answer;
        });
        player::StatusRecord record;
        control.InitStatus(record, 0, 0, 3);
        EXPECT_TRUE(control.UpdateProgress(record, 0, 0, 0));
        // The callback is asked while the text is being shown. Its false sets abort and puts
        // "Process aborted..." in the record in place of "Loading".
        control.ShowStatusText(record, "Loading");
        EXPECT_EQ(record.abort, !c.answer);
        EXPECT_EQ(record.text, c.shown);
        // Once aborted, the record makes UpdateProgress return false, which is how the running
        // operation learns that it should stop.
        EXPECT_EQ(control.UpdateProgress(record, 10, 0, 0), c.answer);
        // When cancelled, too, the callback has seen "Loading" alone: the abort text goes to the
        // browser but is not offered to the callback.
        EXPECT_EQ(calls.texts, std::vector<std::string>{"Loading"});
        EXPECT_EQ(swap.Site().texts, std::vector<std::string>{c.shown});
        control.RemoveStatus(record, true);
        // calls is a local of this loop pass, so the control must drop the pointer to it before
        // the pass ends.
        control.SetProgressCallback(nullptr, nullptr);
    }
}

TEST_F(ControlProgressTest, AnUnchangedPercentageUpdatesNothingButStillPumps) {
    TestHost host(200, 150);
    ShowHouse(host);
    SiteSwap swap(host.Player());
    player::CPreviewCtrl& control = *host.Control();
    control.SetProgressDisplayMode(wq5ProgressModeAuto);
    player::StatusRecord record;
    control.InitStatus(record, 0, 0, 1);
    control.ShowStatusText(record, "Loading");
    ASSERT_TRUE(control.UpdateProgress(record, 30, 0, 0));
    const std::vector<DWORD> before = swap.Site().commands;
    constexpr UINT kProbe = WM_USER + 77;
    // Posted, not sent: it stays in the queue until something pumps, so its arrival proves that
    // the second update with 30 did.
    ASSERT_TRUE(PostMessageA(host.Window(), kProbe, 0, 0));
    ASSERT_TRUE(control.UpdateProgress(record, 30, 0, 0));
    EXPECT_EQ(swap.Site().commands, before);
    EXPECT_EQ(std::count(host.Sink().filtered.begin(), host.Sink().filtered.end(), kProbe), 1);
    control.RemoveStatus(record, false);
}

TEST(ProgressFormat, NumbersTakeThePlaceholdersAndNothingElseIsRead) {
    struct Case {
        const char* format;
        LONG a, b;
        const char* expected;
    };
    // The two numbers are used up in order. A third %d has none left and becomes empty, so "%d %d
    // %d %s" with 1 and 2 gives "1 2", two spaces and an untouched %s. %% becomes %, and a lone %
    // at the end stays.
    for (const Case& c : {Case{"%d of %d bytes", 3, 40, "3 of 40 bytes"}, Case{"%ld%% %lu", 5, 6, "5% 6"},
                          Case{"%d %d %d %s", 1, 2, "1 2  %s"}, Case{"100%", 1, 2, "100%"}})
        EXPECT_EQ(player::FormatProgress(c.format, c.a, c.b), c.expected) << c.format;
    // Here %s is the placeholder and may occur twice, while %d stays as it is. The inserted name
    // is not scanned in turn, so the %d inside "a%d.z3q" survives.
    for (const Case& c :
         {Case{"Cannot load %s.", 0, 0, "Cannot load a%d.z3q."},
          Case{"%d%% %s %s", 0, 0, "%d% a%d.z3q a%d.z3q"}, Case{"no placeholder", 0, 0, "no placeholder"}})
        EXPECT_EQ(player::FormatErrorText(c.format, "a%d.z3q"), c.expected) << c.format;
    // An overlong text is cut to 1023 characters.
    EXPECT_EQ(player::FormatErrorText("%s", std::string(2000, 'x')).size(), 1023u);
}

TEST_F(ControlProgressTest, AnErrorBoxDisablesTheFramesDialogsMeanwhileAndIsSilentUnderAnInputHook) {
    TestHost host(120, 90);
    player::CPreviewCtrl& control = *host.Control();
    const size_t boxes = platform::testing::MessageBoxCalls().size();
    control.ShowError(player::kStringProcessAborted, "ignored");
    const auto calls = platform::testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), boxes + 1);
    EXPECT_EQ(calls.back().text, "Process aborted...");
    EXPECT_EQ(calls.back().caption, "wq5 player");
    EXPECT_EQ(calls.back().type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(calls.back().owner, host.Window());
    EXPECT_EQ(host.Site()->ModelessCalls(), (std::vector<BOOL>{FALSE, TRUE}));

    // Any hook silences the box.
    playertest::QuietInputHook hook;
    host.Private()->SetInputHook(&hook);
    control.ShowError(player::kStringProcessAborted, "");
    // The hook is a local, so it is taken out again before it goes out of scope.
    host.Private()->SetInputHook(nullptr);
    EXPECT_EQ(platform::testing::MessageBoxCalls().size(), boxes + 1);
    // Still the one pair from the first box: a silenced error does not touch the frame's dialogs
    // either.
    EXPECT_EQ(host.Site()->ModelessCalls().size(), 2u);
}

TEST_F(ControlProgressTest, AModalDialogThatThrowsStillEnablesTheFramesDialogsAgain) {
    TestHost host(120, 90);
    player::CPreviewCtrl& control = *host.Control();
    EXPECT_EQ(control.RunModal([] { return INT_PTR{IDOK}; }), IDOK);
    EXPECT_EQ(host.Site()->ModelessCalls(), (std::vector<BOOL>{FALSE, TRUE}));
    // The exception has to reach the caller, yet the TRUE must still be sent on the way, or the
    // container's own dialogs would stay disabled.
    EXPECT_THROW(control.RunModal([]() -> INT_PTR { throw std::runtime_error("dialog failed"); }),
                 std::runtime_error);
    EXPECT_EQ(host.Site()->ModelessCalls(), (std::vector<BOOL>{FALSE, TRUE, FALSE, TRUE}));
}

} // namespace

// The host window: a control created by ProgID and class id, active in place inside the host and
// drawing there; the ambient properties and their changes; what the control does to its frame,
// command target and document; the container moniker and the services; files dragged onto it.
#include "platform/axhost/axhost.h"

#include "platform/base/utf.h"

#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dragdrop/dragdrop.h"
#include "platform/com/objbase.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "tests/support/ax_control.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

using platform::com::ComPtr;

// Calls a member of the hosted control by name, as a script would. The arguments stand in
// DISPPARAMS order, last one first, which matters only with two or more. They are cleared here
// after Invoke, so a BSTR handed over in args must not be freed by the caller.
HRESULT Call(platform::axhost::HostWindow* host, const char16_t* member, std::vector<VARIANT> args,
             std::u16string* description = nullptr) {
    ComPtr<IDispatch> d;
    HRESULT hr = host->QueryControl(IID_IDispatch, reinterpret_cast<void**>(d.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) return hr;
    // GetIDsOfNames wants a non-const pointer but only reads the name.
    LPOLESTR name = const_cast<LPOLESTR>(member);
    DISPID id = 0;
    hr = d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    if (FAILED(hr)) return hr;
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    EXCEPINFO info{};
    VARIANT result;
    VariantInit(&result);
    hr = d->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &info, nullptr);
    // Copied before ClearExcepInfo frees the string. A missing description becomes an empty one,
    // so callers can compare without a null check.
    if (description) *description = info.bstrDescription ? info.bstrDescription : u"";
    platform::com::ClearExcepInfo(&info);
    VariantClear(&result);
    for (VARIANT& a : args)
        VariantClear(&a);
    return hr;
}

// The safe-folder service of the host's site.
ComPtr<ISafeFolders> SafeFoldersOf(platform::axhost::HostWindow* host) {
    ComPtr<IServiceProvider> services;
    ComPtr<ISafeFolders> folders;
    if (SUCCEEDED(host->Site()->QueryInterface(IID_IServiceProvider,
                                               reinterpret_cast<void**>(services.ReleaseAndGetAddressOf()))))
        services->QueryService(SID_SSafeFolders, IID_ISafeFolders,
                               reinterpret_cast<void**>(folders.ReleaseAndGetAddressOf()));
    // Empty when either step failed, so the callers assert on it before use.
    return folders;
}

VARIANT Int(LONG v) {
    VARIANT x;
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

// Gives each test a COM apartment and a registered test control. Tests make their host through
// Make, which remembers it for TearDown.
class AxHost : public ::testing::Test {
protected:
    void SetUp() override {
        // S_FALSE would mean that COM was already initialised on this thread, so the exact S_OK
        // also catches an earlier test that did not balance its calls.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        cookie_ = axtest::Register();
    }
    void TearDown() override {
        // The window goes first, while the control's class is still registered and COM still runs.
        // A test that destroys its host itself must reset host_ to null.
        if (host_) DestroyWindow(host_->Window());
        axtest::Revoke(cookie_);
        CoUninitialize();
    }
    platform::axhost::HostWindow* Make(platform::axhost::HostOptions options) {
        // The rectangle is 320 wide (360 - 40) and 200 high (230 - 30), the size the snapshot test
        // expects. A second call replaces the remembered pointer without destroying the earlier
        // host.
        host_ = platform::axhost::CreateHostWindow(nullptr, RECT{40, 30, 360, 230}, options);
        return host_;
    }

    DWORD cookie_ = 0;
    platform::axhost::HostWindow* host_ = nullptr;
};

TEST_F(AxHost, ActivatesTheControlInPlaceInsideTheHostAndShowsItsDrawing) {
    platform::axhost::HostOptions options;
    options.locale = 0x0407;
    auto* host = Make(options);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(platform::axhost::FromWindow(host->Window()), host);
    ASSERT_EQ(host->CreateControl(axtest::kProgId), S_OK);
    HWND control = host->ControlWindow();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), host->Window());
    RECT hostRect{}, controlRect{};
    GetClientRect(host->Window(), &hostRect);
    GetClientRect(control, &controlRect);
    // Client rectangles start at 0,0, so equal right and bottom edges mean that the control fills
    // the host.
    EXPECT_EQ(controlRect.right, hostRect.right);
    EXPECT_EQ(controlRect.bottom, hostRect.bottom);
    // The control reports what it read from its site, so these checks cover the way from
    // HostOptions through the ambient properties to the control.
    EXPECT_EQ(axtest::Last().locale, 0x0407u);
    EXPECT_TRUE(axtest::Last().userMode);
    EXPECT_FALSE(axtest::Last().uiDead);

    const platform::testing::Image shot = platform::testing::Snapshot(host->Window());
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    // One sample lies 10 pixels in from the bottom right corner, the other in the exact centre of
    // 320 by 200. Together they show that the drawing spans the host and is not cut off or
    // shifted.
    EXPECT_EQ(shot.ColorAt(310, 190), axtest::kBlue);
    EXPECT_EQ(shot.ColorAt(160, 100), axtest::kYellow);
    platform::testing::SaveImage(shot, "axhost_control");

    // A resize of the host reaches the control's window.
    MoveWindow(host->Window(), 40, 30, 200, 100, TRUE);
    // The new size must arrive in full, 200 by 100, with nothing lost to a border.
    GetClientRect(control, &controlRect);
    EXPECT_EQ(controlRect.right, 200);
    EXPECT_EQ(controlRect.bottom, 100);

    // By class id too; the first control is closed and its window gone.
    OLECHAR clsid[40];
    // A class id in text form has 38 characters with its braces, plus the terminating zero, so 40
    // is enough.
    StringFromGUID2(axtest::kClsid, clsid, 40);
    ASSERT_EQ(host->CreateControl(clsid), S_OK);
    EXPECT_FALSE(IsWindow(control));
    // A name that is neither a registered ProgID nor a class id fails with the error of the name
    // lookup, not with one from creating an object.
    EXPECT_EQ(host->CreateControl(u"No.Such.Control"), CO_E_CLASSSTRING);
}

TEST_F(AxHost, AmbientChangesFrameCommandsAndDocumentReachTheHost) {
    platform::axhost::HostOptions options;
    options.documentAddress = u"http://pages.test/tests/page.html";
    // In this mode the document notes the addresses it is asked to open, and Navigations returns
    // them.
    options.document = platform::axhost::DocumentMode::kRecord;
    auto* host = Make(options);
    ASSERT_EQ(host->CreateControl(axtest::kProgId), S_OK);

    host->SetUserMode(false);
    host->SetUIDead(true);
    // One notification for each setter, in call order. The two flags checked next show that the
    // control also read the new values.
    EXPECT_EQ(axtest::Last().ambientChanges,
              (std::vector<DISPID>{DISPID_AMBIENT_USERMODE, DISPID_AMBIENT_UIDEAD}));
    EXPECT_FALSE(axtest::Last().userMode);
    EXPECT_TRUE(axtest::Last().uiDead);

    EXPECT_EQ(Call(host, u"ShowModal", {}), S_OK);
    // The control switches the frame's modeless windows off before its modal dialog and on again
    // after it, so FALSE without a following TRUE would leave the frame disabled.
    EXPECT_EQ(host->ModelessCalls(), (std::vector<BOOL>{FALSE, TRUE}));
    EXPECT_EQ(Call(host, u"Progress", {Int(40)}), S_OK);
    ASSERT_EQ(host->Commands().size(), 1u);
    EXPECT_EQ(host->Commands()[0].id, static_cast<DWORD>(OLECMDID_SETPROGRESSPOS));
    EXPECT_EQ(host->Commands()[0].option, static_cast<DWORD>(OLECMDEXECOPT_DONTPROMPTUSER));
    // The host logs the argument as text, so the integer 40 is compared as a string.
    EXPECT_EQ(host->Commands()[0].value, u"40");
    VARIANT url;
    url.vt = VT_BSTR;
    // Not freed in this test: Call clears its arguments after the invocation.
    url.bstrVal = SysAllocString(u"http://pages.test/next.html");
    EXPECT_EQ(Call(host, u"Navigate", {url}), S_OK);
    EXPECT_EQ(host->Navigations(), (std::vector<std::u16string>{u"http://pages.test/next.html"}));

    // The command target answers the progress commands only.
    ComPtr<IOleCommandTarget> target;
    ASSERT_EQ(host->Site()->QueryInterface(IID_IOleCommandTarget,
                                           reinterpret_cast<void**>(target.ReleaseAndGetAddressOf())),
              S_OK);
    OLECMD commands[] = {{OLECMDID_SETPROGRESSTEXT, 0}, {OLECMDID_PRINT, 0}};
    // The query succeeds as a whole even though one command is unknown; the answer for each
    // command is in its own flags, which stay 0 for printing.
    EXPECT_EQ(target->QueryStatus(nullptr, 2, commands, nullptr), S_OK);
    EXPECT_EQ(commands[0].cmdf, static_cast<DWORD>(OLECMDF_SUPPORTED | OLECMDF_ENABLED));
    EXPECT_EQ(commands[1].cmdf, 0u);
    EXPECT_EQ(target->Exec(nullptr, OLECMDID_PRINT, 0, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
    // The id is one the host supports, so this error can only come from the foreign command group:
    // the group decides before the id does. With a null group, as above, the id is judged.
    EXPECT_EQ(target->Exec(&IID_IDispatch, OLECMDID_SETPROGRESSPOS, 0, nullptr, nullptr),
              OLECMDERR_E_UNKNOWNGROUP);

    // The container moniker names the page; the bind host resolves names against it.
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(host->Site()->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER,
                                       moniker.ReleaseAndGetAddressOf()),
              S_OK);
    LPOLESTR text = nullptr;
    ASSERT_EQ(moniker->GetDisplayName(nullptr, nullptr, &text), S_OK);
    EXPECT_EQ(std::u16string(text), options.documentAddress);
    // The display name comes from the COM task allocator and belongs to the caller.
    CoTaskMemFree(text);
    ComPtr<IServiceProvider> services;
    ASSERT_EQ(host->Site()->QueryInterface(IID_IServiceProvider,
                                           reinterpret_cast<void**>(services.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IBindHost> bindHost;
    ASSERT_EQ(services->QueryService(SID_SBindHost, IID_IBindHost,
                                     reinterpret_cast<void**>(bindHost.ReleaseAndGetAddressOf())),
              S_OK);
    // A relative name replaces the last part of the page's address: page.html gives way to
    // model.wq5 and the folder tests stays. A name with a scheme of its own is left alone.
    for (auto [name, expected] :
         {std::pair<const char16_t*, const char16_t*>{u"model.wq5", u"http://pages.test/tests/model.wq5"},
          {u"file:/data/x.wq5", u"file:/data/x.wq5"}}) {
        ASSERT_EQ(
            bindHost->CreateMoniker(const_cast<LPOLESTR>(name), nullptr, moniker.ReleaseAndGetAddressOf(), 0),
            S_OK);
        ASSERT_EQ(moniker->GetDisplayName(nullptr, nullptr, &text), S_OK);
        EXPECT_EQ(std::u16string(text), expected);
        CoTaskMemFree(text);
    }
    // No folders are safe unless the host was given some.
    ComPtr<ISafeFolders> folders;
    ASSERT_EQ(services->QueryService(SID_SSafeFolders, IID_ISafeFolders,
                                     reinterpret_cast<void**>(folders.ReleaseAndGetAddressOf())),
              S_OK);
    // Starts at 9 so that the expected 0 must have been written by the call.
    ULONG count = 9;
    // The service exists even with no folders configured; it answers with an empty list and allows
    // no path.
    EXPECT_EQ(folders->GetFolderCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(folders->IsPathAllowed(u"/tmp/x"), S_FALSE);
    IUnknown* none = nullptr;
    EXPECT_EQ(services->QueryService(IID_IDispatch, IID_IUnknown, reinterpret_cast<void**>(&none)),
              E_NOINTERFACE);
    // The container offers the same services.
    ComPtr<IOleContainer> container;
    ASSERT_EQ(host->Site()->GetContainer(container.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IServiceProvider> containerServices;
    ASSERT_EQ(container->QueryInterface(IID_IServiceProvider,
                                        reinterpret_cast<void**>(containerServices.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IBindHost> sameBindHost;
    ASSERT_EQ(
        containerServices->QueryService(SID_SBindHost, IID_IBindHost,
                                        reinterpret_cast<void**>(sameBindHost.ReleaseAndGetAddressOf())),
        S_OK);
    // Comparing the pointers shows that site and container hand out the same object, not two equal
    // ones.
    EXPECT_EQ(sameBindHost.Get(), bindHost.Get());
}

TEST_F(AxHost, DocumentModesAndSafeFolders) {
    struct Case {
        platform::axhost::DocumentMode mode;
        HRESULT hr;
        std::u16string description;
    };
    // The two modes fail with the same code, so only the description tells a missing document from
    // one that refuses.
    for (const Case& c : {Case{platform::axhost::DocumentMode::kNone, DISP_E_EXCEPTION, u"No document."},
                          Case{platform::axhost::DocumentMode::kFail, DISP_E_EXCEPTION,
                               u"The document refuses to navigate."}}) {
        platform::axhost::HostOptions options;
        options.document = c.mode;
        // One folder is written without a trailing slash and one with it; paths below both must be
        // accepted.
        options.safeFolders = {u"/srv/models", u"/tmp/safe/"};
        auto* host = Make(options);
        ASSERT_EQ(host->CreateControl(axtest::kProgId), S_OK);
        VARIANT url;
        url.vt = VT_BSTR;
        url.bstrVal = SysAllocString(u"next.html");
        std::u16string description;
        EXPECT_EQ(Call(host, u"Navigate", {url}, &description), c.hr);
        EXPECT_EQ(description, c.description);
        EXPECT_TRUE(host->Navigations().empty());
        ComPtr<IMoniker> moniker;
        // No documentAddress was set, so there is no page for the moniker to name.
        EXPECT_EQ(host->Site()->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER,
                                           moniker.ReleaseAndGetAddressOf()),
                  E_FAIL);

        ComPtr<ISafeFolders> folders = SafeFoldersOf(host);
        ASSERT_TRUE(folders);
        ULONG count = 0;
        folders->GetFolderCount(&count);
        EXPECT_EQ(count, 2u);
        BSTR first = nullptr;
        EXPECT_EQ(folders->GetFolder(0, &first), S_OK);
        EXPECT_EQ(std::u16string(first), u"/srv/models");
        SysFreeString(first);
        // With two folders the valid indexes are 0 and 1, so 2 is the first one out of range.
        EXPECT_EQ(folders->GetFolder(2, &first), E_INVALIDARG);
        // The folder itself counts as inside. The path with two dots starts with an allowed folder
        // but resolves to /srv/secrets, and /srv/modelsX shares only its first letters with
        // /srv/models, so comparing plain text prefixes would get both wrong.
        for (auto [path, hr] : {std::pair<const char16_t*, HRESULT>{u"/srv/models/a.wq5", S_OK},
                                {u"/srv/models", S_OK},
                                {u"/tmp/safe/sub/b", S_OK},
                                {u"/srv/models/../secrets", S_FALSE},
                                {u"/srv/modelsX/a", S_FALSE},
                                {u"/etc/passwd", S_FALSE}})
            EXPECT_EQ(folders->IsPathAllowed(path), hr)
                << std::string(path, path + std::char_traits<char16_t>::length(path));
        // Each round makes a host of its own, so this one is destroyed here and host_ reset;
        // otherwise TearDown would destroy the last window a second time.
        DestroyWindow(host->Window());
        host_ = nullptr;
    }
}

TEST_F(AxHost, ALinkInsideASafeFolderDoesNotLeadOutOfIt) {
    wq5test::TempDir dir;
    const std::filesystem::path safe = dir.path() / "safe";
    const std::filesystem::path secret = dir.path() / "secret";
    std::filesystem::create_directories(safe / "models");
    std::filesystem::create_directories(secret);
    // The link sits in the allowed folder but points to its sibling, so safe/out/key.txt really
    // means secret/key.txt.
    std::filesystem::create_directory_symlink(secret, safe / "out");
    platform::axhost::HostOptions options;
    options.safeFolders = {platform::base::Utf8ToUtf16(safe.string())};
    auto* host = Make(options);
    ComPtr<ISafeFolders> folders = SafeFoldersOf(host);
    ASSERT_TRUE(folders);
    const auto allowed = [&](const std::filesystem::path& p) {
        // The temporary string lives until the call has returned, so its c_str() stays valid for
        // the whole check.
        return folders->IsPathAllowed(platform::base::Utf8ToUtf16(p.string()).c_str());
    };
    // This file does not exist. A path must be judged by the folders that do exist, so that a
    // control can ask before it creates a file.
    EXPECT_EQ(allowed(safe / "models" / "new.wq5"), S_OK);
    EXPECT_EQ(allowed(safe / "out" / "key.txt"), S_FALSE);
    EXPECT_EQ(allowed(secret / "key.txt"), S_FALSE);
}

TEST_F(AxHost, AScriptedDragOfTwoFilesReachesTheControl) {
    auto* host = Make({});
    ASSERT_EQ(host->CreateControl(axtest::kProgId), S_OK);
    ComPtr<IDataObject> data;
    ASSERT_EQ(platform::com::CreateFileDropDataObject({"/models/a.wq5", "/models/b.wq5"},
                                                      data.ReleaseAndGetAddressOf()),
              S_OK);
    POINT a{20, 20}, b{60, 40};
    // The drag script works in screen coordinates, while the two points are chosen inside the
    // control's client area.
    ClientToScreen(host->ControlWindow(), &a);
    ClientToScreen(host->ControlWindow(), &b);
    // Three steps: enter at a, move to b, then let go of the left button at b. Ctrl stays down to
    // the end, so it shows up in all three lines of the control's log.
    platform::testing::ScriptDrag({{a.x, a.y, MK_LBUTTON | MK_CONTROL, false},
                                   {b.x, b.y, MK_LBUTTON | MK_CONTROL, false},
                                   {b.x, b.y, MK_CONTROL, false}});
    class Source final : public platform::com::Object<IDropSource> {
    public:
        HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
            // Cancelling wins over the button. While the left button is down the drag goes on; the
            // third step lacks MK_LBUTTON and so turns into the drop.
            return escape ? DRAGDROP_S_CANCEL : (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
        }
        HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
    };
    auto* source = new Source;
    DWORD effect = 0;
    EXPECT_EQ(DoDragDrop(data.Get(), source, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    // Gives up the reference that came with new. The source is counted, so it must not be deleted
    // directly.
    source->Release();
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    const auto at = [](POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
    // The expected positions are the converted screen points, as the control receives them. The
    // release adds no further "over" line, since the pointer did not move between the second and
    // third steps.
    EXPECT_EQ(axtest::Last().drops,
              (std::vector<std::string>{"enter hdrop " + at(a) + " ctrl", "over " + at(b) + " ctrl",
                                        "drop " + at(b) + " ctrl"}));
    EXPECT_EQ(axtest::Last().files, (std::vector<std::string>{"/models/a.wq5", "/models/b.wq5"}));
}

} // namespace

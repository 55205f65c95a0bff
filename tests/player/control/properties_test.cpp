// The control's properties: the defaults and put cases driven from a page script (params
// included), E_POINTER for every getter, notifications only for changes, the Language error's
// rich information, the view taking the pending viewing over, the background picture below the
// texture path, and MultiSample with one and with two controls.
#include "platform/com/objbase.h"
#include "platform/com/stream.h"
#include "platform/com/utf16.h"
#include "platform/win32/files.h"
#include "platform/win32/locale.h"
#include "tests/player/control/support.h"
#include "tests/support/temp_dir.h"
#include "tools/pagehost/host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using platform::com::ComPtr;
using playertest::Ctrl;
using playertest::NewControl;

// Serves the registered class id: each CreateInstance call makes a new control, so a page with 50
// object tags gets 50 separate instances from this one factory.
class Factory final : public platform::com::StaticObject<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        return platform::atl::CreateInstance<player::CPreviewCtrl>(outer, riid, ppv);
    }
    // No lock count is kept. The factory is a function static that the fixture registers and
    // revokes itself, so its lifetime doesn't depend on locks.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// The script prints in three rounds: the values after loading, each put followed by a read of the
// same property, then the puts that must throw. show() rounds fractions to three decimals, so a
// float's nearest value to 0.01 prints as 0.01. Of the three params, MultiSample and
// TooltipTimeout show up in the first round, while TexturePath is expected to read empty there;
// only the later put from the script sets it.
const char kPage[] = R"(<html><body>
<object id="ctl" classid="clsid:B1953AD6-C50E-11D3-B020-00A0C9251384" width="200" height="150">
  <param name="TexturePath" value="/from/the/page">
  <param name="MultiSample" value="4">
  <param name="TooltipTimeout" value="500">
</object>
<script>
function show(v) { return typeof v == "number" && v != Math.floor(v) ? Math.round(v * 1000) / 1000 : v; }
var defaults = ["Appearance", "BackColor", "BackStyle", "BorderStyle", "Enabled", "DisplayMode", "TooltipTimeout",
  "EnabledMenus", "PreviewMode", "HideControls", "HideScrollBars", "IncrementalDisplay", "AnimateOnClick",
  "LoadObjectMenuEnabled", "PopupMenuEnabled", "LocalSaveAllowed", "KeepSpinning", "Walkthrough", "Phi", "Psi",
  "Zoom", "PanX", "PanY", "BackPicMode", "MenuNameFor3D", "MenuNameForPreview", "TexturePath", "ObjectURL",
  "BackPictureURL", "VisuDLL", "VRDeviceAvailable", "MultiSample", "AnimPlaying", "HasThumbnail"];
for (var i = 0; i < defaults.length; i++) print(defaults[i] + " " + show(ctl[defaults[i]]));
var puts = [["DisplayMode", 0x123], ["DisplayMode", 1], ["Zoom", 0], ["Zoom", 500], ["Zoom", NaN], ["Zoom", 0.001],
  ["Phi", 405], ["Psi", -10], ["SpinPhi", 370], ["SpinPsi", -725], ["Language", "de"], ["Language", "FR"],
  ["BackStyle", 0], ["Appearance", 1], ["BorderStyle", 1], ["TooltipTimeout", -1], ["EnabledMenus", 5],
  ["HideControls", false], ["BackColor", 0x123456], ["TexturePath", "/textures"], ["TextureBaseURL", "http://x/"],
  ["MenuNameFor3D", "3D"], ["KeepSpinning", false]];
for (var i = 0; i < puts.length; i++) {
  ctl[puts[i][0]] = puts[i][1];
  print(puts[i][0] + " = " + puts[i][1] + ": " + show(ctl[puts[i][0]]));
}
print("SpinPsi " + show(ctl.SpinPsi));
var refused = [["Language", "deu"], ["Language", ""], ["BackStyle", 2]];
for (var i = 0; i < refused.length; i++) {
  try { ctl[refused[i][0]] = refused[i][1]; print("accepted"); }
  catch (e) { print(refused[i][0] + " = " + refused[i][1] + ": " + (e.number >>> 0).toString(16) + " " + e.message + " -> " + ctl[refused[i][0]]); }
}
</script>
</body></html>)";

// Compared character by character, so the order follows the script's lists and an empty value
// still leaves the space after its name. DisplayMode keeps the low byte: 0x123 (291) reads 0x23
// (35). Zoom 0 gives 1, 500 is cut to 200, NaN leaves that 200 standing and 0.001 is raised to
// 0.01. Spin angles lose whole turns with their sign kept: 370 reads 10, -725 reads -5. Phi and
// Psi read back as put. A refused put reports E_INVALIDARG (80070057) and the property keeps its
// earlier value.
const char kExpected[] = R"(Appearance 0
BackColor 12632256
BackStyle 1
BorderStyle 0
Enabled true
DisplayMode 3
TooltipTimeout 500
EnabledMenus -1
PreviewMode 3
HideControls true
HideScrollBars false
IncrementalDisplay true
AnimateOnClick true
LoadObjectMenuEnabled true
PopupMenuEnabled true
LocalSaveAllowed true
KeepSpinning false
Walkthrough false
Phi 225
Psi 30
Zoom 1
PanX 0
PanY 0
BackPicMode 0
MenuNameFor3D Switch to 3D/object display
MenuNameForPreview Switch to 2D/preview display
TexturePath 
ObjectURL 
BackPictureURL 
VisuDLL 
VRDeviceAvailable false
MultiSample 4
AnimPlaying false
HasThumbnail false
DisplayMode = 291: 35
DisplayMode = 1: 1
Zoom = 0: 1
Zoom = 500: 200
Zoom = NaN: 200
Zoom = 0.001: 0.01
Phi = 405: 405
Psi = -10: -10
SpinPhi = 370: 10
SpinPsi = -725: -5
Language = de: DE
Language = FR: FR
BackStyle = 0: 0
Appearance = 1: 1
BorderStyle = 1: 1
TooltipTimeout = -1: -1
EnabledMenus = 5: 5
HideControls = false: false
BackColor = 1193046: 1193046
TexturePath = /textures: /textures
TextureBaseURL = http://x/: http://x/
MenuNameFor3D = 3D: 3D
KeepSpinning = false: false
SpinPsi 0
Language = deu: 80070057 Language abreviations must consist of two characters, i.e. EN for English. Special values XX for "universal", XY for "Database". -> FR
Language = : 80070057 Language abreviations must consist of two characters, i.e. EN for English. Special values XX for "universal", XY for "Database". -> FR
BackStyle = 2: 80070057 BackStyle failed with 0x80070057 -> 0
)";

// The control registered by its class for the pages of a test.
class PlayerPage : public ::testing::Test {
protected:
    // COM must be initialised before the class is registered, and the registration must stand
    // before a page is parsed and run, because the object tags find the control by its class id. A
    // failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // Static because the registration holds a pointer to the factory until TearDown revokes
        // it, long after this function has returned. All tests of the fixture share the one
        // object.
        static Factory factory;
        // REGCLS_MULTIPLEUSE lets one registration serve any number of creations, which the pages
        // with many controls need.
        ASSERT_EQ(CoRegisterClassObject(CLSID_WQ5Player, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                        &cookie_),
                  S_OK);
    }
    // Undoes SetUp in reverse: the class is revoked while COM is still initialised.
    void TearDown() override {
        CoRevokeClassObject(cookie_);
        CoUninitialize();
        // The request belongs to the process, not to a control. kPage asks for 4 samples, and
        // without this reset the tests that run later would start with that request.
        player::Globals().multiSampleRequest = 0;
        // The page's controls started the engine on their first paint; the module gives it back
        // when it unloads.
        player::ReleaseModuleEngine();
    }
    // Runs the page and gives what its scripts printed; live tells the controls alive while the
    // page stood.
    static std::string Run(const std::string& text, LONG* live = nullptr) {
        // The expectations here don't stop the function, so a page that fails to parse or run
        // still returns whatever was printed and the caller's comparison fails as well. The host's
        // error text goes into the failure message.
        pagehost::Page page;
        std::string error;
        EXPECT_TRUE(pagehost::ParsePage(text, &page, &error)) << error;
        std::ostringstream out, errors;
        pagehost::PageHost host(pagehost::HostSettings{}, out, errors);
        EXPECT_TRUE(host.Run(page)) << errors.str();
        // Must be read before Close, which ends the page's controls; afterwards the count is
        // expected to be back at 0.
        if (live) *live = player::Globals().instances;
        host.Close();
        return out.str();
    }
    DWORD cookie_ = 0;
};

TEST_F(PlayerPage, DefaultsAndPutsFromAPageScript) {
    EXPECT_EQ(Run(kPage), kExpected);
}

// 100 controls made, activated in a page's window and destroyed (two pages of 50): none stays
// behind (the sanitizer build checks the memory).
TEST_F(PlayerPage, AHundredControlsComeAndGo) {
    std::string text = "<html><body>\n";
    // The ids run from c0 to c49. Each control carries a param, so loading properties is part of
    // every creation.
    for (int i = 0; i < 50; ++i)
        text += "<object id=\"c" + std::to_string(i) +
                "\" classid=\"clsid:B1953AD6-C50E-11D3-B020-00A0C9251384\" width=\"20\" height=\"20\">"
                "<param name=\"TextureBaseURL\" value=\"http://host/textures/\"></object>\n";
    // The script follows the object tags and reads the last and the first control: c49 shows that
    // its param arrived, c0 that an untouched property has its default zoom of 1.
    text += "<script>print(c49.TextureBaseURL + \" \" + c0.Zoom);</script></body></html>";
    // The second page runs in the same process and under the same registration, so an instance
    // left over from the first would make its live count differ from 50.
    for (int run = 0; run < 2; ++run) {
        LONG live = 0;
        EXPECT_EQ(Run(text, &live), "http://host/textures/ 1\n");
        EXPECT_EQ(live, 50);
        EXPECT_EQ(player::Globals().instances, 0);
    }
}

// Every getter that has its work answers E_POINTER for a null result and writes nothing.
TEST(PlayerProperties, EveryGetterRefusesANullResult) {
    ComPtr<IWQ5Player2> control = NewControl();
    std::vector<std::string> notImplemented;
    // Each line of the list has the form "Name get", matching the string built in the loop below.
    // If the file can't be opened the list stays empty, and E_POINTER is then expected of every
    // getter.
    std::ifstream in(std::string(WQ5_SOURCE_DIR) + "/tests/player/control/not_implemented.txt");
    for (std::string line; std::getline(in, line);)
        notImplemented.push_back(line);
    // A plain function pointer is enough for each entry, since the lambdas capture nothing and
    // take the control as their argument.
    struct Getter {
        const char* name;
        HRESULT (*call)(IWQ5Player2*);
    };
    // The table is generated from the member list: the kind of each member is pasted onto
    // WQ5_GETTER_, and only Get yields an entry, while Put and Method expand to nothing. WQ5_ONLY2
    // is mapped to the same macro, so the members listed under it are covered too. A getter added
    // to members.inc is tested without a change here.
    const Getter getters[] = {
#define WQ5_GETTER_Get(name, function) {#name, [](IWQ5Player2* c) { return c->function(nullptr); }},
#define WQ5_GETTER_Put(name, function)
#define WQ5_GETTER_Method(name, function)
#define WQ5_BOTH(kind, name, function, ...) WQ5_GETTER_##kind(name, function)
#define WQ5_ONLY2 WQ5_BOTH
#include "player/control/members.inc"
#undef WQ5_ONLY2
#undef WQ5_BOTH
    };
    for (const Getter& getter : getters) {
        // A getter named in the list must answer E_NOTIMPL even for a null result. Once it gets
        // its work, its line has to leave the list or this expectation fails.
        const bool later = std::find(notImplemented.begin(), notImplemented.end(),
                                     std::string(getter.name) + " get") != notImplemented.end();
        EXPECT_EQ(getter.call(control.Get()), later ? E_NOTIMPL : E_POINTER) << getter.name;
    }
}

// A put that changes the value tells the property-notify sinks its dispid (not while frozen);
// a put of the stored value tells nothing.
TEST(PlayerProperties, NotificationsOnlyForChanges) {
    // Set before the control is made, so that whatever it takes from the thread's locale is US
    // English (0x0409) on every machine.
    SetThreadLocale(0x0409);
    ComPtr<IWQ5Player2> control = NewControl();
    // The test keeps its own reference until the Release at the end, because it reads the sink's
    // changed list after every put.
    auto* sink = new playertest::NotifySink;
    ASSERT_NE(playertest::Connect(control.Get(), IID_IPropertyNotifySink, sink), 0u);
    BSTR de = SysAllocString(u"de"), upper = SysAllocString(u"DE");
    // The cases share one control and run in order, so each relies on the values the earlier ones
    // stored. told is the exact list of dispids expected, and empty means silence. Every put is
    // handed the string "de", whether or not it uses it. DisplayMode 0x103 counts as no change
    // because its low byte is the stored 3.
    const struct {
        const char* what;
        HRESULT (*put)(IWQ5Player2*, BSTR);
        std::vector<DISPID> told;
    } cases[] = {
        {"TooltipTimeout 750 (stored)", [](IWQ5Player2* c, BSTR) { return c->put_TooltipTimeout(750); }, {}},
        {"TooltipTimeout 10", [](IWQ5Player2* c, BSTR) { return c->put_TooltipTimeout(10); }, {0x19}},
        {"DisplayMode 0x103 (stored 3)",
         [](IWQ5Player2* c, BSTR) { return c->put_DisplayMode(static_cast<wq5DisplayMode>(0x103)); },
         {}},
        {"DisplayMode 2", [](IWQ5Player2* c, BSTR) { return c->put_DisplayMode(wq5DispFTEX); }, {0x3}},
        {"HideControls true (stored)",
         [](IWQ5Player2* c, BSTR) { return c->put_HideControls(VARIANT_TRUE); },
         {}},
        {"Language de", [](IWQ5Player2* c, BSTR v) { return c->put_Language(v); }, {0x18}},
        {"KeepSpinning (always)",
         [](IWQ5Player2* c, BSTR) { return c->put_KeepSpinning(VARIANT_FALSE); },
         {0x1F}},
        {"LocalSaveAllowed (never)",
         [](IWQ5Player2* c, BSTR) { return c->put_LocalSaveAllowed(VARIANT_FALSE); },
         {}},
        {"TextureBaseURL (never)", [](IWQ5Player2* c, BSTR v) { return c->put_TextureBaseURL(v); }, {}},
    };
    for (const auto& c : cases) {
        // Cleared before each put, so a notification is counted only for the put that caused it.
        sink->changed.clear();
        EXPECT_EQ(c.put(control.Get(), de), S_OK) << c.what;
        EXPECT_EQ(sink->changed, c.told) << c.what;
    }
    // The same language in other letters is no change; frozen events tell nothing.
    sink->changed.clear();
    EXPECT_EQ(control->put_Language(upper), S_OK);
    ComPtr<IOleControl> ole;
    ASSERT_EQ(control->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(ole.GetAddressOf())), S_OK);
    // The sink is looked at only after the events are thawed again, so the test also shows that a
    // change made while frozen is not delivered late.
    ole->FreezeEvents(TRUE);
    EXPECT_EQ(control->put_TooltipTimeout(20), S_OK);
    ole->FreezeEvents(FALSE);
    EXPECT_EQ(sink->changed, std::vector<DISPID>{});
    // A changed Language is saved like every other property.
    ComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(
        control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(persist.GetAddressOf())),
        S_OK);
    // IsDirty answers S_OK when there is something to save and S_FALSE when there is not.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    SysFreeString(de);
    SysFreeString(upper);
    sink->Release();
}

// Goes through IDispatch rather than the vtable, since the rich error reaches a script in the
// EXCEPINFO that Invoke fills.
TEST(PlayerProperties, LanguageOfThreeLettersFailsWithRichError) {
    ComPtr<IWQ5Player2> control = NewControl();
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(u"Language");
    ASSERT_EQ(control->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"deu");
    // A property put must name its value argument DISPID_PROPERTYPUT, so the one argument is
    // counted both as an argument and as a named one.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &put, 1, 1};
    EXCEPINFO error{};
    // Invoke itself returns only DISP_E_EXCEPTION; the property's own failure code is in
    // error.scode.
    EXPECT_EQ(control->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &error, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(error.scode, E_INVALIDARG);
    EXPECT_EQ(error.dwHelpContext, 9472u);
    EXPECT_EQ(platform::com::Utf16ToUtf8(error.bstrHelpFile), "WQ5Player.hlp");
    EXPECT_EQ(platform::com::Utf16ToUtf8(error.bstrSource), "WQ5Player");
    EXPECT_EQ(
        platform::com::Utf16ToUtf8(error.bstrDescription).rfind("Language abreviations must consist", 0), 0u);
    // The strings in an EXCEPINFO belong to the caller of Invoke, so they are freed here.
    SysFreeString(error.bstrSource);
    SysFreeString(error.bstrDescription);
    SysFreeString(error.bstrHelpFile);
    VariantClear(&value);
}

// Angles, zoom and pan put before the view exists wait in the pending viewing; the view takes
// them over when it is made (405 degrees is 45), and then reads them back from its camera.
TEST(PlayerProperties, TheViewTakesThePendingViewingOver) {
    ComPtr<IWQ5Player2> control = NewControl();
    player::CPreviewCtrl* ctrl = Ctrl(control);
    // The pending viewing doesn't exist until the first put of an angle, zoom or pan needs a place
    // to wait.
    EXPECT_EQ(ctrl->Pending(), nullptr);
    ASSERT_EQ(control->put_Phi(405), S_OK);
    ASSERT_EQ(control->put_Psi(20), S_OK);
    ASSERT_EQ(control->put_Zoom(2), S_OK);
    ASSERT_NE(ctrl->Pending(), nullptr);
    // Before there is a view the getter gives back the number as put, 405 and not 45; the exact
    // comparison holds because nothing has been computed from it.
    float value = 0;
    control->get_Phi(&value);
    EXPECT_EQ(value, 405.0f);

    // The camera stands 10 units from the origin and the window is 2 wide and 1.5 high, an aspect
    // of 0.75. These are the two quantities checked after the zoom and the turn.
    player::ViewDescription view;
    view.camera = D3DXVECTOR3(0, -10, 0);
    view.sceneMin = D3DXVECTOR3(-1, -1, -1);
    view.sceneMax = D3DXVECTOR3(1, 1, 1);
    view.left = -1, view.right = 1, view.top = 0.75f, view.bottom = -0.75f;
    ctrl->CreateView(view);
    EXPECT_EQ(ctrl->Pending(), nullptr);
    control->get_Phi(&value);
    // Compared with a tolerance from here on, because the angles are now worked out from the
    // camera's position and pass through float trigonometry.
    EXPECT_NEAR(value, 45.0f, 1e-3);
    control->get_Psi(&value);
    EXPECT_NEAR(value, 20.0f, 1e-3);
    control->get_Zoom(&value);
    EXPECT_NEAR(value, 2.0f, 1e-5);
    // The window keeps its aspect ratio; the camera stays at its distance.
    const player::ViewDescription& now = ctrl->View();
    EXPECT_NEAR((now.top - now.bottom) / (now.right - now.left), 0.75f, 1e-5);
    const D3DXVECTOR3 d = now.camera - now.target;
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 10.0f, 1e-4);

    // Over the top (psi 120) phi still reads as put; the pans read back as put.
    ASSERT_EQ(control->put_Psi(120), S_OK);
    control->get_Psi(&value);
    EXPECT_NEAR(value, 120.0f, 1e-3);
    control->get_Phi(&value);
    EXPECT_NEAR(value, 45.0f, 1e-3);
    // The second round shows that a pan replaces the earlier one: after 0.5 and then -3 it reads
    // -3, not -2.5. PanY is given twice the value of PanX so that mixed-up axes would show.
    for (float pan : {0.5f, -3.0f}) {
        ASSERT_EQ(control->put_PanX(pan), S_OK);
        ASSERT_EQ(control->put_PanY(pan * 2), S_OK);
        control->get_PanX(&value);
        EXPECT_NEAR(value, pan, 1e-4);
        control->get_PanY(&value);
        EXPECT_NEAR(value, pan * 2, 1e-4);
    }
}

// The description's camera at (3, 4, 0) doesn't decide the direction. With nothing pending, the
// new view takes the same 225 and 30 that a page reads as the defaults of Phi and Psi.
TEST(PlayerProperties, ANewViewWithoutPendingViewingLooksFrom225And30) {
    ComPtr<IWQ5Player2> control = NewControl();
    player::ViewDescription view;
    view.camera = D3DXVECTOR3(3, 4, 0);
    Ctrl(control)->CreateView(view);
    float phi = 0, psi = 0;
    control->get_Phi(&phi);
    control->get_Psi(&psi);
    EXPECT_NEAR(phi, 225.0f, 1e-3);
    EXPECT_NEAR(psi, 30.0f, 1e-3);
}

// A picture named relative to the texture path is stored as the file's URL and read back as the
// relative name.
TEST(PlayerProperties, BackPictureBelowTheTexturePath) {
    std::string pattern = (wq5test::ScratchFolder() / "wq5_backpic_XXXXXX").string();
    // mkdtemp writes the final name over the XXXXXX in place, so it needs a writable buffer, and
    // folder points into pattern, which must outlive it.
    char* folder = mkdtemp(pattern.data());
    ASSERT_NE(folder, nullptr);
    const std::string file = std::string(folder) + "/wood.jpg";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // control is given its name. Its one byte is no picture; the test is about names only.
    std::ofstream(file) << "x";
    ComPtr<IWQ5Player2> control = NewControl();
    BSTR path = SysAllocString(platform::com::Utf8ToUtf16(folder).c_str());
    BSTR wood = SysAllocString(u"wood.jpg"), other = SysAllocString(u"http://host/sky.png");
    // The texture path has to be put first, since the relative name "wood.jpg" is resolved against
    // it.
    ASSERT_EQ(control->put_TexturePath(path), S_OK);
    ASSERT_EQ(control->put_BackPictureURL(wood), S_OK);
    BSTR value = nullptr;
    ASSERT_EQ(control->get_BackPictureURL(&value), S_OK);
    EXPECT_EQ(platform::com::Utf16ToUtf8(value), "wood.jpg");
    SysFreeString(value);
    wq5BackPicModes mode{};
    control->get_BackPicMode(&mode);
    EXPECT_EQ(mode, wq5BackPicModeOnce); // a picture makes the constant mode "once"
    // An address that doesn't lie below the texture path reads back in full.
    ASSERT_EQ(control->put_BackPictureURL(other), S_OK);
    ASSERT_EQ(control->get_BackPictureURL(&value), S_OK);
    EXPECT_EQ(platform::com::Utf16ToUtf8(value), "http://host/sky.png");
    SysFreeString(value);
    SysFreeString(path);
    SysFreeString(wood);
    SysFreeString(other);
    // rmdir removes only an empty folder, so the file goes first.
    std::remove(file.c_str());
    rmdir(folder);
}

TEST(PlayerProperties, AnEmptyObjectUrlOverAnEmptyOneKeepsTheScene) {
    ComPtr<IWQ5Player2> control = NewControl();
    LONG id = -1;
    // An object made without a URL gives the scene something to lose. A null BSTR stands for the
    // empty string, so the put below sets the value already stored, and finding the object by its
    // id afterwards shows that the scene was not cleared.
    ASSERT_EQ(control->AddObject(nullptr, &id), S_OK);
    ASSERT_EQ(control->put_ObjectURL(nullptr), S_OK);
    EXPECT_NE(Ctrl(control)->Objects().Find(id), nullptr);
}

TEST(PlayerProperties, MultiSampleWithOneAndWithTwoControls) {
    {
        // Both controls must be alive during the put, and the braces destroy them before the next
        // control is made, so that one is the only instance.
        ComPtr<IWQ5Player2> first = NewControl(), second = NewControl();
        ASSERT_EQ(first->put_MultiSample(4), S_OK);
        LONG value = -1;
        first->get_MultiSample(&value);
        // The getter reports 0 although 4 was asked for, while MultiSampleWanted shows that the
        // request was noted.
        EXPECT_EQ(value, 0); // two controls: the request stays
        EXPECT_TRUE(Ctrl(first)->MultiSampleWanted());
    }
    ComPtr<IWQ5Player2> only = NewControl();
    ASSERT_EQ(only->put_MultiSample(4), S_OK);
    LONG value = -1;
    only->get_MultiSample(&value);
    EXPECT_EQ(value, 4);
    // The request outlives the control, so it is cleared for the tests that follow.
    player::Globals().multiSampleRequest = 0;
}

// The render mode word by display mode, and the sample count by request and antialiasing.
TEST(PlayerProperties, RenderModeWordAndSampleCount) {
    // Adding 16 or 0x20 to a mode leaves its word unchanged: 16 answers like 0, 20 like 4, 23 like
    // 7, 0x21 like 1 and 0x23 like 3. Mode 8 gets the same word as mode 3.
    const struct {
        LONG mode, word;
    } modes[] = {{0, 0x20101}, {16, 0x20101}, {1, 0x20005},  {2, 0x20004}, {3, 0x20000},    {4, 0x20102},
                 {7, 0x20102}, {20, 0x20102}, {23, 0x20102}, {8, 0x20000}, {0x21, 0x20005}, {0x23, 0x20000}};
    for (const auto& m : modes)
        EXPECT_EQ(player::RenderModeWord(m.mode), m.word) << m.mode;
    // The first argument is the request, the second the antialiasing setting. A request of 0
    // leaves the choice to the setting (9 samples or none), a request of 1 gives 0 even with
    // antialiasing on, and 20 is cut to 16.
    EXPECT_EQ(player::EffectiveSampleCount(0, true), 9);
    EXPECT_EQ(player::EffectiveSampleCount(1, true), 0);
    EXPECT_EQ(player::EffectiveSampleCount(20, false), 16);
    EXPECT_EQ(player::EffectiveSampleCount(0, false), 0);
}

TEST(PlayerProperties, SpinSpeedsAndZoomRequests) {
    // Speeds beyond half a turn come back by one whole turn: 4 becomes about -2.28 and -7 about
    // -0.72. A speed of 26 either way is not wrapped, which would leave about 0.87, but becomes 0.
    const struct {
        float in, out;
    } spins[] = {{0.1f, 0.1f},
                 {4.0f, 4.0f - 2 * player::kPi},
                 {-7.0f, -7.0f + 2 * player::kPi},
                 {26.0f, 0},
                 {-26.0f, 0}};
    for (const auto& s : spins)
        EXPECT_NEAR(player::NormaliseSpinSpeed(s.in), s.out, 1e-5) << s.in;
    float zoom = 0;
    // Infinity is refused through the return value, whereas a negative zoom is accepted and raised
    // to the smallest one, 0.01.
    EXPECT_FALSE(player::ClampZoom(INFINITY, &zoom));
    EXPECT_TRUE(player::ClampZoom(-5, &zoom));
    EXPECT_EQ(zoom, 0.01f);
}

} // namespace

namespace {

// A value of the type as a page script writes it.
std::string ScriptSample(VARTYPE vt) {
    // The samples are neutral values: an empty string, false, null for the object types, a
    // fraction for the floating types and 0 for the rest.
    switch (vt) {
    case VT_BSTR:
        return "\"\"";
    case VT_BOOL:
        return "false";
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return "null";
    case VT_R4:
    case VT_R8:
        return "0.5";
    default:
        return "0";
    }
}

// The sample arguments of a member up to its trailing out parameters (which a script leaves out).
std::vector<VARTYPE> InArguments(const platform::com::DispatchMember& member) {
    // Only by-reference types at the end are dropped. One that stands before an ordinary argument
    // stays, so the arguments after it keep their places: in, out, in, out yields in, out, in.
    std::vector<VARTYPE> in(member.types, member.types + member.ArgumentCount());
    while (!in.empty() && (in.back() & VT_BYREF))
        in.pop_back();
    return in;
}

} // namespace

// Every member of both interfaces called by name with sample arguments: from a page script for the
// control's default interface, through IDispatch by name for IWQ5Player. None answers E_NOTIMPL.
TEST_F(PlayerPage, EveryMemberOfBothInterfacesAnswersByName) {
    std::string calls;
    size_t probes = 0;
    for (const auto& member : player::kWQ5Player2Table) {
        const std::string name = platform::com::Utf16ToUtf8(member.name);
        std::string call;
        if (member.kind == INVOKE_PROPERTYGET) {
            call = "var v = ctl." + name + ";";
        } else if (member.IsPut()) {
            call = "ctl." + name + " = " + ScriptSample(member.types[0]) + ";";
        } else {
            std::string args;
            // A by-reference argument that is still in the list is passed as a plain 0, because a
            // script has no reference to give.
            for (VARTYPE vt : InArguments(member))
                args += (args.empty() ? "" : ", ") + ((vt & VT_BYREF) ? std::string("0") : ScriptSample(vt));
            call = "ctl." + name + "(" + args + ");";
        }
        // Each call gets a function of its own, so an error in one member is caught by probe() and
        // the rest still run.
        calls += "probe(\"" + name + "\", function() { " + call + " });\n";
        // Counted here and again in the script; the comparison of both numbers shows that no probe
        // was skipped.
        ++probes;
    }
    // e.number is signed in a script, so >>> 0 makes it comparable with 0x80004001, which is
    // E_NOTIMPL. Other errors are let pass, as sample arguments may well be refused.
    const std::string page = R"(<html><body>
<object id="ctl" classid="clsid:B1953AD6-C50E-11D3-B020-00A0C9251384" width="200" height="150"></object>
<script>
var missing = [], count = 0;
function probe(name, call) {
  count++;
  try { call(); } catch (e) { if ((e.number >>> 0) == 0x80004001) missing.push(name); }
}
)" + calls + R"(print(count + " probed, not implemented: [" + missing.join(", ") + "]");
</script></body></html>)";
    EXPECT_EQ(Run(page), std::to_string(probes) + " probed, not implemented: []\n");

    // IWQ5Player by name, as an old page's script reaches it.
    ComPtr<IWQ5Player2> control = NewControl();
    ComPtr<IWQ5Player> first;
    ASSERT_EQ(control->QueryInterface(IID_IWQ5Player, reinterpret_cast<void**>(first.GetAddressOf())), S_OK);
    std::vector<std::string> notImplemented;
    for (const auto& member : player::kWQ5PlayerTable) {
        LPOLESTR name = const_cast<LPOLESTR>(member.name);
        DISPID dispid = DISPID_UNKNOWN;
        ASSERT_EQ(first->GetIDsOfNames(IID_NULL, &name, 1, 0, &dispid), S_OK);
        const std::vector<VARTYPE> types = InArguments(member);
        std::vector<VARIANT> args(types.size()), outs(types.size());
        for (size_t i = 0; i < types.size(); ++i) {
            // With three types, the first goes into args[2] and the last into args[0].
            VARIANT& arg = args[types.size() - 1 - i]; // last first
            VariantInit(&arg);
            VariantInit(&outs[i]);
            if (types[i] & VT_BYREF) {
                arg.vt = VT_BYREF | VT_VARIANT;
                // Points into outs, which got its full size before the loop, so the address stays
                // valid during the call.
                arg.pvarVal = &outs[i];
            } else if (types[i] == VT_BSTR) {
                arg.vt = VT_BSTR;
                arg.bstrVal = SysAllocString(u"");
            } else {
                // A bare VT_VARIANT is no valid type for a value inside a VARIANT, so an integer
                // is sent in its place. Zeroing llVal clears all eight bytes of the value, which
                // makes it zero for the number types and null for the object types.
                arg.vt = types[i] == VT_VARIANT ? static_cast<VARTYPE>(VT_I4) : types[i];
                arg.llVal = 0;
            }
        }
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS params{args.data(), member.IsPut() ? &put : nullptr, static_cast<UINT>(args.size()),
                          member.IsPut() ? 1u : 0u};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO error{};
        // For gets and puts the INVOKE_ kind has the same value as the matching DISPATCH_ flag, so
        // it is passed on unchanged.
        const WORD flags = member.kind == INVOKE_FUNC ? DISPATCH_METHOD : member.kind;
        HRESULT hr = first->Invoke(dispid, IID_NULL, 0, flags, &params, &result, &error, nullptr);
        // A failure may arrive wrapped as an exception, so the code is taken out first; otherwise
        // an E_NOTIMPL inside it would go unnoticed.
        if (hr == DISP_E_EXCEPTION) hr = error.scode;
        if (hr == E_NOTIMPL) notImplemented.push_back(platform::com::Utf16ToUtf8(member.name));
        SysFreeString(error.bstrSource);
        SysFreeString(error.bstrDescription);
        SysFreeString(error.bstrHelpFile);
        VariantClear(&result);
        // Clearing frees the strings allocated above. For a by-reference argument VariantClear
        // doesn't touch what it points to, which is why outs is cleared separately.
        for (VARIANT& v : args)
            VariantClear(&v);
        for (VARIANT& v : outs)
            VariantClear(&v);
    }
    EXPECT_EQ(notImplemented, std::vector<std::string>{});
    first.Reset();
    control.Reset();
}

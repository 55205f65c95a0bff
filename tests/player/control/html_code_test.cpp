// The HTML code of the display: the bag's records, the page text (with hostile values kept inside
// their script string), both clipboard forms with their offsets, the address question, and the
// control's CopyHtmlCode.
#include "platform/com/hglobal.h"
#include "platform/com/persist.h"
#include "platform/user32/user32.h"
#include "player/control/html_code.h"
#include "tests/player/control/support.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using player::BuildHtmlCode;
using player::CHtmlPropertyBag;
using player::HtmlPairs;

// The caller owns the string in the result and must free it with VariantClear.
VARIANT Bstr(const char16_t* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

// A control that saves a fixed set of properties.
class FakeControl final : public platform::com::Object<IPersistPropertyBag> {
public:
    // A test sets this to a failure code to make Save give up before it writes anything.
    HRESULT saveResult = S_OK;
    BOOL savedAll = FALSE;
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Load(IPropertyBag*, IErrorLog*) override { return E_NOTIMPL; }
    // The properties are written in a fixed order, which the expected page text repeats. The flag
    // for saving all properties is kept for the test to check.
    HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL, BOOL all) override {
        savedAll = all;
        if (FAILED(saveResult)) return saveResult;
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        // Numbers and booleans own no memory, so the same variant is used again without clearing;
        // the two strings below are cleared after their write.
        v.lVal = 12632256;
        bag->Write(u"BackColor", &v);
        v.vt = VT_BOOL;
        v.boolVal = VARIANT_FALSE;
        bag->Write(u"Filter", &v);
        VARIANT name = Bstr(u"3D");
        bag->Write(u"MenuNameFor3D", &name);
        VariantClear(&name);
        // The control's own address never reaches the code unless the copy names it.
        VARIANT url = Bstr(u"http://host/own.z3q");
        bag->Write(u"ObjectURL", &url);
        VariantClear(&url);
        return S_OK;
    }
};

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

// A top-level window whose client area is 320 x 240.
HWND ClientWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "Wq5HtmlCodeTestWindow";
    WNDCLASSA existing{};
    // The class stays registered for the whole process, and registering it a second time would
    // fail, so it is registered only when it is not there yet.
    if (!GetClassInfoA(nullptr, wc.lpszClassName, &existing)) RegisterClassA(&wc);
    // A popup without a border has no frame, so the size given here is also the client size, and
    // that is the 320 and 240 in the expected page.
    return CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr, nullptr,
                           nullptr);
}

// Returns an empty string when the clipboard cannot be opened or does not hold the format, so a
// test then fails on its comparison.
std::string ClipboardText(UINT format) {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(format)) {
        const char* bytes = static_cast<const char*>(GlobalLock(data));
        // The block may be larger than its text, so the length ends at the terminator, or at the
        // block's end if there is none. The handle stays the clipboard's and is not freed here.
        if (bytes) text.assign(bytes, strnlen(bytes, GlobalSize(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

UINT HtmlFormat() {
    return RegisterClipboardFormatA("HTML Format");
}

// Puts a known text on the clipboard, so a test can tell a copy that wrote nothing from one that
// did.
void PutMarkerOnClipboard() {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Six letters and the terminator.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 7);
    std::memcpy(GlobalLock(block), "marker", 7);
    GlobalUnlock(block);
    // From here on the system owns the block, so it must not be freed.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// The offset written after `name` in an "HTML Format" header.
size_t HeaderOffset(const std::string& text, const std::string& name) {
    // Skips the name and the colon and reads eight digits as a decimal number: for StartHTML the
    // text 00000098 gives 98. The first match counts, and the header stands before the page.
    const size_t at = text.find(name + ":");
    return at == std::string::npos ? std::string::npos : std::stoul(text.substr(at + name.size() + 1, 8));
}

// The page expected for a 320 x 240 window, the address obj.z3q and the properties FakeControl
// saves. Each pair but the last ends by joining on the next string; the last one closes the call.
// The address FakeControl writes itself does not appear.
constexpr char kFixture[] =
    "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">\r\n"
    "<html><body>\r\n"
    "<script type=\"text/javascript\" src=\"http://www.wq5.invalid/utilities/wq5-utils.js\"></script>\r\n"
    "<script type=\"text/javascript\">\r\n"
    "wq5InsertObject('wq5_id1', '2.0.0.82', 320, 240,\r\n"
    "    'BackColor=\"12632256\"; ' +\r\n"
    "    'Filter=\"false\"; ' +\r\n"
    "    'MenuNameFor3D=\"3D\"; ' +\r\n"
    "    'ObjectURL=\"obj.z3q\"');\r\n"
    "</script>\r\n"
    "</body></html>\r\n";

TEST(HtmlPropertyBag, RecordsTheFourValueKindsInOrderAndDropsTheRest) {
    auto* bag = new CHtmlPropertyBag;
    VARIANT v;
    VariantInit(&v);
    // The double holds every value exactly, including the largest unsigned 32-bit number, and the
    // loop converts it to the member that belongs to the type. The last four rows must leave no
    // record: a type that is not kept, the two extents in either letter case, and the object
    // address.
    const struct {
        const char16_t* name;
        VARTYPE type;
        double number;
    } cases[] = {
        {u"I4", VT_I4, -5},       {u"UI4", VT_UI4, 4294967295.0},
        {u"R4", VT_R4, 1.5},      {u"BoolOn", VT_BOOL, 1},
        {u"BoolOff", VT_BOOL, 0}, {u"Double", VT_R8, 2},
        {u"_CX", VT_I4, 10},      {u"_cy", VT_I4, 10},
        {u"objecturl", VT_I4, 1},
    };
    for (const auto& c : cases) {
        v.vt = c.type;
        if (c.type == VT_I4) v.lVal = static_cast<LONG>(c.number);
        if (c.type == VT_UI4) v.ulVal = static_cast<ULONG>(c.number);
        if (c.type == VT_R4) v.fltVal = static_cast<float>(c.number);
        if (c.type == VT_R8) v.dblVal = c.number;
        if (c.type == VT_BOOL) v.boolVal = c.number != 0 ? 2 : 0; // any non-zero is true
        // A dropped property is still answered with S_OK, so the control that is saving does not
        // take it for a failure and stop.
        EXPECT_EQ(bag->Write(c.name, &v), S_OK);
    }
    VARIANT longText;
    VariantInit(&longText);
    longText.vt = VT_BSTR;
    // Longer than the bag keeps: of the 2000 characters the first 1024 are recorded.
    longText.bstrVal = SysAllocStringLen(std::u16string(2000, u'a').c_str(), 2000);
    bag->Write(u"Long", &longText);
    VariantClear(&longText);
    // The unsigned maximum is recorded as -1, the same 32 bits read as signed, and a float gets
    // six decimals.
    const HtmlPairs expected = {{"I4", "-5"},       {"UI4", "-1"},        {"R4", "1.500000"},
                                {"BoolOn", "true"}, {"BoolOff", "false"}, {"Long", std::string(1024, 'a')}};
    EXPECT_EQ(bag->Pairs(), expected);
    // Only the copy's own address is recorded.
    bag->SetOwnObjectUrl(true);
    VARIANT url = Bstr(u"a.z3q");
    bag->Write(u"ObjectURL", &url);
    VariantClear(&url);
    EXPECT_EQ(bag->Pairs().back(), (std::pair<std::string, std::string>{"ObjectURL", "a.z3q"}));
    VARIANT out;
    VariantInit(&out);
    // The bag only collects; nothing can be loaded from it.
    EXPECT_EQ(bag->Read(u"I4", &out, nullptr), E_NOTIMPL);
    bag->Release();
}

TEST(HtmlCode, HostileNamesAndValuesStayInsideTheirScriptString) {
    const char* hostile[] = {
        "</script><script>alert(1)</script>",
        "a'b",
        "a\"b",
        "back\\slash'",
        "line\r\nbreak",
        "\xE2\x80\xA8",
        "&amp;<!--",
        "'); alert(1); ('",
    };
    for (const char* text : hostile) {
        // Each text serves as a name and as a value, and a second pair follows it, so both places
        // are covered as well as the join between two lines.
        const std::string html = BuildHtmlCode({{text, text}, {"Next", text}}, 1, 2);
        // The page script's tag and the inline block are the only script tags, and both close.
        size_t closes = 0;
        for (size_t at = html.find("</script>"); at != std::string::npos; at = html.find("</script>", at + 1))
            ++closes;
        EXPECT_EQ(closes, 2u) << text;
        // The search starts just past the inline block's opening tag, so any further script tag
        // would have come from the text.
        EXPECT_EQ(html.find("<script", html.find("<script type=\"text/javascript\">") + 1), std::string::npos)
            << text;
        // Between the call's opening and its close every pair line opens and closes one string.
        const std::string escaped = player::EscapeHtmlCodeText(text);
        // None of the characters that could end the string, open a tag or break the line may be
        // left after escaping.
        EXPECT_EQ(escaped.find_first_of("'\"<>\r\n"), std::string::npos) << text;
        EXPECT_NE(html.find("    '" + escaped + "=\"" + escaped + "\"; ' +\r\n    'Next=\"" + escaped +
                            "\"');\r\n"),
                  std::string::npos)
            << html;
    }
    // A backslash is doubled, quotes, angle brackets and the ampersand become entities, and a
    // control character becomes a script escape.
    EXPECT_EQ(player::EscapeHtmlCodeText("a\\b<'\"&>\x01"), "a\\\\b&lt;&#39;&quot;&amp;&gt;\\x01");
}

TEST(HtmlCode, WithoutPairsTheCallStillCloses) {
    const std::string html = BuildHtmlCode({}, 10, 20);
    // An empty list still gives an empty string as the last argument, so the call stays valid
    // script.
    EXPECT_NE(html.find("wq5InsertObject('wq5_id1', '2.0.0.82', 10, 20,\r\n    '');\r\n</script>\r\n"),
              std::string::npos)
        << html;
}

TEST(HtmlCode, TheClipboardFormatsHoldTheFixtureAndOffsetsThatFrameTheFragment) {
    HWND window = ClientWindow();
    ASSERT_NE(window, nullptr);
    auto* control = new FakeControl;
    // The two empty members are the callbacks for the control's address and for the question;
    // neither is needed here because the copy is given its address.
    player::HtmlCodeControl target{control, window, {}, {}};
    ASSERT_EQ(player::CopyHtmlCode(target, 0, "obj.z3q"), S_OK);
    // The copy asks for all properties, not only those that changed.
    EXPECT_TRUE(control->savedAll);
    EXPECT_EQ(ClipboardText(CF_TEXT), kFixture);

    const std::string text = ClipboardText(HtmlFormat());
    const std::string html = kFixture;
    // The header is 98 bytes long and the page follows directly. The size matches without a
    // terminator because ClipboardText stops in front of it.
    ASSERT_EQ(text.size(), 98 + html.size());
    EXPECT_EQ(text.substr(0, 98), text.substr(0, text.find("<!doctype")));
    EXPECT_EQ(text.substr(98), html);
    EXPECT_EQ(text.rfind("Version: 0.9\r\nStartHTML:00000098\r\n", 0), 0u);
    EXPECT_EQ(HeaderOffset(text, "StartHTML"), 98u);
    EXPECT_EQ(HeaderOffset(text, "EndHTML"), text.size());
    // The offsets count bytes from the start of the whole text, header included, so they can be
    // used on it directly.
    const size_t start = HeaderOffset(text, "StartFragment"), end = HeaderOffset(text, "EndFragment");
    ASSERT_LT(start, end);
    ASSERT_LE(end, text.size());
    const std::string fragment = text.substr(start, end - start);
    // The fragment runs from the first script tag to the end of the last one, so a paste brings
    // the two scripts without the document and body tags around them.
    EXPECT_EQ(fragment.rfind("<script type=\"text/javascript\" src=", 0), 0u) << fragment;
    EXPECT_TRUE(fragment.ends_with("</script>\r\n")) << fragment;

    // A failing save is the copy's answer, and the clipboard keeps what it had.
    PutMarkerOnClipboard();
    control->saveResult = STG_E_ACCESSDENIED;
    EXPECT_EQ(player::CopyHtmlCode(target, 0, "obj.z3q"), STG_E_ACCESSDENIED);
    EXPECT_EQ(ClipboardText(CF_TEXT), "marker");
    control->Release();
    DestroyWindow(window);
}

TEST(HtmlCode, ThePlainFormAsksForTheAddressProposingItsLastComponent) {
    auto* control = new FakeControl;
    // Form 0 asks and proposes what follows the last slash or backslash, or the whole text if
    // there is neither. Form 1 does not ask and records no address at all.
    const struct {
        const char* objectUrl;
        LONG form;
        bool answer;
        const char* proposed; // null: nothing asked
        const char* recorded; // null: no ObjectURL pair
    } cases[] = {
        {"http://host/dir/house.z3q", 0, true, "house.z3q", "house.z3q"},
        {"C:\\objects\\house.z3q", 0, true, "house.z3q", "house.z3q"},
        {"plain.z3q", 0, true, "plain.z3q", "plain.z3q"},
        {"http://host/dir/house.z3q", 1, true, nullptr, nullptr},
        {"http://host/dir/house.z3q", 0, false, "house.z3q", nullptr},
    };
    for (const auto& c : cases) {
        // Set anew for each row, so that text left by the row before cannot satisfy the checks.
        PutMarkerOnClipboard();
        std::string proposed;
        bool asked = false;
        player::HtmlCodeControl target{control, nullptr, [&] { return std::string(c.objectUrl); },
                                       [&](HWND, std::string& address) {
                                           asked = true;
                                           proposed = address;
                                           // The proposal is left as it is, so an accepted
                                           // question records exactly the proposed name.
                                           return c.answer;
                                       }};
        // Any success code will do, since a cancelled question is not a failure either.
        EXPECT_TRUE(SUCCEEDED(player::CopyHtmlCode(target, c.form, "")));
        EXPECT_EQ(asked, c.proposed != nullptr) << c.objectUrl;
        if (c.proposed) {
            EXPECT_EQ(proposed, c.proposed);
        }
        const std::string html = ClipboardText(CF_TEXT);
        if (!c.answer) {
            EXPECT_EQ(html, "marker") << "a cancelled question copies nothing";
            continue;
        }
        // The address FakeControl saves on its own must not slip through in either form.
        EXPECT_EQ(html.find("own.z3q"), std::string::npos);
        if (c.recorded) {
            EXPECT_NE(html.find(std::string("'ObjectURL=\"") + c.recorded + "\"');"), std::string::npos)
                << html;
        } else {
            EXPECT_EQ(html.find("ObjectURL"), std::string::npos) << html;
        }
    }
    control->Release();
}

// The test below uses the real control and runs with the engine set up; the tests above get by
// with FakeControl.
class HtmlCodeMember : public wq5test::EngineTest {};

TEST_F(HtmlCodeMember, TheControlCopiesItsCodeWithTheAddressItWasGiven) {
    auto control = playertest::NewControl();
    player::CPreviewCtrl* ctrl = playertest::Ctrl(control);
    ctrl->SetObjectURLText("http://host/objects/house.z3q");
    std::string proposed;
    // Replaces the proposal, so the page must show the entered text and neither the proposed name
    // nor the control's own address.
    ctrl->SetHtmlAddressPrompt([&](HWND, std::string& address) {
        proposed = address;
        address = "entered.z3q";
        return true;
    });
    // A null address makes the plain form ask, as the empty string does in the tests above.
    EXPECT_EQ(control->CopyHtmlCode(wq5HtmlPlain, nullptr), S_OK);
    EXPECT_EQ(proposed, "house.z3q");
    std::string html = ClipboardText(CF_TEXT);
    EXPECT_NE(html.find("'ObjectURL=\"entered.z3q\"');"), std::string::npos) << html;
    EXPECT_EQ(html.find("house.z3q"), std::string::npos);
    // A given address is used as it is, without a question.
    proposed.clear();
    BSTR url = SysAllocString(u"given.z3q");
    EXPECT_EQ(control->CopyHtmlCode(wq5HtmlPlain, url), S_OK);
    SysFreeString(url);
    // The callback would have filled this, so its being empty shows that nothing was asked.
    EXPECT_TRUE(proposed.empty());
    html = ClipboardText(CF_TEXT);
    EXPECT_NE(html.find("'ObjectURL=\"given.z3q\"');"), std::string::npos) << html;
    // The first and the last occurrence are the same one, so the control's own address was not
    // written beside the given one.
    EXPECT_EQ(html.find("ObjectURL"), html.rfind("ObjectURL")) << "recorded once";
}

} // namespace

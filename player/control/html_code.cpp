/*
 * Turns a control's saved properties into a web page that recreates its display, and puts that
 * page on the clipboard. CopyHtmlCode drives the path: the control saves into a CHtmlPropertyBag,
 * whose Write reduces each accepted value to text; an object address may be added as the last
 * pair; BuildHtmlCode escapes the pairs into one script call; HtmlClipboardText prefixes the
 * offsets that "HTML Format" needs. The address question comes before the clipboard is opened, so
 * a waiting dialog does not keep other programs from it. The builder and the offset search share
 * the body markers, which must stay identical.
 */
#include "player/control/html_code.h"

#include "platform/base/entry_guard.h"
#include "platform/com/oleembed.h"
#include "platform/com/persist.h"
#include "platform/user32/user32.h"
#include "platform/win32/text.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace player {
namespace {

// Folds only A to Z, so the result does not depend on a locale. `name` must end in a zero; the
// last test rejects longer names, as "_cxx" against "_cx" stops at the second x.
bool SameNameIgnoringCase(LPCOLESTR name, std::u16string_view wanted) {
    size_t i = 0;
    for (; i < wanted.size(); ++i) {
        char16_t c = name[i];
        if (c == 0) return false;
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        char16_t w = wanted[i];
        if (w >= u'A' && w <= u'Z') w = static_cast<char16_t>(w + 32);
        if (c != w) return false;
    }
    return name[i] == 0;
}

std::string ThreadText(std::u16string_view text) {
    return platform::win32::Utf16ToCodePage(CP_THREAD_ACP, text);
}

// "%f" without the process locale: six decimals, a point.
std::string FloatText(float value) {
    // The longest finite float needs 47 characters: a sign, 39 digits, the point and six decimals.
    char text[64];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    return ec == std::errc() ? std::string(text, end) : std::string("0.000000");
}

// The header of "HTML Format", each offset eight digits wide.
std::string ClipboardHeader(size_t startHtml, size_t endHtml, size_t startFragment, size_t endFragment) {
    // Eight digits is a minimum width, so the length stays fixed only while each offset is below
    // 100,000,000.
    char header[128];
    const int length =
        std::snprintf(header, sizeof header,
                      "Version: 0.9\r\nStartHTML:%08zu\r\nEndHTML:%08zu\r\nStartFragment:%08zu\r\n"
                      "EndFragment:%08zu\r\n",
                      startHtml, endHtml, startFragment, endFragment);
    return std::string(header, static_cast<size_t>(length));
}

// The sum of the five header lines with their CR LF: 14 + 20 + 18 + 24 + 22.
constexpr size_t kClipboardHeaderLength = 98;
constexpr std::string_view kBodyOpen = "<html><body>\r\n";
constexpr std::string_view kBodyClose = "</body></html>\r\n";

// Needs the clipboard open and already emptied by the caller. The extra byte holds the terminator
// that CF_TEXT requires.
bool SetClipboardBytes(UINT format, std::string_view bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    char* target = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!target) {
        if (block) GlobalFree(block);
        return false;
    }
    std::memcpy(target, bytes.data(), bytes.size());
    target[bytes.size()] = 0;
    GlobalUnlock(block);
    // On success the system owns the block and it must not be freed here; on failure it is still
    // ours.
    if (SetClipboardData(format, block)) return true;
    GlobalFree(block);
    return false;
}

UINT HtmlClipboardFormat() {
    static const UINT format = RegisterClipboardFormatA("HTML Format");
    return format;
}

// The part of an address after its last '\', or after its last '/' when it has none.
std::string LastComponent(const std::string& address) {
    size_t cut = address.rfind('\\');
    if (cut == std::string::npos) cut = address.rfind('/');
    return cut == std::string::npos ? address : address.substr(cut + 1);
}

} // namespace

HRESULT CHtmlPropertyBag::Read(LPCOLESTR, VARIANT*, IErrorLog*) {
    return E_NOTIMPL;
}

// Dropped entries also return S_OK, because a failure could make the control's Save stop and the
// whole copy with it.
HRESULT CHtmlPropertyBag::Write(LPCOLESTR name, VARIANT* value) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!name || !value) return S_OK;
        if (SameNameIgnoringCase(name, u"_cx") || SameNameIgnoringCase(name, u"_cy")) return S_OK;
        if (!ownObjectUrl_ && SameNameIgnoringCase(name, u"ObjectURL")) return S_OK;
        std::string text;
        switch (value->vt) {
        case VT_I4:
            text = std::to_string(value->lVal);
            break;
        case VT_UI4:
            // Written as signed: 0xFFFFFFFF becomes "-1".
            text = std::to_string(static_cast<int32_t>(value->ulVal));
            break;
        case VT_R4:
            text = FloatText(value->fltVal);
            break;
        case VT_BSTR:
            text =
                value->bstrVal ? ThreadText({value->bstrVal, SysStringLen(value->bstrVal)}) : std::string();
            break;
        case VT_BOOL:
            text = value->boolVal == 0 ? "false" : "true";
            break;
        default:
            return S_OK;
        }
        // Cutting before the escaping means no entity can be split; the escaped text may exceed
        // the limit.
        if (text.size() > kHtmlValueLimit) text.resize(kHtmlValueLimit);
        std::u16string_view wide(name);
        pairs_.emplace_back(ThreadText(wide), std::move(text));
        return S_OK;
    });
}

std::string EscapeHtmlCodeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and fall into the
        // control-character branch below.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        case '\'':
            out += "&#39;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        default:
            break;
        }
        // The two line separators that end a script line, in UTF-8.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // With the loop's own step this passes all three bytes of the separator.
            i += 2;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            char escape[8];
            // Script reads exactly two digits after \x, so a line feed followed by "A" becomes
            // \x0AA and still reads back correctly.
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

std::string BuildHtmlCode(const HtmlPairs& pairs, int width, int height, std::string_view scriptAddress) {
    std::string html = "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">\r\n";
    html += kBodyOpen;
    html += "<script type=\"text/javascript\" src=\"";
    html += EscapeHtmlCodeText(scriptAddress);
    html += "\"></script>\r\n<script type=\"text/javascript\">\r\n";
    html += "wq5InsertObject('wq5_id1', '";
    html += kHtmlVersionText;
    html += "', " + std::to_string(width) + ", " + std::to_string(height) + ",\r\n";
    if (pairs.empty()) {
        // No pair opens the string the tail closes: an empty one stands in.
        html += "    '";
    }
    // The pairs become pieces of one concatenated string: A=1 and B=2 give 'A="1"; ' + on one line
    // and 'B="2"' on the next, which the tail closes.
    for (size_t i = 0; i < pairs.size(); ++i) {
        html += "    '";
        html += EscapeHtmlCodeText(pairs[i].first);
        html += "=\"";
        html += EscapeHtmlCodeText(pairs[i].second);
        // The last pair ends at its closing quote, so the tail closes the call.
        html += i + 1 < pairs.size() ? "\"; ' +\r\n" : "\"";
    }
    html += "');\r\n</script>\r\n";
    html += kBodyClose;
    return html;
}

std::string HtmlClipboardText(std::string_view html) {
    const size_t startHtml = kClipboardHeaderLength;
    const size_t endHtml = startHtml + html.size();
    size_t fragmentStart = 0, fragmentEnd = html.size();
    if (const size_t open = html.find(kBodyOpen); open != std::string_view::npos) {
        // In a page from BuildHtmlCode the marker follows a 64-byte doctype line and is 14 bytes
        // long, so the fragment starts at 78, or 176 with the header.
        fragmentStart = open + kBodyOpen.size();
        const size_t close = html.rfind(kBodyClose);
        if (close != std::string_view::npos && close >= fragmentStart) fragmentEnd = close;
    }
    std::string text =
        ClipboardHeader(startHtml, endHtml, startHtml + fragmentStart, startHtml + fragmentEnd);
    text += html;
    return text;
}

HRESULT CopyHtmlCode(const HtmlCodeControl& target, LONG form, const std::string& givenAddress) {
    if (!target.control) return E_POINTER;
    IPersistPropertyBag* persist = nullptr;
    if (const HRESULT hr =
            target.control->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&persist));
        FAILED(hr))
        return hr;
    HWND window = target.window;
    if (!window) {
        IOleWindow* oleWindow = nullptr;
        if (SUCCEEDED(target.control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&oleWindow)))) {
            oleWindow->GetWindow(&window);
            oleWindow->Release();
        }
    }
    auto* bag = new CHtmlPropertyBag;
    // FALSE leaves the control's dirty state alone, since a copy is not a save; TRUE asks for
    // properties that still have their defaults too.
    HRESULT hr = persist->Save(bag, FALSE, TRUE);
    persist->Release();
    if (FAILED(hr)) {
        bag->Release();
        return hr;
    }
    std::string address = givenAddress;
    // Other forms never ask: without a given address their page carries no ObjectURL.
    if (address.empty() && form == 0) {
        address = LastComponent(target.objectUrl ? target.objectUrl() : std::string());
        if (target.askAddress && !target.askAddress(window, address)) {
            bag->Release();
            return S_FALSE;
        }
    }
    if (!address.empty()) {
        // Must follow Save, which drops the control's own ObjectURL, and precede Write, which
        // would otherwise drop this one.
        bag->SetOwnObjectUrl(true);
        const std::u16string wide = platform::win32::CodePageToUtf16(CP_THREAD_ACP, address);
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
        bag->Write(u"ObjectURL", &value);
        VariantClear(&value);
    }
    RECT client{};
    if (window) GetClientRect(window, &client);
    const std::string html =
        BuildHtmlCode(bag->Pairs(), client.right - client.left, client.bottom - client.top);
    bag->Release();
    if (!OpenClipboard(window)) return S_FALSE;
    const UINT htmlFormat = HtmlClipboardFormat();
    bool copied = EmptyClipboard() && SetClipboardBytes(CF_TEXT, html);
    // If the format could not be registered, plain text alone counts as success. If this second
    // block fails, the plain text is already on the clipboard despite E_FAIL.
    if (copied && htmlFormat) copied = SetClipboardBytes(htmlFormat, HtmlClipboardText(html));
    CloseClipboard();
    return copied ? S_OK : E_FAIL;
}

} // namespace player

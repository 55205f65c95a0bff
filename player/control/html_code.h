// The HTML code that embeds the current display in a web page: the property bag the control saves
// its properties into, the page text built from it (a call of the maker's page script), and the
// copy to the clipboard as plain text and as "HTML Format".
#pragma once

#include "platform/com/object.h"
#include "platform/com/propbag.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace player {

// The maker's page script that the code loads.
inline constexpr char kHtmlPageScriptAddress[] = "http://www.wq5.invalid/utilities/wq5-utils.js";
// The control's version as the page script reads it.
inline constexpr char kHtmlVersionText[] = "2.0.0.82";
// A recorded value is cut to this many characters.
inline constexpr size_t kHtmlValueLimit = 1024;

using HtmlPairs = std::vector<std::pair<std::string, std::string>>;

// Records what a control writes as text pairs in writing order: 32-bit integers (signed), 32-bit
// floats ("%f"), strings and booleans; every other type, the sizes "_cx" and "_cy" and (unless the
// copy names the address itself) "ObjectURL" are dropped. Reading is not supported.
class CHtmlPropertyBag final : public platform::com::Object<IPropertyBag> {
public:
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override;

    void SetOwnObjectUrl(bool own) { ownObjectUrl_ = own; }
    const HtmlPairs& Pairs() const { return pairs_; }

private:
    HtmlPairs pairs_;
    bool ownObjectUrl_ = false;
};

// A name or value made safe inside the script's single-quoted string and, once the page script
// writes it out, inside a double-quoted attribute: markup characters become entities, then
// backslashes and control characters become escapes. The result holds no ', ", <, > or line end.
std::string EscapeHtmlCodeText(std::string_view text);

// The page text: the head, one line per pair (name and value escaped) and the tail, CR LF after
// each line. The script string the pairs open is closed also when there are none.
std::string BuildHtmlCode(const HtmlPairs& pairs, int width, int height,
                          std::string_view scriptAddress = kHtmlPageScriptAddress);

// The "HTML Format" text: the 98-character header and the page, whose offsets count from the start
// of the header: the page from the header's end to the end, the fragment from after the opening
// "<body>" line to the start of the closing "</body>" line (or the whole page without them).
std::string HtmlClipboardText(std::string_view html);

// What the copy needs of the control beyond its property bag and window.
struct HtmlCodeControl {
    IUnknown* control = nullptr; // answers IPersistPropertyBag
    HWND window = nullptr;       // the clipboard's owner; its client size is the display's size
    // ObjectURL as the copy proposes it (the current object's, else the control's).
    std::function<std::string()> objectUrl;
    // Asks the user for the object's address, preset with `address`; false when cancelled.
    std::function<bool(HWND owner, std::string& address)> askAddress;
};

// Copies the HTML code of the control's display (form 0 plain, 1 Outlook) to the clipboard as
// CF_TEXT and "HTML Format". Without `address`, the plain form asks for one, proposing the last
// component of ObjectURL. The bag's failure comes back; a cancelled question or a clipboard that
// does not open copies nothing (S_FALSE).
HRESULT CopyHtmlCode(const HtmlCodeControl& control, LONG form, const std::string& address);

} // namespace player

// The HTML code builder fed random property names, values and addresses: the inline script block
// closes exactly once, where the page ends, every pair stays one string line, and the clipboard
// offsets frame the page and the fragment.
#include "player/control/html_code.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The fields of the input, separated by zero bytes.
std::vector<std::string> Fields(std::string_view text) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (at <= text.size() && fields.size() < 64) {
        const size_t end = std::min(text.find('\0', at), text.size());
        fields.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

void Check(bool ok) {
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> fields = Fields({reinterpret_cast<const char*>(data), size});
    const std::string address = fields.empty() ? std::string() : fields[0];
    player::HtmlPairs pairs;
    for (size_t i = 1; i + 1 < fields.size(); i += 2)
        pairs.emplace_back(fields[i], fields[i + 1]);
    const std::string html = player::BuildHtmlCode(pairs, 640, 480, address);

    const std::string_view open = "<script type=\"text/javascript\">\r\n";
    const std::string_view tail = "');\r\n</script>\r\n</body></html>\r\n";
    const size_t inlineStart = html.find(open);
    Check(inlineStart != std::string::npos);
    const size_t body = inlineStart + open.size();
    // Only the tail closes the block, and no other tag starts inside it.
    Check(html.find("</script", body) == html.size() - tail.size() + 5);
    Check(html.find('<', body) == html.find("</script", body));
    Check(html.ends_with(tail));
    // The page script's tag keeps its address inside the attribute.
    Check(html.find("<script", html.find("src=\"")) == inlineStart);
    // One line per pair (the first line is the call's head), each quote pair balanced.
    size_t lines = 0, quotes = 0;
    for (size_t i = body; i < html.size() - tail.size() + 3; ++i) {
        if (html[i] == '\n') ++lines;
        if (html[i] == '\'') ++quotes;
    }
    Check(lines == (pairs.empty() ? 1 : pairs.size()));
    Check(quotes % 2 == 0);

    const std::string text = player::HtmlClipboardText(html);
    const auto offset = [&](std::string_view name) {
        const size_t at = text.find(name);
        Check(at != std::string::npos && at < 98);
        return std::strtoul(text.substr(at + name.size(), 8).c_str(), nullptr, 10);
    };
    Check(offset("StartHTML:") == 98 && offset("EndHTML:") == text.size());
    Check(offset("StartFragment:") <= offset("EndFragment:") && offset("EndFragment:") <= text.size());
    Check(text.compare(98, std::string::npos, html) == 0);

    // The bag records any text it is given within its limit.
    auto* bag = new player::CHtmlPropertyBag;
    std::u16string wide(address.begin(), address.end());
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
    bag->Write(u"Value", &value);
    VariantClear(&value);
    Check(bag->Pairs().size() == 1 && bag->Pairs()[0].second.size() <= player::kHtmlValueLimit);
    bag->Release();
    return 0;
}

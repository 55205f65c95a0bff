// CopyHtmlCode: the control hands itself, its window and its object address to the HTML code copy.
#include "player/control/control.h"
#include "player/control/html_code.h"
#include "player/control/small_dialogs.h"
#include "player/control/text_outputs.h"

namespace player {

HRESULT CPreviewCtrl::CopyHtmlCode(wq5HtmlType htmlStyle, BSTR realObjectUrl) {
    HtmlCodeControl target;
    target.control = static_cast<IWQ5Player2*>(this);
    target.window = m_hWnd;
    target.objectUrl = [this] {
        BSTR url = nullptr;
        get_ObjectURL(&url);
        std::string text = FromBstr(url);
        SysFreeString(url);
        if (!text.empty()) return text;
        // The control's own address, which it reports while no object is current.
        const int32_t current = objects_.current;
        objects_.current = -1;
        url = nullptr;
        get_ObjectURL(&url);
        text = FromBstr(url);
        SysFreeString(url);
        objects_.current = current;
        return text;
    };
    // The address dialog asks, unless a test put its own question in.
    target.askAddress = htmlAddressPrompt_ ? htmlAddressPrompt_ : &AskObjectAddress;
    const HRESULT hr = player::CopyHtmlCode(target, htmlStyle, FromBstr(realObjectUrl));
    return FAILED(hr) ? hr : S_OK;
}

} // namespace player

/*
 * Fills two property pages from the first selected player and writes their values back to every
 * selected player. Activation shows the values under a flag, so that filling the controls does not
 * count as an edit; after that, a user's change marks the page dirty. Values travel from the
 * window into members when the page is deactivated, and again on apply if the window still exists,
 * and applying reads only those members. The text helpers convert between the ANSI strings used
 * here and the wide strings COM wants.
 */
#include "player/control/property_pages.h"

#include "platform/com/objbase.h"
#include "platform/user32/dialogs.h"
#include "player/control/small_dialogs.h"
#include "player/control/strings.h"
#include "player/control/text_outputs.h"

#include <string>

namespace player {

namespace {

// Longest text taken from an edit field, without its terminator; anything beyond 1024 characters
// is cut off.
constexpr int kMaxText = 1024;

// A failed conversion gives an empty string. The length comes from the BSTR itself, not from a
// search for a terminator, and SysFreeString accepts null, so one exit serves both cases.
std::u16string Utf16(const std::string& text) {
    BSTR wide = nullptr;
    std::u16string copy;
    if (SUCCEEDED(ToBstr(text, &wide)) && wide) copy.assign(wide, SysStringLen(wide));
    SysFreeString(wide);
    return copy;
}

// The block comes from the COM task allocator because whoever asks for the page info frees its
// strings with CoTaskMemFree. "abc" takes four characters, 8 bytes, with the terminator. Null
// means out of memory.
LPOLESTR TaskCopy(const std::u16string& text) {
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (!copy) return nullptr;
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = 0;
    return copy;
}

// FALSE leaves every message to the dialog manager's default handling, so a page made only for
// measuring runs none of the real page's code.
INT_PTR CALLBACK Inert(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// The size in pixels of a page made from the template: the page made for a moment, hidden.
SIZE TemplateSize(WORD dialog) {
    // Stays 0 by 0 if either window cannot be made.
    SIZE size{0, 0};
    HWND holder = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!holder) return size;
    if (HWND page = CreateDialogParamA(ControlResourceModule(), MakeIntResource(dialog), holder, &Inert, 0)) {
        // Templates are laid out in dialog units that depend on the font, so the pixel size is
        // known only from a real window. The rectangle is in screen coordinates, hence the
        // differences: left 10 and right 260 give a width of 250.
        RECT rect{};
        GetWindowRect(page, &rect);
        size = {rect.right - rect.left, rect.bottom - rect.top};
        DestroyWindow(page);
    }
    DestroyWindow(holder);
    return size;
}

std::string ItemText(HWND dialog, int id) {
    std::string text(kMaxText + 1, '\0');
    // The call returns the number of characters without the terminator, so this trims the buffer
    // to the text; a failure returns 0 and leaves an empty string.
    text.resize(GetDlgItemTextA(dialog, id, text.data(), kMaxText + 1));
    return text;
}

// The property is passed as a member pointer, so one helper serves both paths. The BSTR stays the
// caller's under COM rules and is freed here after the put; if the conversion fails, the property
// is left alone.
void PutText(IWQ5Player* player, HRESULT (STDMETHODCALLTYPE IWQ5Player::*put)(BSTR),
             const std::string& text) {
    BSTR value = nullptr;
    if (SUCCEEDED(ToBstr(text, &value))) (player->*put)(value);
    SysFreeString(value);
}

// The getter hands over ownership of the BSTR, so it is freed here. A failing getter and a null
// string both read as empty text.
std::string GetText(IWQ5Player* player, HRESULT (STDMETHODCALLTYPE IWQ5Player::*get)(BSTR*)) {
    BSTR value = nullptr;
    std::string text;
    if (SUCCEEDED((player->*get)(&value)) && value) text = FromBstr(value);
    SysFreeString(value);
    return text;
}

} // namespace

// The size is given as zero because GetPageInfo measures the template when it is asked.
CPreviewPage::CPreviewPage(WORD dialog, unsigned title, unsigned description)
    : CPropertyPageImpl(dialog, Utf16(ControlString(title)).c_str(), SIZE{0, 0}), dialog_(dialog),
      description_(description) {}

HRESULT CPreviewPage::Activate(HWND parent, LPCRECT rect, BOOL modal) {
    // Show writes to controls of m_hWnd, so the base's activation has to succeed first.
    const HRESULT hr = CPropertyPageImpl::Activate(parent, rect, modal);
    if (FAILED(hr)) return hr;
    IWQ5Player* first = nullptr;
    ForEachPlayer([&](IWQ5Player* player) {
        if (!first) first = player;
    });
    if (first) {
        // Setting an edit field's text sends EN_CHANGE before the call returns. The flag must
        // therefore surround the whole of Show, or merely opening the page would mark it dirty.
        filling_ = true;
        Show(first);
        filling_ = false;
    }
    return S_OK;
}

HRESULT CPreviewPage::Deactivate() {
    // Must run before the base's deactivation, while the controls can still be read. Without a
    // window the members keep what was taken earlier.
    if (m_hWnd) Keep();
    return CPropertyPageImpl::Deactivate();
}

HRESULT CPreviewPage::GetPageInfo(PROPPAGEINFO* info) {
    const HRESULT hr = CPropertyPageImpl::GetPageInfo(info);
    if (FAILED(hr)) return hr;
    info->size = TemplateSize(dialog_);
    info->pszDocString = TaskCopy(Utf16(ControlString(description_)));
    return S_OK;
}

// Objects without the player interface are skipped, so a mixed selection changes its players only.
void CPreviewPage::ForEachPlayer(const std::function<void(IWQ5Player*)>& f) const {
    for (IUnknown* object : Objects()) {
        IWQ5Player* player = nullptr;
        if (FAILED(object->QueryInterface(IID_IWQ5Player, reinterpret_cast<void**>(&player))) || !player)
            continue;
        f(player);
        player->Release();
    }
}

// --- Options

CPreviewOptions::CPreviewOptions()
    : CPreviewPage(kDialogOptionsPage, kStringOptionsTitle, kStringOptionsDescription) {}

void CPreviewOptions::Show(IWQ5Player* first) {
    // A getter that fails leaves this false, and the box is shown unchecked.
    VARIANT_BOOL vr = VARIANT_FALSE;
    first->get_ButtonVREnabled(&vr);
    CheckDlgButton(m_hWnd, kOptionsVirtualReality, vr ? BST_CHECKED : BST_UNCHECKED);
    wq5DisplayMode mode{};
    // Kept apart from the value because mode starts as 0, which is also a real entry; a failed
    // read must not select it.
    const bool known = SUCCEEDED(first->get_DisplayMode(&mode));
    HWND modes = GetDlgItem(m_hWnd, kOptionsDisplayMode);
    for (int value = 0; value < kPageDisplayModes; ++value) {
        const std::string text = ControlString(kStringFirstDisplayMode + static_cast<unsigned>(value));
        const LRESULT item = SendMessageA(modes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // CB_ERR and CB_ERRSPACE are both negative; such an entry is left out and the rest still
        // go in.
        if (item < 0) continue;
        // The mode is stored with the entry, since a sorting combo box may place it at another
        // index. A current mode of 7 matches no entry, so nothing is selected and Keep yields -1.
        SendMessageA(modes, CB_SETITEMDATA, static_cast<WPARAM>(item), value);
        if (known && static_cast<int>(mode) == value)
            SendMessageA(modes, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    }
}

void CPreviewOptions::Keep() {
    HWND modes = GetDlgItem(m_hWnd, kOptionsDisplayMode);
    const LRESULT selected = modes ? SendMessageA(modes, CB_GETCURSEL, 0, 0) : CB_ERR;
    // Reads the mode stored by Show, not the list index.
    mode_ = selected == CB_ERR ? -1 : SendMessageA(modes, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
    vr_ = IsDlgButtonChecked(m_hWnd, kOptionsVirtualReality) == BST_CHECKED;
}

HRESULT CPreviewOptions::OnApply() {
    // With the window gone, the values taken at deactivation are written.
    if (m_hWnd) Keep();
    ForEachPlayer([&](IWQ5Player* player) {
        // Without a chosen entry (a display mode the page does not list) the mode stays.
        if (mode_ >= 0 && mode_ < kPageDisplayModes)
            player->put_DisplayMode(static_cast<wq5DisplayMode>(mode_));
        player->put_ButtonVREnabled(vr_ ? VARIANT_TRUE : VARIANT_FALSE);
    });
    return S_OK;
}

bool CPreviewOptions::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
    if (message != WM_COMMAND || Filling()) return false;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // CBN_SELCHANGE and BN_CLICKED report the user's action. Other notifications, such as the list
    // dropping down, return false and leave the page's state alone.
    if ((id == kOptionsDisplayMode && code == CBN_SELCHANGE) ||
        (id == kOptionsVirtualReality && code == BN_CLICKED)) {
        SetDirty(true);
        return true;
    }
    return false;
}

// --- Paths

CPreviewPaths::CPreviewPaths() : CPreviewPage(kDialogPathsPage, kStringPathsTitle, kStringPathsDescription) {}

void CPreviewPaths::Show(IWQ5Player* first) {
    SetDlgItemTextA(m_hWnd, kPathsTexturePath, GetText(first, &IWQ5Player::get_TexturePath).c_str());
    SetDlgItemTextA(m_hWnd, kPathsVisuDll, GetText(first, &IWQ5Player::get_VisuDLL).c_str());
}

void CPreviewPaths::Keep() {
    texturePath_ = ItemText(m_hWnd, kPathsTexturePath);
    visuDll_ = ItemText(m_hWnd, kPathsVisuDll);
}

HRESULT CPreviewPaths::OnApply() {
    if (m_hWnd) Keep();
    ForEachPlayer([&](IWQ5Player* player) {
        // Both texts go to every player, including one that was not edited: with two players
        // selected, the first one's library also reaches the second.
        PutText(player, &IWQ5Player::put_VisuDLL, visuDll_);
        PutText(player, &IWQ5Player::put_TexturePath, texturePath_);
    });
    return S_OK;
}

bool CPreviewPaths::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
    // Filling is checked here because Show's own SetDlgItemTextA calls arrive as EN_CHANGE too.
    if (message != WM_COMMAND || Filling() || HIWORD(wParam) != EN_CHANGE) return false;
    if (LOWORD(wParam) != kPathsTexturePath && LOWORD(wParam) != kPathsVisuDll) return false;
    SetDirty(true);
    return true;
}

} // namespace player

/*
 * Carries a click from the button to its path field: OnClicked fetches the field's path, lets the
 * virtual Browse change it and hands the result back. Button and field know each other by plain
 * pointers, so the one destroyed first has to make the other forget it. ResolveShellLink stands
 * apart from the buttons and resolves a shortcut through the shell's COM objects.
 */
#include "framework/controls/browse_button.h"

#include "framework/app/folder_browser.h"
#include "framework/controls/string_edit.h"
#include "platform/com/activation.h"
#include "platform/mfc/winapp.h"
#include "platform/shell32/shlobj.h"
#include "platform/win32/modules.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

// --- CQFBrowseButton

IMPLEMENT_DYNAMIC(CQFBrowseButton, CQFImageButton)
IMPLEMENT_DYNAMIC(CQFPathBrowseButton, CQFBrowseButton)

BEGIN_MESSAGE_MAP(CQFBrowseButton, CQFImageButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CQFBrowseButton::CQFBrowseButton(CQFPathEdit* field, bool multiplePaths)
    : field_(field), multiplePaths_(multiplePaths) {
    SetParentBackground(true);
    SetCentred(true);
}

CQFBrowseButton::~CQFBrowseButton() {
    // field_ is null here if the field went first and called ForgetField.
    if (field_) field_->ForgetBrowseButton();
}

void CQFBrowseButton::RefreshCaption() {
    // A single-path button keeps the caption it has, and before the window exists there is none to
    // set.
    if (!multiplePaths_ || !field_ || !m_hWnd) return;
    SetWindowText(field_->IsEmpty() ? "..." : "+++");
}

void CQFBrowseButton::GetFieldPath(CString& text) {
    if (field_) field_->GetPath(text);
}

void CQFBrowseButton::AddFieldPath(const char* path) {
    if (field_) field_->AddPath(path);
}

void CQFBrowseButton::OnClicked() {
    CString path;
    GetFieldPath(path);
    // When Browse returns false the field is left untouched.
    if (Browse(path)) AddFieldPath(path);
}

// --- CQFPathBrowseButton

bool CQFPathBrowseButton::Browse(CString& path) {
    char title[512] = {};
    // String resources lie in blocks of 16 numbered from 1, so string 100 is in block 100 / 16 + 1
    // = 7; that block locates the module to load from.
    if (titleId_)
        ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(titleId_ / 16 + 1), RT_STRING), titleId_, title,
                      sizeof title);
    // The browser works on a copy, so a cancelled dialog leaves the caller's path as it was.
    CString chosen = path;
    if (!BrowseForFolder(m_hWnd, title, kBrowseFlags, chosen)) return false;
    path = chosen;
    return true;
}

// --- Shell links

bool ResolveShellLink(const char* link, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    if (!link) return false;
    IShellLinkA* shellLink = nullptr;
    // COM must already be initialised on the calling thread, or the creation fails and the answer
    // is false.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&shellLink))) ||
        !shellLink)
        return false;
    bool resolved = false;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) && file) {
        // IPersistFile takes a wide path. The first call measures it, terminator included, and
        // gives 0 when the conversion fails.
        const int wide = MultiByteToWideChar(CP_ACP, 0, link, -1, nullptr, 0);
        std::vector<WCHAR> name(static_cast<size_t>(wide > 0 ? wide : 1), 0);
        if (wide > 0) MultiByteToWideChar(CP_ACP, 0, link, -1, name.data(), wide);
        if (wide > 0 && SUCCEEDED(file->Load(name.data(), 0)) &&
            SUCCEEDED(shellLink->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH | SLR_NOUPDATE))) {
            if (!buffer || size <= 0) {
                resolved = true;
            } else {
                // The link's own path goes in first and remains there, with a false answer, when
                // the target cannot be had or does not fit.
                const size_t length = std::min(std::strlen(link), static_cast<size_t>(size - 1));
                std::memcpy(buffer, link, length);
                buffer[length] = '\0';
                // A target that does not fit is no answer: it is not cut into the buffer.
                char target[MAX_PATH + 1] = {};
                // The strict comparison leaves room for the terminator: a size of 10 takes a
                // target of up to 9 characters.
                if (SUCCEEDED(shellLink->GetPath(target, sizeof target, nullptr, SLGP_SHORTPATH)) &&
                    std::strlen(target) < static_cast<size_t>(size)) {
                    std::memcpy(buffer, target, std::strlen(target) + 1);
                    resolved = true;
                }
            }
        }
        file->Release();
    }
    shellLink->Release();
    return resolved;
}

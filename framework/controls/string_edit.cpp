/*
 * Moves text between an edit field and a bound string or fixed buffer, and builds on that a path
 * field with a browse button and shell drops. Loading, typing and AddPath all end in
 * RefreshButton, so the button's caption follows the text. Creation, subclassing and position
 * changes go through PlaceBrowseButton, which creates the button when there is none and otherwise
 * moves it. Field and button refer to each other, so the one that goes first has to make the other
 * forget it.
 */
#include "framework/controls/string_edit.h"

#include "engine/scene/util/file_helpers.h"
#include "framework/controls/browse_button.h"
#include "framework/messages/registered_messages.h"
#include "platform/shell32/shellapi.h"
#include "platform/win32/shell.h"

#include <cstring>

namespace fm = framework::messages;

namespace {

const UINT kNoDialogSpecialKey = fm::Register(fm::kNoDialogSpecialKey);
const UINT kWasSubclassed = fm::Register(fm::kWasSubclassed);

// The answer that makes a dialog take the flag the field wrote.

} // namespace

// --- CQFStringEdit

IMPLEMENT_DYNAMIC(CQFStringEdit, CQFEdit)

LRESULT CQFStringEdit::OnExchange(bool save, bool) {
    if (save) {
        // A check-only save reports success and leaves the string or buffer untouched.
        if (IsCheckOnly()) return 1;
        const CString text = GetText();
        if (bound_) {
            *bound_ = text;
        } else if (buffer && capacity > 0) {
            // One place is kept for the zero: with capacity 8, a text of 10 characters is cut to 7
            // and the zero goes to index 7.
            const size_t length =
                std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(capacity - 1));
            std::memcpy(buffer, static_cast<LPCSTR>(text), length);
            buffer[length] = '\0';
        }
        return 1;
    }
    // Loading compares first, so a field that already shows the value is not set again. An empty
    // buffer, or no target at all, ends in the last branch, which clears the field.
    const CString shown = GetText();
    if (bound_) {
        if (shown != *bound_) SetText(*bound_, false);
    } else if (buffer && capacity > 0 && buffer[0]) {
        // strnlen stops at the capacity, so a full buffer without a zero is not read past its end.
        const CString text(buffer, static_cast<int>(strnlen(buffer, static_cast<size_t>(capacity))));
        if (shown != text) SetText(text, false);
    } else if (!shown.IsEmpty()) {
        SetText("", false);
    }
    return 1;
}

LRESULT CQFStringEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kNoDialogSpecialKey) {
        // lParam is the asker's flag: written only when this process's dialog asks.
        if (wParam != VK_RETURN || !(GetStyle() & ES_WANTRETURN) || !lParam ||
            !fm::IsSentWithAddresses(message, wParam, lParam))
            return 0;
        *reinterpret_cast<int32_t*>(lParam) = 0;
        return fm::kSpecialKeyTaken;
    }
    return CQFEdit::WindowProc(message, wParam, lParam);
}

// --- CQFPathEdit

IMPLEMENT_DYNAMIC(CQFPathEdit, CQFStringEdit)

CQFPathEdit::~CQFPathEdit() {
    if (button_) button_->ForgetField();
}

void CQFPathEdit::GetPath(CString& text) {
    text = GetText();
    if (!multiplePaths_) return;
    // For "C:\a;C:\b" the separator is at 4 and "C:\b" is left.
    const int separator = text.Find(';');
    if (separator >= 0) text = text.Mid(separator + 1);
}

// A null path counts as empty, and an empty path replaces the whole text even in a list. Adding
// "C:\b" to "C:\a" gives "C:\a;C:\b" with several paths and "C:\b" otherwise.
void CQFPathEdit::AddPath(const char* path) {
    const char* added = path ? path : "";
    CString text;
    if (AppendsPaths() && *added)
        text = GetText() + ";" + added;
    else
        text = added;
    SetText(text, true);
    RefreshButton();
}

bool CQFPathEdit::IsEmpty() {
    return !m_hWnd || GetWindowTextLength() == 0;
}

bool CQFPathEdit::AppendsPaths() {
    return multiplePaths_ && !IsEmpty();
}

bool CQFPathEdit::AcceptDrop(CString& path) {
    if (!IsDirectory(path)) {
        // Folders longer than a path may be are refused, not cut.
        if (path.GetLength() >= static_cast<int>(MAX_PATH)) return false;
        char folder[MAX_PATH] = {};
        // The array starts zeroed and the length is at most MAX_PATH - 1, so the copy is
        // terminated. "C:\a\b.txt" becomes "C:\a".
        std::memcpy(folder, static_cast<LPCSTR>(path), static_cast<size_t>(path.GetLength()));
        PathRemoveFileSpecA(folder);
        path = folder;
    }
    return !path.IsEmpty();
}

CQFPathBrowseButton* CQFPathEdit::CreateBrowseButton() {
    return new CQFPathBrowseButton(this, multiplePaths_);
}

void CQFPathEdit::RefreshButton() {
    if (button_) button_->RefreshCaption();
}

void CQFPathEdit::PlaceBrowseButton() {
    if (!m_hWnd) return;
    CWnd* parent = GetParent();
    if (!parent) return;
    CRect rect;
    GetClientRect(&rect);
    MapWindowPoints(parent, &rect);
    // The button is a sibling of the field, hence the parent's coordinates; a field 20 pixels high
    // gets a button 30 wide at its right end.
    rect.left = rect.right - rect.Height() * 3 / 2;
    if (button_ && button_->m_hWnd) {
        button_->MoveWindow(&rect, TRUE);
    } else {
        if (!button_) button_ = CreateBrowseButton();
        if (!button_) return;
        if (!button_->Create("...", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, kBrowseButtonId)) {
            CQFPathBrowseButton* failed = button_;
            // Both links are cut before the delete, so no pointer to the freed button stays behind
            // and the next placement tries again.
            button_ = nullptr;
            failed->ForgetField();
            delete failed;
            return;
        }
        // The button lies over the field. Clipping siblings, together with the top place in the
        // order below, keeps the field from painting across it.
        ModifyStyle(0, WS_CLIPSIBLINGS);
    }
    ::SetWindowPos(button_->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    RefreshButton();
}

LRESULT CQFPathEdit::OnExchange(bool save, bool silent) {
    const LRESULT result = CQFStringEdit::OnExchange(save, silent);
    if (!save) RefreshButton();
    return result;
}

LRESULT CQFPathEdit::OnChange() {
    const LRESULT result = CQFStringEdit::OnChange();
    RefreshButton();
    return result;
}

void CQFPathEdit::OnDropFiles(HDROP drop) {
    if (AcceptsFiles()) {
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // A null buffer asks for the length without the zero, so a name of kMaxDroppedName
            // characters just fits.
            const UINT length = DragQueryFileA(drop, i, nullptr, 0);
            if (length == 0 || length > kMaxDroppedName) continue;
            char name[kMaxDroppedName + 1] = {};
            DragQueryFileA(drop, i, name, sizeof name);
            CString path(name);
            if (!AcceptDrop(path)) continue;
            AddPath(path);
            if (!multiplePaths_) break;
        }
    }
    // The drop handle is released here even when the files were not accepted.
    DragFinish(drop);
}

LRESULT CQFPathEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A window subclassed after its creation sends no WM_CREATE through this class, so the same
    // setup is done here. The registered number is known only at run time and cannot be a case
    // label.
    if (message == kWasSubclassed) {
        PlaceBrowseButton();
        DragAcceptFiles(m_hWnd, AcceptsFiles() ? TRUE : FALSE);
        return 1;
    }
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CQFStringEdit::WindowProc(message, wParam, lParam);
        PlaceBrowseButton();
        return result;
    }
    case WM_SHOWWINDOW: {
        const LRESULT result = CQFStringEdit::WindowProc(message, wParam, lParam);
        // A zero lParam means a direct ShowWindow call; otherwise the parent's state changed,
        // which covers the button too.
        if (lParam == 0 && button_ && button_->m_hWnd) button_->ShowWindow(wParam ? SW_SHOW : SW_HIDE);
        return result;
    }
    case WM_ENABLE: {
        const LRESULT result = CQFStringEdit::WindowProc(message, wParam, lParam);
        if (button_ && button_->m_hWnd) button_->EnableWindow(wParam ? TRUE : FALSE);
        return result;
    }
    case WM_WINDOWPOSCHANGED: {
        const LRESULT result = CQFStringEdit::WindowProc(message, wParam, lParam);
        PlaceBrowseButton();
        return result;
    }
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    default:
        break;
    }
    return CQFStringEdit::WindowProc(message, wParam, lParam);
}

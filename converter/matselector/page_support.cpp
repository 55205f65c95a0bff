/*
 * Resolves message senders, refreshes the selector dialog, answers option and flag queries,
 * replaces owned record texts and closes up the room of removed controls. The functions keep no
 * state between calls and work on the windows and records handed to them. CollapseItems is the
 * involved one: it destroys the items first, merges their rectangles into rows, and then shifts
 * what lies below each row.
 */
#include "converter/matselector/page_support.h"

#include "framework/app/qf_winapp.h"
#include "framework/dialogs/qf_dialog.h"

#include <algorithm>
#include <cstring>

namespace matselector {

// A zero wParam or a handle whose window is gone gives 0, and so does a window without a control
// id.
UINT SenderId(WPARAM wParam) {
    HWND sender = reinterpret_cast<HWND>(wParam);
    return sender && ::IsWindow(sender) ? static_cast<UINT>(::GetDlgCtrlID(sender)) : 0;
}

void RefreshDialog(MaterialPageData* data, CQFDialogImpl* sender) {
    if (!data || !data->dialog) return;
    data->dialog->UpdatePageAvailability(sender);
    data->dialog->ApplyMaterialToPreview();
}

bool AppOption(int32_t option) {
    return HasAppOption(&option);
}

uint32_t PageFlagsOf(const MaterialPageData* data) {
    return data && data->dialog ? data->dialog->GetPageFlags() : MaterialPageFlags::kDefault;
}

// The field must be null or come from new char[]. It is nulled before the allocation, so a failing
// new leaves no dangling pointer behind. The copy takes length + 1 bytes to include the
// terminator.
void SetRecordText(char*& field, const CString& text) {
    delete[] field;
    field = nullptr;
    if (text.IsEmpty()) return;
    const size_t length = static_cast<size_t>(text.GetLength());
    field = new char[length + 1];
    std::memcpy(field, static_cast<const char*>(text), length + 1);
}

void CollapseItems(CWnd* page, const std::vector<UINT>& ids) {
    if (!page || !page->m_hWnd) return;
    struct Band {
        LONG top, bottom;
    };
    std::vector<Band> bands;
    for (UINT id : ids) {
        HWND item = ::GetDlgItem(page->m_hWnd, static_cast<int>(id));
        if (!item) continue;
        RECT r;
        ::GetWindowRect(item, &r);
        ::MapWindowPoints(nullptr, page->m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
        ::DestroyWindow(item);
        bands.push_back({r.top, r.bottom});
    }
    // Items of one row (a label and its field) make one band.
    std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.top < b.top; });
    // Bands are sorted by top, so comparing with the last row is enough. A label at 12..20 and a
    // field at 10..22 merge into 10..22; a band starting exactly at 22 opens a new row.
    std::vector<Band> rows;
    for (const Band& band : bands) {
        if (!rows.empty() && band.top < rows.back().bottom)
            rows.back().bottom = std::max(rows.back().bottom, band.bottom);
        else
            rows.push_back(band);
    }
    // From the lowest row up, so that moving one does not shift those still to come.
    std::reverse(rows.begin(), rows.end());
    LONG closed = 0;
    for (const Band& band : rows) {
        std::vector<std::pair<HWND, RECT>> children;
        bool shared = false;
        // -1 stands for no control below the row. The row then gives up just its own height.
        LONG nextTop = -1;
        for (HWND child = ::GetWindow(page->m_hWnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            RECT r;
            ::GetWindowRect(child, &r);
            ::MapWindowPoints(nullptr, page->m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
            if (r.top < band.bottom && r.bottom > band.top) shared = true;
            if (r.top >= band.bottom && (nextTop < 0 || r.top < nextTop)) nextTop = r.top;
            children.emplace_back(child, r);
        }
        if (shared) continue;
        // The gap up to the next control goes with the row, the spacing above it stays.
        const LONG height = (nextTop >= 0 ? nextTop : band.bottom) - band.top;
        if (height <= 0) continue;
        for (auto& [child, r] : children)
            if (r.top >= band.bottom)
                ::MoveWindow(child, r.left, r.top - height, r.right - r.left, r.bottom - r.top, FALSE);
        closed += height;
    }
    if (closed > 0) {
        RECT frame;
        ::GetWindowRect(page->m_hWnd, &frame);
        page->SetWindowPos(nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - closed,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The search starts at the parent, so the window itself is never the result, even when it is a
// framework dialog.
CWnd* EnclosingFrameworkDialog(CWnd* window) {
    if (!window || !window->m_hWnd) return nullptr;
    for (HWND w = ::GetParent(window->m_hWnd); w; w = ::GetParent(w))
        if (CWnd* dialog = GetDialogImplFromWnd(w)) return dialog;
    return nullptr;
}

} // namespace matselector

/*
 * Runs a property page for the frame that hosts it: the frame supplies a site and the objects to
 * edit, shows the dialog and asks for the edits to be applied. References to the site and the
 * objects are held until they are replaced or the page is destroyed. The window handle doubles as
 * the record of whether the page is active.
 */
#include "platform/atl/proppage.h"

#include "platform/com/objbase.h"

#include <algorithm>

namespace platform::atl {
namespace {
// The copy comes from the COM task allocator because the caller of GetPageInfo frees it with
// CoTaskMemFree. Null means out of memory.
LPOLESTR TaskText(const std::u16string& text) {
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (!copy) return nullptr;
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = 0;
    return copy;
}
} // namespace

CPropertyPageImpl::CPropertyPageImpl(WORD dialogId, const OLECHAR* title, SIZE size)
    : CDialogImpl(dialogId), title_(title ? title : u""), size_(size) {}

CPropertyPageImpl::~CPropertyPageImpl() {
    ReleaseObjects();
    if (site_) site_->Release();
}

HRESULT CPropertyPageImpl::SetPageSite(IPropertyPageSite* site) {
    // To change sites the caller first passes null, which drops the old one.
    if (site && site_) return E_UNEXPECTED; // a page has one site at a time
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    return S_OK;
}

HRESULT CPropertyPageImpl::Activate(HWND parent, LPCRECT rect, BOOL) {
    if (!rect) return E_POINTER;
    if (m_hWnd) return E_UNEXPECTED;
    if (!CDialogImpl::Create(parent)) return E_FAIL;
    // MoveWindow takes a width and a height: a rectangle of 10, 20, 260, 170 puts a 250 by 150
    // dialog at 10, 20.
    MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
}

HRESULT CPropertyPageImpl::Deactivate() {
    if (m_hWnd) DestroyWindow();
    return S_OK;
}

HRESULT CPropertyPageImpl::GetPageInfo(PROPPAGEINFO* info) {
    if (!info) return E_POINTER;
    info->cb = sizeof *info;
    info->pszTitle = TaskText(title_);
    if (!info->pszTitle) return E_OUTOFMEMORY;
    info->size = size_;
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return S_OK;
}

HRESULT CPropertyPageImpl::SetObjects(ULONG count, IUnknown** objects) {
    if (count && !objects) return E_POINTER;
    ReleaseObjects();
    for (ULONG i = 0; i < count; ++i) {
        // Null entries are skipped, so Objects() can be shorter than count.
        if (!objects[i]) continue;
        objects[i]->AddRef();
        objects_.push_back(objects[i]);
    }
    return S_OK;
}

HRESULT CPropertyPageImpl::Show(UINT command) {
    if (!m_hWnd) return E_UNEXPECTED;
    ShowWindow(m_hWnd, static_cast<int>(command));
    return S_OK;
}

HRESULT CPropertyPageImpl::Move(LPCRECT rect) {
    if (!rect) return E_POINTER;
    if (!m_hWnd) return E_UNEXPECTED;
    MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
}

HRESULT CPropertyPageImpl::Apply() {
    if (!dirty_) return S_OK;
    const HRESULT hr = OnApply();
    // A failed OnApply leaves the page dirty, so Apply can be tried again.
    if (SUCCEEDED(hr)) SetDirty(false);
    return hr;
}

void CPropertyPageImpl::SetDirty(bool dirty) {
    if (dirty_ == dirty) return;
    // Stored before the call, so a site that asks IsPageDirty from within OnStatusChange gets the
    // new state.
    dirty_ = dirty;
    if (site_) site_->OnStatusChange(dirty ? PROPPAGESTATUS_DIRTY : PROPPAGESTATUS_CLEAN);
}

void CPropertyPageImpl::ReleaseObjects() {
    for (IUnknown* object : objects_)
        object->Release();
    objects_.clear();
}

} // namespace platform::atl

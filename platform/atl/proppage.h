// The property page base: a page object (IPropertyPage2) whose face is a child dialog made from a
// template of the module. A page keeps the objects it edits and its site, tells the site when it
// becomes dirty, and writes its edits to the objects in OnApply.
//
//     class OptionsPage final : public platform::atl::CPropertyPageImpl {
//     public:
//         OptionsPage() : CPropertyPageImpl(IDD_OPTIONS, u"Options", SIZE{250, 150}) {}
//         HRESULT OnApply() override;        // through Objects()
//         bool ProcessWindowMessage(...) override;  // SetDirty(true) on edits
//     };
#pragma once

#include "platform/atl/module.h"
#include "platform/atl/window.h"
#include "platform/com/oleembed.h"

#include <string>
#include <vector>

namespace platform::atl {

class CPropertyPageImpl : public ComObject<IPropertyPage2>, public CDialogImpl {
public:
    HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* pPageSite) override;
    // Makes the page's dialog as a child of the parent at the rectangle (the template should be a
    // child dialog without a caption).
    HRESULT STDMETHODCALLTYPE Activate(HWND hWndParent, LPCRECT pRect, BOOL bModal) override;
    HRESULT STDMETHODCALLTYPE Deactivate() override;
    HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* pPageInfo) override;
    HRESULT STDMETHODCALLTYPE SetObjects(ULONG cObjects, IUnknown** ppUnk) override;
    HRESULT STDMETHODCALLTYPE Show(UINT nCmdShow) override;
    HRESULT STDMETHODCALLTYPE Move(LPCRECT pRect) override;
    HRESULT STDMETHODCALLTYPE IsPageDirty() override { return dirty_ ? S_OK : S_FALSE; }
    // OnApply, then clean again.
    HRESULT STDMETHODCALLTYPE Apply() override;
    HRESULT STDMETHODCALLTYPE Help(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE EditProperty(DISPID) override { return E_NOTIMPL; }

protected:
    // size: the page's size in pixels, as GetPageInfo gives it.
    CPropertyPageImpl(WORD dialogId, const OLECHAR* title, SIZE size);
    ~CPropertyPageImpl() override;

    // Writes the page's edits to Objects().
    virtual HRESULT OnApply() { return S_OK; }
    // Marks the page dirty (the site is told) or clean.
    void SetDirty(bool dirty);
    const std::vector<IUnknown*>& Objects() const { return objects_; }
    IPropertyPageSite* PageSite() const { return site_; }

private:
    void ReleaseObjects();
    std::u16string title_;
    SIZE size_;
    IPropertyPageSite* site_ = nullptr;
    std::vector<IUnknown*> objects_;
    bool dirty_ = false;
};

} // namespace platform::atl

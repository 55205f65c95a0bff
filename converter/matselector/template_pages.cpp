/*
 * Builds five pages of combo boxes and shows them as tabs of one container. Each combo box is
 * bound straight to an entry of the page data's templateSwitches, so pages share their values
 * through that data and it must outlive them. Attach creates the container window, then the pages,
 * and registers them with the colour page first. When the record's layered flag changes,
 * UpdateAlternativeMode must run to exchange the pages that depend on it. Ownership moves between
 * pages_ and the container's own list, which ReleaseHeldPages settles on destruction.
 */
#include "converter/matselector/template_pages.h"

#include "converter/matselector/enum_combos.h"
#include "converter/matselector/page_support.h"
#include "engine/scene/records/material_record.h"

#include <algorithm>
#include <vector>

namespace ms = matselector;
using ms::TemplatePage;

namespace {

constexpr UINT kBumpLabels[3] = {19237, 19239, 19238};
constexpr UINT kReflectionLabels[2] = {19232, 19234};
constexpr UINT kAlternativeLabelTexts[3] = {19242, 19243, 19244};

// Same order as the enumerators, whose values index pages_; slot 0 is therefore the colour page.
constexpr TemplatePage kPageOrder[5] = {TemplatePage::kColor, TemplatePage::kTexture, TemplatePage::kBumpmap,
                                        TemplatePage::kReflectionmap, TemplatePage::kGeneral};

// The page must fit in 16 bits, or it would run into the group. Group 19010 (0x4A42) and page
// 19011 (0x4A43) give 0x4A424A43.
constexpr int Identifier(int group, int page) {
    return static_cast<int>((static_cast<uint32_t>(group) << 16) | static_cast<uint32_t>(page));
}

} // namespace

// --- CMatMask_TYPCB

CMatMask_TYPCB::CMatMask_TYPCB(QV_MAT_MASK_SWICHTYPE* bound, int row)
    : CQFComboBoxTempl<QV_MAT_MASK_SWICHTYPE, QV_MAT_MASK_SWICHTYPE>(bound), row_(row) {
    // The page creates its combo boxes with new and keeps no pointer to them, so they have to
    // delete themselves.
    SetAutoDelete(true);
}

// The value stored with an item is its position in the offer row. Row 7 holds three ids and gives
// the values 0, 1 and 2. A full row has no closing 0, so the loop bound ends it.
void CMatMask_TYPCB::AddItems() {
    const auto offers = ms::TemplateOfferRow(row_);
    for (int value = 0; value < ms::kTemplateOffersPerRow; ++value) {
        const UINT id = offers[static_cast<size_t>(value)];
        if (id == 0) break;
        AddItem(ms::SelectorText(id), value);
    }
}

// --- CQMTemplatePage

IMPLEMENT_DYNAMIC(CQMTemplatePage, CQFDialogImpl)

CQMTemplatePage::CQMTemplatePage(MaterialPageData* data, CWnd* parent, TemplatePage page, UINT templateId)
    : CQFDialogImpl(0, parent), data_(data), page_(page), templateId_(templateId),
      alternative_(data->record && data->record->layered) {
    // The mode is read once, at construction, and decides which switches get a combo box. A page
    // does not follow a later change of the record; it has to be built again. The data pointer
    // must not be null here.
    for (const ms::TemplateSwitchControl& control : ms::TemplatePageSwitches(page, alternative_))
        AddControl(new CMatMask_TYPCB(&data->templateSwitches[control.index], control.row), control.controlId,
                   nullptr, 0);
}

BOOL CQMTemplatePage::OnInitDialog() {
    std::vector<UINT> removed;
    for (const UINT* id = ms::TemplatePageRemovedControls(page_, alternative_); *id; ++id)
        removed.push_back(*id);
    // The unwanted controls go before the base class initialises the dialog. They are the ones for
    // which the constructor added no combo box in this mode.
    ms::CollapseItems(this, removed);
    const BOOL result = CQFDialogImpl::OnInitDialog();
    if (alternative_ && page_ == TemplatePage::kBumpmap)
        for (int i = 0; i < 3; ++i)
            SetItemText(kBumpLabels[i], ms::SelectorText(kAlternativeLabelTexts[i]));
    if (alternative_ && page_ == TemplatePage::kReflectionmap)
        for (int i = 0; i < 2; ++i)
            SetItemText(kReflectionLabels[i], ms::SelectorText(kAlternativeLabelTexts[i]));
    return result;
}

void CQMTemplatePage::UpdateDisplay(WPARAM, LPARAM) {
    UpdateControls(true, true);
}

// --- CQMTemplate

IMPLEMENT_DYNAMIC(CQMTemplate, CQFDialogContainer)

CQMTemplate::CQMTemplate(MaterialPageData* data) : data_(data) {}

CQMTemplate::~CQMTemplate() {
    // Deleted while its window lives on (a parent on its way out may refuse to let it go first):
    // the pages the container holds go with their captions now, as its window would take them.
    ReleaseHeldPages();
    DestroyTemplatePages();
}

void CQMTemplate::PostNcDestroy() {
    ReleaseHeldPages();
    CQFDialogContainer::PostNcDestroy();
}

// Pages found in the container's list are deleted by DeletePages, so their slots are nulled first;
// otherwise DestroyTemplatePages would delete them a second time. Pages that were never registered
// keep their slots and are left to that function.
void CQMTemplate::ReleaseHeldPages() {
    for (CQMTemplatePage*& page : pages_)
        if (page && FindByWnd(page)) page = nullptr;
    DeletePages();
}

// The colour and general pages have one identifier for both modes; the three between them change
// theirs. The alternative ids serve only as identifiers here, since each page is still created on
// its own TemplateId.
int CQMTemplate::PageIdentifier(TemplatePage page, bool alternative) {
    switch (page) {
    case TemplatePage::kColor:
        return Identifier(kGroup, 19010);
    case TemplatePage::kTexture:
        return Identifier(kGroup, alternative ? 19213 : 19011);
    case TemplatePage::kBumpmap:
        return Identifier(kGroup, alternative ? 19214 : 19012);
    case TemplatePage::kReflectionmap:
        return Identifier(kGroup, alternative ? 19215 : 19013);
    case TemplatePage::kGeneral:
        return Identifier(kGroup, 19014);
    }
    return 0;
}

CQMTemplatePage* CQMTemplate::MakePage(TemplatePage page) {
    switch (page) {
    case TemplatePage::kColor:
        return new CQMTemplateColor(data_, this);
    case TemplatePage::kTexture:
        return new CQMTemplateTexture(data_, this);
    case TemplatePage::kBumpmap:
        return new CQMTemplateBumpmap(data_, this);
    case TemplatePage::kReflectionmap:
        return new CQMTemplateReflectionmap(data_, this);
    case TemplatePage::kGeneral:
        return new CQMTemplateGeneral(data_, this);
    }
    return nullptr;
}

bool CQMTemplate::CreateTemplatePages() {
    bool created = true;
    for (TemplatePage page : kPageOrder) {
        CQMTemplatePage* made = MakePage(page);
        if (!made->Create(made->TemplateId(), this)) created = false;
        // A page whose window could not be created is stored as well, so that it gets deleted
        // later. Code that walks the slots therefore tests m_hWnd too.
        pages_[static_cast<size_t>(page)] = made;
    }
    return created;
}

void CQMTemplate::DestroyTemplatePages() {
    for (CQMTemplatePage*& page : pages_) {
        if (page && page->m_hWnd) page->DestroyWindow();
        delete page;
        page = nullptr;
    }
}

bool CQMTemplate::CurrentAlternativeMode() const {
    return data_ && data_->record && data_->record->layered;
}

bool CQMTemplate::Attach(CWnd* parent, UINT controlId, DWORD style) {
    const RECT none{0, 0, 0, 0};
    if (!Create(parent, &none, style, controlId)) return false;
    CreateTemplatePages();

    int height = 0;
    // The container has to fit its tallest page. With pages of 180 and 200 and a border of 4 in
    // all, the height becomes 204; a caption of 20 makes it 224 further down.
    for (CQMTemplatePage* page : pages_) {
        if (!page || !page->m_hWnd) continue;
        RECT r;
        page->GetWindowRect(&r);
        height = std::max(height, std::max(0, static_cast<int>(r.bottom - r.top)));
    }
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    height += static_cast<int>((window.bottom - window.top) - (client.bottom - client.top));
    SetWindowPos(nullptr, 0, 0, 1, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The colour page goes in first because the other pages are added as tabs to its identifier.
    AddDialog(PageIdentifier(TemplatePage::kColor, false), pages_[0], 0, nullptr, 0);
    // Must be set before RegisterLayerPages, which derives the identifiers from it.
    alternative_ = CurrentAlternativeMode();
    RegisterLayerPages();
    AddDialogAsTab(PageIdentifier(TemplatePage::kColor, false), PageIdentifier(TemplatePage::kGeneral, false),
                   pages_[static_cast<size_t>(TemplatePage::kGeneral)], 0, nullptr, 0);
    // The tab strip above the pages takes room too; without it the tallest page would be cut off.
    if (!m_pages.empty() && HasCaption(m_pages.front()))
        SetWindowPos(nullptr, 0, 0, 1, height + CaptionHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateTemplateControls();
    return true;
}

void CQMTemplate::RegisterLayerPages() {
    for (TemplatePage page : {TemplatePage::kTexture, TemplatePage::kBumpmap, TemplatePage::kReflectionmap}) {
        CQMTemplatePage* window = pages_[static_cast<size_t>(page)];
        if (window && window->m_hWnd)
            AddDialogAsTab(PageIdentifier(TemplatePage::kColor, false), PageIdentifier(page, alternative_),
                           window, 0, nullptr, 0);
    }
}

void CQMTemplate::UpdateAlternativeMode() {
    const bool alternative = CurrentAlternativeMode();
    if (alternative == alternative_) return;
    alternative_ = alternative;
    // All three pages leave the container first: two are about to be deleted, and the texture page
    // has to return under its other identifier, 19011 becoming 19213 or the reverse.
    for (TemplatePage page : {TemplatePage::kTexture, TemplatePage::kBumpmap, TemplatePage::kReflectionmap})
        if (CQMTemplatePage* window = pages_[static_cast<size_t>(page)]) RemoveDialog(window);
    for (TemplatePage page : {TemplatePage::kBumpmap, TemplatePage::kReflectionmap}) {
        CQMTemplatePage*& slot = pages_[static_cast<size_t>(page)];
        if (slot && slot->m_hWnd) slot->DestroyWindow();
        delete slot;
        // The new page reads the layered flag itself, in its constructor, and so picks up the
        // changed set of switches and removed controls.
        slot = MakePage(page);
        slot->Create(slot->TemplateId(), this);
    }
    RegisterLayerPages();
    UpdateTemplateControls();
}

// Passes false where UpdateDisplay passes true: here the data goes to the controls, there the
// controls' values are stored.
void CQMTemplate::UpdateTemplateControls() {
    for (CQMTemplatePage* page : pages_)
        if (page && page->m_hWnd) page->UpdateControls(false, true);
}

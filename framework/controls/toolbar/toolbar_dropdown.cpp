#include "framework/controls/toolbar/toolbar_dropdown.h"

#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/controls/toolbar/toolbar_internal.h"
#include "platform/gdi/draw.h"

#include <algorithm>

using namespace qftoolbar;

namespace {

Gdiplus::Color Opaque(int index) {
    const COLORREF c = GetSysColor(index);
    return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

void CQFToolBarComboBoxSubMenu::DrawItem(DRAWITEMSTRUCT* dis) {
    tracker_->DrawItem(dis);
}

void CQFToolBarComboBoxSubMenu::MeasureItem(MEASUREITEMSTRUCT* mis) {
    tracker_->MeasureItem(mis);
}

CQFToolBarComboBoxTracker::CQFToolBarComboBoxTracker(CQFToolbar* toolbar)
    : toolbar_(toolbar), format_(0x1000), selectedText_(Opaque(COLOR_HIGHLIGHTTEXT)),
      text_(Opaque(COLOR_WINDOWTEXT)), selectedBack_(Opaque(COLOR_HIGHLIGHT)), back_(Opaque(COLOR_MENU)) {
    format_.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format_.SetAlignment(Gdiplus::StringAlignmentNear);
    format_.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    CreatePopupMenu();
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HDC dc = ::GetDC(toolbar_->m_hWnd);
    menuFont_ = std::make_unique<Gdiplus::Font>(dc, &metrics.lfMenuFont);
    Gdiplus::Graphics measure(dc);
    CMenu* open = nullptr;
    const uint32_t mode = toolbar_->Mode();
    int widest = 0, highest = 0, label = 0;
    for (int i = 0; i < toolbar_->GetItemCount(); ++i) {
        const QFToolbarItem& item = toolbar_->Item(i);
        if ((item.flags & QFTBI_DISABLED) || (item.modeMask & mode) != mode) continue;
        const bool submenuBits = (item.groupBits & 0xC) != 0;
        const CString text = GetItemLabel(i);
        if (submenuBits && !open) {
            submenus_.push_back(std::make_unique<CQFToolBarComboBoxSubMenu>(this));
            submenus_.back()->CreatePopupMenu();
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_SUBMENU | MIIM_STRING;
            info.hSubMenu = submenus_.back()->m_hMenu;
            info.dwTypeData = const_cast<LPSTR>(text.GetString());
            InsertMenuItem(GetMenuItemCount(), &info, TRUE);
            open = submenus_.back().get();
            continue;
        }
        CMenu* target = open ? open : this;
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_DATA;
        info.fType = MFT_OWNERDRAW;
        info.wID = item.command;
        info.dwItemData = static_cast<ULONG_PTR>(i);
        target->InsertMenuItem(target->GetMenuItemCount(), &info, TRUE);
        if (submenuBits) open = nullptr;
        widest = std::max(widest, item.width);
        highest = std::max(highest, item.height);
        const std::wstring w = Wide(text.GetString());
        const std::u16string u(w.begin(), w.end());
        Gdiplus::RectF box;
        measure.MeasureString(u.c_str(), static_cast<INT>(u.size()), menuFont_.get(),
                              Gdiplus::RectF(0, 0, 2500, 500), &format_, &box);
        label = std::max(label, static_cast<int>(box.Width));
    }
    ::ReleaseDC(toolbar_->m_hWnd, dc);
    imageHeight_ = highest + 2;
    imageWidth_ = widest + 5;
    labelWidth_ = label + 3;
}

CQFToolBarComboBoxTracker::~CQFToolBarComboBoxTracker() {
    submenus_.clear();
    DestroyMenu();
}

CString CQFToolBarComboBoxTracker::GetItemLabel(int index) const {
    const QFToolbarItem& item = toolbar_->Item(index);
    const CString text = item.text.GetLength() > 0 ? item.text : ResourceString(item.command);
    return text.Find('\n') >= 0 ? SubString(text, 1) : text;
}

void CQFToolBarComboBoxTracker::MeasureItem(MEASUREITEMSTRUCT* mis) {
    mis->itemWidth = static_cast<UINT>(imageWidth_ + labelWidth_);
    mis->itemHeight = static_cast<UINT>(imageHeight_);
}

void CQFToolBarComboBoxTracker::DrawItem(DRAWITEMSTRUCT* dis) {
    const int index = static_cast<int>(dis->itemData);
    if (index < 0 || index >= toolbar_->GetItemCount()) return;
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    Gdiplus::Graphics g(dis->hDC);
    const RECT& r = dis->rcItem;
    g.FillRectangle(selected ? &selectedBack_ : &back_, static_cast<INT>(r.left), static_cast<INT>(r.top),
                    static_cast<INT>(r.right - r.left), static_cast<INT>(r.bottom - r.top));
    QFToolbarItem& item = toolbar_->Item(index);
    toolbar_->DrawItem(g, item, menuFont_.get(), r.left + 1 - item.x, r.top + 1 - item.y,
                       selected ? item.command : 0, nullptr);
    const std::wstring w = Wide(GetItemLabel(index).GetString());
    const std::u16string u(w.begin(), w.end());
    const Gdiplus::RectF box(static_cast<float>(r.left + imageWidth_), static_cast<float>(r.top),
                             static_cast<float>(r.right - r.left - imageWidth_),
                             static_cast<float>(r.bottom - r.top));
    g.DrawString(u.c_str(), static_cast<INT>(u.size()), menuFont_.get(), box, &format_,
                 selected ? &selectedText_ : &text_);
}

void CQFToolbar::ShowDropDown(POINT client) {
    UINT chosen = 0;
    {
        CQFToolBarComboBoxTracker tracker(this);
        POINT screen = client;
        ClientToScreen(&screen);
        chosen = static_cast<UINT>(tracker.TrackPopupMenu(TPM_RETURNCMD, screen.x, screen.y, this));
    }
    if (chosen == 0) return;
    const int index = FindCommandIndex(chosen);
    if (index < 0) return;
    SetSelectedIndex(index);
    ExecuteOnRelease(items_[static_cast<size_t>(index)]);
}

// The drop-down list of a toolbar in combo-box mode: a popup menu whose owner-drawn entries show
// the bar's items with their pictures and labels, gathered into submenus by their submenu bits.
#pragma once

#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/menu.h"

#include <memory>
#include <vector>

class CQFToolbar;
class CQFToolBarComboBoxTracker;

class CQFToolBarComboBoxSubMenu : public CMenu {
public:
    explicit CQFToolBarComboBoxSubMenu(CQFToolBarComboBoxTracker* tracker) : tracker_(tracker) {}
    void DrawItem(DRAWITEMSTRUCT* dis) override;
    void MeasureItem(MEASUREITEMSTRUCT* mis) override;

private:
    CQFToolBarComboBoxTracker* tracker_;
};

class CQFToolBarComboBoxTracker : public CMenu {
public:
    explicit CQFToolBarComboBoxTracker(CQFToolbar* toolbar);
    ~CQFToolBarComboBoxTracker() override;
    void DrawItem(DRAWITEMSTRUCT* dis) override;
    void MeasureItem(MEASUREITEMSTRUCT* mis) override;
    // The item's text (or its command's string), its second "\n"-separated part when it has one.
    CString GetItemLabel(int index) const;
    size_t SubMenuCount() const { return submenus_.size(); }

private:
    CQFToolbar* toolbar_;
    std::unique_ptr<Gdiplus::Font> menuFont_;
    Gdiplus::StringFormat format_;
    Gdiplus::SolidBrush selectedText_, text_, selectedBack_, back_;
    std::vector<std::unique_ptr<CQFToolBarComboBoxSubMenu>> submenus_;
    int labelWidth_ = 0, imageWidth_ = 0, imageHeight_ = 0;
};

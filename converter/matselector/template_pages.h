// The template container of the material selector: a page container of its own with five small
// pages (colour, texture, bump map, reflection map, general), each a column of combo boxes over the
// template switches of the page data (template_switches.h). The bump-map and reflection-map pages
// differ in the alternative mode, so the container builds them again when the mode changes.
#pragma once

#include "converter/matselector/material_page_data.h"
#include "converter/matselector/template_switches.h"
#include "framework/controls/qf_combo.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/dialogs/qf_dialog.h"

#include <array>
#include <cstdint>

using QV_MAT_MASK_SWICHTYPE = int32_t;

// A combo box over one template switch, offering the values of its row of the offer table.
class CMatMask_TYPCB : public CQFComboBoxTempl<QV_MAT_MASK_SWICHTYPE, QV_MAT_MASK_SWICHTYPE> {
public:
    CMatMask_TYPCB(QV_MAT_MASK_SWICHTYPE* bound, int row);
    void AddItems() override;
    int Row() const { return row_; }

private:
    int row_;
};

// One template page; it has no template of its own until it is created on one.
class CQMTemplatePage : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQMTemplatePage)

public:
    CQMTemplatePage(MaterialPageData* data, CWnd* parent, matselector::TemplatePage page, UINT templateId);

    BOOL OnInitDialog() override;
    // Stores the switches; a template switch does not change the preview.
    void UpdateDisplay(WPARAM wParam, LPARAM lParam) override;

    matselector::TemplatePage Page() const { return page_; }
    UINT TemplateId() const { return templateId_; }
    bool AlternativeMode() const { return alternative_; }

protected:
    MaterialPageData* data_;
    matselector::TemplatePage page_;
    UINT templateId_;
    bool alternative_;
};

class CQMTemplateColor : public CQMTemplatePage {
public:
    static constexpr UINT kTemplateId = 19010;
    CQMTemplateColor(MaterialPageData* data, CWnd* parent)
        : CQMTemplatePage(data, parent, matselector::TemplatePage::kColor, kTemplateId) {}
};

class CQMTemplateTexture : public CQMTemplatePage {
public:
    static constexpr UINT kTemplateId = 19011;
    CQMTemplateTexture(MaterialPageData* data, CWnd* parent)
        : CQMTemplatePage(data, parent, matselector::TemplatePage::kTexture, kTemplateId) {}
};

class CQMTemplateBumpmap : public CQMTemplatePage {
public:
    static constexpr UINT kTemplateId = 19012;
    CQMTemplateBumpmap(MaterialPageData* data, CWnd* parent)
        : CQMTemplatePage(data, parent, matselector::TemplatePage::kBumpmap, kTemplateId) {}
};

class CQMTemplateReflectionmap : public CQMTemplatePage {
public:
    static constexpr UINT kTemplateId = 19013;
    CQMTemplateReflectionmap(MaterialPageData* data, CWnd* parent)
        : CQMTemplatePage(data, parent, matselector::TemplatePage::kReflectionmap, kTemplateId) {}
};

class CQMTemplateGeneral : public CQMTemplatePage {
public:
    static constexpr UINT kTemplateId = 19014;
    CQMTemplateGeneral(MaterialPageData* data, CWnd* parent)
        : CQMTemplatePage(data, parent, matselector::TemplatePage::kGeneral, kTemplateId) {}
};

class CQMTemplate : public CQFDialogContainer {
    DECLARE_DYNAMIC(CQMTemplate)

public:
    static constexpr int kGroup = 19010;

    explicit CQMTemplate(MaterialPageData* data);
    ~CQMTemplate() override;

    // In slot order after the container's own operations.
    virtual bool CreateTemplatePages();
    virtual bool Attach(CWnd* parent, UINT controlId, DWORD style);
    // Builds the bump-map and reflection-map pages again when the alternative mode changed.
    void UpdateAlternativeMode();
    // Every page shows the switches of the page data.
    void UpdateTemplateControls();

    // Colour, texture, bump map, reflection map, general; null before they are created.
    CQMTemplatePage* GetTemplatePage(matselector::TemplatePage page) const {
        return pages_[static_cast<size_t>(page)];
    }
    bool RememberedAlternativeMode() const { return alternative_; }
    // The identifier a page is registered under (high word the group, low word the page).
    static int PageIdentifier(matselector::TemplatePage page, bool alternative);

protected:
    // The container deletes the pages it holds with its window.
    void PostNcDestroy() override;
    void ReleaseHeldPages();
    void RegisterLayerPages();
    void DestroyTemplatePages();
    bool CurrentAlternativeMode() const;
    CQMTemplatePage* MakePage(matselector::TemplatePage page);

    MaterialPageData* data_;
    std::array<CQMTemplatePage*, 5> pages_{};
    bool alternative_ = false;
};

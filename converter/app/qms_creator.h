// The converter's material selector pages: the standard pages on their standard templates, except
// the general page, which is the converter's own with the extra flag's check box, and no
// object-texture pages at all.
#pragma once

#include "converter/matselector/general_pages.h"
#include "converter/matselector/matselector.h"

// Differs from CQMGeneral only in the extra check box bound by the constructor. Create it with
// kConverterTemplateId, since that is the template meant to carry the added control.
class Cwq5CQMGeneral : public CQMGeneral {
public:
    static constexpr UINT kConverterTemplateId = 578;
    // Must equal the control's id in the dialog template, because the constructor binds the
    // record's flag through this id.
    static constexpr UINT kExtraFlagBox = 579;

    Cwq5CQMGeneral(MaterialPageData* data, CWnd* parent);
};

// Each successful call gives a newly allocated object. Page methods can return null, so a caller
// has to test the result before using it.
class Cwq5QMSDialogCreator : public CQMSDialogCreatorInterface {
public:
    Cwq5QMSDialogCreator() = default;
    virtual ~Cwq5QMSDialogCreator() = default;

    CMatSelectorMainDlg* CreateMainDialog(MaterialRecord* record, CQDBDatabase* database,
                                          Gdiplus::Bitmap* bitmap, CString* name, Object_* const* objects,
                                          int32_t count, Material_** holder, CWnd* parent,
                                          CQMSCurrentViewState* viewState, int32_t mode) override;
    CQFDialogImpl* CreateGeneralPage(MaterialPageData* data, void* reserved, CWnd* owner) override;
    CQFDialogImpl* CreateColorsPage(MaterialPageData* data, void* reserved, CWnd* owner) override;
    CQFDialogImpl* CreateMirrorPage(MaterialPageData* data, void* reserved, CWnd* owner) override;
    CQFDialogImpl* CreateTexturePage(MaterialPageData* data, void* reserved, CWnd* owner) override;
    CQFDialogImpl* CreateTextureEffectsPage(MaterialPageData* data, void* reserved, CWnd* owner) override;
    CQFDialogImpl* CreateBumpmapPage(MaterialPageData* data, void* reserved, CWnd* owner) override;
    CQFDialogImpl* CreateBumpmapEffectsPage(MaterialPageData* data, void* reserved, CWnd* owner) override;
    CQFDialogImpl* CreateReflectionmapPage(MaterialPageData* data, void* reserved, CWnd* owner) override;
    CQFDialogImpl* CreateReflectionmapEffectsPage(MaterialPageData* data, void* reserved,
                                                  CWnd* owner) override;
    CQMTemplate* CreateTemplateContainer(MaterialPageData* data, void* reserved,
                                         CQFDialogContainer* container) override;
    // Null is the regular answer here and nothing is allocated. It looks the same to the caller as
    // the null from a page whose window could not be created, so null must not be treated as an
    // error in itself.
    CQFDialogImpl* CreateObjTexturePage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
    CQFDialogImpl* CreateObjTextureEffectsPage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
};

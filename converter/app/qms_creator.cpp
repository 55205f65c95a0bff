/*
 * Allocates the windows of the converter's material selector. The page factories pair a page class
 * with a dialog template and send the new page through Created, which makes its child window at
 * once, so they hand back either a page with a window or null. Two factories take other paths: the
 * main dialog is returned as constructed, and the template container is attached to a container
 * the caller supplies. The creator keeps no state between calls; what the pages share is the data
 * pointer and owner passed in by the caller.
 */
#include "converter/app/qms_creator.h"

#include "converter/matselector/layer_pages.h"
#include "converter/matselector/matsel_dialog.h"
#include "converter/matselector/template_pages.h"
#include "engine/scene/records/material_record.h"

namespace {

constexpr UINT kColorsTemplate = 19005;
constexpr UINT kMirrorTemplate = 19004;
constexpr UINT kTextureTemplate = 19006;
constexpr UINT kBumpmapTemplate = 19007;
constexpr UINT kReflectionmapTemplate = 19008;
// Three page classes use this one template: the effects pages for texture, bump map and reflection
// map. A change to its controls reaches all three.
constexpr UINT kEffectsTemplate = 19009;
constexpr UINT kTemplateContainerId = 0xE804;
constexpr DWORD kTemplateContainerStyle = 0x56000000;

// The page as a child window of the owner; null (and the page gone) when it cannot be created.
CQFDialogImpl* Created(CQFDialogImpl* page, UINT templateId, CWnd* owner) {
    // Create makes a modeless window and returns straight away, so the page has to live on the
    // heap. Until this function returns it owns the page; afterwards the caller holds the sole
    // pointer from here, or null.
    if (page && !page->Create(templateId, owner)) {
        delete page;
        return nullptr;
    }
    return page;
}

} // namespace

// The check box gets the address of the flag inside the record, not its value, so the record must
// stay in place while the page can use that address. With null data or a null record the page is
// still built, only without this binding.
Cwq5CQMGeneral::Cwq5CQMGeneral(MaterialPageData* data, CWnd* parent) : CQMGeneral(data, parent) {
    // The engine keeps the extra flag with the material without reading it; the converter lets the
    // user set it for the programs that read the converted files.
    if (data && data->record) AddCheckBox(&data->record->extraFlag, kExtraFlagBox, nullptr, nullptr);
}

CMatSelectorMainDlg* Cwq5QMSDialogCreator::CreateMainDialog(MaterialRecord* record, CQDBDatabase* database,
                                                            Gdiplus::Bitmap* bitmap, CString* name,
                                                            Object_* const* objects, int32_t count,
                                                            Material_** holder, CWnd* parent,
                                                            CQMSCurrentViewState* viewState, int32_t mode) {
    return new CMatSelectorMainDlg(record, database, bitmap, name, objects, count, holder, parent, viewState,
                                   mode);
}

CQFDialogImpl* Cwq5QMSDialogCreator::CreateGeneralPage(MaterialPageData* data, void*, CWnd* owner) {
    return Created(new Cwq5CQMGeneral(data, owner), Cwq5CQMGeneral::kConverterTemplateId, owner);
}

CQFDialogImpl* Cwq5QMSDialogCreator::CreateColorsPage(MaterialPageData* data, void*, CWnd* owner) {
    return Created(new CQMColors(data, owner), kColorsTemplate, owner);
}

CQFDialogImpl* Cwq5QMSDialogCreator::CreateMirrorPage(MaterialPageData* data, void*, CWnd* owner) {
    return Created(new CQMMirror(data, owner), kMirrorTemplate, owner);
}

CQFDialogImpl* Cwq5QMSDialogCreator::CreateTexturePage(MaterialPageData* data, void*, CWnd* owner) {
    return Created(new CQMTexture(data, owner), kTextureTemplate, owner);
}

CQFDialogImpl* Cwq5QMSDialogCreator::CreateTextureEffectsPage(MaterialPageData* data, void*, CWnd* owner) {
    return Created(new CQMTextureEffects(data, owner), kEffectsTemplate, owner);
}

CQFDialogImpl* Cwq5QMSDialogCreator::CreateBumpmapPage(MaterialPageData* data, void*, CWnd* owner) {
    return Created(new CQMBumpmap(data, owner), kBumpmapTemplate, owner);
}

CQFDialogImpl* Cwq5QMSDialogCreator::CreateBumpmapEffectsPage(MaterialPageData* data, void*, CWnd* owner) {
    return Created(new CQMBumpmapEffects(data, owner), kEffectsTemplate, owner);
}

CQFDialogImpl* Cwq5QMSDialogCreator::CreateReflectionmapPage(MaterialPageData* data, void*, CWnd* owner) {
    return Created(new CQMReflectionmap(data, owner), kReflectionmapTemplate, owner);
}

CQFDialogImpl* Cwq5QMSDialogCreator::CreateReflectionmapEffectsPage(MaterialPageData* data, void*,
                                                                    CWnd* owner) {
    return Created(new CQMReflectionmapEffects(data, owner), kEffectsTemplate, owner);
}

// Takes a container instead of an owner window, and Attach with a fixed id and style stands in for
// the template and Create used by the other pages.
CQMTemplate* Cwq5QMSDialogCreator::CreateTemplateContainer(MaterialPageData* data, void*,
                                                           CQFDialogContainer* container) {
    auto* page = new CQMTemplate(data);
    page->Attach(container, kTemplateContainerId, kTemplateContainerStyle);
    return page;
}

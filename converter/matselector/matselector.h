// The material selector's flat entries: the modal dialog that edits one material with a live
// preview, the preview objects it shows, the default page flags, the registration of a host's
// dialog creator and of the function that hosts the viewer control. Each answers an HRESULT (0 on
// success). The same entries serve callers that link the library in and callers that reach it
// through CqornMatSelectorDLL (api/sessions): RegisterMatSelectorEntries hands them over.
#pragma once

#include "converter/matselector/material_page_data.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <string>

class CMatSelectorMainDlg;
class CQDBDatabase;
class CQFDialogImpl;
class CQMTemplate;
class CQFDialogContainer;
class COleControlContainer;
class CWnd;
class Material_;
class Object_;
struct D3DXVECTOR3;
struct MaterialRecord;
namespace Gdiplus {
class Bitmap;
}

// The caller's view of a 3D scene: the eye (3), the view reference point (3), the tangent of half
// the view angle, the animation time and the zoom factor.
struct CQMSViewState {
    float eye[3] = {0, 0, 0};
    float lookAt[3] = {0, 0, 0};
    float tanHalfAngle = 0;
    float time = 0;
    float zoom = 1;
};

// Implemented by the caller's 3D view; operations in slot order.
class CQMSCurrentViewState {
public:
    // From the live view; true when it could.
    virtual bool GetCurrentViewState(CQMSViewState* state) = 0;
    // A state stored earlier; false when there is none.
    virtual bool GetStoredViewState(CQMSViewState* state) = 0;
    virtual void StoreViewState(const CQMSViewState* state) = 0;

protected:
    ~CQMSCurrentViewState() = default;
};

// A host application's supply of the dialog and its pages on its own templates; not owned by the
// selector. Pages come back created as children of the owner; null means no such page.
class CQMSDialogCreatorInterface {
public:
    virtual CMatSelectorMainDlg* CreateMainDialog(MaterialRecord* record, CQDBDatabase* database,
                                                  Gdiplus::Bitmap* bitmap, CString* name,
                                                  Object_* const* objects, int32_t count, Material_** holder,
                                                  CWnd* parent, CQMSCurrentViewState* viewState,
                                                  int32_t mode) = 0;
    virtual CQFDialogImpl* CreateGeneralPage(MaterialPageData* data, void* reserved, CWnd* owner) = 0;
    virtual CQFDialogImpl* CreateColorsPage(MaterialPageData* data, void* reserved, CWnd* owner) = 0;
    virtual CQFDialogImpl* CreateMirrorPage(MaterialPageData* data, void* reserved, CWnd* owner) = 0;
    virtual CQFDialogImpl* CreateTexturePage(MaterialPageData* data, void* reserved, CWnd* owner) = 0;
    virtual CQFDialogImpl* CreateTextureEffectsPage(MaterialPageData* data, void* reserved, CWnd* owner) = 0;
    virtual CQFDialogImpl* CreateBumpmapPage(MaterialPageData* data, void* reserved, CWnd* owner) = 0;
    virtual CQFDialogImpl* CreateBumpmapEffectsPage(MaterialPageData* data, void* reserved, CWnd* owner) = 0;
    virtual CQFDialogImpl* CreateReflectionmapPage(MaterialPageData* data, void* reserved, CWnd* owner) = 0;
    virtual CQFDialogImpl* CreateReflectionmapEffectsPage(MaterialPageData* data, void* reserved,
                                                          CWnd* owner) = 0;
    // Attached to the container already.
    virtual CQMTemplate* CreateTemplateContainer(MaterialPageData* data, void* reserved,
                                                 CQFDialogContainer* container) = 0;
    virtual CQFDialogImpl* CreateObjTexturePage(MaterialPageData* data, void* reserved, CWnd* owner) = 0;
    virtual CQFDialogImpl* CreateObjTextureEffectsPage(MaterialPageData* data, void* reserved,
                                                       CWnd* owner) = 0;

protected:
    ~CQMSDialogCreatorInterface() = default;
};

// Creates the viewer control as an ActiveX control in the host window and attaches it to the
// dialog's control container; false on failure.
using ViewerControlCreator = bool (*)(CWnd* host, CWnd* dialog, COleControlContainer* container);

// --- The entries
// On OK 0, the record in *newRecord (FreeSelectorMaterialRecord), the name possibly changed and the
// preview drawn into the bitmap; otherwise E_FAIL and *newRecord null. pageFlags -1: the default.
HRESULT ShowMaterialDialog(const MaterialRecord* initial, MaterialRecord** newRecord, CQDBDatabase* database,
                           Gdiplus::Bitmap* preview, CString* name, Object_* const* objects, int32_t count,
                           Material_** holder, CQMSCurrentViewState* viewState, int32_t mode,
                           uint32_t pageFlags);
HRESULT ShowMaterialDialogDefault(const MaterialRecord* initial, MaterialRecord** newRecord,
                                  CQDBDatabase* database, Gdiplus::Bitmap* preview, CString* name,
                                  Object_* const* objects, int32_t count, Material_** holder,
                                  CQMSCurrentViewState* viewState, uint32_t pageFlags);
HRESULT SetMaterialDialogCreator(CQMSDialogCreatorInterface* creator);
HRESULT SetViewerControlCreator(ViewerControlCreator creator);
// A new object showing the record (one reference for the caller): the record's preview model when
// it loads, else a copy of the shared cube.
HRESULT GetMaterialPreviewObject(const MaterialRecord* record, Object_** object);
// Six new label objects around the box in a new[] array (the caller's); count 6.
HRESULT CreatePreviewLabelObjects(const float minimum[3], const float maximum[3], Object_*** objects,
                                  int32_t* count);
HRESULT GetDefaultPageFlags(uint32_t* flags);
// Frees a record handed out by ShowMaterialDialog and nulls the pointer.
HRESULT FreeSelectorMaterialRecord(MaterialRecord** record);

// The registered creators (null when none).
CQMSDialogCreatorInterface* RegisteredMaterialDialogCreator();
ViewerControlCreator RegisteredViewerControlCreator();

// Hands the entries to CqornMatSelectorDLL (api/sessions); a program that links the library
// in calls it once at start (tests call it per test).
void RegisterMatSelectorEntries();

// Frees the cached preview cube and label object; the cleaner calls it before the application
// exits.
void FreeMatSelectorGlobals();

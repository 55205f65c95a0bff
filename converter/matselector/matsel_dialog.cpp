// The material selector dialog: page data, preview, live apply, camera, size and database load.
#include "converter/matselector/matsel_dialog.h"

// Before the framework's resource ids, whose macros share names with its constants.
#include "persistence/db/manager.h"

#include "api/wrappers/qvh_wrappers.h"
#include "converter/matselector/general_pages.h"
#include "converter/matselector/layer_pages.h"
#include "converter/matselector/matsel_save_dialog.h"
#include "converter/matselector/selector_globals.h"
#include "converter/matselector/template_pages.h"
#include "engine/render/impostors.h"
#include "engine/render/model_entries.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "framework/app/qf_winapp.h"
#include "framework/dialogs/db/db_dialogs.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/hierarchy/hierarchy.h"
#include "framework/messages/registered_messages.h"
#include "persistence/db/database.h"
#include "persistence/db/manager.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/occ.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/seams.h"
#include "player/control/interfaces.h"
#include "player/control/private.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr char kSizeSection[] = "MaterialDialog";
constexpr UINT kWarningLabel = 19137;
constexpr UINT kViewerHostId = 19199;
constexpr UINT kNameRequiredMessage = 19259;
constexpr UINT kTemplateInfoFirst = 19230;
constexpr UINT kTemplateInfoSecond = 19231;
constexpr int32_t kFeatureSwatchPreview = 2;
constexpr int32_t kOptionMirror = 134;
constexpr COLORREF kWarningColour = RGB(200, 0, 0);
constexpr int kPreviewKind = 4;

// Page identifiers: high word the group, low word the page.
constexpr int PageId(int group, int page) {
    // The shift is done unsigned, so a large group number cannot overflow a signed int.
    // PageId(19005, 19004) gives 0x4A3D4A3C: group 19005 in the high word, page 19004 in the low.
    return static_cast<int>((static_cast<uint32_t>(group) << 16) | static_cast<uint32_t>(page));
}

bool AnyNonZero(const D3DCOLORVALUE& c) {
    return c.r != 0 || c.g != 0 || c.b != 0;
}

bool HasText(const char* text) {
    return text && *text;
}

CQDBDatabase* ApplicationCache() {
    CQFWinApp* app = GetQFApp();
    CQDBManager* manager = app ? app->GetDatabaseManager() : nullptr;
    return manager ? manager->GetCache() : nullptr;
}

// The cache pointer comes with a reference, so it is released again once it has answered the
// question.
bool ApplicationHasDatabaseCache() {
    CQDBDatabase* cache = ApplicationCache();
    if (!cache) return false;
    cache->Release();
    return true;
}

std::string LoadText(UINT id) {
    std::string text;
    LoadAppString(id, &text);
    return text;
}

// Resolves a database reference into its item name; empty when it does not resolve.
CString DatabaseItemName(CQDBDatabase* database, const char* reference) {
    // Nothing to look up without a database or a reference; callers read the empty result as "no
    // name".
    if (!database || !HasText(reference)) return CString();
    CQDBDatabase::HierObjInfoItem item;
    if (!database->ParseObjectReference(reference, item)) return CString();
    // The lookup's preview is not needed here and belongs to this function once returned, so it is
    // deleted; the same goes for the second lookup's.
    delete item.preview;
    item.preview = nullptr;
    CQDBDatabase::HierObjInfoItem fresh;
    // The name found under the item's id wins over the one that came from parsing the reference,
    // which serves as the fallback.
    if (database->GetEntryInfo(item.id, fresh)) {
        delete fresh.preview;
        return fresh.name;
    }
    return item.name;
}

} // namespace

IMPLEMENT_DYNAMIC(CMatSelectorMainDlg, CQFDialogAndContainer)

BEGIN_MESSAGE_MAP(CMatSelectorMainDlg, CQFDialogAndContainer)
ON_BN_CLICKED(CMatSelectorMainDlg::kLoadButton, OnLoadFromDatabase)
ON_BN_CLICKED(CMatSelectorMainDlg::kSaveButton, OnSaveToDatabase)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
ON_WM_GETMINMAXINFO()
ON_MESSAGE(CMatSelectorMainDlg::kRebuildSceneMessage, OnRebuildScene)
END_MESSAGE_MAP()

CMatSelectorMainDlg::CMatSelectorMainDlg(MaterialRecord* record, CQDBDatabase* database,
                                         Gdiplus::Bitmap* bitmap, CString* name, Object_* const* objects,
                                         int32_t count, Material_** holder, CWnd* parent,
                                         CQMSCurrentViewState* viewState, int32_t mode)
    : CQFDialogAndContainer(kTemplateId, parent, nullptr, 1, 0, 1, 7), mode_(mode), holder_(holder),
      viewState_(viewState), name_(name) {
    // The default set holds until SetPageFlags replaces it, which has to happen before CreatePages
    // reads the flags.
    GetDefaultPageFlags(&pageFlags_);
    // The record, database and bitmap are kept as pointers, so the caller must keep them alive as
    // long as the dialog. Pages edit this very record.
    pageData_.record = record;
    pageData_.dialog = this;
    pageData_.database = database;
    pageData_.previewBitmap = bitmap;
    if (objects && count > 0) objects_.assign(objects, objects + count);
    if (holder_ && *holder_) {
        // The starting material is rebuilt from a copy of the holder's record, so it is an object
        // of its own that live edits do not replace. OnCancel puts it back on the objects.
        MaterialRecord* copy = nullptr;
        if (SUCCEEDED(GetMaterialRecord(*holder_, &copy)) && copy) {
            CreateMaterialFromRecord(copy, &startingMaterial_);
            FreeMaterialRecord(&copy);
        }
    }
    // Takes the switches out of the record before a preview is built from it.
    TakeTemplateSwitches(record);
    // Without a name pointer the name is not editable, and OnOK neither asks for one nor writes
    // one back.
    if (name_) {
        pageData_.name = *name_;
        pageData_.nameEditable = true;
    }
    if (record) {
        // The plain and template modes force the template flag whatever the record says; the free
        // mode leaves it as found.
        if (mode_ == kMaterialModePlain) record->hasSettingsBlock = 0;
        if (mode_ == kMaterialModeTemplate) record->hasSettingsBlock = 1;
    }
    GetMaterialPreviewObject(record, &previewObject_);
    static const float kLow[3] = {-0.5f, -0.5f, -0.5f};
    static const float kHigh[3] = {0.5f, 0.5f, 0.5f};
    Object_** labels = nullptr;
    int32_t labelCount = 0;
    if (SUCCEEDED(CreatePreviewLabelObjects(kLow, kHigh, &labels, &labelCount)) && labels) {
        // The pointers move into labels_, so just the array is deleted here; the objects stay
        // until ReleaseLabels.
        labels_.assign(labels, labels + labelCount);
        delete[] labels;
    }
    LoadFromRecord(record);
}

CMatSelectorMainDlg::~CMatSelectorMainDlg() {
    // The pages and the control are taken down in OnDestroy. What remains here are the dialog's
    // own references and the host window object.
    if (startingMaterial_) QVReleaseMaterial(&startingMaterial_);
    if (previewMaterial_) QVReleaseMaterial(&previewMaterial_);
    if (previewObject_) QVReleaseObject(&previewObject_);
    ReleaseLabels();
    delete viewerHost_;
}

void CMatSelectorMainDlg::TakeTemplateSwitches(MaterialRecord* record) {
    // While the dialog is open the switches live in the page data; OK puts them back.
    if (!record) return;
    std::memcpy(pageData_.templateSwitches, record->settings, sizeof record->settings);
    // The twenty settings fill indexes 0 to 19 and settingsExtra takes the last one, 20.
    pageData_.templateSwitches[kTemplateSwitchCount - 1] = record->settingsExtra;
    // Zeroed so that materials built from the record meanwhile carry no switches. A second call on
    // the same record would copy these zeros over the page data, so call this only after the
    // record has been filled anew.
    std::memset(record->settings, 0, sizeof record->settings);
    record->settingsExtra = 0;
}

void CMatSelectorMainDlg::ReleaseLabels() {
    for (Object_*& label : labels_)
        if (label) QVReleaseObject(&label);
    labels_.clear();
}

// --- The runner's operations

void CMatSelectorMainDlg::SetContainerState(const BYTE* bytes, int length) {
    // A negative length counts as empty. The state is merely stored here; the next
    // UpdatePageAvailability with a container restores it, once.
    containerState_.assign(bytes, bytes + std::max(length, 0));
    containerStatePending_ = true;
}

void CMatSelectorMainDlg::CopyContainerState(BYTE* buffer, int length) const {
    // Copies the smaller of the two sizes. A longer buffer keeps its old bytes past the stored
    // state, so the caller must know the stored length.
    const size_t n = std::min(containerState_.size(), static_cast<size_t>(std::max(length, 0)));
    if (n) std::memcpy(buffer, containerState_.data(), n);
}

void CMatSelectorMainDlg::SetPageFlags(uint32_t flags) {
    if (flags == MaterialPageFlags::kUseDefault)
        GetDefaultPageFlags(&pageFlags_);
    else
        pageFlags_ = flags;
}

void CMatSelectorMainDlg::SetCameraFromViewState(const CQMSViewState& state) {
    // The view is kept in encoded form first, because the control may not exist yet;
    // AttachViewerControl or OnInitDialog then applies it.
    EncodeCameraBlock(CameraBlockFromViewState(state), &pendingCamera_);
    // Keeps FitPreview from replacing the restored view with a view of the whole scene.
    cameraRestored_ = true;
    if (viewer_) {
        SelectorCameraBlock block;
        if (DecodeCameraBlock(pendingCamera_.data(), pendingCamera_.size(), &block)) ApplyCameraBlock(block);
        // Cleared once it has been used, so that a later step does not apply the same camera again
        // over what the user has turned since.
        pendingCamera_.clear();
    }
}

void CMatSelectorMainDlg::ApplyCameraBlock(const SelectorCameraBlock& block) {
    if (!viewer_) return;
    VARIANT_BOOL done = VARIANT_FALSE;
    // Position, target, angle and projection go in one call; the zoom has its own property and
    // follows it.
    viewer_->SetViewing3DEx(block.lookAt[0], block.lookAt[1], block.lookAt[2], block.eye[0], block.eye[1],
                            block.eye[2], block.tanHalfAngle, block.parallel ? VARIANT_TRUE : VARIANT_FALSE,
                            &done);
    viewer_->put_Zoom(block.zoom);
}

namespace {

bool ReadControlCamera(IWQ5Player2* viewer, SelectorCameraBlock* block) {
    VARIANT_BOOL parallel = VARIANT_FALSE, done = VARIANT_FALSE;
    if (FAILED(viewer->GetViewing3DEx(&block->lookAt[0], &block->lookAt[1], &block->lookAt[2], &block->eye[0],
                                      &block->eye[1], &block->eye[2], &block->tanHalfAngle, &parallel,
                                      &done)))
        return false;
    block->parallel = parallel != VARIANT_FALSE;
    float zoom = 1;
    // A failed zoom query does not spoil the result: the block keeps the zoom it came with and the
    // function still succeeds.
    if (SUCCEEDED(viewer->get_Zoom(&zoom))) block->zoom = zoom;
    return true;
}

} // namespace

bool CMatSelectorMainDlg::GetCameraIntoViewState(CQMSViewState* state) {
    // A live control is read afresh. After it is gone, currentCamera_ still holds what
    // DetachViewerControl saved, so the call also works once the dialog has closed. It returns
    // false when there is no camera that decodes.
    if (viewer_) {
        SelectorCameraBlock block;
        if (ReadControlCamera(viewer_, &block)) EncodeCameraBlock(block, &currentCamera_);
    }
    SelectorCameraBlock block;
    if (!DecodeCameraBlock(currentCamera_.data(), currentCamera_.size(), &block)) return false;
    ViewStateFromCameraBlock(block, state);
    return true;
}

// --- Page data

void CMatSelectorMainDlg::LoadFromRecord(const MaterialRecord* record) {
    if (!record) return;
    MaterialPageData& d = pageData_;
    const bool texture = HasText(record->colorTextureName);
    const bool bump = HasText(record->bumpTextureName);
    const bool reflection = HasText(record->reflectionTextureName);
    const bool objectTexture = HasText(record->attachedModelName);
    // A layer counts as on when it has a file name; the record's hasLayer flag matters just for
    // the effect switches below.
    d.textureOn = texture;
    // Needs the file, the layer and its effect together, so an effect left on a layer without a
    // file does not bring up its page.
    d.textureEffectOn = texture && record->hasLayer[0] && record->layers[0].effectOn;
    // The bump map can also be on without a file of its own, when it is taken from the texture.
    // Its effect switch still asks for a file.
    d.bumpOn = bump || record->bumpFromColor;
    d.bumpEffectOn = bump && record->hasLayer[1] && record->layers[1].effectOn;
    d.reflectionOn = reflection;
    d.reflectionEffectOn = reflection && record->hasLayer[2] && record->layers[2].effectOn;
    d.objectTextureOn = objectTexture;
    d.objectTextureEffectOn = objectTexture && record->hasLayer[3] && record->layers[3].effectOn;
    d.hasPreviewObject = HasText(record->name);
    d.bumpFromTexture = record->bumpFromColor != 0;
    // Black counts as off: a colour whose red, green and blue are all 0 clears its switch,
    // whatever its alpha.
    d.ambientOn = AnyNonZero(record->ambient);
    d.emissiveOn = AnyNonZero(record->emissive);
    d.specularOn = AnyNonZero(record->specular);
    d.textureFile = texture ? record->colorTextureName : "";
    d.bumpFile = bump ? record->bumpTextureName : "";
    d.reflectionFile = reflection ? record->reflectionTextureName : "";
    d.objectTextureFile = objectTexture ? record->attachedModelName : "";
    d.previewObjectName = HasText(record->name) ? record->name : "";
    // Copied for all layers, including those that are off, so that a layer switched on later
    // starts with the record's effect type.
    for (int layer = 0; layer < kTextureLayerCount; ++layer)
        d.effectType[layer] = record->layers[layer].effectIndex;
    if (d.database && HasText(record->name)) {
        CQDBDatabase::HierObjInfoItem item;
        const bool resolves = d.database->ParseObjectReference(record->name, item);
        delete item.preview;
        if (resolves) {
            const CString textureName = DatabaseItemName(d.database, record->colorTextureName);
            const CString bumpName = DatabaseItemName(d.database, record->bumpTextureName);
            const CString reflectionName = DatabaseItemName(d.database, record->reflectionTextureName);
            if (!textureName.IsEmpty()) d.textureDisplayName = textureName;
            if (!bumpName.IsEmpty()) d.bumpDisplayName = bumpName;
            if (!reflectionName.IsEmpty()) d.reflectionDisplayName = reflectionName;
        }
    }
    d.diffuse = ColorValueToArgb(record->diffuse);
    // The opacity comes from the 8-bit alpha, not from the record's float, so it moves in steps of
    // 1/255. An alpha of 0.5 is truncated to 127 and gives about 0.498.
    d.opacity = static_cast<float>(d.diffuse >> 24) / 255.0f;
}

// --- The preview

void CMatSelectorMainDlg::AttachViewerControl() {
    // The control is optional: without a registered creator, or if creation fails, the static
    // window further down takes its place.
    ViewerControlCreator creator = RegisteredViewerControlCreator();
    if (!viewerHost_) viewerHost_ = new CWnd;
    if (creator && !viewer_ && !viewerHost_->m_hWnd) {
        // Looked up before the next line, which may create a container; afterwards it could no
        // longer be told whether one had been there.
        const bool hadContainer = COleControlContainer::Of(m_hWnd, FALSE) != nullptr;
        COleControlContainer* container = COleControlContainer::Of(m_hWnd, TRUE);
        const bool created = creator(viewerHost_, this, container) && viewerHost_->m_hWnd;
        // A container lives as long as it has sites: one made here for nothing goes again.
        if (!created && !hadContainer && container->m_listSitesOrWnds.empty()) delete container;
        if (created) {
            if (COleControlSite* site = COleControlSite::FromWindow(viewerHost_->m_hWnd)) {
                if (IUnknown* control = site->GetControlUnknown()) {
                    // Both queried interfaces carry a reference of their own, which
                    // DetachViewerControl releases.
                    control->QueryInterface(IID_IWQ5Player2, reinterpret_cast<void**>(&viewer_));
                    control->QueryInterface(player::IID_IWQ5PlayerPrivate4,
                                            reinterpret_cast<void**>(&viewerPrivate_));
                }
            }
            // Just a starting size; SetMainPart hands the window over to the layout below.
            viewerHost_->MoveWindow(0, 0, 1, 200, FALSE);
        }
    }
    if (!viewerHost_->m_hWnd) {
        // Without a control the preview's place stays empty; the pages still get their side.
        viewerHost_->CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 200), this,
                              kViewerHostId);
    }
    if (viewerPrivate_) {
        // The scene is filled before the material is applied, so that the redraw inside
        // ApplyMaterialToPreview already shows the objects.
        RebuildPreviewScene();
        ApplyMaterialToPreview();
        viewer_->put_LoadObjectMenuEnabled(VARIANT_FALSE);
        viewer_->put_HideControls(VARIANT_FALSE);
    }
    // The pages reach the control through the page data. These are plain copies without a
    // reference, cleared again in DetachViewerControl.
    pageData_.viewer = viewer_;
    pageData_.viewerPrivate = viewerPrivate_;
    SetMainPart(viewerHost_, 0);
    // With a view state from the caller the pending camera waits for OnInitDialog, which sets the
    // time first and then chooses between the two cameras.
    if (viewer_ && !viewState_ && !pendingCamera_.empty()) {
        SelectorCameraBlock block;
        if (DecodeCameraBlock(pendingCamera_.data(), pendingCamera_.size(), &block)) ApplyCameraBlock(block);
        pendingCamera_.clear();
    }
}

void CMatSelectorMainDlg::RebuildPreviewScene() {
    if (!viewerPrivate_) return;
    // The scene lets go of the objects before the old labels are released.
    viewerPrivate_->ReleaseScene();
    ReleaseLabels();
    const bool mirror = pageData_.record && pageData_.record->transparencyOn;
    std::vector<Object_*> shown;
    // These limits stay when there are no objects or none of them reports a box, so the labels are
    // then placed around a unit cube at the origin.
    float low[3] = {-0.5f, -0.5f, -0.5f}, high[3] = {0.5f, 0.5f, 0.5f};
    if (!objects_.empty()) {
        bool first = true;
        for (Object_* object : objects_) {
            D3DXVECTOR3 a, b;
            if (!object || FAILED(ObjectGetBoundingBox(object, &a, &b))) continue;
            const float lo[3] = {a.x, a.y, a.z}, hi[3] = {b.x, b.y, b.z};
            for (int i = 0; i < 3; ++i) {
                // The first usable box replaces the starting limits instead of widening them.
                // Otherwise an object from 2 to 3 would give -0.5 to 3 rather than 2 to 3.
                low[i] = first ? lo[i] : std::min(low[i], lo[i]);
                high[i] = first ? hi[i] : std::max(high[i], hi[i]);
            }
            first = false;
        }
        // The caller's objects take precedence; the preview object is shown just when there are
        // none.
        shown = objects_;
    } else if (previewObject_) {
        shown.push_back(previewObject_);
    }
    Object_** labels = nullptr;
    int32_t count = 0;
    if (SUCCEEDED(CreatePreviewLabelObjects(low, high, &labels, &count)) && labels) {
        // labels_ is empty at this point, as ReleaseLabels ran above; assigning over live pointers
        // would lose their references.
        labels_.assign(labels, labels + count);
        delete[] labels;
    }
    // The labels are made in either case but join the scene only while the mirror flag is on, so a
    // change of that flag needs the scene rebuilt.
    if (mirror)
        for (Object_* label : labels_)
            if (label) shown.push_back(label);
    BOOL done = FALSE;
    viewerPrivate_->SetObjectsEx(shown.data(), static_cast<LONG>(shown.size()), 0, &done);
}

void CMatSelectorMainDlg::ApplyMaterialToPreview() {
    MaterialRecord* record = pageData_.record;
    if (!record) return;
    Material_* fresh = nullptr;
    // If no material can be built, the preview, the objects and the holder keep what they had.
    if (FAILED(CreateMaterialFromRecord(record, &fresh)) || !fresh) return;
    // Live editing means that the caller gave both objects and a holder; the new material then
    // goes onto the caller's objects at once.
    const bool live = !objects_.empty() && holder_;
    float start = 0;
    // The new material takes over the start time of the one it replaces, or 0 without one, so that
    // a time-driven material does not jump with each edit.
    if (live && *holder_) GetMaterialStartTime(*holder_, &start);
    SetMaterialStartTime(fresh, start);
    if (previewMaterial_) QVReleaseMaterial(&previewMaterial_);
    previewMaterial_ = fresh;
    if (viewerPrivate_ && live) {
        // The old material is passed as the one to replace, so this has to come before the
        // holder's reference to it is released.
        for (Object_* object : objects_)
            if (object) ReplaceObjectMaterial(object, *holder_, fresh);
        if (*holder_) QVReleaseMaterial(holder_);
        *holder_ = fresh;
        // The new material starts with one reference, held by previewMaterial_. This second one is
        // the holder's, and it is what remains after the release at the end of the method.
        QVMaterialAddRef(static_cast<LoadedPart_*>(fresh));
    } else if (viewerPrivate_ && previewObject_) {
        // Without live editing the material goes onto the preview object alone and the caller's
        // holder is left as it is.
        ObjectSetAllMaterials(previewObject_, fresh);
    }
    if (viewerPrivate_) {
        viewerPrivate_->Invalidate();
        // Painted at once, not just invalidated, because the check below asks whether the objects
        // were drawn.
        if (m_hWnd) {
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        // Only a shown dialog has drawn its preview; before that there is nothing to warn about.
        bool drawnWell = true;
        if (m_hWnd && ::IsWindowVisible(m_hWnd)) {
            BYTE drawn = 1;
            // A failed query counts as drawn, so the warning appears only on a clear answer that
            // an object was not drawn.
            if (objects_.empty() && previewObject_ && SUCCEEDED(ObjectWasDrawn(previewObject_, &drawn)) &&
                !drawn)
                drawnWell = false;
            for (Object_* object : objects_)
                if (object && SUCCEEDED(ObjectWasDrawn(object, &drawn)) && !drawn) drawnWell = false;
        }
        ShowWarning(!drawnWell);
    }
    // The dialog holds no reference of its own past this point.
    QVReleaseMaterial(&previewMaterial_);
}

void CMatSelectorMainDlg::ShowWarning(bool show) {
    // Remembered even without a window; the label itself is touched only once it exists.
    warningShown_ = show;
    if (!m_hWnd) return;
    if (CWnd* label = GetDlgItem(kWarningLabel)) {
        label->ShowWindow(show ? SW_SHOW : SW_HIDE);
        label->Invalidate();
        // Paints the label immediately instead of waiting for the next paint message.
        label->UpdateWindow();
    }
}

void CMatSelectorMainDlg::FitPreview() {
    if (viewer_ && !cameraRestored_) viewer_->ShowAll();
}

void CMatSelectorMainDlg::DetachViewerControl() {
    // The camera has to be read while the control still answers; GetCameraIntoViewState falls back
    // on this copy later.
    if (viewer_) {
        SelectorCameraBlock block;
        if (ReadControlCamera(viewer_, &block)) EncodeCameraBlock(block, &currentCamera_);
    }
    if (viewerPrivate_) {
        // The scene is emptied before the interface is released, because afterwards there is no
        // pointer left to do it with.
        viewerPrivate_->ReleaseScene();
        viewerPrivate_->Release();
        viewerPrivate_ = nullptr;
    }
    if (viewer_) {
        viewer_->Release();
        viewer_ = nullptr;
    }
    // The page data's pointers are cleared along with the references, so a page cannot call a
    // control that has been released.
    pageData_.viewer = nullptr;
    pageData_.viewerPrivate = nullptr;
    if (viewerHost_ && viewerHost_->m_hWnd) viewerHost_->DestroyWindow();
}

LRESULT CMatSelectorMainDlg::OnRebuildScene(WPARAM, LPARAM) {
    RebuildPreviewScene();
    if (viewerPrivate_) viewerPrivate_->Invalidate();
    return 0;
}

// --- Pages

void CMatSelectorMainDlg::ForEachPage(void (*visit)(CQFDialogImpl* page, void* context), void* context) {
    // The pointers are copied into a list before the visits start, so a visitor may delete its
    // page, as DestroyPages does. Pages that were not made are skipped, and the template container
    // is not part of the list: callers treat it separately.
    for (CQFDialogImpl* page :
         {pages_.general, pages_.colors, pages_.mirror, pages_.texture, pages_.textureEffects, pages_.bumpmap,
          pages_.bumpmapEffects, pages_.reflectionmap, pages_.reflectionmapEffects, pages_.objTexture,
          pages_.objTextureEffects})
        if (page) visit(page, context);
}

void CMatSelectorMainDlg::CreatePages(int hostingState) {
    CWnd* owner = this;
    // Inside a host the pages belong to the host's container window, otherwise to the dialog
    // itself.
    if (hostingState == kInHost && host_ && host_->GetContainerWnd()) owner = host_->GetContainerWnd();
    container_ = new CQFDialogContainer();
    container_->Create(owner, nullptr, 0x56000000, 1);
    container_->SetMode(1);
    const uint32_t flags = pageFlags_;
    const int32_t mirrorOption = kOptionMirror;
    // The mirror page needs both the application option and its page flag. The other optional
    // pages below depend on their flag alone.
    const bool mirror = HasAppOption(&mirrorOption) && (flags & MaterialPageFlags::kMirror);
    const bool bump = (flags & MaterialPageFlags::kBumpMap) != 0;
    const bool reflection = (flags & MaterialPageFlags::kReflectionMap) != 0;
    const bool objectTexture = (flags & MaterialPageFlags::kObjectTexture) != 0;
    MaterialPageData* data = &pageData_;
    // A registered creator supplies all the pages, including the template container; otherwise the
    // built-in classes are used. Both branches make the same set for the same flags.
    if (CQMSDialogCreatorInterface* creator = RegisteredMaterialDialogCreator()) {
        pages_.general = creator->CreateGeneralPage(data, nullptr, owner);
        pages_.colors = creator->CreateColorsPage(data, nullptr, owner);
        if (mirror) pages_.mirror = creator->CreateMirrorPage(data, nullptr, owner);
        pages_.texture = creator->CreateTexturePage(data, nullptr, owner);
        pages_.textureEffects = creator->CreateTextureEffectsPage(data, nullptr, owner);
        if (bump) {
            pages_.bumpmap = creator->CreateBumpmapPage(data, nullptr, owner);
            pages_.bumpmapEffects = creator->CreateBumpmapEffectsPage(data, nullptr, owner);
        }
        if (reflection) {
            pages_.reflectionmap = creator->CreateReflectionmapPage(data, nullptr, owner);
            pages_.reflectionmapEffects = creator->CreateReflectionmapEffectsPage(data, nullptr, owner);
        }
        pages_.templateContainer = creator->CreateTemplateContainer(data, nullptr, container_);
        if (objectTexture) {
            pages_.objTexture = creator->CreateObjTexturePage(data, nullptr, owner);
            pages_.objTextureEffects = creator->CreateObjTextureEffectsPage(data, nullptr, owner);
        }
    } else {
        auto make = [owner](CQFDialogImpl* page, UINT templateId) -> CQFDialogImpl* {
            // A page whose window cannot be created is deleted and becomes null, which
            // AddPagesToContainer, ForEachPage and the show calls all skip.
            if (page && !page->Create(templateId, owner)) {
                delete page;
                return nullptr;
            }
            return page;
        };
        pages_.general = make(new CQMGeneral(data, owner), 19002);
        pages_.colors = make(new CQMColors(data, owner), 19005);
        if (mirror) pages_.mirror = make(new CQMMirror(data, owner), 19004);
        pages_.texture = make(new CQMTexture(data, owner), 19006);
        // The effects pages all use template 19009; the class passed in decides which layer each
        // one edits.
        pages_.textureEffects = make(new CQMTextureEffects(data, owner), 19009);
        if (bump) {
            pages_.bumpmap = make(new CQMBumpmap(data, owner), 19007);
            pages_.bumpmapEffects = make(new CQMBumpmapEffects(data, owner), 19009);
        }
        if (reflection) {
            pages_.reflectionmap = make(new CQMReflectionmap(data, owner), 19008);
            pages_.reflectionmapEffects = make(new CQMReflectionmapEffects(data, owner), 19009);
        }
        if (objectTexture) {
            pages_.objTexture = make(new CQMObjTexture(data, owner), 19246);
            pages_.objTextureEffects = make(new CQMObjTextureEffects(data, owner), 19009);
        }
        // The template container is attached to the container instead of being created from a
        // dialog template, so it does not go through make.
        pages_.templateContainer = new CQMTemplate(data);
        pages_.templateContainer->Attach(container_, kTemplateContainerId, 0x56000000);
    }
    // The pages have to be registered before their availability is set, since showing and hiding
    // works on dialogs the container knows.
    AddPagesToContainer();
    SetContainerPart(container_, 0, 1);
    UpdatePageAvailability(nullptr);
}

namespace {

// The identifiers of a page: normal and alternative mode.
struct PageIds {
    int normal;
    int alternative;
};

} // namespace

void CMatSelectorMainDlg::AddPagesToContainer() {
    if (!container_) return;
    // The record's mode at this moment picks the identifiers. To change the mode, remove the
    // pages, set the flag and add them again, or the container keeps them under the old mode's
    // identifiers.
    const bool alternative = pageData_.record && pageData_.record->layered;
    auto add = [this, alternative](CWnd* page, PageIds ids) {
        if (page) container_->AddDialog(alternative ? ids.alternative : ids.normal, page, 0, nullptr, 0);
    };
    add(pages_.general, {PageId(19002, 19002), PageId(19002, 19002)});
    add(pages_.colors, {PageId(19005, 19005), PageId(19005, 19005)});
    // The mirror page shares group 19005 with the colours page. In the same way each effects page
    // carries the group number of its file page.
    add(pages_.mirror, {PageId(19005, 19004), PageId(19005, 19004)});
    add(pages_.texture, {PageId(19006, 19006), PageId(19006, 19213)});
    add(pages_.textureEffects, {PageId(19006, 19024), PageId(19006, 19216)});
    add(pages_.bumpmap, {PageId(19007, 19007), PageId(19007, 19214)});
    add(pages_.bumpmapEffects, {PageId(19007, 19022), PageId(19007, 19217)});
    add(pages_.reflectionmap, {PageId(19008, 19008), PageId(19008, 19215)});
    add(pages_.reflectionmapEffects, {PageId(19008, 19023), PageId(19008, 19218)});
    add(TemplateWindow(), {PageId(19021, 19021), PageId(19021, 19021)});
    add(pages_.objTexture, {PageId(19246, 19246), PageId(19246, 19246)});
    add(pages_.objTextureEffects, {PageId(19246, 19248), PageId(19246, 19248)});
    const UINT update = ::RegisterWindowMessageA(framework::messages::kUpdateDisplay);
    // These two pages have a different look in the alternative mode, so they are told to refresh
    // after registration; the zero parameter names no sending control.
    if (pages_.bumpmap && pages_.bumpmap->m_hWnd) pages_.bumpmap->SendMessage(update, 0, 0);
    if (pages_.reflectionmap && pages_.reflectionmap->m_hWnd) pages_.reflectionmap->SendMessage(update, 0, 0);
    UpdateTemplateAlternativeMode();
}

void CMatSelectorMainDlg::RemovePagesFromContainer() {
    if (!container_) return;
    // Removal goes by page pointer and not by identifier, so it works whichever mode the pages
    // were added under.
    ForEachPage([](CQFDialogImpl* page,
                   void* context) { static_cast<CQFDialogContainer*>(context)->RemoveDialog(page); },
                container_);
    if (CWnd* window = TemplateWindow()) container_->RemoveDialog(window);
}

void CMatSelectorMainDlg::UpdatePageAvailability(CQFDialogImpl* sender) {
    if (!container_) return;
    // A stored state is restored once, at the first call that finds a container. The show calls
    // below come later and so have the last word on which pages are visible.
    if (containerStatePending_) {
        container_->RestoreState(containerState_.data(), static_cast<int>(containerState_.size()));
        containerStatePending_ = false;
    }
    // Layout is held back while pages come and go, and switched on again after the last change.
    container_->EnableLayout(false);
    MaterialPageData& d = pageData_;
    const MaterialRecord* record = d.record;
    auto show = [this](CWnd* page, bool visible) {
        if (page && page->m_hWnd) container_->ShowDialogByWnd(page, visible);
    };
    show(pages_.general, true);
    show(pages_.colors, true);
    show(pages_.texture, d.textureOn);
    // An effects page needs its layer on as well as its effect, so switching the layer off hides
    // both pages while the effect switch keeps its value.
    show(pages_.textureEffects, d.textureOn && d.textureEffectOn);
    show(pages_.bumpmap, d.bumpOn);
    show(pages_.bumpmapEffects, d.bumpOn && d.bumpEffectOn);
    show(pages_.reflectionmap, d.reflectionOn);
    show(pages_.reflectionmapEffects, d.reflectionOn && d.reflectionEffectOn);
    const bool templateFlag = record && record->hasSettingsBlock;
    bool inform = false;
    if (CWnd* window = TemplateWindow()) {
        // Asked before the next line shows the window, because afterwards it would count as shown
        // and the message would never come up.
        if (templateFlag && !container_->IsDialogShownByWnd(window, true)) inform = true;
        show(window, templateFlag);
    }
    show(pages_.mirror, record && record->transparencyOn);
    show(pages_.objTexture, d.objectTextureOn);
    show(pages_.objTextureEffects, d.objectTextureOn && d.objectTextureEffectOn);
    if (!d.objectTextureOn && d.record && d.record->attachedModelName) {
        // Switching the object texture off drops the model name from the record, so materials
        // built from it no longer attach the model. The name must have been allocated with new[].
        // Anyone refilling the record has to refresh objectTextureOn before calling this.
        delete[] d.record->attachedModelName;
        d.record->attachedModelName = nullptr;
    }
    ForEachPage(
        [](CQFDialogImpl* page, void* context) {
            auto* self = static_cast<CMatSelectorMainDlg*>(context);
            // The two object-texture pages are left out of this reload.
            if (page == self->pages_.objTexture || page == self->pages_.objTextureEffects) return;
            // The false argument loads values from the page data into the controls instead of
            // saving them.
            if (page->m_hWnd) page->UpdateControls(false, true);
        },
        this);
    UpdateTemplateControls();
    container_->EnableLayout(true);
    // The page that made the change is repainted child by child at once, without waiting for paint
    // messages.
    if (sender && sender->m_hWnd)
        for (HWND child = ::GetWindow(sender->m_hWnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            ::RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The message box runs its own message loop, so it comes last, when the layout is on again and
    // the pages are up to date.
    if (inform) {
        ++informationBoxes_;
        const std::string text = LoadText(kTemplateInfoFirst) + " " + LoadText(kTemplateInfoSecond);
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION, kTemplateInfoFirst);
    }
}

void CMatSelectorMainDlg::DestroyPages() {
    // The container forgets the pages while they still exist; then come the pages, the template
    // container and finally the container itself.
    RemovePagesFromContainer();
    ForEachPage(
        [](CQFDialogImpl* page, void*) {
            if (page->m_hWnd) page->DestroyWindow();
            delete page;
        },
        nullptr);
    DestroyTemplateContainer();
    // The visitor deleted the pages but could not clear the members, so all the pointers are reset
    // here. That makes a second call harmless.
    pages_ = Pages();
    if (previewMaterial_) QVReleaseMaterial(&previewMaterial_);
    if (container_) {
        if (container_->m_hWnd) container_->DestroyWindow();
        delete container_;
        container_ = nullptr;
    }
}

// --- The dialog

BOOL CMatSelectorMainDlg::OnInitDialog() {
    CQFDialogAndContainer::OnInitDialog();
    const bool hasCache = ApplicationHasDatabaseCache();
    // Loading needs just the application's cache, whereas the save button also needs the database
    // of this run.
    if (CWnd* load = GetDlgItem(kLoadButton)) load->ShowWindow(hasCache ? SW_SHOW : SW_HIDE);
    if (CWnd* save = GetDlgItem(kSaveButton))
        save->ShowWindow(hasCache && pageData_.database ? SW_SHOW : SW_HIDE);
    if (CWinApp* app = AfxGetApp()) {
        // "Height" holds the width and "Width" the height; reading swaps them back.
        const int width = static_cast<int>(app->GetProfileInt(kSizeSection, "Height", 0));
        const int height = static_cast<int>(app->GetProfileInt(kSizeSection, "Width", 0));
        // Applied when both numbers were stored; on a first run they read as 0 and the template's
        // size stays.
        if (width > 0 && height > 0) SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    }
    SetPartMargins(0, 0, 0, 40);
    UpdatePageAvailability(nullptr);
    if (viewState_) {
        CQMSViewState state;
        if (viewState_->GetCurrentViewState(&state) && viewer_) {
            MSG msg;
            // Handles what is already queued for the preview window, so that none of it can run
            // after the time and camera are set below.
            while (viewerHost_ && ::PeekMessageA(&msg, viewerHost_->m_hWnd, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            viewer_->put_CurrentTime(state.time);
            // A camera kept from earlier wins over the caller's current view; the latter is used
            // when there is none or it does not decode.
            bool restored = false;
            if (!pendingCamera_.empty()) {
                SelectorCameraBlock block;
                if (DecodeCameraBlock(pendingCamera_.data(), pendingCamera_.size(), &block)) {
                    ApplyCameraBlock(block);
                    restored = true;
                }
                pendingCamera_.clear();
            }
            if (!restored) {
                VARIANT_BOOL done = VARIANT_FALSE;
                // The caller's view brings no zoom or projection here, unlike a camera block.
                viewer_->SetViewing3D(state.lookAt[0], state.lookAt[1], state.lookAt[2], state.eye[0],
                                      state.eye[1], state.eye[2], state.tanHalfAngle, &done);
            }
        }
    } else if (viewerPrivate_) {
        viewerPrivate_->Invalidate();
        // With neither a view state nor a live scene to follow, the whole scene is brought into
        // view.
        viewer_->ShowAll();
    }
    if (viewerPrivate_) viewerPrivate_->Invalidate();
    return TRUE;
}

void CMatSelectorMainDlg::OnOK() {
    MaterialRecord* record = pageData_.record;
    // A material loaded from the database passes its reference on to the caller's material as its
    // name.
    if (holder_ && *holder_ && !loadedName_.IsEmpty())
        SetLoadedPartName(static_cast<LoadedPart_*>(*holder_), loadedName_);
    if (name_ && pageData_.name.IsEmpty()) {
        AfxMessageBox(kNameRequiredMessage, MB_OK);
        // Returning without the base call keeps the dialog open until a name has been entered.
        return;
    }
    if (CWinApp* app = AfxGetApp()) {
        CRect r;
        GetWindowRect(&r);
        // The swapped key names must match the reading in OnInitDialog; changing just one side
        // would turn a 900 by 600 window into a 600 by 900 one.
        app->WriteProfileInt(kSizeSection, "Height", r.Width());
        app->WriteProfileInt(kSizeSection, "Width", r.Height());
    }
    if (record) {
        // Puts back the switches that TakeTemplateSwitches moved out. This has to happen before
        // DrawPreviewInto, which draws from the record.
        std::memcpy(record->settings, pageData_.templateSwitches, sizeof record->settings);
        record->settingsExtra = pageData_.templateSwitches[kTemplateSwitchCount - 1];
        // Comes after the copy, which would otherwise bring the page data's value back.
        if (record->hasSettingsBlock) record->settings[18] = 0;
    }
    if (container_) {
        // The state is taken now because OnDestroy deletes the container; CopyContainerState can
        // still hand it out afterwards.
        const int size = container_->GetStateSize();
        containerState_.assign(static_cast<size_t>(std::max(size, 0)), 0);
        // A failed save leaves an empty state rather than a block of zeros.
        if (size > 0 && !container_->SaveState(containerState_.data(), size)) containerState_.clear();
        containerStatePending_ = false;
    }
    if (viewer_ && pageData_.previewBitmap) DrawPreviewInto(pageData_.previewBitmap);
    // Written last, so the caller's name changes only when the dialog really ends with OK.
    if (name_) *name_ = pageData_.name;
    CQFDialogAndContainer::OnOK();
}

void CMatSelectorMainDlg::DrawPreviewInto(Gdiplus::Bitmap* bitmap) {
    if (!pageData_.record) return;
    // The picture is drawn from the record, not copied from the control's window; the feature
    // setting picks the drawing method.
    qornvis::qvhMaterialWrapper wrapper(*pageData_.record);
    const int32_t feature = kFeatureSwatchPreview;
    if (IsFeatureEnabled(&feature))
        wrapper.DrawPreview(kPreviewKind, bitmap);
    else
        wrapper.DrawPreviewObjects(pageData_.hasPreviewObject, kPreviewKind, bitmap);
}

void CMatSelectorMainDlg::OnCancel() {
    // Without live editing the caller's objects were never touched, so there is nothing to put
    // back.
    if (!objects_.empty() && holder_ && startingMaterial_) {
        for (Object_* object : objects_)
            if (object) ReplaceObjectMaterial(object, *holder_, startingMaterial_);
        if (*holder_) QVReleaseMaterial(holder_);
        *holder_ = startingMaterial_;
        // One reference for the holder; the dialog keeps its own to the starting material until
        // the destructor releases it.
        QVMaterialAddRef(static_cast<LoadedPart_*>(startingMaterial_));
    }
    CQFDialogAndContainer::OnCancel();
}

namespace {

matselector::LoadChoicePicker& LoadPicker() {
    // Held in a function so that it exists before its first use, even during start-up of other
    // source files.
    static matselector::LoadChoicePicker picker = nullptr;
    return picker;
}

[[maybe_unused]] const bool kLoadPickerReset = [] {
    // Registered at start-up, so a picker set by one test does not carry over into the next.
    platform::testing::RegisterReset([] { LoadPicker() = nullptr; });
    return true;
}();

} // namespace

void matselector::testing::SetLoadChoicePicker(LoadChoicePicker picker) {
    // While a picker is set, OnLoadFromDatabase calls it instead of opening the database dialog.
    LoadPicker() = picker;
}

void CMatSelectorMainDlg::OnLoadFromDatabase() {
    CString display;
    const int32_t chosen =
        LoadPicker() ? LoadPicker()(pageData_.database, &loadedName_, &display)
                     : RunMaterialDBOpenDialog(this, pageData_.database, loadedName_, display, false);
    // Any result but 1 ends here, before the record or the page data has been changed.
    if (chosen != 1) return;
    Material_* material = nullptr;
    if (FAILED(LoadMaterial(loadedName_, &material)) || !material) return;
    MaterialRecord* loaded = nullptr;
    GetMaterialRecord(material, &loaded);
    // The record is a separate copy, freed below, so the material can go as soon as it has been
    // read.
    QVReleaseMaterial(&material);
    if (!loaded) return;
    if (MaterialRecord* record = pageData_.record) {
        // The working record is emptied and refilled in place, because the caller and the pages
        // hold pointers to it.
        ClearMaterialRecord(record);
        CopyMaterialRecord(loaded, record);
        // The loaded switches replace the ones the run started with, or OK would put those back.
        TakeTemplateSwitches(record);
    }
    // Must come before UpdatePageAvailability: a stale objectTextureOn of false would make that
    // call delete the model name just loaded.
    LoadFromRecord(loaded);
    FreeMaterialRecord(&loaded);
    pageData_.name = display;
    UpdatePageAvailability(nullptr);
    ApplyMaterialToPreview();
    // Loading also accepts the dialog. The command is posted, so OnOK runs after this handler has
    // returned.
    PostMessage(WM_COMMAND, IDOK, 0);
}

void CMatSelectorMainDlg::OnSaveToDatabase() {
    SaveSelectorMaterial(this, pageData_.database, pageData_.record, viewer_ != nullptr,
                         pageData_.hasPreviewObject);
}

void CMatSelectorMainDlg::OnClose() {
    // Closing the window counts as cancelling, so live edits on the caller's objects are undone as
    // well.
    OnCancel();
}

void CMatSelectorMainDlg::OnDestroy() {
    // A modal end destroys the window without the base's DestroyWindow: the parts go here then.
    DestroyPages();
    // The pages go first, since they hold the control's pointers through the page data; the base
    // class follows when both are gone.
    DetachViewerControl();
    CQFDialogAndContainer::OnDestroy();
}

HBRUSH CMatSelectorMainDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The base runs first, so that the colour set below is not overwritten by it.
    HBRUSH brush = CQFDialogAndContainer::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(kWarningLabel) && pDC)
        pDC->SetTextColor(kWarningColour);
    return brush;
}

void CMatSelectorMainDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
    CQFDialogAndContainer::OnGetMinMaxInfo(info);
    // Windows sends this message while the window is still being created, when there is no handle
    // to measure.
    if (minWidth_ <= 0 || minHeight_ <= 0 || !m_hWnd) return;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The minimum is meant for the client area, so the frame is added: with a minimum of 400, a
    // window 516 wide and a client area 500 wide, the limit is 416.
    info->ptMinTrackSize.x = minWidth_ + window.Width() - client.Width();
    info->ptMinTrackSize.y = minHeight_ + window.Height() - client.Height();
}

// --- The template container, when the template pages are built in

CWnd* CMatSelectorMainDlg::TemplateWindow() const {
    return pages_.templateContainer;
}

void CMatSelectorMainDlg::UpdateTemplateControls() {
    // UpdatePageAvailability calls this after each change of the switches, also when the template
    // pages were never made.
    if (pages_.templateContainer && pages_.templateContainer->m_hWnd)
        pages_.templateContainer->UpdateTemplateControls();
}

void CMatSelectorMainDlg::UpdateTemplateAlternativeMode() {
    if (pages_.templateContainer && pages_.templateContainer->m_hWnd)
        pages_.templateContainer->UpdateAlternativeMode();
}

void CMatSelectorMainDlg::DestroyTemplateContainer() {
    if (pages_.templateContainer) {
        // The window is destroyed before the object is deleted, as with the other pages.
        if (pages_.templateContainer->m_hWnd) pages_.templateContainer->DestroyWindow();
        delete pages_.templateContainer;
    }
    pages_.templateContainer = nullptr;
}

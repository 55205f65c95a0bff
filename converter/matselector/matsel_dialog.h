// The material selector's modal dialog: a page container with the settings pages on the left, the
// hosted viewer control with the live preview on the right. It owns the page data through which
// the pages edit the run's working record, keeps the preview in step with every edit, applies the
// material live to the caller's objects (and puts their starting material back on Cancel), loads a
// material from a database and saves the material into one.
#pragma once

#include "converter/matselector/material_page_data.h"
#include "converter/matselector/matselector.h"
#include "framework/dialogs/anchored_dialog.h"

#include <cstdint>
#include <vector>

class CQMTemplate;
class CQFDialogContainer;
class Material_;
class Object_;

// The preview camera as the dialog keeps it between runs: view reference point (3), eye (3), the
// tangent of half the view angle, parallel projection (16-bit boolean) and zoom, little-endian,
// 34 bytes (docs/material-selector.md).
struct SelectorCameraBlock {
    float lookAt[3] = {0, 0, 0};
    float eye[3] = {0, 0, 0};
    float tanHalfAngle = 0;
    bool parallel = false;
    float zoom = 1;
};
inline constexpr int kSelectorCameraBlockSize = 34;
void EncodeCameraBlock(const SelectorCameraBlock& block, std::vector<BYTE>* bytes);
// False (block untouched) unless the bytes are one whole block.
bool DecodeCameraBlock(const BYTE* bytes, size_t size, SelectorCameraBlock* block);
// The view state's camera part into a block (parallel off) and back (the time stays).
SelectorCameraBlock CameraBlockFromViewState(const CQMSViewState& state);
void ViewStateFromCameraBlock(const SelectorCameraBlock& block, CQMSViewState* state);

namespace matselector {
// Stands for the material database open dialog: 1 with a reference name and a display name when a
// material was chosen.
using LoadChoicePicker = int32_t (*)(CQDBDatabase* database, CString* name, CString* display);
} // namespace matselector

namespace matselector::testing {
// Replaces the open dialog of the load command for one test (reset before every test).
void SetLoadChoicePicker(LoadChoicePicker picker);
} // namespace matselector::testing

class CMatSelectorMainDlg : public CQFDialogAndContainer, public CMatSelectorDialogIF {
    DECLARE_DYNAMIC(CMatSelectorMainDlg)

public:
    static constexpr UINT kTemplateId = 19001;
    static constexpr UINT kLoadButton = 19204;
    static constexpr UINT kSaveButton = 19203;
    static constexpr UINT kRebuildSceneMessage = 0x44D; // 1101
    static constexpr UINT kTemplateContainerId = 59396;

    CMatSelectorMainDlg(MaterialRecord* record, CQDBDatabase* database, Gdiplus::Bitmap* bitmap,
                        CString* name, Object_* const* objects, int32_t count, Material_** holder,
                        CWnd* parent, CQMSCurrentViewState* viewState, int32_t mode);
    ~CMatSelectorMainDlg() override;

    // --- Used by the dialog runner
    void SetContainerState(const BYTE* bytes, int length);
    int GetContainerStateSize() const { return static_cast<int>(containerState_.size()); }
    void CopyContainerState(BYTE* buffer, int length) const;
    void SetPageFlags(uint32_t flags);
    void SetCameraFromViewState(const CQMSViewState& state);
    // False (state unchanged) when there is no camera block.
    bool GetCameraIntoViewState(CQMSViewState* state);

    // --- Used by the pages
    void UpdatePageAvailability(CQFDialogImpl* sender) override;
    void ApplyMaterialToPreview() override;
    void RemovePagesFromContainer() override;
    void AddPagesToContainer() override;
    uint32_t GetPageFlags() override { return pageFlags_; }
    int32_t GetDialogMode() override { return mode_; }

    // --- Hooks of the base, in slot order
    virtual void AttachViewerControl();
    virtual void DestroyPages();
    virtual void CreatePages(int hostingState);
    virtual void DetachViewerControl();
    virtual void FitPreview();

    // Fills the page data from a record.
    void LoadFromRecord(const MaterialRecord* record);
    void RebuildPreviewScene();
    void ApplyCameraBlock(const SelectorCameraBlock& block);

    // --- State tests and the runner read
    MaterialPageData& PageData() { return pageData_; }
    CQFDialogContainer* PageContainer() const { return container_; }
    CWnd* ViewerHost() const { return viewerHost_; }
    IWQ5Player2* Viewer() const { return viewer_; }
    player::IWQ5PlayerPrivate4* ViewerPrivate() const { return viewerPrivate_; }
    Object_* PreviewObject() const { return previewObject_; }
    const std::vector<Object_*>& LabelObjects() const { return labels_; }
    Material_* StartingMaterial() const { return startingMaterial_; }
    const std::vector<BYTE>& CurrentCameraBytes() const { return currentCamera_; }
    const std::vector<BYTE>& PendingCameraBytes() const { return pendingCamera_; }
    bool WarningShown() const { return warningShown_; }
    int InformationBoxesShown() const { return informationBoxes_; }
    const CString& ChosenDatabaseName() const { return loadedName_; }

    // The pages, null when the flags or the creator gave none.
    struct Pages {
        CQFDialogImpl* general = nullptr;
        CQFDialogImpl* colors = nullptr;
        CQFDialogImpl* mirror = nullptr;
        CQFDialogImpl* texture = nullptr;
        CQFDialogImpl* textureEffects = nullptr;
        CQFDialogImpl* bumpmap = nullptr;
        CQFDialogImpl* bumpmapEffects = nullptr;
        CQFDialogImpl* reflectionmap = nullptr;
        CQFDialogImpl* reflectionmapEffects = nullptr;
        CQMTemplate* templateContainer = nullptr;
        CQFDialogImpl* objTexture = nullptr;
        CQFDialogImpl* objTextureEffects = nullptr;
    };
    const Pages& GetPages() const { return pages_; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The base's hooks under their framework names.
    void CreateMainPart(int, int, int) override { AttachViewerControl(); }
    void DestroyContainerPart(int) override { DestroyPages(); }
    void CreateContainerPart(CQFDialogContainerIF*, int state) override { CreatePages(state); }
    void DestroyMainPart(int) override { DetachViewerControl(); }
    void OnPartsLaidOut() override { FitPreview(); }

protected:
    void OnLoadFromDatabase();
    void OnSaveToDatabase();
    void OnClose();
    void OnDestroy();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnRebuildScene(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void ForEachPage(void (*visit)(CQFDialogImpl* page, void* context), void* context);
    void ReleaseLabels();
    void TakeTemplateSwitches(MaterialRecord* record);
    void ShowWarning(bool show);
    void DrawPreviewInto(Gdiplus::Bitmap* bitmap);
    CWnd* TemplateWindow() const;
    void UpdateTemplateControls();
    void UpdateTemplateAlternativeMode();
    void DestroyTemplateContainer();

    CQFDialogContainer* container_ = nullptr;
    Pages pages_;
    CWnd* viewerHost_ = nullptr;
    IWQ5Player2* viewer_ = nullptr;
    player::IWQ5PlayerPrivate4* viewerPrivate_ = nullptr;
    MaterialPageData pageData_;
    int32_t mode_ = kMaterialModePlain;
    uint32_t pageFlags_ = MaterialPageFlags::kDefault;
    std::vector<BYTE> containerState_;
    bool containerStatePending_ = false;
    Material_* previewMaterial_ = nullptr;
    Object_* previewObject_ = nullptr;
    std::vector<Object_*> labels_;
    std::vector<Object_*> objects_;
    Material_** holder_ = nullptr;
    Material_* startingMaterial_ = nullptr;
    CQMSCurrentViewState* viewState_ = nullptr;
    std::vector<BYTE> pendingCamera_;
    std::vector<BYTE> currentCamera_;
    bool cameraRestored_ = false;
    CString* name_ = nullptr;
    CString loadedName_;
    bool warningShown_ = false;
    int informationBoxes_ = 0;
};

// The converter's document window: an MDI child frame whose view hosts WQ5Player's viewer control
// as its 3D display. The control comes from the wq5Player.ocx beside the program, without any
// registration, and runs on the converter's own engine; its mouse and message traffic reaches the
// view through the control's private sink.
#pragma once

#include "api/wrappers/loaded_objects.h"
#include "api/wrappers/qvh_wrappers.h"
#include "converter/matselector/matselector.h"
#include "framework/frames/child_frame.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/occ.h"
#include "player/control/interfaces.h"
#include "player/control/private.h"

#include <cstdint>
#include <memory>
#include <vector>

class Cwq5ConvDoc;
class Cwq5ViewOptionsExpl;
class CExtLampNoCB;
class Light_;

// The window that becomes the control's window; no behaviour of its own.
class CPlayerWnd : public CWnd {};

// Creates the viewer control from the control file beside the program inside hostWindow and wires
// its site into the container; false when the control cannot be made. When no site can be made the
// control is released and the answer is false, so that the caller falls back.
bool CreateViewerControl(CWnd* hostWindow, CWnd* parent, COleControlContainer* container);
// A site for the control: the host window's own factory first, else the module's default one.
COleControlSite* CreateViewerSite(CWnd* hostWindow, COleControlContainer* container);
// The control file's path: the program's folder and "wq5Player.ocx".
std::string ViewerControlPath();

class Cwq5ConvChildView : public CView, public CQMSCurrentViewState, public player::IWQ5PlayerPrivate4Events {
    DECLARE_DYNCREATE(Cwq5ConvChildView)

public:
    Cwq5ConvChildView();
    ~Cwq5ConvChildView() override;

    IWQ5Player2* GetPlayer() const { return player_; }
    player::IWQ5PlayerPrivate4* GetPrivate() const { return private_; }
    // The fallback text window when the view has no control, else null.
    CWnd* GetFallbackWindow() const { return fallback_.m_hWnd ? const_cast<CWnd*>(&fallback_) : nullptr; }
    CWnd* GetPlayerWindow() { return &playerWindow_; }
    float GetReflectionStrength() const { return reflectionStrength_; }

    // Shows the document's displayed objects in the control.
    void ShowDocumentObjects();
    // The colour textures the objects' materials name but could not load are told in the status
    // bar and the trace (file names, each once); the materials show their colours there.
    void NoteMissingTextures(const qornvis::CQVLoadedObjects& list);
    const std::vector<std::string>& MissingTextures() const { return missingTextures_; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    // The print commands print one page: the picture the view shows, as large as the page's
    // drawing area allows with the view's proportions, centred on it.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // Where the view's picture goes on a page of that drawing area.
    RECT PrintedPictureRect(const RECT& page) const;

    // The sink.
    bool OnLeftButtonDown(POINT point, const player::PickResult& pick) override;
    bool OnRightButtonDown(POINT point, const player::PickResult& pick) override;
    bool OnDoubleClick(POINT point, const player::PickResult& pick) override;
    bool FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool PickWholeObjects(POINT point) override;

    // The material selector's view state.
    bool GetCurrentViewState(CQMSViewState* state) override;
    bool GetStoredViewState(CQMSViewState* state) override;
    void StoreViewState(const CQMSViewState* state) override;

    // Whether the last picked part shares its material with other parts of its object (the
    // context menu then offers to separate it). The material commands set it.
    bool pickedPartSharesMaterial = false;
    // Runs the separate-material operation for the context menu's command: after the question,
    // the last picked part gets a copy of its material of its own.
    virtual void SeparateMaterial();

    // --- Display, materials and lights
    // Hands the list's objects to the control.
    void ShowObjects(qornvis::CQVLoadedObjects& list, bool keep);
    // Hands the file's light sets (may be null) and the host lights to the control.
    void ShowLights(const std::vector<std::vector<Light_*>>* sets, const std::vector<Light_*>& lights);
    // Gives a part (or every part sharing its material, see the options panel) a material, on the
    // written and the displayed object.
    void ApplyMaterial(int32_t object, int32_t part, const qornvis::qvhMaterialWrapper& material,
                       bool singleSlot);
    void SelectAndRedraw(int32_t object, int32_t part, bool reset);
    // The light dialog on the light chosen in the light list.
    void EditLight();
    // Writes the objects into the program's temporary object folder and shows that file.
    void ShowAsObjectFile();
    // Shows the light list in the main frame's toolbar slot.
    void PlaceLightCombo();

    // The document's written and displayed lists; null without a loaded document.
    qornvis::CQVLoadedObjects* WrittenList() const;
    qornvis::CQVLoadedObjects* DisplayedList() const;
    Cwq5ViewOptionsExpl* GetOptionsPanel() const { return optionsPanel_.get(); }
    CExtLampNoCB* GetLightCombo() const { return lightCombo_.get(); }
    int32_t GetSelectedLight() const { return selectedLight_; }
    int32_t GetCurrentLightSet() const { return currentLightSet_; }
    bool HasLastPick() const { return lastPick_.valid; }
    void SetLastPick(int32_t object, int32_t part);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

private:
    int OnCreate(LPCREATESTRUCTA create);
    void OnDestroy();
    void OnSize(int cx, int cy);
    void FocusPlayer();
    void ReleaseInterfaces();

    CPlayerWnd playerWindow_;
    CWnd fallback_;
    IWQ5Player2* player_ = nullptr;
    player::IWQ5PlayerPrivate4* private_ = nullptr;
    void DestroyPanels();
    bool LightComboShown() const;
    bool CurrentPart(int32_t* object, int32_t* part) const;
    // Whether the frame holds a viewer interface; without a converter main frame, whether the
    // view has its control.
    bool HasViewerInterface() const;
    bool RunCommand(UINT command);
    // The print commands from the menus and the toolbar: the print and the print preview of the
    // view, offered while the view has its control.
    bool RoutePrintCommand(UINT command, int code, void* extra);
    bool UpdateCommand(UINT command, CCmdUI* ui);
    Cwq5ConvDoc* LoadedDocument() const;

    std::vector<std::string> missingTextures_;
    std::unique_ptr<Cwq5ViewOptionsExpl> optionsPanel_;
    std::unique_ptr<CExtLampNoCB> lightCombo_;
    int32_t selectedLight_ = 0;
    int32_t currentLightSet_ = 0;
    struct LastPick {
        bool valid = false;
        int32_t object = -1;
        int32_t part = -1;
        qornvis::qvhMaterialWrapper material = qornvis::qvhMaterialWrapper::Empty();
    } lastPick_;
    bool busy_ = false;
    bool pickWithPart_ = false;
    float reflectionStrength_ = 0.15f;
    RECT createRect_{};
    std::unique_ptr<CQMSViewState> storedState_;
};

class Cwq5ConvChildFrame : public CQFChildFrame {
    DECLARE_DYNCREATE(Cwq5ConvChildFrame)

public:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

protected:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
};

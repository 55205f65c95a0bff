// The converter's MDI main frame: status bar, toolbar 5705 and the "MatDB" bar on the right that
// shows the conversion material database; its commands run the conversion option dialogs, the
// conversion of one file or of a folder tree, and the creation of database materials. CNoContainer
// is the small dialog container of that bar.
#pragma once

#include "converter/app/conv_view_host.h"
#include "converter/drivers/conversion_drivers.h"
#include "framework/dialogs/dialog_container_if.h"
#include "framework/frames/main_frame.h"
#include "framework/hierarchy/hierarchy.h"
#include "platform/mfc/bars.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct IWQ5Player2;
class AllGlobals_;
class CQFToolbar;
class Cwq5MatHierarchyViewer;
class Cwq5QMSDialogCreator;
namespace player {
struct IWQ5PlayerPrivate4;
}
namespace qornvis {
class qvhMaterialWrapper;
}

// Up to two attached pages stacked vertically (each with half of the height left under the top
// window), an optional top window above them, or one single child that fills the whole bar.
class CNoContainer : public CControlBar, public CQFDialogContainerIF {
    DECLARE_DYNAMIC(CNoContainer)

public:
    static constexpr int kReportedWidth = 150;
    static constexpr int kReportedHeight = 200;
    static constexpr int kBaseWidth = 200;

    CNoContainer();
    ~CNoContainer() override;

    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The same window again changes nothing; null removes the top window.
    void SetTopWindow(CWnd* window);
    CWnd* GetTopWindow() const { return top_; }
    // The bar owns the single child from now on (null: none).
    void SetSingleChild(CWnd* child);
    CWnd* GetSingleChild() const { return single_.get(); }
    CWnd* GetPage(int index) const { return index == 0 ? first_ : index == 1 ? second_ : nullptr; }
    // Places the windows for a client area of cx by cy.
    void Layout(int cx, int cy);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

    // The dialog container: attach takes the first free place of the two, insert is refused, the
    // group forms answer true and do nothing, everything else does nothing.
    CWnd* GetContainerWnd() override { return this; }
    int GetStateSize() override { return 0; }
    bool SaveState(void*, int) override { return false; }
    bool RestoreState(const void*, int) override { return false; }
    void EnableLayout(bool) override {}
    void SetDropTargetMode(int) override {}
    void SetFloatHandler(CQFDialogContainerFloatIF*) override {}
    void FloatDialog(CWnd*, int, uint32_t, int, int, int, int, int, CWnd*, void*) override {}
    bool AddDialog(int id, CWnd* window, uint32_t flags, void* placement, int titleId) override;
    bool InsertDialog(int, int, CWnd*, uint32_t, void*, int) override { return false; }
    bool AddDialogAsTab(int, int, CWnd*, uint32_t, void*, int) override { return true; }
    bool AddDialogEx(CQFDialogFactoryIF*, int, CWnd*, uint32_t, void*, int) override { return true; }
    bool InsertDialogEx(CQFDialogFactoryIF*, int, int, CWnd*, uint32_t, void*, int) override { return false; }
    bool AddDialogAsTabEx(CQFDialogFactoryIF*, int, int, CWnd*, uint32_t, void*, int) override {
        return false;
    }
    int IndexOfWnd(CWnd*) override { return 0; }
    int IndexOfId(int) override { return 0; }
    void EnumDialogsWithTitle(int, CQFDialogEnumIF*) override {}
    int GetPageCount() override { return 0; }
    int GetTitleIdOfWnd(CWnd*) override { return 0; }
    bool SetTitleIdOfWnd(CWnd*, int) override { return false; }
    int GetIdOfWnd(CWnd*) override { return 0; }
    bool RemoveDialog(CWnd*) override { return false; }
    bool DeleteDialog(CWnd*) override { return false; }
    bool ReplaceDialogWnd(CWnd*, CWnd*) override { return false; }
    bool ExpandDialogByWnd(CWnd*, bool) override { return false; }
    bool ExpandDialog(int, bool) override { return false; }
    bool OpenDialog(int) override { return false; }
    bool OpenDialogByWnd(CWnd*) override { return false; }
    bool ShowDialogByWnd(CWnd*, bool) override { return false; }
    bool ShowDialog(int, bool) override { return false; }
    bool IsDialogShownByWnd(CWnd*, bool) override { return false; }
    bool IsDialogShown(int, bool) override { return false; }
    void SetDialogHeightByWnd(CWnd*, int) override {}
    void SetDialogHeight(int, int) override {}
    bool SetDialogFlagsByWnd(CWnd*, uint32_t, uint32_t) override { return false; }
    bool SetDialogFlags(int, uint32_t, uint32_t) override { return false; }
    uint32_t GetDialogFlagsByWnd(CWnd*) override { return 0; }
    int GetMinHeightByWnd(CWnd*) override { return 0; }
    int GetMinHeight(int) override { return 0; }
    bool IsPageExpanded(int) override { return false; }
    bool SetSideImage(UINT) override { return false; }
    int GetContentWidth(bool, bool) override { return kReportedWidth; }
    int GetContentHeight() override { return kReportedHeight; }
    bool IsDialogOnScreenByWnd(CWnd*) override { return false; }
    bool IsDialogOnScreen(int) override { return false; }
    bool SetDialogGroupKey(int, int) override { return false; }
    bool SetGroupAccordion(int, bool) override { return false; }
    bool ShowDialogAtCommand(int, UINT, bool) override { return false; }

protected:
    void OnSize(UINT type, int cx, int cy);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    CWnd* first_ = nullptr;
    intptr_t firstScope_ = 0;
    CWnd* second_ = nullptr;
    intptr_t secondScope_ = 0;
    CWnd* top_ = nullptr;
    std::unique_ptr<CWnd> single_;
};

class Cwq5ConvMainFrame : public CQFMainFrame, public Cwq5ConvViewHostIF {
    DECLARE_DYNCREATE(Cwq5ConvMainFrame)

public:
    static constexpr UINT kMaterialBarId = 2090;
    static constexpr UINT kToolbarId = 5705;
    static constexpr UINT kStatusBarId = 0xE801;
    static constexpr DWORD kStatusBarStyle = 0x50008200;
    static constexpr DWORD kMaterialBarStyle = 0x50000005;
    static constexpr int kMaterialBarWidth = 150;
    // The material tree: the database's root of type 7 named by string 549, and the viewer's
    // resource numbers.
    static constexpr uint32_t kMaterialRootType = 7;
    static constexpr int32_t kMaterialRootString = 549, kMaterialTreeId = 547, kMaterialListId = 548;

    // Commands.
    static constexpr UINT kWriteOptions = 530;
    static constexpr UINT kSingleOptions = 531;
    static constexpr UINT kConvertObject = 532;
    static constexpr UINT kConvertObjectSameFolder = 533;
    static constexpr UINT kDirectoryOptions = 534;
    static constexpr UINT kConvertDirectory = 535;
    static constexpr UINT kConvertDirectoryInPlace = 536;
    static constexpr UINT kNewMaterial = 537;
    static constexpr UINT kMaterialFromFile = 538;
    static constexpr UINT kMaterialFromClipboard = 539;
    static constexpr UINT kTextureFolders = 542;
    static constexpr UINT kMaterialSaveOptions = 561;
    static constexpr UINT kHiddenToolbarCommand = 3500;

    Cwq5ConvMainFrame();
    ~Cwq5ConvMainFrame() override;

    // The viewer control the shown view uses: the old one is released, the new one gains a
    // reference; null allowed.
    void SetViewerInterface(IWQ5Player2* player) override;
    IWQ5Player2* GetViewerInterface() override { return viewer_; }
    // Attaches the control to the engine (null detaches it) with the shared layout numbers.
    static HRESULT DetachHostEngine(player::IWQ5PlayerPrivate4* privateInterface, AllGlobals_* engine);

    CNoContainer& MaterialBar() { return materialBar_; }
    CStatusBar& StatusBar() { return statusBar_; }
    CQFToolbar* Toolbar() const { return toolbar_; }
    Cwq5MatHierarchyViewer* MaterialViewer() const { return materialViewer_; }
    // The hierarchy the material viewer shows; null without one.
    hierarchy::CHierarchy* GetMaterialHierarchy() const { return materialTree_.Get(); }
    Cwq5QMSDialogCreator* DialogCreator() const { return dialogCreator_; }

    CQFHierarchyViewer* CreateHierarchyViewer(const QFHierarchyViewerConfig& description) override;
    void WinHelp(DWORD_PTR data, UINT command = 1) override;

    // The rest of what the view asks of the frame.
    void SetPanelTopWindow(CWnd* window) override { materialBar_.SetTopWindow(window); }
    CWnd* GetToolbarWindow() override;
    bool GetToolbarSlotRect(UINT slot, RECT* rect) override;
    CWnd* ExchangeToolbarSlotWindow(UINT slot, CWnd* window) override;
    bool CreateObjectCategory() override { return createObjectCategory != 0; }
    bool AppendObjectName() override { return appendObjectName != 0; }
    hierarchy::CHierNodeBase* GetCurrentMaterialFolder() override;

    // Material-save options, for this run only.
    uint8_t createObjectCategory = 1;
    uint8_t appendObjectName = 0;

    // A file dropped on the frame opens as from the open dialog; anything that is not a regular
    // file is refused with a message.
    bool OpenDroppedFile(const std::string& path);

    // The command bodies.
    void ConvertObjectCommand(bool sameFolder);
    void ConvertDirectoryCommand(bool inPlace);
    // The target a single conversion proposes: the source with its extension replaced by ".z3q".
    static std::string ProposedTarget(const std::string& source);

    // The dialogs and drivers the commands use; tests and scripted sessions put their own answers
    // here.
    virtual bool BrowseFolder(const std::string& title, UINT flags, CString& path);
    virtual bool PickSourceFile(CString& path);
    virtual bool PickTargetFile(CString& path);
    virtual bool RunObjectConversion(const std::string& source, const std::string& target,
                                     const P3DParams& params, NetworkRoots* roots,
                                     const ConversionProgress& progress);
    virtual bool RunDirectoryConversion(const std::string& source, const std::string& target,
                                        const P3DParams& params, const ConvDirectoryOptions* options,
                                        const ConversionProgress& progress);

protected:
    bool CreateStatusLine() override;
    void CreateAppBars() override;
    bool CreateToolBars();
    void CreateDockBars();

    int OnCreate(LPCREATESTRUCTA lpcs);
    void OnDestroy();
    void OnWriteOptions();
    void OnSingleOptions();
    void OnConvertObject() { ConvertObjectCommand(false); }
    void OnConvertObjectSameFolder() { ConvertObjectCommand(true); }
    void OnDirectoryOptions();
    void OnConvertDirectory() { ConvertDirectoryCommand(false); }
    void OnConvertDirectoryInPlace() { ConvertDirectoryCommand(true); }
    void OnNewMaterial();
    void OnMaterialFromFile();
    void OnMaterialFromClipboard();
    void OnUpdateMaterialFromClipboard(CCmdUI* pCmdUI);
    void OnTextureFolders();
    void OnMaterialSaveOptions();
    void OnToggleToolbar();
    void OnUpdateToolbar(CCmdUI* pCmdUI);
    void OnUpdateHidden(CCmdUI* pCmdUI);
    LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool EditAndSaveMaterial(qornvis::qvhMaterialWrapper& material);
    void CreateMaterialViewer();
    hierarchy::CHierNodeBase* CurrentMaterialFolder();
    void CreateDialogCreator();
    void DeleteDialogCreator();

    CStatusBar statusBar_;
    CNoContainer materialBar_;
    Cwq5MatHierarchyViewer* materialViewer_ = nullptr;
    Cwq5QMSDialogCreator* dialogCreator_ = nullptr; // owned
    CQFToolbar* toolbar_ = nullptr;
    IWQ5Player2* viewer_ = nullptr;
    std::map<UINT, CWnd*> slotWindows_;
    hierarchy::CRef<hierarchy::CHierarchy> materialTree_;
};

// The converter's main frame, when it is the application's main window; else null.
Cwq5ConvMainFrame* GetConverterMainFrame();

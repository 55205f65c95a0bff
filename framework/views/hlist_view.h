// CHListView: the content half of the folder browser. It lists the sub-folders and objects of one
// folder of a hierarchy (or, in flat mode, the objects of the whole hierarchy), keeps in step with
// the hierarchy's notifications, navigates (root, up, back and forward through CHLVHistory),
// accepts symbols, tiles and materials that other windows of this process drop on it, and can be
// connected to one client that follows the activated rows (CHListViewConnection). CAskSaveNameDlg
// asks the name of a dropped tile or material.
#pragma once

#include "framework/controls/browser/hlv_history.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/views/items/node_constructors.h"
#include "framework/views/list_views.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CHListView;
class CQORNSaverInterface;

namespace framework::views {
// The browser's commands; each text is the string of the same number.
constexpr UINT kRootCommand = 2121;
constexpr UINT kUpCommand = 2122;
constexpr UINT kNewFolderCommand = 2154;
constexpr UINT kNewObjectCommand = 2155;
constexpr UINT kBackCommand = 2346;
constexpr UINT kForwardCommand = 2347;
constexpr UINT kFlatModeCommand = 2181;
constexpr UINT kCommand2224 = 2224;
constexpr UINT kConnectCommand = 2225;
constexpr UINT kDisconnectCommand = 2226;
constexpr UINT kCommand2241 = 2241;
constexpr UINT kExtraCommandFirst = 2370;
constexpr UINT kSymbolNotAddedMessage = 2151;
constexpr UINT kNameColumnText = 2333;
// The feature that turns the history on.
constexpr int32_t kHistoryFeature = 5;
} // namespace framework::views

// What the list view needs of the list frame that holds it: the partner tree's navigation and
// whether the frame has its own toolbar.
class CHListViewFrame {
public:
    virtual bool CanGoRoot() = 0;
    virtual bool CanGoUp() = 0;
    virtual void GoRoot() = 0;
    virtual void GoUp() = 0;
    virtual bool HasOwnToolbar() = 0;

protected:
    ~CHListViewFrame() = default;
};

// A tile or material dropped on the list: it writes itself through the folder's saver into a
// buffer that it frees again, and draws its picture.
class CHLVDropData {
public:
    virtual bool Write(uint8_t*& buffer, uint32_t& size, CQORNSaverInterface* saver) = 0;
    virtual void FreeBuffer(uint8_t* buffer) = 0;
    // A new picture of the size, or null.
    virtual Gdiplus::Bitmap* GetPicture(int width, int height) = 0;

protected:
    ~CHLVDropData() = default;
};

class IHListViewConnection;

// The one external client a list view can be connected to.
class CHListViewClient {
public:
    virtual void Release() = 0;
    virtual void Attach(IHListViewConnection* connection) = 0;
    virtual void OnClosing(bool notify) = 0;

protected:
    ~CHListViewClient() = default;
};

class IHListViewConnection {
public:
    virtual void CloseAndDelete() = 0;
    virtual void Attach() = 0;
    virtual void Close(bool notify) = 0;
    virtual void OnNodeActivated(bool flag, hierarchy::CHierNodeBase* node) = 0;
    virtual ~IHListViewConnection() = default;
};

class CHListViewConnection : public IHListViewConnection {
public:
    // Takes over the caller's reference to the client.
    CHListViewConnection(CHListView* view, CHListViewClient* client) : view_(view), client_(client) {}
    ~CHListViewConnection() override;
    void CloseAndDelete() override;
    void Attach() override;
    void Close(bool notify) override;
    void OnNodeActivated(bool flag, hierarchy::CHierNodeBase* node) override;
    CHListViewClient* GetClient() const { return client_; }

private:
    CHListView* view_;                   // not owned; cleared when the connection closes
    CHListViewClient* client_ = nullptr; // one reference, given back when the connection closes
};

class CAskSaveNameDlg : public CQFDialogImpl {
public:
    static constexpr UINT kTemplate = 2168;
    static constexpr UINT kNameField = 2180;

    CAskSaveNameDlg(CString& name, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnNameChanged();
    DECLARE_MESSAGE_MAP()

private:
    CString& name_;
};

class CHListView : public CItemListView, public CHLVHistoryView {
public:
    // The constructor makes the rows' items (a reference is taken); report: details view; edge:
    // the thumbnails' square edge in pixels, 0 for the large thumbnail size.
    CHListView(CNodeConstrInterface* constructor, bool report, int edge);
    ~CHListView() override;

    // --- CItemListView
    void Clear() override;
    void Initialize() override;
    bool GetOverlayImages(int (&overlays)[4], bool& inLarge, bool& inSmall) override;
    void InsertColumns() override;
    void ConnectToolbar(intptr_t bandKey) override;
    void ShowBackgroundMenu(CWnd* window, int x, int y) override;
    void OnUpdateViewMode(CCmdUI* command) override;
    // Rows get their picture when the control first shows them, not when they are inserted.
    int InsertItem(CListViewItem* item, int row, bool ticked) override;
    void OnGetDispInfo(NMHDR* info, LRESULT* result) override;
    int AddImage(bool large, Gdiplus::Image* picture, Gdiplus::ARGB background, bool ignored, int width,
                 int height) override;

    // --- Own operations
    virtual void SelectAfterFill(hierarchy::CHierNodeBase* node, const std::vector<CListViewItem*>& folders,
                                 const std::vector<CListViewItem*>& objects, bool select,
                                 hierarchy::CHierNodeBase* selectNode);
    virtual bool BeforeShowNode(bool notify, hierarchy::CHierNodeBase* node, bool select,
                                hierarchy::CHierNodeBase* selectNode);
    virtual void SelectItem(CListViewItem* item, bool select);
    virtual void SetConstructor(CNodeConstrInterface* constructor);
    virtual bool ShowNode(bool notify, hierarchy::CHierNodeBase* node, bool select,
                          hierarchy::CHierNodeBase* selectNode);
    virtual void SetPending(hierarchy::CHierNodeBase* node, bool select,
                            hierarchy::CHierNodeBase* selectNode);
    virtual int ApplyPending(hierarchy::CHierNodeBase* node, bool select,
                             hierarchy::CHierNodeBase* selectNode);
    virtual void OnNodeActivated(bool flag, hierarchy::CHierNodeBase* node);
    virtual void EnsureSelectionVisible();
    virtual void SetAcceptsSymbols(bool value, bool threeD);
    virtual bool AcceptsSymbols(bool threeD);
    virtual bool AddSymbol(hierarchy::CModelSourceInterface* data, bool threeD);
    virtual void SetAcceptsTiles(int32_t value) { acceptsTiles_ = value; }
    virtual int32_t AcceptsTiles();
    virtual bool AddTile(CHLVDropData* data) { return AddDroppedObject(data); }
    virtual void SetAcceptsMaterials(bool value) { acceptsMaterials_ = value; }
    virtual bool AcceptsMaterials();
    virtual bool AddMaterial(CHLVDropData* data) { return AddDroppedObject(data); }
    virtual bool AddSymbolToFolder(hierarchy::CModelSourceInterface* data, bool threeD,
                                   hierarchy::CHierNodeBase* folder);
    hierarchy::CHierNodeBase* GetSelectedNode() override;
    hierarchy::CHierNodeBase* GetCurrentNode() override { return current_.Get(); }
    virtual void AppendViewCommands(HMENU menu);
    virtual bool ExecuteViewCommand(UINT id);
    // The enabling (and tick) rule of a command of the browser.
    virtual void UpdateViewCommand(CCmdUI* command);
    virtual void ListObjects(hierarchy::CHierNodeBase* node, std::vector<CListViewItem*>& items);
    virtual void ListFolders(hierarchy::CHierNodeBase* node, std::vector<CListViewItem*>& items);
    virtual void RecordHistory(bool notify, hierarchy::CHierNodeBase* node, bool select,
                               hierarchy::CHierNodeBase* selectNode);
    virtual void RecordActivation(bool flag, hierarchy::CHierNodeBase* node);
    virtual CHLVHistory* CreateHistory() { return new CHLVHistory(this); }
    virtual bool UsesSorting() { return false; }
    virtual int CompareItems(CListViewItem* a, CListViewItem* b);
    virtual void OnNodeAdded(hierarchy::CHierNodeBase* node);
    virtual void OnNodeRemoved(hierarchy::CHierNodeBase* node, hierarchy::CHierNodeBase* parent);
    virtual void OnNodeMoved(hierarchy::CHierNodeBase* node, hierarchy::CHierNodeBase* oldParent,
                             hierarchy::CHierNodeBase* newParent);
    // Takes over the caller's reference to the client; false without one.
    virtual bool Connect(CHListViewClient* client);
    virtual IHListViewConnection* GetConnection() { return connection_; }
    virtual void Disconnect();
    virtual void OnConnectionClosed() { connection_ = nullptr; }

    // --- CHLVHistoryView
    int NavigateFromHistory(hierarchy::CHierNodeBase* folder) override;
    // --- CItemListHost
    hierarchy::CHierNodeBase* GetLastAddedNode() override { return lastAdded_; }
    void ClearLastAddedNode() override { lastAdded_ = nullptr; }

    CNodeConstrInterface* GetConstructor() const { return constructor_.Get(); }
    bool IsFlatMode() const { return flat_; }
    CHLVHistory* GetHistory() const { return history_.get(); }
    // The history, made on first use.
    CHLVHistory* History();
    // The list frame that holds the view, when it is one.
    CHListViewFrame* GetFrame();

protected:
    LRESULT OnTargetOk(WPARAM, LPARAM) { return 1; }
    LRESULT OnAddSymbolOk(WPARAM, LPARAM) { return AcceptsSymbols(false) ? 1 : 0; }
    LRESULT OnAddSymbol3DOk(WPARAM, LPARAM) { return AcceptsSymbols(true) ? 1 : 0; }
    LRESULT OnAddTileOk(WPARAM, LPARAM) { return AcceptsTiles(); }
    LRESULT OnAddMaterialOk(WPARAM, LPARAM) { return AcceptsMaterials() ? 1 : 0; }
    LRESULT OnAddSymbolMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnAddSymbol3DMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnAddTileMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnAddMaterialMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetConstructorMessage(WPARAM wParam, LPARAM lParam);
    void OnFlatModeCommand() { ExecuteViewCommand(framework::views::kFlatModeCommand); }
    void OnUpdateFlatMode(CCmdUI* command) { UpdateViewCommand(command); }
    LRESULT OnSizeList(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // AddTile and AddMaterial: a named object of the dropped bytes in the shown folder.
    bool AddDroppedObject(CHLVDropData* data);
    void InsertCollected(CListViewItem* item, std::vector<CListViewItem*>& items);
    // Deletes every row and the row pictures with them; the overlays stay.
    void DeleteRows();

private:
    hierarchy::CRef<CNodeConstrInterface> constructor_;
    hierarchy::CRef<hierarchy::CHierNodeBase> current_;
    bool flat_ = false;
    bool shownSincePending_ = false;
    hierarchy::CRef<hierarchy::CHierNodeBase> pending_;
    bool pendingSelect_ = false;
    hierarchy::CRef<hierarchy::CHierNodeBase> pendingSelectNode_;
    bool accepts2D_ = false;
    bool accepts3D_ = false;
    bool acceptsMaterials_ = false;
    int32_t acceptsTiles_ = 0;
    std::unique_ptr<CHLVHistory> history_;
    hierarchy::CHierNodeBase* lastAdded_ = nullptr;
    IHListViewConnection* connection_ = nullptr; // owned
    std::optional<bool> behaviour250_;
    int keptImages_ = 0; // the pictures in the lists before any row: the overlays
    bool deferPictures_ = false;
};

// CQFMultiDlgContainer: the dialog container of the main frame. It is not a window: it presents one
// CQFDialogContainerIF to the application and spreads the dialogs over the docked container bar,
// the floaters, the selector bar and the selector floaters. It keeps groups of floaters whose open
// member is remembered per toolbar configuration (user chunk (1, 2)), fills the main frame's menus
// of floaters and docked pages, and saves and restores the whole arrangement.
#pragma once

#include "framework/controls/toolbar/user_chunk_clients.h"
#include "framework/dialogs/arrangement_block.h"
#include "framework/dialogs/dialog_add_hooks.h"
#include "framework/dialogs/dialog_container_bar.h"
#include "framework/dialogs/float_frame.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CFrameWnd;
class CQFDialogContainerSelectorBarBase;
class CQFDialogSelectorFloater;

// The pages of a container as the arrangement keeps them: a plain page gives one reference, a tab
// group one per tab and its own last field.
std::vector<QFArrangeBand> ArrangeBandsOf(const std::vector<QFPageRecord>& pages);

// Floaters that show one member at a time; which one is open is remembered per configuration.
struct QFFloaterGroup {
    std::vector<CQFDlgContFloatFrame*> floaters; // not owned
    std::map<int, int> entries;                  // configuration index -> dialog id (0: none open)
    uint8_t flag = 0;                            // the group's accordion flag
};

class CQFMultiDlgContainer : public CQFDialogContainerIF,
                             public CQFTBCUserChunkClient,
                             public CQFDialogContainerFloatIF,
                             public CQFFloaterOwnerIF {
public:
    static constexpr UINT kPageCommandFirst = 2700;
    static constexpr UINT kFloaterCommandFirst = 2800;
    static constexpr UINT kFloaterMenuItem = 2026;
    static constexpr UINT kPageMenuItem = 2407;
    static constexpr intptr_t kChunkGroup = 1;
    static constexpr int32_t kGroupsChunk = 2;
    static constexpr int32_t kUnusedChunk = 3;
    static constexpr int32_t kSelectorChunk = 4;
    static constexpr int kChunkVersion = 1;
    static constexpr int kChunkHeaderSize = 8;

    // Where an add puts a dialog: the docked container, the floater of its group, the selector
    // bar, the selector floater, the sub-property floater, or nowhere new (only shown when held).
    enum Placement {
        kDocked = 0,
        kFloater = 1,
        kSelectorBar = 2,
        kSelectorFloater = 3,
        kSubProperty = 4,
        kExistingOnly = 5
    };

    explicit CQFMultiDlgContainer(int barId);
    virtual ~CQFMultiDlgContainer();
    CQFMultiDlgContainer(const CQFMultiDlgContainer&) = delete;
    CQFMultiDlgContainer& operator=(const CQFMultiDlgContainer&) = delete;

    // Registers chunks (1, 2), (1, 3) and (1, 4) with the toolbar manager; once, before Create.
    void RegisterUserChunks();
    bool Create(CFrameWnd* parent, UINT containerId, DWORD containerStyle);

    // --- CQFDialogContainerIF
    CWnd* GetContainerWnd() override { return &bar_; }
    int GetStateSize() override { return bar_.GetStateSize(); }
    bool SaveState(void* buffer, int size) override { return bar_.SaveState(buffer, size); }
    bool RestoreState(const void* buffer, int size) override { return bar_.RestoreState(buffer, size); }
    void EnableLayout(bool enable) override;
    void SetDropTargetMode(int mode) override;
    void SetFloatHandler(CQFDialogContainerFloatIF*) override {}
    void FloatDialog(CWnd* window, int id, uint32_t flags, int x, int y, int width, int height, int titleId,
                     CWnd* parent, void* placement) override;
    // The placement argument of the add operations points at an int (null: placement 0).
    bool AddDialog(int id, CWnd* window, uint32_t flags, void* placement, int titleId) override;
    bool InsertDialog(int position, int id, CWnd* window, uint32_t flags, void* placement,
                      int titleId) override;
    bool AddDialogAsTab(int anchorId, int id, CWnd* window, uint32_t flags, void* placement,
                        int titleId) override;
    bool AddDialogEx(CQFDialogFactoryIF* factory, int id, CWnd* window, uint32_t flags, void* placement,
                     int titleId) override;
    bool InsertDialogEx(CQFDialogFactoryIF* factory, int position, int id, CWnd* window, uint32_t flags,
                        void* placement, int titleId) override;
    bool AddDialogAsTabEx(CQFDialogFactoryIF* factory, int anchorId, int id, CWnd* window, uint32_t flags,
                          void* placement, int titleId) override;
    int IndexOfWnd(CWnd* window) override;
    int IndexOfId(int id) override;
    void EnumDialogsWithTitle(int titleId, CQFDialogEnumIF* callback) override;
    int GetPageCount() override { return bar_.GetPageCount(); }
    int GetTitleIdOfWnd(CWnd* window) override;
    bool SetTitleIdOfWnd(CWnd* window, int titleId) override;
    int GetIdOfWnd(CWnd* window) override;
    bool RemoveDialog(CWnd* window) override;
    bool DeleteDialog(CWnd* window) override;
    bool ReplaceDialogWnd(CWnd* oldWindow, CWnd* newWindow) override;
    bool ExpandDialogByWnd(CWnd* window, bool expand) override;
    bool ExpandDialog(int id, bool expand) override;
    bool OpenDialog(int id) override;
    bool OpenDialogByWnd(CWnd* window) override;
    bool ShowDialogByWnd(CWnd* window, bool show) override;
    bool ShowDialog(int id, bool show) override;
    bool IsDialogShownByWnd(CWnd* window, bool evenCollapsed) override;
    bool IsDialogShown(int id, bool evenCollapsed) override;
    void SetDialogHeightByWnd(CWnd* window, int height) override;
    void SetDialogHeight(int id, int height) override;
    bool SetDialogFlagsByWnd(CWnd* window, uint32_t mask, uint32_t bits) override;
    bool SetDialogFlags(int id, uint32_t mask, uint32_t bits) override;
    uint32_t GetDialogFlagsByWnd(CWnd* window) override;
    int GetMinHeightByWnd(CWnd* window) override;
    int GetMinHeight(int id) override;
    bool IsPageExpanded(int index) override { return bar_.IsPageExpanded(index); }
    bool SetSideImage(UINT imageId) override { return bar_.SetSideImage(imageId); }
    int GetContentWidth(bool withCaptionImage, bool withoutScrollBar) override {
        return bar_.GetContentWidth(withCaptionImage, withoutScrollBar);
    }
    int GetContentHeight() override { return bar_.GetContentHeight(); }
    bool IsDialogOnScreenByWnd(CWnd* window) override;
    bool IsDialogOnScreen(int id) override;
    bool SetDialogGroupKey(int id, int key) override;
    bool SetGroupAccordion(int key, bool accordion) override;
    bool ShowDialogAtCommand(int id, UINT commandId, bool show) override;

    // --- CQFTBCUserChunkClient: (1, 2) the floater groups, (1, 3) nothing, (1, 4) the selector bar.
    bool SaveChunk(intptr_t group, int32_t id, std::vector<uint8_t>* buffer) override;
    bool RestoreChunk(intptr_t group, int32_t id, size_t size, const uint8_t* bytes) override;

    // --- CQFDialogContainerFloatIF
    void FloatPages(CQFDialogContainerIF* from, std::vector<QFPageRecord>& pages, int x, int y,
                    const RECT& rect, int returnAllowed) override;
    bool StoreExternalLayout(CQFDialogContainerIF* container, int key) override;
    bool RestoreExternalLayout(CQFDialogContainerIF* container, int key) override;

    // --- CQFFloaterOwnerIF (what the floaters and the selector bar ask)
    void RemoveFloater(CQFDlgContFloatFrmBase* frame) override;
    void AddFloater(CQFDlgContFloatFrmBase* frame) override;
    void ReturnPages(CQFDlgContFloatFrmBase* frame, std::vector<QFPageRecord>& pages, bool toSelectorBar,
                     POINT screen) override;
    void HideOtherFramesOfGroup(CQFDlgContFloatFrmBase* frame) override;
    bool FindCommandButton(UINT command, RECT* button, DWORD* alignment, RECT* frameClient) override;

    // --- The main frame's commands
    // Command 2700 + index toggles docked page index; IsPageShown gives its check mark.
    void OnShowPageCommand(int index);
    bool IsPageShown(int index);
    // Floater index (command 2800 + index), or null.
    CQFDlgContFloatFrame* GetFloater(int index);
    void EnableFloaters(bool enable);
    void OnIdleTimer();
    // Applies the groups of the configuration; true when the docked bar's visibility changed.
    bool OnToolbarSetupChanged(int configuration);
    // The arrangement block (allocated with new[]; the caller frees it) and its reading; dissolve:
    // floaters the block does not name are dissolved.
    bool SaveArrangement(uint8_t** block, size_t* size);
    bool RestoreArrangement(const uint8_t* block, size_t size, bool dissolve);
    // The selector frame's float-out button and an entry dragged off the selector bar.
    void FloatSelectorEntry(const RECT& rect);
    void DragSelectorEntry(CQFDialogContainerSelectorBarBase* bar, int index, int x, int y);
    void StartSelectorFrameTimeout();

    // --- Shared with the arrangement block
    // Selects, per group with an entry for the configuration, the floater that is open there.
    void ApplyConfiguration(int configuration);
    void RebuildMenus();
    // A floater at the rectangle (widened by 10 and heightened by the small caption + 10), with
    // drop-target mode 2 and this object as float handler; callers add it to the list.
    CQFDlgContFloatFrame* NewFloater(const RECT& rect, bool visible = true);
    // The floater for a dialog of the id's page group (a new one when none takes it); false when
    // even the docked container refused it.
    bool PlaceInFloater(int id, CWnd* window, uint32_t flags, int titleId, CQFDialogFactoryIF* factory);
    CFrameWnd* Frame() const { return frame_; }
    CQFDlgContBar& DockedBar() { return bar_; }
    CQFDialogContainer* Docked() const { return bar_.Container(); }
    CQFDialogContainerSelectorBarBase* SelectorBar() const { return selectorBar_; }
    CQFDialogSelectorFloater* SelectorFloater() const { return selectorFloater_; }
    std::vector<CQFDlgContFloatFrame*>& Floaters() { return floaters_; }
    std::map<int, QFFloaterGroup>& Groups() { return groups_; }
    // The arrangements other containers reported through StoreExternalLayout, kept as the block
    // writes them.
    std::vector<QFArrangeLayout>& ExternalLayouts() { return externalLayouts_; }
    int CurrentConfiguration() const { return configuration_; }
    bool IsRegistered() const { return registered_; }
    // The floater list index of a frame, -1 when it is not in the list.
    int FloaterIndex(const CQFDlgContFloatFrmBase* frame) const;

protected:
    // The kind of host a dialog was found in.
    enum HostKind { kNone, kInSelectorFloater, kInSelectorBar, kInFloater, kInDocked };
    struct Host {
        HostKind kind = kNone;
        CQFDialogContainer* container = nullptr; // docked, floater or selector-floater container
        CQFDlgContFloatFrmBase* frame = nullptr; // the floater (or selector floater) holding it
    };
    // The routing orders of the interface operations.
    enum Order { kOrderA, kOrderB, kOrderC, kOrderD };
    // Key: a dialog id (int) or window (CWnd*).
    template <class Key> Host FindHost(Order order, Key key);
    CQFDlgContFloatFrame* FloaterHolding(int id);
    CQFDlgContFloatFrame* FloaterHolding(CWnd* window);

    // The main frame's add hooks (the parent frame of the docked bar), or null.
    CQFDialogAddHooks* AddHooks() const;
    enum Hook { kHookAdd, kHookAsTab, kHookInsert };
    // Runs the add between the frame's before-hook (which may change the arguments or veto) and
    // its after-hook (only after success).
    bool Hooked(Hook hook, QFDialogAddArgs args, const std::function<bool(const QFDialogAddArgs&)>& add);
    bool PlaceAsTab(CQFDialogFactoryIF* factory, int anchorId, int id, CWnd* window, uint32_t flags,
                    void* placement, int titleId);
    // Shows a dialog some host already holds (creating its window first when a factory is given).
    bool ShowExisting(CQFDialogFactoryIF* factory, int id, CWnd* window, uint32_t flags);
    bool Place(CQFDialogFactoryIF* factory, int id, CWnd* window, uint32_t flags, int placement, int titleId);
    bool PlaceInSelectorFloater(CQFDialogFactoryIF* factory, int id, CWnd* window, uint32_t flags,
                                int placement, int titleId);
    // Removes an emptied floater from the list and deletes it after the current message.
    void DeleteFloaterLater(CQFDlgContFloatFrame* frame);
    void ShowFloaterOfGroup(QFFloaterGroup& group, CQFDlgContFloatFrame* frame);
    QFFloaterGroup* GroupOf(const CQFDlgContFloatFrmBase* frame, int* key = nullptr);
    bool ReadGroupsChunk(size_t size, const uint8_t* bytes);
    void WriteGroupsChunk(std::vector<uint8_t>* buffer);

    CQFDlgContBar bar_;
    std::vector<QFArrangeLayout> externalLayouts_;
    std::map<int, QFFloaterGroup> groups_;
    CQFDialogContainerSelectorBarBase* selectorBar_ = nullptr; // owned
    CQFDialogSelectorFloater* selectorFloater_ = nullptr;      // owned
    std::vector<CQFDlgContFloatFrame*> floaters_;              // owned
    CFrameWnd* frame_ = nullptr;
    int configuration_ = 0;
    bool registered_ = false;
};

// Reads a kind-2 chunk into groups of its own: false when the chunk is malformed (then nothing of
// it counts). Entries merge into existing groups only after the whole chunk passed.
bool ParseFloaterGroupsChunk(size_t size, const uint8_t* bytes, std::map<int, std::map<int, int>>* groups);

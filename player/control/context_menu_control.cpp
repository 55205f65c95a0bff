// The control's context menu: what it is built from, showing it, and the commands it carries;
// and the members of the 2D display and of subobject and logical names.
#include "engine/render/model_entries.h"
#include "engine/scene/model.h"
#include "platform/comdlg32/commdlg.h"
#include "platform/user32/menus.h"
#include "platform/win32/text.h"
#include "player/control/control.h"
#include "player/control/settings.h"
#include "player/control/small_dialogs.h"
#include "player/control/text_outputs.h"
#include "player/control/update_check.h"

#include <algorithm>

namespace player {
namespace {

constexpr DISPID kFilterDispid = 0x1B;
constexpr unsigned kStringLoadObjectTitle = 134, kStringLoadObjectFilter = 135;
constexpr unsigned kStringSaveObjectTitle = 32812, kStringSaveObjectFilter = 32813;

// The English text steps in when the string table yields nothing, so the dialogs are never without
// a title or a filter.
std::string TextOr(unsigned id, const char* english) {
    std::string text = ControlString(id);
    return text.empty() ? english : text;
}

// "a|b|c|d|" as the NUL-separated list of the common dialogs; the trail byte of a double-byte
// character is never taken for a separator.
std::string DialogFilter(const std::string& text) {
    // "a|b|" becomes a, NUL, b, NUL, NUL. The list must end with two NULs, so a text without the
    // final bar gets both here, and an empty text becomes two NULs. The result has to stay a
    // std::string, since a copy through a C string would stop at the first NUL.
    std::string filter = text;
    for (size_t i = 0; i < filter.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(filter[i])) && i + 1 < filter.size())
            ++i;
        else if (filter[i] == '|')
            filter[i] = '\0';
    }
    if (filter.empty() || filter.back() != '\0') filter += '\0';
    filter += '\0';
    return filter;
}

// VARIANT_TRUE is -1, so a plain cast of a bool would give 1 and fail comparisons with
// VARIANT_TRUE.
VARIANT_BOOL Bool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The caller owns the BSTR and frees it or hands it out. It is null only when the allocation
// fails; an empty text gives an empty but valid string.
BSTR ToBstrOf(const std::string& text) {
    const std::u16string wide = platform::win32::CodePageToUtf16(CP_THREAD_ACP, text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

} // namespace

// Returns true, with result set, when the message is dealt with here; on false the caller has to
// go on with it.
bool CPreviewCtrl::OnContextMenuMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_CONTEXTMENU) {
        // The signed macros matter: screen coordinates are negative on a monitor left of or above
        // the primary one, and the keyboard sends -1, -1.
        ShowContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        result = 0;
        return true;
    }
    // A right-button release that no drag took asks for the menu, as Windows' default procedure
    // would (the window system's does not).
    if (message == WM_RBUTTONUP && m_hWnd && !MaterialDragModeOn()) {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The button message carries client coordinates, WM_CONTEXTMENU screen coordinates.
        // Sending the message lets the request pass through the window procedure like one from the
        // system.
        ClientToScreen(m_hWnd, &at);
        SendMessageA(m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(at.x, at.y));
        result = 0;
        return true;
    }
    // Commands of a menu (not of a child control's notification).
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam == 0 && ContextMenuCommand(LOWORD(wParam))) {
        result = 0;
        return true;
    }
    return false;
}

// Gathers the snapshot that Build works from. It is not a pure read: it rebuilds the render list
// and, on first use, looks up the key names.
ContextMenuState CPreviewCtrl::MenuState() {
    ContextMenuState s;
    // With the popup menu switched off the mask is 0, and Build then drops all items that have a
    // mask bit.
    s.mask = popupMenu_ ? enabledMenus_ : 0;
    s.loadObjectAllowed = loadObjectMenu_;
    s.controlBarsHidden = hideControls_;
    s.autoRotation = keepSpinning_;
    s.walkThrough = walkthrough_;
    s.displayMode = displayMode_;
    // False only when there are host records and the control's own table is empty; Build then
    // removes the object info item.
    s.hasRecordTable = hostRecords_.empty() || objects_.Count() > 0;
    RebuildRenderList();
    s.objectsShown = !hostObjects_.empty();
    const ObjectEntry* hovered = objects_.Find(objects_.underMouse);
    // Follows the same rule as the object info command: the link of the entry under the mouse,
    // else any entry's link. The two must stay in step, or an enabled item could have nothing to
    // open.
    s.linkAddress = (hovered && !hovered->linkUrl.empty()) || objects_.FindEntryLinkUrl() != nullptr;
    s.filterOn = antialiasing_;
    s.shadowSupport = CanCalculateShadows(true);
    // The engine draws ambient shadows wherever it draws shadows at all.
    s.ambientAvailable = s.shadowSupport;
    s.shadowsOn = showShadows_;
    s.ambientOn = showAmbientShadows_;
    s.reflectionsAvailable = engineUser_ && !noDirect3D_;
    s.reflectionsOn = showReflections_;
    s.hasLightSets = !lightSets_.empty();
    s.currentLightSet = lightSetIndex_;
    s.saveAllowed = localSave_;
    // The order is kept because a viewing's position becomes its command: position 2 is 29002.
    for (const HostViewing& viewing : viewings_)
        s.viewings.push_back(viewing.name);
    // The object the menu speaks about: the only entry, else the one under the mouse, else the
    // first shown object with an animation.
    const ObjectEntry* entry = objects_.Count() == 1 ? objects_.Find(0) : hovered;
    Object_* object = entry ? entry->object : nullptr;
    const AnimationState* animation = entry ? &entry->animation : nullptr;
    // Also reached when an entry exists but holds no object. The animation pointer is replaced
    // together with the object, so that both describe the same part; if no part qualifies, the
    // list stays empty and Build greys the animation item.
    if (!object) {
        const int32_t part = FirstAnimatedPart();
        if (part >= 0 && static_cast<size_t>(part) < hostObjects_.size()) {
            object = hostObjects_[static_cast<size_t>(part)];
            animation = PartAnimation(static_cast<size_t>(part));
        }
    }
    if (object) {
        const ModelRef model(object);
        if (const std::vector<AnimationClip>* clips = model.Clips())
            for (const AnimationClip& clip : *clips)
                s.animations.push_back({clip.name, clip.start, clip.end, clip.flag});
        s.animationPlaying = animation && animation->playing;
    }
    s.previewExists = !previewPictures_.empty();
    s.previewShown = view2D_;
    s.menuNameFor3D = menuNameFor3D_;
    s.menuNameForPreview = menuNameForPreview_;
    s.languageMenu = GetSettingLanguageMenu() != 0;
    s.language = language_;
    // The lookup loads user32 by name, so its result is kept and reused for later menus.
    if (!keyNamesFetched_) {
        keyNames_ = FetchKeyNames();
        keyNamesFetched_ = true;
    }
    s.keys = keyNames_;
    return s;
}

bool CPreviewCtrl::BuildContextMenu(ContextMenu& menu) {
    return menu.Build(ControlResourceModule(), MenuState());
}

void CPreviewCtrl::ShowContextMenu(POINT screen) {
    // Without a window, with the control disabled or with its user interface gone, no menu appears
    // and no callback is asked.
    if (!m_hWnd || !enabled_ || uiDead_) return;
    const bool fromKeyboard = screen.x == -1 && screen.y == -1;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    POINT at = screen;
    if (fromKeyboard) {
        // The keyboard gives no point, so the menu opens at the middle of the client area: 320,
        // 240 in a window of 640 by 480, then turned into screen coordinates.
        at = POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
        ClientToScreen(m_hWnd, &at);
    }
    // A host with callbacks is offered the point with what lies under it first.
    if (sink_ && (contextMenu_ || contextCommand_)) {
        // Picking needs client coordinates, while the sink receives the point in screen
        // coordinates; hence the separate copy. A true answer from the sink means no menu is
        // shown.
        POINT inside = at;
        ScreenToClient(m_hWnd, &inside);
        PickResult pick{};
        host_.PickAt(&inside, 0, &pick);
        if (sink_->OnRightButtonDown(at, pick)) return;
    }
    ContextMenu menu;
    if (!BuildContextMenu(menu)) return;
    // The callback gets the handle of the popup itself and may change it. The menu is a local
    // object destroyed on return, so the handle is good only during this call.
    if (contextMenu_) contextMenu_(contextUserData_, menu.Popup());
    // A host's callback that emptied the menu vetoes it.
    if (GetMenuItemCount(menu.Popup()) <= 0) return;
    // The choice comes back to the window as WM_COMMAND and reaches ContextMenuCommand by number
    // alone, so nothing there may depend on this menu object.
    TrackPopupMenu(menu.Popup(), TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
}

// Tries the numbered ranges first and the single commands after them. True means the number
// belongs to this menu, even if the command had nothing to do.
bool CPreviewCtrl::ContextMenuCommand(WORD command) {
    if (const LONG mode = DisplayModeOfCommand(command); mode >= 0) {
        put_DisplayMode(static_cast<wq5DisplayMode>(mode));
        return true;
    }
    // The upper bound is the present number of viewings, so a number past the end of the list is
    // never passed on as an index.
    if (command >= kMenuFirstViewing && command < kMenuFirstViewing + viewings_.size()) {
        VARIANT_BOOL done = VARIANT_FALSE;
        SetPredefinedViewing(command - kMenuFirstViewing, &done);
        return true;
    }
    if (command >= kMenuFirstLanguage && command <= kMenuLastLanguage) {
        // Numbers past the codes belong to the range and do nothing.
        const size_t index = command - kMenuFirstLanguage;
        // With 37 codes, 1400 to 1436 set a language and 1437 to 1500 are taken without effect;
        // 1406 selects "DE".
        if (index < kMenuLanguageCount) {
            BSTR code = ToBstrOf(kMenuLanguageCodes[index]);
            put_Language(code);
            SysFreeString(code);
        }
        return true;
    }
    switch (command) {
    case kMenuFilter: {
        // The effective sample count is taken before the switch flips and again after it, so that
        // the notice can compare the two. Reading it later would yield the same value twice.
        const LONG before = EffectiveSampleCount(Globals().multiSampleRequest, antialiasing_);
        antialiasing_ = !antialiasing_;
        SetSettingDoAntialiasing(antialiasing_ ? 1 : 0);
        ShowSmoothingNotice(before, EffectiveSampleCount(Globals().multiSampleRequest, antialiasing_),
                            contextMenu_ != nullptr || contextCommand_ != nullptr);
        Redraw();
        Notify(kFilterDispid);
        MarkDirty();
        return true;
    }
    case kMenuShadows:
    case kMenuAmbientShadows:
        // One call sets both switches, so the one not chosen is passed with its present value.
        // With shadows on and ambient shadows off, choosing the ambient item sets both to true.
        SetShowShadows(Bool(command == kMenuShadows ? !showShadows_ : showShadows_),
                       Bool(command == kMenuAmbientShadows ? !showAmbientShadows_ : showAmbientShadows_));
        RemoveShadows();
        // Paints any pending update region at once instead of waiting for the next paint message.
        if (command == kMenuShadows && m_hWnd) UpdateWindow(m_hWnd);
        return true;
    case kMenuReflections:
        SetShowReflections(Bool(!showReflections_));
        if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
        return true;
    case kMenuShowAll:
        ShowAll();
        return true;
    case kMenuAutoRotation:
        put_KeepSpinning(Bool(!keepSpinning_));
        return true;
    case kMenuToggle2D:
        Show2DView(Bool(!view2D_));
        return true;
    case kMenuWalkThrough:
        put_Walkthrough(Bool(!walkthrough_));
        return true;
    case kMenuDay:
    case kMenuNight:
    case kMenuVariable:
        // The three commands are consecutive, so the difference is the light set index 0, 1 or 2.
        SelectLightSet(command - kMenuDay);
        return true;
    case kMenuObjectInfo: {
        // The link is looked up anew, since the entry under the mouse may have changed since the
        // menu was built; it can therefore be missing here.
        const ObjectEntry* hovered = objects_.Find(objects_.underMouse);
        const std::string* link =
            hovered && !hovered->linkUrl.empty() ? &hovered->linkUrl : objects_.FindEntryLinkUrl();
        if (link) OpenWebAddress(m_hWnd, *link);
        return true;
    }
    case kMenuInfo:
        RunModal([&] { return static_cast<INT_PTR>(ShowAboutDialog(m_hWnd)); });
        return true;
    case kMenuBackground:
        RunModal([&] { return static_cast<INT_PTR>(ShowBackgroundDialog(m_hWnd, this)); });
        return true;
    case kMenuSettings:
        RunModal([&] { return static_cast<INT_PTR>(ShowGeneralSettingsDialog(m_hWnd, this)); });
        return true;
    case kMenuSaveImage:
        SaveBitmapDialog();
        return true;
    case kMenuLoadObject:
        LoadObjectDialog();
        return true;
    case kMenuSaveObject:
        SaveObjectMenuDialog();
        return true;
    default:
        // The caller then treats the WM_COMMAND as not handled and lets it continue.
        return false;
    }
}

void CPreviewCtrl::LoadObjectDialog() {
    // The greyed menu item alone is no barrier, as the command number can also arrive in a
    // WM_COMMAND that did not come from the menu.
    if (!loadObjectMenu_) return;
    const std::string title = TextOr(kStringLoadObjectTitle, "Load object");
    const std::string filter = DialogFilter(TextOr(
        kStringLoadObjectFilter,
        "wq5 objects (*.wq5;*.z3q;*.kvz;*.jqo;*.lmo)|*.wq5;*.z3q;*.kvz;*.jqo;*.lmo|All files (*.*)|*.*|"));
    char file[MAX_PATH] = {};
    // The record holds pointers, not copies, so title, filter and file are locals that outlive the
    // dialog.
    OPENFILENAMEA ofn = FileDialogRecord(m_hWnd, filter, file, title);
    // A null folder leaves the choice of the starting folder to the dialog; this is the case until
    // a first object was picked.
    ofn.lpstrInitialDir = objectFolder_.empty() ? nullptr : objectFolder_.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    const bool chosen = RunModal([&] { return static_cast<INT_PTR>(GetOpenFileNameA(&ofn)); }) != FALSE;
    if (!chosen) return;
    // The next dialog opens where this one found the object.
    const std::string path = file;
    const size_t slash = path.find_last_of("\\/");
    // For "C:\objects\a.wq5" the folder kept is "C:\objects", without the trailing separator. A
    // cancelled dialog returns earlier and leaves the former folder.
    if (slash != std::string::npos) objectFolder_ = path.substr(0, slash);
    BSTR name = ToBstrOf(path);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    LoadObject(name, &loaded);
    SysFreeString(name);
    ShowAll();
}

void CPreviewCtrl::SaveObjectMenuDialog() {
    // Checks the permission again, independently of the menu, and also needs at least one shown
    // object.
    if (!localSave_ || hostObjects_.empty()) return;
    const std::string title = TextOr(kStringSaveObjectTitle, "Save object");
    const std::string filter =
        DialogFilter(TextOr(kStringSaveObjectFilter,
                            "z3q object (*.z3q)|*.z3q|wq5 object (*.wq5)|*.wq5|jqo object (*.jqo)|*.jqo|"));
    char file[MAX_PATH] = {};
    OPENFILENAMEA ofn = FileDialogRecord(m_hWnd, filter, file, title);
    // Added when the user types a name without an extension; it agrees with the first entry of the
    // built-in filter.
    ofn.lpstrDefExt = "Z3Q";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_EXPLORER;
    const bool chosen = RunModal([&] { return static_cast<INT_PTR>(GetSaveFileNameA(&ofn)); }) != FALSE;
    if (!chosen) return;
    SaveObjectFile(file, file, true, std::string(), std::string(), true, false);
}

// --- The 2D display and the name members

HRESULT CPreviewCtrl::Show2DView(VARIANT_BOOL view2D) {
    const bool on = view2D != 0;
    // A repeated request must end here: running the first branch twice would overwrite the saved
    // picture mode with the one set for the 2D display, and the original could not be restored.
    if (on == view2D_) return S_OK;
    if (on) {
        // The request holds before any picture arrived: each arriving picture is shown through
        // the picture mode set here, and until then the objects stay.
        savedPictureMode2D_ = pictureMode_;
        // Modes 1 and 2 are kept, any other becomes 1. Starting from mode 0, the 2D display runs
        // in mode 1 and switching it off brings back 0.
        if (pictureMode_ != 1 && pictureMode_ != 2) pictureMode_ = 1;
        view2D_ = true;
        if (!previewPictures_.empty()) ShowPreviewPictures(false);
    } else {
        // The flag and the picture mode are restored before the pictures are shown again, so that
        // the calls below already see the 3D state.
        view2D_ = false;
        pictureMode_ = savedPictureMode2D_;
        // A request that saw no picture changed no background.
        if (!previewPictures_.empty() || backgroundShowsPreviews_) ShowPreviewPictures(false);
        if (!backgroundShowsPreviews_) ShowMissingBackgroundPicture();
    }
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::SubObjectCount(LONG* result) {
    if (!result) return E_POINTER;
    const ObjectEntry* entry = objects_.Find(objects_.current);
    // Without a current entry the call fails and leaves the result untouched; an entry that has no
    // object or model yet succeeds with 0.
    if (!entry) return E_FAIL;
    *result = 0;
    if (!entry->object) return S_OK;
    const ModelRef model(entry->object);
    if (!model.model) return S_OK;
    // The subobjects are numbered by the parts' subsets; a part without one stands for itself.
    LONG count = 0;
    // The result is the highest subobject number plus one, not the number of different ones: parts
    // with the subobjects 0, 0 and 2 give 3. A model without parts gives 0.
    for (int32_t part = 0; part < model.model->PartCount(); ++part) {
        // Set to -1 for each part, so a lookup that reports nothing falls back to the part's own
        // number instead of keeping that of the part before.
        int32_t subobject = -1;
        if (FAILED(ObjectGetSubsetInfo(entry->object, part, &subobject, nullptr, nullptr)) || subobject < 0)
            subobject = part;
        count = std::max<LONG>(count, subobject + 1);
    }
    *result = count;
    return S_OK;
}

// Works on the current entry and hands the caller a string to free. An object without a name for
// the index yields an empty string and S_OK, so an empty result is not an error.
HRESULT CPreviewCtrl::GetSubObjectName(LONG Index, BSTR Language, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    const ObjectEntry* entry = objects_.Find(objects_.current);
    if (!entry) return E_FAIL;
    std::string name;
    if (entry->object) {
        const ModelRef model(entry->object);
        std::string language = FromBstr(Language);
        // An omitted or empty language means the control's own language.
        if (language.empty()) language = language_;
        if (model.model) ModelGetPartName(model.model, Index, language.c_str(), &name);
    }
    *result = ToBstrOf(name);
    return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT CPreviewCtrl::GetObjectLogName(LONG objIndex, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    std::string name;
    // Unlike GetSubObjectName, an index without an entry is no failure here: the caller gets an
    // empty string and S_OK.
    if (const ObjectEntry* entry = objects_.Find(objIndex); entry && entry->object) {
        const ModelRef model(entry->object);
        if (model.model) name = model.model->name;
    }
    *result = ToBstrOf(name);
    return *result ? S_OK : E_OUTOFMEMORY;
}

} // namespace player

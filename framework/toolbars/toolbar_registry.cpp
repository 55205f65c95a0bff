// The toolbar registry: entries from the descriptions, attaching, docking and floating, the layout
// lists the content is assembled from, command queries over all bars and the modes.
#include "framework/features/feature_manager.h"
#include "framework/toolbars/toolbar_manager.h"
#include "platform/base/little_endian.h"
#include "platform/mfc/docking.h"
#include "platform/mfc/frame.h"
#include "platform/user32/user32.h"

#include <algorithm>
#include <cstdio>
#include <zlib.h>

namespace {

const int32_t kHookContributions = 6;

// Copies the fields a bar needs. The feature bit and the radio group have no place in this record;
// AddToolbar keeps them beside it in QFManagedButton.
QFToolbarItemRecord ButtonRecord(const QFToolbarResource::Item& it) {
    QFToolbarItemRecord r;
    r.command = it.command;
    for (size_t s = 0; s < 8; ++s)
        r.states[s] = it.states[s];
    r.stateImageSet = it.stateImageSet;
    r.placedImageSet = it.placedImageSet;
    r.x = static_cast<int32_t>(it.x);
    r.y = static_cast<int32_t>(it.y);
    r.modeMask = it.modeMask;
    r.featureKey = it.featureKey;
    r.hit = it.hit;
    r.text = it.text;
    r.pressedDx = it.pressedDx;
    r.pressedDy = it.pressedDy;
    r.flags = it.flags;
    r.groupBits = it.groupBits;
    return r;
}

// The caption of a toolbar string: its third line, else its second, else the whole text.
std::string CaptionOf(const std::string& text) {
    const size_t first = text.find('\n');
    if (first == std::string::npos) return text;
    // "A\nB\nC\nD" gives "C", "A\nB" gives "B" and "A" gives "A".
    const size_t second = text.find('\n', first + 1);
    if (second == std::string::npos) return text.substr(first + 1);
    const std::string third = text.substr(second + 1);
    return third.substr(0, third.find('\n'));
}

// Feature 0 means that no feature is required. This asks for the feature as a whole; single bits
// of its mask are the matter of IsFeatureItemAvailable.
bool FeatureOn(uint32_t feature) {
    return feature == 0 || GetFeatureManager()->IsEnabled(feature);
}

// Gives the position of the first control with this id in the window's present content, or -1. The
// position is good only until the bar is loaded again.
int ControlIndex(const CQFToolbar* window, int32_t id) {
    for (int i = 0; i < window->GetControlCount(); ++i)
        if (window->Control(i).id == id) return i;
    return -1;
}

int ImageIndex(const CQFToolbar* window, int32_t id) {
    for (int i = 0; i < window->GetImageCount(); ++i)
        if (window->Picture(i).imageId == id) return i;
    return -1;
}

// The element index of a layout entry's element in a bar, -1 when it is not there.
int ElementIndex(const CQFToolbar* window, int kind, int32_t id) {
    switch (kind) {
    case kLayoutButtons:
        return window->FindCommandIndex(static_cast<uint32_t>(id));
    case kLayoutControls:
        return ControlIndex(window, id);
    default:
        return ImageIndex(window, id);
    }
}

// Bytes of the default records, in a fixed little-endian form for the fingerprint.
using platform::base::AppendU32;

// Writes the four sides in a fixed order, so the bytes do not depend on how RECT lies in memory.
void PutRect(std::vector<uint8_t>& b, const RECT& r) {
    AppendU32(b, static_cast<uint32_t>(r.left));
    AppendU32(b, static_cast<uint32_t>(r.top));
    AppendU32(b, static_cast<uint32_t>(r.right));
    AppendU32(b, static_cast<uint32_t>(r.bottom));
}

} // namespace

bool IsFeatureItemAvailable(uint32_t featureId, uint32_t bit) {
    if (featureId == 0) return true;
    if (bit == 0) return GetFeatureManager()->IsEnabled(featureId);
    // A shift by 32 or more on a 32-bit value is undefined, so larger bit numbers end here.
    if (bit > 32) return false;
    // With mask 0x6, bit 2 shifts by 1 and gives true, while bit 1 shifts by 0 and gives false.
    return (static_cast<uint32_t>(GetFeatureManager()->GetMask(featureId)) >> (bit - 1) & 1) != 0;
}

CQFToolBarManager::CQFToolBarManager() = default;

// The global pointers are cleared only if they still name this object, so a manager installed in
// the meantime stays in place.
CQFToolBarManager::~CQFToolBarManager() {
    CleanupBeforeExit();
    if (GetToolBarManager() == this) SetToolBarManager(nullptr);
    if (GetAppToolbarHost() == this) SetAppToolbarHost(nullptr);
}

CQFToolBarManager* GetQFToolBarManager() {
    // The initialiser runs once, on the first call. The cleaner is registered in that run, if the
    // application object exists by then.
    static CQFToolBarManager* manager = [] {
        auto* made = new CQFToolBarManager; // lives to process end, as the bars may ask it late
        SetToolBarManager(made);
        SetAppToolbarHost(made);
        if (CQFWinApp* app = GetQFApp()) app->RegisterCleaner(made);
        return made;
    }();
    return manager;
}

// Entries are held by unique_ptr, so the returned pointer survives growth of the list;
// RemoveToolbar and CleanupBeforeExit end it. With a repeated id the earliest entry is found.
QFToolbarEntry* CQFToolBarManager::FindToolbar(uint32_t id) {
    for (auto& e : toolbars_)
        if (e->id == id) return e.get();
    return nullptr;
}

bool CQFToolBarManager::AddToolbarFromResource(uint32_t id) {
    QFToolbarResource resource;
    return LoadToolbarResource(id, &resource) && AddToolbar(id, resource);
}

// Turns a description into an entry without a window. It does not look for an entry with the same
// id, which is why AttachToolbar asks FindToolbar first, and it leaves the test of the bar's own
// feature to the callers.
bool CQFToolBarManager::AddToolbar(uint32_t id, const QFToolbarResource& r) {
    auto entry = std::make_unique<QFToolbarEntry>();
    entry->id = id;
    entry->options = r.toolbarFlags;
    // The description's head value is the bar's mode mask; 0 (not given) shows it in every mode.
    entry->modeMask = r.value != 0 ? r.value : 0xFFFFFFFF;
    entry->featureId = r.featureKey;
    entry->face1 = r.fontFace[0];
    entry->weight1 = r.fontWeight[0];
    entry->colour1 = r.textColor[0];
    entry->face2 = r.fontFace[1];
    entry->weight2 = r.fontWeight[1];
    entry->colour2 = r.textColor[1];
    // Sets are told apart by the low 16 bits of their id, and the first one wins: after 0x10005, a
    // set 0x20005 is dropped. FindSet compares in the same way.
    auto addSet = [](std::vector<QFToolbarEntry::ImageSet>& sets,
                     const QFToolbarResource::PlacedImageSet& s) {
        for (const auto& have : sets)
            if ((have.set.id & 0xFFFF) == (s.id & 0xFFFF)) return;
        QFToolbarEntry::ImageSet set;
        set.set = s;
        sets.push_back(std::move(set));
    };
    // State sets are stored in the form of placed sets with only the image ids filled, so that
    // FindSet and LoadSet serve both kinds.
    for (const auto& s : r.stateImageSets) {
        QFToolbarResource::PlacedImageSet p;
        p.id = s.id;
        for (size_t i = 0; i < 8; ++i)
            p.entries[i].image = s.images[i];
        addSet(entry->stateSets, p);
    }
    for (const auto& s : r.placedImageSets)
        addSet(entry->placedSets, s);

    // A radio group starts at its first button in the description's order, so the numbers are
    // given in that order; the defaults are then kept from the last button to the first.
    std::vector<int32_t> groups(r.items.size(), 0);
    // The counter is shared by all bars, so a group number is unique in the manager. With the
    // counter at 0, buttons marked radio+group, radio, plain, radio+group get 1, 1, 0, 2. A radio
    // button before the first group start gets 0, which means no group.
    int32_t group = 0;
    for (size_t i = 0; i < r.items.size(); ++i) {
        const uint32_t flags = r.items[i].flags;
        if ((flags & (QFTBI_RADIO | QFTBI_GROUP)) == (QFTBI_RADIO | QFTBI_GROUP)) group = ++groupCounter_;
        groups[i] = (flags & QFTBI_RADIO) ? group : 0;
    }
    // The test comes before the decrement, so this unsigned index runs from the last item down to
    // 0 without wrapping.
    for (size_t i = r.items.size(); i-- > 0;) {
        const QFToolbarResource::Item& it = r.items[i];
        // Buttons of an unavailable feature never enter the defaults. The groups were numbered
        // before this, so the rest of a group keeps its number even if its first button is left
        // out.
        if (!IsFeatureItemAvailable(it.featureKey, it.featureIndex)) continue;
        QFManagedButton b;
        b.record = ButtonRecord(it);
        b.toolbarId = id;
        b.featureId = it.featureKey;
        b.featureBit = it.featureIndex;
        b.group = groups[i];
        entry->buttons.push_back(b);
    }
    entry->defaultButtonCount = static_cast<int32_t>(entry->buttons.size());
    // Controls, like the pictures below, are taken without a feature test and get feature id 0.
    for (const auto& c : r.controls)
        entry->controls.push_back(
            {{static_cast<int32_t>(c.id), c.modeMask, c.rect, static_cast<int32_t>(c.minWidth),
              static_cast<int32_t>(c.minHeight), c.flags},
             0});
    for (const auto& b : r.backgrounds)
        entry->variants.push_back({b.modeMask, b.mainImage, b.firstTileImage, b.endCapImage});
    for (const auto& i : r.images)
        entry->items.push_back(
            {{static_cast<int32_t>(i.id), i.modeMask, i.rect, static_cast<int32_t>(i.imageFlags)}, 0});
    toolbars_.push_back(std::move(entry));
    return true;
}

// Knows only bars that were added already; an id without an entry gives false even if a resource
// for it exists.
bool CQFToolBarManager::IsToolbarAvailable(uint32_t id) {
    const QFToolbarEntry* e = FindToolbar(id);
    return e && FeatureOn(e->featureId);
}

// Destroys the entry with its layouts and loaded images. The attached window is not owned by it
// and stays.
void CQFToolBarManager::RemoveToolbar(uint32_t id) {
    std::erase_if(toolbars_, [id](const auto& e) { return e->id == id; });
}

// Ties a window to the entry of its id, making the entry from the resource if there is none. It
// returns false when the resource cannot be loaded or the bar's feature is off, and then no entry
// of this id remains.
bool CQFToolBarManager::AttachToolbar(CQFToolbar* window, uint32_t id, uint32_t value1, uint32_t value2,
                                      uint32_t dockingFlags) {
    if (!FindToolbar(id)) {
        QFToolbarResource r;
        if (!LoadToolbarResource(id, &r) || !FeatureOn(r.featureKey)) {
            RemoveToolbar(id);
            return false;
        }
        AddToolbar(id, r);
        // The entry does not keep the gradients, so they go to the window here, while the
        // description is still at hand.
        if (window) window->SetGradients(r.gradients);
    }
    QFToolbarEntry* e = FindToolbar(id);
    // Also covers an entry added earlier by AddToolbar, whose feature has not been tested yet.
    if (!e || !FeatureOn(e->featureId)) {
        RemoveToolbar(id);
        return false;
    }
    e->window = window;
    e->value1 = value1;
    e->value2 = value2;
    e->dockingFlags = dockingFlags;
    std::string text;
    if (!LoadAppString(id, &text)) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "Not found (ID=%d)", static_cast<int>(id));
        text = buffer;
    } else {
        text = CaptionOf(text);
    }
    // The caption can be set only on a window that has been created; the attachment itself does
    // not need that.
    if (window && window->m_hWnd) window->SetWindowText(text.c_str());
    return true;
}

// Prepares the bars for docking and leaves them hidden; DockToolbars puts them in place and
// SetMode decides which ones show.
bool CQFToolBarManager::EnableDockingAll(CFrameWnd* frame) {
    // The configuration is read before the bars are filled, so that the rebuild works with what it
    // brought.
    if (!configurationRead_) LoadConfiguration();
    RebuildToolbars();
    const UINT positions[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                              AFX_IDW_DOCKBAR_RIGHT, kDockFloating};
    // The outer loop runs over the places, so the bars are handled dock by dock and the floating
    // ones last, each group in registry order.
    for (UINT position : positions)
        for (auto& e : toolbars_) {
            if (e->dockingFlags == 0 || !e->window) continue;
            // A bar without a place counts as floating. It is set in the first round and so is
            // handled in the last one.
            if (e->dockBar == 0) e->dockBar = kDockFloating;
            // Only the low 16 bits name the dock bar.
            if ((e->dockBar & 0xFFFF) != position) continue;
            e->window->EnableDocking(e->dockingFlags);
            e->window->ShowWindow(SW_HIDE);
        }
    if (frame) frame->RecalcLayout();
    return true;
}

void CQFToolBarManager::DockToolbars(CFrameWnd* frame) {
    if (!frame) return;
    // The missing top dock bar tells that the frame has not been prepared for docking yet;
    // FloatControlBar and DockControlBar rely on that.
    if (!frame->GetDlgItem(AFX_IDW_DOCKBAR_TOP)) frame->EnableDocking(CBRS_ALIGN_ANY);
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    for (auto& e : toolbars_) {
        if (e->dockingFlags == 0 || !e->window) continue;
        if ((e->dockBar & 0xFFFF) != kDockFloating && e->dockBar != 0) {
            // The stored place is relative to the dock bar; a bar without one joins the row's end.
            CWnd* dock = frame->GetDlgItem(static_cast<int>(e->dockBar & 0xFFFF));
            const RECT& p = e->placement;
            // One positive side is enough for a usable place; a rectangle empty in both directions
            // counts as not stored.
            if (dock && dock->m_hWnd && (p.right > p.left || p.bottom > p.top)) {
                CRect at(p);
                CRect dockRect;
                dock->GetWindowRect(&dockRect);
                // DockControlBar expects screen coordinates: with the dock bar at (100, 50), a
                // stored corner (10, 2) becomes (110, 52).
                at.OffsetRect(dockRect.left, dockRect.top);
                frame->DockControlBar(e->window, e->dockBar & 0xFFFF, &at);
            } else {
                frame->DockControlBar(e->window, e->dockBar & 0xFFFF);
            }
            continue;
        }
        RECT r = e->placement;
        // Without a stored place the bar floats at offset (60, 210) from the frame's corner.
        if (r.right <= r.left && r.bottom <= r.top) r = {60, 210, 60, 210};
        // Goes from the bar's place to the corner of the mini frame around it. With the frame at
        // (100, 50), the place (60, 210), borders of 1 and a small caption of 23, the point is
        // (158, 235).
        const CPoint point(frameRect.left + r.left - 2 * GetSystemMetrics(SM_CXBORDER),
                           frameRect.top + r.top - GetSystemMetrics(SM_CYSMCAPTION) -
                               GetSystemMetrics(SM_CYBORDER) - 1);
        frame->FloatControlBar(e->window, point);
    }
    frame->RecalcLayout();
}

// A checksum over the default content, never over layouts or window state. Which fields are
// written, and in which order, is part of the result: changing either gives unchanged bars a new
// number.
uint32_t CQFToolBarManager::Fingerprint(const QFToolbarEntry& e) {
    std::vector<uint8_t> b;
    // The three counts come first, so the lengths of the lists are part of the checksum and not
    // just their joined bytes.
    AppendU32(b, static_cast<uint32_t>(e.buttons.size()));
    AppendU32(b, static_cast<uint32_t>(e.controls.size()));
    AppendU32(b, static_cast<uint32_t>(e.items.size()));
    for (const auto& m : e.buttons) {
        const QFToolbarItemRecord& r = m.record;
        AppendU32(b, r.command);
        for (const auto& s : r.states) {
            AppendU32(b, s.image);
            AppendU32(b, s.x);
            AppendU32(b, s.y);
        }
        // The group number comes from the counter shared by all bars, so the fingerprint of a bar
        // with radio groups also depends on the bars added before it. The parameter's place holds
        // 0, so SetCommandParameter does not change the result.
        for (uint32_t v :
             {r.stateImageSet, r.placedImageSet, static_cast<uint32_t>(r.x), static_cast<uint32_t>(r.y),
              r.modeMask, r.featureKey, r.flags, r.groupBits, m.toolbarId, m.featureId, m.featureBit,
              static_cast<uint32_t>(m.group), 0u /* the run-time parameter */})
            AppendU32(b, v);
        PutRect(b, r.hit);
        PutRect(b, r.text);
        AppendU32(b, static_cast<uint32_t>(r.pressedDx));
        AppendU32(b, static_cast<uint32_t>(r.pressedDy));
    }
    for (const auto& c : e.controls) {
        AppendU32(b, static_cast<uint32_t>(c.record.id));
        AppendU32(b, c.record.modeMask);
        PutRect(b, c.record.rect);
        AppendU32(b, static_cast<uint32_t>(c.record.minWidth));
        AppendU32(b, static_cast<uint32_t>(c.record.minHeight));
        AppendU32(b, c.record.flags);
    }
    for (const auto& i : e.items) {
        AppendU32(b, static_cast<uint32_t>(i.record.id));
        AppendU32(b, i.record.modeMask);
        PutRect(b, i.record.rect);
        AppendU32(b, static_cast<uint32_t>(i.record.imageFlags));
    }
    return static_cast<uint32_t>(crc32(0, b.data(), static_cast<uInt>(b.size())));
}

// Fills only lists that are empty, each by itself, so a list that already has entries is kept.
// Every derived entry names this bar as its source and takes the default place.
void CQFToolBarManager::DeriveLayouts(QFToolbarEntry& e) {
    const int32_t id = static_cast<int32_t>(e.id);
    if (e.Layout(kLayoutButtons).empty())
        for (const auto& b : e.buttons)
            e.Layout(kLayoutButtons)
                .push_back({id, static_cast<int32_t>(b.record.command), b.record.x, b.record.y});
    if (e.Layout(kLayoutControls).empty())
        for (const auto& c : e.controls)
            e.Layout(kLayoutControls)
                .push_back({id, c.record.id, static_cast<int32_t>(c.record.rect.left),
                            static_cast<int32_t>(c.record.rect.top)});
    if (e.Layout(kLayoutItems).empty())
        for (const auto& i : e.items)
            e.Layout(kLayoutItems)
                .push_back({id, i.record.id, static_cast<int32_t>(i.record.rect.left),
                            static_cast<int32_t>(i.record.rect.top)});
}

// Fills the window from the layout lists. An entry holds just source bar, command and place; the
// record itself comes from the defaults of the source bar, which is how a button can stand in
// another bar. e.window must not be null; RebuildToolbars checks it.
void CQFToolBarManager::Assemble(QFToolbarEntry& e) {
    const bool allModes = (e.options & 0x2) != 0;
    std::vector<QFToolbarItemRecord> buttons;
    std::vector<QFToolbarControlRecord> controls;
    std::vector<QFToolbarImageRecord> items;
    for (const QFLayoutEntry& l : e.Layout(kLayoutButtons)) {
        const QFToolbarEntry* source = FindToolbar(static_cast<uint32_t>(l.sourceToolbar));
        // Entries whose bar or command is not registered now are passed over but stay in the list.
        if (!source) continue;
        auto it = std::find_if(source->buttons.begin(), source->buttons.end(), [&](const QFManagedButton& b) {
            return b.record.command == static_cast<uint32_t>(l.command);
        });
        if (it == source->buttons.end()) continue;
        // Works on a copy, as the defaults must stay unchanged for the fingerprint and for other
        // bars that use the same button.
        QFToolbarItemRecord r = it->record;
        // The flag holds only for a button in its own bar at its default place; once moved, the
        // button loses it.
        if (source != &e || r.x != l.x || r.y != l.y) r.flags &= ~QFTBI_FAR_INNER;
        r.x = l.x;
        r.y = l.y;
        if (allModes) r.modeMask = 0xFFFFFFFF;
        buttons.push_back(r);
    }
    // Controls and pictures keep their default size at the layout's place.
    auto placed = [&](int kind, auto member, auto* out) {
        for (const QFLayoutEntry& l : e.Layout(kind)) {
            QFToolbarEntry* source = FindToolbar(static_cast<uint32_t>(l.sourceToolbar));
            if (!source) continue;
            // The member pointer picks the list of controls or of pictures, so one loop serves
            // both.
            auto& defaults = source->*member;
            auto it = std::find_if(defaults.begin(), defaults.end(),
                                   [&](const auto& d) { return d.record.id == l.command; });
            if (it == defaults.end()) continue;
            auto r = it->record;
            const LONG w = r.rect.right - r.rect.left, h = r.rect.bottom - r.rect.top;
            // A default rectangle (10, 4, 110, 26) at the layout place (200, 2) becomes (200, 2,
            // 300, 24).
            r.rect = {l.x, l.y, l.x + w, l.y + h};
            if (allModes) r.modeMask = 0xFFFFFFFF;
            out->push_back(r);
        }
    };
    placed(kLayoutControls, &QFToolbarEntry::controls, &controls);
    placed(kLayoutItems, &QFToolbarEntry::items, &items);
    e.window->LoadFromLists(e.id, e.options, buttons, controls, items, e.variants, e.face1, e.colour1,
                            e.weight1, e.face2, e.colour2, e.weight2);
    e.window->SetMode(mode_);
}

// Derives missing layouts, loads the content of each attached bar and then collects the add-ons
// again. After a change to the layout lists, this is the step that brings it into the windows.
bool CQFToolBarManager::RebuildToolbars() {
    // The add-ons are read in again below; without clearing, each rebuild would add them once
    // more.
    toolbarAddons_.clear();
    menuAddons_.clear();
    for (auto& e : toolbars_) {
        // Done once for each bar, until ResetLayouts clears the flag.
        if (!e->layoutLoaded) {
            e->layoutLoaded = true;
            e->fingerprint = Fingerprint(*e);
            DeriveLayouts(*e);
        }
    }
    for (auto& e : toolbars_)
        if (e->window) Assemble(*e);
    // -1 means not asked yet; the answer is kept for later rebuilds.
    if (addonsBehaviour_ < 0) addonsBehaviour_ = HasBehaviour(&kBehaviourAddons) ? 1 : 0;
    if (addonsBehaviour_ == 1) ReadAddons();
    if (CQFWinApp* app = GetQFApp()) {
        // The hooks get the address of this local record as an integer, so the record has to be
        // used before it goes out of scope.
        QFPluginContribution record{0, nullptr};
        if (app->CallPluginHooks(kHookContributions, reinterpret_cast<uintptr_t>(&record)))
            AddPluginContributions(record);
    }
    return true;
}

// Only the lists are cleared. The windows keep their content until RebuildToolbars derives the
// default layouts and loads them; dock places and visibility are not touched.
void CQFToolBarManager::ResetLayouts() {
    for (auto& e : toolbars_) {
        e->layoutLoaded = false;
        for (auto& l : e->layouts)
            l.clear();
    }
}

// The size comes from the control's definition and the place from the first layout that lists it,
// which may belong to another bar. An undefined control gives false and leaves the outputs alone.
bool CQFToolBarManager::GetControlPlacement(int32_t control, RECT* rect, CWnd** window) {
    const QFManagedControl* defined = nullptr;
    for (auto& e : toolbars_)
        for (const auto& c : e->controls)
            if (!defined && c.record.id == control) defined = &c;
    if (!defined) return false;
    for (auto& e : toolbars_)
        for (const QFLayoutEntry& l : e->Layout(kLayoutControls)) {
            if (l.command != control) continue;
            const RECT& d = defined->record.rect;
            if (rect) *rect = {l.x, l.y, l.x + (d.right - d.left), l.y + (d.bottom - d.top)};
            if (window) *window = e->window;
            return true;
        }
    // The control is defined but in no layout, so it belongs to the holder. The window can be null
    // here, when no parent for the holder exists yet.
    if (rect) *rect = defined->record.rect;
    if (window) *window = HolderToolbar();
    return true;
}

// The holder is a bar created without WS_VISIBLE that serves as parent for controls taken out of
// all layouts. It is made on first need and stays owned by the manager.
CQFToolbar* CQFToolBarManager::HolderToolbar() {
    if (!holder_) {
        CWnd* parent = holderParent_ ? holderParent_ : (AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
        if (!parent) return nullptr;
        holder_ = std::make_unique<CQFToolbar>();
        const RECT borders{0, 0, 0, 0};
        // A holder without a window is dropped again, so the next call makes a new attempt.
        if (!holder_->CreateBar(parent, WS_CHILD, 0, borders, 0)) holder_.reset();
    }
    return holder_.get();
}

// Looks for a button in every bar before it looks for a control, so a button wins over a control
// with the same id, even one in an earlier bar.
bool CQFToolBarManager::GetCommandRect(uint32_t command, RECT* rect, CWnd** window) {
    for (auto& e : toolbars_) {
        if (!e->window) continue;
        const int index = e->window->FindCommandIndex(command);
        if (index < 0) continue;
        if (rect) e->window->GetItemRect(index, rect);
        if (window) *window = e->window;
        return true;
    }
    for (auto& e : toolbars_) {
        if (!e->window) continue;
        const int index = ControlIndex(e->window, static_cast<int32_t>(command));
        if (index < 0) continue;
        if (rect) e->window->GetElementRect(index, kToolbarControl, rect);
        if (window) *window = e->window;
        return true;
    }
    return false;
}

// Changes only the first bar that shows the command and leaves the other buttons of its group
// alone; SelectGroupCommand handles a whole group.
bool CQFToolBarManager::SetCommandChecked(uint32_t command, bool checked) {
    for (auto& e : toolbars_) {
        if (!e->window) continue;
        const int index = e->window->FindCommandIndex(command);
        if (index < 0) continue;
        const uint32_t flags = e->window->GetButtonFlags(index);
        e->window->SetButtonFlags(index, checked ? flags | QFTBI_CHECKED : flags & ~QFTBI_CHECKED);
        return true;
    }
    return false;
}

bool CQFToolBarManager::GetToolbarInfo(int index, uint32_t* id, uint32_t* value1, uint32_t* value2) {
    // The index is the place in the registry, so it shifts when RemoveToolbar takes out an earlier
    // entry.
    if (index < 0 || index >= GetToolbarCount()) return false;
    const QFToolbarEntry& e = *toolbars_[static_cast<size_t>(index)];
    if (id) *id = e.id;
    if (value1) *value1 = e.value1;
    if (value2) *value2 = e.value2;
    return true;
}

bool CQFToolBarManager::GetToolbarName(int index, CString* text) {
    if (index < 0 || index >= GetToolbarCount()) return false;
    std::string s;
    // AttachToolbar puts a substitute text in the title when the string is missing; here the call
    // fails instead and leaves text alone.
    if (!LoadAppString(toolbars_[static_cast<size_t>(index)]->id, &s)) return false;
    if (text) *text = CaptionOf(s).c_str();
    return true;
}

bool CQFToolBarManager::ToolbarHasContent(int index) {
    if (index < 0 || index >= GetToolbarCount()) return false;
    const QFToolbarEntry& e = *toolbars_[static_cast<size_t>(index)];
    // Judged by the default content, not by the user's layout. A bar with pictures alone counts as
    // empty.
    return !e.buttons.empty() || !e.controls.empty();
}

// Only ever sets the hidden flag; a button whose feature comes on later is not shown again by it.
// With a null window the result just tells whether the id is registered.
bool CQFToolBarManager::HideUnavailableButtons(CQFToolbar* window, uint32_t id) {
    const QFToolbarEntry* e = FindToolbar(id);
    if (!e) return false;
    if (!window) return true;
    for (const auto& b : e->buttons) {
        if (FeatureOn(b.featureId)) continue;
        const int index = window->FindCommandIndex(b.record.command);
        if (index >= 0) window->SetButtonFlags(index, window->GetButtonFlags(index) | QFTBI_HIDDEN);
    }
    return true;
}

// Sets the value in the defaults of every bar that defines the command and returns whether one
// did.
bool CQFToolBarManager::SetCommandParameter(uint32_t command, int32_t value) {
    bool any = false;
    for (auto& e : toolbars_)
        for (auto& b : e->buttons)
            if (b.record.command == command) {
                b.parameter = value;
                any = true;
            }
    return any;
}

bool CQFToolBarManager::ShowCommand(uint32_t command, bool show) {
    bool any = false;
    // The call stands before "|| any" on purpose: the other way round, the first success would
    // keep the remaining bars from being changed.
    for (auto& e : toolbars_)
        if (e->window) any = e->window->ShowCommand(command, show) || any;
    return any;
}

// Reads the defaults, so it also answers for a button that no bar shows at the moment. 0 means no
// group or an unknown command.
int32_t CQFToolBarManager::GetCommandGroup(uint32_t command) {
    for (auto& e : toolbars_)
        for (const auto& b : e->buttons)
            if (b.record.command == command) return b.group;
    return 0;
}

// Checks one button of a radio group and clears the others. For a group of 101, 102 and 103 with
// command 102, only 102 ends up checked; a command outside the given group clears them all.
bool CQFToolBarManager::SelectGroupCommand(int32_t group, uint32_t command) {
    if (group == 0) group = GetCommandGroup(command);
    if (group == 0) return false;
    // The members are collected from the defaults first and then looked up in every window,
    // because the user may have moved some of them to other bars.
    std::vector<uint32_t> members;
    for (auto& e : toolbars_)
        for (const auto& b : e->buttons)
            if (b.group == group) members.push_back(b.record.command);
    for (auto& e : toolbars_) {
        if (!e->window) continue;
        for (uint32_t member : members) {
            const int index = e->window->FindCommandIndex(member);
            if (index < 0) continue;
            const uint32_t flags = e->window->GetButtonFlags(index);
            e->window->SetButtonFlags(index,
                                      member == command ? flags | QFTBI_CHECKED : flags & ~QFTBI_CHECKED);
        }
    }
    return true;
}

bool CQFToolBarManager::IsCommandHidden(uint32_t command) {
    // One bar in which the command is hidden is enough, even if another bar shows it.
    for (auto& e : toolbars_)
        if (e->window && (e->window->GetCommandFlags(command) & QFTBI_HIDDEN)) return true;
    return false;
}

bool CQFToolBarManager::SelectFeatureCommand(uint32_t featureKey, uint32_t command) {
    bool any = false;
    // As in ShowCommand, the call comes first so that every bar is reached.
    for (auto& e : toolbars_)
        if (e->window) any = e->window->CheckFeatureCommand(featureKey, command) || any;
    return any;
}

uint32_t CQFToolBarManager::GetFeatureKey(uint32_t command) {
    for (auto& e : toolbars_)
        for (const auto& b : e->buttons)
            if (b.record.command == command) return b.record.featureKey;
    return 0;
}

// --- Layout customisation

void CQFToolBarManager::RemoveLayoutItem(uint32_t id, int index, int kind, CWnd* control) {
    QFToolbarEntry* e = FindToolbar(id);
    if (!e || kind < kLayoutButtons || kind > kLayoutItems) return;
    // The lists may not have been derived yet, and the index refers to the filled list.
    DeriveLayouts(*e);
    auto& list = e->Layout(kind);
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    list.erase(list.begin() + index);
    e->restoredOrChanged = true;
    // The control's window is not destroyed but parked, hidden, under the holder, where
    // InsertLayoutItem finds it again.
    if (kind == kLayoutControls && control && control->m_hWnd) {
        if (CQFToolbar* holder = HolderToolbar()) control->SetParent(holder);
        control->ShowWindow(SW_HIDE);
    }
}

void CQFToolBarManager::MoveLayoutItem(uint32_t sourceId, int index, uint32_t targetId, int targetIndex,
                                       int kind, POINT point) {
    QFToolbarEntry* source = FindToolbar(sourceId);
    QFToolbarEntry* target = FindToolbar(targetId);
    if (!source || !target || kind < kLayoutButtons || kind > kLayoutItems) return;
    DeriveLayouts(*source);
    DeriveLayouts(*target);
    auto& from = source->Layout(kind);
    if (index < 0 || index >= static_cast<int>(from.size())) return;
    // A copy is needed, as erasing ends the element. Its sourceToolbar stays as it is: it names
    // the bar that defines the item, not the one it was last in.
    QFLayoutEntry moved = from[static_cast<size_t>(index)];
    from.erase(from.begin() + index);
    // Erasing moved the later entries up. In A B C D E, moving B (1) before E (4) leaves A C D E,
    // so the target becomes 3 and the result is A C D B E.
    if (source == target && index < targetIndex) --targetIndex;
    moved.x = point.x;
    moved.y = point.y;
    auto& to = target->Layout(kind);
    // An index outside the list, such as -1, puts the item at the end.
    if (targetIndex < 0 || targetIndex >= static_cast<int>(to.size()))
        to.push_back(moved);
    else
        to.insert(to.begin() + targetIndex, moved);
    source->restoredOrChanged = target->restoredOrChanged = true;
    // A control that is a child window has to change its parent along with the layout; it is
    // looked up in the parent of the source bar.
    if (kind == kLayoutControls && target->window && source->window && source->window->GetParent())
        if (CWnd* control = source->window->GetParent()->GetDlgItem(moved.command)) {
            control->SetParent(target->window);
            control->SetWindowPos(nullptr, point.x, point.y, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
}

// The source id names the bar whose defaults hold the item. It is not checked here; Assemble
// passes over an entry it cannot resolve.
void CQFToolBarManager::InsertLayoutItem(uint32_t sourceId, int32_t command, uint32_t targetId,
                                         int targetIndex, int kind, POINT point) {
    QFToolbarEntry* target = FindToolbar(targetId);
    if (!target || kind < kLayoutButtons || kind > kLayoutItems) return;
    DeriveLayouts(*target);
    auto& to = target->Layout(kind);
    const QFLayoutEntry entry{static_cast<int32_t>(sourceId), command, point.x, point.y};
    if (targetIndex < 0 || targetIndex >= static_cast<int>(to.size()))
        to.push_back(entry);
    else
        to.insert(to.begin() + targetIndex, entry);
    target->restoredOrChanged = true;
    // Reads holder_ directly, so that no holder is created just for the lookup. A control parked
    // by RemoveLayoutItem is taken back and, having been hidden there, is shown again.
    if (kind == kLayoutControls && holder_ && holder_->m_hWnd && target->window)
        if (CWnd* control = holder_->GetDlgItem(command)) {
            control->SetParent(target->window);
            control->SetWindowPos(nullptr, point.x, point.y, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            control->ShowWindow(SW_SHOWNA);
        }
}

void CQFToolBarManager::SetLayoutItemPosition(uint32_t id, int index, int kind, POINT point) {
    QFToolbarEntry* e = FindToolbar(id);
    if (!e || kind < kLayoutButtons || kind > kLayoutItems) return;
    DeriveLayouts(*e);
    auto& list = e->Layout(kind);
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    // Only the coordinates change; the order in the list, and so in the bar, stays.
    list[static_cast<size_t>(index)].x = point.x;
    list[static_cast<size_t>(index)].y = point.y;
    e->restoredOrChanged = true;
    if (kind == kLayoutControls && e->window && e->window->GetParent())
        if (CWnd* control = e->window->GetParent()->GetDlgItem(list[static_cast<size_t>(index)].command))
            control->SetWindowPos(nullptr, point.x, point.y, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Looks at the lists as they are and derives nothing, so before the first RebuildToolbars a
// default button may not be found.
bool CQFToolBarManager::IsCommandInLayouts(int32_t command, int kind) {
    if (kind < kLayoutButtons || kind > kLayoutItems) return false;
    for (auto& e : toolbars_)
        for (const auto& l : e->Layout(kind))
            if (l.command == command) return true;
    return false;
}

bool CQFToolBarManager::IsToolbarOptionSet(uint32_t id) {
    const QFToolbarEntry* e = FindToolbar(id);
    return e && (e->options & 1) != 0;
}

// Takes the places from the live window back into the layout lists. Elements the window does not
// have keep their stored place.
void CQFToolBarManager::CaptureLayoutPositions(uint32_t id) {
    QFToolbarEntry* e = FindToolbar(id);
    if (!e || !e->window) return;
    // In the order of the layout kinds 1 to 3, hence the index kind - 1 below.
    const int types[] = {kToolbarItem, kToolbarControl, kToolbarImage};
    for (int kind = kLayoutButtons; kind <= kLayoutItems; ++kind)
        for (QFLayoutEntry& l : e->Layout(kind)) {
            const int index = ElementIndex(e->window, kind, l.command);
            RECT r{};
            if (index >= 0 && e->window->GetElementRect(index, types[kind - 1], &r)) {
                l.x = r.left;
                l.y = r.top;
            }
        }
}

bool CQFToolBarManager::SetCommandText(uint32_t command, int kind, const char* text) {
    if (kind < kLayoutButtons || kind > kLayoutItems) return false;
    bool any = false;
    for (auto& e : toolbars_) {
        const auto& list = e->Layout(kind);
        // Bars are chosen by their layout lists. One without a window still counts as a match, but
        // the text is not kept for it.
        if (!std::any_of(list.begin(), list.end(),
                         [&](const QFLayoutEntry& l) { return l.command == static_cast<int32_t>(command); }))
            continue;
        any = true;
        if (e->window) e->window->SetCommandText(command, kind, text);
    }
    return any;
}

namespace {
bool LoadSet(QFToolbarEntry::ImageSet& set, Gdiplus::Image* images[8]) {
    if (!set.loaded) {
        // Set before loading, so an image that failed is not tried again on each request.
        set.loaded = true;
        if (CQFWinApp* app = GetQFApp())
            for (size_t i = 0; i < 8; ++i)
                if (set.set.entries[i].image != 0)
                    set.images[i].reset(app->LoadImageResource(set.set.entries[i].image));
    }
    // The images stay owned by the set: callers must not delete them, and they end with the
    // toolbar entry. Places without an image are null.
    if (images)
        for (size_t i = 0; i < 8; ++i)
            images[i] = set.images[i].get();
    return true;
}
QFToolbarEntry::ImageSet* FindSet(std::vector<QFToolbarEntry::ImageSet>& sets, uint32_t setId) {
    for (auto& s : sets)
        if ((s.set.id & 0xFFFF) == (setId & 0xFFFF)) return &s;
    return nullptr;
}
} // namespace

bool CQFToolBarManager::GetImageSet(uint32_t id, uint32_t setId, QFToolbarResource::StateImageSet* out,
                                    Gdiplus::Image* images[8]) {
    QFToolbarEntry* e = FindToolbar(id);
    QFToolbarEntry::ImageSet* set = e ? FindSet(e->stateSets, setId) : nullptr;
    // An unknown bar or set gives false and leaves both outputs as they were.
    if (!set) return false;
    if (out) {
        out->id = set->set.id;
        for (size_t i = 0; i < 8; ++i)
            out->images[i] = set->set.entries[i].image;
    }
    return LoadSet(*set, images);
}

bool CQFToolBarManager::GetImageSet2(uint32_t id, uint32_t setId, QFToolbarResource::PlacedImageSet* out,
                                     Gdiplus::Image* images[8]) {
    QFToolbarEntry* e = FindToolbar(id);
    QFToolbarEntry::ImageSet* set = e ? FindSet(e->placedSets, setId) : nullptr;
    if (!set) return false;
    // Unlike a state set, this kind is handed out whole, with everything the description gave for
    // each entry.
    if (out) *out = set->set;
    return LoadSet(*set, images);
}

// --- Modes and visibility

void CQFToolBarManager::ShowBar(QFToolbarEntry& e, bool show) {
    CQFToolbar* bar = e.window;
    // Nothing is done for a bar whose window is missing; entry.visible keeps the wish and SetMode
    // applies it later.
    if (!bar || !bar->m_hWnd) return;
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    // A floating bar sits in a dock bar inside its own mini frame, which must be hidden too or an
    // empty frame would remain on the screen.
    if (bar->IsFloating() && bar->m_pDockBar)
        if (CWnd* mini = bar->m_pDockBar->GetParent()) {
            // The mini frame takes the size of what its bar shows now.
            if (auto* frame = dynamic_cast<CMiniDockFrameWnd*>(mini); frame && show) frame->RecalcLayout();
            mini->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
        }
    // A docked bar leaves or needs room, so its dock bar arranges its bars before the frame lays
    // itself out.
    if (bar->m_pDockBar && !bar->IsFloating()) bar->m_pDockBar->LayoutBars();
    if (bar->m_pDockSite) bar->m_pDockSite->RecalcLayout();
}

bool CQFToolBarManager::SetMode(uint32_t mode) {
    mode_ = mode;
    for (auto& e : toolbars_) {
        if (!e->window) continue;
        e->window->SetMode(mode);
        // The bar's mask has to contain every bit of the mode. With mask 0x6, mode 0x4 leaves 0
        // and shows the bar, while mode 0x5 leaves 0x1 and hides it.
        ShowBar(*e, e->visible && (mode & ~e->modeMask) == 0);
    }
    return true;
}

// Only records the setting; the windows follow with the next SetMode. An unknown id is ignored.
void CQFToolBarManager::SetBarVisible(uint32_t id, bool on) {
    if (id == kBarVisibilityCommand) {
        // The setting is kept for each mode: switching off in mode 0x4 turns a mask of 0xF into
        // 0xB, and the other modes keep theirs.
        visibilityMask_ = on ? visibilityMask_ | mode_ : visibilityMask_ & ~mode_;
    } else if (id == kApplicationBarCommand) {
        applicationBar_ = on;
    } else if (QFToolbarEntry* e = FindToolbar(id)) {
        e->visible = on;
    }
}

bool CQFToolBarManager::IsBarVisible(uint32_t id) {
    // The current mode must be set both in the modes that have the command and in the visibility
    // mask.
    if (id == kBarVisibilityCommand) return (visibilityModes_ & visibilityMask_ & mode_) != 0;
    if (id == kApplicationBarCommand) return applicationBar_;
    // This is the stored wish; a bar can give true here and still be hidden by its mode mask.
    const QFToolbarEntry* e = FindToolbar(id);
    return e && e->visible;
}

void CQFToolBarManager::SetVisibilityMasks(uint32_t visibility, uint32_t commandModes) {
    visibilityMask_ = visibility;
    visibilityModes_ = commandModes;
}

// Can run twice, as a cleaner and from the destructor; the second run finds everything empty. The
// menu registry and the chunk clients are left as they are.
void CQFToolBarManager::CleanupBeforeExit() {
    toolbarAddons_.clear();
    menuAddons_.clear();
    toolbars_.clear();
    // The window is destroyed while its object is still whole, before reset deletes the object.
    if (holder_ && holder_->m_hWnd) holder_->DestroyWindow();
    holder_.reset();
    held_.clear();
}

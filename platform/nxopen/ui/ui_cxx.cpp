// NXOpen's user interface over the session's scripted dialogs.
#include "platform/nxopen/nxopen/ui.h"

#include "platform/nxopen/core/host.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/wrap.h"
#include "platform/nxopen/ui/state.h"

#include <map>

namespace NXOpen {

namespace ui = nxopen::ui;
namespace core = nxopen::core;
using nxopen::cxx::Throw;

namespace {

// Records the dialog as offered (its title, scope and mask) and answers it from the queue.
ui::SelectionAnswer Ask(const NXString& title, const NXString& message, int scope, bool multiple,
                        bool keepHighlighted, const std::vector<Selection::MaskTriple>& mask) {
    ui::SelectionOffer offer;
    offer.title = title.str();
    offer.scope = scope;
    offer.cleared = true;
    for (const Selection::MaskTriple& m : mask)
        offer.enabled.push_back({m.Type, m.Subtype, m.SolidBodySubtype});
    offer.multiple = multiple;
    offer.keepHighlighted = keepHighlighted;
    ui::S().offers.push_back(std::move(offer));
    return ui::RunSelection(title.str(), message.str(), Selection::ResponseCancel);
}

struct ResourceTab {
    std::string title, icon;
    bool visible = true;
    std::vector<ResourceBarManager::ActivationCallback> callbacks;
};
std::vector<ResourceTab>& Tabs() {
    static auto* tabs = new std::vector<ResourceTab>;
    return *tabs;
}
const bool g_hooked = [] {
    core::AddResetHook([] { Tabs().clear(); });
    return true;
}();

} // namespace

int NXMessageBox::Show(const NXString& title, DialogType type, const NXString& message) {
    NX_ENTER_CXX("NXMessageBox::Show", title.str(), static_cast<int>(type), message.str());
    ui::State& s = ui::S();
    int pressed = 1;
    if (!s.messageAnswers.empty()) {
        pressed = s.messageAnswers.front();
        s.messageAnswers.pop_front();
    }
    s.shown.push_back({"messagebox", title.str(), message.str(), pressed});
    return pressed;
}

Selection::Response Selection::SelectTaggedObject(const NXString& message, const NXString& title,
                                                  SelectionScope scope, SelectionAction, bool,
                                                  bool keepHighlighted, const std::vector<MaskTriple>& mask,
                                                  TaggedObject** object, Point3d* cursor) {
    NX_ENTER_CXX("Selection::SelectTaggedObject", message.str(), title.str());
    if (!object) Throw(core::kErrBadArgument);
    const ui::SelectionAnswer a = Ask(title, message, scope, false, keepHighlighted, mask);
    *object = a.objects.empty() ? nullptr : nxopen::cxx::Wrap(a.objects.front());
    // NX leaves the pick highlighted when asked to; the caller takes the highlight off again.
    if (*object && keepHighlighted && nxopen::model::M().Find(a.objects.front()))
        ++nxopen::model::M().Edit(a.objects.front(), true).highlight;
    if (cursor) *cursor = {a.cursor[0], a.cursor[1], a.cursor[2]};
    return static_cast<Response>(a.response);
}

Selection::Response Selection::SelectTaggedObjects(const NXString& message, const NXString& title,
                                                   SelectionScope scope, SelectionAction, bool,
                                                   bool keepHighlighted, const std::vector<MaskTriple>& mask,
                                                   std::vector<TaggedObject*>* objects) {
    NX_ENTER_CXX("Selection::SelectTaggedObjects", message.str(), title.str());
    if (!objects) Throw(core::kErrBadArgument);
    const ui::SelectionAnswer a = Ask(title, message, scope, true, keepHighlighted, mask);
    objects->clear();
    for (auto t : a.objects)
        if (TaggedObject* o = nxopen::cxx::Wrap(t)) objects->push_back(o);
    return static_cast<Response>(a.response);
}

bool Selection::IsGlobalSelectionActive() {
    NX_ENTER_CXX("Selection::IsGlobalSelectionActive");
    for (nxopen::model::Tag t : ui::S().globalSelection)
        if (nxopen::model::AliveOrAssembly(t)) return true;
    return false;
}

void Selection::ClearGlobalSelectionList() {
    NX_ENTER_CXX("Selection::ClearGlobalSelectionList");
    ui::S().globalSelection.clear();
}

void Selection::RemoveFromGlobalSelectionList(TaggedObject* object) {
    NX_ENTER_CXX("Selection::RemoveFromGlobalSelectionList", object ? object->Tag() : 0u);
    if (!object) Throw(core::kErrBadArgument);
    std::vector<nxopen::model::Tag>& list = ui::S().globalSelection;
    std::erase(list, object->Tag());
}

BlockStyler::BlockDialog::DialogResponse BlockStyler::BlockDialog::Show() {
    NX_ENTER_CXX("BlockDialog::Show", file_.str());
    ui::State& s = ui::S();
    auto it = s.blockStylers.find(file_.str());
    if (it == s.blockStylers.end()) Throw(core::kErrNoDialog);
    const ui::BlockStylerScript script = it->second;
    s.dialogOpen = true;
    s.cancelRequested = false;
    int response = script.response;
    for (const std::string& step : script.sequence) {
        if (s.cancelRequested) break;
        if (step == "initialize" && initialize_) initialize_();
        if (step == "shown" && shown_) shown_();
        if (step == "update" && update_) update_();
        if (step == "apply" && apply_) apply_();
        if (step == "ok" && ok_) ok_();
    }
    s.dialogOpen = false;
    if (s.cancelRequested) response = DialogResponseCancel;
    s.shown.push_back({"blockstyler", file_.str(), "", response});
    return static_cast<DialogResponse>(response);
}

void BlockStyler::BlockDialog::Dispose() {
    nxopen::cxx::Release(this);
}

int ResourceBarManager::Create(const NXString& title, const NXString& icon) {
    NX_ENTER_CXX("ResourceBarManager::Create", title.str(), icon.str());
    Tabs().push_back({title.str(), icon.str(), true, {}});
    return static_cast<int>(Tabs().size());
}

namespace {
ResourceTab& Tab(int tab) {
    if (tab < 1 || tab > static_cast<int>(Tabs().size())) Throw(core::kErrBadArgument);
    return Tabs()[tab - 1];
}
} // namespace

void ResourceBarManager::RegisterActivationCallback(int tab, const ActivationCallback& callback) {
    NX_ENTER_CXX("ResourceBarManager::RegisterActivationCallback", tab);
    Tab(tab).callbacks.push_back(callback);
}

void ResourceBarManager::ActivateTab(int tab) {
    NX_ENTER_CXX("ResourceBarManager::ActivateTab", tab);
    const auto callbacks = Tab(tab).callbacks;
    for (const auto& cb : callbacks)
        if (cb) cb(tab);
}

void* ResourceBarManager::GetWindowHandle(int tab) {
    NX_ENTER_CXX("ResourceBarManager::GetWindowHandle", tab);
    Tab(tab);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(0x5200 + tab));
}

void ResourceBarManager::SetTabVisibility(int tab, bool visible) {
    NX_ENTER_CXX("ResourceBarManager::SetTabVisibility", tab, visible);
    Tab(tab).visible = visible;
}

UI* UI::GetUI() {
    static UI ui;
    return &ui;
}

UI::Status UI::AskLockStatus() {
    NX_ENTER_CXX("UI::AskLockStatus");
    return ui::S().locked ? StatusLock : StatusUnlock;
}

void UI::LockAccess() {
    NX_ENTER_CXX("UI::LockAccess");
    if (ui::S().refuseLock) Throw(core::kErrGeneric);
    ui::S().locked = true;
}

void UI::UnlockAccess() {
    NX_ENTER_CXX("UI::UnlockAccess");
    ui::S().locked = false;
}

NXMessageBox* UI::NXMessageBox() {
    static NXOpen::NXMessageBox box;
    return &box;
}

Selection* UI::SelectionManager() {
    static Selection selection;
    return &selection;
}

ResourceBarManager* UI::ResourceBarManager() {
    static NXOpen::ResourceBarManager bar;
    return &bar;
}

BlockStyler::BlockDialog* UI::CreateDialog(const NXString& file) {
    NX_ENTER_CXX("UI::CreateDialog", file.str());
    if (file.str().empty() || !ui::S().blockStylers.count(file.str())) Throw(core::kErrNotFound);
    auto* d = nxopen::cxx::Keep(new BlockStyler::BlockDialog);
    d->file_ = file;
    return d;
}

} // namespace NXOpen

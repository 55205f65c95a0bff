// NXOpen's user interface over the session's scripted dialogs.
#include "platform/nxopen/nxopen/ui.h"

#include "platform/nxopen/core/host.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/wrap.h"
#include "platform/nxopen/ui/blockstyler.h"
#include "platform/nxopen/ui/state.h"

#include <fstream>

#include <map>

namespace NXOpen {

namespace ui = nxopen::ui;
namespace core = nxopen::core;
using nxopen::cxx::Throw;

namespace {

// Records the dialog as offered (its title, scope and mask) and answers it from the queue.
ui::SelectionAnswer Ask(const NXString& title, const NXString& message, int scope, bool multiple,
                        bool keepHighlighted, const std::vector<Selection::MaskTriple>& mask) {
    // The offer is stored before the selection runs, so a dialog stays on record whatever the
    // answer turns out to be.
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

// One tab of the resource bar. Its number is not kept here: it is the position in Tabs() plus one,
// so erasing or reordering entries would change the numbers callers already hold.
struct ResourceTab {
    std::string title, icon;
    bool visible = true;
    std::vector<ResourceBarManager::ActivationCallback> callbacks;
};
// The vector is allocated once and never deleted, so no destructor runs on it at exit and code
// that runs late can still reach it.
std::vector<ResourceTab>& Tabs() {
    static auto* tabs = new std::vector<ResourceTab>;
    return *tabs;
}
// The value is of no interest: initialising it registers the reset hook when the program loads.
// After a reset the numbering of tabs starts again at 1.
const bool g_hooked = [] {
    core::AddResetHook([] { Tabs().clear(); });
    return true;
}();

} // namespace

// A queued answer wins over the person, and each one is used up by a single call. Without a queue
// the presenter's message function is asked.
int NXMessageBox::Show(const NXString& title, DialogType type, const NXString& message) {
    NX_ENTER_CXX("NXMessageBox::Show", title.str(), static_cast<int>(type), message.str());
    ui::State& s = ui::S();
    // The result when there is neither a queued answer nor a presenter.
    int pressed = 1;
    if (!s.messageAnswers.empty()) {
        pressed = s.messageAnswers.front();
        s.messageAnswers.pop_front();
    } else if (ui::P().message) {
        pressed = ui::P().message(title.str(), message.str(), {"OK"});
    }
    // Recorded last because the entry carries the button pressed.
    s.shown.push_back({"messagebox", title.str(), message.str(), pressed});
    return pressed;
}

// The response and the object are set independently, so a caller has to look at both: an answer
// without objects leaves *object null whatever its response says.
Selection::Response Selection::SelectTaggedObject(const NXString& message, const NXString& title,
                                                  SelectionScope scope, SelectionAction, bool,
                                                  bool keepHighlighted, const std::vector<MaskTriple>& mask,
                                                  TaggedObject** object, Point3d* cursor) {
    NX_ENTER_CXX("Selection::SelectTaggedObject", message.str(), title.str());
    // Checked before Ask, so a bad call neither records an offer nor uses up an answer.
    if (!object) Throw(core::kErrBadArgument);
    // Ask takes the title first while this method takes the message first. Both are NXString, so
    // the compiler would not notice a swap.
    const ui::SelectionAnswer a = Ask(title, message, scope, false, keepHighlighted, mask);
    *object = a.objects.empty() ? nullptr : nxopen::cxx::Wrap(a.objects.front());
    // NX leaves the pick highlighted when asked to; the caller takes the highlight off again.
    if (*object && keepHighlighted && nxopen::model::M().Find(a.objects.front()))
        ++nxopen::model::M().Edit(a.objects.front(), true).highlight;
    // The cursor is optional, and it is written even when nothing was picked.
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
    // The caller's list is replaced, not extended, so earlier contents are lost even on a cancel.
    // Tags that Wrap turns into null are left out, which can make the list shorter than the
    // answer.
    objects->clear();
    for (auto t : a.objects)
        if (TaggedObject* o = nxopen::cxx::Wrap(t)) objects->push_back(o);
    return static_cast<Response>(a.response);
}

bool Selection::IsGlobalSelectionActive() {
    NX_ENTER_CXX("Selection::IsGlobalSelectionActive");
    // The list may still hold tags of objects that have since gone, so having entries is not
    // enough: one of them must be alive.
    for (nxopen::model::Tag t : ui::S().globalSelection)
        if (nxopen::model::AliveOrAssembly(t)) return true;
    return false;
}

void Selection::ClearGlobalSelectionList() {
    NX_ENTER_CXX("Selection::ClearGlobalSelectionList");
    ui::S().globalSelection.clear();
}

void Selection::RemoveFromGlobalSelectionList(TaggedObject* object) {
    // The trace arguments are evaluated before the null check below, hence the guard here; a null
    // object is traced as 0.
    NX_ENTER_CXX("Selection::RemoveFromGlobalSelectionList", object ? object->Tag() : 0u);
    if (!object) Throw(core::kErrBadArgument);
    std::vector<nxopen::model::Tag>& list = ui::S().globalSelection;
    // Takes out every copy of the tag; a tag that is not in the list changes nothing.
    std::erase(list, object->Tag());
}

namespace BlockStyler {

// The list is made on first use and the same pointer is returned from then on. It refers back to
// this block and reads and writes through it, so it is of no use once the block is gone.
PropertyList* UIBlock::GetProperties() {
    if (!properties_) properties_ = nxopen::cxx::Keep(new PropertyList(this));
    return properties_;
}

NXString PropertyList::GetEnumAsString(const NXString& name) {
    NX_ENTER_CXX("PropertyList::GetEnumAsString", name.str());
    auto* e = dynamic_cast<Enumeration*>(block_);
    // "Value" is the one name accepted, and only on an Enumeration; for another kind of block the
    // cast gives null and the call throws.
    if (!e || name.str() != "Value") Throw(core::kErrBadArgument);
    return e->ValueAsString();
}

void PropertyList::SetEnumAsString(const NXString& name, const NXString& value) {
    NX_ENTER_CXX("PropertyList::SetEnumAsString", name.str(), value.str());
    auto* e = dynamic_cast<Enumeration*>(block_);
    if (!e || name.str() != "Value") Throw(core::kErrBadArgument);
    // SetValueAsString does the membership check, so a text that is not a member throws and the
    // old value stays.
    e->SetValueAsString(value);
}

NXString PropertyList::GetString(const NXString& name) {
    NX_ENTER_CXX("PropertyList::GetString", name.str());
    // "Label" is the one string property, and it works for every kind of block because it goes
    // through the UIBlock itself.
    if (name.str() != "Label") Throw(core::kErrBadArgument);
    return block_->Label();
}

void PropertyList::SetString(const NXString& name, const NXString& value) {
    NX_ENTER_CXX("PropertyList::SetString", name.str(), value.str());
    if (name.str() != "Label") Throw(core::kErrBadArgument);
    block_->SetLabel(value);
}

// Keeps the current value if the new members still contain it, otherwise falls back to the first.
// With the value "B", the members A, B leave "B", the members A, C give "A", and an empty list
// gives an empty value.
void Enumeration::SetEnumMembers(const std::vector<NXString>& members) {
    NX_ENTER_CXX("Enumeration::SetEnumMembers", static_cast<int>(members.size()));
    members_ = members;
    bool kept = false;
    for (const NXString& m : members_)
        kept = kept || m.str() == value_.str();
    if (!kept) value_ = members_.empty() ? NXString() : members_.front();
}

// Only a current member is accepted, compared as exact text. Members therefore have to be set
// first: while the list is empty every value throws.
void Enumeration::SetValueAsString(const NXString& value) {
    NX_ENTER_CXX("Enumeration::SetValueAsString", value.str());
    for (const NXString& m : members_)
        if (m.str() == value.str()) {
            value_ = m;
            return;
        }
    Throw(core::kErrBadArgument);
}

// Looks at the direct children only and returns the first with that name, or null; callers must
// handle the null.
UIBlock* CompositeBlock::FindBlock(const NXString& name) {
    NX_ENTER_CXX("CompositeBlock::FindBlock", name.str());
    for (UIBlock* b : blocks_)
        if (b->name_.str() == name.str()) return b;
    return nullptr;
}

// The blocks are freed through owned_; top_.blocks_ holds plain pointers to the same objects.
BlockDialog::~BlockDialog() = default;

namespace {

// What the user does to a block before NX calls the update handler.
void UserChanges(BlockDialog& dialog, const ui::BlockStylerStep& step) {
    // A step that names an unknown block throws and so ends the whole scripted run, as does an
    // enumeration value that is not a member.
    UIBlock* block = dialog.TopBlock()->FindBlock(step.block);
    if (!block) Throw(core::kErrNotFound);
    if (auto* e = dynamic_cast<Enumeration*>(block)) e->SetValueAsString(step.value);
    if (auto* o = dynamic_cast<SpecifyOrientation*>(block)) {
        // Each part of the orientation is optional in the step; the parts left out keep what the
        // block had.
        if (step.origin) o->SetOrigin({(*step.origin)[0], (*step.origin)[1], (*step.origin)[2]});
        if (step.xAxis) o->SetXAxis({(*step.xAxis)[0], (*step.xAxis)[1], (*step.xAxis)[2]});
        if (step.yAxis) o->SetYAxis({(*step.yAxis)[0], (*step.yAxis)[1], (*step.yAxis)[2]});
    }
}

} // namespace

// Runs the dialog by the script stored under its file name, else through the presenter's window,
// else throws. In both runs a cancel request overrides the response, and the dialog is added to
// the shown list only if no callback threw.
BlockDialog::DialogResponse BlockDialog::Show() {
    NX_ENTER_CXX("BlockDialog::Show", file_.str());
    ui::State& s = ui::S();
    auto it = s.blockStylers.find(file_.str());
    if (it == s.blockStylers.end() && ui::P().blockDialog) {
        // No script for it: the person answers it in a window, which runs the callbacks.
        s.dialogOpen = true;
        // Cleared at the start so that a cancel left over from an earlier dialog does not end this
        // one.
        s.cancelRequested = false;
        // Clears dialogOpen on every way out, including an exception thrown by a callback.
        struct closeS {
            ui::State& s;
            ~closeS() { s.dialogOpen = false; }
        } close{s};
        int response = ui::P().blockDialog(*this);
        if (s.cancelRequested) response = DialogResponseCancel;
        s.shown.push_back({"blockstyler", top_.Label().str(), file_.str(), response});
        return static_cast<DialogResponse>(response);
    }
    if (it == s.blockStylers.end()) Throw(core::kErrNoDialog);
    // A copy, because callbacks run during the loop and may change the script table, which could
    // leave the iterator or the steps dangling.
    const ui::BlockStylerScript script = it->second;
    std::vector<int> answers;
    s.dialogOpen = true;
    s.cancelRequested = false;
    struct closeS {
        ui::State& s;
        ~closeS() { s.dialogOpen = false; }
    } close{s};
    int response = script.response;
    for (const ui::BlockStylerStep& step : script.steps) {
        // Tested between steps: a callback that requests a cancel still finishes its own step, and
        // the steps after it are skipped.
        if (s.cancelRequested) break;
        const std::string& cb = step.callback;
        if (cb == "initialize" && initialize_) initialize_();
        if (cb == "shown" && shown_) shown_();
        if (cb == "update") {
            // The change comes first so that the update handler reads the new value, as after a
            // real edit. It also throws for an unknown block, so the handler is not called for a
            // name that was not found.
            UserChanges(*this, step);
            if (update_) answers.push_back(update_(top_.FindBlock(step.block)));
        }
        if (cb == "apply" && apply_) answers.push_back(apply_());
        // Without an ok callback the apply callback stands in for it. The results of update, apply
        // and ok are collected in order while initialize and shown add none, so initialize,
        // update, ok gives two answers when the handlers are set.
        if (cb == "ok") {
            if (ok_)
                answers.push_back(ok_());
            else if (apply_)
                answers.push_back(apply_());
        }
    }
    if (s.cancelRequested) response = DialogResponseCancel;
    // Looked up afresh instead of through the iterator, which the callbacks may have made invalid.
    s.blockStylers[file_.str()].answers = answers;
    s.shown.push_back({"blockstyler", top_.Label().str(), file_.str(), response});
    return static_cast<DialogResponse>(response);
}

// The counterpart of the Keep in UI::CreateDialog; treat the pointer as dead afterwards.
void BlockDialog::Dispose() {
    nxopen::cxx::Release(this);
}

} // namespace BlockStyler

int ResourceBarManager::Create(const NXString& title, const NXString& icon) {
    NX_ENTER_CXX("ResourceBarManager::Create", title.str(), icon.str());
    Tabs().push_back({title.str(), icon.str(), true, {}});
    // The number is the new count, so the first tab is 1 and 0 is never a valid tab.
    return static_cast<int>(Tabs().size());
}

namespace {
// Turns a tab number into its entry and throws outside 1 to the count. The reference lasts only
// until Tabs() next grows or is cleared, so do not hold it across a callback.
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
    // Works on a copy, because a callback may register another one or create a tab and so move the
    // vectors. Callbacks added meanwhile run from the next activation on.
    const auto callbacks = Tab(tab).callbacks;
    for (const auto& cb : callbacks)
        if (cb) cb(tab);
}

void* ResourceBarManager::GetWindowHandle(int tab) {
    NX_ENTER_CXX("ResourceBarManager::GetWindowHandle", tab);
    // Called for its range check alone; an unknown tab throws here.
    Tab(tab);
    // The handle is a token worked out from the number, not memory to read: tab 1 gives 0x5201,
    // and the same tab gives the same value each time.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(0x5200 + tab));
}

void ResourceBarManager::SetTabVisibility(int tab, bool visible) {
    NX_ENTER_CXX("ResourceBarManager::SetTabVisibility", tab, visible);
    Tab(tab).visible = visible;
}

UI* UI::GetUI() {
    // One shared object, built on the first call; callers must not delete it.
    static UI ui;
    return &ui;
}

UI::Status UI::AskLockStatus() {
    NX_ENTER_CXX("UI::AskLockStatus");
    return ui::S().locked ? StatusLock : StatusUnlock;
}

void UI::LockAccess() {
    NX_ENTER_CXX("UI::LockAccess");
    // A refused lock throws before the flag is touched, so the earlier state stands.
    if (ui::S().refuseLock) Throw(core::kErrGeneric);
    ui::S().locked = true;
}

void UI::UnlockAccess() {
    NX_ENTER_CXX("UI::UnlockAccess");
    // The lock is a flag, not a count: one unlock undoes any number of locks.
    ui::S().locked = false;
}

NXMessageBox* UI::NXMessageBox() {
    // The NXOpen:: prefix is needed because inside UI the plain name means this method, not the
    // class. ResourceBarManager below needs it for the same reason.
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
    if (file.str().empty()) Throw(core::kErrNotFound);
    std::ifstream in(file.str(), std::ios::binary);
    if (!in) Throw(core::kErrFileNotFound);
    // Room for one byte more than the limit, so an oversized file shows as too long without being
    // read whole.
    std::string text(ui::kMaxDialogFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer makes the read stop early; gcount still tells how many bytes
    // arrived.
    text.resize(static_cast<size_t>(in.gcount()));
    ui::DialogFileS form;
    std::string error;
    if (!ui::ParseDialogFile(text, form, error))
        throw NXException(core::kErrBadArgument, file.str() + ": " + error);
    // Made only after the file has parsed, so a bad file leaves no dialog behind.
    auto* d = nxopen::cxx::Keep(new BlockStyler::BlockDialog);
    // Show looks up the script by this text, so the script must be stored under the same spelling
    // of the path.
    d->file_ = file;
    d->top_.name_ = "dialog";
    d->top_.type_ = "Dialog";
    d->top_.label_ = form.title;
    for (const ui::DialogBlockS& b : form.blocks) {
        // The concrete class decides which properties work later, since the casts in PropertyList
        // and UserChanges test for it. An unknown type becomes a plain UIBlock, which offers its
        // label.
        std::unique_ptr<BlockStyler::UIBlock> block;
        if (b.type == "Enumeration")
            block = std::make_unique<BlockStyler::Enumeration>();
        else if (b.type == "SpecifyOrientation")
            block = std::make_unique<BlockStyler::SpecifyOrientation>();
        else
            block = std::make_unique<BlockStyler::UIBlock>();
        block->name_ = b.name;
        block->type_ = b.type;
        block->label_ = b.label;
        // The plain pointer is taken before the move empties block; the object itself stays at the
        // same address.
        d->top_.blocks_.push_back(block.get());
        d->owned_.push_back(std::move(block));
    }
    return d;
}

} // namespace NXOpen

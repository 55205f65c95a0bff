/*
 * Keeps the session's single menu bar and serves it both to the host and to the NXOpen menu
 * classes. LoadMenuFolder reads script files and AddScript merges them into the bar; plug-ins then
 * register actions by name, and Press connects a button to its action. A MenuButton holds only an
 * index into the bar's buttons and looks up its data at each call. That works because buttons are
 * only appended, never removed or reordered, until a reset replaces the whole bar.
 */
#include "platform/nxopen/ui/menubar.h"

#include "platform/nxopen/core/host.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nxopen::ui {

namespace {

// NX's own buttons (the application buttons of the gateway).
void AddBuiltinButtons(MenuBar& b) {
    // Added first, so a script that defines one of these names meets an existing button and can
    // only supply its actions.
    for (const char* name :
         {"UG_APP_GATEWAY", "UG_APP_MODELING", "UG_APP_DRAFTING", "UG_APP_ASSEMBLIES", "UG_APP_SBSM"}) {
        Button button;
        button.script.name = name;
        button.script.toggle = true;
        // The index has to be the position the button is about to take, so it is read before the
        // push. The object lives on the heap, so its address stays the same when the vector grows.
        button.object = std::make_unique<NXOpen::MenuBar::MenuButton>(static_cast<int>(b.buttons.size()));
        b.buttons.push_back(std::move(button));
    }
}

// The bar is filled through a parameter because calling Instance() from inside this initializer
// would re-enter it.
MenuBar* Instance() {
    static MenuBar* bar = [] {
        auto* b = new MenuBar;
        AddBuiltinButtons(*b);
        return b;
    }();
    return bar;
}

const bool g_hooked = [] {
    // The reset assigns into the same MenuBar, so references to the bar survive. Its buttons,
    // actions and callbacks do not: a MenuButton pointer taken earlier dangles afterwards, and
    // context ids start at 1 again.
    core::AddResetHook([] {
        *Instance() = MenuBar();
        AddBuiltinButtons(*Instance());
    });
    return true;
}();

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists the regular files directly in dir with exactly this extension; case counts. A missing
// folder gives an empty list, so optional folders need no test by the caller.
std::vector<std::filesystem::path> Files(const std::filesystem::path& dir, const std::string& ext) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
    // directory_iterator has no defined order, and the order matters because the first definition
    // of a button wins.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

MenuBar& Bar() {
    return *Instance();
}

Button* FindButton(const std::string& name) {
    for (Button& b : Bar().buttons)
        if (b.script.name == name) return &b;
    return nullptr;
}

void AddScript(const MenuScript& script, const std::string& file) {
    MenuBar& bar = Bar();
    bar.loaded.push_back(file);
    for (const std::string& e : script.errors)
        bar.errors.push_back(file + ": " + e);
    // emplace does not overwrite, so the first cascade with a label names the menu.
    for (const ScriptCascade& c : script.cascades)
        if (!c.label.empty()) bar.menuLabels.emplace(c.menu, c.label);
    for (const ScriptButton& s : script.buttons) {
        // Buttons repeated within one script take this path too, since each is added to the bar
        // before the next is looked up.
        if (Button* known = FindButton(s.name)) {
            if (known->script.actions.empty() && !s.actions.empty()) known->script.actions = s.actions;
            continue;
        }
        Button b;
        b.script = s;
        b.object = std::make_unique<NXOpen::MenuBar::MenuButton>(static_cast<int>(bar.buttons.size()));
        bar.buttons.push_back(std::move(b));
    }
}

// Reads in four steps: hooks, the menu files they attach, toolbars, ribbons. Because AddScript
// keeps the first definition, a button that is in both a menu file and a toolbar file has the
// label and bitmap of the menu file. Attachments are collected from the startup .men files only,
// and a file named by several hooks is read once.
void LoadMenuFolder(const std::string& folder) {
    const std::filesystem::path root(folder);
    std::vector<std::string> attached;
    for (const auto& f : Files(root / "startup", ".men")) {
        const MenuScript s = ReadMenuScript(Read(f));
        AddScript(s, f.string());
        for (const ScriptAttachment& a : s.attachments)
            for (const std::string& m : a.menuFiles)
                if (std::find(attached.begin(), attached.end(), m) == attached.end()) attached.push_back(m);
    }
    for (const std::string& m : attached) {
        // filename() drops any directory part, so the name is looked up directly in the
        // application folder.
        const std::filesystem::path p = root / "application" / std::filesystem::path(m).filename();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec)) {
            Bar().errors.push_back(p.string() + ": the menu file a hook names does not exist");
            continue;
        }
        AddScript(ReadMenuScript(Read(p)), p.string());
    }
    for (const auto& f : Files(root / "startup", ".tbr"))
        AddScript(ReadMenuScript(Read(f)), f.string());
    std::error_code ec;
    if (std::filesystem::is_directory(root / "application" / "profiles", ec))
        for (const auto& d : std::filesystem::directory_iterator(root / "application" / "profiles", ec))
            for (const auto& f : Files(d.path(), ".rtb"))
                AddScript(ReadMenuScript(Read(f)), f.string());
}

// Tries the actions in the script's order, skips those nobody registered and runs just the first
// that is. With actions A and B and only B registered, B runs.
int Press(const std::string& name) {
    Button* b = FindButton(name);
    if (!b || b->sensitivity == 0) return -1;
    for (const std::string& a : b->script.actions) {
        auto it = Bar().actions.find(a);
        if (it == Bar().actions.end()) continue;
        NXOpen::MenuBar::MenuButtonEvent event(b->object.get());
        return it->second(&event);
    }
    return -1;
}

NXOpen::MenuBar::ContextMenu BuildContextMenu(const std::string& context, std::vector<std::string> entries) {
    NXOpen::MenuBar::ContextMenu menu;
    menu.entries_ = std::move(entries);
    NXOpen::MenuBar::ContextMenuProperties properties(context);
    // Works on a copy, because a callback may register or unregister others and so change the
    // vector during the loop. Such a change takes effect at the next menu; a callback unregistered
    // midway still runs in this one.
    const std::vector<ContextCallback> callbacks = Bar().contextCallbacks;
    for (const ContextCallback& c : callbacks)
        c.callback(&menu, &properties);
    return menu;
}

} // namespace nxopen::ui

// ---- NXOpen's menu bar -------------------------------------------------------------------------

namespace NXOpen::MenuBar {

namespace ui = nxopen::ui;

namespace {
// Gives the bar's own entry, so setters change it in place. The reference must not be kept across
// an AddScript, which may move the buttons.
ui::Button& B(int index) {
    auto& buttons = ui::Bar().buttons;
    if (index < 0 || index >= static_cast<int>(buttons.size()))
        nxopen::cxx::Throw(nxopen::core::kErrInvalidTag);
    return buttons[index];
}
} // namespace

NXString MenuButton::ButtonName() {
    return B(index_).script.name;
}
NXString MenuButton::Label() {
    return B(index_).script.label;
}
NXString MenuButton::Message() {
    return B(index_).script.message;
}
// The first action the script lists, registered or not; Press may run a later one.
NXString MenuButton::ActionName() {
    const auto& a = B(index_).script.actions;
    return a.empty() ? NXString() : NXString(a.front());
}
MenuButton::SensitivityStatus MenuButton::ButtonSensitivity() {
    return static_cast<SensitivityStatus>(B(index_).sensitivity);
}
// Press refuses the button while the stored value is 0.
void MenuButton::SetButtonSensitivity(SensitivityStatus status) {
    NX_ENTER_CXX("MenuButton::SetButtonSensitivity", B(index_).script.name, static_cast<int>(status));
    B(index_).sensitivity = status;
}
MenuButton::Toggle MenuButton::ToggleStatus() {
    return static_cast<Toggle>(B(index_).toggle);
}
// Only stores the state; no action runs.
void MenuButton::SetToggleStatus(Toggle status) {
    B(index_).toggle = status;
}

void ContextMenu::AddMenuButton(MenuButton* button, int position) {
    // The upper bound is included: a position equal to NumberOfEntries() puts the button after the
    // last entry.
    if (!button || position < 0 || position > NumberOfEntries())
        nxopen::cxx::Throw(nxopen::core::kErrBadArgument);
    entries_.insert(entries_.begin() + position, button->ButtonName().str());
}

void ContextMenu::AddSeparator(int position) {
    if (position < 0 || position > NumberOfEntries()) nxopen::cxx::Throw(nxopen::core::kErrBadArgument);
    entries_.insert(entries_.begin() + position, "");
}

void MenuBarManager::AddMenuAction(const NXString& name, const ActionCallback& callback) {
    NX_ENTER_CXX("MenuBarManager::AddMenuAction", name.str());
    if (name.str().empty() || !callback) nxopen::cxx::Throw(nxopen::core::kErrBadArgument);
    // Registering a name again replaces its callback. No button has to list the action yet, as
    // Press looks it up by name when needed.
    ui::Bar().actions[name.str()] = callback;
}

// The bar keeps ownership of the object; an unknown name gives null.
MenuButton* MenuBarManager::GetButtonFromName(const NXString& name) {
    NX_ENTER_CXX("MenuBarManager::GetButtonFromName", name.str());
    ui::Button* b = ui::FindButton(name.str());
    return b ? b->object.get() : nullptr;
}

int MenuBarManager::RegisterConfigureContextMenuCallback(const NXString& name, const NXString& text,
                                                         const ConfigureContextMenuCallback& callback) {
    NX_ENTER_CXX("MenuBarManager::RegisterConfigureContextMenuCallback", name.str(), text.str());
    if (!callback) nxopen::cxx::Throw(nxopen::core::kErrBadArgument);
    auto& bar = ui::Bar();
    // Ids only count up, so an id stays unused after its callback is unregistered, until a reset.
    const int id = bar.nextContextId++;
    bar.contextCallbacks.push_back({id, name.str(), text.str(), callback});
    return id;
}

void MenuBarManager::UnregisterConfigureContextMenuCallback(int id) {
    NX_ENTER_CXX("MenuBarManager::UnregisterConfigureContextMenuCallback", id);
    auto& c = ui::Bar().contextCallbacks;
    // erase_if does not complain when nothing matches, so an unknown id shows only as an unchanged
    // size.
    const auto before = c.size();
    std::erase_if(c, [&](const ui::ContextCallback& cb) { return cb.id == id; });
    if (c.size() == before) nxopen::cxx::Throw(nxopen::core::kErrNotFound);
}

} // namespace NXOpen::MenuBar

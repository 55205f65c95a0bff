#include "platform/catalog/core/framework_ui.h"

#include "platform/catalog/api/application.h"
#include "platform/catalog/api/script_manager.h"
#include "platform/catalog/config/config_store.h"
#include "platform/catalog/config/menu_definition.h"
#include "platform/catalog/config/resource_texts.h"
#include "platform/catalog/core/catalog_apps.h"
#include "platform/catalog/core/framework.h"
#include "platform/catalog/core/meta_options.h"
#include "platform/catalog/core/script_host.h"
#include "platform/catalog/core/script_objects.h"
#include "platform/win32/locale.h"
#include "platform/win32/threads.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>

namespace platform::catalog::core {

namespace {

using config::MenuDefinition;
using config::MenuEntry;
using Definition = std::shared_ptr<const MenuDefinition>;

std::mutex g_mutex;

bool IntArgument(const std::vector<ScriptValue>& args, size_t index, int32_t& out) {
    int64_t value = 0;
    if (index >= args.size() || args[index].kind == kVariantString || !args[index].toInt(value) ||
        value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// --- Menus

ScriptValue OptionalText(const std::optional<std::u16string>& text) {
    return text ? ScriptValue::Text(*text) : ScriptValue();
}

class MenuEntryObject final : public ScriptObject {
public:
    MenuEntryObject(Definition definition, const MenuEntry* entry)
        : ScriptObject("menuentry " + U8(entry->section)), definition_(std::move(definition)), entry_(entry) {
    }

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>&, ScriptValue& result,
                  std::u16string& error) override {
        const MenuEntry& e = *entry_;
        const std::pair<const char*, const std::optional<std::u16string>*> texts[] = {
            {"displaytext", &e.displayText}, {"displayshorttext", &e.displayShortText},
            {"helptext", &e.helpText},       {"smallicon", &e.smallIcon},
            {"largeicon", &e.largeIcon},     {"extralargeicon", &e.extraLargeIcon},
            {"parent", &e.parent},           {"callback", &e.callback},
        };
        for (const auto& [name, text] : texts)
            if (member == name) return Property(text->has_value(), OptionalText(*text), result, error);
        if (member == "key")
            return Property(e.key.has_value(), ScriptValue::Int(e.key.value_or(0)), result, error);
        if (member == "separator")
            return Property(e.separator.has_value(), ScriptValue::Bool(e.separator.value_or(false)), result,
                            error);
        return NotMember();
    }

private:
    // A property the definition does not give cannot be read.
    static mzStatus Property(bool given, ScriptValue value, ScriptValue& result, std::u16string& error) {
        if (!given) return Failed(error, u"the entry has no value for this property");
        result = std::move(value);
        return mzStatusOk;
    }

    Definition definition_; // keeps entry_
    const MenuEntry* entry_;
};

class MenuListObject final : public ScriptObject {
public:
    MenuListObject(Definition definition, std::u16string_view environment)
        : ScriptObject("menulist '" + U8(environment) + "'"), definition_(std::move(definition)),
          entries_(definition_->list(environment)) {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "count") {
            result = ScriptValue::Int(static_cast<int64_t>(entries_.size()));
            return mzStatusOk;
        }
        if (member != "item") return NotMember();
        int32_t index = 0;
        if (args.size() != 1 || !IntArgument(args, 0, index)) return WrongArguments(error);
        if (index < 0 || static_cast<size_t>(index) >= entries_.size())
            return Failed(error, u"menu list index out of range");
        result = ObjectValue(new MenuEntryObject(definition_, entries_[static_cast<size_t>(index)]));
        return mzStatusOk;
    }

private:
    Definition definition_;
    std::vector<const MenuEntry*> entries_;
};

// The framework menu: empty until "Open" read the application's menu definition.
class MenuObject final : public ScriptObject {
public:
    MenuObject() : ScriptObject("menu"), definition_(std::make_shared<MenuDefinition>()) {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        std::lock_guard lock(mutex_);
        if (member == "open") return open(result, error);
        if (member == "getmenulistforenvironment") {
            if (args.size() != 1 || args[0].kind != kVariantString) return WrongArguments(error);
            result = ObjectValue(new MenuListObject(definition_, args[0].text));
            return mzStatusOk;
        }
        if (member == "testmenu" || member == "executemenu") {
            const bool test = member == "testmenu";
            int32_t key = 0;
            if (args.size() != (test ? 2u : 1u) || !IntArgument(args, 0, key)) return WrongArguments(error);
            const MenuEntry* entry = definition_->byKey(key);
            if (!entry) return Failed(error, u"no menu entry " + U16(std::to_string(key)));
            if (test) {
                result = ScriptValue::Bool(config::RunsIn(*entry, TextArgument(args, 1)));
                return mzStatusOk;
            }
            // The entry's callback runs; a callback without script answers that it ran.
            const ScriptValue ran = ScriptValue::Bool(true);
            return RunScript(kScriptMenu, entry->callback.value_or(u""), {ScriptValue::Int(key)}, &ran,
                             result, error);
        }
        const std::pair<const char*, const std::u16string*> names[] = {
            {"getmenuname", &definition_->menu().name},
            {"getmenusmallicon", &definition_->menu().smallIcon},
            {"getmenulargeicon", &definition_->menu().largeIcon},
            {"getmenuextralargeicon", &definition_->menu().extraLargeIcon},
            {"gettoolbarname", &definition_->toolbar().name},
            {"gettoolbarsmallicon", &definition_->toolbar().smallIcon},
            {"gettoolbarlargeicon", &definition_->toolbar().largeIcon},
            {"gettoolbarextralargeicon", &definition_->toolbar().extraLargeIcon},
        };
        for (const auto& [name, text] : names)
            if (member == name) {
                result = ScriptValue::Text(*text);
                return mzStatusOk;
            }
        return NotMember();
    }

private:
    mzStatus open(ScriptValue& result, std::u16string& error) {
        std::u16string application = RegisteredApplicationName();
        if (application.empty()) application = u"default";
        const std::optional<std::filesystem::path> file =
            SetupFileOf(application, ".menu", u"application", error);
        if (!file) return mzStatusFailed;
        std::optional<MenuDefinition> loaded = MenuDefinition::Load(*file);
        // An installation without a menu definition has an empty menu.
        result = ScriptValue::Int(loaded ? 1 : 0);
        definition_ = std::make_shared<MenuDefinition>(loaded ? std::move(*loaded) : MenuDefinition());
        return mzStatusOk;
    }

    std::mutex mutex_;
    Definition definition_;
};

// The resource texts of the modules, read again when a file changes.
struct LoadedTexts {
    std::filesystem::file_time_type written;
    uintmax_t size = 0;
    std::shared_ptr<const config::ResourceTexts> texts;
};

std::map<std::filesystem::path, LoadedTexts>& TextCache() {
    static auto* cache = new std::map<std::filesystem::path, LoadedTexts>;
    return *cache;
}

std::shared_ptr<const config::ResourceTexts> ModuleTexts(const std::filesystem::path& file) {
    std::error_code e1, e2;
    const auto written = std::filesystem::last_write_time(file, e1);
    const auto size = std::filesystem::file_size(file, e2);
    std::lock_guard lock(g_mutex);
    if (e1 || e2) {
        TextCache().erase(file);
        return nullptr;
    }
    LoadedTexts& slot = TextCache()[file];
    if (!slot.texts || slot.written != written || slot.size != size) {
        std::optional<config::ResourceTexts> loaded = config::ResourceTexts::Load(file);
        slot = {written, size,
                loaded ? std::make_shared<const config::ResourceTexts>(std::move(*loaded)) : nullptr};
    }
    return slot.texts;
}

std::u16string UserLanguage() {
    char language[16] = {};
    if (GetLocaleInfoA(GetUserDefaultLCID(), LOCALE_SISO639LANGNAME, language, sizeof language) <= 0)
        return u"en";
    return U16(language);
}

class MenuService final : public ScriptObject {
public:
    MenuService() : ScriptObject("menuservice") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "getmenu") {
            result = ObjectValue(new MenuObject);
            return mzStatusOk;
        }
        if (member != "translateresourcetext") return NotMember();
        if (args.size() != 2 || args[0].kind != kVariantString || args[1].kind != kVariantString)
            return WrongArguments(error);
        const std::u16string& module = args[1].text;
        // The module name comes from the caller: only a plain file name of the setup folder is read.
        if (!config::IsConfigName(module)) return Failed(error, u"invalid module name '" + module + u"'");
        // Without a text for the identifier the framework answers the identifier itself.
        result = ScriptValue::Text(args[0].text);
        const std::optional<std::filesystem::path> setup = SetupFolder();
        if (!setup) return mzStatusOk;
        const auto texts = ModuleTexts(config::ResourceTextFile(*setup, module));
        if (const std::u16string* text = texts ? texts->find(UserLanguage(), args[0].text) : nullptr)
            result = ScriptValue::Text(*text);
        return mzStatusOk;
    }
};

// --- Communication service and dialogs

class WorkingDialog final : public ScriptObject {
public:
    WorkingDialog() : ScriptObject("workingdialog") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue&,
                  std::u16string& error) override {
        if (member == "show") return args.size() == 1 ? mzStatusOk : WrongArguments(error);
        if (member == "hide") return args.empty() ? mzStatusOk : WrongArguments(error);
        return NotMember();
    }
};

class CommService final : public ScriptObject {
public:
    CommService() : ScriptObject("commservice") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "evalvbsexpression") {
            if (args.size() != 1 || args[0].kind != kVariantString) return WrongArguments(error);
            return RunScript(kScriptExpression, args[0].text, {}, nullptr, result, error);
        }
        if (member == "openfiledialog") {
            if (args.size() != 3) return WrongArguments(error);
            result = ScriptValue::Text(ModalAnswer("openFileDialog"));
            return mzStatusOk;
        }
        if (member == "getworkingdialog") {
            result = ObjectValue(new WorkingDialog);
            return mzStatusOk;
        }
        if (member == "showabout") return args.empty() ? mzStatusOk : WrongArguments(error);
        if (member == "showhelp") return args.size() == 1 ? mzStatusOk : WrongArguments(error);
        if (member == "showmessagebox") {
            if (args.size() != 4) return WrongArguments(error);
            // The text (the second string) goes where the framework's messages go: to the
            // application, whose CAD system shows it. The user only reads it; the box answers OK.
            if (args[1].kind == kVariantString) ShowMessageBoxText(args[1].text);
            return mzStatusOk;
        }
        return NotMember();
    }
};

std::set<std::u16string>& AssistDialogs() {
    static auto* dialogs = new std::set<std::u16string>{u"ConfirmUI"};
    return *dialogs;
}

class AssistDialog final : public ScriptObject {
public:
    explicit AssistDialog(std::u16string name) : ScriptObject("dialog " + U8(name)), name_(std::move(name)) {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "setproperty") {
            if (args.size() != 2 || args[0].kind != kVariantString) return WrongArguments(error);
            std::lock_guard lock(mutex_);
            properties_[args[0].text] = std::move(args[1]);
            return mzStatusOk;
        }
        if (member == "showmodal") {
            if (!args.empty()) return WrongArguments(error);
            result = ScriptValue::Text(ModalAnswer(U8(name_)));
            return mzStatusOk;
        }
        return NotMember();
    }

private:
    std::u16string name_;
    std::mutex mutex_;
    std::map<std::u16string, ScriptValue> properties_;
};

class AssistDialogManager final : public ScriptObject {
public:
    AssistDialogManager() : ScriptObject("cadassistdlgmgr") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member != "hasdialog" && member != "createdialog") return NotMember();
        if (args.size() != 1 || args[0].kind != kVariantString) return WrongArguments(error);
        // The catalog's place-manager dialog is the script package's object, once a script has
        // registered its class.
        if (args[0].text == u"PlaceManager") {
            mzComPtrT<mzIUnknown> dialog;
            const bool made =
                CreateScriptClassObject(mzIIDS{"iface.cadplacemanagerdialog"}, dialog) && dialog;
            if (member == "hasdialog") {
                result = ScriptValue::Int(made ? 1 : 0);
                return mzStatusOk;
            }
            if (!made) return Failed(error, u"no dialog 'PlaceManager'");
            result = ScriptValue::Object(dialog.get());
            return mzStatusOk;
        }
        bool known = false;
        {
            std::lock_guard lock(g_mutex);
            known = AssistDialogs().contains(args[0].text);
        }
        if (member == "hasdialog") {
            result = ScriptValue::Int(known ? 1 : 0);
            return mzStatusOk;
        }
        if (!known) return Failed(error, u"no dialog '" + args[0].text + u"'");
        result = ObjectValue(new AssistDialog(args[0].text));
        return mzStatusOk;
    }
};

// --- Script manager

std::set<std::u16string>& LoadedModules() {
    static auto* modules = new std::set<std::u16string>;
    return *modules;
}

class ScriptModule final : public ScriptObject {
public:
    explicit ScriptModule(std::u16string name) : ScriptObject("module " + U8(name)), name_(std::move(name)) {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>&, ScriptValue& result,
                  std::u16string&) override {
        if (member != "name") return NotMember();
        result = ScriptValue::Text(name_);
        return mzStatusOk;
    }

private:
    std::u16string name_;
};

class ScriptModules final : public ScriptObject {
public:
    ScriptModules() : ScriptObject("modules") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "item") {
            if (args.size() != 1 || args[0].kind != kVariantString) return WrongArguments(error);
            std::lock_guard lock(g_mutex);
            // A module the manager does not know gives no object; that is not a failed call.
            if (LoadedModules().contains(args[0].text)) result = ObjectValue(new ScriptModule(args[0].text));
            return mzStatusOk;
        }
        if (member != "load") return NotMember();
        if (args.size() != 2 || args[0].kind != kVariantString || args[1].kind != kVariantString)
            return WrongArguments(error);
        // Loading succeeds unless the script host says otherwise.
        const ScriptValue loaded = ScriptValue::Int(1);
        const mzStatus status = RunScript(kScriptLoad, args[0].text, {args[1]}, &loaded, result, error);
        int64_t answer = 0;
        if (status == mzStatusOk &&
            (result.kind == kVariantBool ? result.boolean : result.toInt(answer) && answer)) {
            std::lock_guard lock(g_mutex);
            LoadedModules().insert(args[1].text);
        }
        return status;
    }
};

class ScriptManager final : public ScriptObjectT<Object<mzIDispatch, mzScriptMgrExtI>> {
public:
    ScriptManager() : ScriptObjectT("scriptmanager") {}

    mzStatus reserved1() override { return mzStatusFailed; }
    mzStatus reserved2() override { return mzStatusFailed; }
    mzStatus reserved3() override { return mzStatusFailed; }
    mzStatus reserved4() override { return mzStatusFailed; }
    mzStatus reserved5() override { return mzStatusFailed; }
    mzStatus reserved6() override { return mzStatusFailed; }
    mzStatus reserved7() override { return mzStatusFailed; }
    mzStatus reserved8() override { return mzStatusFailed; }
    mzStatus reserved9() override { return mzStatusFailed; }
    mzStatus reserved10() override { return mzStatusFailed; }
    mzStatus reserved11() override { return mzStatusFailed; }
    mzStatus reserved12() override { return mzStatusFailed; }
    mzStatus reserved13() override { return mzStatusFailed; }
    mzStatus reserved14() override { return mzStatusFailed; }
    mzStatus reserved15() override { return mzStatusFailed; }
    mzStatus reserved16() override { return mzStatusFailed; }
    mzStatus reserved17() override { return mzStatusFailed; }
    mzStatus reserved18() override { return mzStatusFailed; }
    mzStatus reserved19() override { return mzStatusFailed; }
    // The package is a module of the installation's script folder, loaded as Modules:Load loads
    // one (under its own name) and at most once per session: a package already loaded under
    // another name is not run again. A package the installation lacks loads nothing; the root
    // then goes on without it, as it does without a script manager.
    mzStatus loadPackage(void*, const mzComStringC& package, const mzComStringC&, mzComPtrT<mzIUnknown>&,
                         mzComPtrT<mzIUnknown>&) override {
        const std::u16string name = UnitsOf(package);
        if (name.empty()) return mzStatusFailed;
        ScriptValue result;
        std::u16string error;
        const mzStatus status =
            RunScript(kScriptLoad, name, {ScriptValue::Text(name)}, nullptr, result, error);
        int64_t answer = 0;
        if (status != mzStatusOk || !result.toInt(answer) || answer == 0) return mzStatusFailed;
        {
            std::lock_guard lock(g_mutex);
            LoadedModules().insert(name);
        }
        // With its package the framework's scripting is complete: it makes script objects of the
        // meta tree's documents of every kind the plug-in builds (a test's framework knows only the
        // kinds the test names, until a root hands a package over).
        for (const char* kind : {"PART", "ASSEMBLY", "FIGURE", "DRAWING", "CHECKINOUT", "PDOC", "MESHPART"})
            AddMetaObjectClass(kind);
        return mzStatusOk;
    }

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>&, ScriptValue& result,
                  std::u16string&) override {
        if (member != "modules") return NotMember();
        result = ObjectValue(new ScriptModules);
        return mzStatusOk;
    }
};

// --- The process the framework runs in

class ProcessObject final : public ScriptObject {
public:
    ProcessObject() : ScriptObject("process") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        // A variable of the process's environment (the installation's folders): its text, nothing
        // for a variable that is not set.
        if (member == "environment") {
            if (args.size() != 1 || args[0].kind != kVariantString) return WrongArguments(error);
            if (const char* value = std::getenv(U8(args[0].text).c_str()))
                result = ScriptValue::Text(U16(value));
            return mzStatusOk;
        }
        if (member != "currentpid") return NotMember();
        result = ScriptValue::Int(static_cast<int64_t>(::GetCurrentProcessId()));
        return mzStatusOk;
    }
};

// --- Exchange service

mzComPtrT<mzIUnknown>& CallbackArguments() {
    static auto* arguments = new mzComPtrT<mzIUnknown>;
    return *arguments;
}

class ExchangeService final : public ScriptObject {
public:
    ExchangeService() : ScriptObject("xchgservice") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        if (member == "executecallback") {
            if (args.size() != 2 || args[0].kind != kVariantString) return WrongArguments(error);
            {
                std::lock_guard lock(g_mutex);
                CallbackArguments() = args[1].object;
            }
            return RunScript(kScriptCallback, args[0].text, {args[1]}, nullptr, result, error);
        }
        if (member == "startseamlessdialog" || member == "closeseamlessdialog") {
            if (!args.empty()) return WrongArguments(error);
            const ScriptValue done = ScriptValue::Int(1);
            return RunScript(kScriptSeamless,
                             member == "startseamlessdialog" ? u"StartSeamlessDialog"
                                                             : u"CloseSeamlessDialog",
                             {}, &done, result, error);
        }
        if (member == "exportfilefromdexmara" || member == "nativecheckin" ||
            member == "postprocessnativecheckin") {
            const size_t count = member == "exportfilefromdexmara" ? 4 : member == "nativecheckin" ? 1 : 2;
            if (args.size() != count) return WrongArguments(error);
            const char16_t* code = member == "exportfilefromdexmara" ? u"ExportFileFromDexmara"
                                   : member == "nativecheckin"       ? u"NativeCheckin"
                                                                     : u"postProcessNativeCheckin";
            const ScriptValue done = ScriptValue::Bool(true);
            return RunScript(kScriptExchange, code, args, &done, result, error);
        }
        if (member == "getserverapplicationwrapper") {
            if (args.size() != 1) return WrongArguments(error);
            result = ScriptValue::Object(ServerApplicationWrapper(args[0].object.get()));
            return mzStatusOk;
        }
        if (member == "startgeosearch") {
            if (args.size() != 2 || args[0].kind != kVariantString || args[1].kind != kVariantString)
                return WrongArguments(error);
            const ScriptValue found = ScriptValue::Bool(true);
            return RunScript(kScriptGeoSearch, args[0].text, {args[1]}, &found, result, error);
        }
        return NotMember();
    }
};

// --- Meta option service

class MetaOptionService final : public ScriptObject {
public:
    MetaOptionService() : ScriptObject("metaoptionservice") {}

protected:
    mzStatus call(const std::string& member, uint32_t, std::vector<ScriptValue>& args, ScriptValue& result,
                  std::u16string& error) override {
        const bool named = member == "setupobjectwithconfigname";
        if (!named && member != "setupobject") return NotMember();
        if (args.size() != (named ? 2u : 1u) || (named && args[1].kind != kVariantString))
            return WrongArguments(error);
        std::u16string configuration = named ? args[1].text : RegisteredApplicationName();
        if (configuration.empty()) configuration = u"default";
        metaTreeNodeS* node = nullptr;
        auto meta = mzComPtrT<prxMetaBaseI>::queryFrom(args[0].object.get());
        if (!meta || meta->getNode(&node, 0) != mzStatusOk || !node)
            return Failed(error, u"the object stands for no node of the meta tree");
        int32_t applied = 0;
        if (!SetupCreationOptions(node, configuration, applied, error)) return mzStatusFailed;
        result = ScriptValue::Int(applied);
        return mzStatusOk;
    }
};

constexpr const char* kUiClasses[] = {
    "iface.menuservice", "iface.commservice",       "iface.cadassistdlgmgr", "vuredoru.scriptmanager",
    "iface.xchgservice", "iface.metaoptionservice", "vuredoru.process"};

} // namespace

std::span<const char* const> UiClassNames() {
    return kUiClasses;
}

const char* UiClassName(const mzIIDS& classId) {
    for (const char* name : kUiClasses)
        if (classId.isNamed(name)) return name;
    return nullptr;
}

mzIUnknown* CreateUiObject(std::string_view className) {
    mzIDispatch* made = nullptr;
    if (className == "iface.menuservice")
        made = new MenuService;
    else if (className == "iface.commservice")
        made = new CommService;
    else if (className == "iface.cadassistdlgmgr")
        made = new AssistDialogManager;
    else if (className == "vuredoru.scriptmanager")
        made = new ScriptManager;
    else if (className == "iface.xchgservice")
        made = new ExchangeService;
    else if (className == "iface.metaoptionservice")
        made = new MetaOptionService;
    else if (className == "vuredoru.process")
        made = new ProcessObject;
    return made;
}

void SetAssistDialog(const char* name, bool available) {
    std::lock_guard lock(g_mutex);
    if (available)
        AssistDialogs().insert(U16(name ? name : ""));
    else
        AssistDialogs().erase(U16(name ? name : ""));
}

mzIUnknown* LastCallbackArguments() {
    std::lock_guard lock(g_mutex);
    mzIUnknown* held = CallbackArguments().get();
    if (held) held->addRef();
    return held;
}

void ResetUiFramework() {
    mzComPtrT<mzIUnknown> arguments;
    {
        std::lock_guard lock(g_mutex);
        arguments = std::move(CallbackArguments());
        AssistDialogs() = {u"ConfirmUI"};
        LoadedModules().clear();
        TextCache().clear();
    }
    ResetScriptHost();
}

} // namespace platform::catalog::core

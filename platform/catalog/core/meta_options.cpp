#include "platform/catalog/core/meta_options.h"

#include "platform/catalog/config/config_store.h"
#include "platform/catalog/core/framework.h"
#include "platform/catalog/core/script_objects.h"
#include "platform/catalog/metatree/meta_tree_api.h"
#include "platform/win32/modules.h"

#include <atomic>
#include <mutex>

namespace platform::catalog::core {

namespace {

constexpr char16_t kSection[] = u"CreationOptions";

bool NamedNode(metaTreeApi& api, metaTreePtrT node, std::u16string_view name) {
    int32_t token = 0;
    const char16_t* text = nullptr;
    int32_t length = 0;
    return api.nodeIsNameToken(node, &token) == metaOk && token &&
           api.nodeName(node, &text, &length) == metaOk &&
           std::u16string_view(text, static_cast<size_t>(length)) == name;
}

metaTreePtrT FindChild(metaTreeApi& api, metaTreePtrT parent, std::u16string_view name) {
    metaTreePtrT child = nullptr;
    api.firstChild(parent, &child);
    while (child && !NamedNode(api, child, name)) {
        metaTreePtrT next = nullptr;
        api.nextSibling(child, &next);
        child = next;
    }
    return child;
}

metaTreePtrT Member(metaTreeApi& api, metaTreePtrT parent, std::u16string_view name) {
    if (metaTreePtrT found = FindChild(api, parent, name)) return found;
    metaTreePtrT made = nullptr;
    api.createNamedChild(parent, name.data(), static_cast<int32_t>(name.size()), -1, &made);
    return made;
}

// The text a string member holds: its first child's.
std::u16string MemberText(metaTreeApi& api, metaTreePtrT member) {
    metaTreePtrT value = nullptr;
    int32_t isString = 0;
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (!member || api.firstChild(member, &value) != metaOk || !value ||
        api.nodeIsString(value, &isString) != metaOk || !isString ||
        api.nodeString(value, &text, &length) != metaOk)
        return {};
    return std::u16string(text, static_cast<size_t>(length));
}

void SetMemberText(metaTreeApi& api, metaTreePtrT member, std::u16string_view text) {
    api.clearChildren(member);
    metaTreePtrT value = nullptr;
    if (api.createStringNode(text.data(), static_cast<int32_t>(text.size()), &value) == metaOk)
        api.attachValue(member, value);
}

std::u16string Upper(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return out;
}

} // namespace

// The installation's store: the module "TviaMetaApi.dll" in the core module's own folder, loaded
// once; null while it cannot be had (asked again on the next use).
metaTreeApi* InstallationStore() {
    static std::atomic<metaTreeApi*> store{nullptr};
    static std::mutex mutex;
    if (metaTreeApi* known = store.load()) return known;
    std::lock_guard lock(mutex);
    if (metaTreeApi* known = store.load()) return known;
    HMODULE self = nullptr;
    char path[4096] = {};
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&InstallationStore), &self))
        return nullptr;
    const DWORD length = GetModuleFileNameA(self, path, sizeof path);
    if (length == 0 || length >= sizeof path) return nullptr;
    std::string folder(path, length);
    const size_t slash = folder.find_last_of("/\\");
    if (slash == std::string::npos) return nullptr;
    folder.resize(slash + 1);
    const HMODULE module = LoadLibraryA((folder + "TviaMetaApi.dll").c_str());
    if (!module) return nullptr;
    using ExportF = void (*)(metaTreeApi**);
    const auto get = reinterpret_cast<ExportF>(GetProcAddress(module, "getIMetaTreeApi"));
    metaTreeApi* api = nullptr;
    if (get) get(&api);
    store.store(api);
    return api;
}

bool SetupCreationOptions(metaTreeNodeS* document, const std::u16string& configuration, int32_t& applied,
                          std::u16string& error) {
    applied = 0;
    const std::optional<std::filesystem::path> file =
        SetupFileOf(configuration, ".cfg", u"configuration", error);
    if (!file) return false;
    metaTreeApi* api = InstallationStore();
    if (!api) {
        error = u"the meta tree store is not available";
        return false;
    }
    const std::optional<config::Store> options = config::Store::Load(*file);
    const config::Section* section = options ? options->section(kSection) : nullptr;
    if (!section) return true;
    const metaTreePtrT settings = Member(*api, Member(*api, document, u"CREAOPTS"), u"CREAOPTSETS");
    if (!settings) {
        error = u"the document's creation options cannot be written";
        return false;
    }
    for (const config::Option& option : section->options) {
        if (option.isArray) continue;
        const std::u16string key = Upper(option.key);
        metaTreePtrT setting = nullptr;
        api->firstChild(settings, &setting);
        while (setting && !(NamedNode(*api, setting, u"CREAOPTSET") &&
                            MemberText(*api, FindChild(*api, setting, u"KEY")) == key)) {
            metaTreePtrT next = nullptr;
            api->nextSibling(setting, &next);
            setting = next;
        }
        if (!setting) {
            api->createNamedChild(settings, u"CREAOPTSET", -1, -1, &setting);
            if (!setting) continue;
            SetMemberText(*api, Member(*api, setting, u"KEY"), key);
        }
        SetMemberText(*api, Member(*api, setting, u"VAL"), option.text);
    }
    applied = 1;
    return true;
}

} // namespace platform::catalog::core

/*
 * Keeps copies of the resource files that modules register and answers text lookups from
 * catalogues built out of them. Registering or withdrawing a bundle, or adding a domain, only
 * marks the catalogues stale; the next TranslateInDomain rebuilds them under the exclusive lock,
 * and later lookups share the lock. The state sits in one registry object, whose mutex is taken
 * before it is touched. The user's locale is read during a rebuild, so a changed locale shows only
 * after the next change to the registry.
 */
#include "platform/catalog/core/translation_registry.h"

#include "platform/catalog/core/resource_bundles.h"
#include "platform/win32/locale.h"

#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace platform::catalog::core {
namespace {

using Catalogue = std::unordered_map<std::u16string, std::u16string>;

struct Bundle {
    // Identifies the bundle on withdrawal, where only this address is compared; the record is not
    // read again once its files are copied.
    const mzComResourceRecordS* record;
    std::map<std::u16string, std::vector<uint8_t>> files; // path -> bytes
};

struct Registry {
    std::shared_mutex mutex;
    std::vector<Bundle> bundles; // in registration order
    std::set<std::u16string> domains;
    // Built on first use after a change, under the exclusive lock.
    bool stale = true;
    std::unordered_map<std::u16string, Catalogue> catalogues;
};

// Never destroyed: a module that is still started at process exit withdraws its bundles from its
// own exit handlers, which may run after this module's statics are gone.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

// Walks from the newest bundle back, so a later file hides an older one of the same path. The
// caller holds the lock, and the pointer is good until the bundles change.
const std::vector<uint8_t>* FindFile(const Registry& r, const std::u16string& path) {
    for (auto it = r.bundles.rbegin(); it != r.bundles.rend(); ++it)
        if (auto f = it->files.find(path); f != it->files.end()) return &f->second;
    return nullptr;
}

// Needs the exclusive lock. For the domain "app" and a German locale it tries
// "translations/app_de.qm", then "translations/app_en.qm". The second is tried only when the first
// is absent, not when ReadQm refuses it.
void Rebuild(Registry& r) {
    r.catalogues.clear();
    const std::string language = CatalogueLanguage();
    for (const std::u16string& domain : r.domains) {
        const std::u16string folder = u"translations/" + domain + u"_";
        const std::vector<uint8_t>* file =
            FindFile(r, folder + std::u16string(language.begin(), language.end()) + u".qm");
        if (!file) file = FindFile(r, folder + u"en.qm");
        Catalogue catalogue;
        if (file && ReadQm(platform::base::ByteView(file->data(), file->size()), &catalogue))
            r.catalogues.emplace(domain, std::move(catalogue));
    }
    r.stale = false;
}

} // namespace

mzStatus RegisterBundle(const mzComResourceRecordS* record) {
    if (!record) return mzStatusFailed;
    size_t treeSize = 0, namesSize = 0, payloadSize = 0;
    std::vector<BundleFile> files;
    // Measuring, parsing and copying come before the lock, so a malformed bundle leaves the
    // registry as it was and lookups do not wait for the work.
    if (!MeasureBundle(*record, &treeSize, &namesSize, &payloadSize) ||
        !ReadBundle(platform::base::ByteView(record->tree, treeSize),
                    platform::base::ByteView(record->names, namesSize),
                    platform::base::ByteView(record->payload, payloadSize), &files))
        return mzStatusFailed;
    Bundle bundle{record, {}};
    for (const BundleFile& f : files)
        bundle.files[f.path].assign(f.bytes.Data(), f.bytes.Data() + f.bytes.Size());
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    r.bundles.push_back(std::move(bundle));
    r.stale = true;
    return mzStatusOk;
}

mzStatus UnregisterBundle(const mzComResourceRecordS* record) {
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    // Searches from the back: a record registered twice loses its latest bundle first.
    for (auto it = r.bundles.rbegin(); it != r.bundles.rend(); ++it)
        if (it->record == record) {
            // A reverse iterator's base() points one element further on, so the step by next is
            // what makes erase hit the match itself.
            r.bundles.erase(std::next(it).base());
            r.stale = true;
            return mzStatusOk;
        }
    return mzStatusFailed;
}

void RegisterTranslationDomain(const std::u16string& domain) {
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    r.domains.insert(domain);
    r.stale = true;
}

bool TranslateInDomain(const std::u16string& domain, const std::u16string& text, std::u16string* out) {
    Registry& r = TheRegistry();
    const auto lookup = [&] {
        auto catalogue = r.catalogues.find(domain);
        if (catalogue == r.catalogues.end()) return false;
        auto found = catalogue->second.find(text);
        if (found == catalogue->second.end()) return false;
        *out = found->second;
        return true;
    };
    {
        std::shared_lock lock(r.mutex);
        if (!r.stale) return lookup();
    }
    std::unique_lock lock(r.mutex);
    // Another thread may have rebuilt between the two locks, so the flag is tested again.
    if (r.stale) Rebuild(r);
    return lookup();
}

void ForgetRegistrations() {
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    r.bundles.clear();
    r.domains.clear();
    r.catalogues.clear();
    r.stale = true;
}

std::string CatalogueLanguage() {
    char language[16] = {}, country[16] = {};
    const LCID locale = GetUserDefaultLCID();
    if (GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, language, sizeof language) <= 0) return "en";
    const std::string code = language;
    if (code == "cs") return "cz";
    if (code == "zh" && GetLocaleInfoA(locale, LOCALE_SISO3166CTRYNAME, country, sizeof country) > 0) {
        const std::string region = country;
        if (region == "TW" || region == "HK" || region == "MO") return "zh_CHT";
    }
    return code;
}

} // namespace platform::catalog::core

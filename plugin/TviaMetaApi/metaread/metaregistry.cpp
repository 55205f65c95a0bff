/*
 * Maps a class number and a tag to the interface object that handles nodes with that tag. Class
 * names get numbers first, then factories are registered under those numbers; no factory runs
 * until the first lookup, which builds the tag maps for every class at once. Clearing deletes the
 * helpers but keeps numbers and factories, so a later lookup builds the maps afresh. Names,
 * factories, maps and the built flag are shared between threads under one lock.
 */
#include "plugin/TviaMetaApi/metaread/metaregistry.h"

#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaMetaApi/metaread/metatext.h"

#include <cstring>

namespace {

void DestroyRegistry();
// Kept between tests: the registrations run only once, while the library loads. Each test starts
// with cleared maps instead (see ClearBetweenTests).
constinit mzRuntimeSingletonT<metaObjectInterfaceHlpGlbC> g_registry(kPriorityModelClassRegistry, false,
                                                                     DestroyRegistry, true);
void DestroyRegistry() {
    g_registry.destroy();
}

void ClearBetweenTests() {
    if (metaObjectInterfaceHlpGlbC* registry = g_registry.existing()) registry->clearMaps();
}

} // namespace

metaObjectInterfaceHlpGlbC::metaObjectInterfaceHlpGlbC()
    : mzComServerStateEventC(kServerStatePriorityMetaObjects) {
    mzAddTestResetHook(ClearBetweenTests);
}

metaObjectInterfaceHlpGlbC::~metaObjectInterfaceHlpGlbC() {
    clearMaps();
}

metaObjectInterfaceHlpGlbC* metaObjectInterfaceHlpGlbC::instance() {
    return g_registry.instance();
}

// Finds the name or appends it, so the first name gets 0, the next 1, and asking again for the
// first gives 0. Null counts as the empty name. names_ and entries_ grow together, which keeps a
// number valid as an index into both.
int32_t metaObjectInterfaceHlpGlbC::classId(const char* name) {
    const std::string text = name ? name : "";
    mzSpinLockHolderC hold(lock_, false);
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == text) return static_cast<int32_t>(i);
    names_.push_back(text);
    entries_.emplace_back();
    return static_cast<int32_t>(names_.size()) - 1;
}

// Accepts only numbers that classId has given out. A factory added while the maps are built is not
// run until they have been cleared and built again.
bool metaObjectInterfaceHlpGlbC::registerHelper(int32_t classNumber, metaObjectInterfaceFactoryF factory) {
    mzSpinLockHolderC hold(lock_, false);
    if (classNumber < 0 || static_cast<size_t>(classNumber) >= names_.size()) return false;
    entries_[static_cast<size_t>(classNumber)].factories.push_back(factory);
    return true;
}

metaObjectC* metaObjectInterfaceHlpGlbC::findInterface(int32_t classNumber, const mzComStringC& tag) {
    const std::u16string text = tag.toStdWString();
    return findInterface(classNumber, std::u16string_view(text));
}

// Loops because clearMaps on another thread may drop the maps between buildMaps and the next look
// under the shared lock.
metaObjectC* metaObjectInterfaceHlpGlbC::findInterface(int32_t classNumber, std::u16string_view tag) {
    for (;;) {
        {
            mzSpinLockHolderC hold(lock_, true);
            if (built_) {
                if (classNumber < 0 || static_cast<size_t>(classNumber) >= entries_.size()) return nullptr;
                const auto& tags = entries_[static_cast<size_t>(classNumber)].tags;
                const auto it = tags.find(tag);
                return it == tags.end() ? nullptr : it->second->getInterface();
            }
        }
        // buildMaps takes the lock exclusively, which a shared holder would wait for for ever.
        buildMaps();
    }
}

void metaObjectInterfaceHlpGlbC::buildMaps() {
    mzSpinLockHolderC hold(lock_, false);
    // Several threads can find the maps unbuilt and arrive here; the first builds, the others
    // leave at this check.
    if (built_) return;
    for (Entry& entry : entries_) {
        for (metaObjectInterfaceFactoryF factory : entry.factories) {
            metaObjectInterfaceHlpC* helper = factory ? factory() : nullptr;
            if (!helper) continue; // allocation failed: the tag stays unregistered
            std::u16string tag = helper->getTag().toStdWString();
            auto [it, inserted] = entry.tags.try_emplace(std::move(tag), helper);
            if (!inserted) {
                // The helper built later is the one found; the displaced one goes.
                delete it->second;
                it->second = helper;
            }
        }
    }
    built_ = true;
}

void metaObjectInterfaceHlpGlbC::clearMaps() {
    // Helpers are gathered under the lock but deleted after its release, so their deleters do not
    // run while it is held.
    std::vector<metaObjectInterfaceHlpC*> helpers;
    {
        mzSpinLockHolderC hold(lock_, false);
        if (!built_) return;
        built_ = false;
        for (Entry& entry : entries_) {
            for (auto& [tag, helper] : entry.tags)
                helpers.push_back(helper);
            entry.tags.clear();
        }
    }
    // Freeing a helper's thread slot runs the deleters of every thread's interface object.
    for (metaObjectInterfaceHlpC* helper : helpers)
        delete helper;
}

mzStatus metaObjectInterfaceHlpGlbC::serverDone() {
    clearMaps();
    return mzStatusOk;
}

bool meta_detail::tagOf(metaTreePtrT node, std::u16string_view* tag) {
    return meta_detail::nameOf(node ? getMetaTreeApi() : nullptr, node, tag);
}

#include "plugin/geomcore/cdlklib/ugrefset.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <vector>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugrefset";
// NX's code for objects that a reference set cannot take; the set goes, without a report.
constexpr int kRefsetCannotTake = 650030;

#define WARN(level, source, message)                                                                         \
    displayCreationWarningI((level), (source), (message), mzComStringC::fromUtf8(moduleTranslationDomain()), \
                            __FILE__, __PRETTY_FUNCTION__, __LINE__)

// The reference-set settings: keys beginning with "REFSET" exactly, in container order.
std::vector<mzComStringC> refsetValues(const mDocumentCreationOptionSettingsC& settings) {
    std::vector<mzComStringC> out;
    for (int32_t i = 0; i < settings.elementCount(); ++i) {
        const mDocumentCreationOptionSettingC setting = settings.element(i);
        if (setting.getKey().left(6).compare(mzComStringC("REFSET")) == 0) out.push_back(setting.getValue());
    }
    return out;
}

// The text before the first ":" (all of it without one), and what lies between it and the next.
mzComStringC kindOf(const mzComStringC& value) {
    const int32_t colon = value.indexOf(mzComStringC(":"));
    return colon < 0 ? value : value.left(colon);
}
mzComStringC nameOf(const mzComStringC& value) {
    const int32_t colon = value.indexOf(mzComStringC(":"));
    if (colon < 0) return mzComStringC();
    const int32_t next = value.indexOf(mzComStringC(":"), colon + 1);
    return next < 0 ? value.mid(colon + 1) : value.mid(colon + 1, next - colon - 1);
}

mzComStringC workPartSource() {
    NXOpen::BasePart* work = NXOpen::Session::GetSession()->Parts()->BaseWork();
    return mzComStringC("Geometry engine; part '") + (work ? NXStr2Str(work->Leaf()) : mzComStringC()) + "'";
}

} // namespace

void nxRefSetC::createRefSets(mDocumentCreationOptionSettingsC settings) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "nxRefSetC::createRefSets(settings)"};
    traceRoutine(site, [&]() {
        for (const mzComStringC& value : refsetValues(settings)) {
            const mzComStringC kind = kindOf(value);
            const mzComStringC name = nameOf(value).toUpper().trimmed();
            if (kind.compare(mzComStringC("default"), 0) == 0) continue;
            pageMemC<unsigned int> objects;
            getObjectsByType(part_ ? part_->Tag() : 0, kind, objects);
            if (objects.count() == 0) {
                WARN(warnSecondaryFailure, workPartSource(),
                     mzComStringC("Failed to create Reference Set '") + name + "': No objects of type '" +
                         kind + "' found to add.");
                continue;
            }
            if (name.length() == 0) continue;
            NXOpen::BasePart* work = NXOpen::Session::GetSession()->Parts()->BaseWork();
            NXOpen::ReferenceSet* set = nullptr;
            bool made = false;
            try {
                std::vector<NXOpen::NXObject*> members;
                for (int64_t i = 0; i < objects.count(); ++i)
                    members.push_back(
                        dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(objects[i])));
                set = findReferenceSet(part_, name);
                if (!set && work) {
                    set = work->CreateReferenceSet();
                    made = true;
                    set->SetName(nxValidObjectName(name));
                }
                if (set) set->AddObjectsToReferenceSet(members);
            } catch (const NXOpen::NXException& e) {
                // Only a set made here goes: one the part had keeps what it held.
                if (made && set && work) {
                    try {
                        work->DeleteReferenceSet(set);
                    } catch (const NXOpen::NXException&) {
                    }
                }
                if (e.ErrorCode() != kRefsetCannotTake)
                    WARN(warnCreationFailed, workPartSource(),
                         mzComStringC("Failed to create Reference Set '") + name +
                             "': " + mzComStringC::fromUtf8(e.Message()));
            }
        }
    });
}

mzComStringC getDefaultRefSet(mDocumentCreationOptionSettingsC settings) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getDefaultRefSet(settings)"};
    return traceRoutine(site, [&]() -> mzComStringC {
        for (const mzComStringC& value : refsetValues(settings)) {
            const mzComStringC kind = kindOf(value);
            if (kind.compare(mzComStringC("default")) != 0) continue;
            mzComStringC rest = value.mid(kind.length() + 1);
            const int32_t colon = rest.indexOf(mzComStringC(":"));
            if (colon >= 0) rest = rest.left(colon);
            return rest.toUpper();
        }
        WARN(warnValueReplaced, mzComStringC("Geometry engine"),
             mzComStringC("Default Reference Set missing or invalid, replacing with 'Model'."));
        return mzComStringC("MODEL");
    });
}

NXOpen::ReferenceSet* findReferenceSet(NXOpen::BasePart* part, const mzComStringC& name) {
    if (!part) return nullptr;
    for (NXOpen::ReferenceSet* set : part->GetAllReferenceSets())
        if (NXStr2Str(set->Name()).compare(name, 0) == 0) return set;
    tag_t object = 0;
    for (;;) {
        if (UF_CALL(UF_OBJ_cycle_objs_in_part(part->Tag(), 64, &object)) != 0 || object == 0) return nullptr;
        char objectName[31] = {};
        if (UF_OBJ_ask_name(object, objectName) == 0 &&
            mzComStringC::fromUtf8(objectName).compare(name, 0) == 0)
            return dynamic_cast<NXOpen::ReferenceSet*>(NXOpen::NXObjectManager::Get(object));
    }
}

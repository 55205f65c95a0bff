#include "plugin/geomcore/cdlklib/ugtcattributes.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

using namespace TviaCadXchg;

namespace {
constexpr char kTraceFile[] = "ugtcattributes";
} // namespace

int applyTeamcenterAttributes(unsigned int partTag) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "applyTeamcenterAttributes(ugPart)"};
    return traceRoutine(site, [&]() -> int {
        tag_t ugPart = partTag;
        if (ugPart == 0) {
            NXOpen::BasePart* work = NXOpen::Session::GetSession()->Parts()->BaseWork();
            ugPart = work ? work->Tag() : 0;
        }
        if (!isTCActive() || ugPart == 0) return 0;
        TVIA_TRACE(kTraceFile, kTraceLevelInfo, mzComStringC("NXOpen::NXObjectManager::Get(ugPart)"));
        auto* part = dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(ugPart));
        NXOpen::PDM::PdmPart* pdmPart = part ? part->PDMPart() : nullptr;
        if (!pdmPart) return 1;
        TVIA_TRACE(kTraceFile, kTraceLevelInfo,
                   mzComStringC("pdmPart->NewDatabaseAttributeManager()->LoadAttributes(true)"));
        pdmPart->NewDatabaseAttributeManager()->LoadAttributes(true);
        TVIA_TRACE(kTraceFile, kTraceLevelInfo,
                   mzComStringC("pdmPart->NewDatabaseAttributeManager()->StoreAttributes()"));
        pdmPart->NewDatabaseAttributeManager()->StoreAttributes();
        return 1;
    });
}

int setTeamcenterItemNameAndDescription(mzComStringC partName, mDocumentCreationOptionsC options) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "setTeamcenterItemNameAndDescription(partName, options)"};
    return traceRoutine(site, [&]() -> int {
        try {
            NXOpen::BasePart* part = NXOpen::Session::GetSession()->Parts()->FindObject(Str2NXStr(partName));
            NXOpen::PDM::PdmPart* pdmPart = part ? part->PDMPart() : nullptr;
            // A part the server does not keep has no item to name.
            if (!pdmPart) throw NXOpen::NXException(1, "the part is not kept by Teamcenter");
            NXOpen::PDM::DatabaseAttributeManager* manager = pdmPart->NewDatabaseAttributeManager();
            const mzComStringC number = NXStr2Str(manager->GetAttribute("DB_PART_NO"));
            const mzComStringC revision = NXStr2Str(manager->GetAttribute("DB_PART_REV"));
            const mzComStringC name =
                options.getSetting(mzComStringC("TC_ItemName"), 0).getStringValue(number);
            const mzComStringC description =
                options.getSetting(mzComStringC("TC_ItemDescription"), 0).getStringValue(revision);
            manager->SetAttribute("DB_PART_NAME", Str2NXStr(name));
            manager->SetAttribute("DB_PART_DESC", Str2NXStr(description));
            manager->StoreAttributes();
            return 1;
        } catch (const NXOpen::NXException& e) {
            displayCreationWarningI(
                warnCreationFailed, mzComStringC("Attribute creation"),
                mzComStringC("Failed to set TC attributes 'Item Name' and 'Item Revision'. "
                             "Reason: ") +
                    mzComStringC::fromUtf8(e.Message()),
                mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, __PRETTY_FUNCTION__, __LINE__);
            return 0;
        }
    });
}

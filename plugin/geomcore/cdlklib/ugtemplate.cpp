#include "plugin/geomcore/cdlklib/ugtemplate.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <string>
#include <vector>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugtemplate";

void warnCreation(const mzComStringC& targetName, const mzComStringC& message) {
    displayCreationWarningI(warnFailure, mzComStringC("Geometry engine; document '") + targetName + "'",
                            message, mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__,
                            __PRETTY_FUNCTION__, __LINE__);
}

NXOpen::NXString cliName(const mzComStringC& encoded) {
    char cli[UF_UGMGR_ENCODED_BUFSIZE] = {};
    const std::string name = encoded.toUtf8();
    UF_CALL(UF_UGMGR_convert_file_name_to_cli(name.c_str(), cli));
    return NXOpen::NXString(cli);
}

// What the Teamcenter path reads of the creation options, in the order it reads them.
struct tcOptionsS {
    mzComStringC itemType, targetItemType, presentationName, applicationName, itemName, itemDescription;
    int32_t allowAltrep = 0, useAltrep = 0;
    mzComStringC altrepName, projectName, targetFolder;
    int32_t useOldApi = 0;
};

tcOptionsS readTcOptions(const mDocumentCreationOptionsC& options) {
    auto text = [&](const char* name, const mzComStringC& fallback) {
        return options.getSetting(mzComStringC(name), 0).getStringValue(fallback);
    };
    auto number = [&](const char* name) { return options.getSetting(mzComStringC(name), 0).getIntValue(0); };
    tcOptionsS o;
    o.itemType = text("TC_ItemType", mzComStringC("Item"));
    mzComStringC siteType = getCustomerDefaultText(mzComStringC("QUELM_VELTRA_SPECIFIED_ITEM_TYPE"), 0);
    if (siteType.length() == 0) siteType = mzComStringC("Item");
    o.targetItemType = text("TC_TargetItemType", siteType);
    o.presentationName = text("TC_TemplatePresentationName", mzComStringC("Model"));
    o.applicationName = text("TC_TemplateApplicationName", mzComStringC("ModelTemplate"));
    o.itemName = text("TC_ItemName", mzComStringC());
    o.itemDescription = text("TC_ItemDescription", mzComStringC());
    o.allowAltrep = number("TC_allowItemAltRep");
    o.useAltrep = number("TC_useItemAltRep");
    o.altrepName = text("TC_ItemAltRepName", mzComStringC());
    o.projectName = text("TC_ProjectName", mzComStringC());
    o.targetFolder = text("Tc_TargetFolder", mzComStringC());
    o.useOldApi = number("TC_useOldAPI");
    return o;
}

void setAttribute(NXOpen::AttributePropertiesBuilder* builder, const char* title, const mzComStringC& value,
                  const char* category = nullptr) {
    builder->SetTitle(title);
    if (category) builder->SetCategory(category);
    builder->SetStringValue(Str2NXStr(value));
    builder->CreateAttribute();
}

tag_t plainPart(double unitBase, const mzComStringC& targetName) {
    bool metric = true;
    if (unitBase == 25.4)
        metric = false;
    else if (unitBase != 1.0)
        metric =
            getCustomerDefaultText(mzComStringC("UG_initialUnits"), 0).compare(mzComStringC("Metric"), 0) ==
            0;
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    NXOpen::BasePart* part = parts->NewBase(Str2NXStr(targetName), metric ? 1 : 0);
    if (!part) return 0;
    NXOpen::PartLoadStatus* status = nullptr;
    parts->SetActiveDisplay(part, NXOpen::PartCollection::DisplayPartOptionReplaceExisting, 0, &status);
    if (status) status->Dispose();
    return part->Tag();
}

tag_t teamcenterPart(const mDocumentCreationOptionsC& options, double unitBase,
                     const mzComStringC& seedPartName, const mzComStringC& targetName,
                     mzComStringC& errorText) {
    NXOpen::Session* session = NXOpen::Session::GetSession();
    const tcOptionsS o = readTcOptions(options);
    if (o.useAltrep == 0 && o.targetFolder.length() > 0)
        session->PdmSession()->SetDefaultFolder(Str2NXStr(o.targetFolder));
    char number[UF_UGMGR_PARTNO_BUFSIZE] = {}, revision[UF_UGMGR_PARTREV_BUFSIZE] = {},
         fileType[UF_UGMGR_FTYPE_BUFSIZE] = {}, fileName[UF_UGMGR_FNAME_BUFSIZE] = {};
    const std::string target = targetName.toUtf8();
    UF_CALL(UF_UGMGR_decode_part_file_name(target.c_str(), number, revision, fileType, fileName));
    const mzComStringC partNumber = mzComStringC::fromUtf8(number),
                       partRevision = mzComStringC::fromUtf8(revision);

    int tcMode = 1;
    if (ugFileExists(targetName, tcMode) == -1 || o.useOldApi == 1) {
        tag_t part = 0;
        const std::string itemType = o.itemType.toUtf8(), seed = seedPartName.toUtf8();
        if (UF_CALL(UF_UGMGR_new_part_from_template(target.c_str(), itemType.c_str(), seed.c_str(), &part)) !=
            0) {
            errorText = zTR("Dokument kann nicht aus Template erstellt werden");
            warnCreation(targetName, errorText);
            return 0;
        }
        return part;
    }

    NXOpen::FileNew* builder = session->Parts()->FileNew();
    NXOpen::PDM::PartOperationCreateBuilder* operation = nullptr;
    try {
        builder->SetTemplateFileName(cliName(seedPartName));
        builder->SetTemplateType(1);
        builder->SetTemplatePresentationName(Str2NXStr(o.presentationName));
        builder->SetApplicationName(Str2NXStr(o.applicationName));
        builder->SetUnits(unitBase == 1.0 ? 1 : unitBase == 25.4 ? 0 : 2);
        builder->SetUsesMasterModel("No");
        builder->SetItemType(Str2NXStr(o.targetItemType));
        builder->SetMakeDisplayedPart(true);
        builder->SetRelationType("master");
        builder->SetTemplateType(1);
        builder->SetSpecialization("");
        operation = session->PdmSession()->CreateCreateOperationBuilder(2);
        builder->SetPartOperationCreateBuilder(operation);
        bool altrep = o.useAltrep != 0;
        if (altrep) {
            try {
                const NXOpen::NXString master = cliName(targetName);
                builder->SetMasterPart(session->Parts()->FindObject(master));
                builder->SetCanCreateAltrep(true);
                operation->SetModelType("altrep");
                operation->SetMasterFileName(master);
            } catch (const NXOpen::NXException& e) {
                // A master made in place of the representation asked for would be a different
                // item revision's file: the creation stops.
                errorText = zTR("Alternative Repräsentation kann nicht erstellt werden:") + " " +
                            mzComStringC::fromUtf8(e.Message());
                warnCreation(targetName, errorText);
                operation->Destroy();
                builder->Destroy();
                return 0;
            }
        } else {
            builder->SetCanCreateAltrep(o.allowAltrep == 1);
            operation->SetModelType("master");
        }
        operation->SetOperationSubType(0);
        operation->SetItemType(Str2NXStr(o.itemType));
        const std::vector<NXOpen::PDM::LogicalObject*> logical = operation->CreateLogicalObjects();
        const std::vector<NXOpen::NXObject*> sources = logical.empty()
                                                           ? std::vector<NXOpen::NXObject*>()
                                                           : logical.front()->GetUserAttributeSourceObjects();
        NXOpen::AttributePropertiesBuilder* attributes =
            session->AttributeManager()->CreateAttributePropertiesBuilder(session->Parts()->BaseWork(),
                                                                          sources, 0);
        if (altrep) {
            if (o.altrepName.length() > 0)
                setAttribute(attributes, "Item:revision:ItemRevision:*:UGALTREP:object_name", o.altrepName,
                             "UGALTREP");
            else if (!logical.empty())
                operation->AutoAssignAttributes({logical.front()});
        } else {
            setAttribute(attributes, "DB_PART_NO", partNumber);
            setAttribute(attributes, "DB_PART_REV", partRevision);
            setAttribute(attributes, "DB_PART_NAME", o.itemName.length() > 0 ? o.itemName : partNumber);
            if (o.itemDescription.length() > 0) setAttribute(attributes, "DB_PART_DESC", o.itemDescription);
        }
        attributes->Destroy();
        operation->CreateSpecificationsForLogicalObjects(logical);
        NXOpen::NXObject* made = builder->Commit();
        // The item revision exists from the commit on: assigned before, it would name nothing.
        if (o.projectName.length() > 0)
            session->AssignRemoveProjects({cliName(targetName)}, {1}, {Str2NXStr(o.projectName)}, {12});
        const tag_t part = made ? made->Tag() : 0;
        operation->Destroy();
        builder->Destroy();
        return part;
    } catch (const NXOpen::NXException& e) {
        if (operation) operation->Destroy();
        builder->Destroy();
        errorText = TviaCadComm::translateVorOruText("Dokument kann nicht aus Template erstellt werden:") +
                    " " + mzComStringC::fromUtf8(e.Message());
        if (tcItemExists(partNumber, partRevision, mzComStringC()) == -2) {
            mzComStringC exists =
                zTR("Item ID '%1' existiert bereits. Das Erstellen von neuen Revisionen wird bei "
                    "bestehenden Items derzeit nicht unterstützt.");
            exists.replace(mzComStringC("%1"), partNumber);
            errorText += mzComStringC("\n") + exists;
        }
        warnCreation(targetName, errorText);
        return 0;
    }
}

tag_t seededPart(metaTreePtrT document, const mzComStringC& seedPartName, const mzComStringC& targetName,
                 mzComStringC& errorText) {
    tag_t seed = 0;
    if (condOpenPart(seedPartName, mzComStringC(), document, seed) < 1 || seed == 0) {
        errorText = zTR("Seedpart kann nicht geöffnet werden") + ": '" + seedPartName + "'";
        return 0;
    }
    auto* part = dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(seed));
    try {
        if (!part) throw NXOpen::NXException(1, "");
        part->AssignPermanentName(Str2NXStr(targetName));
    } catch (const NXOpen::NXException& e) {
        errorText = zTR("Umbenennen des seedparts fehlgeschlagen") + ": '" + targetName + "'" +
                    mzComStringC::fromUtf8(e.Message());
        return 0;
    }
    UF_CALL(UF_PART_set_display_part(seed));
    return seed;
}

} // namespace

unsigned int createPartFromTemplate(m3dDocumentC doc, const mzComStringC& seedPartName,
                                    const mzComStringC& targetName, mzComStringC& errorText) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createPartFromTemplate(doc, seedPartName, targetName, errorText)"};
    return traceRoutine(site, [&]() -> unsigned int {
        const metaObjectC document(doc.getNode(), 0);
        const mDocumentCreationOptionsC options = getCreationOptions(document);
        const double unitBase = designUnitBase(document);
        nxSettingsC loadOptions(options);
        tag_t part = 0;
        if (seedPartName.length() == 0) {
            part = plainPart(unitBase, targetName);
        } else if (isTCActive()) {
            part = teamcenterPart(options, unitBase, seedPartName, targetName, errorText);
            if (part != 0 && options.getSetting(mzComStringC("ApplyAttributeFix"), 0).getIntValue(0) != 0) {
                const int status = savePart(options);
                if (status != 0) {
                    mzComStringC text = zTR("Fehler beim Speichern der Datei: %1");
                    text.replace(mzComStringC("%1"), targetName);
                    throw errorC(text + ": " + ugFailMessage(status));
                }
            }
        } else {
            part = seededPart(doc.getNode(), seedPartName, targetName, errorText);
        }
        return part;
    });
}

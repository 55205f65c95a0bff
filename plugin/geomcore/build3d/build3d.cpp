#include "plugin/geomcore/build3d/build3d.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgServices.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/geomcore/build3d/build3dpart.h"
#include "plugin/geomcore/build3d/buildannotations.h"
#include "plugin/geomcore/build3d/buildassembly3d.h"
#include "plugin/geomcore/build3d/buildfeatures3d.h"
#include "plugin/geomcore/build3d/buildmates3d.h"
#include "plugin/geomcore/build3d/buildsketch3d.h"
#include "plugin/geomcore/buildfeatures3d/blendsweep3d.h"
#include "plugin/geomcore/buildfeatures3d/foreign3d.h"
#include "plugin/geomcore/buildfeatures3d/pattern3d.h"
#include "plugin/geomcore/cdlklib/ugattributes.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr char kTraceFile[] = "build3d";
#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

NXOpen::PartCollection* Parts() {
    return NXOpen::Session::GetSession()->Parts();
}

mzComStringC Setting(const mDocumentCreationOptionsC& options, const char* name) {
    return options.getSetting(mzComStringC(name), 0).getValue();
}

// The expanded "poolPath" as the path service writes it.
mzComStringC PoolFolder(const mDocumentCreationOptionsC& options) {
    const mzComStringC pool = expandEnvironment(Setting(options, "poolPath"));
    if (pool.length() == 0) return pool;
    return normalisePath(pool);
}

// FileName as the walk names the target: rebuilt outside Teamcenter.
mzComStringC TargetName(const mDocumentCreationOptionsC& options) {
    const mzComStringC fileName = Setting(options, "FileName");
    return isTCActive() ? fileName : targetPartName(fileName);
}

void RaiseStop(const char* text, const mzComPtrT<mzIException>& holder) {
    if (holder) throw holder;
    throw errorC(mzComStringC(text));
}

void RestoreDisplay() {
    UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
    UF_CALL(UF_DISP_regenerate_display());
}

} // namespace

void registerBuild3dCommands(metaReaderC& reader) {
    reader.addCommand(new meta3dComAsmC);
    reader.addCommand(new meta3dComPartC);
    reader.addCommand(new meta3dComPartItemsC);
    reader.addCommand(new meta3dComPlaneC);
    reader.addCommand(new meta3dComSketchC);
    reader.addCommand(new meta3dComFeatBaseC);
    reader.addCommand(new meta3dComFeatCutC);
    reader.addCommand(new meta3dComFeatSweepC);
    reader.addCommand(new meta3dComFeatPatC);
    reader.addCommand(new meta3dComMatesC);
    reader.addCommand(new meta3dComAnnotationSetsC);
    reader.addCommand(new meta3dComFeatForeignC);
    reader.addCommand(new meta3dComFeatDrillingC);
    reader.addCommand(new meta3dComFeatDrillingHistoryC);
    reader.addCommand(new meta3dComFeatBlendC);
}

namespace {

// The display-part shortcut: the work part is the target already. True when it was taken.
bool ShowWorkPartIfTarget(const mDocumentCreationOptionsC& options, nxCreation3dS& build) {
    NXOpen::Part* work = Parts()->Work();
    if (!work) return false;
    const mzComStringC target = joinPath(PoolFolder(options), targetPartName(Setting(options, "FileName")));
    const mzComStringC workPath = trimRight(NXStr2Str(work->FullPath()));
    if (!samePartPath(target, workPath)) return false;
    NXOpen::PartLoadStatus* status = nullptr;
    Parts()->SetActiveDisplay(work, NXOpen::PartCollection::DisplayPartOptionAllowAdditional, 0, &status);
    if (status) status->Dispose();
    build.resultFile = workPath;
    const mzComStringC prompt = TviaCadComm::translateResourceText(mzComStringC("Msg_placement_014")) + ". " +
                                zTR("Es wurde als Anzeigeteil festgelegt.");
    UF_CALL(UF_UI_set_prompt(prompt.toUtf8().c_str()));
    return true;
}

// Checks the parts of the build in and records an alternate representation, under Teamcenter.
void TeamcenterFollowUp(const mDocumentCreationOptionsC& options, nxCreation3dS& build, int existedBefore,
                        NXOpen::BasePart* created) {
    NXOpen::BasePart* work = Parts()->BaseWork();
    if (existedBefore != 1 && work) {
        std::vector<NXOpen::BasePart*> parts{work};
        if (created && created != work) parts.push_back(created);
        delete work->PDMPart()->CheckinParts(parts, NXOpen::PDM::CheckinInput(true, true, false));
    }
    if (options.getSetting(mzComStringC("TC_useItemAltRep"), 0).getIntValue(0) == 0) return;
    const std::string encoded = build.resultFile.toUtf8();
    UF_UGMGR_part_file_request_t request{};
    request.encoded_name = encoded.c_str();
    UF_UGMGR_part_file_info_t* infos = nullptr;
    if (UF_CALL(UF_UGMGR_resolve_part_file_infos(1, &request, &infos)) != 0 || !infos) return;
    const UF_UGMGR_part_file_info_t& info = infos[0];
    const mzComStringC type = mzComStringC::fromUtf8(info.dataset_type ? info.dataset_type : "");
    if (info.failure == 0 && type.toUpper() == mzComStringC("UGALTREP")) {
        options.getSetting(mzComStringC("TC_ItemAltRepName"), 1)
            .setValue(mzComStringC::fromUtf8(info.dataset_name ? info.dataset_name : ""));
        options.getSetting(mzComStringC("FileName"), 1)
            .setValue(mzComStringC::fromUtf8(info.encoded_name ? info.encoded_name : ""));
    } else {
        options.getSetting(mzComStringC("TC_ItemAltRepName"), 1).setValue("");
    }
    for (char* text : {info.encoded_name, info.part_number, info.part_revision, info.dataset_name,
                       info.cli_name, info.vault_file, info.dataset_type, info.kind})
        UF_free(text);
    UF_free(infos);
}

// The failed reload ends the build as an unknown failure.
struct reloadFailedS {};

int Build(metaTreePtrT node, localData3dC& readerLocalData, ugReader3dC& reader, bool setUp) {
    nxCreation3dS& build = readerLocalData.options;
    const mUGDocumentC document(node, 0);
    if (setUp && !TviaCadXchg::setupMetaCreationOptions(node)) return 0;
    const mDocumentCreationOptionsC options = getCreationOptions(metaObjectC(node, 0));
    mzComPtrT<mzIException> holder;
    if (!fireCreationEvent(Setting(options, "AppBeforeCreate"), node, 0, holder))
        RaiseStop("Stop in AppBeforeCreate", holder);

    if (!ShowWorkPartIfTarget(options, build)) {
        const mzComStringC target = TargetName(options);
        const int tc = isTCActive();
        int existedBefore = 0;
        if (tc) {
            int mode = 1;
            existedBefore = ugFileExists(target, mode);
        }
        registerBuild3dCommands(reader);
        reader.execute(node, nullptr);
        NXOpen::BasePart* created = nullptr;
        try {
            created = Parts()->FindObject(Str2NXStr(target));
        } catch (const NXOpen::NXException&) {
            created = nullptr;
        }
        if (tc) TeamcenterFollowUp(options, build, existedBefore, created);
    }

    const mzComStringC nameBefore = TargetName(options);
    const mzComStringC poolBefore = PoolFolder(options);
    if (!fireCreationEvent(Setting(options, "AppAfterCreate"), node, 0, holder))
        RaiseStop("Stop in AppAfterCreate", holder);

    const mzComStringC name = TargetName(options);
    const mzComStringC pool = PoolFolder(options);
    if (pool != poolBefore || name != nameBefore) {
        TRACE(kTraceLevelInfo, mzComStringC("pname=") + name + "  pool = " + pool);
        build.resultFile = joinPath(pool, name);
        UF_CALL(UF_PART_close(document.getPartTag(), 1, 1));
        int status = 1;
        const tag_t tag = loadPart(build.resultFile, status);
        document.setPartTag(tag);
        if (status != 0) {
            if (tag == 0) throw reloadFailedS{};
            TRACE(kTraceLevelInfo,
                  mzComStringC("Part '") + name + "' generated a warning on load: " + ugFailMessage(status));
        }
    }
    TRACE(kTraceLevelInfo, "-------------3D creation finished-----------");
    return 1;
}

} // namespace

void nxCreation3dS::ping() const {
    if (!monitor) return;
    int32_t answer = 0;
    mzIDispatchC(monitor)._invoke(mzComStringC("ping"), mzComVariantArrayC()).getInt(answer);
}

void ugReader3dC::exeNode(metaTreePtrT node, void* data, int32_t forceClass) {
    if (localData) localData->options.ping();
    metaReaderC::exeNode(node, data, forceClass);
}

nxCreation3dS& buildOptionsOf(metaReaderC& reader) {
    auto* nx = dynamic_cast<ugReader3dC*>(&reader);
    if (!nx || !nx->localData) throw errorC(mzComStringC("The command runs outside a 3D build."));
    return nx->localData->options;
}

unsigned int mUGDocumentC::getPartTag() const {
    return static_cast<unsigned int>(metaObjIntC(getChild("PT"), 0).getValue());
}

void mUGDocumentC::setPartTag(unsigned int tag) const {
    metaObjIntC(getChild("PT"), 0).setValue(static_cast<int32_t>(tag));
}

int createInternal3D(const m3dDocumentC& metaDoc, mzComStringC& resultFile, nxCreation3dS& options) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createInternal3D(metaDoc, resultFile, options)"};
    return traceRoutine(site, [&]() -> int {
        const bool suppressed = UF_ASSEM_ask_work_part() == 0;
        if (suppressed) UF_CALL(UF_DISP_set_display(UF_DISP_SUPPRESS_DISPLAY));
        UF_CALL(UF_UI_toggle_stoplight(1));
        const int result = startCreation3D(metaDoc, resultFile, options);
        UF_CALL(UF_UI_toggle_stoplight(0));
        UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
        if (suppressed) UF_CALL(UF_DISP_regenerate_display());
        return result;
    });
}

int startCreation3D(const m3dDocumentC& metaDoc, mzComStringC& resultFile, nxCreation3dS& options) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "startCreation3D(metaDoc, resultFile, options)"};
    return traceRoutine(site, [&]() -> int {
        options = nxCreation3dS::createForLocal();
        localData3dC local(options);
        if (build3d(metaDoc.getNode(), local) == 0) return 0;
        resultFile = options.resultFile;
        return 1;
    });
}

namespace {

int RunBuild(metaTreePtrT node, localData3dC& readerLocalData, bool setUp) {
    {
        nxCreation3dS& build = readerLocalData.options;
        ugReader3dC reader(readerLocalData);
        try {
            build.ping();
            return Build(node, readerLocalData, reader, setUp);
        } catch (const errorC& e) {
            build.errorText = e.getMessage();
            RestoreDisplay();
            throw cadExceptionC(-1, mzComStringC("NXOpen"), build.errorText);
        } catch (const NXOpen::NXException& e) {
            build.errorText = mzComStringC::fromUtf8(e.Message());
            RestoreDisplay();
            throw cadExceptionC(e.ErrorCode(), mzComStringC("NXOpen"), build.errorText);
        } catch (const mzComPtrT<mzIException>& e) {
            build.errorText = scriptExceptionText(e);
            RestoreDisplay();
            throw;
        } catch (...) {
            build.errorText = TviaCadComm::translateResourceText(mzComStringC("Msg_3dExport_001")) + ".";
            RestoreDisplay();
            throw cadExceptionC(-1, mzComStringC("Unknown"), build.errorText);
        }
    }
}

} // namespace

int build3d(metaTreePtrT node, localData3dC& readerLocalData) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "build3d(node,readerLocalData)"};
    return traceRoutine(site, [&]() -> int { return RunBuild(node, readerLocalData, true); });
}

int build3dPrepared(metaTreePtrT node, localData3dC& readerLocalData) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "build3dPrepared(node, readerLocalData)"};
    return traceRoutine(site, [&]() -> int { return RunBuild(node, readerLocalData, false); });
}

bool mapAttributes(mExtAttrListC attributeList, unsigned int ugObject) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "mapAttributes(attributeList, ugObject)"};
    return traceRoutine(site, [&]() -> bool {
        int codeset = 0;
        UF_CALL(UF_ask_codeset(&codeset));
        TRACE(kTraceLevelInfo,
              mzComStringC("codeset is ") + mzComStringC::number(static_cast<int64_t>(codeset), 10));
        bool result = true;
        const int32_t count = attributeList.isValid() ? attributeList.elementCount() : 0;
        for (int32_t i = 0; i < count; ++i) {
            mExtAttrBaseC attribute = attributeList.element(i);
            const mzComStringC name = metaObjStrC(attribute.getChild("NAME"), 0).getValue();
            const mzComStringC value = attribute.getValue();
            mzComStringC type = metaObjStrC(attribute.getChild("CUSTOM"), 0).getValue().toLower();
            const mzComStringC unit = metaObjStrC(attribute.getChild("UNIT"), 0).getValue().toLower();
            const int32_t datatype = metaObjIntC(attribute.getChild("DATATYPE"), 0).getValue();
            if (datatype == 1 && !type.contains(mzComStringC("type."))) {
                if (type.length() > 0) type += ",";
                type += "type.number";
            }
            if (unit.length() > 0 && !type.contains(mzComStringC("units."))) {
                if (type.length() > 0) type += ",";
                type += mzComStringC("units.") + unit;
            }
            const bool ok = mapAttribute(name, value, type, ugObject);
            result = ok && result;
        }
        if (!result) UF_CALL(UF_MODL_update());
        return result;
    });
}

mzComStringC scriptExceptionText(const mzComPtrT<mzIException>& exception) {
    int32_t code = 0;
    mzComStringC category, message;
    if (exception) {
        exception->getCode(code);
        exception->getCategory(category);
        exception->getMessage(message);
    }
    return mzComStringC::number(static_cast<int64_t>(code), 10) + ": " + category + ", " + message;
}

mzComStringC targetPartName(const mzComStringC& fileName) {
    const int32_t slash =
        std::max(fileName.lastIndexOf(mzComStringC("/")), fileName.lastIndexOf(mzComStringC("\\")));
    const mzComStringC file = slash >= 0 ? fileName.mid(slash + 1) : fileName;
    const int32_t dot = file.lastIndexOf(mzComStringC("."));
    const mzComStringC name = dot < 0 ? trimRight(file) : trimRight(file.left(dot)) + "." + file.mid(dot + 1);
    // A name that steps out of the pool folder names no part file.
    if (name == mzComStringC(".") || name == mzComStringC("..")) return mzComStringC();
    return name;
}

bool samePartPath(const mzComStringC& a, const mzComStringC& b) {
    if (a == b) return true;
    if (a.length() == 0 || b.length() == 0) return false;
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a.toUtf8()), std::filesystem::path(b.toUtf8()),
                                       error) &&
           !error;
}

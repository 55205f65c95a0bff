// Export of a model representation to files: STL meshes (rescaled to the caller's unit through the
// framework's geometry-format manager), pictures of the representation as the display part, and
// STEP files through NX's STEP translator. Every file is written beside its target under a
// temporary name and renamed over it only when complete, so a failed export leaves the old file.
#include "plugin/proxy/core/prxRepresentationExport.h"

#include "platform/nxopen/nxopen/dex.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_view.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugstl.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace TviaCadProxies::RIVU {

namespace {

namespace fs = std::filesystem;

// A format word is turned into an enum value, and that value picks one of three branches in
// exportToFile: mesh, picture or STEP. The target is checked before any branch runs, and all three
// branches share one pair of paths, a sibling file that the writer fills and the target it is
// moved to. The branches report failure differently: a mesh or picture answers 0, while STEP
// throws. Options can turn pictures off and limit STEP to the visible layers. The NX part behind
// the handle comes from part(), which can be null, so each branch copes with that itself.
constexpr char kTraceFile[] = "prxModelRepresentation";
constexpr char kSource[] = "Proxy engine";
constexpr char kUnitBase[] = "UnitBase";

// Callers pass their own __LINE__, so the trace points at the place that failed and not at this
// helper.
void Warn(TviaCadXchg::warnLevel level, const mzComStringC& message, int line) {
    TviaCadXchg::displayCreationWarningI(level, mzComStringC(kSource), message,
                                         TviaCadComm::vorOruModuleName(), kTraceFile,
                                         "exportToFile(fileName, format, parameters)", line);
}

// The two callers read the number differently: only 0 turns pictures off, and only exactly 1
// limits STEP to the visible layers.
int OptionValue(const char* key) {
    const TviaCadComm::globalOptionsC options = TviaCadComm::getGlobalOptions(mzComStringC("cadlink"));
    const mzComVariantC value =
        options.getOption(mzComStringC("Interface"), mzComStringC(key), mzComVariantC(mzComStringC("1")));
    return value.asString().toInt();
}

fs::path PathOf(const mzComStringC& fileName) {
    return fs::path(fileName.toUtf8());
}

// The file beside the target that an export writes first; it keeps the target's extension, which
// NX's writers look at.
fs::path TemporaryBeside(const fs::path& target) {
    // For "out/part.stl" this gives "out/.part.export-tmp.stl". Staying in the target's folder
    // matters, because a rename cannot move a file to another volume.
    fs::path temporary = target;
    temporary.replace_filename("." + target.stem().string() + ".export-tmp" + target.extension().string());
    return temporary;
}

// Moves the finished file over the target; false (the temporary removed) when it cannot.
bool Replace(const fs::path& temporary, const fs::path& target) {
    // The rename replaces an existing target in one step. With the error_code overloads a failure
    // comes back as false instead of an exception, so callers can still report it in their own
    // way.
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (!ec) return true;
    fs::remove(temporary, ec);
    return false;
}

// Removing a file that does not exist is no error, and other failures are dropped, so failure
// paths may call this whether or not a writer got as far as making the file.
void RemoveQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

// Clears the temporary name before a writer opens it: a leftover of an earlier export, or a link
// placed there, would be written through and then renamed over the target. False when something
// stays there (a folder with content).
bool ClearTemporary(const fs::path& temporary) {
    // For a link, remove deletes the link itself and not the file it points to.
    std::error_code ec;
    fs::remove(temporary, ec);
    // symlink_status does not follow links, so even a dangling link counts as something still
    // there. Only not_found answers true.
    return fs::symlink_status(temporary, ec).type() == fs::file_type::not_found;
}

// The caller's "UnitBase": 0 when the dictionary has none (the call fails or answers nothing).
double RequestedUnitBase(const mzIDispatchC& parameters) {
    if (parameters.isEmpty()) return 0;
    mzComVariantArrayC arguments;
    arguments.append(mzComVariantC(mzComStringC(kUnitBase)));
    mzComVariantC result;
    if (parameters.invokeRaw(mzComStringC("Item"), arguments, result) != 0 || result.isEmpty()) return 0;
    double value = 0;
    // An entry that is there but is no number is an error, not a missing entry; answering 0 would
    // silently leave the mesh in the part's unit.
    if (result.toDouble(value) != 0)
        throw cadExceptionC(mzComStringC(kTypeConversionCategory),
                            mzComStringC("Error convert return value in method 'Item'"));
    return value;
}

// Writes the unit of the exported mesh back into the caller's dictionary. Remove goes first so
// that Add does not meet an old entry under the same key; its status is ignored because there may
// be no such entry.
void TellUnitBase(const mzIDispatchC& parameters, double factor) {
    if (parameters.isEmpty()) return;
    mzComVariantArrayC key;
    key.append(mzComVariantC(mzComStringC(kUnitBase)));
    mzComVariantC ignored;
    parameters.invokeRaw(mzComStringC("Remove"), key, ignored);
    mzComVariantArrayC entry = key;
    entry.append(mzComVariantC(factor));
    parameters.invokeRaw(mzComStringC("Add"), entry, ignored);
}

// Puts the display part and work occurrence back at the end of a picture.
class displayRestoreC {
public:
    // Remembers the state at construction; a tag of 0 means there was nothing to put back.
    displayRestoreC() : display_(UF_PART_ask_display_part()), work_(UF_ASSEM_ask_work_occurrence()) {}
    ~displayRestoreC() {
        // The display part goes first: setting it also changes the work part in NX, which would
        // undo a work occurrence restored before it.
        if (display_ != 0) UF_CALL(UF_PART_set_display_part(display_));
        if (work_ != 0) UF_CALL(UF_ASSEM_set_work_occurrence(work_));
    }
    // A copy would restore the session a second time, at the end of its own life.
    displayRestoreC(const displayRestoreC&) = delete;
    displayRestoreC& operator=(const displayRestoreC&) = delete;

private:
    tag_t display_, work_;
};

} // namespace

// The whole word is compared after lower-casing, so "JPEG" gives jpeg, but ".stl" with its dot
// gives none.
exportFormatE exportFormatOf(const mzComStringC& format) {
    const std::string word = format.toLower().toUtf8();
    if (word == "stl") return exportFormatE::stl;
    if (word == "bmp") return exportFormatE::bmp;
    if (word == "jpg" || word == "jpeg") return exportFormatE::jpeg;
    if (word == "stp" || word == "step") return exportFormatE::step;
    return exportFormatE::none;
}

bool exportTargetAllowed(const mzComStringC& fileName, exportFormatE format) {
    const fs::path target = PathOf(fileName);
    std::error_code ec;
    // The status is that of the name itself, so a link to a regular file has the type symlink and
    // is refused below.
    const fs::file_status status = fs::symlink_status(target, ec);
    if (ec || status.type() == fs::file_type::not_found) return true;
    if (status.type() != fs::file_type::regular) return false;
    // An existing "Mesh.STL" may be replaced by an stl export, while "plan.prt" is refused. For
    // pictures the two JPEG spellings are interchangeable: format "jpg" may replace "a.jpeg".
    mzComStringC extension = mzComStringC::fromUtf8(target.extension().string().c_str()).toLower();
    const std::string ext = extension.toUtf8();
    switch (format) {
    case exportFormatE::stl:
        return ext == ".stl";
    case exportFormatE::bmp:
        return ext == ".bmp";
    case exportFormatE::jpeg:
        return ext == ".jpg" || ext == ".jpeg";
    case exportFormatE::step:
        return ext == ".stp" || ext == ".step";
    case exportFormatE::none:
        break;
    }
    return false;
}

// Layers {1, 2, 3, 5, 7, 8} become "1-3,5,7-8".
mzComStringC layerMaskText(const std::vector<int>& layers) {
    std::string mask;
    for (size_t i = 0; i < layers.size();) {
        // j runs to the last layer of the unbroken run that starts at i. For {1, 2, 3, 5} it stops
        // at index 2, "1-3" is written, and the next run starts at index 3 with the single layer
        // 5.
        size_t j = i;
        while (j + 1 < layers.size() && layers[j + 1] == layers[j] + 1)
            ++j;
        if (!mask.empty()) mask += ",";
        mask += std::to_string(layers[i]);
        if (j > i) mask += "-" + std::to_string(layers[j]);
        i = j + 1;
    }
    return mzComStringC::fromUtf8(mask.empty() ? "1-256" : mask.c_str());
}

// Looks only at the handle and the format word. Target, options and parameters are not examined,
// so an export can still fail after true.
bool NX3dModelRepresentationImplC::canExportToFormat(const mzComStringC& format) {
    return isValid() && exportFormatOf(format) != exportFormatE::none;
}

int32_t NX3dModelRepresentationImplC::exportToFiles(const mzComVariantArrayC& fileNames,
                                                    const mzComVariantArrayC& formats,
                                                    const mzComVariantArrayC& parameters) {
    // The shortest list decides: three names with two formats export two files, and the third name
    // is ignored.
    const int32_t count = std::min({fileNames.count(), formats.count(), parameters.count()});
    for (int32_t i = 0; i < count; ++i) {
        mzComPtrT<mzIDispatch> dispatch;
        parameters.at(i).getDispatch(dispatch);
        // A mesh or picture that answers 0 does not stop the loop. An exception does: files
        // already exported stay, and later ones are not tried.
        exportToFile(fileNames.at(i).asString(), formats.at(i).asString(), mzIDispatchC(dispatch));
    }
    return 1;
}

int32_t NX3dModelRepresentationImplC::exportToFile(const mzComStringC& fileName, const mzComStringC& format,
                                                   const mzIDispatchC& parameters) {
    // Answers 1 for a written file, and also for a picture turned off by option.
    if (!isValid()) throw cadExceptionC(mzComStringC("Representation is not valid."));
    const exportFormatE kind = exportFormatOf(format);
    if (kind == exportFormatE::none) {
        Warn(TviaCadXchg::warnFailure, mzComStringC("Unsupported Export Format: ") + format, __LINE__);
        throw cadExceptionC(mzComStringC("Unsupported Export Format"));
    }
    // The name comes from a script: an existing file of another kind is never replaced.
    if (!exportTargetAllowed(fileName, kind))
        throw cadExceptionC(mzComStringC("Export refused: '") + fileName +
                            mzComStringC("' exists and is no file of the format ") + format);
    const fs::path target = PathOf(fileName);
    const fs::path temporary = TemporaryBeside(target);
    // The outcome is kept instead of acted on here, so that each branch can report a blocked
    // temporary name through its own failure path.
    const bool temporaryFree = ClearTemporary(temporary);
    NXOpen::BasePart* own = part();

    if (kind == exportFormatE::stl) {
        // Without a part the unit stays metric.
        int units = UF_PART_METRIC;
        if (own) UF_CALL(UF_PART_ask_units(own->Tag(), &units));
        // Millimetres per part unit: 1.0 for a metric part, 25.4 for an inch part.
        const double factor = units == UF_PART_METRIC ? 1.0 : 25.4;
        // Read before the mesh is written, because it can throw; at this point there is no
        // temporary file to clean up.
        const double unitBase = RequestedUnitBase(parameters);
        unsigned int partTag = own ? own->Tag() : 0;
        int32_t result =
            temporaryFree && savePartAsSTL(partTag, mzComStringC::fromUtf8(temporary.string().c_str()), 1);
        // A mesh that cannot be moved over the target counts as not exported, which also keeps the
        // rescaling below from touching the old file.
        if (result && !Replace(temporary, target)) result = 0;
        if (!result) {
            RemoveQuietly(temporary);
            TviaCadComm::displayMessage(zTR("Es wurden keine Solids gefunden.") + mzComStringC("\n"));
        }
        // Without a requested unit the mesh keeps the part's unit, and the caller learns the
        // factor instead, such as 25.4 for an inch part.
        if (unitBase == 0) {
            TellUnitBase(parameters, factor);
        } else if (unitBase != factor && result) {
            // Only a file this export wrote is rescaled.
            mzComVariantArrayC arguments;
            // Source and destination are the same name: the mesh is rescaled in place, after it
            // was moved to its target.
            arguments.append(mzComVariantC(fileName));
            arguments.append(mzComVariantC(fileName));
            arguments.append(mzComVariantC(mzComStringC("STLFILE")));
            arguments.append(mzComVariantC(mzComStringC("STL")));
            // An inch part with UnitBase 1 is scaled by 25.4 / 1 = 25.4. A metric part with
            // UnitBase 25.4 is scaled by 1 / 25.4, written with 14 significant digits as
            // 0.039370078740157.
            arguments.append(mzComVariantC(mzComStringC(";MESHROTATIONPAGE.scale=") +
                                           mzComStringC::number(factor / unitBase, 'g', 14)));
            mzComVariantC ignored;
            mzIDispatchC::create("vuredoru.geoformatmgr")
                .invokeRaw(mzComStringC("ConvertFile"), arguments, ignored);
        }
        return result;
    }

    if (kind == exportFormatE::bmp || kind == exportFormatE::jpeg) {
        try {
            // A picture turned off by the user is no failure: the script gets 1, and an existing
            // file stays as it is.
            if (OptionValue("Create2DPreviews") == 0) {
                Warn(TviaCadXchg::warnPartFileMissing,
                     mzComStringC("Creation of 2D preview files aborted due to user setting."), __LINE__);
                return 1;
            }
            std::error_code ec;
            if (fs::exists(target, ec))
                Warn(TviaCadXchg::warnValueReplaced,
                     mzComStringC("Preview file '") + fileName +
                         mzComStringC("' already exists. It will be overwritten."),
                     __LINE__);
            // Starts as a failure, so a blocked temporary name, a missing part or a refused
            // display switch ends in the warning below.
            int status = 1;
            {
                // The inner scope puts the display back before the file is moved, and also when NX
                // throws.
                displayRestoreC restore;
                if (temporaryFree && own && UF_CALL(UF_PART_set_display_part(own->Tag())) == 0) {
                    UF_CALL(uc6432("", 1));
                    status = UF_CALL(UF_DISP_create_image(
                        temporary.string().c_str(), kind == exportFormatE::bmp ? UF_DISP_BMP : UF_DISP_JPEG,
                        UF_DISP_ORIGINAL));
                }
            }
            if (status == 0 && Replace(temporary, target)) return 1;
        } catch (const NXOpen::NXException&) {
        }
        RemoveQuietly(temporary);
        Warn(TviaCadXchg::warnCreationFailed,
             mzComStringC("Failed to create preview file '") + fileName + mzComStringC("'!"), __LINE__);
        return 0;
    }

    // STEP: the translator reads the part's file, so a modified part is saved first (under its own
    // name: the part is never renamed to the output).
    auto* nxPart = dynamic_cast<NXOpen::Part*>(own);
    const bool teamcenter = isTCActive() != 0;
    // 0 lets the steps below go on, and -1 is a failure without an NX error number. A positive
    // code gets NX's text in the warning.
    int code = nxPart && temporaryFree ? 0 : -1;
    mzComStringC mask("1-256");
    NXOpen::StepCreator* creator = nullptr;
    try {
        if (nxPart && OptionValue("STEPExportVisibleLayersOnly") == 1) {
            // The switch lasts only while the layers are collected; the previous work part is back
            // before the part is saved.
            workPartSwitchC work(nxPart->Tag());
            mask = layerMaskText(collectVisibleLayers(nxPart));
        }
        if (nxPart && !teamcenter && UF_PART_is_modified(nxPart->Tag())) {
            NXOpen::PartSaveStatus* saved =
                nxPart->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse);
            if (saved) {
                // The status of the first unsaved part becomes the code, so a failed save keeps
                // the translator from reading an outdated file.
                if (saved->NumberUnsavedParts() >= 1) code = saved->GetStatus(0);
                saved->Dispose();
            }
        }
        if (code == 0) {
            creator = NXOpen::Session::GetSession()->DexManager()->CreateStepCreator();
            creator->SetExportFrom(NXOpen::StepCreator::ExportFromOptionExistingPart);
            creator->SetFileSaveFlag(!teamcenter);
            creator->ObjectTypes()->SetSolids(true);
            char* folder = nullptr;
            UF_CALL(UF_translate_variable("STEP214UG_DIR", &folder));
            if (folder && *folder) {
                // The name is appended without a separator, so the variable's value has to end
                // with one.
                const std::string settings = std::string(folder) + "ugstep214.def";
                std::error_code ec;
                if (fs::is_regular_file(settings, ec)) creator->SetSettingsFile(NXOpen::NXString(settings));
            }
            creator->SetLayerMask(Str2NXStr(mask));
            const std::string input = nxPart->FullPath().str();
            // Under Teamcenter the part is named by its database path: "4711/A" becomes
            // "@DB/4711/A".
            creator->SetInputFile(NXOpen::NXString(teamcenter ? "@DB/" + input : input));
            creator->SetOutputFile(NXOpen::NXString(temporary.string()));
            if (creator->SettingsFile().str().empty())
                Warn(TviaCadXchg::warnValueReplaced,
                     zTR("Konnte die STP214-Einstellungsdatei nicht finden. Standardeinstellungen für STP "
                         "werden angewendet."),
                     __LINE__);
            // Makes Commit wait for the translator; otherwise the check for the finished file
            // would run too early.
            creator->SetProcessHoldFlag(true);
            creator->Commit();
        }
    } catch (const NXOpen::NXException& e) {
        // An exception with error code 0 becomes -1, so that it cannot pass for success.
        code = e.ErrorCode() ? e.ErrorCode() : -1;
    }
    if (creator) creator->Destroy();
    std::error_code ec;
    // A Commit without an exception is not enough: the file must exist and reach the target.
    if (code == 0 && fs::is_regular_file(temporary, ec) && Replace(temporary, target)) return 1;
    RemoveQuietly(temporary);
    mzComStringC warning = mzComStringC("Failed to create STEP file '") + fileName + mzComStringC("'!");
    if (code > 0) warning = warning + mzComStringC(" ") + ugFailMessage(code);
    Warn(TviaCadXchg::warnFailure, warning, __LINE__);
    mzComStringC text = zTR("Konnte STEP-Datei '%1' nicht erstellen");
    text = text.arg(fileName);
    throw cadExceptionC(
        -1, mzComStringC("NX"),
        text + mzComStringC("\n") +
            zTR("Die STEP-Datei konnte nicht geschrieben werden. Bitte stellen Sie sicher, dass "
                "Schreibzugriff auf das Zielverzeichnis vorhanden ist und die NX - STEP "
                "Schnittstelle installiert ist."));
}

} // namespace TviaCadProxies::RIVU

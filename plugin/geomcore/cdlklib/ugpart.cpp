/*
 * Opens, checks, saves and imports NX parts, and keeps the record of what was built in a part.
 * condOpenPart takes a part that is already loaded or goes through loadPart, which asks
 * ugFileExists (and, under Teamcenter, tcItemExists) before NX opens anything. Outcomes come back
 * as integers whose meaning differs from function to function, with tags in reference parameters.
 * ugPartC stores built features and sketches in append-only lists, whose name and node indexes are
 * brought up to date at the next lookup. The part family functions load a missing template on
 * demand, and addPartExpression works on the part held in ugActivePart.
 */
#include "plugin/geomcore/cdlklib/ugpart.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/dex.h"
#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_facet.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "platform/win32/files.h"
#include "platform/win32/handles.h"
#include "platform/win32/paths.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/auxiliary/extattr.h"
#include "plugin/meta/auxiliary/objnames.h"
#include "plugin/meta/m3d/part.h"

#include <string>
#include <utility>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugpart";

#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)
// A macro rather than a function, so that __PRETTY_FUNCTION__ and __LINE__ name the place that
// warns.
#define WARN(level, source, message)                                                                         \
    displayCreationWarningI((level), mzComStringC(source), mzComStringC(message),                            \
                            mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__,                     \
                            __PRETTY_FUNCTION__, __LINE__)

// What Teamcenter takes: encoded names, item numbers, revisions and data-set names, in UTF-8 bytes.
constexpr size_t kEncodedNameMax = UF_UGMGR_ENCODED_BUFSIZE - 1;
// The NX buffer sizes include the terminating zero, hence one byte less for the text, here and in
// the other limits.
constexpr size_t kPartNumberMax = UF_UGMGR_PARTNO_BUFSIZE - 1;
constexpr size_t kRevisionMax = UF_UGMGR_PARTREV_BUFSIZE - 1;
constexpr size_t kDataSetMax = UF_UGMGR_FNAME_BUFSIZE - 1;

NXOpen::Session* TheSession() {
    return NXOpen::Session::GetSession();
}

// A name cut to what Teamcenter takes could name another item: refused, with a warning.
bool FitsTeamcenter(const std::string& text, size_t limit, const char* what) {
    // size() counts UTF-8 bytes, not characters: a name with an umlaut uses two bytes of the limit
    // for that letter.
    if (text.size() <= limit) return true;
    WARN(warnFailure, "Teamcenter integration",
         mzComStringC("The ") + what + " is longer than Teamcenter accepts (" +
             mzComStringC::number(static_cast<int32_t>(limit)) + " bytes): '" +
             mzComStringC::fromUtf8(text.c_str()) + "'");
    return false;
}

} // namespace

// Returns the tag and sets error separately, and the two can be combined: a tag with an error
// means that the part opened but something in it stayed unloaded. A tag of 0 with error 0 is
// possible as well, when NX throws under Teamcenter, so callers have to look at both.
tag_t loadPart(const mzComStringC& name, int& error) {
    error = 0;
    int tcMode = isTCActive();
    // Anything below 1 counts as missing, which covers the negative answers for Teamcenter items
    // whose file cannot be had.
    if (ugFileExists(name, tcMode) < 1) {
        error = kPartFileMissing;
        return 0;
    }
    const mzComStringC path = canonicalPartPath(name);
    NXOpen::PartCollection* parts = TheSession()->Parts();
    NXOpen::PartLoadStatus* status = nullptr;
    try {
        // With a display part present the new part is opened without taking its place; otherwise
        // it is opened as the display part, so that the session has one.
        NXOpen::BasePart* part =
            parts->BaseDisplay()
                ? parts->OpenBase(Str2NXStr(path), &status)
                : parts->OpenActiveDisplay(Str2NXStr(path),
                                           NXOpen::PartCollection::DisplayPartOptionReplaceExisting, &status);
        if (status) {
            // The first unloaded part's code stands for all of them. It has to be read before
            // Dispose releases the status.
            if (status->NumberUnloadedParts() > 0) error = status->GetStatus(0);
            status->Dispose();
        }
        return part ? part->Tag() : 0;
    } catch (const NXOpen::NXException& e) {
        // NX can have filled in the status before it threw, so it is released on this way out too.
        if (status) status->Dispose();
        if (!tcMode) error = e.ErrorCode();
        return 0;
    }
}

// Returns 1 when the part can be opened, 0 when it is missing or its name is unusable, and a
// negative value when a Teamcenter item is known but its file is not readable. Outside Teamcenter
// the name is a plain path and the answer is 1 or 0.
int ugFileExists(const mzComStringC& name, int& tcMode) {
    TRACE(kTraceLevelInfo, mzComStringC("ugFileExists: ") + name);
    if (!tcMode) return mzComPathC(name).exists() ? 1 : 0;
    const std::string encoded = name.toUtf8();
    if (!FitsTeamcenter(encoded, kEncodedNameMax, "encoded part name")) return 0;
    char number[UF_UGMGR_PARTNO_BUFSIZE] = {}, revision[UF_UGMGR_PARTREV_BUFSIZE] = {};
    char fileType[UF_UGMGR_FTYPE_BUFSIZE] = {}, fileName[UF_UGMGR_FNAME_BUFSIZE] = {};
    // The encoded name is split into item number, revision, file type and file name; the zeroed
    // buffers have the sizes NX defines for these fields.
    const int status = UF_CALL_FLAG(
        UF_UGMGR_decode_part_file_name(encoded.c_str(), number, revision, fileType, fileName), 0);
    if (status != 0) {
        const std::string text = "Invalid encoded file name for this operation: " + encoded;
        reportUFCallError(__FILE__, __PRETTY_FUNCTION__, __LINE__, text.c_str(), status, 1);
        return 0;
    }
    const int item = tcItemExists(mzComStringC::fromUtf8(number), mzComStringC::fromUtf8(revision),
                                  mzComStringC::fromUtf8(fileName));
    // Passes on 0 and -2 unchanged, so the caller can tell an unknown item from an unresolved
    // file.
    if (item != 1) return item;
    int count = 0;
    UF_ATTR_part_attr_p_t attributes = nullptr;
    // Reading the part attributes proves that the file itself can be reached. At least one
    // attribute is required: a successful read with a count of 0 gives -1. The list belongs to the
    // caller and is freed before the answer.
    const int read = UF_CALL_FLAG(UF_ATTR_ask_part_attrs_in_file(encoded.c_str(), &count, &attributes), 0);
    if (attributes) UF_free(attributes);
    return read == 0 && count > 0 ? 1 : -1;
}

// Returns 1 when the item and its file exist, 0 when the item is unknown or one of the three names
// is too long, and -2 when the item exists but its file cannot be resolved.
int tcItemExists(const mzComStringC& itemNumber, const mzComStringC& itemRevision,
                 const mzComStringC& dataSet) {
    TRACE(kTraceLevelInfo, mzComStringC("ItemNumber:") + itemNumber);
    TRACE(kTraceLevelInfo, mzComStringC("ItemRevision:") + itemRevision);
    TRACE(kTraceLevelInfo, mzComStringC("dataSet:") + dataSet);
    const std::string number = itemNumber.toUtf8(), revision = itemRevision.toUtf8(), name = dataSet.toUtf8();
    if (!FitsTeamcenter(number, kPartNumberMax, "item number") ||
        !FitsTeamcenter(revision, kRevisionMax, "item revision") ||
        !FitsTeamcenter(name, kDataSetMax, "data-set name"))
        return 0;
    UF_UGMGR_tag_t part = 0;
    UF_CALL(UF_UGMGR_ask_part_tag(number.c_str(), &part));
    if (part == 0) return 0;
    TRACE(kTraceLevelInfo, "Item found");
    // An empty data-set name asks for the master file, a filled one for an alternate
    // representation: "" gives "master", "variant1" gives "altrep". The request points into the
    // local strings, which must outlive the resolve call.
    UF_UGMGR_part_file_request_t request{nullptr, number.c_str(), revision.c_str(), name.c_str(),
                                         name.empty() ? "master" : "altrep"};
    UF_UGMGR_part_file_info_t* infos = nullptr;
    if (UF_CALL(UF_UGMGR_resolve_part_file_infos(1, &request, &infos)) != 0 || !infos) return -2;
    // One request was sent, so the first entry is the answer.
    const UF_UGMGR_part_file_info_t& info = infos[0];
    const int result = info.failure == 0 && info.file_exists ? 1 : -2;
    // Each string in the entry is an allocation of its own and is freed before the array that
    // holds the pointers; result was worked out earlier because info refers into that array.
    for (char* text : {info.encoded_name, info.part_number, info.part_revision, info.dataset_name,
                       info.cli_name, info.vault_file, info.dataset_type, info.kind})
        if (text) UF_free(text);
    UF_free(infos);
    return result;
}

bool isPartLoaded(const mzComStringC& name) {
    const std::string text = name.toUtf8();
    const int loaded = UF_PART_is_loaded(text.c_str());
    TRACE(kTraceLevelInfo, mzComStringC("isPartLoaded: ") + name);
    // 1 stands for fully loaded and 2 for partially loaded; both count as loaded.
    if (loaded == 1 || loaded == 2) return true;
    // Any other value is an error code. The call is repeated through UF_CALL so that the failure
    // gets reported, and the part counts as not loaded.
    if (loaded != 0) UF_CALL(UF_PART_is_loaded(text.c_str()));
    return false;
}

// A part is a piece part when it has no component assembly or that assembly has no root component.
// part must not be null.
bool isPiecePart(NXOpen::BasePart* part) {
    NXOpen::Assemblies::ComponentAssembly* assembly = part->ComponentAssembly();
    if (!assembly) return true;
    try {
        return assembly->RootComponent() == nullptr;
    } catch (const NXOpen::NXException&) {
        // The root component may be out of reach while the part is only partially loaded, so a
        // full load is tried once before asking again. The question can therefore change the
        // part's load state.
        part->LoadFully();
        try {
            return assembly->RootComponent() == nullptr;
        } catch (const NXOpen::NXException&) {
            // Still no answer after a full load: a part NX cannot show as an assembly.
            return true;
        }
    }
}

// Returns 0 after a complete save and also when there is no work part, otherwise the status of the
// first part that was not saved.
int savePart(mDocumentCreationOptionsC options) {
    nxSettingsC settings(options);
    TRACE(kTraceLevelInfo, "Executing part save procedure now...");
    int result = 0;
    NXOpen::BasePart* work = TheSession()->Parts()->BaseWork();
    if (work) {
        // Components are left unsaved and the part stays open.
        NXOpen::PartSaveStatus* status =
            work->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse);
        if (status) {
            if (status->NumberUnsavedParts() >= 1) result = status->GetStatus(0);
            status->Dispose();
        }
    }
    if (result != 0) {
        TRACE(kTraceLevelInfo, "Save part procedure failed");
        return result;
    }
    TRACE(kTraceLevelInfo, "Save part procedure successful");
    return 0;
}

namespace {

// The settings file in the folder an NX variable names, with a separator between the two; "" when
// the variable gives no folder.
mzComStringC SettingsFile(const char* variable, const char* file) {
    char* value = nullptr;
    UF_CALL(UF_translate_variable(variable, &value));
    // Covers both an undefined variable and an empty one, which also makes the call of back()
    // below valid.
    if (!value || !*value) return mzComStringC();
    std::string folder(value);
    // A folder that ends in either separator is used as it is; "C:\iges" becomes "C:\iges/" before
    // the file name is added.
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return mzComStringC::fromUtf8((folder + file).c_str());
}

// A path as the host's NX opens it: the path service writes backslashes.
mzComStringC NxPath(const mzComPathC& path) {
    const std::string text = path.toString().toUtf8();
    // An empty answer from ToHostPath means that there is no host form, and the path is then used
    // as it was.
    const std::string host = platform::win32::ToHostPath(text);
    return mzComStringC::fromUtf8((host.empty() ? text : host).c_str());
}

} // namespace

// Returns 1 after a committed import and 0 for an unknown type or an NX exception, both with a
// warning. The type is compared in lower case, so "STEP" and "step" choose the same importer.
int importPart(const mzComStringC& type, const mzComPathC& input, const mzComPathC& output) {
    const mzComStringC lower = type.toLower();
    const mzComStringC in = NxPath(input), out = NxPath(output);
    NXOpen::Session* session = TheSession();
    // Held as the base type outside the try block, so that the handler can destroy whichever
    // importer was created; it stays null if creation itself throws.
    NXOpen::Importer* importer = nullptr;
    try {
        if (lower == mzComStringC("igs") || lower == mzComStringC("iges")) {
            NXOpen::IgesImporter* iges = session->DexManager()->CreateIgesImporter();
            importer = iges;
            iges->SetHold(true);
            iges->SetLayer(1);
            iges->SetFixupTolerance(0.0127);
            iges->SetInputFile(Str2NXStr(in));
            // IGES data goes into a new part under the output path as given, whereas the STEP
            // branch below imports into the work part.
            iges->SetImportTo(NXOpen::Importer::ImportToNewPart);
            iges->SetOutputFile(Str2NXStr(out));
            const mzComStringC settings = SettingsFile("IGES_DIR", "igesimport.def");
            if (settings.length() > 0)
                iges->SetSettingsFile(Str2NXStr(settings));
            else
                WARN(warnValueReplaced, "Proxy engine",
                     mzComStringC("Unable To Find IGES Settings File. Using system default STP settings."));
        } else if (lower == mzComStringC("stp") || lower == mzComStringC("step")) {
            NXOpen::Step214Importer* step = session->DexManager()->CreateStep214Importer();
            importer = step;
            step->SetHold(true);
            const mzComStringC settings = SettingsFile("STEP214UG_DIR", "step214ug.def");
            if (settings.length() > 0)
                step->SetSettingsFile(Str2NXStr(settings));
            else
                WARN(warnValueReplaced, "Proxy engine",
                     mzComStringC(
                         "Unable To Find the STEP214 Settings File. Using system default STEP214 settings."));
            step->SetLayer(1);
            step->SetInputFile(Str2NXStr(in));
            // The extension is added here, so the caller passes the STEP output without it:
            // "C:\out\a" becomes "C:\out\a.prt".
            step->SetOutputFile(Str2NXStr(out + ".prt"));
            step->SetImportTo(NXOpen::Importer::ImportToWorkPart);
            // Under Teamcenter the assembly structure is flattened on import.
            if (isTCActive()) step->SetFlattenAssembly(true);
        } else if (lower == mzComStringC("stl")) {
            NXOpen::PartCollection* parts = session->Parts();
            // STL facets go into the work part. A new part under the output path is made when
            // there is none; with a work part present the output path serves just the failure
            // message.
            if (!parts->BaseWork()) {
                char* units = nullptr;
                UF_get_customer_default("UG_initialUnits", 0, &units);
                // A missing customer default leaves units null and selects 0, the same as any
                // value other than "Metric".
                const bool metric =
                    units && mzComStringC::fromUtf8(units).compare(mzComStringC("Metric"), 0) == 0;
                if (units) UF_free(units);
                parts->NewBase(Str2NXStr(out), metric ? 1 : 0);
            }
            NXOpen::StlImporter* stl = session->DexManager()->CreateStlImporter();
            importer = stl;
            stl->SetInputFile(Str2NXStr(in));
        } else {
            // Nothing was imported: the caller must not take it for a success.
            WARN(warnFailure, "Creation engine",
                 mzComStringC("Unknown import file type '") + type + "' for file '" + in + "'");
            return 0;
        }
        // Commit does the import and throws on failure, in which case the handler destroys the
        // importer instead of the next line.
        importer->Commit();
        importer->Destroy();
        return 1;
    } catch (const NXOpen::NXException& e) {
        if (importer) importer->Destroy();
        WARN(warnCreationFailed, "Creation engine",
             mzComStringC("Failed to import file '") + in + "' to '" + out +
                 "'. Reason: " + mzComStringC::fromUtf8(e.Message()));
        return 0;
    }
}

// Returns 2 when the part was already loaded, 1 when it was opened now (with a warning if
// something in it stayed unloaded), 0 when it is missing or no part came back without an error,
// and -1 for other failures. tag holds the part for 1, and for 2 if NX returned an object.
int condOpenPart(const mzComStringC& partName, const mzComStringC& callbackName, metaTreePtrT document,
                 tag_t& tag) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "condOpenPart(partName,callbackName,obj,tag)"};
    return traceRoutine(site, [&]() -> int {
        NXOpen::Session* session = TheSession();
        if (isPartLoaded(partName)) {
            try {
                // FindObject throws when it knows no part under this name, even though the part
                // counts as loaded; the empty handler then lets the normal load below run.
                NXOpen::BasePart* part = session->Parts()->FindObject(Str2NXStr(partName));
                tag = part ? part->Tag() : 0;
                return 2;
            } catch (const NXOpen::NXException&) {
            }
        }
        if (callbackName.length() > 0)
            TRACE(kTraceLevelInfo, mzComStringC("condOpenPart: callback not run: ") + callbackName);
        NXOpen::Preferences::SessionPdm* pdm = session->Preferences()->Pdm();
        const bool teamcenter = isTCActive() != 0;
        int wanted = 0, original = 0;
        if (teamcenter) {
            const metaObjectC view(document, 0);
            // The preference belongs to the session and not to this part, so the document's wish
            // applies just for the load. With 1 in the session and 0 wanted, it is set to 0, the
            // part is loaded, and 1 is put back. A document without the setting wants 0.
            wanted = getCreationOptions(view).getSetting(mzComStringC("SynchroniseOnLoad"), 0).getIntValue(0);
            original = pdm->SynchroniseOnLoad();
            if (original != wanted) {
                TRACE(kTraceLevelInfo, mzComStringC("original value of SynchroniseOnLoad setting: ") +
                                           mzComStringC::number(original));
                pdm->SetSynchroniseOnLoad(wanted);
                TRACE(kTraceLevelInfo, "changed setting");
            }
        }
        int status = 0;
        tag = loadPart(partName, status);
        // This is reached after a failed load too, because loadPart turns NX exceptions into
        // return values.
        if (teamcenter && pdm->SynchroniseOnLoad() != original) pdm->SetSynchroniseOnLoad(original);
        if (status == 0) return tag ? 1 : 0;
        const mzComStringC message = ugFailMessage(status);
        const mzComStringC source = mzComStringC("Creation engine; Part file '") + partName + "'";
        // -1 is handled like a missing file: a warning and 0, not the failure code -1 of this
        // function.
        if (status == kPartFileMissing || status == -1) {
            WARN(warnPartFileMissing, source, message);
            return 0;
        }
        // A tag despite an error code: the part itself is usable, so the caller gets success and
        // the user a warning.
        if (tag) {
            WARN(warnValueReplaced, source, message);
            return 1;
        }
        WARN(warnFailure, source, message);
        return -1;
    });
}

// Resolves a path to the final name of the file it leads to, so that links and mapped folders end
// at one spelling. Under Teamcenter, where the name is no path, and whenever a step fails, the
// input comes back unchanged.
mzComStringC canonicalPartPath(const mzComStringC& path) {
    mzComStringC result = path;
    if (isTCActive()) return result;
    const std::u16string wide = path.toStdWString();
    // OPEN_EXISTING keeps this from creating a file; the handle serves just the name query.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return result;
    // The size of NX's file specifications.
    constexpr DWORD kFinalPathSize = 3469;
    std::u16string buffer(kFinalPathSize, u'\0');
    const DWORD length = GetFinalPathNameByHandleW(file, buffer.data(), kFinalPathSize, 0);
    CloseHandle(file);
    // 0 means failure. When the buffer is too small, Windows returns the size it needs, which is
    // at least kFinalPathSize, so the second test catches that case.
    if (length == 0 || length >= kFinalPathSize) return result;
    buffer.resize(length);
    if (buffer.rfind(u"\\\\?\\", 0) == 0) buffer.erase(0, 4);
    if (buffer.rfind(u"UNC", 0) == 0) buffer.replace(0, 3, u"\\");
    return mzComStringC(buffer.c_str(), static_cast<int32_t>(buffer.size()));
}

// Undisplays the prototypes of the part's direct children; deeper levels are not visited. A
// targetPart of 0 means the display part. The result is 1 even when there is no part or no child.
int closeAllChildren(tag_t targetPart) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "closeAllChildren(targetPart)"};
    return traceRoutine(site, [&]() -> int {
        NXOpen::Session* session = TheSession();
        NXOpen::BasePart* part =
            targetPart ? dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(targetPart))
                       : session->Parts()->BaseDisplay();
        if (!part) return 1;
        const NXOpen::NXString mark("blitzDings");
        const NXOpen::Session::UndoMarkId id =
            session->SetUndoMark(NXOpen::Session::MarkVisibilityInvisible, mark);
        // Remembered before the children are touched, so that a change of the modified flag can be
        // traced to this function.
        const bool modified = UF_PART_is_modified(part->Tag());
        NXOpen::Assemblies::ComponentAssembly* assembly = part->ComponentAssembly();
        NXOpen::Assemblies::Component* root = assembly ? assembly->RootComponent() : nullptr;
        // A piece part has no root component and skips the loop. The cast passes over a child
        // whose prototype is not available as a part.
        if (root)
            for (NXOpen::Assemblies::Component* child : root->GetChildren())
                if (auto* prototype = dynamic_cast<NXOpen::Part*>(child->Prototype())) prototype->Undisplay();
        // If the part was unmodified and now counts as modified, the undo takes that back, so
        // nobody is asked to save it. A part that was modified before is left alone. The mark is
        // deleted in both cases.
        if (static_cast<bool>(UF_PART_is_modified(part->Tag())) != modified) session->UndoToMark(id, mark);
        session->DeleteUndoMark(id, mark);
        return 1;
    });
}

// Expects a MAT child; applyDocDisplayPlacement checks for it before the call.
matrixC4x4<double> m3dDocumentDisplayC::getMatrix() const {
    return mObjMatrix4x4C(getChild("MAT"), 0).getValue();
}

m3dDocumentDisplayC getDocumentDisplay(const m3dDocumentC& document) {
    return m3dDocumentDisplayC(document.getChild(m3dDocumentDisplayC::tag()), 0);
}

// Turns the work view of the display part to the document's stored rotation. Returns false, with
// the view unchanged, when the document has no display node or matrix or when there is no view.
bool applyDocDisplayPlacement(const m3dDocumentC& document) {
    if (!document.hasChild(m3dDocumentDisplayC::tag())) return false;
    const m3dDocumentDisplayC display = getDocumentDisplay(document);
    if (!display.hasChild("MAT")) return false;
    const matrixC4x4<double> mat = display.getMatrix();
    const double* m = mat.m;
    NXOpen::Matrix3x3 rotation;
    // The rows of the NX matrix are filled from the columns of the stored one. For a quarter turn
    // about Z with m[1] = 1 and m[4] = -1, Yx becomes 1 and Xy becomes -1. The translation in the
    // stored matrix is not used.
    rotation.Xx = m[0], rotation.Xy = m[4], rotation.Xz = m[8];
    rotation.Yx = m[1], rotation.Yy = m[5], rotation.Yz = m[9];
    rotation.Zx = m[2], rotation.Zy = m[6], rotation.Zz = m[10];
    NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
    NXOpen::View* view = part ? part->Views()->WorkView() : nullptr;
    if (!view) return false; // no display part: no view to turn
    // Origin and scale are passed back as they are, so just the rotation changes.
    view->SetRotationTranslationScale(rotation, view->Origin(), view->Scale());
    return true;
}

namespace {

bool IsFamilyTemplate(tag_t part) {
    // Starts as false, so a failed query counts as no template; IsFamilyInstance works the same
    // way.
    logical answer = false;
    UF_CALL(UF_PART_is_family_template(part, &answer));
    return answer;
}

bool IsFamilyInstance(tag_t part) {
    logical answer = false;
    UF_CALL(UF_PART_is_family_instance(part, &answer));
    return answer;
}

} // namespace

// The answer is in templateTag, which is written only when a template is found, so the caller must
// preset it to 0. The return value is no success flag: 0 also covers a template that was already
// loaded, a part outside any family and a failed open. 1 means that the template was opened here,
// and another value is the status of a part that stayed unloaded.
int loadPartFamilyTemplate(tag_t tag, tag_t& templateTag) {
    if (tag == 0) return 0;
    // A part stands for itself, any other object for the part that owns it: both reach the
    // loading of the template below.
    int type = -1, subtype = 0;
    UF_OBJ_ask_type_and_subtype(tag, &type, &subtype);
    tag_t instance = tag;
    if (UF_OBJ_ask_status(tag) != UF_OBJ_ALIVE) {
        // An unloaded family instance: its family's template when that is loaded, else NX still
        // names the instance's file and template, which are looked for below.
        tag_t owner = 0;
        if (UF_OBJ_ask_owning_part(tag, &owner) == 0 && owner != 0) instance = owner;
    } else if (type != UF_part_type && UF_CALL(UF_OBJ_ask_owning_part(tag, &instance)) != 0) {
        return 0;
    }
    // A template is its own answer and needs no file lookup.
    if (IsFamilyTemplate(instance)) {
        templateTag = instance;
        return 0;
    }
    if (!IsFamilyInstance(instance)) return 0;
    char name[257] = {};
    UF_CALL(UF_PART_ask_part_name(instance, name));
    const std::string instancePath = trimRight(mzComStringC::fromUtf8(name)).toUtf8();
    char* file = nullptr;
    UF_CALL(UF_PART_ask_template_filename(instance, &file));
    const mzComStringC templateFile = file ? mzComStringC::fromUtf8(file) : mzComStringC();
    if (file) UF_free(file);
    if (templateFile.length() == 0) return 0;
    // The template lies beside the instance; the folder keeps the separator NX gave.
    const size_t slash = instancePath.find_last_of("/\\");
    // For the instance "C:\fam\bolt_01.prt" folder is "C:\fam\" and leaf "bolt_01.prt"; with the
    // template file "bolt.prt" the path is "C:\fam\bolt.prt". A name without a separator gives an
    // empty folder, and the template is then looked for by its bare name.
    const std::string folder = slash == std::string::npos ? std::string() : instancePath.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? instancePath : instancePath.substr(slash + 1);
    const std::string templateUtf8 = folder + templateFile.toUtf8();
    const mzComStringC templatePath = mzComStringC::fromUtf8(templateUtf8.c_str());
    // A template already known to the session is looked up and not opened a second time.
    if (UF_PART_is_loaded(templateUtf8.c_str()) != 0) {
        templateTag = UF_PART_ask_part_tag(templateUtf8.c_str());
        return 0;
    }
    // Shared by the two failures below: a load that left parts unloaded, and an exception.
    auto warn = [&](const mzComStringC& reason) {
        WARN(warnCreationFailed, "Creation engine",
             mzComStringC("Failed to open part family template file '") + templatePath +
                 "'. Reason: " + reason + " The family instance '" + mzComStringC::fromUtf8(leaf.c_str()) +
                 "' will be handled as a standalone part.");
    };
    NXOpen::PartLoadStatus* status = nullptr;
    try {
        NXOpen::BasePart* opened = TheSession()->Parts()->OpenBase(Str2NXStr(templatePath), &status);
        // Set before the load status is examined, so a template that opened with unloaded parts
        // still reaches the caller, together with the warning.
        if (opened) templateTag = opened->Tag();
        int result = 1;
        if (status && status->NumberUnloadedParts() > 0) {
            result = status->GetStatus(0);
            warn(mzComStringC::fromUtf8(status->GetStatusDescription(0).GetUTF8Text()));
        }
        if (status) status->Dispose();
        return result;
    } catch (const NXOpen::NXException& e) {
        if (status) status->Dispose();
        warn(mzComStringC::fromUtf8(e.Message()));
        return 0;
    }
}

// Tells whether name is an attribute of the part's family. A template is asked through its
// template manager, an instance through its family, whose template may have to be loaded first. A
// part that is neither gives false. part must not be null.
bool isPartFamilyAttribute(NXOpen::Part* part, const mzComStringC& name) {
    const tag_t tag = part->Tag();
    const bool isTemplate = IsFamilyTemplate(tag), isInstance = IsFamilyInstance(tag);
    if (!isTemplate && !isInstance) return false;
    const std::string wanted = name.toUtf8();
    if (isTemplate) {
        NXOpen::PartFamily::TemplateManager* manager = part->NewPartFamilyTemplateManager();
        bool found = false;
        // The outer handler is there to dispose of the manager before any exception travels on.
        // The inner ones swallow NX's exception for a name it does not find under one attribute
        // type, so that the next type and then the chosen attributes are tried.
        try {
            try {
                found = manager->GetPartFamilyAttribute(
                            static_cast<NXOpen::PartFamily::FamilyAttribute::AttrType>(6), Str2NXStr(name)) !=
                        nullptr;
            } catch (const NXOpen::NXException&) {
                try {
                    found = manager->GetPartFamilyAttribute(
                                static_cast<NXOpen::PartFamily::FamilyAttribute::AttrType>(9),
                                Str2NXStr(name)) != nullptr;
                } catch (const NXOpen::NXException&) {
                }
            }
            // Compares by name and can only turn found to true, so an earlier hit is kept.
            for (NXOpen::PartFamily::FamilyAttribute* chosen : manager->GetChosenAttributes())
                if (chosen->Name().GetText() == wanted) found = true;
        } catch (...) {
            manager->Dispose();
            throw;
        }
        manager->Dispose();
        return found;
    }
    NXOpen::PartFamily::Family* family = nullptr;
    try {
        // GetFamily can throw when the family's template is not loaded. The handler loads it and
        // asks again; if no template turns up, the first error goes to the caller with the part's
        // path added.
        family = part->FamilyInstance()->GetFamily();
    } catch (const NXOpen::NXException& e) {
        tag_t templateTag = 0;
        loadPartFamilyTemplate(tag, templateTag);
        if (!templateTag)
            throw cadExceptionC(e.ErrorCode(), mzComStringC("NXOpen"),
                                mzComStringC::fromUtf8(part->FullPath().GetUTF8Text()) + ": " +
                                    mzComStringC::fromUtf8(e.Message()));
        // Outside the try block: a second failure goes straight to the caller.
        family = part->FamilyInstance()->GetFamily();
    }
    for (NXOpen::PartFamily::FamilyAttribute* attribute : family->GetFamilyAttributes())
        if (attribute->Name().GetText() == wanted) return true;
    return false;
}

namespace {

// Brings the index up to the records' end; the first record of a name or node keeps its place.
template <class Index> void Catch(const pageMemC<featureLookupC>& records, Index& index) {
    // Starts where the last call stopped: with covered = 2 and five records, positions 2, 3 and 4
    // are added. emplace does not overwrite, which keeps the first record of a name. This works as
    // long as records are appended and not removed, reordered or renamed.
    for (int64_t i = index.covered; i < records.count(); ++i) {
        index.byName.emplace(records.at(i).feature.getNameValue().toStdWString(), i);
        index.byNode.emplace(records.at(i).feature.getNode(), i);
    }
    index.covered = records.count();
}

template <class Index>
void AddTag(pageMemC<featureLookupC>& records, Index& index, unsigned int tag, const m3dFeatGenC& feature) {
    // The index must be current before the search, or a record pushed since the last lookup would
    // be missed and its node entered twice.
    Catch(records, index);
    if (auto it = index.byNode.find(feature.getNode()); it != index.byNode.end()) {
        // One node has one record: tags 71 and 72 added for the same feature end up together in
        // its list.
        records.at(it->second).tags.push(tag);
        return;
    }
    featureLookupC record;
    record.tags.push(tag);
    record.feature = feature;
    // The new record is not indexed here; the next Catch picks it up.
    records.push(std::move(record));
}

// Looks up by name and returns 1 with the first matching record, or 0. On a miss the tags are
// emptied, while out.feature keeps what it held.
template <class Index>
int Find(const pageMemC<featureLookupC>& records, Index& index, const mzComStringC& name,
         featureLookupC& out) {
    Catch(records, index);
    if (auto it = index.byName.find(name.toStdWString()); it != index.byName.end()) {
        out.tags = records.at(it->second).tags;
        out.feature = records.at(it->second).feature;
        return 1;
    }
    out.tags.dropAll();
    return 0;
}

// Records copied with views that share the source's nodes.
void CopyRecords(const pageMemC<featureLookupC>& from, pageMemC<featureLookupC>& to) {
    // Empties the target first, so from and to must be different lists.
    to.dropAll();
    for (int64_t i = 0; i < from.count(); ++i) {
        featureLookupC record;
        record.tags = from.at(i).tags;
        record.feature.setNode(from.at(i).feature.getNode(), 0);
        to.push(std::move(record));
    }
}

} // namespace

ugPartC::ugPartC(const metaTreePtrT& node, int32_t owned)
    : metaObjectVirtualDataBaseC(), m3dPartC(node, owned) {}

// The copy is a view on the same node; the state beside the node is taken over by copyState.
ugPartC::ugPartC(const ugPartC& other) : metaObjectVirtualDataBaseC(), m3dPartC(other.getNode(), 0) {
    copyState(other);
}

ugPartC& ugPartC::operator=(const ugPartC& other) {
    // Needed for more than speed: on self-assignment CopyRecords would empty the lists before
    // reading them.
    if (this == &other) return *this;
    setNode(other.getNode(), 0);
    copyState(other);
    return *this;
}

ugPartC::~ugPartC() = default;

// Copies the state field by field, so a field added to the class has to be added here as well, or
// copies and assignments lose it.
void ugPartC::copyState(const ugPartC& other) {
    paramsToRemove = other.paramsToRemove;
    firstText = other.firstText;
    reverseLoops = other.reverseLoops;
    ugActivePart = other.ugActivePart;
    targetBody = other.targetBody;
    currentSketch.setNode(other.currentSketch.getNode(), 0);
    sketchItems = other.sketchItems;
    CopyRecords(other.builtFeatures, builtFeatures);
    CopyRecords(other.builtSketches, builtSketches);
    // The indexes hold positions in the old lists. Starting them afresh makes the next lookup
    // index the copied records from the beginning.
    featureIndex_ = {};
    sketchIndex_ = {};
    threadSurfaces = other.threadSurfaces;
    threadSurfaceCount = other.threadSurfaceCount;
    sketchCount = other.sketchCount;
    firstBodyPending = other.firstBodyPending;
    templateText = other.templateText;
    detailColour = other.detailColour;
}

// Called once per tag; several tags of the same feature node collect in one record, which
// findBuiltFeature returns by name. Sketches have their own list and index.
void ugPartC::addFeatureTag(const unsigned int& tag, const m3dFeatGenC& feature) {
    AddTag(builtFeatures, featureIndex_, tag, feature);
}

void ugPartC::addSketchTag(const unsigned int& tag, const m3dFeatGenC& sketch) {
    AddTag(builtSketches, sketchIndex_, tag, sketch);
}

void ugPartC::addRemoveParamsTag(int tag) {
    paramsToRemove.push(static_cast<unsigned int>(tag));
}

// The index is brought up to date even in this const method, so a lookup also sees features added
// since the last one.
int ugPartC::findBuiltFeature(const mzComStringC& name, featureLookupC& out) const {
    return Find(builtFeatures, featureIndex_, name, out);
}

int ugPartC::findBuiltSketch(const mzComStringC& name, featureLookupC& out) const {
    return Find(builtSketches, sketchIndex_, name, out);
}

// Facets the part's bodies and returns the tags of the facet models. A tag that is not a loaded
// part gives an empty list.
pageMemC<unsigned int> ugPartC::facetSolidsOfPart(unsigned int partTag) {
    pageMemC<unsigned int> models;
    auto* part = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(partTag));
    if (!part) return models;
    // A partially loaded part may not have its bodies in memory, so it is loaded before they are
    // listed.
    if (!part->IsFullyLoaded()) part->LoadThisPartFully();
    for (NXOpen::Body* body : part->Bodies()->ToArray()) {
        const int layer = body->Layer();
        // NX layers run from 1 to 256; bodies outside that range and blanked bodies are left out.
        if (layer < 1 || layer > 256 || body->IsBlanked()) continue;
        tag_t model = 0;
        UF_FACET_facet_solid(body->Tag(), nullptr, &model);
        models.push(model);
    }
    return models;
}

void appendTags(const pageMemC<unsigned int>& source, pageMemC<unsigned int>& target) {
    target.append(source);
}

bool featureNameEquals(const featureLookupC& record, const mzComStringC& name) {
    return record.feature.getNameValue() == name;
}

namespace {

// NX names its own expressions p followed by digits (p0, p12): a document must not take them.
bool IsSystemExpressionName(const mzComStringC& name) {
    const std::string text = name.toUtf8();
    if (text.empty()) return false;
    const bool p = text[0] == 'p' || text[0] == 'P';
    // "p12", "P7" and "p0" are taken as system names. "p01" is not, because of its leading zero,
    // nor is "p" alone; "p1a" passes this line but fails the digit test below, which starts after
    // the p.
    const bool candidate = (p && text.size() >= 2 && text[1] != '0') || text == "p0";
    return candidate && text.find_first_not_of("0123456789", 1) == std::string::npos;
}

// A letter, then letters, digits and underscores: what can stand left of "=" in a formula.
bool IsIdentifier(const mzComStringC& name) {
    const std::string text = name.toUtf8();
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (text.empty() || !letter(text[0])) return false;
    for (char c : text)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}

} // namespace

// Returns the name of the NX expression that stands for the node's value, or an empty string when
// there is none to use. An expression that already exists is returned as it is, without comparing
// or changing its value; a missing one is created under the conditions below.
mzComStringC addPartExpression(const ugPartC& part, metaTreePtrT node) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "addPartExpression(part, node)"};
    return traceRoutine(site, [&]() -> mzComStringC {
        int32_t ok = 0;
        double value = metaObjDoubleNodeC(node, 0).getValue(ok);
        if (!ok) value = 0;
        const metaObjectC partExpr(part.getChild("PARTEXPR"), 0);
        const m3dPartExprRefsC refs(partExpr.getChild("PARTEXPRREFS"), 0);
        if (refs.count() == 0) return mzComStringC();
        const m3dPartExprRefC ref = refs.findByReference(node);
        if (!ref.isValid()) return mzComStringC();
        const mzComStringC name = metaObjStrC(ref.getChild("EXPR"), 0).getValue();
        pageMemC<mzComStringC> depends;
        metaObjListStrContainerC(ref.getChild("PARTEXPRREFDEP"), 0).getAll(depends);
        // Accepts a bare name and no formula: "L1" depending on "L1" passes, while "L1+5"
        // depending on "L1" has a text that differs from its one dependency and is left out.
        if (depends.count() != 1 || !(depends.at(0) == name)) return mzComStringC();
        const mzComStringC source = mzComStringC("Geometry engine; part '") + getNameLimited(part, -1) + "'";
        if (IsSystemExpressionName(name)) {
            WARN(warnValueReplaced, source,
                 mzComStringC("User expression '") + name +
                     "' has the name of a system expression and will be ignored.");
            return mzComStringC();
        }
        // The name goes into a formula: anything but an identifier could change what NX evaluates.
        if (!IsIdentifier(name)) {
            WARN(warnValueReplaced, source,
                 mzComStringC("User expression '") + name +
                     "' is no valid expression name and will be ignored.");
            return mzComStringC();
        }
        auto* nxPart = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(part.ugActivePart));
        if (!nxPart) return mzComStringC();
        try {
            // FindObject throws for an unknown name, so the empty handler is the normal way to the
            // creation below.
            nxPart->Expressions()->FindObject(Str2NXStr(name));
            return name;
        } catch (const NXOpen::NXException&) {
        }
        // A new expression is made only for a name that is an attribute of type "DM" in the
        // creation options.
        mExtAttrBaseC attribute =
            getCreationOptions(metaObjectC(part.getNode(), 0)).getAttributeList().getAttribute(name);
        if (!attribute.isValid() ||
            !(metaObjStrC(attribute.getChild("TYPE"), 0).getValue() == mzComStringC("DM")))
            return mzComStringC();
        // Fourteen significant digits are written: L1 with the value 12.5 gives "L1=12.5". A node
        // whose value could not be read gives 0.
        const mzComStringC formula = name + "=" + mzComStringC::number(value, 'g', 14);
        NXOpen::Expression* made = nxPart->Expressions()->CreateExpression("Number", Str2NXStr(formula));
        return made ? name : mzComStringC();
    });
}

/*
 * Places a part into the NX work assembly, either by playing a macro or through the add-component
 * dialog. nativePlacement checks the assembly, opens the part and picks the way. The macro way
 * fills a template, writes it to the user's folder and plays it; its interaction goes on after the
 * call, and ChangeState, called by NX, finishes the work. The dialog way finishes before it
 * returns. What ChangeState needs later is kept in the nxPlacementManager, and
 * g_callbackRegistered tells whether the end is still awaited.
 */
#include "plugin/cadlink/nativePlacement.h"

#include "platform/base/windows_types.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/win32/base.h"
#include "platform/win32/paths.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/NXPlaceDialog.h"
#include "plugin/cadlink/NXUItools.h"
#include "plugin/cadlink/commandsupport.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugrefset.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/proxy/core/commands/prxCommandSupport.h"
#include "plugin/proxy/online/commands/prxPlaceDocumentCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace cadlink {

namespace {

constexpr char kTraceFile[] = "nativePlacement";
constexpr char kApplication[] = "cadlink";
constexpr char kUiLibrary[] = "libugui.dll";
// The decorated name encodes a function that takes a const char* and returns nothing; the cast at
// the playback call relies on exactly this signature.
constexpr char kPlaybackEntry[] = "?MACRO_playback_from_usertool@@YAXPEBD@Z";
constexpr char kMacroFile[] = "vlt_place.macro";
// NX's user-interface state that ends the interaction a macro started.
constexpr int kInteractionEnded = 3;

// True from a started macro playback until ChangeState has seen the interaction end. It must
// change together with the registration at NX, as macroPlacementOpen answers from it alone.
bool g_callbackRegistered = false;

void Trace(const mzComStringC& text, int line) {
    if (traceAdmits(g_traceDefault, kTraceLevelInfo))
        traceWrite(g_traceDefault, kTraceLevelInfo, kTraceFile, __func__, line, text);
}

void Warn(TviaCadXchg::warnLevel level, const mzComStringC& source, const mzComStringC& text, int line) {
    TviaCadXchg::displayCreationWarningI(level, source, text, moduleName(), kTraceFile, __func__, line);
}

mzComStringC Translated(const char* id) {
    return TviaCadComm::translateResourceText(mzComStringC(id));
}

// A null fallback asks with an empty default, so an option that is not set can be told by its
// empty text; nativePlacement does this for the macro path.
mzComStringC PlacementOption(const char* section, const char* name, const char* fallback) {
    mzComStringC text;
    (void)TviaCadComm::getGlobalOptions(mzComStringC(kApplication))
        .getOption(mzComStringC(section), mzComStringC(name),
                   fallback ? mzComVariantC(mzComStringC(fallback)) : mzComVariantC())
        .toString(text);
    return text;
}

// Opens the part unless NX has it; an NX failure is a creation warning. False when it failed.
bool OpenUnlessLoaded(const mzComStringC& name) {
    if (isPartLoaded(name)) return true;
    try {
        NXOpen::PartLoadStatus* status = nullptr;
        NXOpen::Session::GetSession()->Parts()->OpenBase(canonicalPartPath(name).toUtf8().c_str(), &status);
        if (status) status->Dispose();
        return true;
    } catch (const NXOpen::NXException& e) {
        Warn(TviaCadXchg::warnCreationFailed, mzComStringC("Creation engine"),
             mzComStringC("Failed to open part file '") + name + mzComStringC("'. Reason: ") +
                 mzComStringC::fromUtf8(e.Message()),
             __LINE__);
        return false;
    }
}

// The Windows short form of the path; the path itself (with a warning) when Windows has none.
mzComStringC ShortPath(const mzComStringC& full) {
    const std::u16string wide = full.toStdWString();
    WCHAR buffer[260] = {};
    // Windows returns 0 on failure, and the needed size when the buffer is too small: a short form
    // that needs 300 characters returns 300, fails the test below and leaves the full path in use.
    const DWORD length = GetShortPathNameW(wide.c_str(), buffer, 260);
    if (length > 0 && length < 260) return mzComStringC(buffer, static_cast<int32_t>(length));
    Warn(TviaCadXchg::warnPartFileMissing, mzComStringC("Placement; document '") + full + mzComStringC("'"),
         mzComStringC("convert short name error: ") +
             mzComStringC::number(static_cast<int32_t>(GetLastError())),
         __LINE__);
    return full;
}

bool SameText(const char* a, const char* b) {
    return mzComStringC::fromUtf8(a).compare(mzComStringC::fromUtf8(b), 0) == 0;
}

// The placed document's index of its alternative representation, as decimal text.
std::string AltRepIndexOption() {
    // Without a manager, a valid document or the setting the answer is 0, which is not the same as
    // the empty text TeamcenterValues keeps when the revision has no such representation.
    int32_t index = 0;
    if (const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance()) {
        const m3dDocumentC document = manager->GetM3dDocument();
        if (document.isValid())
            index = getCreationOptions(metaObjectC(document.getNode(), 0))
                        .getSetting(mzComStringC("TC_ItemAltRepIdx"), 0)
                        .getIntValue(0);
    }
    return std::to_string(index);
}

// The index among NX's revision rules of the current one, and its name; both empty when the
// current rule is not among them.
std::pair<std::string, std::string> CurrentRevisionRule() {
    int count = 0;
    char** rules = nullptr;
    std::pair<std::string, std::string> found;
    if (UF_UGMGR_list_config_rules(&count, &rules) != 0) return found;
    char current[UF_UGMGR_NAME_BUFSIZE] = {};
    if (UF_UGMGR_ask_config_rule(current) == 0) {
        // The index counts from 0 in the order NX lists the rules, so the third rule gives 2.
        for (int i = 0; i < count; ++i) {
            if (rules[i] && SameText(rules[i], current)) {
                found = {std::to_string(i), current};
                break;
            }
        }
    }
    if (rules) UF_free_string_array(count, rules);
    return found;
}

// Whether the revision holds an alternative representation of the file name.
bool HoldsAltRep(UF_UGMGR_tag_t revision, const char* fileName) {
    int count = 0;
    char **types = nullptr, **names = nullptr;
    if (UF_UGMGR_list_part_rev_files(revision, &count, &types, &names) != 0) return false;
    bool found = false;
    // types and names run in parallel: entry i of both describes one file, and both must match.
    // The flag ends the loop without leaving the function, so both arrays are still freed.
    for (int i = 0; i < count && !found; ++i)
        found = types[i] && names[i] && SameText(types[i], "altrep") && SameText(names[i], fileName);
    if (types) UF_free_string_array(count, types);
    if (names) UF_free_string_array(count, names);
    return found;
}

// The Teamcenter placeholders of the part's encoded file name; empty when NX cannot decode it.
macroValuesT TeamcenterValues(const mzComStringC& docName) {
    const std::string encoded = docName.toUtf8().substr(0, UF_UGMGR_ENCODED_BUFSIZE - 1);
    char number[UF_UGMGR_PARTNO_BUFSIZE] = {}, revision[UF_UGMGR_PARTREV_BUFSIZE] = {};
    char type[UF_UGMGR_FTYPE_BUFSIZE] = {}, name[UF_UGMGR_FNAME_BUFSIZE] = {};
    if (UF_CALL_CARE(UF_UGMGR_decode_part_file_name(encoded.c_str(), number, revision, type, name), __FILE__,
                     __PRETTY_FUNCTION__, __LINE__,
                     "UF_UGMGR_decode_part_file_name(partName, part_number, part_revision, part_file_type, "
                     "part_file_name)",
                     1) != 0)
        return {};
    // An alternative representation goes by its file name, anything else by the item number. With
    // number 4711 and name 4711_B, type altrep gives 4711_B and another type gives 4711.
    const std::string dataset = SameText(type, "altrep") && name[0] ? name : number;
    const auto [ruleIndex, ruleName] = CurrentRevisionRule();

    std::vector<std::string> ids;
    std::string altRepIndex;
    UF_UGMGR_tag_t item = 0;
    int count = 0;
    UF_UGMGR_tag_t* revisions = nullptr;
    // Each lookup needs the one before it. When one fails, ids and altRepIndex stay empty and the
    // other placeholders are still filled.
    if (UF_UGMGR_ask_part_tag(number, &item) == 0 && item != 0 &&
        UF_UGMGR_list_part_revisions(item, &count, &revisions) == 0 && count > 0) {
        for (int i = 0; i < count; ++i) {
            char id[UF_UGMGR_PARTREV_BUFSIZE] = {};
            if (UF_UGMGR_ask_part_revision_id(revisions[i], id) != 0) continue;
            ids.emplace_back(id);
            // Only the revision being placed is searched, and the cheap tests come first because
            // HoldsAltRep has to ask NX for the file list.
            if (name[0] && altRepIndex.empty() && SameText(id, revision) && HoldsAltRep(revisions[i], name))
                altRepIndex = AltRepIndexOption();
        }
    }
    UF_free(revisions);
    return {{"<<VLT_ITEM_NUMBER>>", number},      {"<<VLT_ITEM_REV>>", revision},
            {"<<VLT_DSET_NAME>>", dataset},       {"<<VLT_ITEMREVINDEX>>", revisionIndex(ids, revision)},
            {"<<VLT_ALTREPINDEX>>", altRepIndex}, {"<<VLT_REVISIONRULEINDEX>>", ruleIndex},
            {"<<VLT_REVISIONRULE>>", ruleName}};
}

// The folder VELTRA_USER names; empty when it names none that exists.
mzComStringC UserFolder() {
    const mzComStringC folder = TviaCadSystem::resolveEnvironment(mzComStringC("$VELTRA_USER"));
    if (folder.length() == 0 || folder.contains('$') || !mzComPathC(folder).isDir()) return mzComStringC();
    return folder;
}

// Writes the macro beside its final name and renames it into place, so that NX never plays a
// half-written macro and a failed write leaves the previous one.
bool WriteMacro(const mzComStringC& target, const std::string& text) {
    const std::string final = target.toUtf8();
    const std::string temporary = final + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that the file is closed in each case, and because buffered data may
    // fail to reach the disk only then. The rename runs only after a full write and a successful
    // close; otherwise the temporary file is removed.
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), final.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// The occurrence NX added last of the part becomes flexible; NX lists occurrences in creation order.
void MakeNewestFlexible(const mzComStringC& partName) {
    tag_t part = 0;
    if (condOpenPart(partName, mzComStringC(), nullptr, part) < 1) return;
    tag_t* occurrences = nullptr;
    const int count = UF_ASSEM_ask_occs_of_part(UF_ASSEM_ask_work_part(), part, &occurrences);
    if (count > 0) {
        auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(
            NXOpen::NXObjectManager::Get(occurrences[count - 1]));
        if (component) overrideComponentPositions(component);
        UF_MODL_update();
    }
    UF_free(occurrences);
}

void Unregister() {
    UF_UI_register_change_state_fn(nullptr, nullptr);
    g_callbackRegistered = false;
}

// Runs a step of the change-state callback; an exception is warned about and goes no further.
template <class F> void Guarded(const char* what, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Warn(TviaCadXchg::warnFailure, mzComStringC("Placement"), mzComStringC::fromUtf8(e.what()), __LINE__);
    } catch (...) {
        Warn(TviaCadXchg::warnFailure, mzComStringC("Placement"),
             mzComStringC("Exception in ") + mzComStringC(what), __LINE__);
    }
}

// NX calls this while the macro's interaction runs; nothing may reach NX from here. The end of the
// interaction gives back the dialog, the menus and the callback even when a step before failed.
int ChangeState(int state) {
    ProxyPtrT<nxPlacementManager> manager;
    // A manager that cannot be had stays null; the steps below test for it, so the menus and the
    // callback are given back even without one.
    Guarded("ChangeState", [&] { manager = nxPlacementManager::Instance(); });
    if (state == kInteractionEnded) {
        // Relies on the new occurrence still being the last one in NX's list. The name
        // nativePlacement stored is used up here and then cleared.
        Guarded("ChangeState", [&] {
            if (manager && manager->m_createFlexibleAssemblies) {
                MakeNewestFlexible(manager->m_placedPartName);
                manager->m_placedPartName = mzComStringC();
            }
        });
        Guarded("ChangeState", [&] {
            if (manager) manager->UnlockUI();
        });
        Guarded("ChangeState", [&] {
            if (manager) manager->NotifyPlacementFinished(1);
        });
        Guarded("ChangeState", [] { setMenuButtonsSensitivity(0); });
        // Last, so that macroPlacementOpen answers true until the other steps have run.
        Guarded("ChangeState", [] { Unregister(); });
    } else {
        // Every other state takes this branch, so the lock may be asked for several times before
        // the one release at the end.
        Guarded("ChangeState", [&] {
            if (manager) manager->LockUI();
        });
        Guarded("ChangeState", [] { setMenuButtonsSensitivity(1); });
    }
    return 1;
}

// The add-component dialog, synchronous: the placement is finished when it returns.
void PlaceWithDialog(const m3dDocumentC& document, const mzComStringC& fileName, bool flexible,
                     nxPlacementManager* manager) {
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    NXOpen::BasePart* part = nullptr;
    // FindObject throws when the session has no such part; the work part then stands in for the
    // test below.
    try {
        part = parts->FindObject(fileName.toUtf8().c_str());
    } catch (const NXOpen::NXException&) {
        part = parts->BaseWork();
    }
    mzComStringC referenceSet;
    // A default reference set is looked up only for a piece part with a valid document; otherwise
    // the dialog receives an empty name.
    if (part && isPiecePart(part) && document.isValid())
        referenceSet = getDefaultRefSet(getCreationOptions(metaObjectC(document.getNode(), 0)).getSettings());
    int response = -1;
    {
        // The inner scope destroys the dialog before the manager hears that the placement is over.
        NXPlaceDialog dialog(fileName, referenceSet, flexible);
        response = dialog.Show();
    }
    if (manager) manager->NotifyPlacementFinished(placeDialogFinishStatus(response));
}

// The catalog's PlaceDocument command lives below the plug-in and reaches its placement here.
const bool g_placeDocumentHooked = [] {
    // Runs during static initialisation, so the command has its hooks once the library is loaded;
    // the variable exists to make that happen. The three hooks tell whether a placement is open,
    // end it, and start one. Without a manager the first answers no and the second does nothing.
    TviaCadProxies::RIVU::PlaceDocumentCommand::setHooks(
        {[] {
             const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
             return manager && manager->isPlaceManagerOpen();
         },
         [] {
             if (const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance())
                 manager->EndPlace();
         },
         [](const m3dDocumentC& document, const mzComStringC& fileName, mzComStringC& errors) {
             return nativePlacement(document, fileName, errors);
         }});
    return true;
}();

// The folder and the name of a path as written: split at its last separator, either kind.
struct splitPathS {
    std::string folder, name, separator;
};
// C:\parts/bolt.prt gives the folder C:\parts, the name bolt.prt and the separator /. Keeping the
// separator lets callers rebuild the path exactly; a bare name has an empty folder and separator,
// so joining works for it too.
splitPathS SplitPath(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return {"", path, ""};
    return {path.substr(0, cut), path.substr(cut + 1), path.substr(cut, 1)};
}

} // namespace

mzComStringC manualPlacedPartName(const mzComStringC& documentFile, const mzComStringC& representation,
                                  bool teamcenter) {
    // Equal names need no change, and under Teamcenter the name is an encoded one, not a path to
    // rebuild. Otherwise the representation replaces the file name in the same folder:
    // C:/parts/bolt.prt with bolt_long becomes C:/parts/bolt_long.prt.
    if (documentFile.compare(representation) == 0 || teamcenter) return documentFile;
    const splitPathS file = SplitPath(documentFile.toUtf8());
    return mzComStringC::fromUtf8((file.folder + file.separator + representation.toUtf8() + ".prt").c_str());
}

bool macroPlacementOpen() {
    return g_callbackRegistered;
}

// Returns 1 once the playback function has been called and 0 when a step before it failed. The 1
// does not say that a part was placed; the interaction the macro starts ends later, in
// ChangeState.
int placeDocumentWithMacro(const mzComStringC& docName, const mzComStringC& macroName, int tcActive) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "placeDocumentWithMacro(docName, macroName, TCActive)", kTraceLevelInfo};
    return traceRoutine(site, [&] {
        char* base = nullptr;
        UF_translate_variable("UGII_BASE_DIR", &base);
        // Joined as text: NX and the file system take the folders as the variables give them.
        const mzComStringC library =
            mzComStringC::fromUtf8((std::string(base ? base : "") + "/NXBIN/" + kUiLibrary).c_str());

        mzComStringC templateText;
        if (!swDumpFileToString(mzComPathC(macroName), templateText)) return 0;

        macroValuesT values;
        if (tcActive) {
            values = TeamcenterValues(docName);
        } else {
            // The result is not needed yet: the values are built from the path, and the part is
            // asked for again before the playback.
            OpenUnlessLoaded(docName);
            const splitPathS file = SplitPath(docName.toUtf8());
            const std::string full = file.folder + file.separator + file.name;
            values = {{"<<VLT_FILENAME>>", full},
                      {"<<VLT_DIRNAME>>", file.folder},
                      {"<<VLT_SHORTFILENAME>>", ShortPath(mzComStringC::fromUtf8(full.c_str())).toUtf8()}};
        }
        std::string macro, refused;
        // A line break in a value would split a line of the macro and let the rest of a file name
        // be read as macro content, so such a value stops the placement; refused names the
        // placeholder.
        if (!fillMacroTemplate(templateText.toUtf8(), values, macro, &refused)) {
            Warn(TviaCadXchg::warnCreationFailed, mzComStringC("Placement"),
                 mzComStringC("The value of ") + mzComStringC::fromUtf8(refused.c_str()) +
                     mzComStringC(" for '") + docName +
                     mzComStringC("' holds a line break or a NUL character. Native placement aborted."),
                 __LINE__);
            return 0;
        }

        const mzComStringC folder = UserFolder();
        if (folder.length() == 0) {
            Warn(TviaCadXchg::warnCreationFailed, mzComStringC("Creation engine"),
                 mzComStringC("VELTRA_USER names no existing folder. Native placement aborted."), __LINE__);
            return 0;
        }
        const mzComStringC output = folder + mzComStringC("/") + mzComStringC(kMacroFile);
        if (!WriteMacro(output, macro)) return 0;

        if (!mzComPathC(library).isFile()) {
            Warn(TviaCadXchg::warnCreationFailed, mzComStringC("Creation engine"),
                 mzComStringC("Library file '") + library +
                     mzComStringC("' was not found. Native placement aborted."),
                 __LINE__);
            return 0;
        }
        // With Teamcenter this is the first time the part is opened; on the other way it returns
        // at once if the earlier attempt worked. The macro is played only with the part in the
        // session.
        if (!OpenUnlessLoaded(docName)) return 0;

        UF_load_f_p_t entry = nullptr;
        UF_load_library(library.toUtf8().c_str(), kPlaybackEntry, &entry);
        // entry stays null when the library or the function could not be found, and calling it
        // would crash.
        if (!entry) return 0;
        reinterpret_cast<void (*)(const char*)>(entry)(output.toUtf8().c_str());
        return 1;
    });
}

unsigned int nativePlacement(const m3dDocumentC& document, const mzComStringC& fileName,
                             mzComStringC& errors) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "nativePlacement(document, fileName, errors)", kTraceLevelInfo};
    return traceRoutine(site, [&]() -> unsigned int {
        // This check and the next come before the lock and the menu guard, so their exits have
        // nothing to release and send no finish to the manager.
        if (TviaCadProxies::RIVU::assembliesToggleState() == 1) {
            const mzComStringC text("No placement possible outside of assembly mode.");
            Trace(text, __LINE__);
            errors += text;
            UF_PART_cleanup(1);
            return 1;
        }
        if (isCatalogPart(UF_ASSEM_ask_work_occurrence())) {
            Trace(
                mzComStringC("Selected components are parts of a catalog assembly and may not be modified."),
                __LINE__);
            errors += Translated("Msg_placement_050");
            UF_PART_cleanup(1);
            return 1;
        }

        const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
        // Both guards end with this function. That covers the dialog way; for a macro ChangeState
        // takes over the locking while the interaction runs.
        menuButtonsGuardC menus;
        placementDialogLockC lock(manager.get());

        tag_t part = 0;
        if (condOpenPart(fileName, mzComStringC(), nullptr, part) < 1) {
            Trace(mzComStringC("Unable to find placement part '") + fileName + mzComStringC("'"), __LINE__);
            errors += mzComStringC("'") + fileName + mzComStringC("': ") + Translated("Msg_placement_025");
            // Released by hand, so that the menus and the catalog are back before the manager is
            // told of the failed placement.
            menus.release();
            lock.release();
            if (manager) manager->NotifyPlacementFinished(0);
            UF_PART_cleanup(1);
            return 1;
        }

        const int simpleDialog = PlacementOption("Placement", "PL_UseSimplePlacementDialog", "0").toInt();
        const bool flexible =
            document.isValid() && getCreationOptions(metaObjectC(document.getNode(), 0))
                                          .getSetting(mzComStringC("CreateFlexibleAssemblies"), 0)
                                          .getIntValue(0) == 1;
        if (manager) {
            // ChangeState reads both after this function has returned, when its parameters are
            // gone. They must therefore be set before the macro is played.
            manager->m_createFlexibleAssemblies = flexible;
            manager->m_placedPartName = fileName;
        }
        const mzComStringC macro =
            TviaCadSystem::resolveEnvironment(PlacementOption("Interface", "placementmacro", nullptr));

        // The macro way needs the simple dialog option at 0 and a macro path that names an
        // existing file; a missing or wrong path leads to the dialog, not to an error.
        if (simpleDialog == 0 && macro.length() > 0 && mzComPathC(macro).isFile()) {
            const int played = placeDocumentWithMacro(fileName, macro, isTCActive());
            // Only a playback that runs ends in NX's state change; without one nothing would ever
            // unregister the callback, and every later state change would lock the catalog again.
            if (played) {
                UF_UI_register_change_state_fn(&ChangeState, nullptr);
                g_callbackRegistered = true;
            }
            return played ? 0u : 1u;
        }
        // The 0 below does not depend on the user's answer: the outcome goes to the manager
        // through placeDialogFinishStatus.
        PlaceWithDialog(document, fileName, flexible, manager.get());
        return 0;
    });
}

} // namespace cadlink

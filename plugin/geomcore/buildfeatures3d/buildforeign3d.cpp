// FOEFEAT: a CAD part file embedded in the model. The file is written into a folder of its own that
// no one else can have made, under its base name only (a name from a document never chooses where
// it is written), and loaded as an NX part whose bodies' features are pasted into the part being
// built, or imported under Teamcenter. Whatever the command wrote is removed again.
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/buildfeatures3d/featurecontext3d.h"
#include "plugin/geomcore/buildfeatures3d/foreign3d.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/guards.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/features/foreign.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace {

constexpr char kTraceFile[] = "buildforeign3d";
#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

constexpr int kSolidType = 70, kComponentType = 63, kBodySubtype = 0;
// Unique names tried before the temporary folder is taken as unusable.
constexpr int kFolderAttempts = 64;

std::filesystem::path HostPath(const mzComStringC& text) {
    return std::filesystem::path(text.toUtf8());
}

// The translated text with its %1 replaced by the value.
mzComStringC With(const char* text, const mzComStringC& value) {
    mzComStringC out = zTR(text);
    out.replace(mzComStringC("%1"), value);
    return out;
}

[[noreturn]] void Fail(const mzComStringC& message, unsigned line) {
    UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
    throw errorC(formatErrorText(message, __FILE__, line));
}

// Frees what NX handed out for one body, however the work on it ends.
struct BodyMemoryS {
    uf_list_p_t featList = nullptr;
    tag_t* feats = nullptr;
    tag_t* parents = nullptr;
    char** parentNames = nullptr;
    int nParents = 0;
    tag_t* newParents = nullptr;
    tag_t* newFeats = nullptr;
    uf_list_p_t moved = nullptr;
    BodyMemoryS() = default;
    BodyMemoryS(const BodyMemoryS&) = delete;
    BodyMemoryS& operator=(const BodyMemoryS&) = delete;
    ~BodyMemoryS() {
        if (featList) UF_MODL_delete_list(&featList);
        if (moved) UF_MODL_delete_list(&moved);
        if (parentNames) UF_free_string_array(nParents, parentNames);
        for (void* p : {static_cast<void*>(feats), static_cast<void*>(parents),
                        static_cast<void*>(newParents), static_cast<void*>(newFeats)})
            if (p) UF_free(p);
    }
};

// Pastes the features of one body into the displayed part, moved by the component's transform when
// the body is seen through a component (row-major, rotation in [i][0..2], translation in [i][3]).
void CopyBody(tag_t body, const double (*transform)[4]) {
    int type = 0, subtype = 0;
    if (UF_CALL_FLAG_TEXT(UF_OBJ_ask_type_and_subtype(body, &type, &subtype),
                          "UF_OBJ_ask_type_and_subtype( body, &type, &subtype )", 1) != 0 ||
        subtype != kBodySubtype)
        return;
    BodyMemoryS memory;
    if (UF_CALL_FLAG_TEXT(UF_MODL_ask_body_feats(body, &memory.featList),
                          "UF_MODL_ask_body_feats( body, &feat_list )", 1) != 0)
        return;
    int numFeatures = 0;
    if (UF_CALL_FLAG_TEXT(UF_MODL_ask_list_count(memory.featList, &numFeatures),
                          "UF_MODL_ask_list_count( feat_list, &numFeatures )", 1) != 0 ||
        numFeatures <= 0)
        return;
    int status = 0;
    memory.feats = static_cast<tag_t*>(UF_allocate_memory(numFeatures * sizeof(tag_t), &status));
    if (UF_CALL_FLAG_TEXT(status, "allocate_memory( numFeatures * sizeof( tag_t ), ( void ** )&feats )", 1) !=
        0)
        return;
    for (int i = 0; i < numFeatures; ++i)
        if (UF_CALL_FLAG_TEXT(UF_MODL_ask_list_item(memory.featList, i, &memory.feats[i]),
                              "UF_MODL_ask_list_item( feat_list, i, &feats[i] )", 1) != 0)
            return;
    // Every feature of the body, with the parents of them all: a body is its whole history.
    if (UF_CALL_FLAG_TEXT(UF_MODL_ask_references_of_features(memory.feats, numFeatures, &memory.parents,
                                                             &memory.parentNames, &memory.nParents),
                          "UF_MODL_ask_references_of_features( feats, numFeatures, &parents, &parent_names, "
                          "&n_parents)",
                          1) != 0)
        return;
    if (memory.nParents > 0) {
        memory.newParents = static_cast<tag_t*>(UF_allocate_memory(memory.nParents * sizeof(tag_t), &status));
        if (UF_CALL_FLAG_TEXT(
                status, "allocate_memory( n_parents * sizeof( tag_t ), ( void ** )&new_parents )", 1) != 0)
            return;
        for (int i = 0; i < memory.nParents; ++i)
            memory.newParents[i] = NULL_TAG;
    }
    if (UF_CALL_FLAG_TEXT(
            UF_MODL_copy_paste_features(memory.feats, numFeatures, memory.parents, memory.newParents,
                                        memory.nParents, 1, 1, &memory.newFeats),
            "UF_MODL_copy_paste_features( feats, numFeatures, parents, new_parents, n_parents, 1, "
            "1, &new_feats )",
            1) != 0)
        return;
    if (!transform) return;
    UF_MODL_create_list(&memory.moved);
    for (int i = 0; i < numFeatures; ++i)
        UF_MODL_put_list_item(memory.moved, memory.newFeats[i]);
    // From the absolute system to the component's: its origin and the images of the three axes.
    double mat[24] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        mat[12 + i] = transform[i][3];
        for (int k = 0; k < 3; ++k)
            mat[15 + 3 * i + k] = transform[k][i];
    }
    UF_CALL_FLAG_TEXT(UF_MODL_move_feature(memory.moved, 2, mat), "UF_MODL_move_feature( newFeats, 2, mat )",
                      1);
}

// The solid objects of the part itself, in creation order.
void CopyBodiesOfPart(tag_t part, const double (*transform)[4]) {
    tag_t body = NULL_TAG;
    while (UF_CALL_FLAG_TEXT(UF_OBJ_cycle_objs_in_part(part, kSolidType, &body),
                             "UF_OBJ_cycle_objs_in_part( sourcePart, UF_solid_type, &body )", 1) == 0 &&
           body != NULL_TAG)
        CopyBody(body, transform);
}

// "%temp%" expanded; the system's temporary folder when nothing names one, never a folder
// relative to the current one.
mzComStringC TemporaryFolder() {
    const mzComStringC reference("%temp%");
    const mzComStringC expanded = expandEnvironment(reference);
    if (expanded.length() > 0 && expanded != reference) return expanded;
    std::error_code error;
    return mzComStringC::fromUtf8(std::filesystem::temp_directory_path(error).string().c_str());
}

void WriteEmbeddedFile(const m3dFeatForeignC& foreign, const mzComStringC& filePath) {
    if (foreign.saveData(filePath) != 1)
        Fail(With("Datei %1 konnte nicht geschrieben werden.", filePath), __LINE__);
    if (!std::filesystem::exists(HostPath(filePath)))
        Fail(With("%1 wurde nicht gefunden", filePath), __LINE__);
}

void LoadAndCopy(const mzComStringC& filePath) {
    const tag_t targetPart = UF_PART_ask_display_part();
    int status = 1;
    const tag_t sourcePart = loadPart(filePath, status);
    if (status != 0) {
        const mzComStringC message = status > 1 ? ugFailMessage(status) : mzComStringC();
        UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
        if (sourcePart == NULL_TAG)
            Fail(With("Datei %1 konnte nicht geladen werden. ", filePath) + message, __LINE__);
        TRACE(kTraceLevelInfo,
              mzComStringC("Part '") + filePath + "' generated a warning on load: " + message);
    }
    meta3dComFeatForeignC::copyBodyFeatures(sourcePart, targetPart);
    UF_CALL_FLAG_TEXT(UF_PART_close(sourcePart, 1, 1), "UF_PART_close( sourcePart, 1, 1 )", 1);
    UF_CALL(UF_PART_set_display_part(targetPart));
}

void BuildForeign(void* data, metaTreePtrT content) {
    ugPartC& part = partContextOf<ugPartC>(data);
    const m3dFeatForeignC foreign(commandNodeOf(content), 0);
    mDocumentCreationOptionSettingsC settings =
        getCreationOptions(metaObjectC(part.getNode(), 0)).getSettings();
    ugSaveLayerC solid(mzComStringC("solid"), settings);

    buildfeatures3d::foreignFolderC folder(TemporaryFolder());
    // Only the base name: "..\x.prt" or an absolute path is written into the folder as "x.prt".
    const mzComStringC fileName = foreign.getInfo().getFileName();
    if (fileName.length() == 0) {
        UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
        throw errorC(TviaCadComm::translateResourceText(mzComStringC("Msg_offline_005")));
    }
    const mzComStringC filePath = joinPath(folder.path(), fileName);
    folder.recordFile(filePath);
    WriteEmbeddedFile(foreign, filePath);

    if (isTCActive()) {
        const mzComStringC uniqueName = createUniqueName(fileName, kComponentType);
        importPart(mzComPathC(filePath).suffix(), mzComPathC(filePath),
                   mzComPathC(joinPath(folder.path(), uniqueName)));
        return;
    }
    LoadAndCopy(filePath);
}

} // namespace

namespace buildfeatures3d {

foreignFolderC::foreignFolderC(const mzComStringC& base) {
    namespace fs = std::filesystem;
    std::random_device entropy;
    std::error_code error;
    for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
        char unique[20];
        std::snprintf(unique, sizeof unique, "%08x%08x", static_cast<unsigned>(entropy()),
                      static_cast<unsigned>(entropy()));
        const mzComStringC candidate = joinPath(base, mzComStringC(kForeignFolderPrefix) + unique);
        // create_directory answers false for a name that exists: another run's folder, or a link
        // someone placed, is never written into.
        if (fs::create_directory(HostPath(candidate), error)) {
            fs::permissions(HostPath(candidate), fs::perms::owner_all, fs::perm_options::replace, error);
            path_ = candidate;
            return;
        }
        if (error) break;
    }
    Fail(With("Der Ordner %1 konnte nicht angelegt werden.",
              joinPath(base, mzComStringC(kForeignFolderPrefix))),
         __LINE__);
}

foreignFolderC::~foreignFolderC() {
    std::error_code ignored;
    if (file_.length() > 0) std::filesystem::remove(HostPath(file_), ignored);
    // Not recursive: what others put there stays, and the folder with it.
    std::filesystem::remove(HostPath(path_), ignored);
}

} // namespace buildfeatures3d

void meta3dComFeatForeignC::execute(metaReaderC&, metaTreePtrT node, void* data) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "execute(reader,node,data)"};
    traceRoutine(site, [&] { BuildForeign(data, node); });
}

void meta3dComFeatForeignC::copyBodyFeatures(unsigned int sourcePart, unsigned int targetPart) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "copyBodyFeatures(sourcePart, targetPart)"};
    traceRoutine(site, [&] {
        fullyLoadComponents(sourcePart);
        displayPartGuardS guard;
        UF_CALL(UF_PART_set_display_part(targetPart));
        CopyBodiesOfPart(sourcePart, nullptr);
        // The bodies of the components, each where its component stands in the source part: the
        // part's own cycle of solids holds only its own bodies.
        for (tag_t comp = ask_next_component(sourcePart, NULL_TAG); comp != NULL_TAG;
             comp = ask_next_component(sourcePart, comp)) {
            char partName[257], refsetName[31], instanceName[31];
            double origin[3], csysMatrix[9], transform[4][4];
            if (UF_CALL_FLAG_TEXT(UF_ASSEM_ask_component_data(comp, partName, refsetName, instanceName,
                                                              origin, csysMatrix, transform),
                                  "UF_ASSEM_ask_component_data(parent,part_name,refset_name,instance_name,"
                                  "origin,csys_matrix,transform)",
                                  1) != 0)
                continue;
            const tag_t prototype = UF_ASSEM_ask_prototype_of_occ(comp);
            if (prototype != NULL_TAG && prototype != comp) CopyBodiesOfPart(prototype, transform);
        }
    });
}

/*
 * Exports parts as binary STL along two separate routes. putFacetsStl lets findFacets descend
 * through the assembly and collect placed triangles in one facet store, then writes the file
 * itself, page by page; savePartAsSTL hands the bodies to NX's own STL creator. Both disturb the
 * session while they work: displayStateC puts back display part, work occurrence and view at each
 * level of the descent, and savePartAsSTL rolls back to an undo mark. Matrices are stored by
 * columns, with the translation in elements 12 to 14. collectVisibleLayers stands apart and
 * reports which layers are in use.
 */
#include "plugin/geomcore/cdlklib/ugstl.h"

#include "platform/nxopen/nxopen/dex.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_facet.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_undo.h"
#include "platform/nxopen/uf_view.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugdistance.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugstl";
constexpr int kComponentType = 63, kSolidType = 70, kFacetedModelType = 139;
// Used by both export routes. It has to fit into the 80 text bytes of a binary STL head, where
// putFacetsStl copies it.
constexpr char kHeader[] = "Created by NXOpen";

// Function and line come from the caller, so the warning points to the place that failed and not
// to this helper.
void Warn(const mzComStringC& message, const char* function, int line) {
    displayCreationWarningI(warnCreationFailed, mzComStringC("STL engine"), message,
                            mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

// Element (row, col) is m[4 * col + row]. The product applies b first and then a, so the parent's
// placement has to be the left factor. Two pure shifts, by 10 in X and by 5 in Y, give m[12] = 10
// and m[13] = 5.
matrixC4x4<double> Multiply(const matrixC4x4<double>& a, const matrixC4x4<double>& b) {
    matrixC4x4<double> r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[4 * k + row] * b.m[4 * col + k];
            r.m[4 * col + row] = s;
        }
    return r;
}

// A default-built matrix serves as the identity to compare with. The limit of 1e-6 holds for each
// element, the translation included, so a shift that small is treated as none.
bool IsIdentity(const matrixC4x4<double>& m) {
    const matrixC4x4<double> id;
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m.m[i] - id.m[i]) > 1e-6) return false;
    return true;
}

// Columns 0 to 2 turn and scale, column 3 shifts; the bottom row is not used. The arrays in and
// out must not be the same, since out[0] is written before in[0] is read for out[1].
void Place(const matrixC4x4<double>& m, const double in[3], double out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = in[0] * m.m[i] + in[1] * m.m[4 + i] + in[2] * m.m[8 + i] + m.m[12 + i];
}

// Puts back the display part, the work occurrence and the work view's placement.
class displayStateC {
public:
    // Takes the display part and work occurrence at once, so the object has to be built before
    // either is changed. The view follows later through rememberView, when it is known.
    displayStateC() : display_(UF_PART_ask_display_part()), workOccurrence_(UF_ASSEM_ask_work_occurrence()) {}
    void rememberView(NXOpen::View* view) {
        // The first view stays the one remembered; a later call cannot replace the saved placement
        // with one already altered.
        if (!view || view_) return;
        view_ = view;
        matrix_ = view->Matrix();
        origin_ = view->Origin();
        scale_ = view->Scale();
    }
    // Runs on each way out of the scope, exceptions included. The view is put back while its part
    // is still displayed. The work occurrence comes last, because changing the display part also
    // changes the work part.
    ~displayStateC() {
        // An NXException leaving a destructor would end the process, so it is traced and the
        // remaining steps still run.
        try {
            if (view_) view_->SetRotationTranslationScale(matrix_, origin_, scale_);
        } catch (const NXOpen::NXException&) {
            TVIA_TRACE(kTraceFile, kTraceLevelError, mzComStringC("findFacets: work view not restored"));
        }
        if (display_ && UF_PART_ask_display_part() != display_) UF_PART_set_display_part(display_);
        if (UF_ASSEM_ask_work_occurrence() != workOccurrence_) UF_ASSEM_set_work_occurrence(workOccurrence_);
    }
    // A copy would put the state back a second time, at its own destruction.
    displayStateC(const displayStateC&) = delete;
    displayStateC& operator=(const displayStateC&) = delete;

private:
    tag_t display_, workOccurrence_;
    NXOpen::View* view_ = nullptr;
    NXOpen::Matrix3x3 matrix_{};
    NXOpen::Point3d origin_{};
    double scale_ = 1;
};

// Case matters. An object whose name cannot be read, such as an unnamed one, does not match.
bool NameStartsWith(tag_t object, const char* prefix) {
    char name[31] = {};
    if (UF_OBJ_ask_name(object, name) != 0) return false;
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

bool IsBlanked(tag_t object) {
    auto* displayable = dynamic_cast<NXOpen::DisplayableObject*>(NXOpen::NXObjectManager::Get(object));
    return displayable && displayable->IsBlanked();
}

} // namespace

// Appends one record per triangle of a single faceted model, with the corners already placed. The
// normal is worked out here from those corners.
void findVerts(unsigned int bodyTag, stlFacetsT& facets, const matrixC4x4<double>& placement) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "findVerts(model, facets, placement)"};
    traceRoutine(site, [&] {
        int maxVerts = 0;
        // A model that may have facets with more than three corners is skipped whole. This also
        // protects the vertices array below, which has room for three.
        if (UF_FACET_ask_max_facet_verts(bodyTag, &maxVerts) != 0 || maxVerts != 3) return;
        // Settled once per model: without a placement the coordinates are copied bit for bit, with
        // no rounding and no arithmetic per corner.
        const bool identity = IsIdentity(placement);
        // The null id starts the cycle, and NX returns it again after the last facet.
        int facet_id = UF_FACET_NULL_FACET_ID;
        // clang-format off
        UF_CALL(UF_FACET_cycle_facets( bodyTag, &facet_id ));
        // clang-format on
        while (facet_id != UF_FACET_NULL_FACET_ID) {
            int count = 0;
            double vertices[3][3] = {};
            if (UF_FACET_ask_vertices_of_facet(bodyTag, facet_id, &count, vertices) == 0 && count == 3) {
                // The record is added after the query has succeeded, so an unreadable facet leaves
                // no half-filled entry.
                stlFace& f = facets.push();
                if (identity) {
                    std::memcpy(f.v1, vertices[0], sizeof f.v1);
                    std::memcpy(f.v2, vertices[1], sizeof f.v2);
                    std::memcpy(f.v3, vertices[2], sizeof f.v3);
                } else {
                    Place(placement, vertices[0], f.v1);
                    Place(placement, vertices[1], f.v2);
                    Place(placement, vertices[2], f.v3);
                }
                // The normal is the cross product of two sides, so its direction follows the order
                // of the corners. Using placed corners makes it fit the placement without turning
                // a normal separately. Corners (0,0,0), (2,0,0), (0,3,0) give u = (2,0,0), v =
                // (0,3,0), product (0,0,6) and normal (0,0,1).
                const double u[3] = {f.v2[0] - f.v1[0], f.v2[1] - f.v1[1], f.v2[2] - f.v1[2]};
                const double v[3] = {f.v3[0] - f.v1[0], f.v3[1] - f.v1[1], f.v3[2] - f.v1[2]};
                double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                               u[0] * v[1] - u[1] * v[0]};
                const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                // A triangle without area keeps its record and gets a zero normal, which avoids
                // dividing by zero.
                for (int i = 0; i < 3; ++i)
                    f.normal[i] = length > 0 ? n[i] / length : 0;
            }
            // After an error the id may not have moved on, and the loop would repeat the same
            // facet without end.
            if (UF_FACET_cycle_facets(bodyTag, &facet_id) != 0) break;
        }
    });
}

// Tests the model's own display settings first and then looks for a related tag among the objects
// that findFacets found in the work view.
bool facetedModelVisibleInContext(unsigned int facetBodyTag, unsigned int context,
                                  std::map<unsigned int, int> visible) {
    int displayable = 0;
    if (UF_OBJ_is_displayable(facetBodyTag, &displayable) != 0 || !displayable) return false;
    UF_OBJ_disp_props_t props{};
    if (UF_OBJ_ask_display_properties(facetBodyTag, &props) != 0 || props.blank_status == 1) return false;
    int status = 0;
    // The range is tested before the status is asked. A failing status query counts as hidden
    // here, whereas getAllBodiesInModel keeps the body in that case.
    if (props.layer < 1 || props.layer > UF_LAYER_MAX_LAYER ||
        UF_LAYER_ask_status(props.layer, &status) != 0 || status == UF_LAYER_INACTIVE_LAYER)
        return false;
    int type = 0, subtype = 0;
    if (UF_OBJ_ask_type_and_subtype(facetBodyTag, &type, &subtype) != 0 || (subtype != 0 && subtype != 3))
        return false;
    tag_t targetObject = 0;
    UF_CALL(UF_FACET_ask_available_solid(facetBodyTag, &targetObject));
    // The tag looked up is the solid the model belongs to, else the instance behind the context
    // occurrence, else the model itself. With context 0, as putFacetsStl starts, a model without a
    // solid is looked up by its own tag.
    if (targetObject == 0) {
        if (context && UF_ASSEM_is_part_occurrence(context))
            targetObject = UF_ASSEM_ask_inst_of_part_occ(context);
        if (targetObject == 0) targetObject = facetBodyTag;
    }
    // Presence of the key decides; the type stored with it is not read.
    return visible.count(targetObject) != 0;
}

// Handles the components first, by recursion, and then the part's own geometry from one of three
// sources: a model named VLT_LOD_..., newly requested facets of the solids, or the models already
// attached to the bodies. An early return below therefore ends this part alone, with its
// components already done.
void findFacets(unsigned int partTag, stlFacetsT& facets, matrixC4x4<double> placement,
                unsigned int context) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "findFacets(partTag, facets, placement, context)"};
    traceRoutine(site, [&] {
        TVIA_TRACE(kTraceFile, kTraceLevelInfo, mzComStringC("UF_ASSEM_ask_root_part_occ(partTag)"));
        const tag_t root = UF_ASSEM_ask_root_part_occ(partTag);
        tag_t* asked = nullptr;
        const int childCount = root ? UF_ASSEM_ask_part_occ_children(root, &asked) : 0;
        // The copy lets NX's array be freed before the recursion starts. A part without components
        // has root 0 and gives an empty list, and a negative count is raised to 0.
        const std::vector<tag_t> childOccs(asked, asked + std::max(childCount, 0));
        if (asked) UF_free(asked);

        // Has to precede the change of display part. In the recursion each level puts back the
        // part its caller was displaying, so the loop over the children goes on in the state it
        // had.
        displayStateC restore;
        UF_PART_set_display_part(partTag);
        auto* part = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(partTag));
        NXOpen::View* view = part ? part->Views()->WorkView() : nullptr;
        restore.rememberView(view);
        // Fitting alters the view's scale and origin, so it must come after rememberView.
        UF_VIEW_fit_view(0, 1.0);
        logical familyInstance = false;
        UF_PART_is_family_instance(partTag, &familyInstance);

        std::map<unsigned int, int> visible;
        if (view) {
            for (NXOpen::DisplayableObject* object : view->AskVisibleObjects()) {
                int type = 0, subtype = 0;
                if (UF_OBJ_ask_type_and_subtype(object->Tag(), &type, &subtype) != 0) continue;
                if (type != kComponentType && type != kSolidType && type != kFacetedModelType) continue;
                tag_t key = object->Tag();
                // An occurrence is entered under the instance of its component: a component
                // directly, a solid through the part occurrence it lies in. Several solids of one
                // component thus share one entry. Faceted models and objects that are no
                // occurrences keep their own tag.
                if (type != kFacetedModelType && UF_ASSEM_is_occurrence(key)) {
                    key = UF_ASSEM_is_part_occurrence(key)
                              ? UF_ASSEM_ask_inst_of_part_occ(key)
                              : UF_ASSEM_ask_inst_of_part_occ(UF_ASSEM_ask_part_occurrence(key));
                    if (key == 0) continue;
                }
                visible[key] = type;
            }
        }

        for (size_t i = 0; i < childOccs.size(); ++i) {
            const tag_t child = childOccs[i];
            double transform[4][4] = {};
            UF_ASSEM_ask_transform_of_occ(child, transform);
            // The child's transform acts first, then the placement of this part. A child shifted
            // by 10 in X inside a part placed at X = 100 ends up at 110.
            const matrixC4x4<double> combined = Multiply(placement, occurrenceTransformToMatrix(transform));
            const tag_t prototype = UF_ASSEM_ask_prototype_of_occ(child);
            // The recursion runs once per occurrence, so a part used three times adds its
            // triangles three times, each with its own placement. Without a prototype there is no
            // geometry to descend into; the component is reported and the loop goes on with the
            // next.
            if (prototype) {
                findFacets(prototype, facets, combined, child);
                continue;
            }
            tag_t owningPart = 0;
            // clang-format off
            UF_CALL(UF_OBJ_ask_owning_part(childOccs[i], &owningPart));
            // clang-format on
            char childName[257] = {}, ownerName[257] = {};
            // The name is asked through the instance in the assembly, since there is no prototype
            // to take it from.
            UF_ASSEM_ask_part_name_of_child(UF_ASSEM_ask_inst_of_part_occ(child), childName);
            UF_PART_ask_part_name(owningPart, ownerName);
            Warn(mzComStringC("Missing part file '") + mzComStringC::fromUtf8(childName) +
                     mzComStringC("' referenced in assembly '") + mzComStringC::fromUtf8(ownerName) +
                     mzComStringC("'!"),
                 __PRETTY_FUNCTION__, __LINE__);
        }

        const TviaCadComm::globalOptionsC options = TviaCadComm::getGlobalOptions(mzComStringC("cadlink"));
        // Unset options or a missing entry mean not forced. The text is trimmed and read as a
        // number, so " 1 " forces new facets and "0" does not.
        const bool forced =
            options && options.getOption(mzComStringC("INTERFACE"), mzComStringC("ForceCreateNew3DPreviews"),
                                         mzComVariantC(mzComStringC("0")))
                               .asString()
                               .trimmed()
                               .toInt() != 0;

        // A visible VLT_LOD_ model stands for all of the part's own geometry. Returning after the
        // first one keeps the solids and further models from adding the same shape again.
        if (!forced) {
            tag_t model = 0;
            while (UF_OBJ_cycle_objs_in_part(partTag, kFacetedModelType, &model) == 0 && model != 0) {
                if (facetedModelVisibleInContext(model, context, visible) && !IsBlanked(model) &&
                    NameStartsWith(model, "VLT_LOD_")) {
                    findVerts(model, facets, placement);
                    return;
                }
            }
        }
        // Loading waits until here, because a part served by its VLT_LOD_ model does not need it.
        if (part && !part->IsFullyLoaded()) part->LoadFully();
        // An assembly without solids of its own is finished, as its components were handled above.
        // A part without components goes on even when no solid is found.
        if (!childOccs.empty()) {
            tag_t solid = 0;
            UF_OBJ_cycle_objs_in_part(partTag, kSolidType, &solid);
            if (solid == 0) return;
        }
        bool reuse = false;
        if (!forced) {
            tag_t first = 0;
            const int rc = UF_OBJ_cycle_objs_in_part(partTag, kFacetedModelType, &first);
            // When the cycle call succeeds, there must be a first faceted model and it must be
            // visible. A modified part rules reuse out in either case, since its stored facets may
            // no longer match the solids.
            reuse = ((rc == 0 && first && facetedModelVisibleInContext(first, context, visible)) ||
                     (rc != 0 && first)) &&
                    !UF_PART_is_modified(partTag);
        }
        // Family instances are not faceted anew and go on to the stored models. So does a part for
        // which facetSolidsOfPart returns no models.
        if (!reuse && !familyInstance) {
            const pageMemC<unsigned int> models = ugPartC::facetSolidsOfPart(partTag);
            for (int32_t i = 0; i < models.count(); ++i)
                findVerts(models[i], facets, placement);
            if (models.count() > 0) return;
        }
        if (!part) return;
        for (NXOpen::Body* body : part->Bodies()->ToArray()) {
            if (body->IsBlanked()) continue;
            int count = 0;
            tag_t* models = nullptr;
            if (UF_FACET_ask_models_of_solid(body->Tag(), &count, &models) == 0 && count > 0) {
                // A solid can carry several faceted models; taking just the last in the list
                // avoids writing the same surface more than once.
                const tag_t last = models[count - 1];
                if (facetedModelVisibleInContext(last, context, visible)) findVerts(last, facets, placement);
            }
            // Freed outside the test, so the array is released when the last model is not visible
            // as well.
            if (models) UF_free(models);
        }
    });
}

// Gives 1 once the creator has committed; having no bodies or an NXException leads to a message
// and 0.
int savePartAsSTL(unsigned int& partTag, mzComStringC fileName, int units) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "savePartAsSTL(partTag, fileName, units)"};
    return traceRoutine(site, [&]() -> int {
        workPartSwitchC workPart(partTag);
        UF_UNDO_mark_id_t mark = 0;
        UF_CALL(UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark));
        int result = 0;
        try {
            auto* part = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(partTag));
            // Sheet bodies are included, hidden and inactive ones are not. A tag that is no Part
            // gives an empty list and ends in the message about missing bodies.
            const std::vector<NXOpen::Body*> bodies =
                part ? getAllBodiesInModel(part, true, false) : std::vector<NXOpen::Body*>();
            if (bodies.empty()) {
                const mzComStringC text =
                    mzComStringC("Failed to create STL file '") + fileName +
                    mzComStringC("': Found no valid bodies in the model to create facets from.");
                TVIA_TRACE(kTraceFile, kTraceLevelInfo, text);
                TviaCadComm::displayMessage(text);
            } else {
                // The selection takes a vector of NXObject pointers, and a vector of Body pointers
                // does not convert to it.
                std::vector<NXOpen::NXObject*> objects(bodies.begin(), bodies.end());
                NXOpen::StlCreator* creator = NXOpen::Session::GetSession()->DexManager()->CreateStlCreator();
                try {
                    creator->SetAutoNormalGen(true);
                    creator->SetHeaderInfo(kHeader);
                    creator->SetOutputFile(Str2NXStr(fileName));
                    creator->SetOutputType(NXOpen::StlCreator::OutputTypeBinary);
                    creator->ExportSelectionBlock()->Add(objects);
                    creator->Commit();
                    // Set after Commit, so an exception from any step before it leaves the result
                    // at 0.
                    result = 1;
                } catch (...) {
                    // The creator has to be destroyed on both paths; the exception then travels on
                    // to the outer handler, which shows the message.
                    creator->Destroy();
                    throw;
                }
                creator->Destroy();
            }
        } catch (const NXOpen::NXException& e) {
            TviaCadComm::displayMessage(mzComStringC("Failed to create STL file '") + fileName +
                                        mzComStringC("': ") + mzComStringC::fromUtf8(e.Message()));
            result = 0;
        }
        // Rolled back after success too: undo takes back changes in the NX session, while the file
        // on disk stays. The mark is deleted after its use, and 0 means none was set.
        if (mark) {
            UF_CALL(UF_UNDO_undo_to_mark(mark, nullptr));
            UF_CALL(UF_UNDO_delete_mark(mark, nullptr));
        }
        return result;
    });
}

int putFacetsStl(mzComStringC fileName, unsigned int partTag) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "putFacetsStl(fileName, partTag)"};
    return traceRoutine(site, [&]() -> int {
        stlFacetsT facets;
        findFacets(partTag, facets, matrixC4x4<double>::identity(), 0);
        // Facets are collected before the file is opened, so a part that yields none leaves an
        // existing file as it was.
        if (facets.count() == 0) return 0;
        const std::string path = fileName.toUtf8();
        // Common way out after an error, whose 0 the caller returns. Pass null once the stream has
        // been closed, because closing it twice is undefined.
        auto failed = [&](std::FILE* file) {
            if (file) std::fclose(file);
            // Only a file of our own is removed: never a device or what the name points to.
            std::error_code ec;
            if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
                std::remove(path.c_str());
            Warn(mzComStringC("Failed to write to file '") + fileName + mzComStringC("'"),
                 __PRETTY_FUNCTION__, __LINE__);
            return 0;
        };
        // The facet count in a binary STL head has 32 bits and cannot state more.
        if (facets.count() > UINT32_MAX) return failed(nullptr);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // The file could not be opened here, so the warning is given without the removal that
        // failed would attempt.
        if (!file) {
            Warn(mzComStringC("Failed to write to file '") + fileName + mzComStringC("'"),
                 __PRETTY_FUNCTION__, __LINE__);
            return 0;
        }
        // A binary STL head is 80 bytes of text followed by a 4-byte count. The zeroed array pads
        // the text, and sizeof kHeader - 1 leaves out its terminator.
        unsigned char head[84] = {};
        std::memcpy(head, kHeader, sizeof kHeader - 1);
        const uint32_t count = static_cast<uint32_t>(facets.count());
        // Stores the low byte first, as STL requires, whatever the machine's byte order: 1000
        // becomes E8 03 00 00.
        for (int i = 0; i < 4; ++i)
            head[80 + i] = static_cast<unsigned char>(count >> (8 * i));
        if (std::fwrite(head, 1, sizeof head, file) != sizeof head) return failed(file);
        // Each page is turned into its file records in place (a record of 50 bytes never reaches
        // the facets of 96 after it), written and freed: the pages are the only buffer, so writing
        // needs no memory beyond the collection's.
        for (uint64_t p = 0; p < facets.pageCount(); ++p) {
            const uint64_t first = p * stlFacetsT::kPage;
            // The last page may be partly filled. With pages of 1000, for example, 2500 facets
            // would give 1000, 1000 and 500.
            const uint64_t n = std::min<uint64_t>(stlFacetsT::kPage, facets.count() - first);
            stlFace* page = facets.page(p);
            unsigned char* out = reinterpret_cast<unsigned char*>(page);
            for (uint64_t k = 0; k < n; ++k) {
                // The copy is needed because the record can overwrite its own source: for k = 0 it
                // covers bytes 0 to 49 of that same facet. Going upward in k keeps the facets not
                // yet converted intact.
                const stlFace f = page[k];
                unsigned char* record = out + 50 * k;
                // STL wants the normal first and then the corners. Twelve floats take 48 bytes,
                // and the two zero bytes after them, the attribute count, complete the 50.
                for (const double* v : {f.normal, f.v1, f.v2, f.v3})
                    for (int i = 0; i < 3; ++i) {
                        const float value = static_cast<float>(v[i]);
                        // The float's bits are copied into an integer so that shifts can write
                        // them low byte first: 1.0 is 3F800000 and is stored as 00 00 80 3F.
                        uint32_t bits;
                        std::memcpy(&bits, &value, 4);
                        for (int b = 0; b < 4; ++b)
                            *record++ = static_cast<unsigned char>(bits >> (8 * b));
                    }
                *record++ = 0;
                *record = 0;
            }
            if (std::fwrite(out, 1, 50 * n, file) != 50 * n) return failed(file);
            // By now the page holds file records instead of facets and must not be read as facets
            // again.
            facets.releasePage(p);
        }
        facets.clear();
        // Closing flushes what is still buffered, so a full disk may show up just here. The stream
        // is gone even when this fails, hence the null.
        if (std::fclose(file) != 0) return failed(nullptr);
        return 1;
    });
}

// Lists in ascending order the layers that are not inactive and hold something; a layer whose
// status cannot be read is left out.
std::vector<int> collectVisibleLayers(NXOpen::BasePart* part) {
    std::vector<int> layers;
    for (int layer = 1; layer <= UF_LAYER_MAX_LAYER; ++layer) {
        int status = 0;
        if (UF_LAYER_ask_status(layer, &status) != 0 || status == UF_LAYER_INACTIVE_LAYER) continue;
        tag_t object = 0;
        // Starting from 0 asks for the first object on the layer; one is enough to show that it is
        // not empty.
        if (UF_LAYER_cycle_by_layer(layer, &object) == 0 && object != 0) layers.push_back(layer);
    }
    return layers;
}

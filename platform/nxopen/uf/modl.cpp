// UF_MODL: the feature history and expressions.
#include "platform/nxopen/model/expressions.h"
#include "platform/nxopen/uf/common.h"

#include <algorithm>
#include <cstring>
#include <set>

using namespace nxopen::uf;

namespace {

// On failure the pointer is null and *rc holds the error, so callers test the pointer and return
// rc. On success *rc is 0 and the pointer refers to the model's own data, not to a copy.
const FeatureData* FeatureOf(tag_t feature, int* rc) {
    *rc = Check(feature, kTypeFeature);
    return *rc ? nullptr : &Get(feature).As<FeatureData>();
}

// Features of a list, all alive features of one part; an error code otherwise.
int FeatureList(uf_list_p_t list, std::vector<Tag>* out) {
    // The list is checked before Items walks it.
    if (!IsList(list)) return nxopen::core::kErrBadArgument;
    *out = Items(list);
    // The first tag that is not a feature ends the loop and its code becomes the result. The
    // callers return on it before they change anything, so one bad tag in a list stops the whole
    // request.
    for (Tag t : *out)
        if (int rc = Check(t, kTypeFeature)) return rc;
    return 0;
}

// The text form of an expression: name "w" and right-hand side "2*h" give "w=2*h". The right-hand
// side is given as stored, not as its value.
std::string ExprText(const ExpressionData& e) {
    return e.name + "=" + e.rhs;
}

} // namespace

extern "C" {

int UF_MODL_active_part(tag_t body, int mode) {
    NX_ENTER("UF_MODL_active_part", body, mode);
    // A null tag is accepted and leaves the work part as it was. Otherwise the part that owns the
    // body becomes the work part, which the calls here that take no part or object tag then act
    // on.
    if (body != NULL_TAG) {
        if (int rc = Check(body, kTypeSolid)) return rc;
        SetWork(Get(body).part);
    }
    return 0;
}

// The tolerance is kept per part, so the answer depends on which part is the work part at the time
// of the call.
int UF_MODL_ask_distance_tolerance(double* tolerance) {
    NX_ENTER("UF_MODL_ask_distance_tolerance");
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!tolerance) return nxopen::core::kErrBadArgument;
    *tolerance = Get(part).As<PartData>().distanceTolerance;
    return 0;
}

int UF_MODL_update(void) {
    NX_ENTER("UF_MODL_update");
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    // Update's result goes straight back to the caller, so an update that fails is reported here.
    return Update(part);
}

int UF_MODL_update_all_features(void) {
    NX_ENTER("UF_MODL_update_all_features");
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    // Features nothing changed are up to date already: rebuilding them would give their faces and
    // edges new tags, which NX's update does not (a pick made before it stays valid).
    return Update(part);
}

int UF_MODL_ask_feat_type(tag_t feature, char** type) {
    NX_ENTER("UF_MODL_ask_feat_type", feature);
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    if (!type) return nxopen::core::kErrBadArgument;
    *type = nxopen::core::AllocateString(f->type);
    return 0;
}

// The name is built from the type and the time stamp: type "BLOCK" with time stamp 4 gives
// "BLOCK(4)". The name stored on the feature is not used.
int UF_MODL_ask_feat_name(tag_t feature, char** name) {
    NX_ENTER("UF_MODL_ask_feat_name", feature);
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    if (!name) return nxopen::core::kErrBadArgument;
    *name = nxopen::core::AllocateString(f->type + "(" + std::to_string(f->timestamp) + ")");
    return 0;
}

// A feature without a body, or whose recorded body is no longer alive, gives NULL_TAG and still
// returns 0. Callers have to test the output, not only the return code.
int UF_MODL_ask_feat_body(tag_t feature, tag_t* body) {
    NX_ENTER("UF_MODL_ask_feat_body", feature);
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    if (!body) return nxopen::core::kErrBadArgument;
    *body = f->body != kNullTag && M().Alive(f->body) ? f->body : NULL_TAG;
    return 0;
}

int UF_MODL_ask_body_feats(tag_t body, uf_list_p_t* features) {
    NX_ENTER("UF_MODL_ask_body_feats", body);
    if (int rc = Check(body, kTypeSolid)) return rc;
    if (!features) return nxopen::core::kErrBadArgument;
    const Object& o = Get(body);
    // The type check above lets faces and edges through as well as bodies, since they share
    // kTypeSolid. For an object with FaceEdgeData the features are looked up by its prototype tag,
    // for others by the tag itself.
    const Tag proto = o.Is<FaceEdgeData>() ? o.As<FaceEdgeData>().prototype : body;
    *features = ListOf(FeaturesOf(proto));
    return 0;
}

namespace {
// The faces or edges of a feature's body that the feature made.
int MadeBy(tag_t feature, bool faces, uf_list_p_t* list) {
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    if (!list) return nxopen::core::kErrBadArgument;
    std::vector<Tag> out;
    // A feature with no live body is not an error: the list comes back empty.
    if (f->body != kNullTag && M().Alive(f->body)) {
        // This has to come before the body's faces and edges are read, so that the loop sees the
        // lists as they stand after the call.
        TagTopology(f->body);
        const BodyData& b = Get(f->body).As<BodyData>();
        for (Tag t : faces ? b.faces : b.edges) {
            // A face or edge can have several owners, so the feature is searched for among all of
            // them. A face owned by features 10 and 12 is listed for both.
            const std::vector<Tag> owners = FeaturesOf(t);
            if (std::find(owners.begin(), owners.end(), feature) != owners.end()) out.push_back(t);
        }
    }
    *list = ListOf(out);
    return 0;
}
// Shared by the face and edge queries. Both kinds have type kTypeSolid, so only the subtype keeps
// an edge out of the face query and the other way round.
int OwnersOf(tag_t object, int subtype, uf_list_p_t* list) {
    if (int rc = Check(object, kTypeSolid)) return rc;
    if (Get(object).subtype != subtype || !list) return nxopen::core::kErrBadArgument;
    *list = ListOf(FeaturesOf(object));
    return 0;
}
} // namespace

int UF_MODL_ask_feat_faces(tag_t feature, uf_list_p_t* faces) {
    NX_ENTER("UF_MODL_ask_feat_faces", feature);
    return MadeBy(feature, true, faces);
}

int UF_MODL_ask_feat_edges(tag_t feature, uf_list_p_t* edges) {
    NX_ENTER("UF_MODL_ask_feat_edges", feature);
    return MadeBy(feature, false, edges);
}

int UF_MODL_ask_face_feats(tag_t face, uf_list_p_t* features) {
    NX_ENTER("UF_MODL_ask_face_feats", face);
    return OwnersOf(face, kSubFace, features);
}

int UF_MODL_ask_edge_feats(tag_t edge, uf_list_p_t* features) {
    NX_ENTER("UF_MODL_ask_edge_feats", edge);
    return OwnersOf(edge, kSubEdge, features);
}

namespace {
// Axes and planes are both stored as DatumData, so the type argument is what stops a plane from
// being read as an axis. The direction is the axis direction for one and the normal for the other.
int DatumParms(tag_t datum, int type, double origin[3], double direction[3]) {
    if (int rc = Check(datum, type)) return rc;
    if (!origin || !direction) return nxopen::core::kErrBadArgument;
    const DatumData& d = Get(datum).As<DatumData>();
    for (int i = 0; i < 3; ++i) {
        origin[i] = d.point[i];
        direction[i] = d.direction[i];
    }
    return 0;
}
} // namespace

int UF_MODL_ask_datum_axis_parms(tag_t datum_axis, double origin[3], double direction[3]) {
    NX_ENTER("UF_MODL_ask_datum_axis_parms", datum_axis);
    return DatumParms(datum_axis, kTypeDatumAxis, origin, direction);
}

int UF_MODL_ask_datum_plane(tag_t datum_plane, double origin[3], double normal[3]) {
    NX_ENTER("UF_MODL_ask_datum_plane", datum_plane);
    return DatumParms(datum_plane, kTypeDatumPlane, origin, normal);
}

// The output is set to NULL_TAG before the kinds are told apart, so an object that no feature owns
// gives 0 and a null tag. Datums, routing objects and sketches carry their feature's tag; a
// coordinate system and solid geometry need a search.
int UF_MODL_ask_object_feat(tag_t object, tag_t* feature) {
    NX_ENTER("UF_MODL_ask_object_feat", object);
    if (int rc = Check(object)) return rc;
    if (!feature) return nxopen::core::kErrBadArgument;
    *feature = NULL_TAG;
    const Object& o = Get(object);
    if (o.type == kTypeFeature) {
        *feature = object;
        return 0;
    }
    if (o.Is<DatumData>()) {
        *feature = o.As<DatumData>().feature;
        return 0;
    }
    if (o.Is<RoutingData>()) {
        *feature = o.As<RoutingData>().feature;
        return 0;
    }
    if (o.Is<SketchData>()) {
        *feature = o.As<SketchData>().feature;
        return 0;
    }
    if (o.Is<CsysData>()) {
        // A coordinate system belongs to the datum coordinate system made of it, if any.
        for (Tag t : Get(o.part).As<PartData>().features) {
            // Alive returns null for a tag that is gone, so such entries are passed over. For a
            // "DATUM_CSYS" feature, recipe.section holds the coordinate system's tag, the same
            // link UF_MODL_ask_feat_object follows the other way.
            const Object* f = M().Alive(t);
            if (f && f->As<FeatureData>().type == "DATUM_CSYS" &&
                f->As<FeatureData>().recipe.section == object) {
                *feature = t;
                // The first match in the part's feature order is taken.
                break;
            }
        }
        return 0;
    }
    // With owners 3, 5 and 9 in that order, a body gives 9 and a face or edge gives 3. With no
    // owners the output keeps its NULL_TAG.
    const std::vector<Tag> f = FeaturesOf(object);
    // A body's feature is the last of its history; a face's or edge's, the one that made it.
    if (!f.empty()) *feature = o.Is<BodyData>() ? f.back() : f.front();
    return 0;
}

int UF_MODL_ask_feat_object(tag_t feature, int* count, tag_t** objects) {
    NX_ENTER("UF_MODL_ask_feat_object", feature);
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    if (!count || !objects) return nxopen::core::kErrBadArgument;
    std::vector<Tag> made;
    const Tag part = Get(feature).part;
    // The results have a fixed order that callers can see: datum planes, then datum axes, then the
    // coordinate system, then the body.
    for (int type : {kTypeDatumPlane, kTypeDatumAxis})
        for (Tag t : M().ObjectsOfFeature(part, type, feature))
            if (M().Alive(t)) made.push_back(t);
    if (f->type == "DATUM_CSYS" && f->recipe.section != kNullTag && M().Alive(f->recipe.section))
        made.push_back(f->recipe.section);
    // The body counts as made only by the feature that created it. A feature with another boolean
    // sign works on a body that UF_MODL_ask_feat_body still reports but this call leaves out. When
    // nothing was made, count is 0 and the array pointer is null.
    if (f->boolean == kBoolCreate && f->body != kNullTag && M().Alive(f->body)) made.push_back(f->body);
    *count = static_cast<int>(made.size());
    *objects = made.empty() ? nullptr : nxopen::core::AllocateArray(made);
    return 0;
}

int UF_MODL_ask_time_stamp_of_feature(tag_t feature, int* time_stamp) {
    NX_ENTER("UF_MODL_ask_time_stamp_of_feature", feature);
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    if (!time_stamp) return nxopen::core::kErrBadArgument;
    *time_stamp = f->timestamp;
    return 0;
}

// The stored value is cast, not translated, so the numbers of the stored boolean constants must
// match those of UF_FEATURE_SIGN. Renumbering either one would change the answers without a
// compile error.
int UF_MODL_ask_feature_boolean(tag_t feature, UF_FEATURE_SIGN* sign) {
    NX_ENTER("UF_MODL_ask_feature_boolean", feature);
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    if (!sign) return nxopen::core::kErrBadArgument;
    *sign = static_cast<UF_FEATURE_SIGN>(f->boolean);
    return 0;
}

int UF_MODL_ask_suppress_feature(tag_t feature, int* suppressed) {
    NX_ENTER("UF_MODL_ask_suppress_feature", feature);
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    if (!suppressed) return nxopen::core::kErrBadArgument;
    *suppressed = f->suppressed;
    return 0;
}

int UF_MODL_ask_suppress_list(uf_list_p_t* features) {
    NX_ENTER("UF_MODL_ask_suppress_list");
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!features) return nxopen::core::kErrBadArgument;
    std::vector<Tag> out;
    // The walk follows the part's feature list, so the result is in that order, and it is empty
    // when nothing is suppressed.
    for (Tag f : Get(part).As<PartData>().features)
        if (Get(f).As<FeatureData>().suppressed) out.push_back(f);
    *features = ListOf(out);
    return 0;
}

int UF_MODL_suppress_feature(uf_list_p_t features) {
    NX_ENTER("UF_MODL_suppress_feature");
    std::vector<Tag> list;
    if (int rc = FeatureList(features, &list)) return rc;
    // The whole list goes to SetSuppressed in one call, with true to suppress;
    // UF_MODL_unsuppress_feature differs only in passing false.
    return SetSuppressed(list, true);
}

int UF_MODL_unsuppress_feature(uf_list_p_t features) {
    NX_ENTER("UF_MODL_unsuppress_feature");
    std::vector<Tag> list;
    if (int rc = FeatureList(features, &list)) return rc;
    return SetSuppressed(list, false);
}

int UF_MODL_delete_feature(uf_list_p_t features) {
    NX_ENTER("UF_MODL_delete_feature");
    std::vector<Tag> list;
    if (int rc = FeatureList(features, &list)) return rc;
    return DeleteFeatures(list);
}

// The members are bodies, not features, so FeatureList would reject them. The items go straight to
// RemoveBodyParameters, whose result is returned.
int UF_MODL_delete_body_parms(uf_list_p_t body_list) {
    NX_ENTER("UF_MODL_delete_body_parms");
    if (!IsList(body_list)) return nxopen::core::kErrBadArgument;
    return RemoveBodyParameters(Items(body_list));
}

int UF_MODL_reorder_feature(tag_t reference, uf_list_p_t features, int method) {
    NX_ENTER("UF_MODL_reorder_feature", reference, method);
    std::vector<Tag> list;
    if (int rc = FeatureList(features, &list)) return rc;
    // After the reference, the list keeps its order: each goes after the one before it.
    Tag anchor = reference;
    // With method 2, reference R and list A, B, C, A goes after R, B after A and C after B, giving
    // R, A, B, C. With a fixed anchor each would land right behind R and the list would end up
    // reversed. For other methods the anchor stays the reference.
    for (Tag f : list) {
        // An error ends the loop at once; features earlier in the list have been moved by then.
        if (int rc = Reorder(f, anchor, method)) return rc;
        if (method == 2) anchor = f;
    }
    return 0;
}

// The current feature is the last one in the part's list; a part without features gives NULL_TAG
// and 0.
int UF_MODL_ask_current_feature(tag_t part, tag_t* feature) {
    NX_ENTER("UF_MODL_ask_current_feature", part);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!feature) return nxopen::core::kErrBadArgument;
    const auto& f = Get(part).As<PartData>().features;
    *feature = f.empty() ? NULL_TAG : f.back();
    return 0;
}

int UF_MODL_ask_next_feature(tag_t feature, tag_t* next) {
    NX_ENTER("UF_MODL_ask_next_feature", feature);
    if (int rc = Check(feature, kTypeFeature)) return rc;
    if (!next) return nxopen::core::kErrBadArgument;
    // The list comes from the feature's own part, so the call does not depend on the work part.
    const auto& f = Get(Get(feature).part).As<PartData>().features;
    // The last feature gives NULL_TAG with return code 0, which is how a caller stepping through
    // the history knows to stop. The end test comes first because an end iterator must not be
    // advanced.
    auto it = std::find(f.begin(), f.end(), feature);
    *next = it != f.end() && it + 1 != f.end() ? *(it + 1) : NULL_TAG;
    return 0;
}

// Both flags count: an internal feature is never browseable, whatever its browseable flag says.
// Embedding a feature in a set clears that flag.
int UF_MODL_is_browseable_feature(tag_t feature, logical* browseable) {
    NX_ENTER("UF_MODL_is_browseable_feature", feature);
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    if (!browseable) return nxopen::core::kErrBadArgument;
    *browseable = f->browseable && !f->internal;
    return 0;
}

// Only the recorded body tag is looked at, not whether that body is still alive, so the answer can
// be true where UF_MODL_ask_feat_body gives NULL_TAG.
int UF_MODL_is_body_feature(tag_t feature, logical* is_body_feature) {
    NX_ENTER("UF_MODL_is_body_feature", feature);
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    if (!is_body_feature) return nxopen::core::kErrBadArgument;
    *is_body_feature = f->body != kNullTag;
    return 0;
}

int UF_MODL_ask_feat_relatives(tag_t feature, int* n_parents, tag_t** parents, int* n_children,
                               tag_t** children) {
    NX_ENTER("UF_MODL_ask_feat_relatives", feature);
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    std::vector<Tag> ps, cs;
    for (Tag p : f->parents)
        if (M().Alive(p)) ps.push_back(p);
    // A feature stores its parents but not its children, so these are found by searching the
    // parent list of each feature in the same part. The children therefore come in feature order,
    // the parents in their stored order.
    for (Tag t : Get(Get(feature).part).As<PartData>().features) {
        const auto& par = Get(t).As<FeatureData>().parents;
        if (std::find(par.begin(), par.end(), feature) != par.end()) cs.push_back(t);
    }
    // Each output may be null on its own, so a caller can ask for just the counts or just one
    // side.
    if (n_parents) *n_parents = static_cast<int>(ps.size());
    if (parents) *parents = nxopen::core::AllocateArray(ps);
    if (n_children) *n_children = static_cast<int>(cs.size());
    if (children) *children = nxopen::core::AllocateArray(cs);
    return 0;
}

int UF_MODL_create_set_of_feature(const char* name, tag_t* features, int count, int embed, tag_t* set) {
    NX_ENTER("UF_MODL_create_set_of_feature", name, count, embed);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    std::string stored;
    // With count 0 the features pointer may be null, which makes an empty set; with a positive
    // count it is required.
    if (!name || !ValidName(name, &stored) || count < 0 || (count && !features) || !set)
        return nxopen::core::kErrBadArgument;
    FeatureData f;
    f.type = "FSET";
    f.name = stored;
    // Each member is checked before AddFeature runs, so a bad tag returns its error with no set
    // made and no member changed.
    for (int i = 0; i < count; ++i) {
        if (int rc = Check(features[i], kTypeFeature)) return rc;
        f.members.push_back(features[i]);
    }
    f.browseable = true;
    *set = AddFeature(part, std::move(f));
    // The name is kept in the feature data and on the object. UF_MODL_ask_set_from_name compares
    // the object's name, so without this line the set could not be found.
    M().Edit(*set).name = stored;
    // Embedding hides the members: UF_MODL_is_browseable_feature then answers false for them,
    // while the set itself stays browseable.
    if (embed)
        for (int i = 0; i < count; ++i)
            M().Edit(features[i]).As<FeatureData>().browseable = false;
    return 0;
}

int UF_MODL_ask_set_from_name(const char* name, tag_t* set) {
    NX_ENTER("UF_MODL_ask_set_from_name", name);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!name || !set) return nxopen::core::kErrBadArgument;
    *set = NULL_TAG;
    std::string stored;
    // The name goes through ValidName as it did when the set was made, so that stored forms are
    // compared. A name that fails cannot belong to a set, hence "not found" and not "bad
    // argument".
    if (!ValidName(name, &stored)) return nxopen::core::kErrNotFound;
    // The loop does not stop at a match, so of several sets with the same name the last in feature
    // order is returned.
    for (Tag f : Get(part).As<PartData>().features)
        if (Get(f).As<FeatureData>().type == "FSET" && Get(f).name == stored) *set = f;
    return *set == NULL_TAG ? nxopen::core::kErrNotFound : 0;
}

// ---- expressions -------------------------------------------------------------------------------

int UF_MODL_create_exp(const char* expression) {
    NX_ENTER("UF_MODL_create_exp", expression);
    tag_t t;
    // The tag is dropped; a caller that needs it, for instance to learn the name given to an
    // unnamed expression, uses the tag variant.
    return UF_MODL_create_exp_tag(expression, &t);
}

int UF_MODL_create_exp_tag(const char* expression, tag_t* exp) {
    NX_ENTER("UF_MODL_create_exp_tag", expression);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!expression || !exp) return nxopen::core::kErrBadArgument;
    // A bare right-hand side makes an unnamed expression, named "p" and a number as NX does.
    std::string name, rhs;
    // Only text with an equals sign has to split into name and right-hand side: "w=2*3" is split,
    // "2*3" skips the test. The split serves as a check only, since the full text is what goes to
    // CreateExpression.
    if (std::strchr(expression, '=') && !expr::SplitDefinition(expression, &name, &rhs))
        return nxopen::core::kErrExpression;
    return CreateExpression(part, ExprKind::kNumber, expression, "", exp);
}

int UF_MODL_edit_exp(const char* expression) {
    NX_ENTER("UF_MODL_edit_exp", expression);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    std::string name, rhs;
    // Unlike creation, an edit needs the name to find its expression, so a bare right-hand side is
    // an error here.
    if (!expression || !expr::SplitDefinition(expression, &name, &rhs)) return nxopen::core::kErrExpression;
    const Tag t = FindExpression(part, name);
    if (t == kNullTag) return nxopen::core::kErrNotFound;
    return EditExpression(t, rhs);
}

int UF_MODL_delete_exp(const char* name) {
    NX_ENTER("UF_MODL_delete_exp", name);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!name) return nxopen::core::kErrBadArgument;
    const Tag t = FindExpression(part, name);
    if (t == kNullTag) return nxopen::core::kErrNotFound;
    // DeleteExpression decides whether the expression can go, and its code is returned as it is.
    return DeleteExpression(t);
}

// The name is looked up in the work part, and the result is the expression's number, where
// UF_MODL_ask_exp gives its text.
int UF_MODL_eval_exp(const char* name, double* value) {
    NX_ENTER("UF_MODL_eval_exp", name);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!name || !value) return nxopen::core::kErrBadArgument;
    const Tag t = FindExpression(part, name);
    if (t == kNullTag) return nxopen::core::kErrNotFound;
    *value = NumberOf(t);
    return 0;
}

int UF_MODL_ask_exp(const char* name, char expression[133]) {
    NX_ENTER("UF_MODL_ask_exp", name);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!name || !expression) return nxopen::core::kErrBadArgument;
    const Tag t = FindExpression(part, name);
    if (t == kNullTag) return nxopen::core::kErrNotFound;
    // The size passed must stay equal to the caller's array in the signature.
    // UF_MODL_ask_exp_tag_string allocates its result and has no such limit.
    CopyOut(ExprText(Get(t).As<ExpressionData>()), expression, 133);
    return 0;
}

// The tag alone identifies the expression, so this works whichever part is the work part.
int UF_MODL_ask_exp_tag_value(tag_t exp, double* value) {
    NX_ENTER("UF_MODL_ask_exp_tag_value", exp);
    if (int rc = Check(exp, kTypeExpression)) return rc;
    if (!value) return nxopen::core::kErrBadArgument;
    *value = NumberOf(exp);
    return 0;
}

int UF_MODL_ask_exp_tag_string(tag_t exp, char** expression) {
    NX_ENTER("UF_MODL_ask_exp_tag_string", exp);
    if (int rc = Check(exp, kTypeExpression)) return rc;
    if (!expression) return nxopen::core::kErrBadArgument;
    *expression = nxopen::core::AllocateString(ExprText(Get(exp).As<ExpressionData>()));
    return 0;
}

// Splits the text without creating or changing an expression: "w=2*h" gives "w" and "2*h". Both
// strings are allocated only after the split has succeeded, so an error leaves the outputs
// untouched.
int UF_MODL_dissect_exp_string(const char* expression, char** lhs, char** rhs, tag_t* exp) {
    NX_ENTER("UF_MODL_dissect_exp_string", expression);
    if (!expression || !lhs || !rhs) return nxopen::core::kErrBadArgument;
    std::string name, right;
    if (!expr::SplitDefinition(expression, &name, &right)) return nxopen::core::kErrExpression;
    *lhs = nxopen::core::AllocateString(name);
    *rhs = nxopen::core::AllocateString(right);
    // The lookup is optional and cannot fail the call. With no work part, or no expression of that
    // name, the tag is NULL_TAG and the split still counts as a success.
    if (exp) {
        Tag part;
        *exp = WorkPart(&part) ? NULL_TAG : FindExpression(part, name);
    }
    return 0;
}

int UF_MODL_ask_exps_of_part(tag_t part, int* count, tag_t** exps) {
    NX_ENTER("UF_MODL_ask_exps_of_part", part);
    if (int rc = Check(part, kTypePart)) return rc;
    const std::vector<Tag> all = Members(part, kTypeExpression);
    // Either output may be null, so a caller can ask for the count alone.
    if (count) *count = static_cast<int>(all.size());
    if (exps) *exps = nxopen::core::AllocateArray(all);
    return 0;
}

int UF_MODL_ask_exps_of_feature(tag_t feature, int* count, tag_t** exps) {
    NX_ENTER("UF_MODL_ask_exps_of_feature", feature);
    int rc;
    const FeatureData* f = FeatureOf(feature, &rc);
    if (!f) return rc;
    std::vector<Tag> live;
    // The recipe can still hold tags of expressions that are gone. They are dropped before
    // counting, so the count matches the array.
    for (Tag t : f->recipe.expressions)
        if (M().Alive(t)) live.push_back(t);
    if (count) *count = static_cast<int>(live.size());
    if (exps) *exps = nxopen::core::AllocateArray(live);
    return 0;
}

} // extern "C"

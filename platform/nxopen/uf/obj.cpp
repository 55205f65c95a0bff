// UF_OBJ: type, status, names, display properties, cycling and deletion of objects.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_obj.h"

#include <algorithm>

using namespace nxopen::uf;

namespace {

// A body all of whose features are suppressed is gone, as in NX, until one of them is back.
bool AllFeaturesSuppressed(Tag object) {
    const Object& o = Get(object);
    if (!o.Is<BodyData>()) return false;
    // A body that no feature names must not count as suppressed, so true needs at least one
    // matching feature.
    bool any = false;
    for (Tag f : Get(o.part).As<PartData>().features) {
        const Object* feature = M().Alive(f);
        if (!feature || feature->As<FeatureData>().body != object) continue;
        if (!feature->As<FeatureData>().suppressed) return false;
        any = true;
    }
    return any;
}

// The change is a plain function pointer, so the lambdas passed in cannot capture and the value
// travels as its own argument. The object is opened for editing only after both checks pass.
int EditDisplay(tag_t object, void (*change)(Display&, int), int value) {
    if (int rc = Check(object)) return rc;
    if (!Get(object).displayable) return nxopen::core::kErrWrongType;
    change(M().Edit(object).display, value);
    return 0;
}

// The next alive member of the part after *object (members are in creation order, so tags
// ascend) that the test accepts; NULL_TAG when there is none.
template <class List, class Accept> int CycleList(const List& members, tag_t* object, Accept accept) {
    // The search resumes by tag value, not by position, so it goes on even from a tag that is not
    // in the list. With members 10, 20 and 30, starting at 20 gives 30, starting at 15 gives 20,
    // and starting at 30 ends the cycle. An unsorted list would break the binary search.
    auto it =
        *object == NULL_TAG ? members.begin() : std::upper_bound(members.begin(), members.end(), *object);
    for (; it != members.end(); ++it) {
        const Object* o = M().Alive(*it);
        // The list can still hold the tags of deleted objects, and these are passed over.
        if (o && accept(*o)) {
            *object = *it;
            return 0;
        }
    }
    *object = NULL_TAG;
    return 0;
}

template <class Accept> int CycleMembers(Tag part, tag_t* object, Accept accept) {
    return CycleList(Get(part).As<PartData>().members, object, accept);
}

// Members of one type come from the part's index, in the same creation order.
template <class Accept> int CycleMembersOfType(Tag part, int type, tag_t* object, Accept accept) {
    return CycleList(M().MembersOfType(part, type), object, accept);
}

// The part occurrences of the part's assembly below its root, depth first: what NX cycles as the
// part's components. The occurrence tree is made on first use, as RootComponent makes it.
int CycleComponents(Tag part, tag_t* object) {
    // The order is rebuilt on each call, so the only state between calls is the tag the caller
    // hands back.
    std::vector<Tag> order;
    // A part without instances skips the walk, so no occurrence tree is made for it.
    if (!Members(part, kTypeInstance).empty()) {
        std::vector<Tag> stack{RootOccurrence(part)};
        while (!stack.empty()) {
            const Tag occ = stack.back();
            stack.pop_back();
            if (occ != Get(part).As<PartData>().rootOccurrence) order.push_back(occ);
            const std::vector<Tag>& children = Get(occ).As<OccurrenceData>().children;
            // Children are pushed last to first so that the first one is popped first. If the root
            // has children A and B, and A has A1, the order is A, A1, B.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if (M().Alive(*it)) stack.push_back(*it);
        }
    }
    auto it = order.begin();
    if (*object != NULL_TAG) {
        // Depth-first order does not follow the tags, so the position is found by a linear search.
        // A tag that is not in the walk ends the cycle.
        it = std::find(order.begin(), order.end(), *object);
        if (it != order.end()) ++it;
    }
    *object = it == order.end() ? NULL_TAG : *it;
    return 0;
}

} // namespace

extern "C" {

int UF_OBJ_ask_type_and_subtype(tag_t object, int* type, int* subtype) {
    NX_ENTER("UF_OBJ_ask_type_and_subtype", object);
    // Component assemblies are recognized before the ordinary lookup, as they have their own
    // check. Either output may be null if the caller does not need it.
    if (AssemblyPart(object) != kNullTag) {
        // NX has no object type for a component assembly: it reports -1.
        if (int rc = CheckAssembly(object)) return rc;
        if (type) *type = -1;
        if (subtype) *subtype = 0;
        return 0;
    }
    const Object* o = M().Alive(object);
    // Tells a tag whose object was deleted from one the model does not know at all.
    if (!o) return M().Find(object) ? nxopen::core::kErrDeleted : nxopen::core::kErrInvalidTag;
    if (type) *type = o->type;
    if (subtype) *subtype = o->subtype;
    return 0;
}

int UF_OBJ_ask_status(tag_t object) {
    // This function returns a status, not an error code, so the entry macro is given
    // UF_OBJ_DELETED as its fallback.
    NX_ENTER_OR(UF_OBJ_DELETED, "UF_OBJ_ask_status", object);
    if (AssemblyPart(object) != kNullTag) return CheckAssembly(object) == 0 ? UF_OBJ_ALIVE : UF_OBJ_DELETED;
    // The alive test must come first, because AllFeaturesSuppressed reads the object without
    // checking it. A fully suppressed body is reported as deleted although the model still holds
    // it.
    return M().Alive(object) && !AllFeaturesSuppressed(object) ? UF_OBJ_ALIVE : UF_OBJ_DELETED;
}

int UF_OBJ_ask_owning_part(tag_t object, tag_t* owning_part) {
    NX_ENTER("UF_OBJ_ask_owning_part", object);
    // A family and its instances belong to the template while that is loaded.
    const auto instance = H().familyInstances.find(object);
    // The tag may be an instance, whose record names its family, or the family itself; either way
    // the template is looked up from the family.
    if (instance != H().familyInstances.end() || H().families.count(object)) {
        if (!owning_part) return nxopen::core::kErrBadArgument;
        *owning_part =
            TemplateOfFamily(instance != H().familyInstances.end() ? instance->second.family : object);
        // When the template is not loaded, the caller gets a null part together with the error.
        return *owning_part == kNullTag ? nxopen::core::kErrNotLoaded : 0;
    }
    if (AssemblyPart(object) != kNullTag) {
        if (int rc = CheckAssembly(object)) return rc;
        if (!owning_part) return nxopen::core::kErrBadArgument;
        *owning_part = AssemblyPart(object);
        return 0;
    }
    if (int rc = Check(object)) return rc;
    if (!owning_part) return nxopen::core::kErrBadArgument;
    *owning_part = Get(object).part;
    return 0;
}

// Start with NULL_TAG in *object and pass each result back in; NULL_TAG coming back with a return
// of 0 marks the end.
int UF_OBJ_cycle_objs_in_part(tag_t part, int type, tag_t* object) {
    NX_ENTER("UF_OBJ_cycle_objs_in_part", part, type, object ? *object : 0);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!object) return nxopen::core::kErrBadArgument;
    // Components are occurrences in the assembly tree, not entries of the part's type index, so
    // they need their own walk.
    if (type == kTypeComponent) return CycleComponents(part, object);
    return CycleMembersOfType(part, type, object, [](const Object&) { return true; });
}

int UF_OBJ_cycle_by_name_and_type(tag_t part, const char* name, int type, logical fully_qualified,
                                  tag_t* object) {
    NX_ENTER("UF_OBJ_cycle_by_name_and_type", part, name, type, fully_qualified, object ? *object : 0);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!name || !object) return nxopen::core::kErrBadArgument;
    std::string wanted;
    // No object can carry an invalid name, so this counts as an empty result and not as an error.
    if (!ValidName(name, &wanted)) {
        *object = NULL_TAG;
        return 0;
    }
    *object = M().NextNamed(part, type, wanted, *object);
    return 0;
}

int UF_OBJ_cycle_by_name(const char* name, tag_t* object) {
    NX_ENTER("UF_OBJ_cycle_by_name", name, object ? *object : 0);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!name || !object) return nxopen::core::kErrBadArgument;
    std::string wanted;
    if (!ValidName(name, &wanted)) {
        *object = NULL_TAG;
        return 0;
    }
    // The comparison uses the form that ValidName produced, which is also the form UF_OBJ_set_name
    // stores.
    return CycleMembers(part, object, [&](const Object& o) { return o.name == wanted; });
}

int UF_OBJ_ask_name(tag_t object, char name[31]) {
    NX_ENTER("UF_OBJ_ask_name", object);
    if (int rc = Check(object)) return rc;
    if (!name) return nxopen::core::kErrBadArgument;
    const Object& o = Get(object);
    // NX answers an error for an object without a name.
    if (o.name.empty()) {
        // The buffer is emptied along with the error, so a caller that ignores the return code
        // still reads a valid string.
        name[0] = 0;
        return nxopen::core::kErrNotFound;
    }
    CopyOut(o.name, name, 31);
    return 0;
}

int UF_OBJ_set_name(tag_t object, const char* name) {
    NX_ENTER("UF_OBJ_set_name", object, name);
    if (int rc = Check(object)) return rc;
    std::string stored;
    // The length is measured on the form ValidName gave back, since that is what gets stored, and
    // the object is edited only once it fits.
    if (!name || !ValidName(name, &stored) || stored.size() > UF_OBJ_NAME_LEN)
        return nxopen::core::kErrBadArgument;
    M().Edit(object).name = stored;
    return 0;
}

int UF_OBJ_delete_name(tag_t object) {
    NX_ENTER("UF_OBJ_delete_name", object);
    if (int rc = Check(object)) return rc;
    // Clearing a name that is already empty also succeeds.
    M().Edit(object).name.clear();
    return 0;
}

int UF_OBJ_ask_display_properties(tag_t object, UF_OBJ_disp_props_p_t props) {
    NX_ENTER("UF_OBJ_ask_display_properties", object);
    if (int rc = Check(object)) return rc;
    if (!props) return nxopen::core::kErrBadArgument;
    const Object& o = Get(object);
    if (!o.displayable) return nxopen::core::kErrWrongType;
    props->layer = o.display.layer;
    props->color = o.display.color;
    props->blank_status = o.display.blank;
    props->line_width = o.display.width;
    props->font = o.display.font;
    // The stored highlight is a number; the caller only learns whether it is above zero.
    props->highlight_status = o.highlight > 0;
    return 0;
}

int UF_OBJ_set_color(tag_t object, int color) {
    NX_ENTER("UF_OBJ_set_color", object, color);
    // This setter and those below test the value's range first, so a bad value is reported even
    // when the tag is bad too. Both ends of the range are allowed.
    if (color < 1 || color > 216) return nxopen::core::kErrBadArgument;
    return EditDisplay(
        object, [](Display& d, int v) { d.color = v; }, color);
}

int UF_OBJ_set_font(tag_t object, int font) {
    NX_ENTER("UF_OBJ_set_font", object, font);
    if (font < 1 || font > 7) return nxopen::core::kErrBadArgument;
    return EditDisplay(
        object, [](Display& d, int v) { d.font = v; }, font);
}

int UF_OBJ_set_line_width(tag_t object, int width) {
    NX_ENTER("UF_OBJ_set_line_width", object, width);
    // Widths start at 0, unlike colors, fonts and layers, which start at 1.
    if (width < 0 || width > 2) return nxopen::core::kErrBadArgument;
    return EditDisplay(
        object, [](Display& d, int v) { d.width = v; }, width);
}

int UF_OBJ_set_layer(tag_t object, int layer) {
    NX_ENTER("UF_OBJ_set_layer", object, layer);
    if (layer < 1 || layer > kLayerCount) return nxopen::core::kErrBadArgument;
    return EditDisplay(
        object, [](Display& d, int v) { d.layer = v; }, layer);
}

int UF_OBJ_set_blank_status(tag_t object, int blank_status) {
    NX_ENTER("UF_OBJ_set_blank_status", object, blank_status);
    if (blank_status != 0 && blank_status != 1) return nxopen::core::kErrBadArgument;
    return EditDisplay(
        object, [](Display& d, int v) { d.blank = v; }, blank_status);
}

int UF_OBJ_set_translucency(tag_t object, int translucency) {
    NX_ENTER("UF_OBJ_set_translucency", object, translucency);
    if (translucency < 0 || translucency > 100) return nxopen::core::kErrBadArgument;
    return EditDisplay(
        object, [](Display& d, int v) { d.translucency = v; }, translucency);
}

// An object that cannot be displayed is a normal answer here, while the display setters refuse it
// with kErrWrongType.
int UF_OBJ_is_displayable(tag_t object, int* is_displayable) {
    NX_ENTER("UF_OBJ_is_displayable", object);
    if (int rc = Check(object)) return rc;
    if (!is_displayable) return nxopen::core::kErrBadArgument;
    *is_displayable = Get(object).displayable;
    return 0;
}

int UF_OBJ_delete_object(tag_t object) {
    NX_ENTER("UF_OBJ_delete_object", object);
    if (int rc = Check(object)) return rc;
    const Object& o = Get(object);
    // Features, bodies and parts go through their own operations.
    if (o.type == kTypeFeature || o.type == kTypePart || o.type == kTypeSolid || o.type == kTypeComponent)
        return nxopen::core::kErrWrongType;
    // A datum and the feature that made it go together.
    const Tag feature = o.Is<DatumData>() ? o.As<DatumData>().feature : kNullTag;
    // The datum's feature was read before this line because the object's data must not be relied
    // on once it is deleted.
    M().Delete(object);
    // The feature may already have gone with the datum, so it is looked up again before it is
    // deleted. Its result becomes the result of the call.
    if (feature != kNullTag && M().Alive(feature)) return DeleteFeatures({feature});
    return 0;
}

} // extern "C"

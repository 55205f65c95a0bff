// Sections from explicit lists of curves or edges, and user-defined features: their definitions
// (made for tests, NX makes them in an interactive wizard) and their instantiation in the work
// part, which copies the definition's features onto the new parents.
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf/common.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

using namespace nxopen::uf;
namespace core = nxopen::core;

namespace {

// There is a single slot for the whole process: registering a second routine replaces the first.
UF_MODL_rpo_f_p_t g_rpoRoutine = nullptr;
// The lambda runs during static initialization, so the reset hook is in place without a call from
// elsewhere. The bool exists only to give that initialization something to set.
const bool g_hooked = [] {
    core::AddResetHook([] { g_rpoRoutine = nullptr; });
    return true;
}();

// Points count as curves here, so a curve-list rule may hold them.
bool IsCurve(const Object& o) {
    return o.type == kTypePoint || o.type == kTypeLine || o.type == kTypeArc || o.type == kTypeConic;
}
// Bodies, faces and edges share one type, so only the subtype tells an edge apart.
bool IsEdge(const Object& o) {
    return o.type == kTypeSolid && o.subtype == kSubEdge;
}

// Gives null for a dead tag, for an object that is not a feature, and for a feature that is not a
// definition. The pointer leads into the model's own record, so a caller that goes on to change
// the model should copy the data first.
const UdfData* DefinitionOf(Tag feature) {
    const Object* o = M().Alive(feature);
    if (!o || o->type != kTypeFeature) return nullptr;
    const FeatureData& f = o->As<FeatureData>();
    return f.type == "UDF_DEF" && f.udf ? &*f.udf : nullptr;
}

// A new parent can stand for the definition's parent: the same type, where a solid's face or edge
// stands for its body.
bool Fits(const Object& old, const Object& replacement) {
    // The subtype is ignored for solids and sections, so an edge may replace a face. For other
    // types, such as datums, it has to match.
    return old.type == replacement.type &&
           (old.type == kTypeSolid || old.type == kTypeSection || old.subtype == replacement.subtype);
}

} // namespace

namespace nxopen::uf {

// Scans the text once and hands each name outside quotes to the callback. With p1 mapped to p1_1,
// "2e3*p1+p10" becomes "2e3*p1_1+p10": the number and the longer name stay whole.
std::string RenameReferences(const std::string& rhs,
                             const std::function<std::string(const std::string&)>& rename) {
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < rhs.size();) {
        const char c = rhs[i];
        // The cast to unsigned char is needed because isalpha is undefined for negative char
        // values, which non-ASCII bytes can give.
        const bool start = std::isalpha(static_cast<unsigned char>(c)) || c == '_';
        // Letters that follow a digit belong to the number. Without this branch the "e3" of "2e3"
        // would be offered for renaming as a name.
        if (!quoted && std::isdigit(static_cast<unsigned char>(c))) { // a number, exponent included
            while (i < rhs.size() && (std::isalnum(static_cast<unsigned char>(rhs[i])) || rhs[i] == '.'))
                out += rhs[i++];
            continue;
        }
        // Quoted text is copied unchanged, and so are operators, blanks and brackets. Each quote
        // mark switches the state and is copied too.
        if (quoted || !start) {
            if (c == '"') quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        size_t j = i;
        while (j < rhs.size() && (std::isalnum(static_cast<unsigned char>(rhs[j])) || rhs[j] == '_'))
            ++j;
        // The replacement goes straight to the output and is not scanned again, so renaming p1 to
        // p2 and p2 to p3 in one pass does not turn p1 into p3.
        out += rename(rhs.substr(i, j - i));
        i = j;
    }
    return out;
}

// Words that are not in the map, such as function names, stay as they are.
std::string RenameReferences(const std::string& rhs, const std::map<std::string, std::string>& names) {
    return RenameReferences(rhs, [&](const std::string& word) {
        auto it = names.find(word);
        return it == names.end() ? word : it->second;
    });
}

} // namespace nxopen::uf

extern "C" {

// After this call the structure holds no rules, and UF_MODL_create_section refuses it until the
// caller has set the count and both arrays.
int UF_MODL_initialize_section_data(UF_SC_section_data_t* data) {
    NX_ENTER("UF_MODL_initialize_section_data");
    if (!data) return core::kErrBadArgument;
    *data = UF_SC_section_data_t{};
    data->distance_tolerance = 0.0254;
    data->chaining_tolerance = 0.02413;
    data->angle_tolerance = 0.5;
    return 0;
}

int UF_MODL_init_sc_input_data(int rule_type, UF_SC_input_data_t* input) {
    NX_ENTER("UF_MODL_init_sc_input_data", rule_type);
    if (!input) return core::kErrBadArgument;
    // These are the two rule kinds that UF_MODL_create_section can read, so another kind is
    // refused before the structure is touched.
    if (rule_type != UF_SC_RULE_EDGE_LIST && rule_type != UF_SC_RULE_CURVE_LIST) return core::kErrBadArgument;
    *input = UF_SC_input_data_t{};
    input->input_type = rule_type;
    input->seed = NULL_TAG;
    return 0;
}

// The pointers and the count are cleared after the release, so a second call does not pass the old
// addresses on, and the emptied structure is refused as section input. The curve arrays inside the
// rules are not released here.
int UF_MODL_free_section_data(UF_SC_section_data_t* data) {
    NX_ENTER("UF_MODL_free_section_data");
    if (!data) return core::kErrBadArgument;
    core::Free(data->rule_types, "UF_MODL_free_section_data");
    core::Free(data->rules, "UF_MODL_free_section_data");
    data->rule_types = nullptr;
    data->rules = nullptr;
    data->n_rules = 0;
    return 0;
}

int UF_MODL_create_section(tag_t owner, int n_section_data, UF_SC_section_data_t* section_data,
                           tag_t start_object, double* help_point, double* direction, logical reverse,
                           tag_t* section) {
    NX_ENTER("UF_MODL_create_section", owner, n_section_data, start_object, reverse);
    if (!section || n_section_data < 1 || !section_data) return core::kErrBadArgument;
    *section = NULL_TAG;
    if (int rc = Check(owner)) return rc;
    // The owner only decides the part: the section is created there, and each curve or edge must
    // belong to it.
    const Tag part = Get(owner).part;
    // Curves are gathered in this local record and the section is created after the last one is
    // accepted, so an error midway leaves no partial section.
    SectionData s;
    for (int d = 0; d < n_section_data; ++d) {
        const UF_SC_section_data_t& data = section_data[d];
        if (data.n_rules < 1 || !data.rule_types || !data.rules) return core::kErrBadArgument;
        // The last positive tolerance wins. A zero or negative one keeps the value so far: 0.01
        // followed by 0 stays 0.01.
        s.distanceTolerance = data.distance_tolerance > 0 ? data.distance_tolerance : s.distanceTolerance;
        for (int r = 0; r < data.n_rules; ++r) {
            const UF_SC_input_data_t& rule = data.rules[r];
            // The rule's kind is given twice, in rule_types and in the rule itself, and the two
            // must agree.
            if (rule.input_type != data.rule_types[r] || rule.num_curves < 1 || !rule.curves)
                return core::kErrBadArgument;
            for (int i = 0; i < rule.num_curves; ++i) {
                const Object* o = M().Alive(rule.curves[i]);
                if (!o) return core::kErrInvalidTag;
                const bool fits = rule.input_type == UF_SC_RULE_CURVE_LIST ? IsCurve(*o) : IsEdge(*o);
                if (!fits || o->part != part) return core::kErrWrongType;
                // The order of the lists is kept across rules and data blocks, and an object named
                // twice is stored twice.
                s.curves.push_back(o->tag);
            }
        }
    }
    *section = M().Create(kTypeSection, 0, part, s).tag;
    return 0;
}

int UF_MODL_ask_udf_definition(tag_t udf_definition, tag_t** parents, char*** parent_prompts, int* n_parents,
                               tag_t** expressions, char*** expression_prompts, int* n_expressions) {
    NX_ENTER("UF_MODL_ask_udf_definition", udf_definition);
    // All six outputs are required and tested up front, so no array is allocated on a path that
    // ends in an error.
    if (!parents || !parent_prompts || !n_parents || !expressions || !expression_prompts || !n_expressions)
        return core::kErrBadArgument;
    if (int rc = Check(udf_definition, kTypeFeature)) return rc;
    // Prompts and tags are parallel arrays: prompt i belongs to parent i or expression i.
    // UF_MODL_create_instantiated_udf expects the tags back in this same order.
    const UdfData* u = DefinitionOf(udf_definition);
    if (!u) return core::kErrWrongType;
    *parents = core::AllocateArray(u->parents);
    *parent_prompts = StringArray(u->parentPrompts);
    *n_parents = static_cast<int>(u->parents.size());
    *expressions = core::AllocateArray(u->expressions);
    *expression_prompts = StringArray(u->expressionPrompts);
    *n_expressions = static_cast<int>(u->expressions.size());
    return 0;
}

// Works in four stages: check the input, copy the expressions, copy the features, then add one
// group feature that lists the copies. The map from old tags to new ones links the stages, because
// each stage looks up what the earlier ones entered.
int UF_MODL_create_instantiated_udf(tag_t udf_definition, const char* cgm_name, tag_t* parents,
                                    tag_t* new_parents, int n_parents, tag_t* expressions, char** new_rhs,
                                    int n_expressions, tag_t* udf_feature) {
    NX_ENTER("UF_MODL_create_instantiated_udf", udf_definition, cgm_name, n_parents, n_expressions);
    if (!udf_feature || !cgm_name || n_parents < 0 || n_expressions < 0) return core::kErrBadArgument;
    *udf_feature = NULL_TAG;
    Tag work;
    if (int rc = WorkPart(&work)) return rc;
    if (int rc = Check(udf_definition, kTypeFeature)) return rc;
    const UdfData* found = DefinitionOf(udf_definition);
    if (!found) return core::kErrWrongType;
    // The definition is copied because the code below adds expressions and features to the model,
    // and a pointer into the model should not be held across that.
    const UdfData u = *found;
    // The counts must match exactly, since the loops below index the definition's lists with them.
    // Negative counts were refused earlier; the cast would turn them into huge values.
    if (static_cast<size_t>(n_parents) != u.parents.size() ||
        static_cast<size_t>(n_expressions) != u.expressions.size())
        return core::kErrBadArgument;
    // A null array is accepted only where its count is zero.
    if ((n_parents && (!parents || !new_parents)) || (n_expressions && (!expressions || !new_rhs)))
        return core::kErrBadArgument;

    // Everything is checked before anything is made.
    std::map<Tag, Tag> mapped;
    // The caller repeats the definition's parents in their stored order, and new_parents[i] takes
    // the place of parents[i].
    for (int i = 0; i < n_parents; ++i) {
        if (parents[i] != u.parents[i]) return core::kErrBadArgument;
        const Object* old = M().Alive(parents[i]);
        const Object* replacement = M().Alive(new_parents[i]);
        if (!old || !replacement) return core::kErrInvalidTag;
        if (!Fits(*old, *replacement) || replacement->part != work) return core::kErrWrongType;
        // A face or edge given for a solid parent is replaced by its body. Say the old parent is
        // face 40 of body 30 and the new one is edge 90 of body 80: both 40 and 30 then map to 80,
        // so features that name the old body find the new one.
        const bool body = old->type == kTypeSolid && replacement->subtype != kSubBody;
        mapped[old->tag] = body ? BodyOf(replacement->tag) : replacement->tag;
        // A face or edge parent of the definition stands for its body there too.
        if (old->type == kTypeSolid && old->subtype != kSubBody) mapped[BodyOf(old->tag)] = mapped[old->tag];
    }
    for (int i = 0; i < n_expressions; ++i)
        if (expressions[i] != u.expressions[i] || !new_rhs[i]) return core::kErrBadArgument;
    // A section used by a feature must be one of the replaced parents, because sections are not
    // copied. Finding this out now keeps the copying loop from looking up a section that has no
    // entry.
    for (Tag f : u.features) {
        if (Check(f, kTypeFeature)) return core::kErrInvalidTag;
        const FeatureRecipe& r = Get(f).As<FeatureData>().recipe;
        for (Tag section : {r.section, r.section2})
            if (section != kNullTag && !mapped.count(section)) return core::kErrNotFound; // not placed
    }

    // The expressions come along under their own names where the work part has none of them, else
    // with a number appended; right-hand sides follow the names. The UDF's take their new sides.
    std::vector<Tag> toCopy(u.expressions.begin(), u.expressions.end());
    // The definition's own expressions stay at the front of the list, because the index later
    // decides which ones take a new right-hand side. The others that the features use follow, each
    // added once.
    for (Tag f : u.features)
        for (Tag e : Get(f).As<FeatureData>().recipe.Used())
            if (e != kNullTag && std::find(toCopy.begin(), toCopy.end(), e) == toCopy.end())
                toCopy.push_back(e);
    std::map<std::string, std::string> renamed;
    std::set<std::string> taken;
    // All new names are settled before an expression is created, so a right-hand side can be
    // rewritten even when it refers to an expression further down the list.
    for (Tag e : toCopy) {
        if (int rc = Check(e, kTypeExpression)) return rc;
        const std::string& name = Get(e).As<ExpressionData>().name;
        std::string free = name;
        // If the work part already has "p1", the copy becomes "p1_1", or "p1_2" if that is in use
        // as well. The taken set covers names chosen in this loop that the part does not hold yet.
        for (int k = 1; FindExpression(work, free) != kNullTag || taken.count(free); ++k)
            free = name + "_" + std::to_string(k);
        taken.insert(free);
        renamed[name] = free;
    }
    std::vector<Tag> made;
    // Removes the expressions created so far, so that a failure on a later one does not leave the
    // earlier ones behind in the work part.
    auto undoExpressions = [&] {
        for (Tag t : made)
            DeleteExpression(t);
    };
    for (size_t i = 0; i < toCopy.size(); ++i) {
        const ExpressionData& e = Get(toCopy[i]).As<ExpressionData>();
        // The first n_expressions entries use the caller's text and the rest keep their own. Both
        // are renamed, so a caller may refer to an expression by its name in the definition and
        // reach the copy.
        const std::string rhs = i < static_cast<size_t>(n_expressions) ? std::string(new_rhs[i]) : e.rhs;
        Tag t = kNullTag;
        const int rc = CreateExpression(work, e.kind, renamed[e.name] + "=" + RenameReferences(rhs, renamed),
                                        e.unit, &t);
        // The comma operator runs the undo first and then returns the original error code.
        if (rc) return undoExpressions(), rc;
        made.push_back(t);
        mapped[toCopy[i]] = t;
    }
    std::vector<Tag> copies;
    // The definition's order matters: a feature can be linked to an earlier feature or body only
    // once that one has been copied and entered in the map.
    for (Tag f : u.features) {
        const FeatureData& old = Get(f).As<FeatureData>();
        FeatureData copy;
        copy.type = old.type;
        copy.boolean = old.boolean;
        copy.recipe = old.recipe;
        // Indexing the map directly relies on the section check above. For a missing key,
        // operator[] would quietly insert an empty entry.
        copy.recipe.section = old.recipe.section == kNullTag ? kNullTag : mapped[old.recipe.section];
        copy.recipe.section2 = old.recipe.section2 == kNullTag ? kNullTag : mapped[old.recipe.section2];
        for (Tag& e : copy.recipe.expressions)
            e = mapped[e];
        for (Tag& e : copy.recipe.placement)
            if (e != kNullTag) e = mapped[e];
        // The target is looked up with find, so a body that was not mapped leaves the copy with no
        // target and adds nothing to the map.
        auto target = mapped.find(old.target);
        copy.target = target == mapped.end() ? kNullTag : target->second;
        // Parents without a counterpart are dropped, so the copy does not depend on the
        // definition's own objects.
        for (Tag p : old.parents)
            if (auto it = mapped.find(p); it != mapped.end()) copy.parents.push_back(it->second);
        const Tag t = AddFeature(work, std::move(copy));
        mapped[f] = t;
        // Later features that act on the old body are led to the new one by this entry.
        if (old.body != kNullTag) mapped[old.body] = Get(t).As<FeatureData>().body;
        copies.push_back(t);
    }
    // The group has the type "UDF", not "UDF_DEF", so DefinitionOf does not accept an instance as
    // a definition. It keeps the new parents, the copied features and the name passed in.
    FeatureData group;
    group.type = "UDF";
    group.boolean = kBoolNone;
    group.members = copies;
    UdfData instance;
    instance.parents.assign(new_parents, new_parents + n_parents);
    instance.features = copies;
    instance.cgm = cgm_name;
    group.udf = std::move(instance);
    *udf_feature = AddFeature(work, std::move(group));
    return 0;
}

int UF_MODL_register_rpo_routine(UF_MODL_rpo_f_p_t routine) {
    NX_ENTER("UF_MODL_register_rpo_routine");
    // Null is refused here; clearing the slot is left to UF_MODL_unregister_rpo_routine.
    if (!routine) return core::kErrBadArgument;
    g_rpoRoutine = routine;
    return 0;
}

int UF_MODL_unregister_rpo_routine(void) {
    NX_ENTER("UF_MODL_unregister_rpo_routine");
    // Succeeds even when nothing is registered, so it may be called repeatedly.
    g_rpoRoutine = nullptr;
    return 0;
}

int UF_MODL_udf_rpo_menu(tag_t udf_feature) {
    NX_ENTER("UF_MODL_udf_rpo_menu", udf_feature);
    return 0;
}

} // extern "C"

namespace nxopen::test {

// Nothing is checked here. The order of the parents and expressions is the one an instantiation
// must repeat, and features must be listed after those they build on, because they are copied in
// this order.
model::Tag MakeUdfDefinition(model::Tag part, const std::vector<model::Tag>& features,
                             const std::vector<std::pair<model::Tag, std::string>>& parents,
                             const std::vector<std::pair<model::Tag, std::string>>& expressions) {
    FeatureData f;
    f.type = "UDF_DEF";
    f.boolean = kBoolNone;
    UdfData u;
    for (const auto& [tag, prompt] : parents) {
        u.parents.push_back(tag);
        u.parentPrompts.push_back(prompt);
    }
    for (const auto& [tag, prompt] : expressions) {
        u.expressions.push_back(tag);
        u.expressionPrompts.push_back(prompt);
    }
    u.features = features;
    f.udf = std::move(u);
    return AddFeature(part, std::move(f));
}

// The slot is private to this translation unit, so tests learn about it through this function.
bool UdfRoutineRegistered() {
    return g_rpoRoutine != nullptr;
}

} // namespace nxopen::test

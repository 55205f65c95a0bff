// Copying features between parts and moving them: the references a set of features stands on, the
// copy and paste of the set into the displayed part (with copies of the parents the caller leaves
// unplaced, and of every expression the features read), and the move of features from one
// coordinate system to another.
#include "platform/nxopen/uf/common.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

using namespace nxopen::uf;
namespace core = nxopen::core;

namespace {

bool IsFeatureOf(const std::vector<Tag>& set, Tag t) {
    return std::find(set.begin(), set.end(), t) != set.end();
}

// The objects the features stand on that are not among them, in the order the features (by time
// stamp) first name them: sections, parent features, and the body the first of them works on.
std::vector<Tag> ReferencesOf(const std::vector<Tag>& features) {
    std::vector<Tag> out;
    auto add = [&](Tag t) {
        if (t != kNullTag && M().Alive(t) && !IsFeatureOf(features, t) && !IsFeatureOf(out, t))
            out.push_back(t);
    };
    std::set<Tag> bodies; // made by a feature of the set
    std::vector<Tag> ordered = features;
    std::sort(ordered.begin(), ordered.end(), [](Tag a, Tag b) {
        return Get(a).As<FeatureData>().timestamp < Get(b).As<FeatureData>().timestamp;
    });
    for (Tag f : ordered) {
        const FeatureData& d = Get(f).As<FeatureData>();
        add(d.recipe.section);
        add(d.recipe.section2);
        for (Tag p : d.parents)
            add(p);
        if (d.target != kNullTag && !bodies.count(d.target)) add(d.target);
        if (d.body != kNullTag) bodies.insert(d.body);
    }
    return out;
}

std::string ReferenceName(const Object& o) {
    if (!o.name.empty()) return o.name;
    if (o.Is<FeatureData>()) return FeatureDisplayName(o.As<FeatureData>());
    if (o.Is<SectionData>()) return "SECTION(" + std::to_string(o.tag) + ")";
    if (o.Is<BodyData>()) return "BODY(" + std::to_string(o.tag) + ")";
    return "OBJECT(" + std::to_string(o.tag) + ")";
}

// The names an expression's right-hand side uses (outside quotes).
std::vector<std::string> NamesIn(const std::string& rhs) {
    std::vector<std::string> out;
    RenameReferences(rhs, [&](const std::string& word) {
        out.push_back(word);
        return word;
    });
    return out;
}

// The expressions the features read and, before each, those its right-hand side names: the order
// in which copies can be made.
std::vector<Tag> ExpressionsToCopy(Tag source, const std::vector<Tag>& features) {
    std::vector<Tag> order;
    std::set<Tag> seen;
    std::function<void(Tag)> visit = [&](Tag e) {
        if (e == kNullTag || !M().Alive(e) || !seen.insert(e).second) return;
        for (const std::string& name : NamesIn(Get(e).As<ExpressionData>().rhs))
            visit(FindExpression(source, name));
        order.push_back(e);
    };
    for (Tag f : features)
        for (Tag e : Get(f).As<FeatureData>().recipe.Used())
            visit(e);
    return order;
}

// A copy of a section and its curves in the target part; the curves follow nothing any more.
Tag CopySection(Tag section, Tag target, const std::map<Tag, Tag>& mapped) {
    SectionData s = Get(section).As<SectionData>();
    for (Tag& c : s.curves) {
        const Object* o = M().Alive(c);
        if (!o || !o->Is<CurveData>()) {
            c = kNullTag;
            continue;
        }
        CurveData d = o->As<CurveData>();
        d.sketch = kNullTag;
        d.matrixTag = kNullTag;
        d.expression = kNullTag;
        Object& made = M().Create(o->type, o->subtype, target, d, true);
        made.display = o->display;
        c = made.tag;
    }
    std::erase(s.curves, kNullTag);
    std::vector<Tag> wholes;
    for (Tag f : s.features)
        if (auto it = mapped.find(f); it != mapped.end()) wholes.push_back(it->second);
    s.features = std::move(wholes);
    return M().Create(kTypeSection, 0, target, s).tag;
}

bool Finite(const double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// The rigid move that takes the frame (origin, axes as rows) `from` onto `to`: p' = R p + t with
// R = Aᵀ_to A_from and t = o_to − R o_from.
geom::Matrix4 FrameToFrame(const double* from, const double* to) {
    geom::Matrix4 m = geom::Identity4();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += to[3 + 3 * k + i] * from[3 + 3 * k + j];
            m[4 * i + j] = s;
        }
    for (int i = 0; i < 3; ++i) {
        double s = to[i];
        for (int j = 0; j < 3; ++j)
            s -= m[4 * i + j] * from[j];
        m[4 * i + 3] = s;
    }
    return m;
}

geom::Matrix4 Inverse(const geom::Matrix4& m) {
    geom::Matrix4 r = geom::Identity4();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[4 * i + j] = m[4 * j + i];
    for (int i = 0; i < 3; ++i)
        r[4 * i + 3] = -(r[4 * i] * m[3] + r[4 * i + 1] * m[7] + r[4 * i + 2] * m[11]);
    return r;
}

} // namespace

extern "C" {

int UF_MODL_ask_references_of_features(tag_t* features, int n_features, tag_t** parents, char*** parent_names,
                                       int* n_parents) {
    NX_ENTER("UF_MODL_ask_references_of_features", n_features);
    if (!features || n_features < 1 || !parents || !parent_names || !n_parents) return core::kErrBadArgument;
    *parents = nullptr;
    *parent_names = nullptr;
    *n_parents = 0;
    std::vector<Tag> set(features, features + n_features);
    for (Tag f : set)
        if (int rc = Check(f, kTypeFeature)) return rc;
    const std::vector<Tag> refs = ReferencesOf(set);
    std::vector<std::string> names;
    for (Tag t : refs)
        names.push_back(ReferenceName(Get(t)));
    *parents = core::AllocateArray(refs);
    *parent_names = StringArray(names);
    *n_parents = static_cast<int>(refs.size());
    return 0;
}

int UF_MODL_copy_paste_features(tag_t* features, int n_features, tag_t* parents, tag_t* new_parents,
                                int n_parents, int expression_mode, int parent_mode, tag_t** new_features) {
    NX_ENTER("UF_MODL_copy_paste_features", n_features, n_parents, expression_mode, parent_mode);
    if (!features || n_features < 1 || !new_features || n_parents < 0 ||
        (n_parents && (!parents || !new_parents)))
        return core::kErrBadArgument;
    *new_features = nullptr;
    // Expressions are always copied under free names, parents left unplaced always copied.
    if (expression_mode != 1 || parent_mode != 1) return core::kErrBadArgument;
    const Tag target = M().display;
    if (target == kNullTag || !M().Alive(target)) return core::kErrNoWorkPart;
    const std::vector<Tag> given(features, features + n_features);
    Tag source = kNullTag;
    for (Tag f : given) {
        if (int rc = Check(f, kTypeFeature)) return rc;
        if (source == kNullTag) source = Get(f).part;
        if (Get(f).part != source) return core::kErrBadArgument;
        const FeatureData& d = Get(f).As<FeatureData>();
        if (d.udf || d.thread) return core::kErrWrongType;
    }
    std::vector<Tag> ordered = given;
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    std::sort(ordered.begin(), ordered.end(), [](Tag a, Tag b) {
        return Get(a).As<FeatureData>().timestamp < Get(b).As<FeatureData>().timestamp;
    });

    // Everything is checked before anything is made: every reference is named, and each new
    // parent is an object of the target of the old one's type.
    std::map<Tag, Tag> mapped;
    std::vector<Tag> unplaced;
    for (int i = 0; i < n_parents; ++i) {
        const Object* old = M().Alive(parents[i]);
        if (!old) return core::kErrInvalidTag;
        if (new_parents[i] == NULL_TAG) {
            unplaced.push_back(old->tag);
            continue;
        }
        const Object* replacement = M().Alive(new_parents[i]);
        if (!replacement) return core::kErrInvalidTag;
        if (replacement->part != target || replacement->type != old->type) return core::kErrWrongType;
        mapped[old->tag] = replacement->type == kTypeSolid ? BodyOf(replacement->tag) : replacement->tag;
    }
    for (Tag r : ReferencesOf(ordered))
        if (!mapped.count(r) && !IsFeatureOf(unplaced, r)) return core::kErrNotFound;
    for (Tag f : ordered) {
        const FeatureData& d = Get(f).As<FeatureData>();
        if (d.recipe.kind == FeatureRecipe::Kind::kInstance &&
            (d.parents.empty() ||
             (!IsFeatureOf(ordered, d.parents.front()) && !mapped.count(d.parents.front()))))
            return core::kErrNotFound; // a copy whose original stays behind has nothing to copy
    }

    // The expressions come along under their own names where the target has none of them, else
    // with a number appended; right-hand sides follow the names.
    const std::vector<Tag> expressions = ExpressionsToCopy(source, ordered);
    std::map<std::string, std::string> renamed;
    std::set<std::string> taken;
    for (Tag e : expressions) {
        const std::string& name = Get(e).As<ExpressionData>().name;
        std::string free = name;
        for (int k = 1; FindExpression(target, free) != kNullTag || taken.count(free); ++k)
            free = name + "_" + std::to_string(k);
        taken.insert(free);
        renamed[name] = free;
    }
    std::vector<Tag> made;
    for (Tag e : expressions) {
        const ExpressionData d = Get(e).As<ExpressionData>();
        Tag t = kNullTag;
        const int rc = CreateExpression(target, d.kind,
                                        renamed[d.name] + "=" + RenameReferences(d.rhs, renamed), d.unit, &t);
        if (rc) {
            for (Tag m : made)
                DeleteExpression(m);
            return rc;
        }
        made.push_back(t);
        mapped[e] = t;
    }
    for (Tag p : unplaced)
        if (Get(p).Is<SectionData>()) mapped[p] = CopySection(p, target, mapped);

    for (Tag f : ordered) {
        const FeatureData& old = Get(f).As<FeatureData>();
        FeatureData copy;
        copy.type = old.type;
        copy.name = old.name;
        copy.suppressed = old.suppressed;
        copy.browseable = old.browseable;
        copy.internal = old.internal;
        copy.boolean = old.boolean;
        copy.recipe = old.recipe;
        auto map = [&](Tag t) {
            auto it = mapped.find(t);
            return it == mapped.end() ? kNullTag : it->second;
        };
        copy.recipe.section = map(old.recipe.section);
        copy.recipe.section2 = map(old.recipe.section2);
        for (Tag& e : copy.recipe.expressions)
            e = map(e);
        for (Tag& e : copy.recipe.placement)
            e = map(e);
        copy.target = map(old.target);
        for (Tag p : old.parents)
            if (Tag n = map(p); n != kNullTag) copy.parents.push_back(n);
        const bool creates = copy.target == kNullTag;
        const Tag t = AddFeature(target, std::move(copy));
        M().Edit(t).name = Get(f).name;
        mapped[f] = t;
        const Tag body = Get(t).As<FeatureData>().body;
        if (old.body == kNullTag || body == kNullTag) continue;
        mapped[old.body] = body;
        // A new body looks as the one it copies.
        if (const Object* was = M().Alive(old.body); was && creates) {
            Display& d = M().Edit(body).display;
            d.color = was->display.color;
            d.translucency = was->display.translucency;
        }
    }
    std::vector<Tag> out;
    for (Tag f : given)
        out.push_back(mapped[f]);
    *new_features = core::AllocateArray(out);
    return 0;
}

int UF_MODL_move_feature(uf_list_p_t features, int method, double* matrix) {
    NX_ENTER("UF_MODL_move_feature", method);
    if (!IsList(features) || !matrix) return core::kErrBadArgument;
    // Method 2: from the coordinate system of matrix[0..11] (origin, x, y and z axes) to that of
    // matrix[12..23].
    if (method != 2 || !Finite(matrix, 24)) return core::kErrBadArgument;
    for (const double* axes : {matrix + 3, matrix + 15}) {
        Matrix3 m;
        std::copy(axes, axes + 9, m.begin());
        if (!Orthonormal(m)) return core::kErrBadArgument;
    }
    const std::vector<Tag> list = Items(features);
    for (Tag f : list)
        if (int rc = Check(f, kTypeFeature)) return rc;
    const geom::Matrix4 move = FrameToFrame(matrix, matrix + 12);
    std::set<Tag> parts;
    for (Tag f : list) {
        FeatureData& d = M().Edit(f).As<FeatureData>();
        if (d.recipe.kind == FeatureRecipe::Kind::kInstance) {
            // The copy stands where its original's tool, moved by its transform, lands: when the
            // original moves too, the transform is seen from the moved frame.
            const bool withOriginal = !d.parents.empty() && IsFeatureOf(list, d.parents.front());
            d.recipe.transform = withOriginal ? Compose(Compose(move, d.recipe.transform), Inverse(move))
                                              : Compose(move, d.recipe.transform);
        } else {
            d.recipe.moved = Compose(move, d.recipe.moved);
        }
        d.dirty = true;
        parts.insert(Get(f).part);
    }
    for (Tag p : parts)
        Update(p);
    return 0;
}

} // extern "C"

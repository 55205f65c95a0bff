/*
 * Writes a part as text by walking its records in a fixed sequence, from the header and layers
 * through expressions, features and bodies to components, remaining objects and changed colours. A
 * label table is built first, and later lines name objects through it, so that object tags stay
 * out of the text. Floating-point values share one formatter that hides rounding residue, and one
 * attribute formatter serves the part, features, bodies and other objects. Measurements of body
 * shapes are made only in the body section, and only when the caller asks for them.
 */
#include "platform/nxopen/model/dump.h"

#include "platform/nxopen/model/expressions.h"
#include "platform/nxopen/model/ops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace nxopen::model {

namespace {

// The precision counts significant digits, not decimals: 1234.5678 at 6 digits gives 1234.57.
// Magnitudes below 1e-12 print as 0, which also drops the sign of a negative zero, so rounding
// residue does not change the text.
std::string G(double v, int digits = 9) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, std::abs(v) < 1e-12 ? 0.0 : v);
    return buf;
}

std::string V3(const Vec3& v) {
    return "(" + G(v[0]) + "," + G(v[1]) + "," + G(v[2]) + ")";
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    // Newlines and quotes are escaped so that a quoted text stays on one line and its end can be
    // told from a quote inside it.
    for (char c : s)
        out += c == '\n' ? std::string("\\n") : c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
}

// Stable labels of the part's objects: bodies #1.., features by time stamp, others by type.
struct Labels {
    std::map<Tag, std::string> of;
    // A tag without a label, such as a dead object or one from another part, prints as a question
    // mark instead of as its number.
    std::string operator()(Tag t) const {
        auto it = of.find(t);
        return it == of.end() ? "?" : it->second;
    }
};

// Numbers follow the order of the member list, so the labels are as stable as that order: the
// second live body is body#2 wherever it is mentioned. Dead members are skipped without using up a
// number.
Labels MakeLabels(Tag part) {
    Labels l;
    // Running numbers keyed by object type; bodies count under the key -1 instead of their own
    // type code.
    std::map<int, int> count;
    l.of[part] = "part";
    for (Tag t : Get(part).As<PartData>().members) {
        const Object* o = M().Alive(t);
        if (!o) continue;
        std::string label;
        if (o->Is<BodyData>())
            label = "body#" + std::to_string(++count[-1]);
        else if (o->Is<FeatureData>())
            label = FeatureDisplayName(o->As<FeatureData>());
        else if (o->Is<ExpressionData>())
            label = o->As<ExpressionData>().name;
        else
            label = "type" + std::to_string(o->type) + "#" + std::to_string(++count[o->type]);
        l.of[t] = label;
    }
    return l;
}

std::string AttributeText(const Attribute& a) {
    std::string value;
    switch (a.type) {
    case kAttrBoolean:
        value = a.boolean ? "true" : "false";
        break;
    case kAttrInteger:
        value = std::to_string(a.integer);
        break;
    case kAttrReal:
        // 15 significant digits are as many as a double is sure to carry, so reals show here in
        // more detail than the default 9 digits give.
        value = G(a.real, 15);
        break;
    case kAttrTime:
        value = std::to_string(a.time);
        break;
    // Types without a case above are shown by their text.
    default:
        value = Quote(a.text);
    }
    std::string s = "attr " + Quote(a.title);
    // Index 0 is a real position and prints as [0]; a negative index prints no brackets.
    if (a.index >= 0) s += "[" + std::to_string(a.index) + "]";
    s += " type=" + std::to_string(a.type) + " value=" + value;
    if (!a.category.empty()) s += " category=" + Quote(a.category);
    if (!a.unit.empty()) s += " unit=" + Quote(a.unit);
    if (!a.expression.empty()) s += " expression=" + a.expression;
    if (a.locked) s += " locked";
    return s;
}

} // namespace

std::string DumpPart(Tag part, bool bodies) {
    std::ostringstream out;
    // Check returns 0 on success, so a tag that is not a part leaves here before Get and As are
    // used on it.
    if (Check(part, kTypePart)) return "no part\n";
    const Object& po = Get(part);
    const PartData& p = po.As<PartData>();
    const Labels label = MakeLabels(part);
    out << "part " << Quote(p.name) << " units=" << (p.units == 2 ? "inch" : "mm");
    if (!p.description.empty()) out << " description=" << Quote(p.description);
    out << "\n";
    out << "layers work=" << p.workLayer;
    // Layer numbers start at 1 and index layerStatus directly. Just the exceptions are listed:
    // active layers are left out, and so is the work layer, which the line already names.
    for (int l = 1; l <= kLayerCount; ++l)
        if (p.layerStatus[l] != kLayerActive && l != p.workLayer) out << " " << l << ":" << p.layerStatus[l];
    out << "\n";
    for (const Attribute& a : po.attributes)
        out << "  " << AttributeText(a) << "\n";
    for (Tag t : Members(part, kTypeLayerCategory)) {
        const LayerCategory& c = Get(t).As<LayerCategory>();
        out << "category " << Quote(c.name) << " layers=";
        bool first = true;
        // The comma operator keeps the reset of first inside the if, so it happens after the first
        // number printed: layers 1, 3 and 5 come out as 1,3,5.
        for (int l = 1; l <= kLayerCount; ++l)
            if (c.layers.test(l)) out << (first ? "" : ",") << l, first = false;
        out << "\n";
    }
    for (Tag t : Members(part, kTypeExpression)) {
        const ExpressionData& e = Get(t).As<ExpressionData>();
        out << "expression " << e.name << " " << expr::KindName(e.kind);
        if (!e.unit.empty()) out << " [" << e.unit << "]";
        out << " = " << Quote(e.rhs) << " -> ";
        // The kind tells which field holds the evaluated value; numbers and integers share the
        // number field and fall to the default.
        switch (e.kind) {
        case ExprKind::kBoolean:
            out << (e.boolean ? "true" : "false");
            break;
        case ExprKind::kString:
            out << Quote(e.text);
            break;
        case ExprKind::kPoint:
        case ExprKind::kVector:
            out << V3(e.vector);
            break;
        default:
            out << G(e.number, 12);
        }
        out << "\n";
    }
    // Features follow the order of the part's own feature list, not that of the member list.
    for (Tag t : p.features) {
        const Object& o = Get(t);
        const FeatureData& f = o.As<FeatureData>();
        out << "feature " << FeatureDisplayName(f) << " type=" << f.type;
        if (!o.name.empty()) out << " name=" << Quote(o.name);
        if (f.suppressed) out << " suppressed";
        if (f.boolean != kBoolNone) out << " boolean=" << f.boolean;
        if (f.body) out << " body=" << label(f.body);
        if (!f.recipe.expressions.empty()) {
            out << " values=";
            for (size_t i = 0; i < f.recipe.expressions.size(); ++i)
                out << (i ? "," : "") << label(f.recipe.expressions[i]);
        }
        if (!f.members.empty()) {
            out << " members=";
            for (size_t i = 0; i < f.members.size(); ++i)
                out << (i ? "," : "") << label(f.members[i]);
        }
        if (f.failed) out << " failed";
        out << "\n";
        for (const Attribute& a : o.attributes)
            out << "  " << AttributeText(a) << "\n";
    }
    // The number in a body's label was fixed by MakeLabels, so it agrees with the body= entries of
    // the features above, whatever order Bodies returns.
    for (Tag t : Bodies(part)) {
        const Object& o = Get(t);
        const BodyData& b = o.As<BodyData>();
        out << label(t) << " layer=" << o.display.layer << " color=" << o.display.color;
        if (!o.name.empty()) out << " name=" << Quote(o.name);
        if (o.display.blank) out << " blanked";
        // Density is optional and is printed just for a body that has its own. A mass without a
        // density entry on the same line was therefore computed with kDefaultDensity.
        if (b.density) out << " density=" << G(*b.density) << "kg/m3";
        if (bodies && Evaluating() && !b.shape.Empty()) {
            const geom::MassProps m = geom::Mass(b.shape);
            // Volume is in cubic part units while density is per cubic metre, so the factor is the
            // length of one unit in metres, cubed. A 10 mm cube has volume 1000, which becomes
            // 1e-6 m3; at a density of 7000 it weighs 0.007 kg.
            const double toM3 = std::pow(p.units == 2 ? 0.0254 : 0.001, 3);
            out << (geom::KindOf(b.shape) == geom::BodyKind::kSolid ? " solid" : " sheet");
            out << " volume=" << G(m.volume) << (p.units == 2 ? "in3" : "mm3")
                << " mass=" << G(m.volume * toM3 * b.density.value_or(kDefaultDensity)) << "kg";
            // Ordered maps sort the counts by type, so the text does not depend on the order in
            // which the shape lists its faces and edges. Four faces of type 1 and two of type 2
            // print as 1x4,2x2.
            std::map<int, int> faces, edges;
            for (int i = 0; i < geom::FaceCount(b.shape); ++i)
                ++faces[geom::FaceInfo(b.shape, i).type];
            for (int i = 0; i < geom::EdgeCount(b.shape); ++i)
                ++edges[geom::EdgeTypeOf(b.shape, i)];
            out << " faces=";
            bool first = true;
            for (auto [type, n] : faces)
                out << (first ? "" : ",") << type << "x" << n, first = false;
            out << " edges=";
            first = true;
            for (auto [type, n] : edges)
                out << (first ? "" : ",") << type << "x" << n, first = false;
        }
        out << "\n";
        for (const Attribute& a : o.attributes)
            out << "  " << AttributeText(a) << "\n";
    }
    for (Tag t : Members(part, kTypeReferenceSet)) {
        const ReferenceSetData& r = Get(t).As<ReferenceSetData>();
        out << "refset " << Quote(Get(t).name) << " members=";
        bool first = true;
        // A set may still list dead members; they are dropped here, as they have no label and
        // would print as question marks.
        for (Tag m : r.members)
            if (M().Alive(m)) out << (first ? "" : ",") << label(m), first = false;
        out << "\n";
    }
    for (Tag t : Members(part, kTypeInstance)) {
        const InstanceData& i = Get(t).As<InstanceData>();
        // The child part can be absent; the line then shows the stored path in place of the part's
        // name and says that it is not loaded.
        const Object* child = M().Alive(i.childPart);
        out << "component " << Quote(i.name)
            << " part=" << Quote(child ? child->As<PartData>().name : i.childPath);
        if (!child) out << " (not loaded)";
        // The axes are the rows of this 3x3 matrix: values 0 to 2 are x and 3 to 5 are y. The
        // third row is not printed.
        out << " refset=" << Quote(i.referenceSet.empty() ? "Entire Part" : i.referenceSet)
            << " origin=" << V3(i.origin) << " x=" << V3({i.matrix[0], i.matrix[1], i.matrix[2]})
            << " y=" << V3({i.matrix[3], i.matrix[4], i.matrix[5]});
        if (i.suppressed) out << " suppressed";
        out << "\n";
    }
    for (const PositionOverride& o : p.overrides) {
        // One whose component is gone places nothing and is not saved.
        if (!std::all_of(o.path.begin(), o.path.end(), [](Tag i) { return M().Alive(i) != nullptr; }))
            continue;
        // Joins the instance names from the first to the last of the path, as in A/B.
        std::string names;
        for (Tag i : o.path)
            names += (names.empty() ? "" : "/") + Get(i).name;
        // Unlike the component matrix, this 4x4 one holds the axes in columns: entries 0, 4 and 8
        // are x, and the origin is the fourth column, entries 3, 7 and 11.
        const Matrix4& t = o.transform;
        out << "override " << Quote(names) << " origin=" << V3({t[3], t[7], t[11]})
            << " x=" << V3({t[0], t[4], t[8]}) << " y=" << V3({t[1], t[5], t[9]}) << "\n";
    }
    // Other displayable objects, by type, with their names and display properties.
    std::map<int, int> others;
    // The types skipped here have sections of their own above, except views and matrices, which
    // get neither a line nor a count.
    for (Tag t : p.members) {
        const Object* o = M().Alive(t);
        if (!o || o->Is<BodyData>() || o->Is<FeatureData>() || o->Is<ExpressionData>() ||
            o->Is<ReferenceSetData>() || o->Is<InstanceData>() || o->Is<LayerCategory>() ||
            o->Is<ViewData>() || o->Is<MatrixData>())
            continue;
        // Counted before the test below, so a plain object still shows in the totals.
        ++others[o->type];
        // A name, an attribute or a colour other than 1 earns an object its own line; a changed
        // layer alone does not.
        if (!o->name.empty() || o->display.color != 1 || !o->attributes.empty()) {
            out << label(t);
            if (!o->name.empty()) out << " name=" << Quote(o->name);
            if (o->displayable) out << " layer=" << o->display.layer << " color=" << o->display.color;
            out << "\n";
            for (const Attribute& a : o->attributes)
                out << "  " << AttributeText(a) << "\n";
        }
    }
    out << "objects";
    for (auto [type, n] : others)
        out << " " << type << "x" << n;
    out << "\n";
    // Colours the part changed from NX's palette.
    static const std::vector<Colour> kPalette = DefaultColours();
    // Entry 0 is not compared, and the loop stops at the shorter of the two tables, so a part with
    // fewer or more colours stays within bounds.
    for (size_t i = 1; i < p.colours.size() && i < kPalette.size(); ++i) {
        const Colour& c = p.colours[i];
        if (c.name != kPalette[i].name || c.rgb != kPalette[i].rgb)
            out << "colour " << i << " " << Quote(c.name) << " " << V3(c.rgb) << "\n";
    }
    return out.str();
}

} // namespace nxopen::model

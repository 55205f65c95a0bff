// Edge blends, chamfers, ruled and boolean features over the feature history.
#include "platform/nxopen/nxopen/blends.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>
#include <set>

namespace NXOpen {

namespace {

// Makes a new number expression in the part on each call and returns its tag; recipes refer to
// that expression and not to a bare number. A text CreateExpression refuses throws here.
Tag Value(tag_t part, const NXString& text) {
    tag_t t = kNullTag;
    Throw(CreateExpression(part, ExprKind::kNumber, text.GetText(), "", &t));
    return t;
}

// The collector's edges as indices of the one body of the part that has them all.
std::vector<int> EdgesOf(tag_t part, const ScCollector* collector, Tag* body) {
    if (!collector) Throw(core::kErrBadArgument);
    std::vector<int> out;
    *body = kNullTag;
    for (tag_t t : collector->objects) {
        // Comes before Get, so a collected edge that was deleted in the meantime throws.
        Throw(Check(t, kTypeSolid));
        const Object& o = Get(t);
        if (o.subtype != kSubEdge || !o.Is<FaceEdgeData>() || o.part != part) Throw(core::kErrWrongType);
        const FaceEdgeData& e = o.As<FaceEdgeData>();
        // Edges seen through a component are refused; only the edges of the part's own bodies can
        // be given as indices.
        if (e.occurrence != kNullTag) Throw(core::kErrWrongType);
        // The first edge sets the body and the others must agree: edges of bodies A, A, B throw at
        // the third.
        if (*body != kNullTag && e.body != *body) Throw(core::kErrBadArgument);
        *body = e.body;
        // Drops repeats and keeps the order of first appearance, so indices 4, 7, 4 become 4, 7.
        if (std::find(out.begin(), out.end(), e.index) == out.end()) out.push_back(e.index);
    }
    return out;
}

// A blend or chamfer of the collector's edges, on the body that has them.
FeatureData OnEdges(tag_t part, const char* type, FeatureRecipe::Kind kind, const ScCollector* collector) {
    Tag body = kNullTag;
    FeatureData f;
    f.type = type;
    f.recipe.kind = kind;
    f.recipe.edges = EdgesOf(part, collector, &body);
    // An empty collector passes EdgesOf with no edges and a null body, so it has to be stopped
    // here, before a feature without a target is made.
    if (f.recipe.edges.empty()) throw NXException(core::kErrBadArgument, "No edges are selected");
    f.boolean = kBoolUnite;
    f.target = body;
    return f;
}

} // namespace

// Gathers the edges around all the faces, each one once. Two adjacent faces of a block have four
// edges each and share one, so the rule holds seven.
EdgeFaceRule* ScRuleFactory::CreateRuleEdgeFace(const std::vector<Face*>& faces) {
    NX_ENTER_CXX("ScRuleFactory::CreateRuleEdgeFace", faces.size());
    auto* r = Keep(new EdgeFaceRule);
    for (Face* f : faces) {
        if (!f) Throw(core::kErrBadArgument);
        for (Edge* e : f->GetEdges())
            if (std::find(r->objects.begin(), r->objects.end(), e->Tag()) == r->objects.end())
                r->objects.push_back(e->Tag());
    }
    return r;
}

EdgeIntersectRule* ScRuleFactory::CreateRuleEdgeIntersect(const std::vector<Face*>& first,
                                                          const std::vector<Face*>& second) {
    NX_ENTER_CXX("ScRuleFactory::CreateRuleEdgeIntersect", first.size(), second.size());
    // Tags of the second list, kept as a set so that each edge below needs only a quick membership
    // test.
    std::set<tag_t> others;
    for (Face* f : second) {
        if (!f) Throw(core::kErrBadArgument);
        others.insert(f->Tag());
    }
    auto* r = Keep(new EdgeIntersectRule);
    for (Face* f : first) {
        if (!f) Throw(core::kErrBadArgument);
        for (Edge* e : f->GetEdges()) {
            const std::vector<Face*> faces = e->GetFaces();
            const bool meets = std::any_of(faces.begin(), faces.end(), [&](Face* g) {
                // The edge must have a face from the second list other than f itself. Without the
                // first test, a face present in both lists would select all of its own edges.
                return g->Tag() != f->Tag() && others.count(g->Tag()) > 0;
            });
            // An edge can be reached twice, from either side, when both of its faces are in the
            // first list; it is stored once.
            if (meets && std::find(r->objects.begin(), r->objects.end(), e->Tag()) == r->objects.end())
                r->objects.push_back(e->Tag());
        }
    }
    return r;
}

namespace Features {

int EdgeBlendBuilder::AddChainset(ScCollector* collector, const NXString& radius) {
    NX_ENTER_CXX("EdgeBlendBuilder::AddChainset", radius.GetText());
    // A builder takes one chainset: a second call throws and leaves the first in place. The
    // collector is kept by pointer, so its objects are read when Build runs, and the returned
    // index is 0.
    if (!collector || collector_) Throw(core::kErrBadArgument);
    collector_ = collector;
    radius_ = radius;
    return 0;
}

Feature* EdgeBlendBuilder::Build() {
    // The edges are checked before Value is called, so a bad selection throws without leaving a
    // radius expression behind in the part. Without an earlier AddChainset the collector is null
    // and this throws.
    FeatureData f = OnEdges(part_, "BLEND", FeatureRecipe::Kind::kBlend, collector_);
    f.recipe.expressions = {Value(part_, radius_)};
    return NXOpen::Commit(part_, std::move(f));
}

Feature* ChamferBuilder::Build() {
    // Refuses the offset and angle option, and offset methods other than along the faces, before
    // anything is created in the part.
    if (option_ == ChamferOptionOffsetAndAngle || method_ != OffsetMethodEdgesAlongFaces)
        Throw(core::kErrBadArgument);
    FeatureData f = OnEdges(part_, "CHAMFER", FeatureRecipe::Kind::kChamfer, collector_);
    const Tag first = Value(part_, first_);
    // The recipe gets two offsets in either case. Unless two offsets were chosen, both entries are
    // the same expression, so changing it changes both sides together.
    f.recipe.expressions = {first, option_ == ChamferOptionTwoOffsets ? Value(part_, second_) : first};
    return NXOpen::Commit(part_, std::move(f));
}

// The sections are made in the part together with the builder, so they can be filled before Build
// reads their tags.
RuledBuilder::RuledBuilder(tag_t part)
    : Builder(part), first_(SectionCollection(part).CreateSection()),
      second_(SectionCollection(part).CreateSection()), alignment_(SectionCollection(part).CreateSection()) {}

Feature* RuledBuilder::Build() {
    // A section can be deleted between construction and Build, while its wrapper still returns the
    // tag; the check catches that and a tag of the wrong type.
    Throw(Check(first_->Tag(), kTypeSection));
    Throw(Check(second_->Tag(), kTypeSection));
    FeatureData f;
    f.type = "RULED";
    // A ruled feature starts a body of its own, so unlike the blend and chamfer it names no
    // target.
    f.boolean = kBoolCreate;
    f.recipe.kind = FeatureRecipe::Kind::kRuled;
    f.recipe.section = first_->Tag();
    f.recipe.section2 = second_->Tag();
    return NXOpen::Commit(part_, std::move(f));
}

Feature* BooleanBuilder::Build() {
    // Exactly one tool body is accepted; none or several throw.
    if (!target_ || !tools_ || tools_->objects.size() != 1) Throw(core::kErrBadArgument);
    const Tag target = target_->Tag(), tool = tools_->objects.front();
    Throw(Check(target, kTypeSolid));
    Throw(Check(tool, kTypeSolid));
    // Both must be whole bodies of this part, not faces or edges, and must differ, since a body
    // cannot be combined with itself.
    if (!Get(target).Is<BodyData>() || !Get(tool).Is<BodyData>() || Get(target).part != part_ ||
        Get(tool).part != part_ || target == tool)
        Throw(core::kErrBadArgument);
    int boolean = kBoolUnite;
    const char* type = "UNITE";
    if (operation_ == Feature::BooleanTypeSubtract) boolean = kBoolSubtract, type = "SUBTRACT";
    if (operation_ == Feature::BooleanTypeIntersect) boolean = kBoolIntersect, type = "INTERSECT";
    if (operation_ == Feature::BooleanTypeCreate) Throw(core::kErrBadArgument);
    // Tried first, so that a boolean the kernel refuses leaves both bodies as they were.
    if (Evaluating()) {
        const nxopen::geom::BooleanOp op = boolean == kBoolSubtract    ? nxopen::geom::BooleanOp::kSubtract
                                           : boolean == kBoolIntersect ? nxopen::geom::BooleanOp::kIntersect
                                                                       : nxopen::geom::BooleanOp::kUnite;
        // Only success or failure of the trial counts; its shape is dropped, and AbsorbBody below
        // makes the actual change. The kernel's own message goes into the exception.
        const auto tried = nxopen::geom::Boolean(op, BodyShape(target), BodyShape(tool));
        if (!tried.Ok()) throw NXException(core::kErrKernel, tried.error.message);
    }
    std::vector<Tag> parents;
    // Collected before AbsorbBody, while the tool is still a separate body that can be asked for
    // its features. They become the parents of the new feature, which records what it was built
    // from.
    for (Tag f : FeaturesOf(tool))
        parents.push_back(f);
    Throw(AbsorbBody(tool, target, boolean));
    FeatureData f;
    f.type = type;
    f.parents = std::move(parents);
    // Added directly and not through Commit as the other builders do: the bodies are already
    // combined, and the feature carries no recipe.
    return As<Feature>(AddFeature(part_, std::move(f)));
}

// The four factories hand existing on untested, so NewBuilder alone decides what happens when it
// is not null.
EdgeBlendBuilder* FeatureCollection::CreateEdgeBlendBuilder(Feature* existing) {
    return NewBuilder<EdgeBlendBuilder>(part_, existing, "FeatureCollection::CreateEdgeBlendBuilder");
}
ChamferBuilder* FeatureCollection::CreateChamferBuilder(Feature* existing) {
    return NewBuilder<ChamferBuilder>(part_, existing, "FeatureCollection::CreateChamferBuilder");
}
RuledBuilder* FeatureCollection::CreateRuledBuilder(Feature* existing) {
    return NewBuilder<RuledBuilder>(part_, existing, "FeatureCollection::CreateRuledBuilder");
}
BooleanBuilder* FeatureCollection::CreateBooleanBuilderUsingCollector(Feature* existing) {
    return NewBuilder<BooleanBuilder>(part_, existing,
                                      "FeatureCollection::CreateBooleanBuilderUsingCollector");
}

} // namespace Features
} // namespace NXOpen

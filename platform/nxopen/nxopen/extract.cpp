// The extract feature: the copied shape is kept by the feature, as an imported body is.
#include "platform/nxopen/nxopen/extract.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/wrap.h"

namespace NXOpen {

namespace Features {

ExtractFaceBuilder::ExtractFaceBuilder(tag_t part) : Builder(part), bodies_(Keep(new ScCollector)) {}

Feature* ExtractFaceBuilder::Build() {
    if (type_ != ExtractTypeBody || associative_) Throw(core::kErrBadArgument);
    if (bodies_->objects.size() != 1) Throw(core::kErrBadArgument);
    const tag_t source = bodies_->objects.front();
    Throw(Check(source, kTypeSolid));
    const Object& body = Get(source);
    if (!body.Is<BodyData>() || body.part != part_) Throw(core::kErrWrongType);
    if (!Evaluating()) Throw(core::kErrNotEvaluated);
    const nxopen::geom::Shape shape = BodyShape(source);
    if (shape.Empty()) Throw(core::kErrKernel);

    FeatureData f;
    f.type = "EXTRACT_BODY";
    f.boolean = kBoolCreate;
    f.recipe.kind = FeatureRecipe::Kind::kImport;
    f.recipe.imported = shape;
    const Display from = body.display;
    const tag_t feature = AddFeature(part_, std::move(f));
    if (inheritDisplay_) {
        Display& to = M().Edit(Get(feature).As<FeatureData>().body).display;
        to.color = from.color;
        to.translucency = from.translucency;
    }
    return As<Feature>(feature);
}

ExtractFaceBuilder* FeatureCollection::CreateExtractFaceBuilder(Feature* existing) {
    return nxopen::cxx::NewBuilder<ExtractFaceBuilder>(part_, existing,
                                                       "FeatureCollection::CreateExtractFaceBuilder");
}

} // namespace Features
} // namespace NXOpen

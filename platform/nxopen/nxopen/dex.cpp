// NXOpen's data exchange through the kernel's readers and writers.
#include "platform/nxopen/nxopen/dex.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/wrap.h"

namespace NXOpen {

using namespace nxopen::model;
using nxopen::cxx::As;
using nxopen::cxx::Keep;
using nxopen::cxx::Throw;
namespace core = nxopen::core;
namespace geom = nxopen::geom;

NXObject* Importer::Commit() {
    NX_ENTER_CXX("Importer::Commit", kind_, input_.str(), output_.str(), settings_.str(),
                 static_cast<int>(to_));
    if (input_.str().empty()) Throw(core::kErrBadArgument);
    if (!Evaluating()) Throw(core::kErrNotEvaluated);
    tag_t part = M().work;
    if (to_ == ImportToNewPart) {
        if (output_.str().empty()) Throw(core::kErrBadArgument);
        part = NewPart(output_.str(), 1);
    }
    Throw(nxopen::model::Check(part, kTypePart));
    const geom::FileKind kinds[] = {geom::FileKind::kStep, geom::FileKind::kIges, geom::FileKind::kStl};
    auto shape = geom::Import(input_.str(), kinds[kind_]);
    if (!shape.Ok()) throw NXException(core::kErrFileRefused, shape.error.message);
    FeatureData f;
    f.type = "UNPARAMETERIZED_FEATURE";
    f.name = "Body";
    f.boolean = kBoolCreate;
    f.recipe.kind = FeatureRecipe::Kind::kImport;
    f.recipe.imported = *shape.value;
    f.recipe.importedFrom = input_.str();
    const tag_t feature = AddFeature(part, std::move(f));
    const tag_t body = Get(feature).As<FeatureData>().body;
    if (layer_ >= 1 && layer_ <= kLayerCount) M().Edit(body).display.layer = layer_;
    bodies_ = {As<Body>(body)};
    return As<NXObject>(body);
}

void Importer::Destroy() {
    nxopen::cxx::Release(this);
}

namespace {
std::vector<geom::Shape> Shapes(const ObjectSelector& selection) {
    std::vector<geom::Shape> out;
    for (NXObject* o : selection.objects_) {
        if (!o) Throw(core::kErrBadArgument);
        Throw(nxopen::model::Check(o->Tag(), kTypeSolid));
        const geom::Shape s = BodyShape(o->Tag());
        if (s.Empty()) Throw(core::kErrNotEvaluated);
        out.push_back(s);
    }
    if (out.empty()) Throw(core::kErrBadArgument);
    return out;
}
} // namespace

NXObject* StlCreator::Commit() {
    NX_ENTER_CXX("StlCreator::Commit", file_.str(), static_cast<int>(type_));
    if (file_.str().empty()) Throw(core::kErrBadArgument);
    if (!geom::ExportStl(Shapes(selection_), file_.str(), type_ == OutputTypeText, tolerance_))
        Throw(core::kErrFileWrite);
    return nullptr;
}

void StlCreator::Destroy() {
    nxopen::cxx::Release(this);
}

NXObject* StepCreator::Commit() {
    NX_ENTER_CXX("StepCreator::Commit", file_.str());
    if (file_.str().empty()) Throw(core::kErrBadArgument);
    if (!geom::ExportStep(Shapes(selection_), file_.str())) Throw(core::kErrFileWrite);
    return nullptr;
}

void StepCreator::Destroy() {
    nxopen::cxx::Release(this);
}

Step214Importer* DexManager::CreateStep214Importer() {
    return Keep(new Step214Importer);
}
IgesImporter* DexManager::CreateIgesImporter() {
    return Keep(new IgesImporter);
}
StlImporter* DexManager::CreateStlImporter() {
    return Keep(new StlImporter);
}
StlCreator* DexManager::CreateStlCreator() {
    return Keep(new StlCreator);
}
StepCreator* DexManager::CreateStepCreator() {
    return Keep(new StepCreator);
}

} // namespace NXOpen

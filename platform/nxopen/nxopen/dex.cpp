// NXOpen's data exchange through the kernel's readers and writers.
#include "platform/nxopen/nxopen/dex.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/wrap.h"

namespace NXOpen {

// Reads the file into one shape and adds it to the part as a single feature without parameters,
// then returns the body that feature made. The target is the work part unless a new part was asked
// for.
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
    // Catches the case of no usable work part as well as a new part that could not be made.
    Throw(nxopen::model::Check(part, kTypePart));
    // The order must match the numbering of kind_, which indexes this array.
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
    // Adding the feature is what creates the body, so the body's tag can be read only afterwards.
    const tag_t feature = AddFeature(part, std::move(f));
    const tag_t body = Get(feature).As<FeatureData>().body;
    // A layer outside 1 to kLayerCount leaves the body on the layer it was given when made.
    if (layer_ >= 1 && layer_ <= kLayerCount) M().Edit(body).display.layer = layer_;
    bodies_ = {As<Body>(body)};
    return As<NXObject>(body);
}

void Importer::Destroy() {
    nxopen::cxx::Release(this);
}

namespace {
// All or nothing: one null, wrong or empty object throws, and so does an empty selection, so the
// writers get at least one shape and none that is empty.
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

// The selection is turned into shapes before the writer is called, so a bad selection throws
// without touching the file. Success returns null, as an export makes no object.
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

// Reads single layers and ranges separated by commas: "1-3,7" sets entries 1, 2, 3 and 7. Entry 0
// is unused, so a layer number is its own index. Empty text, spaces, a falling range such as "5-3"
// and a trailing comma give false, and layers may then be partly filled.
bool ParseLayerMask(const std::string& mask, std::vector<bool>& layers) {
    layers.assign(kLayerCount + 1, false);
    size_t at = 0;
    // Reads at most four digits, which keeps the value from overflowing, and moves the shared
    // position past them.
    auto number = [&](int& value) {
        const size_t from = at;
        value = 0;
        while (at < mask.size() && at - from < 4 && mask[at] >= '0' && mask[at] <= '9')
            value = value * 10 + (mask[at++] - '0');
        return at > from && value >= 1 && value <= kLayerCount;
    };
    if (mask.empty()) return false;
    while (true) {
        int first = 0, last = 0;
        if (!number(first)) return false;
        last = first;
        if (at < mask.size() && mask[at] == '-') {
            ++at;
            if (!number(last) || last < first) return false;
        }
        for (int layer = first; layer <= last; ++layer)
            layers[static_cast<size_t>(layer)] = true;
        if (at == mask.size()) return true;
        // After a comma the loop expects another number, so "1," fails on its next pass.
        if (mask[at++] != ',') return false;
    }
}

NXObject* StepCreator::Commit() {
    NX_ENTER_CXX("StepCreator::Commit", file_.str(), input_.str(), mask_.str(), from_);
    if (file_.str().empty()) Throw(core::kErrBadArgument);
    std::vector<geom::Shape> shapes;
    // The layer mask and the solids filter apply only to an export of a whole part; selected
    // bodies are written as they are.
    if (from_ == ExportFromOptionExistingPart) {
        std::vector<bool> layers;
        if (!ParseLayerMask(mask_.str(), layers)) Throw(core::kErrBadArgument);
        std::string input = input_.str();
        // The four characters of the "@DB/" prefix are cut off before the part is looked up by
        // name.
        if (input.rfind("@DB/", 0) == 0) input = input.substr(4);
        const Tag part = input.empty() ? kNullTag : FindPart(input);
        if (part == kNullTag) Throw(core::kErrNotLoaded);
        for (Tag body : Bodies(part)) {
            const Object& o = Get(body);
            const int layer = o.display.layer;
            // The range test guards the index into layers.
            if (layer < 1 || layer > kLayerCount || !layers[static_cast<size_t>(layer)]) continue;
            const geom::Shape shape = BodyShape(body);
            if (shape.Empty() || (types_.Solids() && geom::KindOf(shape) != geom::BodyKind::kSolid)) continue;
            shapes.push_back(shape);
        }
        // When the filters leave no body, the export fails instead of writing a file without
        // shapes.
        if (shapes.empty()) Throw(core::kErrFileWrite);
    } else {
        shapes = Shapes(selection_);
    }
    if (!geom::ExportStep(shapes, file_.str())) Throw(core::kErrFileWrite);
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

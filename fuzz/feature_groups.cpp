// Feature-group definitions as a document's creation options carry them: every input line
// "key=value" is one setting (the key as written, in any letter case), run against a fresh part
// that holds a template block, three blocks, a datum plane and a port made after it. However the
// definitions read, every group holds live features of the part only, no group holds itself, and
// the template's feature is in no group.
#include "fuzz/meta_fuzz.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/routing.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/geomcore/build3d/buildfinish3d.h"
#include "plugin/geomcore/helpers.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace {

using meta_fuzz::Check;
namespace model = nxopen::model;

// Input lines after the 64th are ignored.
constexpr size_t kMaxLines = 64;

// Commits a cube of edge 5 with its origin at (x, 0, 0) and returns the feature's tag, which
// outlives the destroyed builder.
tag_t Block(NXOpen::Part* part, double x) {
    auto* builder = part->Features()->CreateBlockFeatureBuilder(nullptr);
    builder->SetOriginAndLengths({x, 0, 0}, "5", "5", "5");
    tag_t made = builder->CommitFeature()->Tag();
    builder->Destroy();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    mz_testing::SetMetaTreeApi(meta_fuzz::Store());
    doc.setNode(metaObjectC("PART{NAME{\"F\"}}", 0, 1).getNode(), 1);
    Check(doc.getNode() != nullptr);
    const mDocumentCreationOptionSettingsC settings = getCreationOptions(doc).getSettings();
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0, lines = 0;
    // With <=, the empty line after a final newline counts too: "A=1\n" adds the setting A and
    // then one with an empty key and value. Empty input adds one such setting.
    while (start <= text.size() && lines++ < kMaxLines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // Only the first '=' splits, so "a=b=c" is key "a" with value "b=c". A line without one is
        // all key, with an empty value.
        const size_t equals = line.find('=');
        const mDocumentCreationOptionSettingC setting = settings.add();
        setting.getKeyMember().setValue(mzComStringC::fromUtf8(line.substr(0, equals).c_str()));
        setting.setValue(
            mzComStringC::fromUtf8(equals == std::string::npos ? "" : line.substr(equals + 1).c_str()));
        start = end + 1;
    }

    // Start from an empty model, so that no feature of an earlier input can turn up in a group.
    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(false);
    NXOpen::Session* session = NXOpen::Session::GetSession();
    NXOpen::Part* part = session->Parts()->NewDisplay("groups", NXOpen::BasePart::UnitsMillimeters);
    // Kept apart from the three blocks below, since the last check needs this very tag. The blocks
    // start at x = 10, 20 and 30, clear of each other at 5 long.
    const tag_t templateFeature = Block(part, 0);
    for (int i = 1; i <= 3; ++i)
        Block(part, 10.0 * i);
    auto* plane = part->Features()->CreateDatumPlaneBuilder(nullptr);
    plane->SetOriginAndNormal({0, 0, 20}, {0, 0, 1});
    plane->CommitFeature();
    plane->Destroy();
    part->RouteManager()->FittingPorts()->CreateFittingPort({0, 0, 5}, {0, 0, 1});

    mDocumentCreationOptionSettingsC owned = settings;
    createFeatureGroups(part->Tag(), owned, templateFeature);

    const model::Model& m = nxopen::test::Model();
    // Searches a group and the groups nested in it for a feature. A dead tag or anything but an
    // FSET holds nothing, which ends the descent.
    std::function<bool(model::Tag, model::Tag, int)> holds = [&](model::Tag group, model::Tag feature,
                                                                 int depth) {
        // A loop that does not pass through the feature sought would otherwise recurse without
        // end: looking for C in A, where A holds B and B holds A.
        Check(depth < 1000);
        const model::Object* o = m.Alive(group);
        if (!o || !o->Is<model::FeatureData>() || o->As<model::FeatureData>().type != "FSET") return false;
        for (model::Tag member : o->As<model::FeatureData>().members)
            if (member == feature || holds(member, feature, depth + 1)) return true;
        return false;
    };
    for (model::Tag t : model::Members(part->Tag(), model::kTypeFeature)) {
        const model::Object* o = m.Alive(t);
        if (!o || o->As<model::FeatureData>().type != "FSET") continue;
        // Direct members are enough here, as nested groups are features of the part and get their
        // own turn in the outer loop.
        for (model::Tag member : o->As<model::FeatureData>().members) {
            const model::Object* f = m.Alive(member);
            Check(f && f->type == model::kTypeFeature && f->part == part->Tag());
        }
        // Searching a group for its own tag also finds indirect loops, such as t holding u and u
        // holding t.
        Check(!holds(t, t, 0));
        Check(!holds(t, templateFeature, 0));
    }
    nxopen::test::Reset();
    return 0;
}

// Instances of features: the copies that pattern features and instance sets are made of.
#include "platform/nxopen/model/ops.h"

#include <cmath>
#include <string>

namespace nxopen::model {

int MakeInstances(Tag part, const std::vector<Tag>& features, const std::vector<geom::Matrix4>& transforms,
                  std::vector<Tag>* out, std::string* error) {
    if (int rc = Check(part, kTypePart)) return rc;
    const FeatureData* original = nullptr;
    for (Tag t : features) {
        if (int rc = Check(t, kTypeFeature)) return rc;
        const Object& o = Get(t);
        if (o.part != part) return core::kErrBadArgument;
        const FeatureData& f = o.As<FeatureData>();
        if (f.recipe.kind == FeatureRecipe::Kind::kInstance) return core::kErrBadArgument;
        if (!original && f.body != kNullTag) original = &f;
    }
    if (!original) {
        if (error) *error = "None of the features makes a body to copy";
        return core::kErrBadArgument;
    }
    const int boolean = original->boolean == kBoolCreate ? kBoolUnite : original->boolean;
    const Tag target = original->body;
    std::vector<Tag> made;
    for (const geom::Matrix4& m : transforms) {
        FeatureData f;
        f.type = "INSTANCE";
        // Named after its place in the pattern, the original being 0, as NX names the copies: a
        // component pattern based on a copy reads its base instance from this name.
        f.name = "Instance[" + std::to_string(made.size() + 1) + "]";
        f.parents = features;
        f.boolean = boolean;
        f.target = target;
        f.recipe.kind = FeatureRecipe::Kind::kInstance;
        f.recipe.transform = m;
        const Tag t = AddFeature(part, std::move(f));
        made.push_back(t);
        const FeatureData& result = Get(t).As<FeatureData>();
        if (result.failed) {
            if (error) *error = result.errors.empty() ? "The copy could not be built" : result.errors.front();
            DeleteFeatures(made);
            return core::kErrKernel;
        }
    }
    if (out) *out = std::move(made);
    return 0;
}

geom::Matrix4 RotationAbout(const Vec3& point, const Vec3& axis, double angle) {
    const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const double x = axis[0] / n, y = axis[1] / n, z = axis[2] / n;
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double r[9] = {t * x * x + c,     t * x * y - s * z, t * x * z + s * y,
                         t * x * y + s * z, t * y * y + c,     t * y * z - s * x,
                         t * x * z - s * y, t * y * z + s * x, t * z * z + c};
    geom::Matrix4 m = geom::Identity4();
    for (int i = 0; i < 3; ++i) {
        double moved = 0;
        for (int j = 0; j < 3; ++j) {
            m[i * 4 + j] = r[i * 3 + j];
            moved += r[i * 3 + j] * point[j];
        }
        m[i * 4 + 3] = point[i] - moved;
    }
    return m;
}

geom::Matrix4 Translation(const Vec3& by) {
    geom::Matrix4 m = geom::Identity4();
    m[3] = by[0], m[7] = by[1], m[11] = by[2];
    return m;
}

} // namespace nxopen::model

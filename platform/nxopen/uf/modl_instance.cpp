// Instance sets: a feature of type "CIRCULAR_ISET" or "LINEAR_ISET" whose instances are features of
// their own, and the instances of pattern features.
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf/common.h"

#include <algorithm>
#include <cmath>

using namespace nxopen::uf;

namespace {

// The types whose members list is read as a list of instances. Both queries below rely on this
// test, so a new kind of set has to be added here to be found.
bool HasInstances(const FeatureData& f) {
    return f.type == "CIRCULAR_ISET" || f.type == "LINEAR_ISET" || f.type == "PATTERN_FEATURE";
}

// More positions than any instance set of a real part holds.
constexpr double kMostPositions = 100000;

// The value of an expression text of the part, made as NX makes the set's expressions.
int ValueOf(Tag part, const char* text, const char* unit, double* value) {
    if (!text) return nxopen::core::kErrBadArgument;
    // The text is not parsed here: it becomes an expression of the part, and its evaluated number
    // is read back. An infinite or NaN result is refused, so callers can compute with the value
    // directly.
    Tag e = kNullTag;
    if (int rc = CreateExpression(part, ExprKind::kNumber, text, unit, &e)) return rc;
    *value = Get(e).As<ExpressionData>().number;
    return std::isfinite(*value) ? 0 : nxopen::core::kErrBadArgument;
}

int CountOf(Tag part, const char* text, int* count) {
    double v = 0;
    if (int rc = ValueOf(part, text, "", &v)) return rc;
    // The range is tested before the conversion, so the result fits an int. The small tolerance
    // accepts a whole number that arithmetic has blurred: 2.9999999999 counts as 3, while 2.5 is
    // refused.
    if (v < 1 || v > kMostPositions || std::abs(v - std::round(v)) > 1e-9)
        return nxopen::core::kErrBadArgument;
    *count = static_cast<int>(std::lround(v));
    return 0;
}

// The set over its copies: the original first, then the copies, as UF_MODL_ask_instance answers.
int MakeSet(Tag part, const char* type, const std::vector<Tag>& features,
            const std::vector<geom::Matrix4>& transforms, tag_t* iset) {
    // The copies are made first, so a failure there returns before the set feature is added. The
    // list of features must not be empty, because front is taken below; both callers check that.
    std::vector<Tag> copies;
    if (int rc = MakeInstances(part, features, transforms, &copies, nullptr)) return rc;
    FeatureData set;
    set.type = type;
    set.boolean = kBoolNone;
    // Members hold the first original followed by the copies, while parents hold every original
    // given.
    set.members.push_back(features.front());
    set.members.insert(set.members.end(), copies.begin(), copies.end());
    set.parents = features;
    *iset = AddFeature(part, std::move(set));
    return 0;
}

} // namespace

extern "C" {

int UF_MODL_ask_instance(tag_t feature, uf_list_p_t* instances) {
    NX_ENTER("UF_MODL_ask_instance", feature);
    if (int rc = Check(feature, kTypeFeature)) return rc;
    if (!instances) return nxopen::core::kErrBadArgument;
    const FeatureData& set = Get(feature).As<FeatureData>();
    if (!HasInstances(set)) return nxopen::core::kErrWrongType;
    std::vector<Tag> alive;
    // Members may have been deleted since the set was made, so the dead tags are left out of the
    // answer and the stored list is not changed.
    for (Tag t : set.members)
        if (M().Alive(t)) alive.push_back(t);
    *instances = ListOf(alive);
    return 0;
}

int UF_MODL_ask_instance_iset(tag_t feature, tag_t* iset) {
    NX_ENTER("UF_MODL_ask_instance_iset", feature);
    if (int rc = Check(feature, kTypeFeature)) return rc;
    if (!iset) return nxopen::core::kErrBadArgument;
    *iset = kNullTag;
    // A feature has no link to its set here, so the part's features are searched in order and the
    // first set that holds it wins. If none does, the call still succeeds and the answer is the
    // null tag.
    for (Tag t : Get(Get(feature).part).As<PartData>().features) {
        const Object* o = M().Alive(t);
        if (!o || !HasInstances(o->As<FeatureData>())) continue;
        const FeatureData& set = o->As<FeatureData>();
        const auto holds = [feature](const std::vector<Tag>& list) {
            return std::find(list.begin(), list.end(), feature) != list.end();
        };
        // A pattern feature's original is its parent; an instance set lists it first.
        if (holds(set.members) || (set.type == "PATTERN_FEATURE" && holds(set.parents))) {
            *iset = t;
            return 0;
        }
    }
    return 0;
}

int UF_MODL_create_linear_iset(int method, const char* number_in_x, const char* distance_x,
                               const char* number_in_y, const char* distance_y, uf_list_p_t features,
                               tag_t* iset) {
    NX_ENTER("UF_MODL_create_linear_iset", method, number_in_x ? number_in_x : "",
             distance_x ? distance_x : "", number_in_y ? number_in_y : "", distance_y ? distance_y : "");
    if (!iset || !IsList(features) || method != 0) return nxopen::core::kErrBadArgument;
    *iset = kNullTag;
    Tag part = kNullTag;
    if (int rc = WorkPart(&part)) return rc;
    const std::vector<Tag> list = Items(features);
    if (list.empty()) return nxopen::core::kErrBadArgument;
    int nx = 0, ny = 0;
    double dx = 0, dy = 0;
    if (int rc = CountOf(part, number_in_x, &nx)) return rc;
    if (int rc = CountOf(part, number_in_y, &ny)) return rc;
    if (int rc = ValueOf(part, distance_x, "", &dx)) return rc;
    if (int rc = ValueOf(part, distance_y, "", &dy)) return rc;
    // Each count can be 100000, and their product of 10^10 would overflow an int, so it is formed
    // as a double.
    if (static_cast<double>(nx) * ny > kMostPositions) return nxopen::core::kErrBadArgument;
    const CsysData& wcs = Get(Get(part).As<PartData>().wcs).As<CsysData>();
    // The grid follows the work coordinate system of the part: a[0] to a[2] are its x axis and
    // a[3] to a[5] its y axis.
    const Matrix3& a = wcs.values;
    std::vector<geom::Matrix4> transforms;
    // Position (0, 0) is the original and gets no copy. For 3 by 2 with distances 10 and 5, the
    // five copies stand at (0, 5), (10, 0), (10, 5), (20, 0) and (20, 5). A 1 by 1 grid leaves
    // nothing to copy and is refused below.
    for (int r = 0; r < nx; ++r)
        for (int i = 0; i < ny; ++i)
            if (r != 0 || i != 0)
                transforms.push_back(
                    Translation({r * dx * a[0] + i * dy * a[3], r * dx * a[1] + i * dy * a[4],
                                 r * dx * a[2] + i * dy * a[5]}));
    if (transforms.empty()) return nxopen::core::kErrBadArgument;
    return MakeSet(part, "LINEAR_ISET", list, transforms, iset);
}

int UF_MODL_create_circular_iset(int method, const double origin[3], const double direction[3],
                                 const char* number, const char* angle, uf_list_p_t features, tag_t* iset) {
    NX_ENTER("UF_MODL_create_circular_iset", method, number ? number : "", angle ? angle : "");
    if (!iset || !origin || !direction || !IsList(features) || method != 0)
        return nxopen::core::kErrBadArgument;
    *iset = kNullTag;
    Tag part = kNullTag;
    if (int rc = WorkPart(&part)) return rc;
    const std::vector<Tag> list = Items(features);
    const double length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // The negated comparison also catches a NaN length, and a direction of almost no length gives
    // no usable axis.
    if (list.empty() || !(length > 1e-12) || !std::isfinite(length)) return nxopen::core::kErrBadArgument;
    int n = 0;
    double step = 0;
    if (int rc = CountOf(part, number, &n)) return rc;
    if (int rc = ValueOf(part, angle, "", &step)) return rc;
    std::vector<geom::Matrix4> transforms;
    // The angle is the step between neighbours, in degrees, and the original at j = 0 is skipped.
    // A number of 4 with an angle of 90 makes copies at 90, 180 and 270 degrees.
    for (int j = 1; j < n; ++j)
        transforms.push_back(RotationAbout(In3(origin), In3(direction), j * step * M_PI / 180));
    if (transforms.empty()) return nxopen::core::kErrBadArgument;
    return MakeSet(part, "CIRCULAR_ISET", list, transforms, iset);
}

} // extern "C"

namespace nxopen::test {

// Builds a set straight from existing features without copying geometry. The same list serves as
// members and parents, so UF_MODL_ask_instance and UF_MODL_ask_instance_iset can be run on it.
model::Tag MakeInstanceSet(model::Tag part, const std::string& type,
                           const std::vector<model::Tag>& instances) {
    FeatureData set;
    set.type = type;
    set.boolean = kBoolNone;
    set.members = instances;
    set.parents = instances;
    return AddFeature(part, std::move(set));
}

} // namespace nxopen::test

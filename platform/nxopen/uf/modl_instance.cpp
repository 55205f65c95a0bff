// Instance sets: a feature of type "CIRCULAR_ISET" or "LINEAR_ISET" whose instances are features of
// their own. The session makes them for tests only (there is no creation command here yet).
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf/common.h"

using namespace nxopen::uf;

namespace {

bool IsInstanceSet(const FeatureData& f) {
    return f.type == "CIRCULAR_ISET" || f.type == "LINEAR_ISET";
}

} // namespace

extern "C" {

int UF_MODL_ask_instance(tag_t feature, uf_list_p_t* instances) {
    NX_ENTER("UF_MODL_ask_instance", feature);
    if (int rc = Check(feature, kTypeFeature)) return rc;
    if (!instances) return nxopen::core::kErrBadArgument;
    const FeatureData& set = Get(feature).As<FeatureData>();
    if (!IsInstanceSet(set)) return nxopen::core::kErrWrongType;
    std::vector<Tag> alive;
    for (Tag t : set.members)
        if (M().Alive(t)) alive.push_back(t);
    *instances = ListOf(alive);
    return 0;
}

} // extern "C"

namespace nxopen::test {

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

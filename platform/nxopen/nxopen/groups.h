// NXOpen's groups (UF_GROUP's objects, type 15) and the gateway group builder that names them.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <vector>

namespace NXOpen {

class Group : public DisplayableObject {
public:
    explicit Group(tag_t tag) : DisplayableObject(tag) {}
};

// Opened on an existing group: its name and its members. Nothing is committed here; Destroy ends
// the builder.
class GatewayGroupBuilder {
public:
    GatewayGroupBuilder(tag_t part, tag_t group) : part_(part), group_(group) {}
    // The group's name ("" for an unnamed group).
    NXString GroupName();
    std::vector<NXObject*> GetMembers();
    void Destroy();

private:
    tag_t part_;
    tag_t group_;
};

} // namespace NXOpen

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
    // The list of the objects a new group will hold.
    class ObjectList {
    public:
        bool Add(NXObject* object);
        int Size() const { return static_cast<int>(objects_.size()); }
        std::vector<NXObject*> GetArray() const { return objects_; }

    private:
        std::vector<NXObject*> objects_;
    };
    GatewayGroupBuilder(tag_t part, tag_t group) : part_(part), group_(group) {}
    // The group's name ("" for an unnamed group).
    NXString GroupName();
    std::vector<NXObject*> GetMembers();
    // What a builder without a group makes at its commit: the settings are kept as given.
    void SetActivegroupOption(bool active) { active_ = active; }
    void SetActionType(int action) { action_ = action; }
    void SetGroupDisplayProperties(int properties) { display_ = properties; }
    void SetGroupName(const NXString& name) { name_ = name; }
    ObjectList* ObjectsInGroup() { return &objects_; }
    // A builder without a group makes one in its part, named, holding the listed objects of that
    // part (1600005 for an object of another part or an empty list); a builder of a group changes
    // nothing. The group.
    NXObject* Commit();
    void Destroy();

private:
    tag_t part_;
    tag_t group_;
    bool active_ = false;
    int action_ = 0, display_ = 0;
    NXString name_;
    ObjectList objects_;
};

} // namespace NXOpen

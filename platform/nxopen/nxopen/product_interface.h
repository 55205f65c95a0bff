// NXOpen's product interface of a part: the objects a part publishes for use by other parts. The
// list lives in the session beside the model (not undone, not kept in part files).
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <vector>

namespace NXOpen::ProductInterface {

class ObjectBuilder {
public:
    explicit ObjectBuilder(tag_t part) : part_(part) {}
    // Objects of other parts are refused at the commit.
    void AddProductInterfaceObject(NXObject* object);
    // Adds the objects not published yet, in order.
    NXObject* Commit();
    void Destroy();

private:
    tag_t part_;
    std::vector<tag_t> objects_;
};

class Collection {
public:
    explicit Collection(tag_t part) : part_(part) {}
    ObjectBuilder* CreateObjectBuilderWithBuilderVersion(int version);
    // The published objects that still exist, in the order they were published.
    std::vector<NXObject*> GetProductInterfaceObjects();

private:
    friend class ObjectBuilder;
    tag_t part_;
    std::vector<tag_t> published_;
};

} // namespace NXOpen::ProductInterface

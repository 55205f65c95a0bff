// UF_TAG: handles of objects.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_tag.h"

#include <string>

using namespace nxopen::uf;

extern "C" {

int UF_TAG_ask_handle_of_tag(tag_t object_tag, char** handle) {
    NX_ENTER("UF_TAG_ask_handle_of_tag", object_tag);
    if (!handle) return nxopen::core::kErrBadArgument;
    *handle = nullptr;
    if (int rc = Check(object_tag)) return rc;
    const Object& o = Get(object_tag);
    const Tag part = o.type == kTypePart ? object_tag : o.part;
    const std::string owner =
        part != kNullTag && M().Alive(part) ? Get(part).As<PartData>().name : std::string();
    *handle = nxopen::core::AllocateString(owner + ":" + std::to_string(object_tag));
    return 0;
}

} // extern "C"

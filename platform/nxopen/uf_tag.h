// Tags as texts: the handle of an object names it within the session's parts.
#pragma once

#include "platform/nxopen/uf.h"

extern "C" {

// "<part name>:<tag>" of a live object (a part's handle is its own name and tag); the caller frees
// it with UF_free.
int UF_TAG_ask_handle_of_tag(tag_t object_tag, char** handle);

} // extern "C"

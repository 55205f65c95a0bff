// What the catalog's commands share: neutral documents read from their files, the set of loaded
// parts and closing what a command brought in, and the scripting root's commands.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/cadlink/seams.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace cadlink {

// The neutral model document of the file (its text form, UTF-8). The view is empty when the file
// cannot be read, is larger than the meta tree can hold, or holds no document text.
std::unique_ptr<metaObjectC> documentFromFile(const mzComStringC& fileName);

// Closes every loaded part that is not among those of before (loadedParts() of the helpers),
// whatever its changes: the parts the command loaded or built, and nothing the user had loaded.
void closePartsLoadedSince(const std::set<tag_t>& before);

// The plug-in's module name, the detail of its creation warnings.
mzComStringC moduleName();

// Runs the scripting root's command and gives its results as the caller names them.
std::vector<mzComVariantC> runRootCommand(const char* name, const commandValuesT& parameters = {},
                                          const std::vector<std::string>& results = {});

} // namespace cadlink

// Script dictionaries ("scripting.dictionary") as the plug-in fills them for the catalog's scripts.
#pragma once

#include "plugin/TviaCore/loader/mzcomdsp.h"

#include <cstdint>

namespace TviaCadProxies {

// Empties the holder and makes a new dictionary in it; a dictionary that cannot be made leaves it
// empty, without an error.
void createScriptingDictionary(mzIDispatchC& dictionary);
// The dictionary's "Add" with [key, value]; its answer as an integer, 0 when it gives none.
int32_t dictionaryAdd(const mzIDispatchC& dictionary, const mzComVariantC& key, const mzComVariantC& value);

} // namespace TviaCadProxies

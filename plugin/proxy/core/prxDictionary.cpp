/*
 * Creates script dictionaries and adds pairs to them through late-bound calls, with failure shown
 * as an empty holder or 0.
 */
#include "plugin/proxy/core/prxDictionary.h"

namespace TviaCadProxies {

void createScriptingDictionary(mzIDispatchC& dictionary) {
    dictionary = mzIDispatchC();
    dictionary = mzIDispatchC::create("scripting.dictionary");
}

int32_t dictionaryAdd(const mzIDispatchC& dictionary, const mzComVariantC& key, const mzComVariantC& value) {
    if (!dictionary) return 0;
    mzComVariantArrayC arguments;
    arguments.append(key);
    arguments.append(value);
    int32_t answer = 0;
    // An answer of 0 and a failed conversion look alike to the caller.
    if (dictionary.invokeWith(mzComStringC("Add"), arguments).toInt(answer) != mzStatusOk) return 0;
    return answer;
}

} // namespace TviaCadProxies

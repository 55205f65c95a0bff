#include "libs/geomcore/helpers.h"

#include "TviaCadXchg/TviaCadXchgCallbacks.h"
#include "libs/TviaMetaApi/metaread/metavalues.h"
#include "libs/geomcore/resources/module_resources.h"

NXOpen::NXString Str2NXStr(const mzComStringC& text) {
    return NXOpen::NXString(text.toUtf8());
}

mzComStringC NXStr2Str(const NXOpen::NXString& text) {
    return mzComStringC::fromUtf8(text.GetUTF8Text());
}

mzComStringC utf8ToComString(const char* text) {
    return mzComStringC::fromUtf8(text);
}

mzComStringC zTR(const char* text) {
    // The domain is made anew each time: a string outlives neither the string service that made it
    // nor the core module, which may change while the plug-in runs.
    return mzComStringC::fromUtf8(text).translated(mzComStringC::fromUtf8(moduleTranslationDomain()));
}

mzComStringC formatErrorText(const mzComStringC& message, const char* file, unsigned line) {
    mzComStringC text = zTR("Fehler in ");
    text += mzComStringC::fromUtf8(file ? file : "");
    text += " ,";
    text += zTR("Zeile ");
    text += mzComStringC::number(static_cast<int64_t>(line), 10);
    text += ":\n";
    text += message;
    text += "\n";
    return text;
}

mDocumentCreationOptionsC getCreationOptions(const metaObjectC& document) {
    return mDocumentCreationOptionsC(document.getChild("CREAOPTS"), 0);
}

double getDesignUnitBase(const metaObjectC& document) {
    return metaObjDoubleC(document.getChild("DESIGNUNITBASE"), 0).getValue();
}

bool fireCreationEvent(const mzComStringC& code, metaTreePtrT node, tag_t, mzComPtrT<mzIException>& holder) {
    const mzIDispatchC system;
    mzComVariantC result;
    const mzComVariantC nothing(static_cast<mzIUnknown*>(nullptr));
    // The callback empties its exception slot first; without code nothing runs, and the caller's
    // holder stays as it was.
    mzComPtrT<mzIException> raised;
    const bool answer = TviaCadXchg::executeCallback(code, node, system, result, nothing, raised);
    if (code.length() > 0) holder = raised;
    return answer;
}

#include "plugin/meta/auxiliary/objnames.h"

#include "platform/win32/time.h"
#include "plugin/TviaMetaApi/metaread/metabindata.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace {

std::atomic<uint32_t> g_uniqueCounter{0};

// The clock name's digits with the counter last, for names that must be cut.
mzComStringC ClockName(uint32_t counter, uint32_t seconds, int32_t length) {
    const std::string full =
        std::string(kGeneratedNamePrefix) + std::to_string(counter) + "_" + std::to_string(seconds);
    if (length < 0 || static_cast<int32_t>(full.size()) <= length) return mzComStringC(full.c_str());
    return fitGeneratedName(
        mzComStringC(
            (std::string(kGeneratedNamePrefix) + std::to_string(seconds) + std::to_string(counter)).c_str()),
        length);
}

mzComStringC Stripped(const mzComStringC& name) {
    std::u16string kept = name.toStdWString();
    for (size_t i = kept.size(); i-- > 0;) {
        const mzComCharC c(kept[i]);
        if (!c.isLetter() && !c.isDigit()) kept.erase(i, 1);
    }
    return mzComStringC(kept.data(), static_cast<int32_t>(kept.size()));
}

} // namespace

mzComStringC fitGeneratedName(const mzComStringC& name, int32_t length) {
    if (length < 1) length = 1;
    if (name.length() <= length) return name;
    const int32_t prefix = static_cast<int32_t>(sizeof(kGeneratedNamePrefix) - 1);
    const mzComStringC digits = name.startsWith(mzComStringC(kGeneratedNamePrefix)) ? name.mid(prefix) : name;
    if (length <= prefix) return digits.right(length);
    mzComStringC fitted(kGeneratedNamePrefix);
    fitted += digits.right(length - prefix);
    return fitted;
}

mzComStringC makeCrcName(const mzComStringC& text) {
    const std::string bytes = text.toUtf8();
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uInt>(bytes.size()));
    return mzComStringC("VLT_%1").arg(static_cast<uint32_t>(crc), 10, 10, mzComCharC('0'));
}

mzComStringC getShortNameMember(const metaObjectVirtualDataBaseC& view) {
    return metaObjStrC(view.getChild("SHORTNAME"), 0).getValue();
}

mzComStringC makeUniqueName() {
    const uint32_t counter = ++g_uniqueCounter;
    return ClockName(counter, platform_time32(), -1);
}

mzComStringC makeDigestName(metaTreePtrT node, int32_t length) {
    if (!node) return mzComStringC();
    const mzComStringC text = metaObjectC(node, 0).toText(1, 0);
    if (text.length() == 0) return mzComStringC();
    return meta_detail::frameworkDigest(text, length);
}

mzComStringC shortenName(const mzComStringC& name, metaTreePtrT node, int32_t length) {
    if (name.length() < length) return name;
    const mzComStringC stripped = Stripped(name);
    if (stripped.length() >= kMinStrippedNameLength && stripped.length() < length) return stripped;
    if (node) {
        // The framework's digest is its own: it is used only when it keeps to the limit.
        const mzComStringC digest = makeDigestName(node, length);
        if (digest.length() > 0 && digest.length() <= std::max(length, 1)) return digest;
    }
    return fitGeneratedName(makeCrcName(name), length);
}

mzComStringC shortenNameWithoutNode(const mzComStringC& name, int32_t length) {
    return shortenName(name, nullptr, length);
}

mzComStringC makeShortName(const metaObjectVirtualDataBaseC& view, int32_t length) {
    if (length < 0) length = kDefaultShortNameLength;
    const mzComStringC shortName = getShortNameMember(view);
    if (shortName.length() > 0) return shortenName(shortName, view.getNode(), length);
    const mzComStringC digest = makeDigestName(view.getNode(), length);
    if (digest.length() > 0 && digest.length() <= std::max(length, 1)) return digest;
    const uint32_t counter = ++g_uniqueCounter;
    return ClockName(counter, platform_time32(), length);
}

mzComStringC getNameLimited(const metaObjectVirtualDataBaseC& view, int32_t maxLength) {
    const mzComStringC name = view.getNameValue();
    if (name.length() == 0 || (maxLength != -1 && name.length() > maxLength))
        return makeShortName(view, maxLength);
    return name;
}

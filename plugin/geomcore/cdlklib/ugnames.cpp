/*
 * Maps free text to the restricted character sets and lengths used for names. The functions work
 * on a UTF-16 copy, so lengths count UTF-16 units, and go back through FromWide. They keep no
 * state; the connection-point name builds on the compact name and also reads the point's
 * container.
 */
#include "plugin/geomcore/cdlklib/ugnames.h"

#include "plugin/geomcore/helpers.h"

#include <string>

namespace {

constexpr int32_t kObjectNameMax = 127;
constexpr size_t kCompactNameMax = 384;

bool IsAsciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

mzComStringC FromWide(const std::u16string& text) {
    return mzComStringC(text.c_str(), static_cast<int32_t>(text.size()));
}

} // namespace

NXOpen::NXString nxValidObjectName(mzComStringC name) {
    std::u16string text = name.toStdWString();
    for (char16_t& c : text)
        if (std::u16string_view(u"@*!?:<>|`").find(c) != std::u16string_view::npos) c = u'_';
    // The cut comes before the trim, so a blank left at position 127 goes too and the result has
    // 126 characters.
    return Str2NXStr(FromWide(text).left(kObjectNameMax).trimmed());
}

mzComStringC nxValidIdentifier(const mzComStringC& text) {
    std::u16string out = text.toStdWString();
    for (char16_t& c : out)
        if (!IsAsciiAlnum(c)) c = u'_';
    return FromWide(out);
}

mzComStringC nxCompactName(const mzComStringC& text) {
    std::u16string out;
    for (char16_t c : text.toStdWString())
        if (IsAsciiAlnum(c)) out.push_back(c);
    // Going backwards keeps the positions still to be visited valid after an erase. The size is
    // checked again each time, so 386 characters lose just their last two lower-case letters.
    for (size_t i = out.size(); i-- > 0 && out.size() > kCompactNameMax;)
        if (out[i] >= u'a' && out[i] <= u'z') out.erase(i, 1);
    // Reached with too many characters only when upper-case letters and digits alone exceed the
    // limit.
    if (out.size() > kCompactNameMax) out.resize(kCompactNameMax);
    return FromWide(out);
}

mzComStringC makeConnPointName(const m3dConnPointC& point) {
    const mzComStringC name = point.getNameValue().toUpper();
    // Shorter names are returned uncompacted. "CONNECTION_POINT_LEFT_A" with index 2 becomes
    // "CONNECTIONPOINTLEF_2"; the index keeps points apart whose first 18 characters agree.
    if (name.length() < 20) return name;
    int32_t index = -1;
    const m3dConnectionsC container = point.getConnections();
    for (int32_t i = 0; container.getNode() && i < container.countConnPoints(); ++i)
        if (container.getConnPoint(i).getNode() == point.getNode()) {
            index = i;
            break;
        }
    return nxCompactName(name).left(18) + "_" + mzComStringC::number(index);
}

mzComStringC trimRight(mzComStringC text) {
    std::u16string out = text.toStdWString();
    while (!out.empty() && (out.back() == u' ' || out.back() == u'\t'))
        out.pop_back();
    return FromWide(out);
}

/*
 * Gives the drawing style values an order and an equality, and supplies the font description that
 * new fonts start from. Snaps and part lists compare field by field as tuples, fonts as a flat run
 * of bytes. The fields are listed by hand, so a new one takes part in a comparison only once it is
 * added there. The default font is put together on first use and copied into each font the
 * constructor here builds.
 */
#include "engine/wrappers/drawing_styles.h"

#include "engine/wrappers/wrapper_helpers.h"
#include "platform/user32/user32.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

// A std::string must not be built from a null pointer. Null and "" become the same text and so
// compare equal.
std::string Text(const char* text) {
    return text ? std::string(text) : std::string();
}

// The font as flat bytes, field by field, without the padding the compiler may leave.
std::array<BYTE, 96> FontBytes(const qppFont& font) {
    // Starts as zeros, so bytes that no field fills are equal in all fonts. The sizes put below
    // must add up to no more than the array holds.
    std::array<BYTE, 96> out{};
    size_t at = 0;
    const auto put = [&](const void* p, size_t n) {
        std::memcpy(out.data() + at, p, n);
        at += n;
    };
    const LOGFONTA& d = font.description;
    put(&font.version, 1);
    put(&d.lfHeight, 4);
    put(&d.lfWidth, 4);
    put(&d.lfEscapement, 4);
    put(&d.lfOrientation, 4);
    put(&d.lfWeight, 4);
    for (const BYTE* b : {&d.lfItalic, &d.lfUnderline, &d.lfStrikeOut, &d.lfCharSet, &d.lfOutPrecision,
                          &d.lfClipPrecision, &d.lfQuality, &d.lfPitchAndFamily})
        put(b, 1);
    put(d.lfFaceName, sizeof d.lfFaceName);
    put(&font.byte1, 1);
    put(&font.byte2, 1);
    put(font.numbers, sizeof font.numbers);
    put(&font.value, 4);
    put(&font.last, 1);
    return out;
}

} // namespace

bool qppSnap::operator()(const qppSnap& a, const qppSnap& b) const {
    return std::tie(a.settings[0], a.settings[1], a.settings[2], a.settings[3], a.value, a.flag, a.angle,
                    a.version) < std::tie(b.settings[0], b.settings[1], b.settings[2], b.settings[3], b.value,
                                          b.flag, b.angle, b.version);
}

bool operator==(const qppSnap& a, const qppSnap& b) {
    // Equal means that neither sorts before the other, which keeps equality in step with the
    // order. The object called serves only as the comparator.
    return !a(a, b) && !a(b, a);
}

qppPartList::qppPartList(BYTE first, BYTE second, const char* name, const char* text2, const char* text3,
                         const char* text4, const char* text5, const char* text6, BYTE third, BYTE valueFlag,
                         double value, const char* text7, const char* text8, BYTE fourth, BYTE last)
    : first(first), second(second), third(third),
      fourth(fourth), texts{Text(name), Text(text2), Text(text3), Text(text4), Text(text5), Text(text6)},
      valueFlag(valueFlag), value(value), text7(Text(text7)), text8(Text(text8)), last(last) {}

std::weak_ordering Compare(const qppPartList& a, const qppPartList& b) {
    const auto key = [](const qppPartList& p) {
        return std::tie(p.valueFlag, p.third, p.first, p.second, p.texts[0], p.texts[1], p.texts[3],
                        p.texts[4], p.texts[5], p.texts[2], p.last, p.fourth);
    };
    // valueFlag is part of the key, so beyond this line both flags are equal and testing a's is
    // enough.
    if (const auto c = key(a) <=> key(b); c != 0) return c;
    // The value counts only when flagged. Two lists with the flag off, values 1 and 2 and all else
    // equal are equivalent though not identical, hence the weak ordering.
    if (a.valueFlag) {
        if (a.value < b.value) return std::weak_ordering::less;
        if (b.value < a.value) return std::weak_ordering::greater;
    }
    return std::tie(a.text7, a.text8) <=> std::tie(b.text7, b.text8);
}

// The first argument goes to numbers[3] and the last to numbers[2].
qppFont::qppFont(float fourth, int32_t value, float third) : value(value) {
    description = DefaultFontDescription();
    numbers[2] = third;
    numbers[3] = fourth;
}

void qppFont::SetFaceName(const char* face) {
    // The whole field is cleared because CompareBytes also sees the bytes behind the terminator;
    // remains of a longer name would make equal fonts differ. face must not point into this same
    // field.
    std::memset(description.lfFaceName, 0, sizeof description.lfFaceName);
    if (face == nullptr) return;
    const size_t n = strnlen(face, sizeof description.lfFaceName - 1);
    std::memcpy(description.lfFaceName, face, n);
}

// An order for sorting, not by size: integers are stored low byte first, so a height of 256 (00
// 01) sorts before 1 (01 00).
int CompareBytes(const qppFont& a, const qppFont& b) {
    const auto x = FontBytes(a), y = FontBytes(b);
    return std::memcmp(x.data(), y.data(), x.size());
}

const LOGFONTA& DefaultFontDescription() {
    static const LOGFONTA description = [] {
        LOGFONTA lf{};
        // The result is not tested: if the call fails, lf keeps its zeros and the fields below are
        // still set.
        SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0);
        lf.lfHeight = -11;
        lf.lfWeight = 400;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        lf.lfPitchAndFamily = 34;
        // The face as a terminated name with zero bytes after it.
        char face[LF_FACESIZE] = {};
        const std::string resource = LoadResourceString(2124);
        // Without the string resource the system's face name stays. It then lies in lf itself, and
        // the detour through face avoids copying the field onto itself.
        const char* from = resource.empty() ? lf.lfFaceName : resource.c_str();
        std::memcpy(face, from, strnlen(from, LF_FACESIZE - 1));
        std::memcpy(lf.lfFaceName, face, sizeof face);
        return lf;
    }();
    return description;
}

/*
 * Orders and compares snap settings and fonts, and builds the font description that new fonts
 * start from. Snaps compare field by field, while fonts are flattened into a byte array and
 * compared as raw memory. That makes every byte of a font count, so SetFaceName and the default
 * description both clear the bytes behind the face name.
 */
#include "api/wrappers/drawing_styles.h"

#include "api/wrappers/wrapper_helpers.h"
#include "platform/user32/user32.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

// The font as flat bytes, field by field, without the padding the compiler may leave.
std::array<BYTE, 96> FontBytes(const qppFont& font) {
    // The fields fill 84 bytes: 1 + 20 + 8 + 32 for the version and description, then 2 + 16 + 4 +
    // 1. The other 12 stay zero. put does not check the bound, so added fields must fit into that
    // rest.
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
    // All 32 bytes go in, including those after the terminator.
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

// Derived from the ordering, so equality and the snap table cannot disagree. Here a serves merely
// as the comparator object.
bool operator==(const qppSnap& a, const qppSnap& b) {
    return !a(a, b) && !a(b, a);
}

qppFont::qppFont(float fourth, int32_t value, float third) : value(value) {
    description = DefaultFontDescription();
    numbers[2] = third;
    numbers[3] = fourth;
}

void qppFont::SetFaceName(const char* face) {
    // face must not point into this same array, which is emptied before it is read.
    std::memset(description.lfFaceName, 0, sizeof description.lfFaceName);
    if (face == nullptr) return;
    const size_t n = strnlen(face, sizeof description.lfFaceName - 1);
    std::memcpy(description.lfFaceName, face, n);
}

// The sign gives a consistent order, not a numeric one: integers are stored low byte first, so a
// value of 256 sorts before 1.
int CompareBytes(const qppFont& a, const qppFont& b) {
    const auto x = FontBytes(a), y = FontBytes(b);
    return std::memcmp(x.data(), y.data(), x.size());
}

const LOGFONTA& DefaultFontDescription() {
    static const LOGFONTA description = [] {
        LOGFONTA lf{};
        // lf starts zeroed, so a failed query leaves an empty face. The assignments below override
        // some fields; others, such as italic and quality, keep the system's setting.
        SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0);
        lf.lfHeight = -11;
        lf.lfWeight = 400;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        lf.lfPitchAndFamily = 34;
        // The face as a terminated name with zero bytes after it.
        char face[LF_FACESIZE] = {};
        const std::string resource = LoadResourceString(2124);
        const char* from = resource.empty() ? lf.lfFaceName : resource.c_str();
        // Goes through a separate buffer because from may point at lf.lfFaceName itself. Copying
        // all of face back then wipes leftovers behind the terminator.
        std::memcpy(face, from, strnlen(from, LF_FACESIZE - 1));
        std::memcpy(lf.lfFaceName, face, sizeof face);
        return lf;
    }();
    return description;
}

/*
 * Turns a placement matrix into slash-separated text and back; the parser fills a local array and
 * writes the caller's matrix only after the sixteenth number has passed its checks.
 */
#include "player/control/object_text.h"

#include "player/control/text_outputs.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace player {

std::string PositionText(const D3DXMATRIX& matrix) {
    const float* m = &matrix._11;
    return FormatC("%e/%e/%e/%e/%e/%e/%e/%e/%e/%e/%e/%e/%e/%e/%e/%e", m[0], m[1], m[2], m[3], m[4], m[5],
                   m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
}

bool ParsePositionText(const std::string& text, D3DXMATRIX* matrix) {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    // strtod_l stops at an embedded null, so text behind one would otherwise go unnoticed.
    if (!c || text.find('\0') != std::string::npos) return false;
    float elements[16];
    const char* at = text.c_str();
    for (int i = 0; i < 16; ++i) {
        char* end = nullptr;
        const double value = strtod_l(at, &end, c);
        // The limit is the largest float, so the cast below can't overflow.
        if (end == at || !std::isfinite(value) || std::fabs(value) > 3.4028234663852886e38) return false;
        elements[i] = static_cast<float>(value);
        if (i == 15) {
            if (*end != '\0') return false;
        } else if (*end != '/') {
            return false;
        }
        at = end + 1;
    }
    *matrix = D3DXMATRIX(elements);
    return true;
}

} // namespace player

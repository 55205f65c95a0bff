// The position text scripts give ObjectSetPositionFromString: any bytes. A text that reads gives a
// matrix of finite numbers whose own text reads back to the same matrix; one that does not read
// leaves the matrix as it was.
#include "player/control/object_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    D3DXMATRIX matrix;
    std::memset(&matrix, 0x5A, sizeof matrix);
    D3DXMATRIX untouched = matrix;
    if (!player::ParsePositionText(text, &matrix)) {
        if (std::memcmp(&matrix, &untouched, sizeof matrix) != 0) abort();
        return 0;
    }
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite((&matrix._11)[i])) abort();
    D3DXMATRIX again;
    if (!player::ParsePositionText(player::PositionText(matrix), &again)) abort();
    for (int i = 0; i < 16; ++i) {
        const float a = (&matrix._11)[i], b = (&again._11)[i];
        if (std::fabs(a - b) > std::fabs(a) * 1e-6f + 1e-37f) abort();
    }
    return 0;
}

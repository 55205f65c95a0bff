// Materials pasted from the clipboard, which any process may fill: the first two bytes give the
// length of a plain text (taken without a terminator, up to the data's end), the rest is placed
// under the material format. A paste must never read past either block, and a pasted display text
// is at most 1023 bytes.
#include "api/wrappers/material_transfer.h"
#include "engine/render/all_globals.h"
#include "platform/com/hglobal.h"
#include "platform/user32/user32.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

void Put(UINT format, const uint8_t* bytes, size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return;
    if (size) std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
    if (!SetClipboardData(format, memory)) GlobalFree(memory);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = InitEngine(nullptr) == S_OK;
    if (!started || size < 2 || size > 0x100000) return 0;
    const size_t textSize = std::min<size_t>(data[0] | (size_t{data[1]} << 8), size - 2);
    if (!OpenClipboard(nullptr)) return 0;
    EmptyClipboard();
    if (textSize) Put(CF_TEXT, data + 2, textSize);
    Put(qornvis::MaterialClipboardFormat(), data + 2 + textSize, size - 2 - textSize);
    CloseClipboard();
    const qornvis::qvhMaterialWrapper pasted = qornvis::PasteFromClipboard();
    if (pasted.IsValid()) {
        const std::string text =
            qornvis::CXFPHelperTemplate<qornvis::qvhMaterialWrapper>(pasted).GetDisplayText();
        if (text.size() > qornvis::kMaxPastedDisplayText) __builtin_trap();
        // What was pasted copies again.
        if (!pasted.CopyToClipboard()) __builtin_trap();
    }
    return 0;
}

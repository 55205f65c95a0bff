// Menus, accelerators, icons, cursors and bitmaps made from resources, and the system's cursors and
// icons. Every reader checks the resource's bytes before it uses them.
#include "platform/gdi/dib.h"
#include "platform/testing/seams.h"
#include "platform/user32/dialog_template.h"
#include "platform/user32/window_table.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using platform::base::ByteCursor;
using platform::base::ShortRead;
using platform::user32::ReadTemplateText;

// The most bytes the menu parser may read when LoadMenuIndirectA gets a pointer that lies in no
// known resource, so that its real length can't be had.
constexpr size_t kUnknownTemplateBound = 64 * 1024;
// Both item readers recurse once for each popup level, so this bounds the stack a template can
// use. The top level is depth 0; an item list at depth 33 fails the whole menu.
constexpr int kMaxMenuDepth = 32;

// The items of one level of a classic template, up to the one marked MF_END.
bool ClassicItems(ByteCursor& in, HMENU menu, int depth) {
    if (depth > kMaxMenuDepth) return false;
    for (;;) {
        WORD flags;
        if (!in.U16(&flags)) return false;
        std::string text;
        // A popup entry has no id word. Its text follows the flags at once, then come the items of
        // its own level, which the recursive call reads up to their own end mark.
        if (flags & MF_POPUP) {
            if (!ReadTemplateText(in, &text)) return false;
            HMENU sub = CreatePopupMenu();
            // A submenu belongs to its parent only once it is appended, so on failure it is
            // destroyed here by hand. The menus above it are left to the callers, and
            // MenuFromTemplate destroys the root.
            if (!ClassicItems(in, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            // MF_END has the same value, 0x80, as MF_HILITE, so it must come out of the flags
            // before AppendMenuA sees them, or the last item of a level would ask to be
            // highlighted.
            AppendMenuA(menu, (flags & ~(MF_END | MF_POPUP)) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                        text.c_str());
        } else {
            WORD id;
            if (!in.U16(&id) || !ReadTemplateText(in, &text)) return false;
            // Flags 0x80, id 0 and an empty string make a separator that also ends its level; any
            // other flag, an id or a text makes an ordinary item.
            if (!id && text.empty() && !(flags & ~MF_END))
                AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            else
                AppendMenuA(menu, flags & ~MF_END & ~MF_POPUP, id, text.c_str());
        }
        if (flags & MF_END) return true;
    }
}

// Moves to the next multiple of four, counted from the start of the cursor's data and not from a
// memory address. At offset 6 the pad is (4 - 2) % 4 = 2; at offset 8 the outer % 4 turns 4 into
// 0.
bool Align4(ByteCursor& in) {
    const size_t pad = (4 - in.Offset() % 4) % 4;
    return in.Skip(pad);
}

// Works level by level like ClassicItems, but type, state and id are full DWORDs ahead of the
// flags, and every item has an id, popups included. In the flags 0x01 marks a popup and 0x80 the
// last item of the level.
bool ExtendedItems(ByteCursor& in, HMENU menu, int depth) {
    if (depth > kMaxMenuDepth) return false;
    for (;;) {
        DWORD type, state, id;
        WORD flags;
        std::string text;
        if (!in.U32(&type) || !in.U32(&state) || !in.U32(&id) || !in.U16(&flags) ||
            !ReadTemplateText(in, &text))
            return false;
        if (!Align4(in)) return false;
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
        info.fType = type;
        info.fState = state;
        info.wID = id;
        // This points into text and copies nothing here, so text must live unchanged until
        // InsertMenuItemA below. The recursion in between has a text of its own.
        info.dwTypeData = text.data();
        if (flags & 0x01) { // a popup: its help id, then its items
            DWORD help;
            if (!in.U32(&help)) return false;
            HMENU sub = CreatePopupMenu();
            if (!ExtendedItems(in, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = sub;
        }
        // Inserting by position at -1 appends, which keeps the template's order. A submenu is
        // already filled by the time it is attached.
        InsertMenuItemA(menu, static_cast<UINT>(-1), TRUE, &info);
        if (flags & 0x80) return true;
    }
}

// The size is written only when the resource is found, so callers test the pointer first. The
// bytes belong to the module: they are read in place and not freed.
const uint8_t* ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type, DWORD* size) {
    HRSRC r = FindResourceA(instance, name, type);
    if (!r) return nullptr;
    *size = SizeofResource(instance, r);
    return static_cast<const uint8_t*>(LockResource(LoadResource(instance, r)));
}

// --- Images

struct Decoded {
    // Row 0 is the top row of the picture, and pixel (x, y) is element y * width + x of both
    // vectors, which have the same length.
    LONG width = 0, height = 0;
    std::vector<uint32_t> argb; // top-down
    std::vector<uint8_t> mask;  // icons: 1 = transparent
    // True only if some pixel of a 32-bit image has a nonzero top byte. An image with that byte 0
    // throughout is taken as opaque; read as alpha, it would vanish.
    bool hasAlpha = false;
};

// A packed DIB: BITMAPINFOHEADER, colour table, pixels (and, for icons, the AND mask after them,
// with the height counted twice).
bool DecodeDib(const uint8_t* data, size_t size, bool icon, Decoded* out) {
    ByteCursor in(data, size, ShortRead::kFail);
    BITMAPINFOHEADER h{};
    if (!platform::gdi::ReadBitmapInfoHeader(in, &h)) return false;
    // The upper bound is what keeps size - tableAt below from wrapping round.
    if (h.biSize < 40 || h.biSize > size) return false;
    // Widened before it is negated, because the negative of the lowest LONG doesn't fit in a LONG.
    const int64_t fullHeight = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    const int64_t height = icon ? fullHeight / 2 : fullHeight;
    const bool topDown = h.biHeight < 0 && !icon;
    const WORD bits = h.biBitCount;
    // Bounding both sides also bounds the products below: 4096 by 4096 pixels of 32 bits are 64
    // MiB.
    if (h.biWidth <= 0 || height <= 0 || h.biWidth > 4096 || height > 4096) return false;
    if (h.biCompression != BI_RGB || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    size_t colours = 0;
    // A count of 0, or one as large as the depth allows, means a full table. At 4 bits, biClrUsed
    // 0 gives 16 colours and biClrUsed 10 gives 10.
    if (bits <= 8) colours = h.biClrUsed && h.biClrUsed < (1u << bits) ? h.biClrUsed : (1u << bits);
    const size_t tableAt = h.biSize;
    if (colours * 4 > size - tableAt) return false;
    const uint8_t* table = data + tableAt;
    const size_t pixelsAt = tableAt + colours * 4;
    const size_t stride = platform::gdi::DibStride(static_cast<size_t>(h.biWidth), bits);
    const size_t maskStride = platform::gdi::DibStride(static_cast<size_t>(h.biWidth), 1);
    const size_t pixelBytes = stride * static_cast<size_t>(height);
    const size_t maskBytes = icon ? maskStride * static_cast<size_t>(height) : 0;
    // Each part is compared with what the parts before it leave over, so the order of the tests
    // matters: every subtraction relies on the test to its left.
    if (pixelsAt > size || pixelBytes > size - pixelsAt || maskBytes > size - pixelsAt - pixelBytes)
        return false;
    out->width = h.biWidth;
    out->height = static_cast<LONG>(height);
    out->argb.assign(static_cast<size_t>(h.biWidth) * static_cast<size_t>(height), 0);
    out->mask.assign(out->argb.size(), 0);
    for (int64_t row = 0; row < height; ++row) {
        // Rows are stored from the bottom up unless the height was negative: in an image 32 rows
        // high, stored row 0 becomes y = 31.
        const int64_t y = topDown ? row : height - 1 - row;
        const uint8_t* src = data + pixelsAt + static_cast<size_t>(row) * stride;
        for (LONG x = 0; x < h.biWidth; ++x) {
            uint32_t v = 0;
            if (bits == 32) {
                v = platform::base::LoadU32(src + 4 * x);
                if (v >> 24) out->hasAlpha = true;
            } else if (bits == 24) {
                v = 0xFF000000u |
                    static_cast<uint32_t>(src[3 * x] | (src[3 * x + 1] << 8) | (src[3 * x + 2] << 16));
            } else {
                const size_t bit = static_cast<size_t>(x) * bits;
                // Leftmost pixels sit in the high bits. At 4 bits, x = 3 gives bit 12, so byte 1
                // is shifted by 8 - 4 - 4 = 0 and its low half is the index.
                const unsigned index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A short table may not cover each index the pixels can hold; such a pixel stays 0
                // instead of reading past the table.
                if (index < colours)
                    v = 0xFF000000u | static_cast<uint32_t>(table[4 * index] | (table[4 * index + 1] << 8) |
                                                            (table[4 * index + 2] << 16));
            }
            out->argb[static_cast<size_t>(y) * h.biWidth + x] = v;
        }
        if (icon) {
            const uint8_t* m = data + pixelsAt + pixelBytes + static_cast<size_t>(row) * maskStride;
            for (LONG x = 0; x < h.biWidth; ++x)
                out->mask[static_cast<size_t>(y) * h.biWidth + x] = (m[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    if (bits != 32) out->hasAlpha = false;
    return true;
}

// Without alpha the top byte is cleared, so the 0xFF that DecodeDib puts on palette and 24-bit
// pixels doesn't reach the bitmap. The caller owns the result.
HBITMAP MakeBitmap(const Decoded& d, bool alpha) {
    std::vector<uint32_t> px(d.argb.size());
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = alpha ? d.argb[i] : (d.argb[i] & 0xFFFFFF);
    // Device bitmaps of 32 bits are stored top-down, one DWORD a pixel.
    return CreateBitmap(d.width, d.height, 1, 32, px.data());
}

HICON IconFrom(const Decoded& d, bool isIcon, POINT hotspot) {
    HBITMAP color = MakeBitmap(d, d.hasAlpha);
    // CreateBitmap wants rows padded to whole WORDs, unlike a DIB's DWORDs: a width of 16 takes 2
    // bytes a row and a width of 17 takes 4.
    std::vector<uint8_t> maskBits(static_cast<size_t>((d.width + 15) / 16 * 2) * d.height, 0);
    const size_t stride = static_cast<size_t>((d.width + 15) / 16 * 2);
    for (LONG y = 0; y < d.height; ++y)
        for (LONG x = 0; x < d.width; ++x)
            if (d.mask[static_cast<size_t>(y) * d.width + x] ||
                (d.hasAlpha && (d.argb[static_cast<size_t>(y) * d.width + x] >> 24) == 0))
                maskBits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    HBITMAP mask = CreateBitmap(d.width, d.height, 1, 1, maskBits.data());
    ICONINFO info{isIcon ? TRUE : FALSE, static_cast<DWORD>(hotspot.x), static_cast<DWORD>(hotspot.y), mask,
                  color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies of the two bitmaps, so these are still ours to
    // delete, whether or not it succeeded.
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

// A group resource: the entry closest to the wanted size, and its image's id.
bool PickFromGroup(const uint8_t* data, DWORD size, bool icon, int want, WORD* id) {
    ByteCursor in(data, size, ShortRead::kFail);
    WORD reserved, type, count;
    if (!in.U16(&reserved) || !in.U16(&type) || !in.U16(&count)) return false;
    // An entry takes 14 bytes in both layouts, so a count the remaining bytes can't hold is
    // refused before the loop.
    if (reserved != 0 || type != (icon ? 1 : 2) || count == 0 || count > in.Remaining() / 14) return false;
    int best = -1;
    for (WORD i = 0; i < count; ++i) {
        int width;
        WORD entryId;
        if (icon) {
            BYTE w, h, colours, r;
            WORD planes, bits;
            DWORD bytes;
            if (!in.U8(&w) || !in.U8(&h) || !in.U8(&colours) || !in.U8(&r) || !in.U16(&planes) ||
                !in.U16(&bits) || !in.U32(&bytes) || !in.U16(&entryId))
                return false;
            // The width is one byte here, and 0 stands for 256.
            width = w ? w : 256;
        } else {
            WORD w, h, planes, bits;
            DWORD bytes;
            if (!in.U16(&w) || !in.U16(&h) || !in.U16(&planes) || !in.U16(&bits) || !in.U32(&bytes) ||
                !in.U16(&entryId))
                return false;
            width = w;
        }
        // Only widths are compared, and a tie keeps the earlier entry: with 32 wanted, 16 followed
        // by 48 stays at 16, since both are 16 away.
        if (best < 0 || std::abs(width - want) < std::abs(best - want)) {
            best = width;
            *id = entryId;
        }
    }
    return true;
}

// Takes two lookups: the group names the image's id, and that id finds the image itself. The
// picture keeps its stored size; the wanted size only steers the choice.
HICON FromGroup(HINSTANCE instance, LPCSTR name, bool icon, int want) {
    DWORD size = 0;
    const uint8_t* group = ResourceBytes(instance, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR, &size);
    WORD id = 0;
    if (!group || !PickFromGroup(group, size, icon, want, &id)) return nullptr;
    const uint8_t* image = ResourceBytes(instance, MAKEINTRESOURCEA(id), icon ? RT_ICON : RT_CURSOR, &size);
    if (!image) return nullptr;
    return CreateIconFromResourceEx(image, size, icon ? TRUE : FALSE, 0x00030000, 0, 0, 0);
}

// --- The system's cursors and icons: drawn once, shared, never destroyed.

HICON SystemImage(WORD id, bool cursor) {
    static std::map<std::pair<WORD, bool>, HICON> made;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // The lock is held while drawing, so two threads can't both make the same image. A creation
    // that fails leaves the slot null, and the next call tries again.
    auto& slot = made[{id, cursor}];
    if (slot) return slot;
    Decoded d;
    d.width = d.height = 32;
    d.argb.assign(32 * 32, 0xFF000000u);
    d.mask.assign(32 * 32, 1);
    // Drawing a pixel also clears its mask, so whatever is not drawn stays transparent.
    const auto set = [&](int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < 32 && y < 32) {
            d.argb[static_cast<size_t>(y) * 32 + x] = c;
            d.mask[static_cast<size_t>(y) * 32 + x] = 0;
        }
    };
    POINT hot{0, 0};
    if (cursor && id == 32512) { // the arrow: a black outline filled white
        // Row y reaches to x = y / 2 + y / 4: row 8 ends at 6, and row 15, drawn all black, at 10.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x <= y / 2 + y / 4 && x < 11; ++x)
                set(x, y, (x == 0 || x == y / 2 + y / 4 || y == 15) ? 0xFF000000u : 0xFFFFFFFFu);
    } else if (cursor) { // the others: a cross of two strokes around the hot spot
        hot = {15, 15};
        for (int i = 4; i < 27; ++i) {
            set(i, 15, 0xFF000000u);
            set(15, i, 0xFF000000u);
        }
    } else { // icons: a framed square in the highlight colour
        for (int y = 2; y < 30; ++y)
            for (int x = 2; x < 30; ++x)
                set(x, y, (x == 2 || y == 2 || x == 29 || y == 29) ? 0xFF000000u : 0xFF0078D7u);
    }
    slot = IconFrom(d, !cursor, hot);
    return slot;
}

} // namespace

// Builds the whole menu or none, and the caller owns it. A version other than 0 or 1 leaves ok
// false.
HMENU MenuFromTemplate(const uint8_t* data, size_t size) {
    ByteCursor in(data, size, ShortRead::kFail);
    WORD version, offset;
    if (!in.U16(&version) || !in.U16(&offset)) return nullptr;
    HMENU menu = CreateMenu();
    bool ok = false;
    if (version == 0) {
        ok = in.Skip(offset) && ClassicItems(in, menu, 0);
    } else if (version == 1) {
        // The extended header: offset counts from after the version and offset words.
        ok = offset >= 4 && in.Seek(4 + static_cast<size_t>(offset)) && ExtendedItems(in, menu, 0);
    }
    if (!ok) {
        // This also destroys the submenus already attached to the menu.
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

HMENU LoadMenuIndirectA(const void* menuTemplate) {
    if (!menuTemplate) return nullptr;
    const uint8_t* begin = nullptr;
    size_t size = 0;
    const auto* p = static_cast<const uint8_t*>(menuTemplate);
    // The pointer may lie inside a resource, so the bound is what remains from there: 40 bytes
    // into a resource of 200 leaves 160.
    if (platform::win32::ResourceExtent(p, &begin, &size))
        return MenuFromTemplate(p, size - static_cast<size_t>(p - begin));
    return MenuFromTemplate(p, kUnknownTemplateBound);
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    DWORD size = 0;
    const uint8_t* data = ResourceBytes(instance, name, RT_MENU, &size);
    if (!data) return nullptr;
    return MenuFromTemplate(data, size);
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
    DWORD size = 0;
    const uint8_t* data = ResourceBytes(instance, name, RT_ACCELERATOR, &size);
    if (!data) return nullptr;
    ByteCursor in(data, size, ShortRead::kFail);
    std::vector<ACCEL> entries;
    for (;;) {
        WORD flags, key, cmd, pad;
        // A table that runs out before an entry marked 0x80 is refused whole. The marked entry
        // itself counts, so the list handed on is never empty.
        if (!in.U16(&flags) || !in.U16(&key) || !in.U16(&cmd) || !in.U16(&pad)) return nullptr;
        entries.push_back({static_cast<BYTE>(flags & 0x7F), key, cmd});
        if (flags & 0x80) break;
    }
    return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

// The two size arguments and the flags have no names and no effect here. A cursor's bits start
// with its hot spot as two words, and the DIB follows.
HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD version, int, int, UINT) {
    if (!bits || version != 0x00030000) return nullptr;
    POINT hot{0, 0};
    if (!icon) {
        ByteCursor in(bits, size, ShortRead::kFail);
        WORD hx, hy;
        if (!in.U16(&hx) || !in.U16(&hy)) return nullptr;
        hot = {hx, hy};
        bits += 4;
        // Can't wrap: the two reads above have shown that at least 4 bytes are there.
        size -= 4;
    }
    Decoded d;
    // Cursors are decoded as icons too, since their DIB also carries an AND mask and a doubled
    // height.
    if (!DecodeDib(bits, size, true, &d)) return nullptr;
    return IconFrom(d, icon != FALSE, hot);
}

HICON CreateIconFromResource(const BYTE* bits, DWORD size, BOOL icon, DWORD version) {
    return CreateIconFromResourceEx(bits, size, icon, version, 0, 0, 0);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    // With no instance, an integer name means a shared system image; the other path makes a new
    // icon on each call.
    if (!instance && IS_INTRESOURCE(name))
        return SystemImage(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)), false);
    return FromGroup(instance, name, true, GetSystemMetrics(SM_CXICON));
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (!instance && IS_INTRESOURCE(name)) {
        const WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
        if (id < 32512 || id > 32651) return nullptr;
        return SystemImage(id, true);
    }
    return FromGroup(instance, name, false, GetSystemMetrics(SM_CXCURSOR));
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    DWORD size = 0;
    const uint8_t* data = ResourceBytes(instance, name, RT_BITMAP, &size);
    Decoded d;
    if (!data || !DecodeDib(data, size, false, &d)) return nullptr;
    return MakeBitmap(d, d.hasAlpha);
}

// For icons and cursors, cx chooses the closest entry of the group and doesn't scale it; cx 0
// means the system's size. Integer names without an instance go to LoadIconA or LoadCursorA and so
// give the shared handles.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    if (flags & LR_LOADFROMFILE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    switch (type) {
    case IMAGE_BITMAP:
        return LoadBitmapA(instance, name);
    case IMAGE_ICON:
        if (!instance && IS_INTRESOURCE(name)) return LoadIconA(nullptr, name);
        return FromGroup(instance, name, true, cx ? cx : GetSystemMetrics(SM_CXICON));
    case IMAGE_CURSOR:
        if (!instance && IS_INTRESOURCE(name)) return LoadCursorA(nullptr, name);
        return FromGroup(instance, name, false, cx ? cx : GetSystemMetrics(SM_CXCURSOR));
    default:
        (void)cy;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

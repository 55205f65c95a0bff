/*
 * Turns a toolbar description stored as 16-bit words into a QFToolbarResource. LoadToolbarResource
 * finds and locks the bytes, and ParseToolbarResource walks them from front to back: a 16-word
 * head, an optional 3-word extension, a zero-terminated background list, then typed records up to
 * the end. The first word of a record is its type, which RecordSize turns into a length; that
 * length is checked against the words left before AddRecord reads the fields. An unknown type ends
 * the parse with false, since its length is not known and it cannot be skipped.
 */
#include "framework/controls/toolbar/toolbar_resource.h"

#include "framework/app/qf_winapp.h"
#include "platform/gdi/draw.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

namespace {

constexpr char kToolbarType[] = "QFTOOLBAR";

// The words of a record, read from its start; every read lies inside the checked record size.
class Words {
public:
    Words(const uint16_t* w) : w_(w) {}
    // Widened without a sign: 0xFFFF reads as 65535, not -1.
    uint32_t operator[](size_t i) const { return w_[i]; }
    // High word first: the words 0x0001, 0x0002 give 0x00010002.
    uint32_t Long(size_t i) const { return (uint32_t{w_[i]} << 16) | w_[i + 1]; }
    RECT Rect(size_t i) const {
        return {static_cast<LONG>(w_[i]), static_cast<LONG>(w_[i + 1]), static_cast<LONG>(w_[i + 2]),
                static_cast<LONG>(w_[i + 3])};
    }
    // The offset word packs x into its low byte and y into its high byte, so 0x0503 gives x 3 and
    // y 5. The image id is in a word of its own, hence the two indexes.
    QFToolbarResource::PlacedEntry Placed(size_t offset, size_t image) const {
        return {w_[image], w_[offset] & 0xFFu, uint32_t{w_[offset]} >> 8};
    }

private:
    // Not owned: the words must outlive this view.
    const uint16_t* w_;
};

// With system set, two is a GetSysColor index and not a colour. COLORREF holds red in its lowest
// byte, so the channels are reordered and alpha is set to opaque: 0x00332211 becomes 0xFF112233.
uint32_t Argb(uint32_t two, bool system) {
    if (!system) return two;
    const COLORREF c = GetSysColor(static_cast<int>(two));
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Length in words, type word included; 0 means an unknown type. It must cover the last word
// AddRecord reads for the type: for 60002 ItemTail starts at word 22 and ends at word 37, hence
// 38.
size_t RecordSize(uint16_t type) {
    switch (type) {
    case 0:
    case 60000:
    case 60001:
        return 23;
    case 4:
    case 60002:
    case 60003:
    case 60004:
    case 60005:
        return 38;
    case 1:
    case 2:
    case 3:
        return 11;
    case 8:
    case 5:
        return 13;
    case 6:
        return 10;
    case 7:
        return 18;
    default:
        return 0;
    }
}

// The group is coded in the record type itself, not in a field. The short and the long item layout
// share the bits: 60001 and 60003 both give 1, while types 0 and 4 belong to no group.
uint8_t GroupBits(uint16_t type) {
    switch (type) {
    case 60001:
    case 60003:
        return 1;
    case 60000:
    case 60002:
        return 2;
    case 60005:
        return 4;
    case 60004:
        return 8;
    default:
        return 0;
    }
}

// Text rectangle, pressed offset, hit rectangle, flags, mode mask, feature key and index, from
// word at on.
void ItemTail(const Words& w, size_t at, QFToolbarResource::Item* item) {
    item->text = w.Rect(at);
    // Signed bytes, unlike the rectangles, so a pressed item can shift left or up: a low byte of
    // 0xFF gives -1.
    item->pressedDx = static_cast<int8_t>(w[at + 4] & 0xFF);
    item->pressedDy = static_cast<int8_t>(w[at + 4] >> 8);
    item->hit = w.Rect(at + 5);
    item->flags = w.Long(at + 9);
    item->modeMask = w.Long(at + 11);
    item->featureKey = w.Long(at + 13);
    item->featureIndex = static_cast<uint8_t>(w[at + 15] & 0xFF);
}

// The caller must have checked that RecordSize(type) words are there. Word 0 is the type, so
// fields start at word 1. Records are appended, which keeps each list in resource order.
void AddRecord(uint16_t type, const Words& w, QFToolbarResource* out) {
    switch (type) {
    case 0:
    case 60000:
    case 60001: {
        QFToolbarResource::Item item;
        item.command = w[1];
        // The short layout names three images, for slots 7, 0 and 4; the other slots keep image 0,
        // and the offsets stay 0.
        item.states[7].image = w[2];
        item.states[0].image = w[3];
        item.states[4].image = w[4];
        item.x = w[5];
        item.y = w[6];
        ItemTail(w, 7, &item);
        item.groupBits = GroupBits(type);
        out->items.push_back(item);
        break;
    }
    case 4:
    case 60002:
    case 60003:
    case 60004:
    case 60005: {
        QFToolbarResource::Item item;
        item.command = w[1];
        item.stateImageSet = w[2];
        item.placedImageSet = w[3];
        // Offsets are in words 4 to 11 and images in words 12 to 19, so slot 3 is built from words
        // 7 and 15.
        for (size_t i = 0; i < 8; ++i)
            item.states[i] = w.Placed(4 + i, 12 + i);
        item.x = w[20];
        item.y = w[21];
        ItemTail(w, 22, &item);
        item.groupBits = GroupBits(type);
        out->items.push_back(item);
        break;
    }
    case 1:
    case 8: {
        QFToolbarResource::Control c;
        c.id = w[1];
        c.rect = w.Rect(2);
        // Type 8 has two extra words, the minimum size, after the rectangle. They push the
        // remaining fields back by 2: the mode mask is at word 6 for type 1 and at word 8 for type
        // 8.
        const size_t shift = type == 8 ? 2 : 0;
        if (type == 8) {
            c.minWidth = w[6];
            c.minHeight = w[7];
            c.flags = 2;
        }
        c.modeMask = w.Long(6 + shift);
        c.kept32 = w.Long(8 + shift);
        c.kept16 = w[10 + shift];
        out->controls.push_back(c);
        break;
    }
    case 2:
    case 3: {
        QFToolbarResource::Image image;
        image.id = w[1];
        image.rect = w.Rect(2);
        image.modeMask = w.Long(6);
        image.kept32 = w.Long(8);
        image.kept16 = w[10];
        image.imageFlags = type == 3 ? 1 : 0;
        out->images.push_back(image);
        break;
    }
    case 5: {
        QFToolbarResource::Gradient g;
        g.mode = w[1];
        // Bit 0 makes the start colour a system colour index, bit 1 the end colour, independently
        // of each other.
        const uint32_t colourFlags = w[2];
        for (size_t i = 0; i < 4; ++i)
            g.insets[i] = w[3 + i];
        g.startColor = Argb(w.Long(7), (colourFlags & 1) != 0);
        g.endColor = Argb(w.Long(9), (colourFlags & 2) != 0);
        g.modeMask = w.Long(11);
        out->gradients.push_back(g);
        break;
    }
    case 6: {
        QFToolbarResource::StateImageSet set;
        set.id = w[1];
        for (size_t i = 0; i < 8; ++i)
            set.images[i] = w[2 + i];
        out->stateImageSets.push_back(set);
        break;
    }
    case 7: {
        QFToolbarResource::PlacedImageSet set;
        set.id = w[1];
        for (size_t i = 0; i < 8; ++i)
            set.entries[i] = w.Placed(2 + i, 10 + i);
        out->placedImageSets.push_back(set);
        break;
    }
    default:
        break;
    }
}

// The resource's bytes through the application's finder (the skin library first), else the MFC
// resource chain; null when there is none.
const uint16_t* FindWords(uint32_t id, size_t* count) {
    *count = 0;
    HMODULE module = nullptr;
    HRSRC resource = nullptr;
    LPCSTR name = MAKEINTRESOURCEA(static_cast<WORD>(id));
    // MAKEINTRESOURCE keeps 16 bits, so without this test id 0x10005 would find resource 5.
    if (id == 0 || id > 0xFFFF) return nullptr;
    // Both branches set module together with the resource, because LoadResource and SizeofResource
    // need the module the handle was found in.
    if (CQFWinApp* app = GetQFApp()) {
        resource = app->FindAppResource(id, kToolbarType, &module);
    } else {
        module = AfxFindResourceHandle(name, kToolbarType);
        resource = FindResourceA(module, name, kToolbarType);
    }
    if (!resource) return nullptr;
    HGLOBAL data = LoadResource(module, resource);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) return nullptr;
    *count = SizeofResource(module, resource) / 2;
    // Halving the size drops an odd last byte: 33 bytes count as 16 words. The pointer leads into
    // the loaded module and is valid while that stays loaded, so nothing is freed.
    return static_cast<const uint16_t*>(bytes);
}

} // namespace

void QFToolbarResource::Clear() {
    *this = QFToolbarResource();
}

bool ParseToolbarResource(const uint16_t* words, size_t count, QFToolbarResource* out) {
    // Cleared before the first check, so earlier content is gone even when the words are refused.
    out->Clear();
    if (!words || count < 16) return false;
    const Words head(words);
    out->toolbarFlags = head.Long(0);
    out->fontFace[0] = head[2];
    out->textColor[0] = RGB(head[3] & 0xFF, head[4] & 0xFF, head[5] & 0xFF);
    out->fontWeight[0] = head[6];
    out->fontFace[1] = head[7];
    out->textColor[1] = RGB(head[8] & 0xFF, head[9] & 0xFF, head[10] & 0xFF);
    out->fontWeight[1] = head[11];
    out->value = head.Long(12);
    out->featureKey = head.Long(14);
    size_t at = 16;
    bool extended = false;
    // 0xFFFF in word 16 marks the extended form, and must be followed by 1 and the orientation. A
    // plain background list therefore cannot start with image id 0xFFFF.
    if (count > 16 && words[16] == 0xFFFF) {
        if (count < 19 || words[17] != 1) return false;
        out->orientation = words[18];
        // A resource may end right after its head, at 16 words or at 19 in the extended form. If
        // it goes on, the background list needs its 0 word, even when it is empty.
        if (count == 19) return true;
        extended = true;
        at = 19;
    } else if (count == 16) {
        return true;
    }
    // Backgrounds up to the 0 word; an entry needs one word after it at least.
    const size_t entry = extended ? 5 : 3;
    for (;;) {
        if (at >= count) return false;
        if (words[at] == 0) {
            ++at;
            break;
        }
        if (count - at < entry + 1) return false;
        const Words w(words + at);
        QFToolbarResource::Background b;
        b.mainImage = w[0];
        if (extended) {
            b.firstTileImage = w[1];
            b.endCapImage = w[2];
            b.modeMask = w.Long(3);
        } else {
            // The plain entry is an image and a mask; the tile and end cap images stay 0.
            b.modeMask = w.Long(1);
        }
        out->backgrounds.push_back(b);
        at += entry;
    }
    while (at < count) {
        const uint16_t type = words[at];
        const size_t size = RecordSize(type);
        // The loop condition keeps count - at from wrapping below zero. Refusing size 0 also
        // guarantees progress, as at would otherwise stand still.
        if (size == 0 || count - at < size) return false;
        AddRecord(type, Words(words + at), out);
        at += size;
    }
    return true;
}

// When the resource is not found, out keeps its old content; once found, it is cleared even if
// parsing then fails.
bool LoadToolbarResource(uint32_t id, QFToolbarResource* out) {
    size_t count = 0;
    const uint16_t* words = FindWords(id, &count);
    if (!words) return false;
    return ParseToolbarResource(words, count, out);
}

// The words are not parsed, so true does not promise that LoadToolbarResource succeeds.
bool HasToolbarResource(uint32_t id) {
    size_t count = 0;
    return FindWords(id, &count) != nullptr && count > 0;
}

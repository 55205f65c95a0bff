// The dialog template reader.
#include "platform/user32/dialog_template.h"

#include "platform/win32/utf16.h"

namespace platform::user32 {
namespace {

using platform::base::ByteCursor;

// Templates hold at most this many characters in one string and this many items; real ones hold
// far fewer, so more means damage.
constexpr size_t kMaxText = 32768;

// Appends UTF-16 units up to the terminating zero.
bool WideText(ByteCursor& in, std::u16string* w) {
    // Fails when the input ends before a zero unit. Units already in the string count towards the
    // limit, and since the zero is tested first, a string of exactly kMaxText units still passes.
    for (;;) {
        WORD c;
        if (!in.U16(&c)) return false;
        if (!c) return true;
        if (w->size() >= kMaxText) return false;
        *w += static_cast<char16_t>(c);
    }
}

// The first unit selects the form: zero means no name, 0xFFFF means an ordinal follows, and other
// values begin a text. The units 0xFFFF, 0x0080 thus give ordinal 0x80 and no text.
bool Name(ByteCursor& in, TemplateName* out) {
    WORD first;
    if (!in.U16(&first)) return false;
    *out = TemplateName{};
    if (first == 0) return true;
    out->present = true;
    if (first == 0xFFFF) return in.U16(&out->ordinal);
    // The first unit was read already; it may be half of a surrogate pair.
    std::u16string w(1, static_cast<char16_t>(first));
    if (!WideText(in, &w)) return false;
    out->text = platform::win32::wide::ToUtf8(w);
    return true;
}

bool Align(ByteCursor& in) {
    // Offsets count from the start of the template: offset 18 needs 2 bytes of padding, and at 20
    // the outer remainder turns 4 into 0. When fewer bytes than the padding remain, nothing is
    // skipped, and an item read from there fails on its first 32-bit field.
    const size_t pad = (4 - in.Offset() % 4) % 4;
    return pad <= in.Remaining() ? in.Skip(pad) : true; // the last item may end unaligned
}

} // namespace

bool ReadTemplateText(ByteCursor& in, std::string* out) {
    std::u16string w;
    if (!WideText(in, &w)) return false;
    *out = platform::win32::wide::ToUtf8(w);
    return true;
}

// The result is built in a local and moved out at the end, so after a failure the caller holds an
// empty template, never a partly read one.
bool ReadDialogTemplate(const uint8_t* data, size_t size, DialogTemplate* out) {
    *out = DialogTemplate{};
    if (!data) return false;
    ByteCursor in(data, size);
    WORD version, signature;
    if (!in.U16(&version) || !in.U16(&signature)) return false;
    DialogTemplate t;
    WORD count = 0;
    // The extended form is recognised by these two words. In the classic form they are the low and
    // high halves of the style: 0x00C0 and 0x80C8 make 0x80C800C0.
    t.extended = version == 1 && signature == 0xFFFF;
    if (t.extended) {
        if (!in.U32(&t.helpId) || !in.U32(&t.exStyle) || !in.U32(&t.style)) return false;
    } else {
        // The classic form starts with the style.
        t.style = static_cast<DWORD>(version) | (static_cast<DWORD>(signature) << 16);
        if (!in.U32(&t.exStyle)) return false;
    }
    if (!in.U16(&count) || !in.I16(&t.x) || !in.I16(&t.y) || !in.I16(&t.cx) || !in.I16(&t.cy)) return false;
    if (!Name(in, &t.menu) || !Name(in, &t.windowClass) || !ReadTemplateText(in, &t.title)) return false;
    constexpr DWORD kSetFont = 0x40, kShellFont = 0x48;
    // The font fields are in the data just when the style says so. Reading them otherwise, or
    // skipping them when present, would shift everything after them.
    if ((t.style & kSetFont) || (t.style & kShellFont) == kShellFont) {
        t.hasFont = true;
        if (!in.U16(&t.pointSize)) return false;
        if (t.extended && (!in.U16(&t.weight) || !in.U8(&t.italic) || !in.U8(&t.charset))) return false;
        if (!ReadTemplateText(in, &t.face)) return false;
    }
    // Every item takes at least 18 bytes, so a count beyond what remains is damage.
    if (count > in.Remaining() / 18 + 1) return false;
    // Reserving comes after the count check, so a damaged count can't ask for far more items than
    // the data could hold. With 36 bytes left, at most 3 pass; the reads below catch the remaining
    // shortage.
    t.items.reserve(count);
    for (WORD i = 0; i < count; ++i) {
        if (!Align(in)) return false;
        DialogItemTemplate item;
        // The extended form puts exStyle before style, the classic form the other way round.
        if (t.extended) {
            if (!in.U32(&item.helpId) || !in.U32(&item.exStyle) || !in.U32(&item.style)) return false;
        } else if (!in.U32(&item.style) || !in.U32(&item.exStyle)) {
            return false;
        }
        if (!in.I16(&item.x) || !in.I16(&item.y) || !in.I16(&item.cx) || !in.I16(&item.cy)) return false;
        if (t.extended) {
            if (!in.U32(&item.id)) return false;
        } else {
            WORD id;
            if (!in.U16(&id)) return false;
            item.id = id;
        }
        if (!Name(in, &item.windowClass) || !Name(in, &item.title)) return false;
        WORD extra;
        if (!in.U16(&extra)) return false;
        const uint8_t* bytes = nullptr;
        if (!in.Span(extra, &bytes)) return false;
        // Span yields a pointer into the caller's data, so the bytes are copied and the template
        // can outlive that buffer.
        item.creationData.assign(bytes, bytes + extra);
        t.items.push_back(std::move(item));
    }
    *out = std::move(t);
    return true;
}

DialogTemplate SystemDialogFrame(const std::string& title, DWORD style, int cx, int cy) {
    DialogTemplate t;
    // The caller's style bits are added to the fixed ones and can't remove them. DS_SETFONT goes
    // with hasFont and the font fields below.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | style;
    t.title = title;
    t.hasFont = true;
    t.pointSize = 8;
    t.weight = FW_NORMAL;
    t.face = "MS Shell Dlg";
    t.cx = static_cast<int16_t>(cx);
    t.cy = static_cast<int16_t>(cy);
    return t;
}

// The class is given by ordinal, not by name. Title is marked present even for empty text, whereas
// a title read from data as a lone zero is marked absent.
DialogItemTemplate StandardItem(int id, WORD windowClass, DWORD style, const std::string& text, int x, int y,
                                int cx, int cy) {
    DialogItemTemplate i;
    i.id = static_cast<DWORD>(id);
    i.style = WS_CHILD | WS_VISIBLE | style;
    i.windowClass.present = true;
    i.windowClass.ordinal = windowClass;
    i.title.present = true;
    i.title.text = text;
    i.x = static_cast<int16_t>(x);
    i.y = static_cast<int16_t>(y);
    i.cx = static_cast<int16_t>(cx);
    i.cy = static_cast<int16_t>(cy);
    return i;
}

} // namespace platform::user32

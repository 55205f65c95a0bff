// The bodies of the resources the parser reads: toolbars, features, string tables, menus,
// accelerators, icons and cursors, and dialogs.
#include "tools/rescomp/feature_text.h"
#include "tools/rescomp/script_binary.h"
#include "tools/rescomp/script_parser.h"
#include "tools/rescomp/toolbar_text.h"

#include "platform/win32/utf16.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace rescomp {

// Reads all statements first and encodes them together. The tokens in "at" run parallel to the
// statements, so the index EncodeToolbar reports as failed leads back to a script line.
std::vector<uint8_t> Parser::ToolbarBody() {
    std::vector<ToolbarStatement> statements;
    std::vector<Token> at;
    auto isKeyword = [&] { return tok_.kind == Kind::Name && IsToolbarKeyword(Upper(tok_.text)); };
    while (!End()) {
        if (tok_.kind == Kind::End) Fail(tok_, "END missing");
        if (!isKeyword()) Fail(tok_, "expected a keyword of a toolbar description");
        at.push_back(tok_);
        statements.push_back({Upper(tok_.text), {}});
        Advance();
        // A keyword or the end of the body right after a keyword means a statement without values;
        // calling Expression there would try to read that word as a number.
        if (isKeyword() || IsWord("END") || IsPunct("}")) continue;
        for (;;) {
            statements.back().values.push_back(Expression());
            if (!IsPunct(",")) break;
            Advance();
        }
    }
    std::vector<uint16_t> words;
    std::string error;
    size_t failed = 0;
    // With no statement at all there is no token to index, so the error goes to the current one.
    if (!EncodeToolbar(statements, &words, &error, &failed)) Fail(at.empty() ? tok_ : at[failed], error);
    std::vector<uint8_t> data;
    for (uint16_t w : words)
        AppendU16(data, w);
    return data;
}

// Builds a list of records in script order. Masks are collected in one open record, which is
// closed by the next FEATURES, by a layout statement or by the end of the body.
std::vector<uint8_t> Parser::FeatureBody() {
    std::vector<FeatureRecord> records;
    std::unique_ptr<MaskPayload> masks;
    // Closes the open masks record, if there is one, by moving its bytes into the list. The reset
    // leaves no record open, so a MASK after a layout statement needs a new FEATURES.
    auto flush = [&] {
        if (masks) records.push_back({0x5A, std::move(masks->bytes)});
        masks.reset();
    };
    auto value = [&](long long low, long long high, const char* what) {
        // Copied before Expression moves on, so that a range error points at the start of the
        // value.
        const Token at = tok_;
        const long long v = Expression();
        if (v < low || v > high) Fail(at, std::string(what) + " is out of range");
        return v;
    };
    while (!End()) {
        if (tok_.kind == Kind::End) Fail(tok_, "END missing");
        const Token at = tok_;
        if (IsWord("FEATURES")) {
            Advance();
            flush();
            masks = std::make_unique<MaskPayload>(
                static_cast<int32_t>(value(0, 0x7FFFFFFF, "the highest feature number")));
        } else if (IsWord("MASK") || IsWord("RUN")) {
            const bool run = IsWord("RUN");
            Advance();
            if (!masks) Fail(at, "MASK and RUN follow FEATURES");
            const auto first = static_cast<uint32_t>(value(0, 0x7FFFFFFF, "a feature number"));
            std::vector<int32_t> list;
            while (IsPunct(",")) {
                Advance();
                // The range admits both the signed and the unsigned spelling of 32 bits: -1 and
                // 0xFFFFFFFF are stored as the same mask.
                list.push_back(static_cast<int32_t>(value(-0x80000000LL, 0xFFFFFFFFLL, "a mask")));
            }
            if (!run && list.size() != 1) Fail(at, "MASK takes a feature number and one mask");
            if (run)
                masks->Run(first, list);
            else
                masks->Single(first, list[0]);
        } else if (IsWord("MENULAYOUT") || IsWord("TOOLBARLAYOUT")) {
            const int32_t kind = IsWord("MENULAYOUT") ? 0x5B : 0x5C;
            Advance();
            flush();
            // Text() advances past the file name, so its token is kept for the errors about the
            // file.
            const Token fileToken = tok_;
            const std::string content = ReadFile(FilePath(fileToken, Text()));
            records.push_back({kind, std::vector<uint8_t>(content.begin(), content.end())});
        } else {
            Fail(tok_, "expected FEATURES, MASK, RUN, MENULAYOUT or TOOLBARLAYOUT");
        }
    }
    // The last masks record is still open when END comes.
    flush();
    return PackFeatureStream(FeatureStream(records));
}

// Adds no entry itself. The strings go into strings_, keyed by language and block, so that several
// STRINGTABLE statements can fill the same block of 16.
void Parser::StringTable() {
    const uint16_t language = ResourceOptions();
    ExpectBegin();
    while (!End()) {
        if (tok_.kind == Kind::End) Fail(tok_, "END missing in STRINGTABLE");
        const Token at = tok_;
        const uint16_t id = Word("a string id");
        SkipComma();
        std::string text = Text();
        while (tok_.kind == Kind::String)
            text += Text(); // adjacent strings join
        // Windows stores strings in blocks of 16 numbered from 1: id 100 goes to block (100 >> 4)
        // + 1 = 7, slot 100 & 15 = 4.
        auto& table = strings_[{language, static_cast<uint16_t>((id >> 4) + 1)}];
        if (table.empty()) table.resize(16);
        // An empty slot stands for an id not yet used. That is why an empty text is refused below:
        // a second definition of the same id would go unnoticed.
        if (!table[id & 15].empty()) Fail(at, "string " + std::to_string(id) + " is defined twice");
        if (text.empty()) Fail(at, "a string of a string table cannot be empty");
        table[id & 15] = text;
    }
}

// Reads options up to the first word that is not one and leaves that word as the current token.
// Commas between options may be left out. The bits are the Windows MF_ flags.
UINT Parser::MenuOptions() {
    UINT flags = 0;
    for (;;) {
        SkipComma();
        if (IsWord("CHECKED"))
            flags |= 0x08;
        else if (IsWord("GRAYED"))
            flags |= 0x01;
        else if (IsWord("INACTIVE"))
            flags |= 0x02;
        else if (IsWord("MENUBARBREAK"))
            flags |= 0x20;
        else if (IsWord("MENUBREAK"))
            flags |= 0x40;
        else if (IsWord("HELP"))
            flags |= 0x4000;
        else
            return flags;
        Advance();
    }
}

// Calls itself for the body of each POPUP, so every level has its own BEGIN and END and the result
// is a tree. WriteMenu needs the whole level in memory to know which item is its last.
std::vector<Parser::MenuItem> Parser::MenuItems() {
    ExpectBegin();
    std::vector<MenuItem> items;
    while (!End()) {
        if (tok_.kind == Kind::End) Fail(tok_, "END missing in MENU");
        MenuItem item;
        if (IsWord("MENUITEM")) {
            Advance();
            if (IsWord("SEPARATOR")) {
                Advance();
                // A mark for WriteMenu only; the bit is not written to the resource.
                item.flags = 0x800;
            } else {
                item.text = Text();
                SkipComma();
                item.id = Word("a command id");
                item.flags = MenuOptions();
            }
        } else if (IsWord("POPUP")) {
            Advance();
            item.text = Text();
            // 0x10 is MF_POPUP: it tells a reader of the resource that no id follows and that the
            // items of a submenu come after the text.
            item.flags = MenuOptions() | 0x10;
            item.popup = true;
            item.children = MenuItems();
        } else {
            Fail(tok_, "expected MENUITEM or POPUP");
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Writes the tree depth first. The format has no item counts, so the last item of each level
// carries 0x80 to end it: a checked item in last place gets 0x08 | 0x80 = 0x88.
void Parser::WriteMenu(std::vector<uint8_t>& out, const std::vector<MenuItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& m = items[i];
        const UINT last = i + 1 == items.size() ? 0x80 : 0;
        if (m.popup) {
            AppendU16(out, (m.flags | last) & 0xFFFF);
            PutText(out, m.text);
            WriteMenu(out, m.children);
        } else if (m.flags & 0x800) {
            // A separator is an item with no flags but the end mark, id 0 and an empty text, whose
            // terminating zero is the third word.
            AppendU16(out, last);
            AppendU16(out, 0);
            AppendU16(out, 0);
        } else {
            AppendU16(out, (m.flags | last) & 0xFFFF);
            AppendU16(out, m.id);
            PutText(out, m.text);
        }
    }
}

void Parser::Menu(const ResourceKey& name, const Token& start) {
    const uint16_t language = ResourceOptions();
    const std::vector<MenuItem> items = MenuItems();
    std::vector<uint8_t> data;
    AppendU16(data, 0); // version
    AppendU16(data, 0); // header size
    WriteMenu(data, items);
    // 4 is RT_MENU.
    Add(Id(4), name, language, std::move(data), &start);
}

// Each entry becomes four words: flags, key, command and a zero for padding. The options come
// after the key in the script, so the key can only be put in its final form once they are read.
void Parser::Accelerators(const ResourceKey& name, const Token& start) {
    const uint16_t language = ResourceOptions();
    ExpectBegin();
    std::vector<std::array<uint16_t, 3>> entries;
    while (!End()) {
        if (tok_.kind == Kind::End) Fail(tok_, "END missing in ACCELERATORS");
        const Token at = tok_;
        uint16_t key;
        bool fromString = false, control = false;
        if (tok_.kind == Kind::String) {
            std::string s = Text();
            fromString = true;
            // A "^" key stands for the control character of a letter: "^C" gives 67 - 64 = 3. A
            // single "^" is the plain character, as the size test leaves it alone.
            if (s.size() == 2 && s[0] == '^') {
                control = true;
                s = s.substr(1);
            }
            if (s.size() != 1) Fail(at, "an accelerator key is one character (or ^ and one)");
            key = static_cast<uint8_t>(control ? std::toupper(static_cast<unsigned char>(s[0])) - '@' : s[0]);
        } else {
            key = Word("an accelerator key");
        }
        SkipComma();
        const uint16_t command = Word("a command id");
        uint16_t flags = 0;
        // Keys are ASCII unless VIRTKEY is given; if both words appear, the later one wins.
        bool virt = false;
        while (IsPunct(",")) {
            Advance();
            if (IsWord("VIRTKEY"))
                virt = true;
            else if (IsWord("ASCII"))
                virt = false;
            else if (IsWord("NOINVERT"))
                flags |= 0x02;
            else if (IsWord("SHIFT"))
                flags |= 0x04;
            else if (IsWord("CONTROL"))
                flags |= 0x08;
            else if (IsWord("ALT"))
                flags |= 0x10;
            else
                Fail(tok_, "unknown accelerator option");
            Advance();
        }
        if (virt) {
            flags |= 0x01;
            // The virtual-key code of a letter is its upper-case ASCII code, so "a" with VIRTKEY
            // has to become 0x41.
            if (fromString && !control) key = static_cast<uint16_t>(std::toupper(key));
        }
        if (control && virt) Fail(at, "\"^\" keys are ASCII keys");
        entries.push_back({flags, key, command});
    }
    std::vector<uint8_t> data;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The table carries no count; 0x80 marks the last entry. A final VIRTKEY, CONTROL entry
        // has 0x01 | 0x08 | 0x80 = 0x89.
        AppendU16(data, entries[i][0] | (i + 1 == entries.size() ? 0x80 : 0));
        AppendU16(data, entries[i][1]);
        AppendU16(data, entries[i][2]);
        AppendU16(data, 0);
    }
    Add(Id(9), name, language, std::move(data), &start);
}

// Makes two entries from one PNG: the image under a number of its own, and a group under the
// script's name that refers to the image by that number. Both take the same language.
void Parser::IconOrCursor(const ResourceKey& name, bool icon, const Token& start) {
    const uint16_t language = ResourceOptions();
    const Token fileToken = tok_;
    const Pixels p = LoadPng(FilePath(fileToken, Text()), fileToken);
    // Narrower than the limit of LoadPng, because the group of an icon has only one byte for each
    // dimension.
    if (p.width > 256 || p.height > 256) Fail(fileToken, "icons and cursors are at most 256 pixels");
    long long hx = 0, hy = 0;
    // The hot spot is optional and stays at the top left corner when absent. Both numbers must lie
    // inside the image: a 32-pixel wide cursor takes 0 to 31.
    if (!icon && IsPunct(",")) {
        Advance();
        hx = Expression();
        Expect(",");
        hy = Expression();
        if (hx < 0 || hy < 0 || hx >= p.width || hy >= p.height)
            Fail(fileToken, "the hot spot lies outside the cursor");
    }
    std::vector<uint8_t> image;
    // The image of a cursor begins with its hot spot, ahead of the bitmap. These four bytes are
    // part of the size written to the group.
    if (!icon) {
        AppendU16(image, hx);
        AppendU16(image, hy);
    }
    const std::vector<uint8_t> dib = Dib(p, true);
    image.insert(image.end(), dib.begin(), dib.end());
    // Icons and cursors draw on the same counter, so no two images of a script share a number
    // until its 16 bits run out.
    const uint16_t id = ++imageIds_;
    std::vector<uint8_t> group;
    // The group header: a reserved zero, the type (1 for icons, 2 for cursors) and the number of
    // images, here one.
    AppendU16(group, 0);
    AppendU16(group, icon ? 1 : 2);
    AppendU16(group, 1);
    if (icon) {
        // A byte cannot hold 256, so the format writes that size as 0.
        group.push_back(static_cast<uint8_t>(p.width >= 256 ? 0 : p.width));
        group.push_back(static_cast<uint8_t>(p.height >= 256 ? 0 : p.height));
        group.push_back(0);
        group.push_back(0);
        AppendU16(group, 1);
        AppendU16(group, 32);
    } else {
        AppendU16(group, p.width);
        // Doubled like the height in the bitmap header, which counts the mask too: a cursor 32
        // pixels high has 64 here.
        AppendU16(group, 2 * p.height);
        AppendU16(group, 1);
        AppendU16(group, 32);
    }
    // The size has to be taken before the image is moved into its entry below.
    AppendU32(group, static_cast<long long>(image.size()));
    AppendU16(group, id);
    // 3 and 1 are RT_ICON and RT_CURSOR; the matching group types are 14 and 12.
    Add(Id(icon ? 3 : 1), Id(id), language, std::move(image));
    Add(Id(icon ? 14 : 12), name, language, std::move(group), &start);
}

// The first word tells a reader which form follows: 0 for nothing, 0xFFFF for an ordinal in the
// next word, and anything else is the first character of a zero-terminated name.
void Parser::PutNameOrOrdinal(std::vector<uint8_t>& out, const ResourceKey& k, bool present) {
    if (!present) {
        AppendU16(out, 0);
    } else if (k.IsName()) {
        PutText(out, k.name);
    } else {
        AppendU16(out, 0xFFFF);
        AppendU16(out, k.id);
    }
}

// Coordinates are signed, so a control may start left of or above its dialog.
int16_t Parser::Coordinate() {
    const Token at = tok_;
    const long long v = Expression();
    if (v < -32768 || v > 32767) Fail(at, "a coordinate does not fit in 16 bits");
    return static_cast<int16_t>(v);
}

void Parser::Rect(Control& c) {
    c.x = Coordinate();
    Expect(",");
    c.y = Coordinate();
    Expect(",");
    c.cx = Coordinate();
    Expect(",");
    c.cy = Coordinate();
}

// Each part can be given only if the one before it is. A style without kind bits keeps the kind of
// the statement.
void Parser::TrailingStyles(Control& c) {
    if (!IsPunct(",")) return;
    Advance();
    long long removed = 0;
    const uint32_t s = static_cast<uint32_t>(Expression(&removed));
    // An AUTORADIOBUTTON (0x9) with a given 0x4 ends as 0x4; without the clearing it would be 0xD.
    if (s & c.kindMask) c.style &= ~c.kindMask;
    // The bits named by NOT are taken away last, so NOT can also remove what the statement set by
    // itself, such as WS_VISIBLE.
    c.style = (c.style | s) & ~static_cast<uint32_t>(removed);
    if (!IsPunct(",")) return;
    Advance();
    c.exStyle = static_cast<uint32_t>(Expression());
    if (IsPunct(",")) {
        Advance();
        c.help = static_cast<uint32_t>(Expression());
    }
}

// Reads one control in either of two forms. CONTROL spells out its class and style, and is given
// only the child and visible bits; the short statements take class, style and kind bits from the
// table and accept a style at their end.
Parser::Control Parser::ParseControl() {
    struct Short {
        const char* word;
        uint16_t cls;
        uint32_t style;
        bool hasText;
        // The bits that say which kind of control this is (button kind, static kind, combo
        // kind): a given style naming a kind replaces the statement's, as ORing the two
        // would make a third kind (CBS_SIMPLE | CBS_DROPDOWN is CBS_DROPDOWNLIST).
        uint32_t kindMask;
    };
    // The class numbers are the ordinals of the predefined window classes, 0x80 for a button to
    // 0x85 for a combo box. In the styles, 0x10000 is WS_TABSTOP and 0x20000 is WS_GROUP.
    static const Short kShort[] = {
        {"LTEXT", 0x82, 0x00000 | 0x20000, true, 0x1F},
        {"RTEXT", 0x82, 0x2 | 0x20000, true, 0x1F},
        {"CTEXT", 0x82, 0x1 | 0x20000, true, 0x1F},
        {"PUSHBUTTON", 0x80, 0x0 | 0x10000, true, 0xF},
        {"DEFPUSHBUTTON", 0x80, 0x1 | 0x10000, true, 0xF},
        {"CHECKBOX", 0x80, 0x2 | 0x10000, true, 0xF},
        {"AUTOCHECKBOX", 0x80, 0x3 | 0x10000, true, 0xF},
        {"RADIOBUTTON", 0x80, 0x4, true, 0xF},
        {"AUTORADIOBUTTON", 0x80, 0x9, true, 0xF},
        {"STATE3", 0x80, 0x5 | 0x10000, true, 0xF},
        {"AUTO3STATE", 0x80, 0x6 | 0x10000, true, 0xF},
        {"GROUPBOX", 0x80, 0x7, true, 0xF},
        {"PUSHBOX", 0x80, 0xA | 0x10000, true, 0xF},
        {"EDITTEXT", 0x81, 0x00800000 | 0x10000, false, 0x3},
        {"COMBOBOX", 0x85, 0x1 | 0x10000, false, 0x3},
        {"LISTBOX", 0x83, 0x1 | 0x00800000, false, 0x0},
        {"SCROLLBAR", 0x84, 0x0, false, 0x0},
        {"ICON", 0x82, 0x3, true, 0x1F},
    };
    Control c;
    const Token at = tok_;
    const std::string word = Upper(tok_.text);
    Advance();
    c.style = 0x40000000 | 0x10000000; // WS_CHILD | WS_VISIBLE
    if (word == "CONTROL") {
        // A number in place of the text is kept as an id, which DialogBody writes as 0xFFFF and
        // the number.
        if (tok_.kind == Kind::String) {
            c.text = Text();
        } else {
            c.textIsId = true;
            c.textId = Word("a control text id");
        }
        Expect(",");
        c.id = Expression();
        Expect(",");
        if (tok_.kind == Kind::String) {
            const std::string name = Upper(Text());
            static const std::map<std::string, uint16_t> ordinals = {{"BUTTON", 0x80},    {"EDIT", 0x81},
                                                                     {"STATIC", 0x82},    {"LISTBOX", 0x83},
                                                                     {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
            // Names of the predefined classes are replaced by their ordinals. Any other class is
            // stored by name in upper case, which still matches since Windows compares class names
            // without regard to case.
            if (auto it = ordinals.find(name); it != ordinals.end())
                c.cls = ClassOrdinal(it->second);
            else
                c.cls.name = name;
        } else {
            c.cls = Key();
        }
        Expect(",");
        long long removed = 0;
        const long long style = Expression(&removed);
        c.style = (c.style | static_cast<uint32_t>(style)) & ~static_cast<uint32_t>(removed);
        Expect(",");
        Rect(c);
        if (IsPunct(",")) {
            Advance();
            c.exStyle = static_cast<uint32_t>(Expression());
            if (IsPunct(",")) {
                Advance();
                c.help = static_cast<uint32_t>(Expression());
            }
        }
        return c;
    }
    const Short* s = nullptr;
    for (const Short& k : kShort)
        if (word == k.word) s = &k;
    if (!s) Fail(at, "unknown control \"" + word + "\"");
    c.cls = ClassOrdinal(s->cls);
    c.style |= s->style;
    c.kindMask = s->kindMask;
    // Edit fields, combo boxes, list boxes and scroll bars have no text, so their id comes
    // directly after the keyword.
    if (s->hasText) {
        if (tok_.kind == Kind::String) {
            c.text = Text();
        } else {
            c.textIsId = true;
            c.textId = Word("an icon id");
        }
        Expect(",");
    }
    c.id = Expression();
    Expect(",");
    if (word == "ICON") {
        c.x = Coordinate();
        Expect(",");
        c.y = Coordinate();
        // An ICON may leave out its size; width and height are then 0.
        if (IsPunct(",")) {
            Advance();
            c.cx = Coordinate();
            Expect(",");
            c.cy = Coordinate();
        }
    } else {
        Rect(c);
    }
    TrailingStyles(c);
    return c;
}

// Always writes the extended template, also for a plain dialog; "extended" only decides whether a
// help id may follow the coordinates. The options and controls are read completely before the
// first byte is written, since the header holds the final style and the number of controls.
void Parser::DialogBody(const ResourceKey& name, bool extended, const Token& start) {
    int16_t x = Coordinate();
    Expect(",");
    int16_t y = Coordinate();
    Expect(",");
    int16_t cx = Coordinate();
    Expect(",");
    int16_t cy = Coordinate();
    uint32_t help = 0;
    if (extended && IsPunct(",")) {
        Advance();
        help = static_cast<uint32_t>(Expression());
    }
    // Starts as the language in force in the script; a LANGUAGE line among the options replaces it
    // for this entry.
    uint16_t language = language_;
    // Used only when there is no STYLE line, which replaces the whole value.
    uint32_t style =
        0x80000000 | 0x00C00000 | 0x00080000 | 0x10000000 * 0; // WS_POPUP | WS_CAPTION | WS_SYSMENU
    bool styleGiven = false;
    uint32_t exStyle = 0;
    std::string caption;
    bool hasCaption = false, hasFont = false;
    uint16_t pointSize = 0, weight = 0;
    uint8_t italic = 0, charset = 1;
    std::string face;
    ResourceKey menu, cls;
    bool hasMenu = false, hasClass = false;
    // The options may come in any order, and a repeated one overrides the earlier. The first word
    // that is not an option ends the loop and has to begin the body.
    for (;;) {
        if (IsWord("STYLE")) {
            Advance();
            style = static_cast<uint32_t>(Expression());
            styleGiven = true;
        } else if (IsWord("EXSTYLE")) {
            Advance();
            exStyle = static_cast<uint32_t>(Expression());
        } else if (IsWord("CAPTION")) {
            Advance();
            caption = Text();
            hasCaption = true;
        } else if (IsWord("FONT")) {
            Advance();
            pointSize = Word("a point size");
            Expect(",");
            face = Text();
            hasFont = true;
            if (IsPunct(",")) {
                Advance();
                weight = Word("a weight");
                if (IsPunct(",")) {
                    Advance();
                    italic = static_cast<uint8_t>(Expression());
                    if (IsPunct(",")) {
                        Advance();
                        charset = static_cast<uint8_t>(Expression());
                    }
                }
            }
        } else if (IsWord("MENU")) {
            Advance();
            menu = Key();
            hasMenu = true;
        } else if (IsWord("CLASS")) {
            Advance();
            cls = Key();
            hasClass = true;
        } else if (IsWord("LANGUAGE")) {
            Advance();
            language = Language();
        } else if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
            Advance();
            // Read to get past the value, which is not kept.
            Expression();
        } else {
            break;
        }
    }
    (void)styleGiven;
    // These bits are added after the loop because a STYLE line that follows FONT or CAPTION would
    // otherwise wipe them out.
    if (hasFont) style |= 0x40; // DS_SETFONT
    if (hasCaption) style |= 0x00C00000;
    ExpectBegin();
    std::vector<Control> controls;
    while (!End()) {
        // The end of the file is caught here too, so a missing END cannot loop forever.
        if (tok_.kind != Kind::Name) Fail(tok_, "expected a control");
        controls.push_back(ParseControl());
    }
    // The header stores the number of controls in 16 bits.
    if (controls.size() > 0xFFFF) Fail(start, "too many controls");
    std::vector<uint8_t> d;
    AppendU16(d, 1);      // dlgVer
    AppendU16(d, 0xFFFF); // signature: the extended form
    AppendU32(d, help);
    AppendU32(d, exStyle);
    AppendU32(d, style);
    AppendU16(d, static_cast<long long>(controls.size()));
    AppendU16(d, x);
    AppendU16(d, y);
    AppendU16(d, cx);
    AppendU16(d, cy);
    PutNameOrOrdinal(d, menu, hasMenu);
    PutNameOrOrdinal(d, cls, hasClass);
    PutText(d, caption);
    // Tests the style bit and not hasFont, because a reader of the template decides by that bit
    // whether font fields are present.
    if (style & 0x40) {
        AppendU16(d, pointSize);
        AppendU16(d, weight);
        d.push_back(italic);
        d.push_back(charset);
        PutText(d, face);
    }
    for (const Control& c : controls) {
        // Each control must start at a multiple of four bytes from the start of the resource:
        // after 70 bytes, two zeros are added. Padding in front of a control leaves none behind
        // the last.
        Align4(d);
        AppendU32(d, c.help);
        AppendU32(d, c.exStyle);
        AppendU32(d, c.style);
        AppendU16(d, c.x);
        AppendU16(d, c.y);
        AppendU16(d, c.cx);
        AppendU16(d, c.cy);
        // Ids have 32 bits in the extended form, so -1 is written as 0xFFFFFFFF.
        AppendU32(d, c.id);
        PutNameOrOrdinal(d, c.cls, true);
        if (c.textIsId) {
            AppendU16(d, 0xFFFF);
            AppendU16(d, c.textId);
        } else {
            PutText(d, c.text);
        }
        AppendU16(d, 0); // no creation data
    }
    // 5 is RT_DIALOG.
    Add(Id(5), name, language, std::move(d), &start);
}

} // namespace rescomp

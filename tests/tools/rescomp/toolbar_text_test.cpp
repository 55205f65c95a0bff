// The text form of toolbar descriptions: the words it writes field by field, and its errors.
#include "tools/rescomp/script.h"
#include "tools/rescomp/toolbar_text.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using rescomp::ToolbarStatement;

// Turns lists of toolbar statements into 16-bit words and checks them at fixed positions, then
// does the same through whole scripts. Encode wraps rescomp::EncodeToolbar: on failure it returns
// no words, and it hands back the error text and the index of the statement at fault if asked. The
// first test follows the layout of head and records, the second the errors. The last compiles a
// script, where the error must carry a line number instead of an index.
std::vector<uint16_t> Encode(const std::vector<ToolbarStatement>& s, std::string* error = nullptr,
                             size_t* at = nullptr) {
    std::vector<uint16_t> words;
    std::string e;
    size_t i = 0;
    if (!rescomp::EncodeToolbar(s, &words, &e, &i)) words.clear();
    if (error) *error = e;
    if (at) *at = i;
    return words;
}

TEST(ToolbarText, HeadsAndRecordsFieldByField) {
    // A head only: 16 words; with an orientation the extended head ends it.
    EXPECT_EQ(Encode({{"FLAGS", {0x10041}}}).size(), 16u);
    std::vector<uint16_t> w =
        Encode({{"FLAGS", {0x10041}}, {"FONT", {2124, 1, 2, 3, 700}}, {"ORIENTATION", {1}}});
    ASSERT_EQ(w.size(), 19u);
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[1], 0x41);
    // The first font takes words 2 to 6, one for each of its five values; the second takes 7 to
    // 11, so its weight is at 11.
    EXPECT_EQ(w[2], 2124);
    EXPECT_EQ(w[6], 700);
    EXPECT_EQ(w[11], 400); // the second font's default weight
    EXPECT_EQ(w[16], 0xFFFF);
    EXPECT_EQ(w[17], 1);
    EXPECT_EQ(w[18], 1);

    // A short item (images in slots 0, 4 and 7 only), a long one (an offset), a resizable control.
    w = Encode({{"BACKGROUND", {3300}},
                {"MODES", {3}},
                {"ITEM", {4001, 5, 6}},
                {"STATE", {4, 34}},
                {"STATE", {7, 37}},
                {"TEXT", {1, 2, 40, 20}},
                {"PRESSED", {-1, 1}},
                {"GROUP", {2}},
                {"ITEM", {4002, 0, 0}},
                {"STATE", {2, 32, 4, 3}},
                {"CONTROL", {1001, 10, 2, 80, 20}},
                {"MIN", {40, 20}},
                {"GRADIENT", {1, 0, 0, 0, 0}},
                {"FROM", {0x80FF0000}},
                {"SYSTO", {15}}});
    // Basic background entry (3 words) and its end, then 23 + 38 + 13 + 13 words.
    ASSERT_EQ(w.size(), 16u + 4 + 23 + 38 + 13 + 13);
    EXPECT_EQ(w[16], 3300);
    EXPECT_EQ(w[18], 3);
    EXPECT_EQ(w[19], 0);
    // Starts after the 16-word head, the 3-word background entry and the zero that ends that list.
    // It and the pointers below point into w, which must not be reassigned while they are used.
    const uint16_t* item = &w[20];
    EXPECT_EQ(item[0], 60000);
    EXPECT_EQ(item[1], 4001);
    // Images are not stored in slot order in a short item: slot 7 comes here, and slot 4 two words
    // later.
    EXPECT_EQ(item[2], 37);
    EXPECT_EQ(item[3], 0);
    EXPECT_EQ(item[4], 34);
    EXPECT_EQ(item[9], 41); // right = left + width
    // The two PRESSED values share a word, the first in the low byte: -1 gives 0xFF and 1 gives
    // 0x01.
    EXPECT_EQ(item[11], 0x01FF);
    EXPECT_EQ(item[18], 0xFFFF); // modes default to all
    const uint16_t* second = item + 23;
    EXPECT_EQ(second[0], 4);
    // A long item has two tables indexed by slot, offsets from word 4 and images from word 12.
    // Slot 2 has offset 4, 3, packed as 0x0304.
    EXPECT_EQ(second[4 + 2], 0x0304);
    EXPECT_EQ(second[12 + 2], 32);
    const uint16_t* control = second + 38;
    EXPECT_EQ(control[0], 8);
    // Right edge again, not width: 10 + 80.
    EXPECT_EQ(control[4], 90);
    EXPECT_EQ(control[6], 40);
    const uint16_t* gradient = control + 13;
    EXPECT_EQ(gradient[0], 5);
    EXPECT_EQ(gradient[2], 2); // only the end colour is a system colour
    // The high word of 0x80FF0000.
    EXPECT_EQ(gradient[7], 0x80FF);
    EXPECT_EQ(gradient[10], 15);
}

TEST(ToolbarText, ErrorsNameTheStatement) {
    struct Case {
        std::vector<ToolbarStatement> statements;
        size_t at;
        const char* message;
    };
    // The index counts from the start of the list, head statements included, so the ITEM after
    // FLAGS is 1. Several cases sit just past a limit: slot 8 of 0 to 7, channel 256 of 0 to 255.
    const Case cases[] = {
        {{{"ITEM", {1, 2}}}, 0, "ITEM takes 3 values"},
        {{{"ITEM", {1, 0, 0}}, {"MIN", {1, 2}}}, 1, "MIN does not belong to ITEM"},
        {{{"ITEM", {1, 0, 0}}, {"STATE", {8, 1}}}, 1, "a state slot is out of range"},
        {{{"ITEM", {1, 0, 0}}, {"GROUP", {3}}}, 1, "GROUP is 1 or 2"},
        {{{"ITEM", {1, 0, 0}}, {"ORIENTATION", {1}}}, 1, "ORIENTATION does not belong to ITEM"},
        {{{"KEEP", {}}}, 0, "KEEP belongs to a record"},
        {{{"FONT", {0, 256, 0, 0, 400}}}, 0, "a colour channel is out of range"},
        {{{"FLAGS", {1}}, {"ITEM", {70000, 0, 0}}}, 1, "a command id is out of range"},
    };
    for (const Case& c : cases) {
        std::string error;
        size_t at = 99;
        // Must come before the two checks below, because this call fills error and at.
        EXPECT_TRUE(Encode(c.statements, &error, &at).empty());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(at, c.at) << error;
    }
}

TEST(ToolbarText, ScriptsCompileTheTextFormAndNameTheLine) {
    wq5test::TempDir dir;
    const auto path = (dir.path() / "bar.rc").string();
    std::ofstream(path) << "#define ID_OPEN 4001\n"
                           "10 QFTOOLBAR\nBEGIN\n  FLAGS 0x1\n  ITEM ID_OPEN, 2, 3\n    STATE 4, 3310\n"
                           "    MODES -1\nEND\n"
                           "11 QFTOOLBAR\nBEGIN\n 1, 2, 3\nEND\n";
    const auto entries = rescomp::Compile(path, {});
    ASSERT_EQ(entries.size(), 2u);
    // Head of 16 words, one zero for the empty background list and a short item of 23: 40 words,
    // 80 bytes.
    EXPECT_EQ(entries[0].data.size(), (16u + 1 + 23) * 2);
    // Byte 36 is the low half of word 18; 4001 is 0x0FA1, so it holds 0xA1.
    EXPECT_EQ(entries[0].data[36], 4001 & 0xFF); // the command after the list end and the type word
    EXPECT_EQ(entries[1].data.size(), 6u);       // plain numbers stay words
    std::ofstream(path) << "10 QFTOOLBAR\nBEGIN\n  ITEM 1, 2, 3\n  HIT 1, 2\nEND\n";
    try {
        rescomp::Compile(path, {});
        FAIL() << "no error";
    } catch (const rescomp::ScriptError& e) {
        // Searched for rather than compared from the start, because the message begins with the
        // temporary folder's path.
        EXPECT_NE(std::string(e.what()).find("bar.rc:4: HIT takes 4 values"), std::string::npos) << e.what();
    }
}

} // namespace

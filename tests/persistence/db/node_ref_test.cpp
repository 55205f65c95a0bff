/*
 * Checks the text form of a node reference in both directions and the byte layout of joined
 * reference lists. An item is formatted and parsed back, a table then gives Parse texts on both
 * sides of what it accepts, and the last test compares the joined blocks byte for byte.
 */
#include "persistence/db/node_ref.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Item = CQDBDatabase::HierObjInfoItem;
using DBObjID = CQDBDatabase::DBObjID;

TEST(NodeRef, FormatAndParseRoundTrip) {
    Item entry;
    // The largest unsigned 32-bit id: a signed or clamped conversion on the way would change it.
    entry.id = DBObjID{3, 4294967295u, 0};
    entry.guid = GUID{0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
    CString text;
    EXPECT_TRUE(QDBNodeRef::Format(entry, text));
    EXPECT_STREQ(text, "*0;3;4294967295;{00112233-4455-6677-8899-AABBCCDDEEFF};");
    Item back;
    ASSERT_TRUE(QDBNodeRef::Parse(text, back));
    EXPECT_EQ(back.id, entry.id);
    EXPECT_EQ(std::memcmp(&back.guid, &entry.guid, sizeof(GUID)), 0);
    DBObjID id;
    ASSERT_TRUE(QDBNodeRef::ParseId(text, id));
    EXPECT_EQ(id, entry.id);
}

TEST(NodeRef, TextsThatParseAndTextsThatDoNot) {
    struct Case {
        const char* text;
        bool ok;
        DBObjID id;
    };
    // 62 digits and two braces make 64 characters, against 38 for a braced GUID.
    const std::string longGuid = "*0;1;2;{" + std::string(62, '0') + "};";
    const Case cases[] = {
        {"*0;3;7;", true, {3, 7, 0}}, // no GUID part: a null GUID
        {"*0;3;7;{00000000-0000-0000-0000-000000000001};tail", true, {3, 7, 0}},
        {"*0;3;7", false, {}},
        {"*1;3;7;", false, {}},
        {"0;3;7;", false, {}},
        {"*0;;7;", false, {}},
        {"*0;3;x;", false, {}},
        {"*0;3;4294967296;", false, {}},
        {"*0;3;7;{0011};", false, {}},
        {"*0;3;7;not a guid;", false, {}},
        {longGuid.c_str(), false, {}},
        {"", false, {}},
        {nullptr, false, {}},
    };
    for (const Case& c : cases) {
        Item item;
        // Values that no accepted case expects, so a Parse that answers true without writing the
        // item is noticed.
        item.id = DBObjID{9, 9, 1};
        item.guid.Data1 = 5;
        EXPECT_EQ(QDBNodeRef::Parse(c.text, item), c.ok) << (c.text ? c.text : "null");
        if (c.ok) {
            EXPECT_EQ(item.id, c.id) << c.text;
            // Length 7 picks out "*0;3;7;", where Parse must itself clear the 5 set above.
            if (std::strlen(c.text) == 7) {
                EXPECT_EQ(item.guid.Data1, 0u);
            }
        }
    }
}

TEST(NodeRef, ReferenceListsEndInTenZeroBytes) {
    uint32_t size = 0;
    uint8_t* block = persistence::db::JoinReferenceList({}, &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::vector<uint8_t>(block, block + size), std::vector<uint8_t>(10, 0));
    persistence::db::FreeReferenceList(block);
    EXPECT_EQ(block, nullptr);

    block = persistence::db::JoinReferenceList({CString("*0;1;2;"), CString(" ")}, &size);
    // Each text keeps its terminating zero and ten zeros follow: 8 + 2 + 10 = 20 bytes.
    const uint8_t expected[] = {'*', '0', ';', '1', ';', '2', ';', 0, ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(block, block + size),
              std::vector<uint8_t>(std::begin(expected), std::end(expected)));
    persistence::db::FreeReferenceList(block);
}

} // namespace

/*
 * Builds small blobs in memory and checks how AssembleModelBlob, ReadModelBlob, ClassifyObjectData
 * and ReplaceObjectDataNameList agree on one byte layout. Blob is the shared source of input: a
 * 20-byte header, the geometry at offset 20, then the optional name list, animation and extra
 * block. Name lists are zero-terminated names closed by one more zero, so the C++ literals spell
 * out one zero less than the list holds. Functions that hand back memory pass ownership to the
 * test, which frees it with delete[].
 */
#include "formats/importers/records/import_cursor.h"
#include "formats/importers/records/model_blob_format.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wq5test::Bytes;

// A null names pointer gives a blob with no list, which differs from an empty list. The check
// inside is EXPECT because a gtest ASSERT returns void and cannot be used in a function that
// returns a value.
Bytes Blob(const char* names, const Bytes& animation, const Bytes& extra, bool compact = false) {
    const Bytes geometry = {'Q', 'P', 'G', 'Y', 1, 2, 3, 4, 5};
    Bytes blob;
    EXPECT_TRUE(AssembleModelBlob(geometry.data(), geometry.size(), names, animation.data(), animation.size(),
                                  extra.data(), extra.size(), compact, &blob));
    return blob;
}

TEST(ModelBlob, LayoutOfHeaderNamesAndBlocks) {
    const Bytes blob = Blob("a\0b\0", {}, {});
    ASSERT_EQ(blob.size(), 20u + 9 + 5);
    EXPECT_EQ(std::string(blob.begin(), blob.begin() + 4), "Q3DD");
    EXPECT_EQ(LoadU32(blob.data() + 4), 1u);
    EXPECT_EQ(LoadU32(blob.data() + 8), 0u);
    EXPECT_EQ(LoadU32(blob.data() + 12), 5u);
    EXPECT_EQ(LoadU32(blob.data() + 16), 9u);
    // The list starts at 20 + 9 = 29, and its fifth byte is the literal's implied terminator.
    EXPECT_EQ(Bytes(blob.begin() + 29, blob.end()), (Bytes{'a', 0, 'b', 0, 0}));

    const Bytes plain = Blob(nullptr, {}, Bytes(7, 0xEE), true);
    EXPECT_EQ(plain.size(), 20u + 9 + 7) << "no list, no animation: header, geometry and extra block only";
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 4), "Q3dD");
    // One word holds two values: the low byte is 1 and the upper 24 bits are the extra block's
    // length, so 7 extra bytes give 0x701.
    EXPECT_EQ(LoadU32(plain.data() + 4), 1u | (7u << 8));
    EXPECT_EQ(LoadU32(plain.data() + 12), 0u);
    Bytes out;
    EXPECT_FALSE(AssembleModelBlob(nullptr, 0, nullptr, nullptr, 0, nullptr, 0x1000000, false, &out))
        << "the extra length has 24 bits";
}

TEST(ModelBlob, ReadingChecksLengthsAndTheAnimationRule) {
    // With 28 bytes the blob is 20 + 9 + 6 + 28 = 63 long, exactly geometry 9 + list 6 + 48, the
    // smallest size at which the animation is reported.
    const Bytes animation(28, 0x11);
    const Bytes blob = Blob("wood\0", animation, {});
    ModelBlobView view;
    ASSERT_TRUE(ReadModelBlob(blob.data(), blob.size(), &view));
    EXPECT_EQ(view.geometryLength, 9u);
    EXPECT_EQ(view.nameListLength, 6u);
    EXPECT_EQ(view.nameList[0], 'w');
    ASSERT_NE(view.animation, nullptr) << "geometry + list + 48 bytes";
    EXPECT_EQ(view.animationSpace, 28u);
    ASSERT_TRUE(ReadModelBlob(blob.data(), blob.size() - 1, &view));
    EXPECT_EQ(view.animation, nullptr) << "one byte less: no animation";
    // Offsets 12 and 16 hold the list and geometry lengths. A value this close to 2^32 would wrap
    // in a 32-bit sum: 20 + 9 + 0xFFFFFFF0 gives 13, which would seem to fit.
    for (size_t field : {size_t{12}, size_t{16}}) {
        Bytes damaged = blob;
        wq5test::SetU32(damaged, field, 0xFFFFFFF0);
        EXPECT_FALSE(ReadModelBlob(damaged.data(), damaged.size(), &view)) << field;
    }
    EXPECT_FALSE(ReadModelBlob(blob.data(), 19, &view));
}

TEST(ModelBlob, UsableNameLists) {
    const struct {
        std::string bytes;
        bool usable;
    } cases[] = {
        {std::string("a\0b\0\0", 5), true}, {std::string("a\0\0", 3), true},
        {std::string("\0\0", 2), true}, // no name at all, but no zeros before the final two
        {std::string("\0", 1), false},      {std::string("a\0\0b\0\0", 6), false},
        {std::string("a\0b\0", 4), false},  {std::string("ab", 2), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUsableNameList(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size()), c.usable)
            << testing::PrintToString(c.bytes);
    EXPECT_EQ(MeasureNameList("ab\0c\0"), 6u);
    // An empty string measures 1, its lone terminator, yet a single zero is not a usable list;
    // null measures 0, matching the stored length of a blob without one.
    EXPECT_EQ(MeasureNameList(""), 1u);
    EXPECT_EQ(MeasureNameList(nullptr), 0u);
}

Bytes ObjectBlob() {
    return wq5test::WriteObjectBlob({"t1", "t2"}, Bytes(64, 0));
}

TEST(ModelBlob, ClassifyObjectData) {
    const Bytes x = {'x', 'o', 'f', ' ', '0', '3'};
    const Bytes unknown = {'n', 'o', 'p', 'e', '!'};
    const Bytes model = Blob("m\0", {}, {});
    const Bytes modelWithoutList = Blob(nullptr, {}, {});
    const Bytes object = ObjectBlob();
    const struct {
        const char* what;
        const Bytes* data;
        HRESULT hr;
        BYTE isObjectBlob;
        std::string list;
    } cases[] = {
        {"DirectX", &x, S_OK, 0, ""},
        {"unknown", &unknown, E_FAIL, 0, ""},
        {"model blob", &model, S_OK, 0, std::string("m\0\0", 3)},
        {"model blob without a list", &modelWithoutList, S_OK, 0, ""},
        {"object blob", &object, S_OK, 1, std::string("t1\0t2\0\0", 7)},
    };
    for (const auto& c : cases) {
        // Both outputs start with values no case expects, so the checks prove they are written
        // even when the call fails.
        BYTE flag = 7;
        BYTE* copy = reinterpret_cast<BYTE*>(1);
        EXPECT_EQ(ClassifyObjectData(c.data->data(), static_cast<DWORD>(c.data->size()), &flag, &copy), c.hr)
            << c.what;
        EXPECT_EQ(flag, c.isObjectBlob) << c.what;
        const size_t length = c.list.size();
        EXPECT_EQ(copy == nullptr, length == 0) << c.what;
        if (copy) {
            // Compared by explicit length, since the list contains zeros that would end a C string
            // early.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(copy), length), c.list) << c.what;
        }
        delete[] copy;
    }
    BYTE* copy = nullptr;
    EXPECT_EQ(ClassifyObjectData(nullptr, 4, nullptr, &copy), E_INVALIDARG);
    EXPECT_EQ(ClassifyObjectData(x.data(), 6, nullptr, nullptr), E_INVALIDARG);
    // The list really takes 3 bytes of a 32-byte blob, so a claimed 1000 runs past the end.
    Bytes lyingList = model;
    wq5test::SetU32(lyingList, 12, 1000);
    EXPECT_EQ(ClassifyObjectData(lyingList.data(), static_cast<DWORD>(lyingList.size()), nullptr, &copy),
              E_FAIL);
}

TEST(ModelBlob, ReplaceNameListKeepsEveryOtherByte) {
    const Bytes animation(40, 0x22);
    const Bytes extra(3, 0x33);
    const Bytes model = Blob("old\0", animation, extra);
    BYTE* out = nullptr;
    DWORD outSize = 0;
    ASSERT_EQ(ReplaceObjectDataNameList(model.data(), static_cast<DWORD>(model.size()), "newer\0x\0", &out,
                                        &outSize),
              S_OK);
    // Copied and freed before comparing, so a failed check cannot leak the buffer.
    const Bytes replaced(out, out + outSize);
    delete[] out;
    // The list grows from 5 to 9 bytes, so the stored list length must change and the animation
    // and extra block must move up by 4.
    const Bytes expected = Blob("newer\0x\0", animation, extra);
    EXPECT_EQ(replaced, expected);

    const Bytes object = ObjectBlob();
    ASSERT_EQ(
        ReplaceObjectDataNameList(object.data(), static_cast<DWORD>(object.size()), "z\0", &out, &outSize),
        S_OK);
    const Bytes replacedObject(out, out + outSize);
    delete[] out;
    EXPECT_EQ(replacedObject, wq5test::WriteObjectBlob({"z"}, Bytes(64, 0)));

    const Bytes x = {'x', 'o', 'f', ' '};
    const Bytes unknown = {1, 2, 3, 4, 5, 6};
    const Bytes noList = Blob(nullptr, {}, {});
    // None of these has a name list to replace; the last is a valid model blob, but replacing does
    // not add a list.
    for (const Bytes* refused : {&x, &unknown, &noList}) {
        out = reinterpret_cast<BYTE*>(1);
        EXPECT_EQ(ReplaceObjectDataNameList(refused->data(), static_cast<DWORD>(refused->size()), "a\0", &out,
                                            &outSize),
                  E_FAIL);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(outSize, 0u);
    }
    // A null list is a bad argument, not a request to remove the names.
    EXPECT_EQ(
        ReplaceObjectDataNameList(model.data(), static_cast<DWORD>(model.size()), nullptr, &out, &outSize),
        E_INVALIDARG);
}

} // namespace

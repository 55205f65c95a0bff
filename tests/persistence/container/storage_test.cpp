/*
 * Checks the storages under the loader: reading and seeking over a caller's block, writing through
 * an owned memory file, and keeping a file path.
 */
#include "persistence/container/storage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using persistence::CqpStorageMem;

TEST(StorageMem, ReadsAnswerWhetherEveryByteCame) {
    BYTE block[20];
    for (int i = 0; i < 20; ++i)
        block[i] = static_cast<BYTE>(i + 1);
    BYTE buffer[28] = {};
    {
        CqpStorageMem storage(block, sizeof block, 0);
        EXPECT_EQ(storage.GetLength(), 20u);
        // Asking for 28 of 20 bytes fails, but the position still moves to the end.
        EXPECT_FALSE(storage.Read(buffer, 28));
        EXPECT_EQ(storage.GetPosition(), 20u); // a short read still moves by what it read
        storage.SeekToBegin();
        EXPECT_TRUE(storage.Read(buffer, 20));
        EXPECT_EQ(buffer[19], 20);
        EXPECT_FALSE(storage.Read(buffer, 1));
        // The second argument picks the origin: 1 counts from the current position (20 - 4 = 16),
        // 2 from the end (20 - 2 = 18) and 0 from the start.
        EXPECT_EQ(storage.Seek(-4, 1), 16u);
        EXPECT_TRUE(storage.Read(buffer, 4));
        EXPECT_EQ(buffer[0], 17);
        EXPECT_EQ(storage.Seek(-2, 2), 18u);
        EXPECT_EQ(storage.Seek(3, 0), 3u);
    }
    // The block stays the caller's: destroying the storage neither frees nor changes it.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(block[i], i + 1);
}

TEST(StorageFile, OwnMemFileGrowsAndIsDeletedWithTheStorage) {
    // The true hands the file over to the storage, so the test must not delete it.
    persistence::CqpStorageFile storage(new persistence::CqpMemFile(4), true);
    EXPECT_TRUE(storage.Write("abcdefgh", 8));
    EXPECT_EQ(storage.GetLength(), 8u);
    storage.SeekToBegin();
    char text[9] = {};
    EXPECT_TRUE(storage.Read(text, 8));
    EXPECT_STREQ(text, "abcdefgh");
}

TEST(MemFile, KeepsItsPathAndRefusesNone) {
    persistence::CqpMemFile file;
    file.SetFilePath("a/b.qorn");
    EXPECT_STREQ(file.GetFilePath(), "a/b.qorn");
    bool thrown = false;
    try {
        file.SetFilePath(nullptr);
    } catch (CInvalidArgException* e) {
        thrown = true;
        // MFC exceptions are thrown as pointers, and the catcher releases them with Delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    // The refused call leaves the earlier path in place.
    EXPECT_STREQ(file.GetFilePath(), "a/b.qorn");
}

} // namespace

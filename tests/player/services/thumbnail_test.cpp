// The thumbnail reader: the picture of a "WQ51" file, every failure as status 1, and the reader
// thread that holds its owner and only posts message 1100.
#include "player/services/thumbnail.h"

#include "engine/scene/texture.h"
#include "platform/user32/user32.h"
#include "platform/win32/files.h"
#include "player/services/downloads.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace player;

// Writes v with its low byte first: 0x12345678 becomes 78 56 34 12. The string must already reach
// to at + 4, as nothing here grows it.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The defaults describe a well-formed file. Each failing layout changes a single field, so a case
// fails for one reason only.
struct Layout {
    const char* magic = "WQ51";
    uint32_t version = 1;
    int64_t offset = 40;      // T
    int64_t extraLength = 0;  // added to S
    int64_t pictureDelta = 0; // added to L
    size_t cut = 0;           // bytes cut off the content before compressing
};

// The content of an older compressed object file with the picture as its thumbnail, compressed.
std::string ThumbnailFile(const std::string& picture, const Layout& l = {}) {
    const uint32_t t = static_cast<uint32_t>(l.offset);
    // S counts the four bytes of the length L as well as the picture.
    const uint32_t s = static_cast<uint32_t>(4 + picture.size() + l.extraLength);
    // The picture block never starts before byte 40, even when the header claims a smaller offset.
    // With offset 12 the header says 12 while the block still lies at 40, so it does not overwrite
    // the header fields.
    std::string content(std::max<size_t>(40, static_cast<size_t>(l.offset)) + 4 + picture.size(), '\0');
    std::memcpy(content.data(), l.magic, 4);
    // The size is noted before the cut below, so a cut file claims more bytes than it holds.
    Put32(content, 4, static_cast<uint32_t>(content.size()));
    Put32(content, 8, l.version);
    Put32(content, 12, t);
    Put32(content, 16, s);
    const size_t at = std::max<size_t>(40, static_cast<size_t>(l.offset));
    // With a delta of 1, L is one byte more than the block has left after its length field.
    Put32(content, at, static_cast<uint32_t>(picture.size() + l.pictureDelta));
    std::memcpy(content.data() + at + 4, picture.data(), picture.size());
    content.resize(content.size() - l.cut);
    // compressBound gives the worst case, so the buffer cannot be too small. compress then
    // replaces size with the length really used, and the string is trimmed to it.
    uLongf size = compressBound(content.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
             content.size());
    out.resize(size);
    return out;
}

std::string Picture() {
    // One value per pixel: 64 for 8 by 8.
    std::vector<uint32_t> pixels(64, 0xFF20A040u);
    return wq5test::PngBytes(8, 8, pixels);
}

class Thumbnail : public wq5test::EngineTest {};

TEST_F(Thumbnail, WQ51FileGivesItsPictureAndEveryFailureStatusOne) {
    const std::string png = Picture();
    struct Case {
        const char* what;
        // A std::string with its own length, because the compressed bytes may contain zeros.
        std::string file;
        DWORD status;
    };
    Layout noMagic, version, early, huge, longPicture, cut;
    noMagic.magic = "WQ50";
    version.version = 2;
    // Byte 12 lies inside the 40-byte header, where the offset field itself is stored.
    early.offset = 12;
    // S becomes 0x7FFFFFF4 plus the picture's length. For a PNG that passes 0x7FFFFFFF, so it
    // still fits 32 unsigned bits but would be negative if read as signed.
    huge.extraLength = 0x7FFFFFF0;
    longPicture.pictureDelta = 1;
    cut.cut = 10;
    const Case cases[] = {
        {"good", ThumbnailFile(png), kThumbnailRead},
        {"without WQ51", ThumbnailFile(png, noMagic), kThumbnailFailed},
        {"version", ThumbnailFile(png, version), kThumbnailFailed},
        {"offset inside the header", ThumbnailFile(png, early), kThumbnailFailed},
        {"block beyond any preview", ThumbnailFile(png, huge), kThumbnailFailed},
        {"picture longer than its block", ThumbnailFile(png, longPicture), kThumbnailFailed},
        {"content cut", ThumbnailFile(png, cut), kThumbnailFailed},
        {"not a zlib stream", std::string("WQ51 plain bytes, not compressed, forty and more"),
         kThumbnailFailed},
        {"no picture", ThumbnailFile("not an image"), kThumbnailFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture_* texture = nullptr;
        EXPECT_EQ(ReadThumbnailBytes(reinterpret_cast<const BYTE*>(c.file.data()), c.file.size(), &texture),
                  c.status);
        // The pointer starts null, so this also checks that a failure hands out no texture.
        EXPECT_EQ(texture != nullptr, c.status == kThumbnailRead);
        if (texture) QVReleaseTexture(&texture);
    }
}

// A control stand-in: counts its references, keeps what the reader stored, has a window.
class Owner final : public IThumbnailOwner {
public:
    Owner() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "ServicesThumbnailTest";
        // Each Owner registers the class again. From the second one on this fails because the
        // class exists, which does no harm: the window is created from the earlier registration.
        RegisterClassA(&wc);
        // A message-only window is never shown but still receives posted messages, in the queue of
        // the thread that creates it.
        window = CreateWindowExA(0, "ServicesThumbnailTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
    }
    ~Owner() {
        if (texture) QVReleaseTexture(&texture);
        if (window) DestroyWindow(window);
    }
    ULONG AddRef() override { return ++refs; }
    // Never deletes: the owner lives on the test's stack, and the count only shows whether the
    // reader still holds it.
    ULONG Release() override { return --refs; }
    // Runs on the reader's side while the test waits. texture and status are plain fields, so the
    // test reads them only after its wait on the atomic count.
    void StoreThumbnail(Texture_* t, DWORD s) override {
        texture = t;
        status = s;
        stored = true;
    }
    HWND ThumbnailWindow() override { return window; }

    // Starts at 1 for the test itself, so a count back at 1 means the reader has let go.
    std::atomic<ULONG> refs{1};
    std::atomic<bool> stored{false};
    Texture_* texture = nullptr;
    DWORD status = 99;
    HWND window = nullptr;
};

HANDLE OpenForReading(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST_F(Thumbnail, ReaderThreadHoldsItsOwnerAndPosts1100) {
    wq5test::TempDir dir;
    const std::string good = dir.write("preview.wq5", ThumbnailFile(Picture())).string();
    const std::string empty = dir.write("empty.wq5", "").string();
    // The empty file opens and starts a reader like the good one. Its failure shows only in the
    // stored status, and the message must come all the same.
    for (const std::string& path : {good, empty}) {
        SCOPED_TRACE(path);
        Owner owner;
        ASSERT_TRUE(StartThumbnailReader(&owner, OpenForReading(path)));
        // One deadline bounds both waits below, so a reader that hangs fails the test instead of
        // blocking it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool posted = false;
        MSG msg;
        while (!posted && std::chrono::steady_clock::now() < deadline) {
            // Peeking does not block, so the deadline is still checked when no message comes.
            // Other messages for the window are removed and passed over.
            if (PeekMessageA(&msg, owner.window, 0, 0, PM_REMOVE))
                posted = msg.message == kMsgThumbnailRead;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(posted);
        // The message does not prove that the reader has dropped its reference. Without this
        // second wait the owner could leave the stack while the reader still uses it.
        while (owner.refs != 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(owner.refs, 1u);
        EXPECT_TRUE(owner.stored);
        EXPECT_EQ(owner.status, path == good ? kThumbnailRead : kThumbnailFailed);
        EXPECT_EQ(owner.texture != nullptr, path == good);
    }
}

TEST_F(Thumbnail, AGoneWindowGetsNoMessage) {
    wq5test::TempDir dir;
    const std::string path = dir.write("preview.wq5", ThumbnailFile(Picture())).string();
    Owner owner;
    // The window goes before the reader starts, but the owner keeps the stale handle, so
    // ThumbnailWindow answers a handle that is not null and names no window.
    DestroyWindow(owner.window);
    const HWND gone = owner.window;
    ASSERT_TRUE(StartThumbnailReader(&owner, OpenForReading(path)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // No message is expected here, so the count is the only sign of the end. This relies on the
    // reader's reference being taken before StartThumbnailReader returns.
    while (owner.refs != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Cleared only after the wait, since the reader may ask for the window until then. The
    // destructor then does not destroy it a second time.
    owner.window = nullptr;
    EXPECT_TRUE(owner.stored);
    EXPECT_EQ(owner.status, kThumbnailRead);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, gone, kMsgThumbnailRead, kMsgThumbnailRead, PM_REMOVE));
    EXPECT_EQ(ReadThumbnailFile(INVALID_HANDLE_VALUE, nullptr), kThumbnailFailed);
}

} // namespace

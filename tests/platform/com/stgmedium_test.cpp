// ReleaseStgMedium: what each medium frees, and that an owner object takes over the freeing.
#include "platform/com/hglobal.h"
#include "platform/com/object.h"
#include "platform/com/oleembed.h"
#include "tests/support/stream_stub.h"

#include <gtest/gtest.h>

namespace {

// Counts calls of Release, not destruction, in an int that the test owns and that must outlive the
// object. The base class still does the real reference counting.
class Counted final : public wq5::test::StreamStub<platform::com::Object<IStream>> {
public:
    explicit Counted(int* released) : released_(released) {}
    ULONG STDMETHODCALLTYPE Release() override {
        ++*released_;
        return Object::Release();
    }

private:
    int* released_;
};

TEST(ReleaseStgMedium, FreesGlobalMemoryAndEmptiesTheMedium) {
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 16);
    // The handle is kept aside because ReleaseStgMedium sets the field to null, and GlobalSize
    // needs it afterwards.
    const HGLOBAL block = medium.hGlobal;
    ReleaseStgMedium(&medium);
    EXPECT_EQ(medium.tymed, TYMED_NULL);
    EXPECT_EQ(medium.hGlobal, nullptr);
    EXPECT_EQ(GlobalSize(block), 0u) << "the block is gone";
    ReleaseStgMedium(nullptr); // ignored
}

TEST(ReleaseStgMedium, AnOwnerFreesTheDataItself) {
    int streamReleases = 0, ownerReleases = 0;
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 16);
    const HGLOBAL block = medium.hGlobal;
    medium.pUnkForRelease = new Counted(&ownerReleases);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(ownerReleases, 1);
    EXPECT_EQ(GlobalSize(block), 16u) << "the owner's block stays";
    // This owner only counts and frees no memory, so the test has to free the block itself.
    GlobalFree(block);

    // A stream's own reference is released too, then the owner's.
    medium.tymed = TYMED_ISTREAM;
    // Separate counters show which object was released. ownerReleases still holds 1 from the first
    // half, so one more release makes 2.
    medium.pstm = new Counted(&streamReleases);
    medium.pUnkForRelease = new Counted(&ownerReleases);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(streamReleases, 1);
    EXPECT_EQ(ownerReleases, 2);
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
}

} // namespace

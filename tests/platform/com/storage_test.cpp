// Storages: element trees with sub-storages and streams, destroy, rename, enumerate, the mode
// rules, lock bytes on global memory, and round trips of a tree through the lock bytes, with
// damaged bytes refused.
#include "platform/com/hglobal.h"
#include "platform/com/objbase.h"
#include "platform/com/storage.h"
#include "platform/com/storage_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// All elements here are opened STGM_SHARE_EXCLUSIVE; the cases in ModesAreEnforced show that
// shared modes are refused.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpenRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpenR = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr CLSID kClass{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

// Owns one COM reference and releases it at scope end, also when a failed ASSERT leaves the test
// early. Copying is deleted because two owners would release the same reference twice.
template <class T> struct Ptr {
    T* p = nullptr;
    Ptr() = default;
    Ptr(const Ptr&) = delete;
    ~Ptr() { Reset(); }
    void Reset() {
        if (p) p->Release();
        // Cleared so that the destructor does not release again after an explicit Reset.
        p = nullptr;
    }
    // Hands out the slot for an out parameter without releasing what it holds, so the Ptr must be
    // empty or Reset before it is filled again.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// Returns void because the ASSERT macros need that. A failure leaves only this helper; the calling
// test goes on.
void WriteText(IStream* s, const std::string& text) {
    ULONG written = 0;
    ASSERT_EQ(s->Write(text.data(), static_cast<ULONG>(text.size()), &written), S_OK);
    ASSERT_EQ(written, text.size());
}

// Reads from the current position, not from the start. "hello, storage" is 14 characters, so the
// first pass of 16 takes it whole and the second gets 0 bytes and ends the loop.
std::string ReadAll(IStream* s) {
    std::string out;
    char buf[16];
    ULONG got = 0;
    // SUCCEEDED also accepts S_FALSE, so a short last block is still appended; the end is
    // recognised by got being 0.
    while (SUCCEEDED(s->Read(buf, sizeof buf, &got)) && got)
        out.append(buf, got);
    return out;
}

std::string StreamText(IStorage* stg, const char16_t* name) {
    Ptr<IStream> s;
    // Any failure to open gives "<missing>", not just an absent name, so a mismatch in a test does
    // not tell which error it was.
    if (stg->OpenStream(name, nullptr, kOpenR, 0, &s) != S_OK) return "<missing>";
    return ReadAll(s.p);
}

// The element names of a storage in enumeration order, "/" after sub-storages.
std::string Names(IStorage* stg) {
    Ptr<IEnumSTATSTG> e;
    EXPECT_EQ(stg->EnumElements(0, nullptr, 0, &e), S_OK);
    std::string out;
    STATSTG st;
    // Asking for one element at a time lets the fetched count be null. The loop ends with the
    // first result other than S_OK.
    while (e->Next(1, &st, nullptr) == S_OK) {
        // Each UTF-16 unit is cut to one char, which is right only for the ASCII names used in
        // these tests.
        for (const OLECHAR* c = st.pwcsName; *c; ++c)
            out += static_cast<char>(*c);
        if (st.type == STGTY_STORAGE) out += '/';
        out += ' ';
        // The enumerator allocates each name for its caller, so it has to be freed on every pass.
        CoTaskMemFree(st.pwcsName);
    }
    return out;
}

// Builds "Contents" (a stream) and "Sub" (a storage with a class, holding "Inner").
void Fill(IStorage* root) {
    // The local pointers release all three elements on return. Callers depend on that, since an
    // element that is still open cannot be renamed or destroyed.
    Ptr<IStream> contents;
    ASSERT_EQ(root->CreateStream(u"Contents", kCreate, 0, 0, &contents), S_OK);
    WriteText(contents.p, "hello, storage");
    Ptr<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"Sub", kCreate, 0, 0, &sub), S_OK);
    ASSERT_EQ(sub->SetClass(kClass), S_OK);
    // The second argument is the mask of bits to change: with 0xF the low four bits are set to
    // 0101, which Stat later reports as 0x5.
    ASSERT_EQ(sub->SetStateBits(0x5, 0xF), S_OK);
    Ptr<IStream> inner;
    ASSERT_EQ(sub->CreateStream(u"Inner", kCreate, 0, 0, &inner), S_OK);
    WriteText(inner.p, "nested");
}

TEST(Storage, SubStoragesStreamsRenameDestroyAndEnumerate) {
    Ptr<IStorage> root;
    ASSERT_EQ(platform::com::CreateMemoryStorage(&root), S_OK);
    Fill(root.p);
    EXPECT_EQ(Names(root.p), "Contents Sub/ ");
    EXPECT_EQ(StreamText(root.p, u"contents"), "hello, storage"); // names compare without case

    EXPECT_EQ(root->RenameElement(u"Contents", u"Body"), S_OK);
    EXPECT_EQ(root->RenameElement(u"Missing", u"X"), STG_E_FILENOTFOUND);
    // "SUB" collides with the existing "Sub" because names compare without case, although the
    // spelling differs.
    EXPECT_EQ(root->RenameElement(u"Body", u"SUB"), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(root->RenameElement(u"Body", u"a/b"), STG_E_INVALIDNAME);
    EXPECT_EQ(Names(root.p), "Body Sub/ ");

    {
        // The inner scope decides the outcome: while sub lives, root refuses to touch "Sub", and
        // once it is released the DestroyElement after the block succeeds.
        Ptr<IStorage> sub;
        ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kOpenRW, nullptr, 0, &sub), S_OK);
        STATSTG st;
        ASSERT_EQ(sub->Stat(&st, STATFLAG_NONAME), S_OK);
        // With STATFLAG_NONAME no name is allocated, so there is nothing to free here.
        EXPECT_EQ(st.pwcsName, nullptr);
        EXPECT_EQ(st.clsid, kClass);
        EXPECT_EQ(st.grfStateBits, 0x5u);
        EXPECT_EQ(StreamText(sub.p, u"Inner"), "nested");
        // Open: neither destroyed, renamed nor opened a second time.
        EXPECT_EQ(root->DestroyElement(u"Sub"), STG_E_ACCESSDENIED);
        EXPECT_EQ(root->RenameElement(u"Sub", u"Other"), STG_E_ACCESSDENIED);
        Ptr<IStorage> again;
        EXPECT_EQ(root->OpenStorage(u"Sub", nullptr, kOpenRW, nullptr, 0, &again), STG_E_ACCESSDENIED);
    }
    EXPECT_EQ(root->DestroyElement(u"Sub"), S_OK);
    EXPECT_EQ(root->DestroyElement(u"Sub"), STG_E_FILENOTFOUND);
    EXPECT_EQ(Names(root.p), "Body ");
}

TEST(Storage, ModesAreEnforced) {
    Ptr<IStorage> root;
    ASSERT_EQ(platform::com::CreateMemoryStorage(&root), S_OK);
    Fill(root.p);
    // One call on the existing stream "Contents": create picks CreateStream or OpenStream, and
    // mode is the only other input that varies.
    struct Case {
        const char* what;
        DWORD mode;
        bool create;
        HRESULT expected;
    };
    // The refused creates must leave "Contents" in place, since the last case opens it. Access
    // values are 0 for read, 1 for write and 2 for both, so 3 is none of them.
    const Case cases[] = {
        {"create over an existing stream without STGM_CREATE", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, true,
         STG_E_FILEALREADYEXISTS},
        {"create with a shared mode", STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_NONE, true,
         STG_E_INVALIDFLAG},
        {"create transacted", kCreate | STGM_TRANSACTED, true, STG_E_INVALIDFLAG},
        {"create for reading only", STGM_CREATE | STGM_READ | STGM_SHARE_EXCLUSIVE, true, STG_E_ACCESSDENIED},
        {"open with STGM_CREATE", kCreate, false, STG_E_INVALIDFLAG},
        {"open with a bad access value", 3 | STGM_SHARE_EXCLUSIVE, false, STG_E_INVALIDFLAG},
        {"open shared", STGM_READ | STGM_SHARE_DENY_WRITE, false, STG_E_INVALIDFLAG},
        {"open for reading", kOpenR, false, S_OK},
    };
    for (const Case& c : cases) {
        // A new Ptr for each case, so that the pointer check sees this call's result and an opened
        // stream is closed before the next case.
        Ptr<IStream> s;
        const HRESULT hr = c.create ? root->CreateStream(u"Contents", c.mode, 0, 0, &s)
                                    : root->OpenStream(u"Contents", nullptr, c.mode, 0, &s);
        EXPECT_EQ(hr, c.expected) << c.what;
        // Out pointer and result must agree: set on S_OK, null on every refusal.
        EXPECT_EQ(s.p != nullptr, c.expected == S_OK) << c.what;
    }
    Ptr<IStream> missing;
    EXPECT_EQ(root->OpenStream(u"Sub", nullptr, kOpenR, 0, &missing), STG_E_FILENOTFOUND); // a storage
    EXPECT_EQ(root->CreateStream(u"", kCreate, 0, 0, &missing), STG_E_INVALIDNAME);
    // This name has 32 characters, one more than the 31 that a storage element name may have.
    EXPECT_EQ(root->CreateStream(u"0123456789012345678901234567890x", kCreate, 0, 0, &missing),
              STG_E_INVALIDNAME);

    // A stream opened for reading refuses writes; a storage opened for reading refuses changes and
    // writable elements below it.
    Ptr<IStream> reader;
    ASSERT_EQ(root->OpenStream(u"Contents", nullptr, kOpenR, 0, &reader), S_OK);
    // Starts at 7 so that the 0 checked below must have been written by the refused call.
    ULONG written = 7;
    EXPECT_EQ(reader->Write("x", 1, &written), STG_E_ACCESSDENIED);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(reader->SetSize(ULARGE_INTEGER{}), STG_E_ACCESSDENIED);
    Ptr<IStorage> sub;
    ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kOpenR, nullptr, 0, &sub), S_OK);
    // Shared by the two calls below, which is possible only because both are refused and leave it
    // empty.
    Ptr<IStream> s;
    EXPECT_EQ(sub->CreateStream(u"New", kCreate, 0, 0, &s), STG_E_ACCESSDENIED);
    EXPECT_EQ(sub->OpenStream(u"Inner", nullptr, kOpenRW, 0, &s), STG_E_ACCESSDENIED);
    EXPECT_EQ(sub->DestroyElement(u"Inner"), STG_E_ACCESSDENIED);
    EXPECT_EQ(sub->SetClass(CLSID{}), STG_E_ACCESSDENIED);
    // Reading still works, and shows that the refused calls changed nothing in "Inner".
    EXPECT_EQ(StreamText(sub.p, u"Inner"), "nested");
}

TEST(Storage, StreamsReadPartlySeekAndSetSize) {
    Ptr<IStorage> root;
    ASSERT_EQ(platform::com::CreateMemoryStorage(&root), S_OK);
    Ptr<IStream> s;
    ASSERT_EQ(root->CreateStream(u"S", kCreate, 0, 0, &s), S_OK);
    WriteText(s.p, "abcdef");
    LARGE_INTEGER to{};
    // Offset 4 of "abcdef" leaves two characters, so the read of 8 below returns "ef" with got 2.
    // This stream answers S_OK for such a short read, so callers have to look at the count.
    to.QuadPart = 4;
    ULARGE_INTEGER at{};
    ASSERT_EQ(s->Seek(to, STREAM_SEEK_SET, &at), S_OK);
    char buf[8] = {};
    ULONG got = 0;
    EXPECT_EQ(s->Read(buf, 8, &got), S_OK); // a short read at the end
    EXPECT_EQ(std::string(buf, got), "ef");
    // The position is 6 after the read, so moving by -10 would end at -4, before the start, and is
    // refused.
    to.QuadPart = -10;
    EXPECT_EQ(s->Seek(to, STREAM_SEEK_CUR, &at), STG_E_INVALIDFUNCTION);
    ULARGE_INTEGER size{};
    size.QuadPart = 3;
    // Cuts the stream to "abc" while its position is still 6, beyond the new end.
    EXPECT_EQ(s->SetSize(size), S_OK);
    STATSTG st;
    ASSERT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(st.cbSize.QuadPart, 3u);
    EXPECT_EQ(std::u16string(st.pwcsName), u"S");
    CoTaskMemFree(st.pwcsName);
    // The clone reads the shortened text, so it works on the same data as s. It is moved to 0
    // first because ReadAll starts from wherever the stream stands.
    Ptr<IStream> clone;
    ASSERT_EQ(s->Clone(&clone), S_OK);
    to.QuadPart = 0;
    clone->Seek(to, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(ReadAll(clone.p), "abc");
}

TEST(Storage, TreesRoundTripThroughLockBytesOnGlobalMemory) {
    // Declared outside both scopes because the memory has to outlive the first lock bytes and be
    // opened again through the second.
    HGLOBAL block = nullptr;
    {
        Ptr<ILockBytes> bytes;
        // FALSE keeps the block when the lock bytes are released. The second scope passes TRUE, so
        // the block is freed there and needs no GlobalFree.
        ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, FALSE, &bytes), S_OK);
        ASSERT_EQ(GetHGlobalFromILockBytes(bytes.p, &block), S_OK);
        // Fresh lock bytes hold no storage yet. Creating the docfile is enough to turn the answer
        // into S_OK, before any element is added.
        EXPECT_EQ(StgIsStorageILockBytes(bytes.p), S_FALSE);
        // Declared after bytes, so it is destroyed first; its last release writes the tree while
        // the test still holds the lock bytes.
        Ptr<IStorage> root;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.p, kCreate, 0, &root), S_OK);
        EXPECT_EQ(StgIsStorageILockBytes(bytes.p), S_OK);
        Fill(root.p);
        ASSERT_EQ(root->SetClass(kClass), S_OK);
    } // the last release writes the tree
    {
        Ptr<ILockBytes> bytes;
        ASSERT_EQ(CreateILockBytesOnHGlobal(block, TRUE, &bytes), S_OK);
        Ptr<IStorage> root;
        ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.p, nullptr, kOpenRW, nullptr, 0, &root), S_OK);
        EXPECT_EQ(Names(root.p), "Contents Sub/ ");
        EXPECT_EQ(StreamText(root.p, u"Contents"), "hello, storage");
        Ptr<IStorage> sub;
        ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kOpenR, nullptr, 0, &sub), S_OK);
        EXPECT_EQ(StreamText(sub.p, u"Inner"), "nested");
        STATSTG st;
        ASSERT_EQ(sub->Stat(&st, STATFLAG_NONAME), S_OK);
        EXPECT_EQ(st.clsid, kClass);
        EXPECT_EQ(st.grfStateBits, 0x5u);
        // The root's own class is checked as well as the one on "Sub", since the two were set by
        // separate calls.
        ASSERT_EQ(root->Stat(&st, STATFLAG_NONAME), S_OK);
        EXPECT_EQ(st.clsid, kClass);
        // A change made and committed is what the bytes then hold, before anything is released.
        sub.Reset();
        // Works only because sub was released just above; an open "Sub" would give
        // STG_E_ACCESSDENIED, as the first test shows.
        ASSERT_EQ(root->DestroyElement(u"Sub"), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        // A second root on the same lock bytes while the first is still open: what it lists can
        // come only from the commit, not from the write at the last release.
        Ptr<IStorage> reread;
        ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.p, nullptr, kOpenR, nullptr, 0, &reread), S_OK);
        EXPECT_EQ(Names(reread.p), "Contents ");
    }
}

TEST(Storage, CopyToCopiesTheTreeIntoAnotherStorage) {
    Ptr<IStorage> from, to;
    ASSERT_EQ(platform::com::CreateMemoryStorage(&from), S_OK);
    ASSERT_EQ(platform::com::CreateMemoryStorage(&to), S_OK);
    Fill(from.p);
    // A writable array, because the exclusion list takes non-const LPOLESTR pointers and a literal
    // does not convert to that.
    OLECHAR name[] = u"Contents";
    // The list carries no count; the null pointer marks its end.
    LPOLESTR exclude[] = {name, nullptr};
    ASSERT_EQ(from->CopyTo(0, nullptr, exclude, to.p), S_OK);
    // Only the excluded stream is left out. "Sub" is copied with what it holds, as the read of
    // "Inner" confirms.
    EXPECT_EQ(Names(to.p), "Sub/ ");
    Ptr<IStorage> sub;
    ASSERT_EQ(to->OpenStorage(u"Sub", nullptr, kOpenR, nullptr, 0, &sub), S_OK);
    EXPECT_EQ(StreamText(sub.p, u"Inner"), "nested");
}

// Lock bytes with damaged trees: every bad count, size or name is refused.
TEST(Storage, DamagedBytesAreRefused) {
    using platform::com::storage_detail::Node;
    using platform::com::storage_detail::Parse;
    using platform::com::storage_detail::Serialize;
    // A default Node serves as the storage at the root; the table below shows that a stream in its
    // place is refused.
    Node root;
    auto child = std::make_shared<Node>();
    child->name = u"ab";
    child->type = STGTY_STREAM;
    child->bytes = {1, 2, 3};
    root.children.push_back(child);
    // The undamaged bytes must parse first, or the refusals below would prove nothing. They are 85
    // long: the child's data starts at 82 and has 3 bytes.
    const std::vector<BYTE> good = Serialize(root);
    Node out;
    ASSERT_EQ(Parse(good.data(), good.size(), &out), S_OK);
    ASSERT_EQ(out.children.size(), 1u);
    EXPECT_EQ(out.children[0]->bytes, child->bytes);

    // Offsets: header 20; root: type 20, name length 21, clsid 23, state 39, count 43; the child
    // starts at 47: type 47, name length 48, name 50, clsid 54, state 70, size 74, bytes 82.
    struct Case {
        const char* what;
        size_t at;
        BYTE value;
        HRESULT expected;
    };
    // Numbers are stored low byte first. 0x10 at 46, the top byte of the count, turns 1 into
    // 0x10000001 elements; 0x40 at 74 claims 64 stream bytes where 3 are left; 0x80 at 81 sets the
    // top bit of the 64-bit size, where adding it to a position could overflow. Wrong magic and
    // version have error codes of their own, the rest count as corruption.
    const Case cases[] = {
        {"magic", 0, 'X', STG_E_FILEALREADYEXISTS},
        {"version", 8, 2, STG_E_OLDFORMAT},
        {"body length past the end", 12, 0xFF, STG_E_DOCFILECORRUPT},
        {"root is a stream", 20, STGTY_STREAM, STG_E_DOCFILECORRUPT},
        {"element count too large", 46, 0x10, STG_E_DOCFILECORRUPT},
        {"unknown element type", 47, 9, STG_E_DOCFILECORRUPT},
        {"name length past the end", 48, 0xF0, STG_E_DOCFILECORRUPT},
        {"empty name", 48, 0, STG_E_DOCFILECORRUPT},
        {"name with a separator", 50, '/', STG_E_DOCFILECORRUPT},
        {"stream size past the end", 74, 0x40, STG_E_DOCFILECORRUPT},
        {"stream size in the high bytes", 81, 0x80, STG_E_DOCFILECORRUPT},
    };
    for (const Case& c : cases) {
        // Each case damages a new copy, so exactly one byte differs from the good data.
        std::vector<BYTE> bad = good;
        ASSERT_LT(c.at, bad.size()) << c.what;
        bad[c.at] = c.value;
        EXPECT_EQ(Parse(bad.data(), bad.size(), &out), c.expected) << c.what;
    }
    // Tries every shorter length from 0 to 84, so a cut inside any field is covered. Only the
    // failure matters here, not its code.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_NE(Parse(good.data(), n, &out), S_OK) << "cut at " << n;

    // Two elements whose names differ only in case.
    auto twin = std::make_shared<Node>(*child);
    twin->name = u"AB";
    root.children.push_back(twin);
    const std::vector<BYTE> twins = Serialize(root);
    EXPECT_EQ(Parse(twins.data(), twins.size(), &out), STG_E_DOCFILECORRUPT);

    // Nesting deeper than the reader follows.
    Node deep;
    Node* at = &deep;
    // Builds a chain of 70 storages, each the only child of the one before. Each level is valid by
    // itself, so the refusal comes from the depth alone.
    for (int i = 0; i < 70; ++i) {
        auto next = std::make_shared<Node>();
        next->name = u"d";
        at->children.push_back(next);
        // The raw pointer stays valid after next goes out of scope, because the parent's children
        // hold a shared_ptr to the node.
        at = next.get();
    }
    const std::vector<BYTE> nested = Serialize(deep);
    EXPECT_EQ(Parse(nested.data(), nested.size(), &out), STG_E_DOCFILECORRUPT);
}

TEST(LockBytes, ReadAtWriteAtAndSetSizeOnTheBlock) {
    Ptr<ILockBytes> bytes;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes), S_OK);
    ULARGE_INTEGER at{};
    // Writing 4 bytes at offset 4 of an empty block grows it to 8, and the skipped bytes 0 to 3
    // must read as zero.
    at.QuadPart = 4;
    ULONG n = 0;
    ASSERT_EQ(bytes->WriteAt(at, "wxyz", 4, &n), S_OK);
    STATSTG st;
    ASSERT_EQ(bytes->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.cbSize.QuadPart, 8u);
    char buf[16] = {};
    ASSERT_EQ(bytes->ReadAt(ULARGE_INTEGER{}, buf, 16, &n), S_OK);
    EXPECT_EQ(n, 8u);
    // The explicit length 8 is needed because a string built from the literal alone would stop at
    // its first zero byte.
    EXPECT_EQ(std::string(buf, 8), std::string("\0\0\0\0wxyz", 8));
    ULARGE_INTEGER size{};
    // Shrinking from 8 to 5 cuts "xyz" and leaves the "w"; growing back to 8 must not bring the
    // old characters back.
    size.QuadPart = 5;
    ASSERT_EQ(bytes->SetSize(size), S_OK);
    size.QuadPart = 8;
    ASSERT_EQ(bytes->SetSize(size), S_OK);
    ASSERT_EQ(bytes->ReadAt(ULARGE_INTEGER{}, buf, 16, &n), S_OK);
    EXPECT_EQ(std::string(buf, n), std::string("\0\0\0\0w\0\0\0", 8)); // the cut bytes come back as zero
    // The end would be 0xFFFFFFFF + 2 = 0x100000001, which in 32 bits wraps to 1 and would look
    // like a tiny block. The write must be refused instead. The literal "a" does have two bytes,
    // counting its terminator.
    at.QuadPart = 0xFFFFFFFFull;
    EXPECT_EQ(bytes->WriteAt(at, "a", 2, &n), STG_E_MEDIUMFULL);
    EXPECT_EQ(bytes->LockRegion(at, size, 0), STG_E_INVALIDFUNCTION);
    HGLOBAL h = nullptr;
    EXPECT_EQ(GetHGlobalFromILockBytes(nullptr, &h), E_INVALIDARG);
}

} // namespace

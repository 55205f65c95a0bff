// The sequential cursor under both failure policies: what a read that does not fit changes,
// zero-length reads, texts, sub-cursors and the value forms.
#include "platform/base/byte_cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::base::ByteCursor;
using platform::base::ShortRead;

// One read of every kind. Each writes 0xAB.. sentinels before the read, so the test sees whether
// a failed read left its output alone or zeroed it.
struct Read {
    const char* name;
    // How much the read consumes. The tests use it to place the cursor so that exactly enough, or
    // one byte too little, is left.
    size_t bytes;
    // Reads; *touched says whether the output differs from its sentinel, *zero whether it is zero.
    std::function<bool(ByteCursor&, bool* touched, bool* zero)> run;
};

// The type of Method selects the overload that writes through a pointer and returns bool, since
// the cursor also has value forms of the same names. Being a template argument, it needs no
// capture in the lambda.
template <class T, bool (ByteCursor::*Method)(T*)> Read Field(const char* name) {
    return {name, sizeof(T), [](ByteCursor& c, bool* touched, bool* zero) {
                T sentinel;
                // No byte of kBytes is 0xAB, so a successful read cannot reproduce the sentinel.
                // The comparison is by memory rather than by value, which works for the
                // floating-point types too.
                std::memset(&sentinel, 0xAB, sizeof sentinel);
                T v = sentinel;
                const bool ok = (c.*Method)(&v);
                *touched = std::memcmp(&v, &sentinel, sizeof v) != 0;
                *zero = v == T{};
                return ok;
            }};
}

std::vector<Read> Reads() {
    return {
        Field<uint8_t, &ByteCursor::U8>("U8"),
        Field<uint16_t, &ByteCursor::U16>("U16"),
        Field<uint32_t, &ByteCursor::U32>("U32"),
        Field<uint64_t, &ByteCursor::U64>("U64"),
        Field<int8_t, &ByteCursor::I8>("I8"),
        Field<int16_t, &ByteCursor::I16>("I16"),
        Field<int32_t, &ByteCursor::I32>("I32"),
        Field<int64_t, &ByteCursor::I64>("I64"),
        Field<float, &ByteCursor::F32>("F32"),
        Field<double, &ByteCursor::F64>("F64"),
        {"Bytes(3)", 3,
         [](ByteCursor& c, bool* touched, bool* zero) {
             // The first byte is enough to detect a write, while the zero check looks at all
             // three, so a partly cleared buffer does not pass.
             uint8_t out[3] = {0xAB, 0xAB, 0xAB};
             const bool ok = c.Bytes(out, 3);
             *touched = out[0] != 0xAB;
             *zero = out[0] == 0 && out[1] == 0 && out[2] == 0;
             return ok;
         }},
        {"F32s(2)", 8,
         [](ByteCursor& c, bool* touched, bool* zero) {
             float out[2] = {-7, -7};
             const bool ok = c.F32s(out, 2);
             *touched = out[0] != -7;
             *zero = out[0] == 0 && out[1] == 0;
             return ok;
         }},
        {"Span(5)", 5,
         [](ByteCursor& c, bool* touched, bool* zero) {
             // Here the output is a pointer, so its own address serves as the sentinel: unchanged
             // means that it still points here, and zeroed means null.
             static const uint8_t sentinel = 0;
             const uint8_t* view = &sentinel;
             const bool ok = c.Span(5, &view);
             *touched = view != &sentinel;
             *zero = view == nullptr;
             return ok;
         }},
        {"Skip(6)", 6,
         [](ByteCursor& c, bool* touched, bool* zero) {
             *touched = false;
             *zero = true;
             // Skip has no output, so the two flags are fixed at the values that both failure
             // tests expect, and only the result and the position are really checked.
             return c.Skip(6);
         }},
    };
}

// Each byte is its index plus one, so a value read tells where it came from. Twelve bytes leave
// room to move ahead of even the widest read, which takes 8.
const std::vector<uint8_t> kBytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST(ByteCursor, ReadsThatFitMoveOnByTheirSize) {
    for (const Read& read : Reads())
        for (const ShortRead policy : {ShortRead::kRefuse, ShortRead::kFail}) {
            ByteCursor c(kBytes.data(), kBytes.size(), policy);
            // For U32 this skips 12 - 4 = 8 and leaves 4, so the read must end exactly at the end
            // under both policies.
            c.Skip(kBytes.size() - read.bytes); // exactly enough left
            bool touched = false, zero = false;
            EXPECT_TRUE(read.run(c, &touched, &zero)) << read.name;
            EXPECT_TRUE(c.AtEnd()) << read.name;
            EXPECT_TRUE(c.Ok()) << read.name;
        }
}

TEST(ByteCursor, RefusedReadChangesNothingAndTheCursorGoesOn) {
    for (const Read& read : Reads()) {
        ByteCursor c(kBytes.data(), kBytes.size(), ShortRead::kRefuse);
        // For U64 this skips 12 - 8 + 1 = 5 and leaves 7. For U8 it skips all 12, which is the
        // case with nothing remaining that is handled apart below.
        c.Skip(kBytes.size() - read.bytes + 1); // one byte short
        const size_t offset = c.Offset();
        // Starts as true, so the check passes only if the read's lambda really reported an
        // untouched output.
        bool touched = true, zero = false;
        EXPECT_FALSE(read.run(c, &touched, &zero)) << read.name;
        EXPECT_FALSE(touched) << read.name << " wrote its output";
        EXPECT_EQ(c.Offset(), offset) << read.name;
        EXPECT_TRUE(c.Ok()) << read.name;
        // A read that fits still succeeds afterwards.
        if (c.Remaining() == 0) {
            // At the very end a read of no bytes is the only one that still fits.
            EXPECT_TRUE(c.Skip(0)) << read.name;
            continue;
        }
        uint8_t byte = 0;
        EXPECT_TRUE(c.U8(&byte)) << read.name;
        // The byte at the old offset proves that the refused read consumed nothing.
        EXPECT_EQ(byte, kBytes[offset]) << read.name;
    }
}

TEST(ByteCursor, FailedReadZeroesAndFailsEveryLaterRead) {
    for (const Read& read : Reads()) {
        ByteCursor c(kBytes.data(), kBytes.size(), ShortRead::kFail);
        c.Skip(kBytes.size() - read.bytes + 1);
        const size_t offset = c.Offset();
        bool touched = false, zero = false;
        EXPECT_FALSE(read.run(c, &touched, &zero)) << read.name;
        EXPECT_TRUE(zero) << read.name << " left a value";
        EXPECT_EQ(c.Offset(), offset) << read.name;
        EXPECT_FALSE(c.Ok()) << read.name;
        // Every read fails from now on, even one that would fit, and yields zeros.
        c.Seek(0);
        // The seek to 0 must be ignored: a failed cursor keeps the offset at which it failed, and
        // going back does not revive it.
        EXPECT_EQ(c.Offset(), offset) << read.name;
        uint8_t byte = 0xAB;
        EXPECT_FALSE(c.U8(&byte)) << read.name;
        EXPECT_EQ(byte, 0) << read.name;
        EXPECT_EQ(c.U32(), 0u) << read.name;
        // Even a request for no bytes is denied, so Has alone is enough to notice an earlier
        // failure.
        EXPECT_FALSE(c.Has(0)) << read.name;
    }
}

TEST(ByteCursor, ZeroLengthReadsSucceedUnlessTheCursorFailed) {
    const uint8_t one = 42;
    ByteCursor empty(nullptr, 5); // null data reads as no bytes at all
    EXPECT_EQ(empty.Size(), 0u);
    ByteCursor atEnd(&one, 1);
    atEnd.Skip(1);
    ByteCursor failed(&one, 1, ShortRead::kFail);
    uint16_t wide = 0;
    // Two bytes wanted and one there: under kFail this puts the cursor into its failed state,
    // which the case list below needs.
    failed.U16(&wide);
    ASSERT_FALSE(failed.Ok());
    struct Case {
        const char* name;
        // A copy of the cursor, which takes its position and its failed state along.
        ByteCursor cursor;
        bool expected;
    } cases[] = {{"empty", empty, true}, {"at end", atEnd, true}, {"failed", failed, false}};
    for (Case& c : cases) {
        const uint8_t* view = &one;
        ByteCursor part;
        // A null destination is allowed when the count is 0, here and for F32s below.
        EXPECT_EQ(c.cursor.Bytes(nullptr, 0), c.expected) << c.name;
        EXPECT_EQ(c.cursor.Skip(0), c.expected) << c.name;
        EXPECT_EQ(c.cursor.F32s(nullptr, 0), c.expected) << c.name;
        EXPECT_EQ(c.cursor.Span(0, &view), c.expected) << c.name;
        EXPECT_EQ(c.cursor.Sub(0, &part), c.expected) << c.name;
        EXPECT_EQ(c.cursor.Has(0), c.expected) << c.name;
        // Holds on both paths: a successful Sub(0) gives an empty part, and a failed one must not
        // leave a part with bytes in it.
        EXPECT_EQ(part.Size(), 0u) << c.name;
    }
}

TEST(ByteCursor, SeekStaysWithinTheView) {
    for (const ShortRead policy : {ShortRead::kRefuse, ShortRead::kFail}) {
        ByteCursor c(kBytes.data(), kBytes.size(), policy);
        EXPECT_TRUE(c.Seek(kBytes.size())); // the end itself
        EXPECT_TRUE(c.AtEnd());
        EXPECT_TRUE(c.Seek(3));
        EXPECT_EQ(*c.Here(), 4);
        // One past the end is already outside, although the end itself is a valid place to stand.
        EXPECT_FALSE(c.Seek(kBytes.size() + 1));
        EXPECT_FALSE(c.Seek(~uint64_t{0}));
        // Still where the last good seek put it.
        EXPECT_EQ(c.Offset(), 3u);
        // An out-of-range seek counts as a failure like a short read: it only returns false under
        // kRefuse, but fails the cursor for good under kFail.
        EXPECT_EQ(c.Ok(), policy == ShortRead::kRefuse);
    }
}

TEST(ByteCursor, TextsEndAtAZeroInsideTheData) {
    // The explicit length keeps the inner zeros, at which the string would otherwise end: 2 + 1 +
    // 2 + 1 + 2 = 8 bytes.
    const std::string data("ab\0cd\0ef", 8);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    for (const ShortRead policy : {ShortRead::kRefuse, ShortRead::kFail}) {
        ByteCursor c(bytes, data.size(), policy);
        std::string_view text;
        std::string copy = "keep";
        ASSERT_TRUE(c.CString(&text));
        EXPECT_EQ(text, "ab");
        // The view points into the data itself, and its size leaves out the zero that follows it.
        EXPECT_EQ(text.data()[text.size()], '\0');
        ASSERT_TRUE(c.CString(&copy));
        EXPECT_EQ(copy, "cd");
        // Each text consumes its zero as well: 3 bytes for "ab" and 3 for "cd".
        EXPECT_EQ(c.Offset(), 6u);
        copy = "keep";
        EXPECT_FALSE(c.CString(&copy)); // "ef" has no zero
        EXPECT_EQ(c.Offset(), 6u);
        EXPECT_EQ(copy, policy == ShortRead::kRefuse ? "keep" : "");
        // Under kRefuse the cursor still stands before "ef" and has to be moved to the end by
        // hand. Under kFail it has already failed, so there is nothing to move.
        c.Skip(policy == ShortRead::kRefuse ? 2 : 0);
        EXPECT_FALSE(c.CString(&text)); // nothing left, or a failed cursor
    }
}

TEST(ByteCursor, SubCursorsAreBoundedAndKeepThePolicy) {
    for (const ShortRead policy : {ShortRead::kRefuse, ShortRead::kFail}) {
        ByteCursor c(kBytes.data(), kBytes.size(), policy);
        c.Skip(2);
        ByteCursor part;
        // Cuts out the bytes at 2 to 5 and moves the parent past them, to 6.
        ASSERT_TRUE(c.Sub(4, &part));
        EXPECT_EQ(c.Offset(), 6u);
        EXPECT_EQ(part.Size(), 4u);
        EXPECT_EQ(part.Data(), kBytes.data() + 2);
        uint64_t tooWide = 0;
        EXPECT_FALSE(part.U64(&tooWide)); // the part ends where it was cut, not where the data does
        EXPECT_EQ(part.Ok(), policy == ShortRead::kRefuse);
        EXPECT_TRUE(c.Ok()) << "a part's failure is its own";
        // Rest is a cursor of its own over what is left: its offset counts from its own start, so
        // it is 0 while the parent stands at 6.
        const ByteCursor rest = c.Rest();
        EXPECT_EQ(rest.Offset(), 0u);
        EXPECT_EQ(rest.Size(), kBytes.size() - 6);
        EXPECT_EQ(rest.Here(), kBytes.data() + 6);
        // Asks for 12 bytes when only 6 are left; the full size of the data does not matter.
        EXPECT_FALSE(c.Sub(kBytes.size(), &part));
    }
}

TEST(ByteCursor, ValueFormsGiveZeroWhenShort) {
    const uint8_t bytes[6] = {0x34, 0x12, 0x78, 0x56, 0x00, 0x00};
    ByteCursor c(bytes, sizeof bytes, ShortRead::kFail);
    EXPECT_EQ(c.U16(), 0x1234u);
    EXPECT_EQ(c.U16(), 0x5678u);
    EXPECT_TRUE(c.Ok());
    // The short read fails the cursor, so the U8 after it gives 0 as a failed read, although a
    // single byte would still have fitted.
    EXPECT_EQ(c.U32(), 0u); // two bytes left
    EXPECT_FALSE(c.Ok());
    EXPECT_EQ(c.U8(), 0u);
    EXPECT_EQ(c.F32(), 0.0f);
}

TEST(ByteCursor, HasChecksAWholeRecordOnce) {
    ByteCursor c(kBytes.data(), kBytes.size());
    ASSERT_TRUE(c.Has(8));
    // After one Has(8) the fields of the record can be loaded straight from Here() without further
    // checks. The bytes at 4 to 7 are 5, 6, 7, 8, lowest first.
    EXPECT_EQ(platform::base::LoadU32(c.Here() + 4), 0x08070605u);
    c.Skip(8);
    EXPECT_TRUE(c.Has(4));
    EXPECT_FALSE(c.Has(5));
    // Added to the offset 8 this length would wrap round to 7 and seem to fit, so it has to be
    // compared with what remains.
    EXPECT_FALSE(c.Has(~uint64_t{0}));
}

} // namespace

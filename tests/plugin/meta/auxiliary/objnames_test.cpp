// Generated object names without the framework: length limits, stripping, CRC names and clock names.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/auxiliary/objnames.h"

#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using wq5test::ModelTest;

// Runs the name generators on parsed documents and plain strings, and compares the results with
// literals, with a separate zlib computation or, where the clock is involved, by form and
// difference. CrcName supplies the expected text for the CRC cases. Clock names carry a running
// counter, so those tests compare names with one another instead of with fixed text.
class ObjNamesTest : public ModelTest {};

std::string CrcName(const std::string& utf8) {
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(utf8.data()), static_cast<uInt>(utf8.size()));
    char buffer[32];
    // Ten digits hold the largest 32-bit CRC, 4294967295, and smaller values are padded with
    // zeros, so the name has 14 characters whatever the input.
    std::snprintf(buffer, sizeof buffer, "VLT_%010lu", static_cast<unsigned long>(crc));
    return buffer;
}

TEST_F(ObjNamesTest, CrcNamesAreZlibsCrcOfTheUtf8) {
    EXPECT_EQ(makeCrcName(mzComStringC("123456789")).toUtf8(), "VLT_3421780262");
    EXPECT_EQ(makeCrcName(mzComStringC("")).toUtf8(), "VLT_0000000000");
    std::mt19937 random(40);
    // Units from 1 to 0x2FF leave out the terminator and need one or two UTF-8 bytes, so a CRC
    // taken over the UTF-16 units would not match.
    std::uniform_int_distribution<int> length(0, 40), unit(1, 0x2FF);
    for (int n = 0; n < 10000; ++n) {
        std::u16string text;
        for (int i = length(random); i > 0; --i)
            text.push_back(static_cast<char16_t>(unit(random)));
        const mzComStringC name(text.data(), static_cast<int32_t>(text.size()));
        ASSERT_EQ(makeCrcName(name).toUtf8(), CrcName(name.toUtf8())) << n;
    }
}

TEST_F(ObjNamesTest, NamesKeepToTheLimit) {
    // A 20-character name passes a limit of 20 and a 21-character one does not, so the limit is
    // inclusive; -1 means no limit. The 23 characters of the hyphenated short name strip to 12
    // letters, which fit 16.
    struct Case {
        const char* name;
        const char* shortName;
        int32_t limit;
        const char* expected; // "*" : a generated name, checked by its form
    } cases[] = {
        {"any name of whatever length it has", "", -1, "any name of whatever length it has"},
        {"12345678901234567890", "", 20, "12345678901234567890"},
        {"123456789012345678901", "short", 20, "short"},
        {"123456789012345678901", "twelve chars", 16, "twelve chars"},
        {"123456789012345678901", "a-b-c-d-e-f-g-h-i-j-k-l", 16, "abcdefghijkl"},
        {"", "SHORTNAMEx", 12, "SHORTNAMEx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const metaObjectC view(
            Doc(std::string("OBJ{NAME{\"") + c.name + "\"} SHORTNAME{\"" + c.shortName + "\"}}"), 0);
        EXPECT_EQ(getNameLimited(view, c.limit).toUtf8(), c.expected);
    }
    // A short name that strips to 8 characters falls through to the CRC of its unstripped form.
    const std::string twenty = "a_b_c_d_e_f_g_h_____";
    const metaObjectC view(Doc("OBJ{NAME{\"\"} SHORTNAME{\"" + twenty + "\"}}"), 0);
    EXPECT_EQ(getNameLimited(view, 16).toUtf8(), CrcName(twenty));
    // Two names that strip alike keep the CRC of their own text.
    EXPECT_NE(shortenNameWithoutNode(mzComStringC("a-b-c-d-e-f"), 8).toUtf8(),
              shortenNameWithoutNode(mzComStringC("a_b_c_d_e_f"), 8).toUtf8());
}

TEST_F(ObjNamesTest, GeneratedNamesAreNeverLongerThanAsked) {
    const std::string crc = CrcName("a-b-c-d-e-f-g-h-i");
    // Cutting drops leading digits and keeps the last: limit 13 leaves "VLT_" and nine digits,
    // limit 5 one digit. At 4 the prefix goes and four digits remain; 0 is treated like 1.
    struct Case {
        int32_t limit;
        std::string expected;
    } cases[] = {
        {16, crc},           {14, crc},           {13, "VLT_" + crc.substr(5)}, {5, "VLT_" + crc.substr(13)},
        {4, crc.substr(10)}, {1, crc.substr(13)}, {0, crc.substr(13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(shortenNameWithoutNode(mzComStringC("a-b-c-d-e-f-g-h-i"), c.limit).toUtf8(), c.expected);
    }
    // Without a short name and a digest: clock names, within every limit and never empty.
    for (int32_t limit : {-1, 0, 1, 4, 5, 8, 14, 16, 40}) {
        SCOPED_TRACE(limit);
        const metaObjectC view(Doc("OBJ{NAME{\"\"}}"), 0);
        const std::string name = makeShortName(view, limit).toUtf8();
        EXPECT_FALSE(name.empty());
        // A negative limit is held to 16 characters here, and 0 counts as 1 because the name must
        // not be empty.
        EXPECT_LE(name.size(), static_cast<size_t>(limit < 0 ? 16 : std::max(limit, 1)));
        if (limit >= 5 || limit < 0) {
            EXPECT_EQ(name.substr(0, 4), "VLT_");
        }
    }
}

TEST_F(ObjNamesTest, ClockNamesDifferInTheirCounter) {
    const std::string a = makeUniqueName().toUtf8(), b = makeUniqueName().toUtf8();
    EXPECT_NE(a, b);
    ASSERT_EQ(a.substr(0, 4), "VLT_");
    const size_t ua = a.find('_', 4), ub = b.find('_', 4);
    EXPECT_EQ(std::stoul(b.substr(4, ub - 4)), std::stoul(a.substr(4, ua - 4)) + 1);
    // The second may turn over between the two calls, so a difference of 1 is accepted. The
    // subtraction is unsigned: a clock set back would give a huge number and fail.
    EXPECT_LE(std::stoull(b.substr(ub + 1)) - std::stoull(a.substr(ua + 1)), 1u) << "the seconds";
    // Cut to a short limit, two successive names still differ.
    const metaObjectC view(Doc("OBJ"), 0);
    // Both calls are likely to fall in the same second, so the two characters left after the
    // prefix have to come from the counter.
    EXPECT_NE(makeShortName(view, 6).toUtf8(), makeShortName(view, 6).toUtf8());
}

} // namespace

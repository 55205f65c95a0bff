/*
 * Checks how part names are translated between their fields, the encoded "@DB/..." form and the
 * command-line form, and how a text of site functions is parsed. Valid names go the full circle
 * and must come back unchanged. Refused input has to give its particular reason and leave the
 * caller's result as it was, which the tests see by filling that result beforehand.
 */
#include "platform/nxopen/pdm/names.h"
#include "platform/nxopen/pdm/site_functions.h"

#include <gtest/gtest.h>

namespace nxopen::pdm {
namespace {

TEST(PdmNames, MastersAndRepresentationsRoundTripThroughBothForms) {
    const PartName names[] = {{"100200", "A", "", ""}, {"X-1 part", "03", "UGALTREP", "simplified"}};
    const char* encodedForms[] = {"@DB/100200/A", "@DB/X-1 part/03/UGALTREP/simplified"};
    for (size_t i = 0; i < 2; ++i) {
        std::string encoded;
        ASSERT_TRUE(EncodePartName(names[i], &encoded));
        EXPECT_EQ(encoded, encodedForms[i]);
        PartName back;
        ASSERT_EQ(DecodePartName(encoded, &back), NameError::kNone);
        EXPECT_EQ(back, names[i]);
        // The first name has neither type nor representation name, which makes it a master.
        EXPECT_EQ(back.IsMaster(), i == 0);
        std::string cli;
        ASSERT_EQ(EncodedToCli(encoded, &cli), NameError::kNone);
        // The command-line form is not spelled out; it only has to lack the prefix and lead back
        // to the same encoded name.
        EXPECT_FALSE(cli.starts_with("@DB/"));
        std::string again;
        ASSERT_EQ(CliToEncoded(cli, &again), NameError::kNone);
        EXPECT_EQ(again, encoded);
    }
}

TEST(PdmNames, MalformedNamesAreRefusedWithTheirReason) {
    const struct {
        const char* text;
        NameError error;
    } cases[] = {
        {"C:/parts/a.prt", NameError::kNotEncoded},
        {"@db/1/A", NameError::kNotEncoded},
        {"@DB/1", NameError::kBadFields},
        {"@DB/1/A/UGALTREP", NameError::kBadFields},
        {"@DB/1/A/t/n/x", NameError::kBadFields},
        {"@DB//A", NameError::kEmptyField},
        {"@DB/1/A/t/", NameError::kEmptyField},
        {"@DB/1\n/A", NameError::kBadCharacter},
        {"", NameError::kNotEncoded},
    };
    for (const auto& c : cases) {
        // The name is filled in before the call, so a decoder that writes fields before it finds
        // the fault would be noticed.
        PartName name{"keep", "me", "", ""};
        EXPECT_EQ(DecodePartName(c.text, &name), c.error) << c.text;
        EXPECT_EQ(name.number, "keep") << c.text;
        EXPECT_STRNE(NameErrorText(c.error), "");
    }
    std::string out;
    // The slash separates the fields, so a number that contains one could not be decoded again. In
    // the next case a type is given without a name; the two go together.
    EXPECT_FALSE(EncodePartName({"1/2", "A", "", ""}, &out));
    EXPECT_FALSE(EncodePartName({"1", "A", "UGALTREP", ""}, &out));
    EXPECT_EQ(CliToEncoded("1", &out), NameError::kBadFields);
}

TEST(PdmSiteFunctions, EntriesCommentsAndFaults) {
    SiteFunctions functions;
    std::string error;
    ASSERT_TRUE(
        ParseSiteFunctions("# site\n1 = 0\n  42=-7  # answer\r\n\n-3 = 2147483647", &functions, &error))
        << error;
    // Spaces, a trailing comment, a CRLF ending, a blank line and a last line without newline are
    // all accepted, as are negative functions.
    EXPECT_EQ(functions.outputs, (std::map<int32_t, int32_t>{{1, 0}, {42, -7}, {-3, 2147483647}}));
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"1 0", "line 1: not"},
        {"\nx = 1", "line 2: the function"},
        {"1 = 2147483648", "line 1: the output"},
        {"1 = 2\n1 = 3", "line 2: the function is given twice"},
        {"1 = ", "line 1: the output"},
    };
    for (const auto& c : bad) {
        SiteFunctions kept;
        // This entry must be the only one afterwards, even for the text whose first line is valid
        // and whose second repeats the function.
        kept.outputs[9] = 9;
        EXPECT_FALSE(ParseSiteFunctions(c.text, &kept, &error)) << c.text;
        EXPECT_TRUE(error.starts_with(c.error)) << error;
        EXPECT_EQ(kept.outputs.size(), 1u);
    }
}

} // namespace
} // namespace nxopen::pdm

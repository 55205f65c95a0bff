// The X file reader's long number runs: a mesh's arrays are read in pieces on several threads,
// and what comes out must be what reading them token by token gives.
#include "platform/d3dx9/d3dx9xof.h"
#include "platform/d3dx9/xfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::d3dx9::xfile::Document;
using platform::d3dx9::xfile::Parse;

HRESULT ParseText(const std::string& text, Document& doc) {
    return Parse(reinterpret_cast<const BYTE*>(text.data()), text.size(), &doc);
}

// Several pieces' worth of numbers in every form exporters write (and some they should not),
// with the values strtod gives for each text.
struct NumberRun {
    std::string text;
    std::vector<double> values;
};

NumberRun MakeRun(size_t bytes) {
    static const char* const kSeparators[] = {";", ",", ";;", " ", "\n", ";,\n  ", "\t", ",,", "\r\n"};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    NumberRun run;
    char buffer[64];
    for (size_t i = 0; run.text.size() < bytes; ++i) {
        switch (i % 10) {
        case 0:
            std::snprintf(buffer, sizeof buffer, "%.9f", unit(random));
            break;
        case 1:
            std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(random()));
            break;
        case 2:
            std::snprintf(buffer, sizeof buffer, "%.17g", unit(random));
            break; // past 15 digits
        case 3:
            std::snprintf(buffer, sizeof buffer, "+%.3e", std::abs(unit(random)) * 1e30);
            break;
        case 4:
            std::snprintf(buffer, sizeof buffer, "%.6E", unit(random) * 1e-300);
            break;
        case 5:
            std::snprintf(buffer, sizeof buffer, ".%u", static_cast<unsigned>(random() % 1000));
            break;
        case 6:
            std::snprintf(buffer, sizeof buffer, "%u.", static_cast<unsigned>(random() % 1000));
            break;
        case 7:
            std::snprintf(buffer, sizeof buffer, "-0.000");
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "4294967295");
            break;
        }
        run.text += buffer;
        run.values.push_back(std::strtod(buffer, nullptr));
        run.text += kSeparators[random() % std::size(kSeparators)];
    }
    return run;
}

TEST(D3dxXFileReader, LongNumberRunsReadAsTokenByToken) {
    const NumberRun first = MakeRun(size_t{5} << 20), second = MakeRun(size_t{3} << 20);
    // A string between two runs, a name that starts with digits right after numbers, and a run
    // that ends in a comment and then a brace.
    const std::string text = "xof 0303txt 0032\nData {\n" + first.text + "\"between\";\n" + second.text +
                             "1_mShape { 3;+4; } 9 # comment 8\n}\n";
    Document doc;
    ASSERT_EQ(ParseText(text, doc), S_OK);
    ASSERT_EQ(doc.objects.size(), 1u);
    const auto& data = *doc.objects[0];
    // What reading token by token keeps.
    platform::d3dx9::xfile::Object expected;
    for (double v : first.values)
        expected.AddNumber(v);
    expected.stringAt.push_back(expected.values.size());
    expected.values.push_back(0);
    for (double v : second.values)
        expected.AddNumber(v);
    expected.AddNumber(9);
    ASSERT_EQ(data.values.size(), expected.values.size());
    for (size_t i = 0; i < expected.values.size(); ++i)
        if (std::memcmp(&expected.values[i], &data.values[i], sizeof(float)) != 0) {
            ADD_FAILURE() << "value " << i << " is " << data.values[i] << ", not " << expected.values[i];
            break;
        }
    // Whole numbers past 2^24 and fractions next to a whole number keep their exact values.
    EXPECT_GT(expected.exact.size(), first.values.size() / 10);
    EXPECT_EQ(data.exactAt, expected.exactAt);
    EXPECT_EQ(std::memcmp(data.exact.data(), expected.exact.data(), expected.exact.size() * sizeof(double)),
              0);
    EXPECT_EQ(data.stringAt, expected.stringAt);
    EXPECT_EQ(data.strings, std::vector<std::string>{"between"});
    ASSERT_EQ(data.children.size(), 1u);
    EXPECT_EQ(data.children[0].object->type, "1_mShape");
    EXPECT_EQ(data.children[0].object->values, (std::vector<float>{3, 4}));
}

TEST(D3dxXFileReader, ANameRightAtTheEndOfAPieceIsLeftWhole) {
    // Runs are cut 64 KiB and then every 1 MiB after the number that starts them; a name
    // beginning with a digit put right at those places.
    for (size_t at : {size_t{64} << 10, (size_t{64} << 10) + (size_t{1} << 20)}) {
        SCOPED_TRACE(at);
        std::string text = "xof 0303txt 0032\nData {\n7";
        for (size_t i = 0; i < at / 2; ++i)
            text += ";1";
        text += "_x { 5; }\n}\n";
        Document doc;
        ASSERT_EQ(ParseText(text, doc), S_OK);
        const auto& data = *doc.objects[0];
        EXPECT_EQ(data.values.size(), at / 2); // the 7 and every 1 but the name's
        ASSERT_EQ(data.children.size(), 1u);
        EXPECT_EQ(data.children[0].object->type, "1_x");
        EXPECT_EQ(data.children[0].object->values, std::vector<float>{5});
    }
}

TEST(D3dxXFileReader, BadNumbersInAnyPieceFailTheFile) {
    const NumberRun run = MakeRun(size_t{4} << 20);
    // Each text is a parse error where Next meets it alone; placed early, in the middle and at
    // the very end of the run.
    for (const char* bad : {"1.2.3", "1e", "--1", "+", "1e999", "1e+"}) {
        for (size_t at : {size_t{100}, run.text.size() / 2, run.text.size()}) {
            SCOPED_TRACE(std::string(bad) + " at " + std::to_string(at));
            // Put the bad token at a separator so it stands alone.
            size_t cut = run.text.find_first_of(";, \n\t\r", std::min(at, run.text.size() - 1));
            if (cut == std::string::npos) cut = run.text.size();
            const std::string text = "xof 0303txt 0032\nData {\n" + run.text.substr(0, cut) + ";" + bad +
                                     ";" + run.text.substr(cut) + "}\n";
            Document doc;
            EXPECT_EQ(ParseText(text, doc), D3DXFERR_PARSEERROR);
            EXPECT_TRUE(doc.objects.empty());
        }
    }
}

} // namespace

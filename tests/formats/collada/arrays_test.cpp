// Long number lists read straight from the document's bytes: which lists are taken, and that a
// document loads to the same geometry whether its lists are taken or parsed by the DOM.
#include "collada_fixture.h"

#include "formats/collada/collada_arrays.h"
#include "formats/collada/collada_numbers.h"

#include <algorithm>
#include <cstring>

namespace colladatest {
namespace {

// "0 1 2 ... n-1" as floats or integers.
std::string Numbers(size_t n, bool floats) {
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        if (i) text += ' ';
        text += std::to_string(i);
        if (floats) text += ".5";
    }
    return text;
}

TEST(ColladaArrayStore, TakesOnlyPlainListsClosedByTheirOwnEndTag) {
    const std::string floats = Numbers(400, true);
    const std::string ints = Numbers(400, false);
    struct Case {
        const char* what;
        std::string document;
        bool extracted; // a reduced document comes back
        size_t lists;   // lists taken
    };
    const Case cases[] = {
        {"floats", "<a><float_array count=\"400\">" + floats + "</float_array></a>", true, 1},
        {"p, h and vcount", "<a><p>" + ints + "</p><h>" + ints + "</h><vcount>" + ints + "</vcount ></a>",
         true, 3},
        {"quoted > in an attribute", "<a><float_array id=\"x>y\" name='>'>" + floats + "</float_array></a>",
         true, 1},
        {"other element names", "<a><int_array>" + ints + "</int_array><pp>" + ints + "</pp></a>", false, 0},
        {"short list", "<a><p>1 2 3</p></a>", false, 0},
        {"in a comment", "<a><!-- <p>" + ints + "</p> --></a>", false, 0},
        {"in CDATA", "<a><![CDATA[<p>" + ints + "</p>]]></a>", false, 0},
        {"in a processing instruction", "<a><?x <p>" + ints + "</p>?></a>", false, 0},
        {"an entity", "<a><p>" + ints + "&#32;1</p></a>", false, 0},
        {"a decimal comma", "<a><float_array>" + floats + " 1,5</float_array></a>", false, 0},
        {"letters in integers", "<a><p>" + ints + " e</p></a>", false, 0},
        {"closed by a child", "<a><p>" + ints + "<b/></p></a>", false, 0},
        {"end tag of a longer name", "<a><p>" + ints + "</pp></a>", false, 0},
        {"self-closing", "<a><p/>" + ints + "</a>", false, 0},
        {"document type", "<!DOCTYPE a [<!ENTITY e \"1\">]><a><p>" + ints + "</p></a>", false, 0},
        {"the mark already there", "<a><p>" + ints + "</p><b>``collada-array:0</b></a>", false, 0},
        {"UTF-16", std::string("\xFF\xFE<\0a\0>\0", 8) + "<p>" + ints + "</p>", false, 0},
    };
    for (const Case& c : cases) {
        ColladaArrayStore store;
        const std::optional<std::string> reduced = store.Extract(c.document);
        EXPECT_EQ(reduced.has_value(), c.extracted) << c.what;
        EXPECT_EQ(reduced ? store.Size() : 0u, c.lists) << c.what;
        if (reduced) {
            EXPECT_LT(reduced->size(), c.document.size() / 2) << c.what;
        }
    }

    // The numbers are those the text readers read; each mark gives its list once it is taken.
    ColladaArrayStore store;
    const std::optional<std::string> reduced =
        store.Extract("<a><float_array>" + floats + "</float_array><p>" + ints + "</p></a>");
    ASSERT_TRUE(reduced);
    std::vector<float> expectedFloats;
    ParseFloatList(floats, expectedFloats);
    const size_t first = reduced->find("``");
    const std::string mark = reduced->substr(first, reduced->find('<', first) - first);
    const std::shared_ptr<ColladaNumberList> list = store.Take(" " + mark + "\n");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isFloat);
    EXPECT_EQ(list->floats, expectedFloats);
    EXPECT_EQ(store.Take(mark), list);
    const std::shared_ptr<ColladaNumberList> second = store.Take("``collada-array:1");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ints.size(), 400u);
    EXPECT_EQ(second->ints.back(), 399);
    for (const char* other : {"``collada-array:2", "``collada-array:1x", "``collada-array:", "0 1 2"})
        EXPECT_FALSE(store.Take(other)) << other;
}

// Lists of several megabytes are read in pieces on several threads: the numbers must be the ones
// the one-thread readers read from the whole text, wherever the pieces are cut.
TEST(ColladaArrayStore, LongListsReadInPiecesGiveTheWholeTextsNumbers) {
    // Words the readers count in unusual ways, repeated past several pieces: a float word that is
    // only an exponent letter gives no number, "e5" gives one, "1+2" is one run; in integers a sign
    // separates, so "1-2" gives two, and digits beyond the int32 range saturate.
    const auto repeat = [](std::string_view unit, size_t bytes) {
        std::string text;
        while (text.size() < bytes)
            text += unit;
        return text;
    };
    constexpr size_t kBytes = size_t{5} << 20;
    struct Case {
        const char* what;
        bool floats;
        std::string text;
    };
    const Case cases[] = {
        {"floats", true, repeat("1.5 -.25e-3\t+7 e5 eee 1+2 3.40282e39\r\n", kBytes)},
        {"integers", false, repeat("12 -3 1-2 +7 99999999999 0\n", kBytes)},
        {"one blank-free word", false, std::string(kBytes / 2, '7') + " 1"},
        {"a list that ends in a blank", true, repeat("0.125 ", kBytes) + "   "},
    };
    for (const Case& c : cases) {
        const char* name = c.floats ? "float_array" : "p";
        const std::string document = std::string("<a><") + name + ">" + c.text + "</" + name + "></a>";
        ColladaArrayStore store;
        const std::optional<std::string> reduced = store.Extract(document);
        ASSERT_TRUE(reduced) << c.what;
        const std::shared_ptr<ColladaNumberList> list = store.Take("``collada-array:0");
        ASSERT_TRUE(list) << c.what;
        if (c.floats) {
            std::vector<float> expected;
            ParseFloatList(c.text, expected);
            ASSERT_EQ(list->floats.size(), expected.size()) << c.what;
            EXPECT_EQ(std::memcmp(list->floats.data(), expected.data(), expected.size() * sizeof(float)), 0)
                << c.what;
        } else {
            std::vector<int32_t> expected;
            ParseIntList(c.text, expected);
            EXPECT_EQ(list->ints, expected) << c.what;
        }
    }

    // A fault in the last piece of a long list keeps the whole list in the text; the list beside
    // it is still taken.
    const std::string ints = repeat("4 5 6 ", kBytes);
    const std::string document = "<a><p>" + ints + "</p><float_array>" + repeat("1.5 ", kBytes) +
                                 "1,5</float_array><vcount>" + ints + "</vcount></a>";
    ColladaArrayStore store;
    const std::optional<std::string> reduced = store.Extract(document);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(store.Size(), 2u);
    EXPECT_NE(reduced->find("1.5 1,5</float_array>"), std::string::npos);
    const std::shared_ptr<ColladaNumberList> vcount = store.Take("``collada-array:1");
    ASSERT_TRUE(vcount);
    EXPECT_EQ(vcount->ints.size(), ints.size() / 2);
}

TEST(ColladaArrayStore, DisposableBytesGiveTheirListsPagesBackAndTheSameNumbers) {
    std::string ints, floats;
    while (ints.size() < (size_t{3} << 20))
        ints += "4 15 926 ";
    while (floats.size() < (size_t{3} << 20))
        floats += "1.5 -2.25e-3 ";
    const std::string document =
        "<a><p>" + ints + "</p><b/><float_array>" + floats + "</float_array><p>1 2</p></a>";
    ColladaArrayStore kept, given;
    const std::optional<std::string> reduced = kept.Extract(document);
    std::vector<char> bytes(document.begin(), document.end());
    const std::optional<std::string> same =
        given.Extract(std::string_view(bytes.data(), bytes.size()), bytes.data());
    ASSERT_TRUE(reduced && same);
    EXPECT_EQ(*same, *reduced);
    for (const char* mark : {"``collada-array:0", "``collada-array:1"}) {
        const std::shared_ptr<ColladaNumberList> a = kept.Take(mark), b = given.Take(mark);
        ASSERT_TRUE(a && b) << mark;
        EXPECT_EQ(a->ints, b->ints) << mark;
        EXPECT_EQ(a->floats.size(), b->floats.size()) << mark;
        EXPECT_TRUE(std::equal(a->floats.begin(), a->floats.end(), b->floats.begin(), b->floats.end(),
                               [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }))
            << mark;
    }
    // The lists' pages went (they read as zeros); the text around them is untouched.
    const size_t intsAt = document.find(ints), floatsAt = document.find(floats);
    EXPECT_EQ(bytes[intsAt + ints.size() / 2], '\0');
    EXPECT_EQ(bytes[floatsAt + floats.size() / 2], '\0');
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + intsAt), document.substr(0, intsAt));
    EXPECT_EQ(std::string(bytes.end() - 30, bytes.end()), document.substr(document.size() - 30));
    // Blanks where the pages went: the list texts hold blanks and their own numbers only.
    given.BlankDiscarded(bytes.data());
    size_t blanked = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == document[i]) continue;
        ASSERT_EQ(bytes[i], ' ') << i;
        ASSERT_TRUE((i > intsAt && i < intsAt + ints.size()) ||
                    (i > floatsAt && i < floatsAt + floats.size()))
            << i;
        ++blanked;
    }
    EXPECT_GT(blanked, ints.size());
    // Bytes that are not the document's own are not taken for it.
    ColladaArrayStore other;
    std::vector<char> elsewhere(document.begin(), document.end());
    EXPECT_FALSE(other.Extract(document, elsewhere.data()));
}

class ColladaArrayLoadTest : public ColladaTest {
protected:
    // A strip of quads as a triangles list and as a polylist with 3- and 4-corner polygons, with
    // lists long enough to be taken. With the mark in a comment the DOM parses every list itself.
    static std::string StripDocument(bool marked, size_t quads = 200) {
        std::string positions;
        for (size_t i = 0; i <= quads; ++i)
            for (int row = 0; row < 2; ++row)
                positions += std::to_string(i) + ".25 " + std::to_string(row) + " -0.5e-1 ";
        std::string triangles, polygons, vcount;
        for (size_t i = 0; i < quads; ++i) {
            const size_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
            triangles += std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(b) + " " +
                         std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d) + " ";
            if (i % 2) {
                polygons += std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(d) + " " +
                            std::to_string(b) + " ";
                vcount += "4 ";
            } else {
                polygons += std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(b) + " ";
                vcount += "3 ";
            }
        }
        const std::string input = "<input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/>";
        const std::string elements = "<triangles count=\"" + std::to_string(2 * quads) + "\">" + input +
                                     "<p>" + triangles + "</p></triangles><polylist count=\"" +
                                     std::to_string(quads) + "\">" + input + "<vcount>" + vcount +
                                     "</vcount><p>" + polygons + "</p></polylist>";
        return Document(marked ? "<!-- ``collada-array: -->" : "",
                        Libraries(Geometry("g", "strip", positions, elements)),
                        "<node><instance_geometry url=\"#g\"/></node>");
    }
};

TEST_F(ColladaArrayLoadTest, TakenListsGiveTheGeometryTheDomGives) {
    // Bytes kept by their owner, and bytes whose pages go as the lists are read.
    for (const size_t quads : {size_t{200}, size_t{20000}})
        for (const bool disposable : {false, true}) {
            SCOPED_TRACE(std::to_string(quads) + (disposable ? " quads, disposable" : " quads"));
            ColladaSceneOutput parsed, taken;
            ASSERT_EQ(Load(StripDocument(true, quads), parsed), S_OK);
            std::string document = StripDocument(false, quads);
            int calls = 0;
            ASSERT_EQ(LoadColladaGeometry(
                          reinterpret_cast<const BYTE*>(document.data()), static_cast<DWORD>(document.size()),
                          taken, [&] { ++calls; }, disposable),
                      S_OK);
            EXPECT_EQ(calls, 1);
            ASSERT_EQ(taken.vertices.size(), parsed.vertices.size());
            EXPECT_EQ(std::memcmp(taken.vertices.data(), parsed.vertices.data(),
                                  parsed.vertices.size() * sizeof(ColladaVertex)),
                      0);
            EXPECT_EQ(taken.indices, parsed.indices);
            EXPECT_EQ(taken.indices.size(), 3u * (2 * quads + quads / 2 * 3));
            ASSERT_EQ(taken.parts.size(), parsed.parts.size());
            EXPECT_EQ(taken.parts[0].triangleCount, parsed.parts[0].triangleCount);
            // Only disposable bytes lose pages (the large lists span whole pages).
            EXPECT_EQ(document == StripDocument(false, quads), !disposable || quads == 200);
        }
}

TEST_F(ColladaArrayLoadTest, ADocumentThatDoesNotParseFailsAsItStands) {
    // The fault lies after the lists: the DOM parses the bytes as they are and says so. Bytes
    // whose list pages went are parsed with blanks there, which the DOM reads alike.
    std::string original = StripDocument(false, 20000);
    original.insert(original.rfind("</COLLADA>"), "<unclosed>");
    IXMLDOMDocument* dom = nullptr;
    const HRESULT plain = LoadDomDocument(reinterpret_cast<const BYTE*>(original.data()),
                                          static_cast<DWORD>(original.size()), &dom);
    if (dom) dom->Release();
    EXPECT_TRUE(FAILED(plain));
    for (const bool disposable : {false, true}) {
        SCOPED_TRACE(disposable ? "disposable" : "kept");
        std::string document = original;
        ColladaSceneOutput out;
        int calls = 0;
        const HRESULT hr = LoadColladaGeometry(
            reinterpret_cast<const BYTE*>(document.data()), static_cast<DWORD>(document.size()), out,
            [&] { ++calls; }, disposable);
        EXPECT_EQ(hr, plain);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(out.vertices.empty());
        EXPECT_EQ(document == original, !disposable);
        EXPECT_EQ(document.find('\0'), std::string::npos); // blanks, not the zeros of pages gone
    }
}

} // namespace
} // namespace colladatest

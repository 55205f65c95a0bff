// The page reader: objects with their params, scripts with their handlers renamed, and pages that
// break a rule refused as a whole with the line.
#include "tools/pagehost/page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives ParsePage whole pages as text and checks the Page it fills: objects with class id, extent
// and params, the event handlers, and the script text. The first test reads one page that mixes
// spellings and look-alikes; the second gives broken pages and looks for a fragment of the error.
// Handlers and scripts are tied together by the function name the reader puts in place of the
// object::event form.
TEST(PageReader, ReadsObjectsParamsScriptsAndHandlers) {
    const std::string text = R"(<html><body>
<!-- <object id="commented" classid="clsid:0"> -->
<OBJECT ID="ctl" ClassId="clsid:{6A1D0C21-3F0E-4B7C-9D52-0D2C1E7A9B01}" width=200 height="120px">
  <param name="Caption" value="Hi &amp; &#x263A; &lt;b&gt;">
  <PARAM NAME='Count' VALUE='3'>
  <param name="Empty">
</OBJECT>
<object id="second" classid="clsid:6a1d0c22-3f0e-4b7c-9d52-0d2c1e7a9b01"></object>
<param name="outside" value="ignored">
<script type="text/javascript">
function ctl::Clicked(x, y) { print("<b>" + x); }
var s = "function ctl::InAString(";
// function ctl::InAComment(
function  second::Done() {}
</script>
</body></html>)";
    pagehost::Page page;
    std::string error;
    ASSERT_TRUE(pagehost::ParsePage(text, &page, &error)) << error;
    // The object inside the HTML comment is not counted.
    ASSERT_EQ(page.objects.size(), 2u);
    const pagehost::PageObject& ctl = page.objects[0];
    EXPECT_EQ(ctl.id, "ctl");
    // The first class id is in braces and the second is bare and in lower case; both forms are
    // read.
    EXPECT_EQ(ctl.clsid.Data1, 0x6A1D0C21u);
    EXPECT_EQ(ctl.clsid.Data2, 0x3F0E);
    EXPECT_EQ(ctl.clsid.Data4[7], 0x01);
    EXPECT_EQ(ctl.width, 200);
    // The page says "120px"; the unit is dropped. The width beside it has no quotes at all.
    EXPECT_EQ(ctl.height, 120);
    // The param that stands outside both objects is dropped, so it appears neither here nor in the
    // second object's list.
    ASSERT_EQ(ctl.params.size(), 3u);
    EXPECT_EQ(ctl.params[0].first, "Caption");
    // Entities are decoded, named and numeric alike: &#x263A; becomes the three UTF-8 bytes E2 98
    // BA.
    EXPECT_EQ(ctl.params[0].second, "Hi & \xE2\x98\xBA <b>");
    EXPECT_EQ(ctl.params[1].second, "3");
    // A param without a value attribute is kept, with an empty value.
    EXPECT_EQ(ctl.params[2].second, "");
    EXPECT_EQ(page.objects[1].clsid.Data1, 0x6A1D0C22u);
    EXPECT_EQ(page.objects[1].width, 0); // no extent given
    EXPECT_TRUE(page.objects[1].params.empty());

    // Only real declarations count. The same words in a string literal or a script comment make no
    // handler, and two spaces after "function" do no harm.
    ASSERT_EQ(page.handlers.size(), 2u);
    EXPECT_EQ(page.handlers[0].object, "ctl");
    EXPECT_EQ(page.handlers[0].event, "Clicked");
    EXPECT_EQ(page.handlers[1].object, "second");
    EXPECT_EQ(page.handlers[1].event, "Done");
    ASSERT_EQ(page.scripts.size(), 1u);
    const std::string& script = page.scripts[0];
    // The declaration now carries the handler's function name, with its parameter list unchanged.
    EXPECT_NE(script.find("function " + page.handlers[0].function + "(x, y)"), std::string::npos);
    EXPECT_NE(script.find("\"function ctl::InAString(\""), std::string::npos);
    EXPECT_NE(script.find("// function ctl::InAComment("), std::string::npos);
    // Markup inside a script is left as text.
    EXPECT_NE(script.find("print(\"<b>\" + x)"), std::string::npos);
}

TEST(PageReader, RefusesPagesThatBreakARule) {
    const std::string clsid = "clsid:6A1D0C21-3F0E-4B7C-9D52-0D2C1E7A9B01";
    struct Case {
        std::string page;
        std::string why;
    };
    // Each page breaks one rule and is paired with a part of the expected message, so the wording
    // around that part may change freely.
    const Case cases[] = {
        {"<object classid=\"" + clsid + "\"></object>", "needs an id"},
        {"<object id=\"1x\" classid=\"" + clsid + "\"></object>", "needs an id"},
        {"<object id=\"a\" classid=\"clsid:6A1D0C21-3F0E-4B7C-9D52\"></object>", "classid"},
        {"<object id=\"a\" classid=\"progid:x\"></object>", "classid"},
        {"<object id=\"a\" classid=\"" + clsid + "\" width=\"-1\"></object>", "bad width"},
        {"<object id=\"a\" classid=\"" + clsid + "\" height=\"5000\"></object>", "bad height"},
        {"<object id=\"a\" classid=\"" + clsid + "\"></object>\n<object id=\"a\" classid=\"" + clsid +
             "\"></object>",
         "line 2: duplicate id"},
        {"<object id=\"a\" classid=\"" + clsid + "\"><object id=\"b\" classid=\"" + clsid + "\">", "inside"},
        {"<object id=\"a\" classid=\"" + clsid + "\">", "unterminated <object"},
        {"<object id=\"a\" classid=\"" + clsid + "\"><param value=\"x\"></object>", "without a name"},
        {"<script>print(1)", "unterminated <script>"},
        {"<object id=\"a\" classid=\"" + clsid, "unterminated attribute"},
        {"<!-- never closed", "unterminated comment"},
    };
    for (const Case& c : cases) {
        pagehost::Page page;
        std::string error;
        EXPECT_FALSE(pagehost::ParsePage(c.page, &page, &error)) << c.page;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.page << " -> " << error;
        // A refused page yields no objects, even where a valid one came before the error, as in
        // the duplicate id case.
        EXPECT_TRUE(page.objects.empty());
    }

    std::string many;
    // Counting from 0 through 64 makes 65 objects, one more than the limit.
    for (int i = 0; i <= 64; ++i)
        many += "<object id=\"o" + std::to_string(i) + "\" classid=\"" + clsid + "\"></object>";
    pagehost::Page page;
    std::string error;
    EXPECT_FALSE(pagehost::ParsePage(many, &page, &error));
    EXPECT_NE(error.find("more than 64 objects"), std::string::npos);
    // One byte over the size limit.
    EXPECT_FALSE(pagehost::ParsePage(std::string(pagehost::kMaxPageBytes + 1, ' '), &page, &error));
}

} // namespace

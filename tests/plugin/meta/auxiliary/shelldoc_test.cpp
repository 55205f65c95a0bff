// Shell documents: placeholder expansion, file lookups, member search, variables and variants.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/auxiliary/shelldoc.h"

#include <string>

namespace {

using wq5test::ModelTest;

// Parses small documents from text and checks what the shell classes read from them or change in
// them. Document builds the input for the expansion and variable tests from a pattern and a
// variable list; the other tests write their tree out. Lookups are compared by node where names
// repeat, and the tree's text is read back where a lookup must leave it unchanged or a change must
// land in a given order.
class ShellDocTest : public ModelTest {
public:
    // A document with the default name pattern and variables "NAME=VALUE" separated by ";".
    pShellDocBaseC Document(const std::string& pattern, const std::string& vars) {
        // Pattern and values go between the quotes unescaped, so a quote or backslash in them
        // would change how the text parses, and a ";" in a value would end the pair. An empty list
        // leaves CURVARSET without variables.
        std::string text = "DOCUMENT{DEFAULTNB{\"" + pattern + "\"} CURVARSET{";
        size_t start = 0;
        while (start < vars.size()) {
            size_t end = vars.find(';', start);
            if (end == std::string::npos) end = vars.size();
            const std::string pair = vars.substr(start, end - start);
            // The first "=" splits the pair, so a value may contain more of them. Without one,
            // npos + 1 wraps to 0 and the whole text becomes both name and value.
            const size_t eq = pair.find('=');
            text += "VAR{VARNAME{\"" + pair.substr(0, eq) + "\"} VARVALUE{\"" + pair.substr(eq + 1) + "\"}} ";
            start = end + 1;
        }
        return pShellDocBaseC(Doc(text + "}}"), 0);
    }
};

// A placeholder runs from "$" to the next "." and both marks go with it: "M$D.x$L." with D=10 and
// L=50 leaves no dots.
TEST_F(ShellDocTest, DefaultNamesExpandTheirPlaceholders) {
    struct Case {
        const char* pattern;
        const char* vars;
        const char* expanded;
    } cases[] = {
        {"M$D.x$L.", "D=10;L=50", "M10x50"},
        {"M$D.x$L.", "d=10;l=50", "M10x50"}, // names compare ignoring case
        {"A$B", "B=1", "A$B"},               // no "." after the "$"
        {"$X.-1", "", "-1"},                 // a missing variable is empty
        {"$A.", "A=$B.;B=b", "b"},           // values expand in turn
        {"$A.$", "A=1", "1$"},               // a trailing "$" stays
        {"no placeholders", "", "no placeholders"},
        {"$.", "", ""}, // the empty name
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Document(c.pattern, c.vars).getExpandedDefaultName().toUtf8(), c.expanded);
    }
    // "$A.$B." with A = "$": the text becomes "$$B.", whose first placeholder names "$B".
    EXPECT_EQ(Document("$A.$B.", "A=$;B=x;$B=y").getExpandedDefaultName().toUtf8(), "y");
    // The stored pattern is not changed.
    int32_t ok = 0;
    const pShellDocBaseC doc = Document("M$D.", "D=1");
    doc.getExpandedDefaultName();
    EXPECT_EQ(doc.getDefaultName(ok).toUtf8(), "M$D.");
}

// A variable that names itself would expand forever, so two bounds apply, one on replacements and
// one on length. Whichever is met first ends the work, and the text is returned with a placeholder
// still in it.
TEST_F(ShellDocTest, SelfReferenceEndsAtTheBound) {
    struct Case {
        const char* pattern;
        const char* vars;
        size_t maxLength;
    } cases[] = {
        {"$X.", "X=$X.", 0},      // never grows: ends after the replacement bound
        {"$X.", "X=a$X.", 0},     // grows by one per pass: ends at the length bound
        {"$X.", "X=$X.$X.", 0},   // doubles
        {"$X.", "X=$Y.;Y=$X.", 0} // through another variable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vars);
        const std::string text = Document(c.pattern, c.vars).getExpandedDefaultName().toUtf8();
        EXPECT_LE(text.size(), static_cast<size_t>(kShellExpandMaxLength));
        EXPECT_NE(text.find('$'), std::string::npos) << "returned as far as expanded";
    }
    // After k passes the text is k letters and the 3-character placeholder, so the bound is met
    // exactly with kShellExpandMaxLength - 3 letters.
    const std::string grown = Document("$X.", "X=a$X.").getExpandedDefaultName().toUtf8();
    EXPECT_EQ(grown.size(), static_cast<size_t>(kShellExpandMaxLength));
    EXPECT_EQ(grown.substr(grown.size() - 3), "$X.");
}

TEST_F(ShellDocTest, FindFileNormalisesSlashes) {
    const pShellDocBaseC doc(Doc("DOCUMENT{USEDFILES{\"c:/POOL/A.prt\" \"d:\\\\x\\\\b.prt\"} "
                                 "WANTFILES{\"e:\\\\want\\\\W.prt\" \"c:\\\\pool\\\\a.prt\"}}"),
                             0);
    // The pool file is in both lists, and the USEDFILES spelling is the one returned. The result
    // keeps the stored case but has its backslashes turned into slashes; a bare "a.prt" does not
    // match a full path.
    struct Case {
        const char* name;
        const char* found;
    } cases[] = {
        {"C:\\pool\\a.prt", "c:/POOL/A.prt"},
        {"c:/pool/a.PRT", "c:/POOL/A.prt"},
        {"D:/X/B.PRT", "d:/x/b.prt"},
        {"e:/want/w.prt", "e:/want/W.prt"},
        {"missing.prt", ""},
        {"", ""},
        {"a.prt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc.findFile(mzComStringC(c.name)).toUtf8(), c.found);
    }
    // The empty name reads neither list.
    const pShellDocBaseC bare(Doc("DOCUMENT"), 0);
    EXPECT_EQ(bare.findFile(mzComStringC("")).toUtf8(), "");
    // A lookup that created the missing lists would show them here as children.
    EXPECT_EQ(Text(bare.getNode()), "DOCUMENT");
}

TEST_F(ShellDocTest, FindDocumentSearchesDepthFirstDocumentBeforeMembers) {
    metaTreePtrT root =
        Doc("HEADER{DOCUMENT{CADIDENT{\"asm\"} MEMBERS{DOCUMENT{CADIDENT{\"m1\"}} "
            "DOCUMENT{CADIDENT{\"m2\"} MEMBERS{DOCUMENT{CADIDENT{\"deep\"}} DOCUMENT{CADIDENT{\"twice\"}}}} "
            "DOCUMENT{CADIDENT{\"twice\"}} DOCUMENT{CADIDENT{\"asm\"}}}}}");
    const pShellDocBaseC document = pShellHeaderC(root, 0).getDocument();
    const pShellMemberSetC members = document.getMembers();
    const pShellDocBaseC m2 = members.getDocument(1);
    // "asm" also names the last member, and "twice" occurs inside m2 and again beside it.
    // Comparing nodes tells which one was found: the outer document for "asm", the one inside m2
    // for "twice". "DEEP" finds nothing, since identifiers compare by case.
    struct Case {
        const char* ident;
        metaTreePtrT found;
    } cases[] = {
        {"asm", document.getNode()},
        {"m1", members.getDocument(0).getNode()},
        {"deep", m2.getMembers().getDocument(0).getNode()},
        {"twice", m2.getMembers().getDocument(1).getNode()},
        {"DEEP", nullptr},
        {"none", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(document.findDocument(mzComStringC(c.ident)).getNode(), c.found);
    }
    // No MEMBERS is created by the search.
    const pShellDocBaseC leaf(Doc("DOCUMENT{CADIDENT{\"x\"}}"), 0);
    EXPECT_FALSE(leaf.findDocument(mzComStringC("y")).getNode());
    EXPECT_EQ(Text(leaf.getNode()), "DOCUMENT{CADIDENT{\"x\"}}");
}

TEST_F(ShellDocTest, DeepMembersAreSearchedWithoutRecursion) {
    std::string text;
    const int depth = 2400; // 4 800 levels, near the text form's limit
    // Each pass opens a DOCUMENT and a MEMBERS, hence the two braces per pass below. A search with
    // a stack frame per member level would need thousands of them.
    for (int i = 0; i < depth; ++i)
        text += "DOCUMENT{MEMBERS{";
    text += "DOCUMENT{CADIDENT{\"bottom\"}}";
    for (int i = 0; i < depth; ++i)
        text += "}}";
    const pShellDocBaseC doc(Doc(text), 0);
    EXPECT_TRUE(doc.findDocument(mzComStringC("bottom")).getNode());
}

TEST_F(ShellDocTest, VariablesAreFoundIgnoringCaseAndAddedOnce) {
    const pShellDocBaseC doc = Document("", "LENGTH=2,5;Width=3.5;text=abc");
    const pShellCurVarSetC vars = doc.getCurrentVariableSet();
    // The index is the variable's place in the document, and -1 stands for a null node whose value
    // reads as 0. "2,5" reads as 2.5, so a comma is taken as the decimal mark; "abc" reads as 0.
    struct Case {
        const char* name;
        int32_t index;
        double value;
    } cases[] = {{"length", 0, 2.5}, {"WIDTH", 1, 3.5}, {"Text", 2, 0.0}, {"missing", -1, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pShellVarValueC var = vars.findVariable(mzComStringC(c.name));
        EXPECT_EQ(var.getNode(), c.index < 0 ? nullptr : vars.getVariable(c.index).getNode());
        EXPECT_EQ(var.getValueAsDouble(), c.value);
    }
    // A missing name is added once, named, and found by the next call.
    const pShellVarValueC added = vars.findOrAddVariable(mzComStringC("Depth"));
    EXPECT_EQ(vars.getVariableCount(), 4);
    // "DEPTH" finds the variable stored as "Depth", and the stored spelling stays as first given.
    EXPECT_EQ(vars.findOrAddVariable(mzComStringC("DEPTH")).getNode(), added.getNode());
    EXPECT_EQ(vars.getVariableCount(), 4);
    added.setValue(mzComStringC("7"));
    EXPECT_EQ(Text(added.getNode()), "VAR{VARNAME{\"Depth\"} VARVALUE{\"7\"}}");
    EXPECT_EQ(vars.findOrAddVariableDescription(mzComStringC("depth")).getNode(), added.getNode());
    EXPECT_EQ(vars.findVariableDescription(mzComStringC("width")).getNode(), vars.getVariable(1).getNode());
}

TEST_F(ShellDocTest, VariantsAreKeptOrReplaced) {
    metaTreePtrT list =
        Doc("VARIANTS{VARIANT{VARNAME{\"a\"} VARVALUE{\"1\"}} OTHER{VARNAME{\"b\"} VARVALUE{\"2\"}}}");
    const metaObjKeyContainerC container(list, 0);
    const metaTreePtrT first = Child(list, 0);
    // Name and value both have to match for a variant to count as present; with 0 the existing
    // node is returned and nothing is added.
    EXPECT_EQ(addVariant(container, mzComStringC("a"), mzComStringC("1"), 0).getNode(), first);
    EXPECT_EQ(container.getChildCount(), 2);
    // Replacing removes the equal variant and appends a new one.
    const pShellVariantC replaced = addVariant(container, mzComStringC("a"), mzComStringC("1"), 1);
    // One removed and one appended leave the count at 2, with the new node last, behind OTHER.
    EXPECT_EQ(container.getChildCount(), 2);
    EXPECT_EQ(Child(list, 1), replaced.getNode());
    // Another value is a new variant; a non-variant match stays beside the new one.
    addVariant(container, mzComStringC("a"), mzComStringC("2"), 0);
    EXPECT_EQ(container.getChildCount(), 3);
    EXPECT_EQ(Text(list),
              "VARIANTS{OTHER{VARNAME{\"b\"} VARVALUE{\"2\"}} VARIANT{VARNAME{\"a\"} VARVALUE{\"1\"}} "
              "VARIANT{VARNAME{\"a\"} VARVALUE{\"2\"}}}");
    EXPECT_TRUE(pShellVariantC::isVariant(replaced));
    // OTHER has the same two children as a variant, so the node's name decides.
    EXPECT_FALSE(pShellVariantC::isVariant(Child(list, 0)));
    EXPECT_FALSE(pShellVariantC::isVariant(nullptr));
}

} // namespace

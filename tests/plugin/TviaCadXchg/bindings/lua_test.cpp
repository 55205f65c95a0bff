// The bindings against objects written in Lua and against Lua scripts calling native proxies.
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/window_forwarding.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"
#include "tests/support/lua_script_objects.h"

#include <gtest/gtest.h>

namespace wq5test {
namespace {

// The bindings are run across the Lua border in both directions. Going out, a chunk returns a
// script object, a conversion wraps it as a proxy, and native calls on that proxy end in Lua
// functions. Coming in, native objects are passed to a chunk as arguments and called from there.
// The Lua objects record the names called on them, so the tests can check which calls a conversion
// or a method made and in what order. Errors are followed both ways, from Lua to the native caller
// and from native code to pcall.
class LuaBindings : public ::testing::Test {
protected:
    InstalledCore core;
    LuaScripts lua;
};

TEST_F(LuaBindings, AForwarderCallsTheLuaObjectByNameAndReadsItsAnswers) {
    const mzComPtrT<mzIDispatch> bore = lua.object(LuaTypedObject("cadObjectC"));
    ASSERT_TRUE(bore);
    const ProxyPtrT<cadObjectC> object = dispatchToProxy<cadObjectC>(mzIDispatchC(bore));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->ToString().toUtf8(), "cadObjectC{ Valid: 1, Name: Bore }");
    // The type question comes from the conversion above, the other two from ToString. It asks for
    // the name before the validity, although its text shows them the other way round.
    EXPECT_EQ(LuaScripts::calledNames(bore.get()),
              (std::vector<std::string>{"GetObjectType", "GetName", "IsValid"}));
}

TEST_F(LuaBindings, LuaErrorsAndWrongTypedAnswersReachTheNativeCaller) {
    const mzComPtrT<mzIDispatch> raising = lua.object(kLuaRaising);
    const mzComPtrT<mzIDispatch> wrong = lua.object(kLuaWrongTyped);
    // The wrappers are built directly because dispatchToProxy would ask these objects for their
    // type and throw before the method under test was reached.
    cadObjectVBST<cadObjectC> raisingObject{mzIDispatchC(raising)};
    cadObjectVBST<cadObjectC> wrongObject{mzIDispatchC(wrong)};
    // An error raised in Lua arrives with its own source and description. An answer of the wrong
    // type gets the source "Typeconversion" and a text naming the method, and nil for a text is
    // such an answer, not an empty string.
    ExpectScriptErrors({
        {"raised", [&] { raisingObject.GetName(); }, "S", "D"},
        {"a text for a bool", [&] { wrongObject.IsValid(); }, "Typeconversion",
         "Error convert return value in method 'IsValid'"},
        {"nil for a text", [&] { wrongObject.GetName(); }, "Typeconversion",
         "Error convert return value in method 'GetName'"},
        {"Null for an array", [&] { wrongObject.GetAttributes(); }, "Typeconversion",
         "Error convert return value in method 'GetAttributes'"},
    });
    // Failed or wrong-typed type answers, and none at all.
    for (const char* chunk : {static_cast<const char*>(kLuaRaising), static_cast<const char*>(kLuaWrongTyped),
                              static_cast<const char*>(kLuaUntyped)}) {
        SCOPED_TRACE(chunk);
        // In a conversion all three cases end as cadExceptionC, also for the chunk whose own error
        // is passed on unchanged when a method is called.
        EXPECT_THROW(dispatchToProxy<cadObjectC>(mzIDispatchC(lua.object(chunk))), cadExceptionC);
    }
    // The type name a script answers is compared with case, so "cadobjectc" is unknown.
    EXPECT_THROW(dispatchToProxy<cadObjectC>(mzIDispatchC(lua.object(LuaTypedObject("cadobjectc")))),
                 cadExceptionC);
}

TEST_F(LuaBindings, AProxyLayerExceptionReachesTheScriptWithNumberSourceAndDescription) {
    auto* native = new DerivedObject;
    const mzComPtrT<mzIDispatch> holder = Hold(native);
    // Makes GetName throw, with a number, source and description that have to reach Lua unchanged.
    native->nameFailure = cadExceptionC(5, mzComStringC("Cat"), mzComStringC("Txt"));
    const mzComPtrT<mzIDispatch> document = lua.object(LuaTypedObject("cadVertexC"));
    // Two failures are collected in one run: GetName throws by itself, and Adopt is given an
    // object whose type it doesn't take. pcall turns each into an error object whose fields the
    // script formats, so the chunk ends normally.
    const char* const kScript =
        "local p, d = ... "
        "local ok, e = pcall(function() return p:GetName() end) "
        "local ok2, e2 = pcall(function() return p:Adopt(d) end) "
        "return string.format('%s %d %s %s | %s %d %s %s', tostring(ok), e.Number, "
        "e.Source, e.Description, tostring(ok2), e2.Number, e2.Source, e2.Description)";
    const mzComVariantC answer = lua.run(kScript, {mzComVariantC(holder), mzComVariantC(document)});
    ASSERT_FALSE(lua.lastError) << Message(lua.lastError);
    // The second half shows how a refused argument looks to a script: number -1, source "Proxies",
    // and the conversion's text as description.
    EXPECT_EQ(answer.asString().toUtf8(), "false 5 Cat Txt | false -1 Proxies Unknown Dispatch Type");
}

// A scripting root written in Lua with two documents and the window of the second.
constexpr char kLuaRoot[] = R"(
local function Document(name)
    return Dispatch{GetObjectType = function(self) return "cadDocumentC" end,
                    GetName = function(self) return name end}
end
local first, second = Document("a.prt"), Document("b.asm")
local window = Dispatch{activated = 0,
    GetWindowType = function(self) return 1 end,
    GetDocument = function(self) return second end,
    Activate = function(self) self.activated = self.activated + 1 return self.activated end}
return Dispatch{
    GetCadName = function(self) return "NX" end,
    GetDocuments = function(self) return Array{first, second} end,
    GetActiveWindow = function(self) return window end,
    Parts = function(self) return Array{first, second, window} end}
)";

TEST_F(LuaBindings, ANativeCallerListsTheDocumentsOfALuaRootAndActivatesItsWindow) {
    const mzComVariantC made = lua.run(kLuaRoot, {});
    // The root conversion puts no question to the script; the record checked further down starts
    // with GetDocuments.
    const ProxyPtrT<cadScriptingRootC> root = variantToProxy<cadScriptingRootC>(made);
    ASSERT_TRUE(root);
    const pageMemC<ProxyPtrT<cadDocumentC>> documents = root->GetDocuments();
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(documents[0]->GetName().toUtf8(), "a.prt");
    EXPECT_EQ(documents[1]->GetName().toUtf8(), "b.asm");
    const ProxyPtrT<cadWindowC> window = root->GetActiveWindow();
    ASSERT_TRUE(window);
    // GetActiveWindow is declared to return the general window, and the script's answer to
    // GetWindowType picks the class behind it. The cast proves that choice.
    auto* documentWindow = dynamic_cast<cadDocumentWindowC*>(window.get());
    ASSERT_NE(documentWindow, nullptr) << "type 1 is a document window";
    // The Lua counter starts at 0, so 1 also proves that a single Activate call arrived.
    EXPECT_EQ(documentWindow->Activate(), 1);
    EXPECT_EQ(documentWindow->GetDocument()->GetName().toUtf8(), "b.asm");

    // Every call is in the Lua objects' own records.
    const mzIDispatchC rootObject = root->getDispatch();
    // Read before the "Parts" call below, which goes to the same root and would add to its record.
    EXPECT_EQ(LuaScripts::calledNames(rootObject.get()),
              (std::vector<std::string>{"GetDocuments", "GetActiveWindow"}));
    mzComVariantArrayC parts;
    // "Parts" gives back the very Lua objects used above, so their records can be read without
    // making new proxies, which would add further type questions.
    ASSERT_EQ(forwardRaw(rootObject, "Parts").getVariantArray(parts), mzStatusOk);
    ASSERT_EQ(parts.count(), 3);
    const std::vector<std::string> kDocument{"GetObjectType", "GetName"};
    EXPECT_EQ(LuaScripts::calledNames(dispatchPtrFromVariant(parts.at(0)).get()), kDocument);
    // The second document was converted twice, once as an element of the list and once as the
    // window's document, and was asked for its type and name each time.
    EXPECT_EQ(LuaScripts::calledNames(dispatchPtrFromVariant(parts.at(1)).get()),
              (std::vector<std::string>{"GetObjectType", "GetName", "GetObjectType", "GetName"}));
    EXPECT_EQ(LuaScripts::calledNames(dispatchPtrFromVariant(parts.at(2)).get()),
              (std::vector<std::string>{"GetWindowType", "Activate", "GetDocument"}));
}

} // namespace
} // namespace wq5test

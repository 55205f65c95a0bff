// Documents, model definitions, representations, containers and features: their conversions, the
// kind checks of their proxy results and the rows that fetch their arguments out of order.
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"
#include "tests/support/lua_script_objects.h"

#include <gtest/gtest.h>

namespace wq5test {
namespace {

// A representation whose operations record what reached them.
class NativeRepresentation : public NativeOf<cadModelRepresentationC> {
public:
    // Appends one line to the object's log. The operations that take converted arguments write
    // here, while the plain getters leave no trace, so one call of such an operation gives one
    // entry.
    std::string Note(const std::string& text) {
        log.push_back(text);
        return text;
    }
    ProxyPtrT<cadModelDefinitionC> GetOwner() override { return {}; }
    mzComVariantArrayC GetFeatures() override { return {}; }
    ProxyPtrT<cadFeatureDefinitionC> GetFeatureByName(mzComStringC) override { return {}; }
    mzComVariantArrayC GetComponents() override { return {}; }
    // The record gives the number first, then a letter for each object that arrived or a dash for
    // a null one. "SearchComponents(4,-,-,o)" means value 4, no selection, no representation, but
    // a script object.
    mzComVariantArrayC SearchComponents(ProxyPtrT<cadSelectionC> s, ProxyPtrT<cadModelRepresentationC> r,
                                        int32_t v, mzIDispatchC o) override {
        Note("SearchComponents(" + std::to_string(v) + (s ? ",s" : ",-") + (r ? ",r" : ",-") +
             (o ? ",o)" : ",-)"));
        return {};
    }
    mzComStringC GetFamilyTableMemberName() override { return {}; }
    mzComStringC GetLevelOfDetailName() override { return {}; }
    mzComStringC GetViewName() override { return {}; }
    int32_t GetRepresentationType() override { return 0; }
    bool IsGroupExisting(mzComStringC) override { return false; }
    int32_t CreateGroup(mzComStringC name, mzComVariantArrayC features) override {
        Note("CreateGroup(" + name.toUtf8() + "," + std::to_string(features.count()) + ")");
        return 1;
    }
    int32_t DestroyGroup(mzComStringC) override { return 0; }
    bool CanExportToFormat(mzComStringC) override { return false; }
    int32_t ExportToFile(mzComStringC file, mzComStringC format, mzIDispatchC p) override {
        Note("ExportToFile(" + file.toUtf8() + "," + format.toUtf8() + (p ? ",p)" : ",-)"));
        return 1;
    }
    // The three counts are written without separators, so 111 stands for one element in each of
    // the three lists.
    int32_t ExportToFiles(mzComVariantArrayC a, mzComVariantArrayC b, mzComVariantArrayC c) override {
        Note("ExportToFiles(" + std::to_string(a.count()) + std::to_string(b.count()) +
             std::to_string(c.count()) + ")");
        return 1;
    }
    int32_t Regenerate() override { return 0; }
    ProxyPtrT<cadCsysFeatureDefinitionC> CreateAbsoluteCsys(mzComStringC name,
                                                            matrixC4x4<double> m) override {
        // One element is enough to show that the matrix arrived. std::to_string writes six
        // decimals, so a 7 in the last place is recorded as 7.000000.
        Note("CreateAbsoluteCsys(" + name.toUtf8() + "," + std::to_string(m.m[3][3]) + ")");
        return {};
    }
    ProxyPtrT<cadPlaneFeatureDefinitionC> CreateAbsolutePlane(mzComStringC name,
                                                              matrixC4x4<double> m) override {
        Note("CreateAbsolutePlane(" + name.toUtf8() + "," + std::to_string(m.m[0][1]) + ")");
        return {};
    }
    ProxyPtrT<cadAxisFeatureDefinitionC> CreateAbsoluteAxis(mzComStringC name, vectorC3d<double> p,
                                                            vectorC3d<double> d) override {
        // Different components are recorded for the two vectors, so that swapping them would show:
        // (1,2,3) and (4,5,6) give 3 and 4, the other way round 6 and 1.
        Note("CreateAbsoluteAxis(" + name.toUtf8() + "," + std::to_string(p.v[2]) + "," +
             std::to_string(d.v[0]) + ")");
        return {};
    }
    ProxyPtrT<cadPlaneFeatureDefinitionC> CreateCsysOffsetPlane(mzComStringC name,
                                                                ProxyPtrT<cadCsysFeatureDefinitionC> csys,
                                                                int32_t axis, double offset) override {
        Note("CreateCsysOffsetPlane(" + name.toUtf8() + (csys ? ",csys," : ",-,") + std::to_string(axis) +
             "," + std::to_string(offset) + ")");
        return {};
    }
    pageMemC<ProxyPtrT<cadObjectC>> CreateCsysOffsetMetaFeatures(ProxyPtrT<cadCsysFeatureDefinitionC> csys,
                                                                 mzComVariantC value) override {
        // The value is recorded through its text form, so the cases pass a text for it.
        Note(std::string("CreateCsysOffsetMetaFeatures") + (csys ? "(csys," : "(-,") +
             value.asString().toUtf8() + ")");
        return {};
    }
    ProxyPtrT<cadModelRepresentationGeometryC> GetGeometry() override { return {}; }
};

class Model : public ::testing::Test {
protected:
    InstalledCore core;
};

// Builds a fake that answers the type questions of the conversions. Without a featureType no
// answer is set for GetFeatureType. The returned pointer keeps the fake alive; the one written
// through fake doesn't.
mzComPtrT<mzIDispatch> Typed(RecordingFake** fake, const char* objectType,
                             const char* featureType = nullptr) {
    mzComPtrT<mzIDispatch> held = MakeFake(fake);
    (*fake)->answer("GetObjectType", mzComVariantC(objectType));
    if (featureType) (*fake)->answer("GetFeatureType", mzComVariantC(featureType));
    return held;
}

// Gives the name of the class the conversion really chose, not that of the pointer's declared
// type, and "null" for no proxy.
std::string TypeOf(const proxyObjectC* proxy) {
    return proxy ? proxy->getStaticTypeInfo()->name : "null";
}

// The order in which a row fetches its arguments can be seen through errors: when two arguments
// are bad, the message names the one fetched first. Scripts see that number, so reordering the
// fetches in a row changes the behaviour checked here.
TEST_F(Model, RowsFetchTheirArgumentsInTheirOwnOrder) {
    auto* native = new NativeRepresentation;
    const mzComPtrT<mzIDispatch> held = Hold(native);
    const mzComVariantC bad(Args({})); // an array: no text, number or vector
    const mzComVariantC text("p");
    const mzComVariantC list(Args({mzComVariantC(int32_t{1})}));
    // The start of expected also selects the checks: text beginning with "parameter" means a
    // refused call, anything else the exact record of a successful one.
    struct Case {
        const char* row;
        mzComVariantArrayC args;
        std::string expected; // the operation's record, or the parameter a mismatch names
    };
    // In CreateCsysOffsetPlane, bad arguments 1 and 4 report 1, and bad 3 and 4 report 4, so the
    // axis is converted after the offset. The axis is cut toward zero, 1.7 to 1 and -1.7 to -1,
    // while 1e300 fits no int and is refused. CreateGroup and ExportToFile report 2 before 1, and
    // ExportToFiles starts with 3. A number given for the matrix of CreateAbsolutePlane is not
    // refused; the recorded element is then 0.
    const Case cases[] = {
        {"CreateCsysOffsetPlane", Args({text, mzComVariantC(), mzComVariantC(1.7), mzComVariantC(2.5)}),
         "CreateCsysOffsetPlane(p,-,1,2.500000)"},
        {"CreateCsysOffsetPlane", Args({text, mzComVariantC(), mzComVariantC(-1.7), mzComVariantC(2.5)}),
         "CreateCsysOffsetPlane(p,-,-1,2.500000)"},
        {"CreateCsysOffsetPlane", Args({bad, mzComVariantC(), mzComVariantC(1.0), bad}), "parameter 1"},
        {"CreateCsysOffsetPlane", Args({text, mzComVariantC(), bad, bad}), "parameter 4"},
        {"CreateCsysOffsetPlane", Args({text, mzComVariantC(), mzComVariantC(1e300), mzComVariantC(1.0)}),
         "parameter 3"},
        {"CreateGroup", Args({text, list}), "CreateGroup(p,1)"},
        {"CreateGroup", Args({bad, mzComVariantC(int32_t{5})}), "parameter 2"},
        {"ExportToFile", Args({text, mzComVariantC("stp"), mzComVariantC()}), "ExportToFile(p,stp,-)"},
        {"ExportToFile", Args({bad, bad, mzComVariantC()}), "parameter 2"},
        {"ExportToFiles", Args({list, list, list}), "ExportToFiles(111)"},
        {"ExportToFiles",
         Args({mzComVariantC(int32_t{5}), mzComVariantC(int32_t{5}), mzComVariantC(int32_t{5})}),
         "parameter 3"},
        {"CreateAbsoluteCsys",
         Args({text, matrixToVariant(matrixC4x4<double>{{{0, 0, 0, 0}, {}, {}, {0, 0, 0, 7}}})}),
         "CreateAbsoluteCsys(p,7.000000)"},
        {"CreateAbsoluteCsys", Args({bad, mzComVariantC(int32_t{3})}), "parameter 1"},
        {"CreateAbsolutePlane", Args({text, mzComVariantC(int32_t{3})}), "CreateAbsolutePlane(p,0.000000)"},
        {"CreateAbsoluteAxis", Args({text, vectorToVariant({{1, 2, 3}}), vectorToVariant({{4, 5, 6}})}),
         "CreateAbsoluteAxis(p,3.000000,4.000000)"},
        {"CreateCsysOffsetMetaFeatures", Args({mzComVariantC(), text}), "CreateCsysOffsetMetaFeatures(-,p)"},
        {"SearchComponents",
         Args({mzComVariantC(), mzComVariantC(), mzComVariantC(int32_t{4}), mzComVariantC(held)}),
         "SearchComponents(4,-,-,o)"},
        {"SearchComponents", Args({mzComVariantC(), mzComVariantC(), bad, mzComVariantC()}), "parameter 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.expected);
        // All cases share one native object, so the log has to start empty for each of them.
        native->log.clear();
        mzComVariantC result;
        mzComPtrT<mzIException> error;
        const mzStatus status = held->invokeByName(mzComStringC(c.row), kInvokeMethod, c.args, result, error);
        if (c.expected.starts_with("parameter")) {
            EXPECT_NE(status, 0);
            ASSERT_TRUE(error);
            // Only part of the message is compared, as the text around the parameter number
            // doesn't matter here.
            EXPECT_NE(Message(error).find(c.expected), std::string::npos) << Message(error);
            // A bad argument stops the call before the operation runs, so there is no call with
            // some of the arguments missing.
            EXPECT_TRUE(native->log.empty());
        } else {
            EXPECT_EQ(status, 0) << (error ? Message(error) : "");
            // Comparing the whole log also shows that the operation ran exactly once.
            EXPECT_EQ(native->log, std::vector<std::string>{c.expected});
        }
    }
}

TEST_F(Model, FeaturesBecomeTheirKindAskingBothQuestionsTwice) {
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> plane = Typed(&fake, "cadFeatureDefinitionC", "cadPlaneFeatureDefinitionC");
    // The caller asks for a general feature and gets the wrapper of the plane, as the feature type
    // the script answers decides the class.
    const ProxyPtrT<cadFeatureDefinitionC> feature =
        dispatchToProxy<cadFeatureDefinitionC>(mzIDispatchC(plane));
    EXPECT_EQ(TypeOf(feature.get()), "cadPlaneFeatureDefinitionC");
    // The two questions are asked in this order and then both again. The log holds calls a script
    // can observe, so removing the repetition would change what it sees.
    EXPECT_EQ(fake->log, (std::vector<std::string>{"GetObjectType", "GetFeatureType", "GetObjectType",
                                                   "GetFeatureType"}));
    // Starting from the most general type leads to the same class: the object type points to a
    // feature, and the feature type then to the plane.
    EXPECT_EQ(TypeOf(dispatchToProxy<cadObjectC>(mzIDispatchC(plane)).get()), "cadPlaneFeatureDefinitionC");

    RecordingFake* unknown = nullptr;
    const mzComPtrT<mzIDispatch> other =
        Typed(&unknown, "cadFeatureDefinitionC", "cadUnknownFeatureDefinitionC");
    // The unknown feature type is an accepted answer for a general feature and gives the plain
    // base wrapper. A request for a specific kind refuses the same object, as the next cases show.
    EXPECT_EQ(TypeOf(dispatchToProxy<cadFeatureDefinitionC>(mzIDispatchC(other)).get()),
              "cadFeatureDefinitionC");
    const std::vector<std::pair<const char*, std::function<void()>>> specific = {
        {"axis", [&] { dispatchToProxy<cadAxisFeatureDefinitionC>(mzIDispatchC(other)); }},
        {"component", [&] { dispatchToProxy<cadComponentFeatureDefinitionC>(mzIDispatchC(other)); }},
        {"csys", [&] { dispatchToProxy<cadCsysFeatureDefinitionC>(mzIDispatchC(other)); }},
        {"plane", [&] { dispatchToProxy<cadPlaneFeatureDefinitionC>(mzIDispatchC(other)); }},
    };
    for (const auto& [name, convert] : specific) {
        SCOPED_TRACE(name);
        // A try block is used instead of EXPECT_THROW because the text of the exception is
        // compared as well.
        try {
            convert();
            // Reached only when the conversion returned normally, which has to count as a failure.
            ADD_FAILURE() << "no exception";
        } catch (const cadExceptionC& e) {
            EXPECT_EQ(e.getText().toUtf8(), "Unknown Feature Type");
        }
    }
    // A case variant of a feature type, and an object type that is not a feature.
    RecordingFake* cased = nullptr;
    const mzComPtrT<mzIDispatch> casedHeld =
        Typed(&cased, "cadFeatureDefinitionC", "cadplaneFeatureDefinitionC");
    // One letter in another case is enough: "cadplaneFeatureDefinitionC" is neither the plane nor
    // the unknown type, so even the general conversion throws.
    EXPECT_THROW(dispatchToProxy<cadFeatureDefinitionC>(mzIDispatchC(casedHeld)), cadExceptionC);
    RecordingFake* object = nullptr;
    const mzComPtrT<mzIDispatch> objectHeld = Typed(&object, "cadObjectC", "cadPlaneFeatureDefinitionC");
    EXPECT_THROW(dispatchToProxy<cadPlaneFeatureDefinitionC>(mzIDispatchC(objectHeld)), cadExceptionC);
    // The object type is checked first. As it names no feature, the feature type is never asked
    // for, although its answer would have matched.
    EXPECT_EQ(object->log, std::vector<std::string>{"GetObjectType"});
}

TEST_F(Model, ContainersChooseTheirKindByTheirCode) {
    // Code 1 selects the geometry of a representation and 2 that of a feature definition. Other
    // values, and no answer at all, fall back to the general container instead of throwing. The
    // empty optional stands for a script that doesn't answer the question.
    const std::pair<std::optional<int32_t>, const char*> cases[] = {
        {1, "cadModelRepresentationGeometryC"},
        {2, "cadFeatureDefinitionGeometryC"},
        {0, "cadGeometryC"},
        {3, "cadGeometryC"},
        {-1, "cadGeometryC"},
        {std::nullopt, "cadGeometryC"},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(expected);
        RecordingFake* fake = nullptr;
        const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
        if (code) fake->answer("GetGeometryType", mzComVariantC(*code));
        EXPECT_EQ(TypeOf(dispatchToProxy<cadGeometryC>(mzIDispatchC(held)).get()), expected);
    }
    // A feature container over a script answers the script's code, not its constant.
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
    fake->answer("GetGeometryType", mzComVariantC(int32_t{1}));
    // A conversion to this specific kind accepts the script although it answers 1, the code that
    // would lead to a representation geometry when a cadGeometryC is requested.
    const ProxyPtrT<cadFeatureDefinitionGeometryC> container =
        dispatchToProxy<cadFeatureDefinitionGeometryC>(mzIDispatchC(held));
    EXPECT_EQ(container->GetGeometryType(), 1);

    RecordingFake* edge = nullptr;
    const mzComPtrT<mzIDispatch> edgeHeld = MakeFake(&edge);
    edge->answer("GetEdgeType", mzComVariantC("cadLineEdgeC"));
    // The same edge stands on both sides of an empty entry. The result keeps all three positions,
    // with a null proxy in the middle, so indices still match the script's list.
    fake->answer("GetEdges",
                 mzComVariantC(Args({mzComVariantC(edgeHeld), mzComVariantC(), mzComVariantC(edgeHeld)})));
    const pageMemC<ProxyPtrT<cadEdgeC>> edges = container->GetEdges();
    ASSERT_EQ(edges.size(), 3);
    EXPECT_EQ(TypeOf(edges[0].get()), "cadLineEdgeC");
    EXPECT_FALSE(edges[1]);
    EXPECT_TRUE(edges[2]);
    // An owner that is no object is null.
    fake->answer("GetOwner", mzComVariantC(int32_t{4}));
    EXPECT_FALSE(container->GetOwner());
}

TEST_F(Model, ProxyResultsOfAnotherKindAreRefused) {
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> held = Typed(&fake, "cadModelRepresentationC");
    const ProxyPtrT<cadModelRepresentationC> representation =
        dispatchToProxy<cadModelRepresentationC>(mzIDispatchC(held));
    ASSERT_TRUE(representation);
    RecordingFake* document = nullptr;
    const mzComPtrT<mzIDispatch> documentHeld = Typed(&document, "cadDocumentC");
    RecordingFake* feature = nullptr;
    const mzComPtrT<mzIDispatch> featureHeld =
        Typed(&feature, "cadFeatureDefinitionC", "cadAxisFeatureDefinitionC");
    // The wrong kinds differ by case: a document where a feature is wanted, then an axis where a
    // plane is wanted. Being some kind of feature is not enough for the second.
    fake->answer("GetFeatureByName", mzComVariantC(documentHeld));
    fake->answer("CreateAbsolutePlane", mzComVariantC(featureHeld));
    // A list mixing a feature, an empty entry and a document. The call is refused as a whole; the
    // caller gets no partial list.
    fake->answer(
        "CreateCsysOffsetMetaFeatures",
        mzComVariantC(Args({mzComVariantC(featureHeld), mzComVariantC(), mzComVariantC(documentHeld)})));
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"GetFeatureByName", [&] { representation->GetFeatureByName(mzComStringC("f")); }},
        {"CreateAbsolutePlane", [&] { representation->CreateAbsolutePlane(mzComStringC("p"), {}); }},
        {"CreateCsysOffsetMetaFeatures", [&] { representation->CreateCsysOffsetMetaFeatures({}, {}); }},
    };
    for (const auto& [name, call] : refused) {
        SCOPED_TRACE(name);
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const cadExceptionC& e) {
            // The same text is used for single results and for lists, and also when the object is
            // a feature of the wrong kind.
            EXPECT_EQ(e.getText().toUtf8(), "Unknown Dispatch Type");
        }
    }
    // The right kind passes.
    fake->answer("CreateAbsoluteAxis", mzComVariantC(featureHeld));
    // The axis refused as a plane above is accepted here, so it was the requested kind that
    // mattered and not the object.
    EXPECT_EQ(TypeOf(representation->CreateAbsoluteAxis(mzComStringC("a"), {}, {}).get()),
              "cadAxisFeatureDefinitionC");
    fake->answer("GetOwner", mzComVariantC());
    // An empty answer is no wrong kind: it gives a null proxy, without an exception.
    EXPECT_FALSE(representation->GetOwner());
}

// A model definition that records the family-table members it is asked to add.
class NativeDefinition : public NativeOf<cadModelDefinitionC> {
public:
    // The Lua script in the last test asserts this value, so it has to stay true.
    bool IsRootModel() override { return true; }
    bool IsEmbedded() override { return false; }
    ProxyPtrT<cadDocumentC> GetDocument() override { return {}; }
    int32_t GetModelType() override { return 2; }
    mzComStringC GetDefaultRepresentationName() override { return {}; }
    ProxyPtrT<cadModelRepresentationC> GetDefaultRepresentation() override { return {}; }
    ProxyPtrT<cadModelRepresentationC> GetRepresentationByName(mzComStringC) override { return {}; }
    mzComVariantArrayC GetRepresentations() override { return {}; }
    mzComVariantArrayC GetRepresentationsFiltered(mzComStringC, mzComStringC, mzComStringC, int32_t,
                                                  int32_t) override {
        return {};
    }
    ProxyPtrT<cadModelRepresentationC>
    AddFamilyTableRepresentation(mzComStringC name, pageMemC<ProxyPtrT<cadAttributeC>> attributes,
                                 TviaComApi::DictionaryObj values) override {
        // Records the name, the number of attributes and whether a dictionary object came along:
        // "m,1,d" is member m with one attribute and a dictionary.
        log.push_back(name.toUtf8() + "," + std::to_string(attributes.size()) +
                      (values.dispatch() ? ",d" : ",-"));
        return {};
    }
};

TEST_F(Model, AFamilyTableMemberTakesAttributesOnly) {
    auto* definition = new NativeDefinition;
    const mzComPtrT<mzIDispatch> held = Hold(definition);
    RecordingFake* attribute = nullptr;
    const mzComPtrT<mzIDispatch> attributeHeld = Typed(&attribute, "cadAttributeC");
    RecordingFake* document = nullptr;
    const mzComPtrT<mzIDispatch> documentHeld = Typed(&document, "cadDocumentC");
    mzComVariantC result;
    mzComPtrT<mzIException> error;
    const mzComStringC row("AddFamilyTableRepresentation");
    // The attribute object is used a second time as the dictionary argument. An object is enough
    // for that parameter here, and it isn't asked to prove a type.
    ASSERT_EQ(
        held->invokeByName(row, kInvokeMethod,
                           Args({mzComVariantC("m"), mzComVariantC(Args({mzComVariantC(attributeHeld)})),
                                 mzComVariantC(attributeHeld)}),
                           result, error),
        0);
    EXPECT_EQ(definition->log, std::vector<std::string>{"m,1,d"});
    // The same list with a document in it: the wrong element makes the row refuse its second
    // parameter.
    EXPECT_NE(held->invokeByName(row, kInvokeMethod,
                                 Args({mzComVariantC("m"), mzComVariantC(Args({mzComVariantC(documentHeld)})),
                                       mzComVariantC()}),
                                 result, error),
              0);
    ASSERT_TRUE(error);
    EXPECT_NE(Message(error).find("parameter 2"), std::string::npos) << Message(error);
    // Still the one entry of the first call, so the refused call never reached the definition.
    EXPECT_EQ(definition->log.size(), 1u);
}

// A definition whose default representation is a script object converted on each call.
class DefinitionOverScript : public NativeDefinition {
public:
    // Wraps the script object afresh at each call, so nothing is cached between calls. The variant
    // below has to be set first.
    ProxyPtrT<cadModelRepresentationC> GetDefaultRepresentation() override {
        return variantToProxy<cadModelRepresentationC>(representation);
    }
    mzComVariantC representation;
};

TEST_F(Model, ALuaScriptWalksScriptAndNativeObjectsThroughNativeCode) {
    LuaScripts lua;
    // The representation and the definition refer to each other. GetOwner is added after both
    // exist, because inside the first table the name def would not yet mean the local declared
    // after it.
    const char* const kModel =
        "local rep = Dispatch{ GetObjectType = function() return 'cadModelRepresentationC' end,"
        "  GetViewName = function() return 'front' end } "
        "local def = Dispatch{ GetObjectType = function() return 'cadModelDefinitionC' end,"
        "  GetDefaultRepresentation = function() return rep end } "
        "rep.GetOwner = function() return def end "
        "return Dispatch{ GetObjectType = function() return 'cadDocumentC' end,"
        "  GetRootModelDefinition = function() return def end }";
    const mzComPtrT<mzIDispatch> luaDocument = lua.object(kModel);
    ASSERT_TRUE(luaDocument) << Message(lua.lastError);
    const ProxyPtrT<cadDocumentC> document = dispatchToProxy<cadDocumentC>(mzIDispatchC(luaDocument));
    const ProxyPtrT<cadModelDefinitionC> definition = document->GetRootModelDefinition();
    ASSERT_TRUE(definition);
    const ProxyPtrT<cadModelRepresentationC> representation = definition->GetDefaultRepresentation();
    ASSERT_TRUE(representation);
    EXPECT_EQ(representation->GetViewName().toUtf8(), "front");
    // Each conversion wraps anew, over the script's own object.
    const ProxyPtrT<cadModelDefinitionC> owner = representation->GetOwner();
    // The owner is the definition the walk came from, yet it has another wrapper; identity shows
    // in the script object underneath, which the next line compares.
    EXPECT_NE(owner.get(), definition.get());
    EXPECT_EQ(owner->getDispatch().get(), definition->getDispatch().get());

    // Lua calls a native definition whose answer is the script's representation: the script gets its
    // own object back, never a wrapper; a native proxy comes back to native code as itself.
    auto* native = new DefinitionOverScript;
    const mzComPtrT<mzIDispatch> nativeHeld = Hold(native);
    // The script's own object is stored, not the wrapper around it, so the native definition has
    // something to convert at each call.
    native->representation = mzComVariantC(representation->getDispatch());
    // The script reaches its representation by two ways, through the native definition and through
    // its own tables, and compares them with ==. A wrapper handed to Lua would make the two differ
    // and stop the script with the assert's message.
    const mzComVariantC answer =
        lua.run("local native, doc = ... "
                "local rep = native:GetDefaultRepresentation() "
                "assert(rep:GetOwner():GetDefaultRepresentation() == rep, 'not the script object') "
                "assert(native:IsRootModel() == true) "
                "return native",
                {mzComVariantC(nativeHeld), mzComVariantC(luaDocument)});
    // A failed assert in the chunk shows up here, so this check covers the comparisons made in Lua
    // and has to come before the answer is used.
    ASSERT_FALSE(lua.lastError) << Message(lua.lastError);
    // The native object went out to Lua and came back. Both conversions, to its own interface and
    // to the general one, find the original pointer and put no wrapper around it.
    EXPECT_EQ(variantToProxy<cadModelDefinitionC>(answer).get(), native);
    EXPECT_EQ(variantToProxy<cadObjectC>(answer).get(), native);
}

} // namespace
} // namespace wq5test

// Runtime classes: definitions in a pool and the derivation test, instances and their lookups,
// instantiation, and pools that are cyclic, exponential or 10 000 classes deep.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/parametric/runtimeclass.h"

#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

class RuntimeClassTest : public ModelTest {
public:
    // A definition: NAME, the properties' text, the base entries as (name, modifier) pairs.
    static std::string Def(const std::string& name, const std::string& properties,
                           std::vector<std::pair<std::string, int>> bases = {}) {
        std::string s = "RCCDEF{NAME{\"" + name + "\"} RCDPL{" + properties + "}";
        if (!bases.empty()) {
            s += " RCBL{";
            for (const auto& [base, modifier] : bases)
                s += "RCBE{NAME{\"" + base + "\"} RCIM{" + std::to_string(modifier) + "}} ";
            s += "}";
        }
        return s + "}";
    }

    metaObjListContainerC Pool(const std::string& definitions) {
        return metaObjListContainerC(Doc("POOL{" + definitions + "}"), 0);
    }

    // The instance's text, or "" when instantiation fails.
    std::string Instance(const metaObjListContainerC& pool, const char* name) {
        mRCClassInstanceC out;
        if (!mRCClassInstanceC::instantiate(pool, mzComStringC(name), out)) return "";
        return Text(out.getNode());
    }

    static mzComStringC S(const char* text) { return mzComStringC(text); }
};

TEST_F(RuntimeClassTest, DefinitionsInAPool) {
    const metaObjListContainerC pool =
        Pool("OTHER{NAME{\"A\"}} " + Def("A", "RCDPS{NAME{\"first\"}}") + " " + Def("A", "") + " " +
             Def("a", "") + " " + Def("B", "", {{"A", 0}}) + " " + Def("C", "", {{"B", 1}}) + " " +
             Def("D", "", {{"Missing", 0}}) + " " + Def("E", "", {{"E", 0}}) + " " +
             "RCCDEF{NAME{\"F\"} RCBL{RCBE{NAME{\"Missing\"}} RCBE{NAME{\"A\"}}}}");
    EXPECT_EQ(countClassDefinitions(pool), 8);
    const mRCClassDefinitionC a = mRCClassDefinitionC::findByName(pool, S("A"));
    EXPECT_EQ(a.getNode(), Child(pool.getNode(), 1));
    EXPECT_EQ(mRCClassDefinitionC::findByName(pool, S("a")).getNode(), Child(pool.getNode(), 3));
    EXPECT_EQ(mRCClassDefinitionC::findByName(pool, S("Z")).getNode(), nullptr);
    EXPECT_EQ(mRCClassDefinitionC::findByName(metaObjListContainerC(Doc("POOL{X Y}"), 0), S("X")).getNode(),
              nullptr);
    EXPECT_TRUE(mRCClassDefinitionC::isClassDefinitionNode(a));
    EXPECT_FALSE(mRCClassDefinitionC::isClassDefinitionNode(Child(pool.getNode(), 0)));
    EXPECT_FALSE(mRCClassDefinitionC::isClassDefinitionNode(mRCClassDefinitionC()));

    struct Case {
        const char* cls;
        const char* base;
        bool derived;
    } cases[] = {
        {"B", "A", true},
        // The item modifier plays no part; two levels count.
        {"C", "B", true},
        {"C", "A", true},
        {"C", "a", false},
        // A base entry whose class the pool lacks is passed over, even when it names the base.
        {"D", "Missing", false},
        {"F", "A", true},
        // Not derived from itself unless it lists itself.
        {"A", "A", false},
        {"E", "E", true},
        {"Z", "A", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " from " + c.base);
        EXPECT_EQ(mRCClassDefinitionC::findByName(pool, S(c.cls)).isDerivedFrom(pool, S(c.base)), c.derived);
    }

    // Property kinds by tag, defaults and item modifiers without values.
    metaTreePtrT props = Doc("RCDPL{RCDPS RCDPD{DEFVALUE} RCDPCLASS RCDPA RCDPX}");
    const mRCClassDefinitionPropertiesC list(props, 0);
    const mRCClassDefinitionPropertyC s = list.at(0), d = list.at(1), c = list.at(2), arr = list.at(3),
                                      x = list.at(4);
    EXPECT_TRUE(s.isStringProperty() && d.isDoubleProperty() && c.isClassProperty() && arr.isArrayProperty());
    EXPECT_FALSE(x.isStringProperty() || x.isDoubleProperty() || x.isClassProperty() || x.isArrayProperty());
    EXPECT_FALSE(s.isDoubleProperty() || d.isClassProperty() || c.isArrayProperty() ||
                 arr.isStringProperty());
    int32_t ok = -1;
    EXPECT_EQ(mRCClassDefinitionDoublePropertyC(d).getDefaultValue(ok), 0.0);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(mRCClassDefinitionStringPropertyC(s).getDefaultValue(ok).toUtf8(), "");
    EXPECT_EQ(mRCClassDefinitionArrayPropertyC(arr).getArrayData().elementCount(), 0);
    const mRCBaseClassDefinitionEntryC entry(Doc("RCBE"), 0);
    EXPECT_EQ(entry.getItemModifier().getValue(ok), 0);
    EXPECT_EQ(ok, 0);
}

TEST_F(RuntimeClassTest, CyclesAreRefused) {
    const metaObjListContainerC pool =
        Pool(Def("A", "", {{"B", 0}, {"C", 0}}) + " " + Def("B", "", {{"A", 0}}) + " " + Def("C", "") + " " +
             Def("P", "RCDPCLASS{NAME{\"self\"} CLNM{\"P\"}}") + " " +
             Def("Q", "RCDPA{NAME{\"arr\"} RCDPAP{RCDPCLASS{CLNM{\"R\"}}}}") + " " +
             Def("R", "", {{"Q", 0}}) + " " + Def("Off", "", {{"Off", 1}}));
    const auto derived = [&](const char* cls, const char* base) {
        return mRCClassDefinitionC::findByName(pool, S(cls)).isDerivedFrom(pool, S(base));
    };
    // A reaches itself through B before it reaches C: the test is false.
    EXPECT_FALSE(derived("A", "C"));
    EXPECT_TRUE(derived("A", "B"));
    EXPECT_FALSE(derived("B", "C"));
    // Cycles through bases, class properties and arrays fail instantiation, leaving the out view.
    for (const char* cls : {"A", "B", "P", "Q", "R"}) {
        SCOPED_TRACE(cls);
        metaTreePtrT keep = Doc("KEEP");
        mRCClassInstanceC out(keep, 0);
        EXPECT_FALSE(mRCClassInstanceC::instantiate(pool, S(cls), out));
        EXPECT_EQ(out.getNode(), keep);
        EXPECT_EQ(Text(keep), "KEEP");
        // Filling an existing instance, or copying defaults, changes nothing either.
        metaTreePtrT existing = Doc("RCCINS{NAME{\"old\"}}");
        mRCClassInstanceC(existing, 0)
            .initFromDefinition(mRCClassDefinitionC::findByName(pool, S(cls)), pool);
        EXPECT_EQ(Text(existing), "RCCINS{NAME{\"old\"}}");
    }
    metaTreePtrT list = Doc("RCIPL");
    mRCClassInstanceC::copyPropertyDefaults(mRCClassInstancePropertiesC(list, 0),
                                            mRCClassDefinitionC::findByName(pool, S("Q")).getProperties(),
                                            pool);
    EXPECT_EQ(Text(list), "RCIPL");
    // A base entry that is not instantiated closes no cycle.
    EXPECT_EQ(Instance(pool, "Off"), "RCCINS{NAME{\"Off\"} RCIPL}");
    EXPECT_EQ(Instance(pool, "C"), "RCCINS{NAME{\"C\"} RCIPL}");
}

TEST_F(RuntimeClassTest, Instantiation) {
    const metaObjListContainerC pool = Pool(
        Def("A", "RCDPS{NAME{\"S\"} DEFVALUE{\"a\"}}") + " " +
        Def("B", "RCDPD{NAME{\"D\"} DEFVALUE{2.5}}", {{"A", 0}}) + " " +
        Def("B1", "RCDPD{NAME{\"D\"} DEFVALUE{2.5}}", {{"A", 1}}) + " " +
        Def("G", "", {{"Missing", 0}, {"A", 0}, {"B1", 0}}) + " " +
        Def("K", "RCDPCLASS{NAME{\"known\"} CLNM{\"B\"}} RCDPCLASS{NAME{\"unknown\"} CLNM{\"Nope\"}} "
                 "RCDPX{NAME{\"x\"}} "
                 "RCDPD{NAME{\"empty\"}}") +
        " " +
        Def("V",
            "RCDPA{NAME{\"points\"} TYPE{\"RCDPCLASS\"} SUBTYPE{\"P\"} RCDPAP{RCDPCLASS{CLNM{\"A\"}} "
            "RCDPCLASS{CLNM{\"A\"}}}} RCDPA{NAME{\"nested\"} TYPE{\"RCDPA\"} RCDPAP{RCDPA{TYPE{\"RCDPD\"} "
            "RCDPAP{RCDPD{DEFVALUE{1.0}}}}}} RCDPA{NAME{\"odd\"} TYPE{\"rcdpd\"} SUBTYPE{\"P\"} "
            "RCDPAP{RCDPS{DEFVALUE{\"s\"}}}}"));
    struct Case {
        const char* cls;
        const char* tree; // "" : instantiation fails
    } cases[] = {
        {"B", "RCCINS{NAME{\"B\"} RCIPL{RCIPD{NAME{\"D\"} VALUE{2.5}}} "
              "RCCIBC{RCCINS{NAME{\"A\"} RCIPL{RCIPS{NAME{\"S\"} VALUE{\"a\"}}}}}}"},
        // A base with item modifier 1 is not instantiated.
        {"B1", "RCCINS{NAME{\"B1\"} RCIPL{RCIPD{NAME{\"D\"} VALUE{2.5}}}}"},
        // A missing base is skipped, the others follow in order.
        {"G", "RCCINS{NAME{\"G\"} RCIPL RCCIBC{RCCINS{NAME{\"A\"} RCIPL{RCIPS{NAME{\"S\"} VALUE{\"a\"}}}} "
              "RCCINS{NAME{\"B1\"} RCIPL{RCIPD{NAME{\"D\"} VALUE{2.5}}}}}}"},
        // A known class gets its nested instance, an unknown one none; other tags are skipped.
        {"K", "RCCINS{NAME{\"K\"} RCIPL{RCIPCLASS{NAME{\"known\"} RCCINS{NAME{\"B\"} RCIPL{RCIPD{NAME{\"D\"} "
              "VALUE{2.5}}} RCCIBC{RCCINS{NAME{\"A\"} RCIPL{RCIPS{NAME{\"S\"} VALUE{\"a\"}}}}}}} "
              "RCIPCLASS{NAME{\"unknown\"}} RCIPD{NAME{\"empty\"} VALUE{0.0}}}}"},
        {"V",
         "RCCINS{NAME{\"V\"} RCIPL{"
         "RCIPA{NAME{\"points\"} TYPE{\"RCIPCLASS\"} SUBTYPE{\"P\"} RCIPAP{"
         "RCIPCLASS{NAME{\"\"} RCCINS{NAME{\"A\"} RCIPL{RCIPS{NAME{\"S\"} VALUE{\"a\"}}}}} "
         "RCIPCLASS{NAME{\"\"} RCCINS{NAME{\"A\"} RCIPL{RCIPS{NAME{\"S\"} VALUE{\"a\"}}}}}}} "
         "RCIPA{NAME{\"nested\"} TYPE{\"RCIPA\"} RCIPAP{RCIPA{NAME{\"\"} TYPE{\"RCIPD\"} RCIPAP{"
         "RCIPD{NAME{\"\"} VALUE{1.0}}}}}} "
         // A TYPE of no kind (the comparison is case-sensitive) gives an empty TYPE; elements are copied.
         "RCIPA{NAME{\"odd\"} TYPE{\"\"} RCIPAP{RCIPS{NAME{\"\"} VALUE{\"s\"}}}}}}"},
        {"Nope", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        EXPECT_EQ(Instance(pool, c.cls), c.tree);
    }

    // Filling an existing instance appends; copying defaults appends to the given list.
    metaTreePtrT existing = Doc("RCCINS{RCIPL{RCIPS{NAME{\"own\"}}}}");
    mRCClassInstanceC(existing, 0).initFromDefinition(mRCClassDefinitionC::findByName(pool, S("B")), pool);
    EXPECT_EQ(Text(existing), "RCCINS{RCIPL{RCIPS{NAME{\"own\"}} RCIPD{NAME{\"D\"} VALUE{2.5}}} NAME{\"B\"} "
                              "RCCIBC{RCCINS{NAME{\"A\"} RCIPL{RCIPS{NAME{\"S\"} VALUE{\"a\"}}}}}}");
    metaTreePtrT list = Doc("RCIPL{X}");
    mRCClassInstanceC::copyPropertyDefaults(mRCClassInstancePropertiesC(list, 0),
                                            mRCClassDefinitionC::findByName(pool, S("A")).getProperties(),
                                            pool);
    EXPECT_EQ(Text(list), "RCIPL{X RCIPS{NAME{\"S\"} VALUE{\"a\"}}}");

    // A class that is not in the pool leaves the out instance as it was, owned or not.
    mRCClassInstanceC owned = mRCClassInstanceC::create(true);
    metaTreePtrT node = owned.getNode();
    EXPECT_FALSE(mRCClassInstanceC::instantiate(pool, S("Nope"), owned));
    EXPECT_EQ(owned.getNode(), node);
    EXPECT_TRUE(owned.isOwned());
    EXPECT_TRUE(mRCClassInstanceC::instantiate(pool, S("A"), owned));
    EXPECT_NE(owned.getNode(), node);
    EXPECT_TRUE(owned.isOwned());
}

TEST_F(RuntimeClassTest, InstanceLookups) {
    metaTreePtrT b =
        Doc("RCCINS{NAME{\"B\"} RCIPL{RCIPD{NAME{\"X\"} VALUE{1.0}} RCIPS{NAME{\"Label\"} VALUE{\"b\"}}} "
            "RCCIBC{RCCINS{NAME{\"A\"} RCIPL{RCIPD{NAME{\"X\"} VALUE{2.0}} RCIPD{NAME{\"Y\"} VALUE{3.0}}} "
            "RCCIBC{RCCINS{NAME{\"Root\"} RCIPL{RCIPD{NAME{\"Z\"} VALUE{4.0}}}}}} "
            "RCCINS{NAME{\"C\"} RCIPL{RCIPD{NAME{\"W\"} VALUE{5.0}} RCIPD{NAME{\"Z\"} VALUE{6.0}}}}}}");
    const mRCClassInstanceC instance(b, 0);
    const auto value = [](const mRCClassInstancePropertyC& p) {
        return p.getNode() ? mRCClassInstanceDoublePropertyC(p).getValue() : -1.0;
    };
    struct Case {
        const char* name;
        const char* stop;
        bool includeStop, caseSensitive;
        double value; // -1: none
    } cases[] = {
        {"X", "", true, true, 1},
        {"Y", "", true, true, 3},
        {"Z", "", true, true, 4},
        {"W", "", true, true, 5},
        {"y", "", true, true, -1},
        {"y", "", true, false, 3},
        {"x", "", true, false, 1},
        {"V", "", true, true, -1},
        // A stop class: searched itself (unless not included), its bases not.
        {"Y", "A", true, true, 3},
        {"Z", "A", true, true, 6},
        {"Y", "A", false, true, -1},
        {"Z", "a", true, false, 6},
        {"X", "B", true, true, 1},
        {"Y", "B", true, true, -1},
        {"X", "B", false, true, -1},
        {"X", "b", false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " stop " + c.stop);
        EXPECT_EQ(value(instance.findProperty(S(c.name), S(c.stop), c.includeStop, c.caseSensitive)),
                  c.value);
        // The search's lookup by text is findProperty with an exact name and no stop class.
        if (c.caseSensitive && !*c.stop && c.includeStop) {
            EXPECT_EQ(value(instance.findPropertyExact(S(c.name).toStdWString())), c.value);
        }
    }
    EXPECT_EQ(value(instance.findProperty(S("Z"), true)), 4);
    EXPECT_EQ(mRCClassInstanceC().findProperty(S("X"), true).getNode(), nullptr);

    const auto names = [](const pageMemC<mRCClassInstancePropertyC>& found) {
        std::string s;
        for (int64_t i = 0; i < found.count(); ++i)
            s += found.at(i).getNameValue().toUtf8() + " ";
        return s;
    };
    pageMemC<mRCClassInstancePropertyC> all;
    instance.getAllProperties(all);
    EXPECT_EQ(names(all), "X Label Y Z W ");
    EXPECT_EQ(value(all.at(0)), 1);
    EXPECT_EQ(value(all.at(3)), 4);
    pageMemC<mRCClassInstancePropertyC> own, upToA, notA;
    instance.collectProperties(own, S("B"), true);
    EXPECT_EQ(names(own), "X Label ");
    instance.collectProperties(upToA, S("A"), true);
    EXPECT_EQ(names(upToA), "X Label Y W Z ");
    instance.collectProperties(notA, S("A"), false);
    EXPECT_EQ(names(notA), "X Label W Z ");
    // Names already in the sequence are not added again.
    instance.collectProperties(notA, S(""), true);
    EXPECT_EQ(names(notA), "X Label W Z Y ");

    EXPECT_EQ(instance.findBaseInstance(S("B")).getNode(), b);
    EXPECT_EQ(instance.findBaseInstance(S("Root")).getNameValue().toUtf8(), "Root");
    EXPECT_EQ(instance.findBaseInstance(S("C")).getNameValue().toUtf8(), "C");
    EXPECT_EQ(instance.findBaseInstance(S("root")).getNode(), nullptr);
}

TEST_F(RuntimeClassTest, InstanceViews) {
    mRCClassInstanceC instance = mRCClassInstanceC::create(true);
    EXPECT_TRUE(instance.isOwned());
    EXPECT_TRUE(mRCClassInstanceC::isClassInstanceNode(instance));
    EXPECT_FALSE(mRCClassInstanceC::isClassInstanceNode(Doc("rccins")));
    EXPECT_FALSE(instance.hasBaseClasses());
    instance.setNameValue("Bolt");
    const mRCClassInstancePropertyC len = instance.getProperties().addProperty("RCIPD");
    len.setNameValue("Len");
    len.setExpression(S("L1*2"));
    mRCClassInstanceDoublePropertyC(len).setValue(40);
    const mRCClassInstanceArrayPropertyC arr(instance.getProperties().addProperty(S("RCIPA")));
    arr.setType("RCIPS");
    arr.setSubType(S("Sub"));
    const mRCClassInstanceClassPropertyC cls(instance.getProperties().addProperty("RCIPCLASS"));
    // A class property read before an instance was stored gets an empty one.
    EXPECT_EQ(Text(cls.getInstance().getNode()), "RCCINS");
    cls.setInstance(mRCClassInstanceC(Doc("RCCINS{NAME{\"Nut\"}}"), 0));
    instance.getBaseClasses().addInstance().setNameValue("Base");
    instance.setBaseClasses(metaObjectC(Doc("RCCIBC{RCCINS{NAME{\"Other\"}}}"), 0));
    EXPECT_TRUE(instance.hasBaseClasses());
    EXPECT_EQ(countClassInstances(instance.getBaseClasses()), 1);
    EXPECT_EQ(getClassInstanceAt(instance.getBaseClasses(), 0).getNameValue().toUtf8(), "Other");
    EXPECT_EQ(Text(instance.getNode()),
              "RCCINS{NAME{\"Bolt\"} RCIPL{RCIPD{NAME{\"Len\"} EXPR{\"L1*2\"} VALUE{40.0}} "
              "RCIPA{TYPE{\"RCIPS\"} SUBTYPE{\"Sub\"}} RCIPCLASS{RCCINS{NAME{\"Nut\"}}}} "
              "RCCIBC{RCCINS{NAME{\"Other\"}}}}");
}

// 10 000 classes, each with one property and the next as its base, and pools whose instances would
// be exponential: everything runs without recursion, and oversize instances are refused at once.
TEST_F(RuntimeClassTest, DeepAndExponentialPools) {
    const int kDepth = 10000;
    std::string text;
    for (int i = 0; i < kDepth; ++i)
        text +=
            Def("C" + std::to_string(i), "RCDPD{NAME{\"P" + std::to_string(i) + "\"} DEFVALUE{1.0}}",
                i + 1 < kDepth ? std::vector<std::pair<std::string, int>>{{"C" + std::to_string(i + 1), 0}}
                               : std::vector<std::pair<std::string, int>>{}) +
            " ";
    const metaObjListContainerC pool = Pool(text);
    const mRCClassDefinitionC top = mRCClassDefinitionC::findByName(pool, S("C0"));
    EXPECT_TRUE(top.isDerivedFrom(pool, S("C9999")));
    EXPECT_FALSE(top.isDerivedFrom(pool, S("C10000")));
    mRCClassInstanceC instance;
    ASSERT_TRUE(mRCClassInstanceC::instantiate(pool, S("C0"), instance));
    EXPECT_EQ(instance.findBaseInstance(S("C9999")).getNameValue().toUtf8(), "C9999");
    EXPECT_EQ(mRCClassInstanceDoublePropertyC(instance.findProperty(S("p9999"), false)).getValue(), 1.0);
    pageMemC<mRCClassInstancePropertyC> all;
    instance.getAllProperties(all);
    EXPECT_EQ(all.count(), kDepth);

    // Each class has two bases and two class properties of the next: 4^40 instances.
    std::string wide;
    for (int i = 0; i < 40; ++i) {
        const std::string next = "W" + std::to_string(i + 1);
        wide += Def("W" + std::to_string(i),
                    "RCDPCLASS{CLNM{\"" + next + "\"}} RCDPA{TYPE{\"RCDPCLASS\"} RCDPAP{RCDPCLASS{CLNM{\"" +
                        next + "\"}}}}",
                    {{next, 0}, {next, 0}}) +
                " ";
    }
    wide += Def("W40", "");
    const metaObjListContainerC widePool = Pool(wide);
    EXPECT_EQ(Instance(widePool, "W0"), "");
    EXPECT_TRUE(mRCClassDefinitionC::findByName(widePool, S("W0")).isDerivedFrom(widePool, S("W40")));
    // Small enough instances of the same pool are made: 4^4 instances of W36.
    EXPECT_NE(Instance(widePool, "W36"), "");
}

} // namespace

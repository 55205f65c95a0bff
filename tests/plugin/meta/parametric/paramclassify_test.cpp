// What a parametric document hands to others: runtime-class instances of its annotations,
// translated texts, and document classification lists built from a model instance or read from a
// CLASSIFICATIONINFO member.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/parametric/paramclassify.h"
#include "plugin/meta/parametric/paramdocument.h"
#include "plugin/meta/parametric/runtimeclass.h"

#include <string>

namespace {

using wq5test::ModelTest;

// Builds objects for other consumers out of parametric documents and compares them with pinned
// text. Annotations become runtime-class instances, entities carry translations, and a model
// instance's classification entries become a document classification list, which the lookup
// functions then search. References inside the documents are positions in the lists, so the
// samples are wired by number. Reading can add missing members to a document, which is why some
// tests pin the document afterwards or run a first pass before counting nodes. Instances and lists
// that are handed out own their nodes until they are disowned.
class ParamClassifyTest : public ModelTest {};

// The numbers are positions from 0. Annotation 0 leads to Bolt with properties 0 and 1 (Len and
// Mat). Odd names property 7 although there are six, and the last annotation names class 9
// although there are three. The third class carries the three identifying properties that the
// annotation search needs.
constexpr const char* kRuntime =
    "PDOC{"
    "PRCCS{PRCC{PNAME{\"Bolt\"} PRCCPREFS{0 1}} PRCC{PNAME{\"Odd\"} PRCCPREFS{2 7}}"
    " PRCC{PNAME{\"ECLASSREF\"} PRCCPREFS{3 4 5}}}"
    "PRCCPS{PRCCP{PNAME{\"Len\"} PTYPE{\"D\"} PEXPR{\"L1*2\"} PVALUE{\"40\"}}"
    " PRCCP{PNAME{\"Mat\"} PTYPE{\"S\"} PVALUE{\"Steel\"}}"
    " PRCCP{PNAME{\"Grade\"} PTYPE{\"s\"} PVALUE{\"8.5\"}}"
    " PRCCP{PNAME{\"CLASSNAME\"} PTYPE{\"S\"} PVALUE{\"VLTSCREW\"}}"
    " PRCCP{PNAME{\"CLASSID\"} PTYPE{\"S\"} PVALUE{\"c7\"}}"
    " PRCCP{PNAME{\"INSTID\"} PTYPE{\"S\"} PVALUE{\"i7\"}}}"
    "PANNOS{PANNO{PRCCREF{0}} PANNO{PRCCREF{1}} PANNO{PRCCREF{2}} PANNO{PRCCREF{9}}}"
    "PANNOIS{PANNOI{PANNOREF{0}}}}";

TEST_F(ParamClassifyTest, RuntimeClassInstancesOfAnnotations) {
    const m3dParamDocumentC doc(Doc(kRuntime), 0);
    // For annotation 0, the type D of Len gives an RCIPD whose text \"40\" has become the number
    // 40.0, while the type S of Mat gives an RCIPS that keeps its string. A property without PEXPR
    // gets an empty EXPR.
    struct Case {
        int32_t annotation;
        const char* tree;
    } cases[] = {
        {0, "RCCINS{NAME{\"Bolt\"} RCIPL{RCIPD{NAME{\"Len\"} EXPR{\"L1*2\"} VALUE{40.0}} "
            "RCIPS{NAME{\"Mat\"} EXPR{\"\"} VALUE{\"Steel\"}}}}"},
        // A lower-case s is a number; a property position beyond the list gives an empty property.
        {1, "RCCINS{NAME{\"Odd\"} RCIPL{RCIPD{NAME{\"Grade\"} EXPR{\"\"} VALUE{8.5}} "
            "RCIPD{NAME{\"\"} EXPR{\"\"} VALUE{0.0}}}}"},
        // An unresolved runtime class: an empty name and no properties.
        {3, "RCCINS{NAME{\"\"} RCIPL}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.annotation);
        const mRCClassInstanceC instance = doc.getAnnotation(c.annotation).createRuntimeClassInstance();
        EXPECT_EQ(Text(instance.getNode()), c.tree);
        EXPECT_FALSE(instance.hasBaseClasses());
    }
    // The annotation instance resolves PANNOREF 0 first, so it must give the same tree as
    // annotation 0 itself.
    EXPECT_EQ(Text(doc.getAnnotationInstance(0).createRuntimeClassInstance().getNode()), cases[0].tree);
    // A runtime class without a node still returns 1.
    EXPECT_EQ(m3dParamRuntimeClassC().addPropertyReference(3), 1);

    // Written to FACD, the instance is what the annotation-set search of a 3D document finds.
    const mRCClassInstanceC reference = doc.getAnnotation(2).createRuntimeClassInstance();
    const std::string facd = reference.toText(1, 0).toUtf8();
    // Only the second face receives the FACD text. The first stays bare, so a hit has to come from
    // the content and not from the position.
    metaTreePtrT set = Doc("ANNOTATIONSETFACE{ANNOTATIONFACE ANNOTATIONFACE}");
    metaObjStrC(metaObjectC(metaObjectC(set, 0).findChildByNumber(1), 0).getChild("FACD"), 0)
        .setValue(mzComStringC::fromUtf8(facd.c_str()));
    // These two values equal the CLASSID and INSTID properties of the third runtime class, and
    // VLTSCREW below equals its CLASSNAME.
    metaTreePtrT owner = Doc("OWNER{CLASSID{\"c7\"} INSTID{\"i7\"}}");
    const pageMemC<m3dAnnotationC> found =
        m3dAnnotationSetFaceC(set, 0).findClassifiedAnnotations("VLTSCREW", metaObjectC(owner, 0));
    // This one must stop the test, since the next line reads element 0.
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found[0].getNode(), metaObjectC(set, 0).findChildByNumber(1));
}

TEST_F(ParamClassifyTest, Translations) {
    metaTreePtrT node = Doc("PFEAT{NAME{\"Nut\"}}");
    const m3dParamEntityC entity(node, 0);
    EXPECT_EQ(entity.getTranslationCount(), 0);
    EXPECT_EQ(entity.getTranslation(mzComStringC("de")).toUtf8(), "");
    // The reads above found no translations but left an empty PTRANSS behind, so asking already
    // changes the document.
    EXPECT_EQ(Text(node), "PFEAT{NAME{\"Nut\"} PTRANSS}");
    entity.addTranslation(mzComStringC("de"), mzComStringC("Mutter"));
    entity.addTranslation(mzComStringC("en"), mzComStringC("Nut"));
    // A second text for the same language is appended rather than replacing the first. Lookups
    // stop at the first match, so \"de\" still gives Mutter while the count rises to 3.
    entity.addTranslation(mzComStringC("de"), mzComStringC("Schraubenmutter"));
    struct Case {
        const char* language;
        const char* text;
    } cases[] = {{"de", "Mutter"}, {"en", "Nut"}, {"fr", ""}, {"DE", ""}, {"", ""}};
    // Language codes are compared exactly: DE does not find de, and an unknown or empty code gives
    // an empty text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(entity.getTranslation(mzComStringC(c.language)).toUtf8(), c.text);
    }
    EXPECT_EQ(entity.getTranslationCount(), 3);
    EXPECT_EQ(Text(Find(node, "PTRANSS")),
              "PTRANSS{PAIR{PLANG{\"de\"} PTRANS{\"Mutter\"}} PAIR{PLANG{\"en\"} PTRANS{\"Nut\"}} "
              "PAIR{PLANG{\"de\"} PTRANS{\"Schraubenmutter\"}}}");
    const m3dParamEntityC none;
    // Adding to an entity without a node returns 1 and stores nothing, as the count and the lookup
    // show.
    EXPECT_EQ(none.addTranslation(mzComStringC("de"), mzComStringC("x")), 1);
    EXPECT_EQ(none.getTranslationCount(), 0);
    EXPECT_EQ(none.getTranslation(mzComStringC("de")).toUtf8(), "");
}

// Two entry instances of the "vlt" classification and one of "din" on one model instance.
constexpr const char* kClassified =
    "PDOC{"
    "PCLASSES{PCLASS{NAME{\"vlt\"}} PCLASS{NAME{\"din\"}}}"
    "PCLASSENTRIES{PCLASSENTRY{CLASSID{\"VLTPHYPROP\"} PCLASSREF{0} PCLASSVALUEREFS{0 1}}"
    " PCLASSENTRY{CLASSID{\"VLTPIPECONNECTOR_ROUND\"} PCLASSREF{0} PCLASSVALUEREFS{2}}"
    " PCLASSENTRY{CLASSID{\"VLTPHYPROP\"} PCLASSREF{1}}}"
    "PCLASSVALUES{PCLASSVALUE{VALUEID{\"M\"} VALUENAME{\"MASS\"}}"
    " PCLASSVALUE{VALUEID{\"M\"} VALUENAME{\"DENSITY\"}}"
    " PCLASSVALUE{VALUEID{\"ID\"} VALUENAME{\"VLT_3DID\"}}}"
    "PCLASSENTRYIS{PCLASSENTRYI{INSTANCEID{\"p\"} PCLASSENTRYREF{0} PCLASSVALUEIREFS{0 1}}"
    " PCLASSENTRYI{INSTANCEID{\"c1\"} PCLASSENTRYREF{1} PCLASSVALUEIREFS{2}}"
    " PCLASSENTRYI{INSTANCEID{\"d\"} PCLASSENTRYREF{2}}}"
    "PCLASSVALUEIS{PCLASSVALUEI{PCLASSVALUEREF{0} VALUE{\"2.5\"} UNIT{\"kg\"}}"
    " PCLASSVALUEI{PCLASSVALUEREF{1} VALUE{\"7.8\"} UNIT{\"g/cm3\"}}"
    " PCLASSVALUEI{PCLASSVALUEREF{2} VALUE{\"PNT,A1\"}}}"
    "PMODELS{PPART{NAME{\"M\"} PCLASSENTRYREFS{2 0 1}}}"
    "PMODELIS{PPARTI{PMODELREF{0} PCLASSENTRYIREFS{0 1 2}}}}";

TEST_F(ParamClassifyTest, ClassificationEntities) {
    const m3dParamDocumentC doc(Doc(kClassified), 0);
    const m3dParamModelC model = doc.getModel(0);
    const m3dParamModelInstanceC instance = doc.getModelInstance(0);
    const m3dParamClassificationC vlt = doc.getClassificationByName(mzComStringC("vlt"));
    // The entry of another classification is skipped although its CLASSID matches.
    EXPECT_EQ(model.findClassificationEntry(vlt, mzComStringC("VLTPHYPROP")).getNode(),
              doc.getClassificationEntry(0).getNode());
    // Without a classification to filter by, the order of the model's references decides:
    // PCLASSENTRYREFS is 2 0 1, so entry 2 of \"din\" comes before entry 0.
    EXPECT_EQ(model.findClassificationEntryById(mzComStringC("VLTPHYPROP")).getNode(),
              doc.getClassificationEntry(2).getNode());
    EXPECT_EQ(m3dParamDocumentC::findClassificationEntry(model, mzComStringC("vltphyprop")).getNode(),
              nullptr);
    // The instance side goes through the entry: entry instance 0 refers to entry 0, whose
    // PCLASSREF 0 is \"vlt\" and whose CLASSID matches.
    EXPECT_EQ(instance.getClassificationEntryInstanceById(vlt, mzComStringC("VLTPHYPROP")).getNode(),
              doc.getClassificationEntryInstance(0).getNode());
    EXPECT_EQ(instance.getClassificationEntryInstanceByName(mzComStringC("din"), mzComStringC("VLTPHYPROP"))
                  .getNode(),
              doc.getClassificationEntryInstance(2).getNode());
    // An unknown classification name gives no result; the search does not fall back to matching
    // the CLASSID alone.
    EXPECT_EQ(instance.getClassificationEntryInstanceByName(mzComStringC("none"), mzComStringC("VLTPHYPROP"))
                  .getNode(),
              nullptr);
    // First of two equal VALUEIDs; case-sensitive.
    const m3dParamClassificationEntryC entry = doc.getClassificationEntry(0);
    EXPECT_EQ(entry.findValueById(mzComStringC("M")).getNode(), doc.getClassificationValue(0).getNode());
    EXPECT_EQ(entry.findValueById(mzComStringC("m")).getNode(), nullptr);
    // A value instance has no VALUEID of its own. It is matched through its PCLASSVALUEREF, here
    // value 0 with the id M.
    EXPECT_EQ(doc.getClassificationEntryInstance(0).findValueInstanceById(mzComStringC("M")).getNode(),
              doc.getClassificationValueInstance(0).getNode());
    EXPECT_EQ(doc.getClassificationEntry(2).getValueCount(), 0);
    // These are searches against the direction of the references: value instance 2 is listed by
    // entry instance 1 alone, and that one by the single model instance.
    EXPECT_EQ(doc.getClassificationValueInstance(2).getEntryInstances().count(), 1);
    EXPECT_EQ(doc.getClassificationEntryInstance(1).getModelInstances().count(), 1);
    EXPECT_EQ(entry.getModels().count(), 1);
}

TEST_F(ParamClassifyTest, DocClassifyListOfAModelInstance) {
    const m3dParamDocumentC doc(Doc(kClassified), 0);
    // Entry instances are grouped by classification in the order they are listed: 0 and 1 share
    // one DOCCLASSIFYINFO for \"vlt\", and 2 opens another for \"din\". Ids and names come from
    // the entry and the value, VALUE and UNIT from the value instance.
    const mDocClassifyListC list = doc.getModelInstance(0).getDocClassifyList();
    ASSERT_TRUE(list.getNode());
    // The list is built as a tree of its own and is not hung into the document.
    EXPECT_EQ(list.getParent(), nullptr);
    EXPECT_EQ(Text(list.getNode()),
              "DOCCLASSIFYLIST{"
              "DOCCLASSIFYINFO{NAME{\"vlt\"} DOCCLASSIFYIDLIST{"
              "DOCCLASSIFYIDINFO{CLASSID{\"VLTPHYPROP\"} INSTID{\"p\"} DOCCLASSIFYVARLIST{"
              "DOCCLASSIFYVARINFO{VARID{\"M\"} VARNAME{\"MASS\"} VALUE{\"2.5\"} UNIT{\"kg\"}} "
              "DOCCLASSIFYVARINFO{VARID{\"M\"} VARNAME{\"DENSITY\"} VALUE{\"7.8\"} UNIT{\"g/cm3\"}}}} "
              "DOCCLASSIFYIDINFO{CLASSID{\"VLTPIPECONNECTOR_ROUND\"} INSTID{\"c1\"} DOCCLASSIFYVARLIST{"
              "DOCCLASSIFYVARINFO{VARID{\"ID\"} VARNAME{\"VLT_3DID\"} VALUE{\"PNT,A1\"} UNIT{\"\"}}}}}} "
              "DOCCLASSIFYINFO{NAME{\"din\"} DOCCLASSIFYIDLIST{"
              "DOCCLASSIFYIDINFO{CLASSID{\"VLTPHYPROP\"} INSTID{\"d\"} DOCCLASSIFYVARLIST}}}}");
    const mDocClassifyInfoC vlt = list.findByName(mzComStringC("vlt"));
    EXPECT_EQ(list.findByName(mzComStringC("VLT")).getNode(), nullptr);
    EXPECT_EQ(vlt.getIdList().getIdInfoCount(), 2);
    // Both variables have the VARID M, so it is the lookup by VARNAME that picks 2.5; the last
    // argument is the fallback for a variable that is not there.
    EXPECT_EQ(getDocClassifyVarValue(getDocClassifyIdInfo(vlt, mzComStringC("VLTPHYPROP"), 0),
                                     mzComStringC("MASS"), mzComStringC("0"))
                  .toUtf8(),
              "2.5");
}

// The instances and lists handed out own their nodes: once their views go, the store holds as many
// nodes as before the calls; a caller that attaches one takes its node over.
TEST_F(ParamClassifyTest, HandedOutInstancesAndListsOwnTheirNodes) {
    // Counts the nodes of the whole store, parsed documents included, so the numbers mean
    // something only in comparison with each other.
    auto live = [this] {
        int64_t n = -1;
        EXPECT_EQ(api->liveNodeCount(&n), metaOk);
        return n;
    };
    const m3dParamDocumentC runtime(Doc(kRuntime), 0);
    const m3dParamDocumentC classified(Doc(kClassified), 0);
    // The first calls create the members they read; later ones leave the documents as they are.
    runtime.getAnnotation(0).createRuntimeClassInstance();
    runtime.getAnnotationInstance(0).createRuntimeClassInstance();
    classified.getModelInstance(0).getDocClassifyList();
    // Taken after the warm-up calls; members created by a first read would otherwise look like
    // nodes that were never released.
    const int64_t before = live();
    // The views go at the end of each round, so the count is compared after the loop. Nodes left
    // behind in any round would add up there.
    for (int round = 0; round < 3; ++round) {
        const mRCClassInstanceC annotation = runtime.getAnnotation(0).createRuntimeClassInstance();
        const mRCClassInstanceC instance = runtime.getAnnotationInstance(0).createRuntimeClassInstance();
        const mDocClassifyListC list = classified.getModelInstance(0).getDocClassifyList();
        EXPECT_TRUE(annotation.isOwned());
        EXPECT_TRUE(instance.isOwned());
        EXPECT_TRUE(list.isOwned());
        EXPECT_GT(live(), before);
    }
    EXPECT_EQ(live(), before);

    // The holder itself is one more live node, hence the before + 1 further down.
    metaTreePtrT holder = Doc("HOLDER");
    {
        mDocClassifyListC list = classified.getModelInstance(0).getDocClassifyList();
        ASSERT_EQ(api->appendChain(holder, list.getNode()), metaOk);
        // The holder has taken the nodes over, so the view must give up its claim before the scope
        // ends; otherwise it would release nodes that are still attached. Disowning comes after
        // the append has succeeded, so that a failed append leaves the list with an owner.
        list.disown();
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It runs after the view is gone and shows that the nodes outlived it.
    EXPECT_EQ(Text(holder).rfind("HOLDER{DOCCLASSIFYLIST{DOCCLASSIFYINFO{NAME{\"vlt\"}", 0), 0u);
    EXPECT_GT(live(), before + 1);
    ASSERT_EQ(api->clearChildren(holder), metaOk);
    EXPECT_EQ(live(), before + 1) << "only the holder is left";
}

// Entities without the members the list reads (they are created, as reads do), an entry shared by
// two instances, an entry that does not resolve and a value instance listed twice: the list and the
// document afterwards are pinned.
TEST_F(ParamClassifyTest, DocClassifyListCreatesWhatItReads) {
    // The model instance lists entry instances 0 to 4 and also 9, which does not exist. Entry
    // instance 3 refers to a missing entry 7, and entry instance 4 has no members at all.
    metaTreePtrT node =
        Doc("PDOC{PCLASSES{PCLASS{NAME{\"vlt\"}} PCLASS} PCLASSENTRIES{"
            "PCLASSENTRY{CLASSID{\"A\"} PCLASSREF{0}} PCLASSENTRY{PCLASSREF{1}} PCLASSENTRY} "
            "PCLASSVALUES{PCLASSVALUE{VALUEID{\"V\"}} PCLASSVALUE{VALUENAME{\"N\"} VALUEID{\"W\"}}} "
            "PCLASSENTRYIS{PCLASSENTRYI{PCLASSENTRYREF{0} PCLASSVALUEIREFS{0 1 0}} "
            "PCLASSENTRYI{INSTANCEID{\"i\"} PCLASSENTRYREF{0}} PCLASSENTRYI{PCLASSENTRYREF{1}} "
            "PCLASSENTRYI{PCLASSENTRYREF{7}} PCLASSENTRYI} "
            "PCLASSVALUEIS{PCLASSVALUEI{PCLASSVALUEREF{1} VALUE{\"3\"}} PCLASSVALUEI{UNIT{\"mm\"}}} "
            "PMODELIS{PMODELI{PCLASSENTRYIREFS{0 1 2 3 4 9}}}}");
    const m3dParamDocumentC doc(node, 0);
    const mDocClassifyListC list = doc.getModelInstance(0).getDocClassifyList();
    // A missing reference reads as 0. Entry instance 4 and position 9 therefore both land on entry
    // 0 and appear as class A under \"vlt\". The unresolved entry 7 gives an empty CLASSID, yet
    // its classification also reads as 0, so it is listed under \"vlt\" too. Entry instance 2
    // reaches the unnamed classification and opens the second group. The repeated value instance 0
    // appears twice.
    EXPECT_EQ(Text(list.getNode()),
              "DOCCLASSIFYLIST{DOCCLASSIFYINFO{NAME{\"vlt\"} DOCCLASSIFYIDLIST{DOCCLASSIFYIDINFO{CLASSI"
              "D{\"A\"} INSTID{\"\"} DOCCLASSIFYVARLIST{DOCCLASSIFYVARINFO{VARID{\"W\"} VARNAME{\"N\"} "
              "VALUE{\"3\"} UNIT{\"\"}} DOCCLASSIFYVARINFO{VARID{\"V\"} VARNAME{\"\"} VALUE{\"\"} UNIT{"
              "\"mm\"}} DOCCLASSIFYVARINFO{VARID{\"W\"} VARNAME{\"N\"} VALUE{\"3\"} UNIT{\"\"}}}} DOCCL"
              "ASSIFYIDINFO{CLASSID{\"A\"} INSTID{\"i\"} DOCCLASSIFYVARLIST} DOCCLASSIFYIDINFO{CLASSID{"
              "\"\"} INSTID{\"\"} DOCCLASSIFYVARLIST} DOCCLASSIFYIDINFO{CLASSID{\"A\"} INSTID{\"\"} DOC"
              "CLASSIFYVARLIST} DOCCLASSIFYIDINFO{CLASSID{\"A\"} INSTID{\"\"} DOCCLASSIFYVARLIST}}} DOC"
              "CLASSIFYINFO{NAME{\"\"} DOCCLASSIFYIDLIST{DOCCLASSIFYIDINFO{CLASSID{\"\"} INSTID{\"\"} D"
              "OCCLASSIFYVARLIST}}}}");
    // Created members are empty and go behind the existing ones, in the order of reading: entry
    // instance 4 receives PCLASSENTRYREF, INSTANCEID and PCLASSVALUEIREFS. Entities that nothing
    // reaches, such as the last PCLASSENTRY, stay as they were, and position 9 adds no entity.
    EXPECT_EQ(Text(node),
              "PDOC{PCLASSES{PCLASS{NAME{\"vlt\"}} PCLASS{NAME}} PCLASSENTRIES{PCLASSENTRY{CLASSID{\"A\""
              "} PCLASSREF{0}} PCLASSENTRY{PCLASSREF{1} CLASSID} PCLASSENTRY} PCLASSVALUES{PCLASSVALUE{"
              "VALUEID{\"V\"} VALUENAME} PCLASSVALUE{VALUENAME{\"N\"} VALUEID{\"W\"}}} PCLASSENTRYIS{PC"
              "LASSENTRYI{PCLASSENTRYREF{0} PCLASSVALUEIREFS{0 1 0} INSTANCEID} PCLASSENTRYI{INSTANCEID"
              "{\"i\"} PCLASSENTRYREF{0} PCLASSVALUEIREFS} PCLASSENTRYI{PCLASSENTRYREF{1} INSTANCEID PC"
              "LASSVALUEIREFS} PCLASSENTRYI{PCLASSENTRYREF{7} INSTANCEID PCLASSVALUEIREFS} PCLASSENTRYI"
              "{PCLASSENTRYREF INSTANCEID PCLASSVALUEIREFS}} PCLASSVALUEIS{PCLASSVALUEI{PCLASSVALUEREF{"
              "1} VALUE{\"3\"} UNIT} PCLASSVALUEI{UNIT{\"mm\"} PCLASSVALUEREF VALUE}} PMODELIS{PMODELI{"
              "PCLASSENTRYIREFS{0 1 2 3 4 9}}}}");
}

// Lookups of a document's CLASSIFICATIONINFO, held as children or as the list's text.
constexpr const char* kSystems =
    "DOCCLASSIFYINFO{NAME{\"vlt\"} DOCCLASSIFYIDLIST{"
    "DOCCLASSIFYIDINFO{CLASSID{\"VLTPIPECONNECTOR\"} DOCCLASSPARENTLST{\"VLTPIPECONNECTOR_ROUND\"}"
    " DOCCLASSIFYVARLIST{DOCCLASSIFYVARINFO{VARNAME{\"VLT_3DID\"} VALUE{\"PNT,A0\"}}}}"
    " DOCCLASSIFYIDINFO{CLASSID{\"VLTPIPECONNECTOR_ROUND\"} DOCCLASSIFYVARLIST{"
    "DOCCLASSIFYVARINFO{VARID{\"N\"} VARNAME{\"VLT_3DID\"} VALUE{\"PNT,A1\"}}"
    " DOCCLASSIFYVARINFO{VARNAME{\"VLT_PIPE_CONNECTOR_NAME\"} VALUE{\"A1\"}}"
    " DOCCLASSIFYVARINFO{VARNAME{\"EMPTY\"}}}}}}";

TEST_F(ParamClassifyTest, DocClassifyLookups) {
    // In this form the infos sit directly below CLASSIFICATIONINFO; the text form built next wraps
    // them in a DOCCLASSIFYLIST.
    const std::string children = std::string("CLASSIFICATIONINFO{") + kSystems + "}";
    std::string quoted;
    for (const char c : std::string("DOCCLASSIFYLIST{") + kSystems + "}") {
        // The list's text becomes a quoted string inside another text, so its own quotes and
        // backslashes need escaping or the outer string would end at the first inner quote.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    for (const std::string& member : {children, "CLASSIFICATIONINFO{\"" + quoted + "\"}"}) {
        // Thirty characters are enough to tell the two forms apart, as they differ right after the
        // opening brace.
        SCOPED_TRACE(member.substr(0, 30));
        const mDocClassifyListC list = mDocClassifyListC::fromClassificationInfo(Doc(member));
        ASSERT_EQ(list.getInfoCount(), 1);
        const mDocClassifyInfoC vlt = list.findByName(mzComStringC("vlt"));
        const mzComStringC round("VLTPIPECONNECTOR_ROUND");
        // The parent-list match counts first, in list order.
        EXPECT_EQ(collectDocClassifyIdInfos(vlt, round).count(), 2);
        EXPECT_EQ(getDocClassifyIdInfo(vlt, round, 0).getClassId().toUtf8(), "VLTPIPECONNECTOR");
        // The match runs one way. The first info names the round class as its parent-list entry,
        // but the round info does not name VLTPIPECONNECTOR, so that class has a single match and
        // position 1 is empty.
        EXPECT_EQ(getDocClassifyIdInfo(vlt, mzComStringC("VLTPIPECONNECTOR"), 1).getNode(), nullptr);
        // Both candidates have a VLT_3DID variable. The first holds PNT,A0, so the search has to
        // go on to the second, and the connector name A1 read below confirms which one it got.
        const mDocClassifyIdInfoC port = findDocClassifyIdInfoByVariable(
            vlt, round, mzComStringC("VARNAME"), mzComStringC("VLT_3DID"), mzComStringC("PNT,A1"));
        ASSERT_TRUE(port.isIdInfo());
        EXPECT_EQ(
            getDocClassifyVarValue(port, mzComStringC("VLT_PIPE_CONNECTOR_NAME"), mzComStringC("?")).toUtf8(),
            "A1");
        // The value is compared with its case as well; a miss gives an object that is not an id
        // info.
        EXPECT_FALSE(findDocClassifyIdInfoByVariable(vlt, round, mzComStringC("VARNAME"),
                                                     mzComStringC("VLT_3DID"), mzComStringC("pnt,a1"))
                         .isIdInfo());
        EXPECT_EQ(getDocClassifyVarValue(port, mzComStringC("MISSING"), mzComStringC("0")).toUtf8(), "0");
        // The fallback stands in for a missing variable only. EMPTY exists without a VALUE, so it
        // gives an empty text and not \"0\".
        EXPECT_EQ(getDocClassifyVarValue(port, mzComStringC("EMPTY"), mzComStringC("0")).toUtf8(), "");
        EXPECT_EQ(getDocClassifyVarValueById(port, mzComStringC("N"), mzComStringC("0")).toUtf8(), "PNT,A1");
        EXPECT_TRUE(
            mDocClassifyVarInfoC::isVarInfo(findDocClassifyVarInfoByName(port, mzComStringC("VLT_3DID"))));
    }
    // A string that is not a list's text gives an empty list.
    EXPECT_EQ(mDocClassifyListC::fromClassificationInfo(Doc("CLASSIFICATIONINFO{\"{{\"}")).getInfoCount(), 0);
    // A null node is accepted and gives an empty list too.
    EXPECT_EQ(mDocClassifyListC::fromClassificationInfo(nullptr).getInfoCount(), 0);
}

} // namespace

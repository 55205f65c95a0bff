// Annotations, attributes and attachments; features and their instances; models and model
// instances: lookups, reverse lookups, and the copy-on-write that moves shared instances.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/parametric/paramdocument.h"

#include <string>

namespace {

using wq5test::ModelTest;

// Follows the numbers by which entities of a document point at one another, in both directions,
// and moves or scales entities that others share. An instance names its attribute, feature,
// annotation or attachment by number, and holders list their instances by number, so lookups by
// name go from the list to the instance to the named entity. Scaling through a model instance
// leaves shared instances alone and points that holder at a moved copy or at an equal instance
// already present. Scaling through the feature or annotation itself re-points its instances in
// place.
class ParamEntitiesTest : public ModelTest {
public:
    std::string Children(metaTreePtrT node, const char* key) { return Text(Find(node, key)); }
};

TEST_F(ParamEntitiesTest, AttributeTypeCodesAndValues) {
    // From 0 to 9 the kinds repeat after five codes: 0 and 5 are strings, 1 and 6 doubles, 2 and 7
    // integers, 3 and 8 booleans. For 4, 9 and -1 all four predicates are false, so a branch on
    // them needs a case for none.
    struct Case {
        int32_t type;
        bool isString, isDouble, isInteger, isBoolean;
    } cases[] = {
        {0, true, false, false, false},  {1, false, true, false, false},   {2, false, false, true, false},
        {3, false, false, false, true},  {4, false, false, false, false},  {5, true, false, false, false},
        {6, false, true, false, false},  {7, false, false, true, false},   {8, false, false, false, true},
        {9, false, false, false, false}, {-1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The instance has no TYPE of its own; its answers come through PATTRIBUTEREF{0} and must
        // equal those of the attribute.
        metaTreePtrT node = Doc("PDOC{PATTRS{PATTR{NAME{\"A\"} TYPE{" + std::to_string(c.type) +
                                "}}} PATTRIS{PATTRI{PATTRIBUTEREF{0} VALUE{\"1\"}}}}");
        const m3dParamDocumentC doc(node, 0);
        const m3dParamAttributeC attribute = doc.getParamAttribute(0);
        const m3dParamAttributeInstanceC instance = doc.getParamAttributeInstance(0);
        EXPECT_EQ(attribute.isString(), c.isString);
        EXPECT_EQ(attribute.isDouble(), c.isDouble);
        EXPECT_EQ(attribute.isInteger(), c.isInteger);
        EXPECT_EQ(attribute.isBoolean(), c.isBoolean);
        EXPECT_EQ(instance.isString(), c.isString);
        EXPECT_EQ(instance.isDouble(), c.isDouble);
        EXPECT_EQ(instance.isInteger(), c.isInteger);
        EXPECT_EQ(instance.isBoolean(), c.isBoolean);
    }

    // An instance whose attribute does not resolve: no name, type 0, a string.
    const m3dParamDocumentC doc(
        Doc("PDOC{PATTRS{PATTR{NAME{\"A\"} TYPE{1}}} PATTRIS{PATTRI{PATTRIBUTEREF{4}}}}"), 0);
    // Reference 4 misses the single attribute, whose TYPE 1 must not show here. Since 0 is also
    // the code of a string, isString cannot tell an orphan from a real string attribute.
    const m3dParamAttributeInstanceC orphan = doc.getParamAttributeInstance(0);
    EXPECT_EQ(orphan.getName().toUtf8(), "");
    EXPECT_EQ(orphan.getType(), 0);
    EXPECT_TRUE(orphan.isString());

    // Typed values come from the text whatever the type.
    struct Value {
        const char* text;
        bool asBool;
        double asDouble;
        int32_t asInt;
    } values[] = {
        {"1", true, 1.0, 1},   {"-2", true, -2.0, -2},  {"0", false, 0.0, 0},
        {"2.5", true, 2.5, 2}, {"word", false, 0.0, 0}, {"", false, 0.0, 0},
    };
    for (const Value& v : values) {
        SCOPED_TRACE(v.text);
        // No document surrounds this instance, so no attribute can supply a type. A number counts
        // as true unless it is 0, so -2 is true; the integer drops the fraction, 2.5 to 2; a word
        // or an empty text reads as false and 0.
        const m3dParamAttributeInstanceC instance(Doc(std::string("PATTRI{VALUE{\"") + v.text + "\"}}"), 0);
        EXPECT_EQ(instance.getValueAsBool(), v.asBool);
        EXPECT_DOUBLE_EQ(instance.getValueAsDouble(), v.asDouble);
        EXPECT_EQ(instance.getValueAsInt(), v.asInt);
    }
}

// The model instance's identifier, the attribute lookups by name and value, and attachments by
// identifier: all case-sensitive, first match.
TEST_F(ParamEntitiesTest, LookupsByNameIdentAndValue) {
    // Attribute 0, MIDENT, has instances 0 and 2, and attribute 1, Mass, has instance 1. Model
    // instance "a" lists {1 0}, so a position in its list is not the number in the document, and
    // confusing the two changes the results.
    metaTreePtrT node =
        Doc("PDOC{"
            "PATTRS{PATTR{NAME{\"MIDENT\"} PATTRIREFS{0 2}} PATTR{NAME{\"Mass\"} TYPE{1}}}"
            "PATTRIS{PATTRI{PATTRIBUTEREF{0} VALUE{\"F-50\"}} PATTRI{PATTRIBUTEREF{1} VALUE{\"2.5\"}}"
            " PATTRI{PATTRIBUTEREF{0} VALUE{\"F-80\"}}}"
            "PATTACHS{PATTACH{IDENT{\"drawing\"}}}"
            "PATTACHIS{PATTACHI{PATTACHREF{0}}}"
            "PMODELS{PPART{NAME{\"M\"} PMODELIREFS{0 1} PATTRREFS{1 0}}}"
            "PMODELIS{PPARTI{NAME{\"a\"} PATTRIREFS{1 0} PATTACHIREFS{0 0}}"
            " PPARTI{NAME{\"b\"} PATTRIREFS{2}}}}");
    const m3dParamDocumentC doc(node, 0);
    const m3dParamModelInstanceC first = doc.getModelInstance(0);
    // Position 0 of "a" holds the Mass value 2.5. F-50 comes out because the identifier goes by
    // the attribute name MIDENT, not by the first entry.
    EXPECT_EQ(first.getMIdent().toUtf8(), "F-50");
    EXPECT_EQ(doc.getModelInstance(1).getMIdent().toUtf8(), "F-80");
    EXPECT_EQ(doc.getModel(0).getMIdent().toUtf8(), "F-50");
    EXPECT_EQ(first.findAttributeInstanceByName(mzComStringC("mident")).getNode(), nullptr);
    EXPECT_EQ(m3dParamDocumentC::findParamAttributeInstance(first, mzComStringC("Mass")).getNode(),
              doc.getParamAttributeInstance(1).getNode());
    EXPECT_EQ(first.findAttributeInstance(doc.getParamAttribute(0)).getNode(),
              doc.getParamAttributeInstance(0).getNode());
    EXPECT_EQ(m3dParamDocumentC::findParamAttribute(doc.getModel(0), mzComStringC("MIDENT")).getNode(),
              doc.getParamAttribute(0).getNode());
    EXPECT_EQ(doc.getModel(0).findAttributeByName(mzComStringC("Midnt")).getNode(), nullptr);
    // F-80 is the second entry of the attribute's PATTRIREFS{0 2}, and the instance returned is
    // number 2 of the document.
    EXPECT_EQ(doc.getParamAttribute(0).findInstanceByValue(mzComStringC("F-80")).getNode(),
              doc.getParamAttributeInstance(2).getNode());
    EXPECT_EQ(doc.getParamAttribute(0).findInstanceByValue(mzComStringC("f-80")).getNode(), nullptr);

    // IDENT stands on the attachment, not on its instance, so the way leads from PATTACHIREFS to
    // PATTACHI and through PATTACHREF to PATTACH.
    EXPECT_EQ(first.findAttachmentInstanceByIdent(mzComStringC("drawing")).getNode(),
              doc.getAttachmentInstance(0).getNode());
    EXPECT_EQ(first.findAttachmentInstanceByIdent(mzComStringC("Drawing")).getNode(), nullptr);
    EXPECT_EQ(first.findAttachmentInstance(doc.getAttachment(0)).getNode(),
              doc.getAttachmentInstance(0).getNode());
    // Listed twice, found twice; the attribute instance's holders go by name: once each.
    EXPECT_EQ(doc.getAttachmentInstance(0).getModelInstances().count(), 2);
    // "b" is no holder although its value belongs to the same attribute, because it lists instance
    // 2 and not 0.
    const pageMemC<m3dParamModelInstanceC> holders = doc.getParamAttributeInstance(0).getModelInstances();
    ASSERT_EQ(holders.count(), 1);
    EXPECT_EQ(holders[0].getNode(), first.getNode());

    // Out-of-list positions resolve to nothing; scaling attributes and attachments changes nothing.
    EXPECT_EQ(first.getAttributeInstance(2).getNode(), nullptr);
    // Taken after the lookups, since a read can leave an empty member behind and would then spoil
    // the comparison.
    const std::string before = Text(node);
    for (m3dParamEntityC entity :
         {m3dParamEntityC(doc.getParamAttribute(0)), m3dParamEntityC(doc.getParamAttributeInstance(0)),
          m3dParamEntityC(doc.getAttachment(0)), m3dParamEntityC(doc.getAttachmentInstance(0))}) {
        EXPECT_EQ(entity.scale(2.0), 1);
        EXPECT_EQ(entity.transform(wq5test::Translation(1, 2, 3)), 1);
    }
    EXPECT_EQ(Text(node), before);
}

// Two holders share annotation instance 0; each moves by copy-on-write.
constexpr const char* kAnnotated =
    "PDOC{"
    "PLOCS{PLOC{TYPE{2} PLOCVALS{1.0 0.0 0.0}}}"
    "PFEATVECS{PFEATVEC{TYPE{\"V\"} PDELS{5.0}}}"
    "PANNOS{PANNO{TYPE{7} PANNOIREFS{0}}}"
    "PANNOIS{PANNOI{PANNOREF{0} PLOCATIONREF{0} PFEATUREVECTORREF{0}}}"
    "PMODELIS{PMODELI{NAME{\"h1\"} PANNOIREFS{0}} PMODELI{NAME{\"h2\"} PANNOIREFS{0}}}}";

TEST_F(ParamEntitiesTest, AnnotationInstancesCopyOnWrite) {
    // Scaling h1 by 2 gives it a copy, number 1, which the annotation lists too, while h2 keeps 0.
    // By 1 the copy would equal instance 0, so none remains. When both move alike, h1 creates
    // number 1 and h2 finds it there: two instances, not three, and number 0 stays in the document
    // without a holder.
    struct Case {
        const char* name;
        double factor;       // scale of h1, or 0 for the translation of both holders
        int32_t instances;   // PANNOIS afterwards
        const char *h1, *h2; // the holders' PANNOIREFS
        const char* annotation;
    } cases[] = {
        {"scale by 2", 2.0, 2, "PANNOIREFS{1}", "PANNOIREFS{0}", "PANNOIREFS{0 1}"},
        {"scale by 1", 1.0, 1, "PANNOIREFS{0}", "PANNOIREFS{0}", "PANNOIREFS{0}"},
        {"both moved alike", 0.0, 2, "PANNOIREFS{1}", "PANNOIREFS{1}", "PANNOIREFS{0 1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT node = Doc(kAnnotated);
        const m3dParamDocumentC doc(node, 0);
        const std::string original = Text(doc.getAnnotationInstance(0).getNode());
        m3dParamModelInstanceC h1 = doc.getModelInstance(0), h2 = doc.getModelInstance(1);
        if (c.factor != 0.0) {
            h1.scale(c.factor);
        } else {
            h1.transform(wq5test::Translation(0, 4, 0));
            h2.transform(wq5test::Translation(0, 4, 0));
        }
        EXPECT_EQ(doc.getAnnotationInstanceCount(), c.instances);
        EXPECT_EQ(Text(Find(h1.getNode(), "PANNOIREFS")), c.h1);
        EXPECT_EQ(Text(Find(h2.getNode(), "PANNOIREFS")), c.h2);
        EXPECT_EQ(Text(Find(doc.getAnnotation(0).getNode(), "PANNOIREFS")), c.annotation);
        EXPECT_EQ(Text(doc.getAnnotationInstance(0).getNode()), original);
        // Instance 0 still refers to location 0 and vector 0. Changing their values in place would
        // move h2 along with h1.
        EXPECT_EQ(doc.getLocation(0).getValue(0), 1.0);
        EXPECT_EQ(doc.getFeatureVector(0).getDouble(0), 5.0);
    }

    metaTreePtrT node = Doc(kAnnotated);
    const m3dParamDocumentC doc(node, 0);
    doc.getModelInstance(0).scale(2.0);
    const m3dParamAnnotationInstanceC moved = doc.getAnnotationInstance(1);
    EXPECT_EQ(moved.getLocation().getValue(0), 2.0);
    EXPECT_EQ(moved.getFeatureVector().getDouble(0), 10.0);
    EXPECT_EQ(moved.getAnnotationType(), 7);
    // The copy uses location 1 and vector 1, and both numbers have to match: no instance pairs
    // location 0 with vector 1, hence -1 in the next check.
    EXPECT_EQ(doc.getAnnotation(0).findAnnotationInstanceReference(1, 1), 1);
    EXPECT_EQ(doc.getAnnotation(0).findAnnotationInstanceReference(0, 1), -1);
    EXPECT_EQ(m3dParamAnnotationC(Doc("PANNO"), 0).findAnnotationInstanceReference(0, 0), -1);
    EXPECT_EQ(doc.getModelInstance(0).findAnnotationInstance(doc.getAnnotation(0)).getNode(),
              moved.getNode());
    EXPECT_EQ(doc.getAnnotationInstance(0).getModelInstances().count(), 1);
    EXPECT_EQ(moved.getModelInstances().count(), 1);
    EXPECT_EQ(moved.getFeatureInstances().count(), 0);
    // The annotation's own scale moves its instances in place (re-pointed, nothing copied).
    const int32_t locations = doc.getLocationCount();
    // Instance 0 goes from 1.0 to 0.5 and needs a new location. Instance 1 goes from 2.0 to 1.0,
    // which location 0 already holds, so it is pointed there. That adds one location, not two, and
    // works because location 0 itself keeps its 1.0.
    doc.getAnnotation(0).scale(0.5);
    EXPECT_EQ(doc.getAnnotationInstanceCount(), 2);
    EXPECT_EQ(doc.getAnnotationInstance(1).getLocation().getValue(0), 1.0);
    EXPECT_EQ(doc.getLocationCount(), locations + 1);
}

// The flange's bolts: two model instances share feature instance 3 ("Bolt hole" at location 2).
constexpr const char* kShared =
    "PDOC{"
    "PLOCS{PLOC{TYPE{2} PLOCVALS{0.0 0.0 0.0}} PLOC{TYPE{2} PLOCVALS{1.0 0.0 0.0}}"
    " PLOC{TYPE{2} PLOCVALS{3.0 1.0 0.0}}}"
    "PFEATVECS{PFEATVEC{TYPE{\"H\"} PDELS{4.0}}}"
    "PFEATS{PFEAT{NAME{\"Disc\"} TYPE{\"Cylinder\"} PFEATIREFS{0}}"
    " PFEAT{NAME{\"Bolt hole\"} TYPE{\"Cylinder\"} PFEATIREFS{1 2 3}}}"
    "PFEATIS{PFEATI{PFEATUREREF{0} PLOCATIONREF{0} PFEATUREVECTORREF{0}}"
    " PFEATI{PFEATUREREF{1} PLOCATIONREF{1} PFEATUREVECTORREF{0}}"
    " PFEATI{PFEATUREREF{1} PLOCATIONREF{1} PFEATUREVECTORREF{0}}"
    " PFEATI{PFEATUREREF{1} PLOCATIONREF{2} PFEATUREVECTORREF{0}}}"
    "PMODELS{PPART{NAME{\"Flange\"} PFEATREFS{0 1} PMODELIREFS{0 1}}}"
    "PMODELIS{PPARTI{NAME{\"A\"} PFEATIREFS{0 3}} PPARTI{NAME{\"B\"} PFEATIREFS{3}}}}";

TEST_F(ParamEntitiesTest, SharedFeatureInstanceThree) {
    metaTreePtrT node = Doc(kShared);
    const m3dParamDocumentC doc(node, 0);
    // B lists instance 3 as well, so its text is taken before A is scaled and must be the same
    // afterwards.
    const std::string three = Text(doc.getFeatureInstance(3).getNode());
    doc.getModelInstance(0).scale(2.0);
    // Instance 0 sits at the origin with vector 0 ... scaled into a new vector, a new instance 4;
    // instance 3 is copied into 5 (location (6, 2, 0), the doubled vector found again).
    ASSERT_EQ(doc.getFeatureInstanceCount(), 6);
    EXPECT_EQ(Text(Find(doc.getModelInstance(0).getNode(), "PFEATIREFS")), "PFEATIREFS{4 5}");
    EXPECT_EQ(Text(Find(doc.getModelInstance(1).getNode(), "PFEATIREFS")), "PFEATIREFS{3}");
    // The feature's list gains the copy, so feature and instance keep pointing at each other.
    // Instances 1 and 2, which A does not list, get no copy.
    EXPECT_EQ(Text(Find(doc.getFeature(1).getNode(), "PFEATIREFS")), "PFEATIREFS{1 2 3 5}");
    EXPECT_EQ(Text(doc.getFeatureInstance(3).getNode()), three);
    const m3dParamFeatureInstanceC copy = doc.getFeatureInstance(5);
    EXPECT_EQ(copy.getLocation().getValue(0), 6.0);
    EXPECT_EQ(copy.getLocation().getValue(1), 2.0);
    EXPECT_EQ(copy.getFeatureVector().getDouble(0), 8.0);
    int32_t ok = 0;
    // The numbers are equal, not just the values: the second copy reuses the 8.0 vector made for
    // the first, so what was shared before the scaling is shared after it.
    EXPECT_EQ(copy.getFeatureVectorRef(ok), doc.getFeatureInstance(4).getFeatureVectorRef(ok));
}

TEST_F(ParamEntitiesTest, FeatureCopyOnWriteEdges) {
    // Scale by 1 where nothing is duplicated: every copy is dropped again.
    {
        metaTreePtrT node = Doc(kShared);
        const m3dParamDocumentC doc(node, 0);
        doc.getModelInstance(0).scale(1.0);
        // Taken after the first call, which may add empty members. The second call must then
        // change nothing, so repeated scaling by 1 does not pile up copies.
        const std::string after = Text(node);
        EXPECT_EQ(doc.getFeatureInstanceCount(), 4);
        EXPECT_EQ(Text(Find(doc.getModelInstance(0).getNode(), "PFEATIREFS")), "PFEATIREFS{0 3}");
        doc.getModelInstance(0).scale(1.0);
        EXPECT_EQ(Text(node), after);
    }
    // A copy equal to an existing instance of the feature is dropped and that instance shared:
    // moving instance 3 by (-2, -1, 0) lands on location 1, which instance 1 already has.
    {
        metaTreePtrT node = Doc(kShared);
        const m3dParamDocumentC doc(node, 0);
        // Instance 3 goes from (3, 1, 0) to (1, 0, 0), and the translation leaves its vector at
        // number 0. Instances 1 and 2 both have that pair; the first is taken, so B's list turns
        // from {3} to {1}.
        doc.getModelInstance(1).transform(wq5test::Translation(-2, -1, 0));
        EXPECT_EQ(doc.getFeatureInstanceCount(), 4);
        EXPECT_EQ(Text(Find(doc.getModelInstance(1).getNode(), "PFEATIREFS")), "PFEATIREFS{1}");
    }
    // The feature's own scale changes its instances in place: both instances sharing location 1
    // and vector 0 end on the same new location and vector; the shared ones keep their values.
    {
        metaTreePtrT node = Doc(kShared);
        const m3dParamDocumentC doc(node, 0);
        // Instance 1 goes from (1, 0, 0) to (2, 0, 0), the fourth location and so number 3, with
        // the vector 8.0 as number 1. Instance 2 starts from the same unchanged location 1 and
        // finds both again. Had location 1 been changed in place, instance 2 would scale it a
        // second time, to 4.0.
        doc.getFeature(1).scale(2.0);
        EXPECT_EQ(doc.getFeatureInstanceCount(), 4);
        int32_t ok = 0;
        EXPECT_EQ(doc.getFeatureInstance(1).getLocationRef(ok), 3);
        EXPECT_EQ(doc.getFeatureInstance(2).getLocationRef(ok), 3);
        EXPECT_EQ(doc.getFeatureInstance(1).getFeatureVectorRef(ok), 1);
        EXPECT_EQ(doc.getFeatureInstance(2).getFeatureVectorRef(ok), 1);
        EXPECT_EQ(doc.getLocation(1).getValue(0), 1.0);
        EXPECT_EQ(doc.getFeatureVector(0).getDouble(0), 4.0);
    }
}

TEST_F(ParamEntitiesTest, FeaturesByName) {
    metaTreePtrT node = Doc(kShared);
    const m3dParamDocumentC doc(node, 0);
    const m3dParamModelC model = doc.getModel(0);
    const m3dParamModelInstanceC a = doc.getModelInstance(0);
    EXPECT_EQ(model.findFeature(mzComStringC("Bolt hole")).getNode(), doc.getFeature(1).getNode());
    EXPECT_EQ(model.findFeature(mzComStringC("bolt hole")).getNode(), nullptr);
    EXPECT_EQ(m3dParamDocumentC::findFeature(model, mzComStringC("Disc")).getNode(),
              doc.getFeature(0).getNode());
    // The feature has instances 1, 2 and 3, but A lists 0 and 3, so number 3 is the match: the
    // search stays within the model instance's list.
    EXPECT_EQ(a.findFeatureInstance(mzComStringC("Bolt hole")).getNode(),
              doc.getFeatureInstance(3).getNode());
    EXPECT_EQ(a.findFeatureInstance(doc.getFeature(0)).getNode(), doc.getFeatureInstance(0).getNode());
    EXPECT_EQ(m3dParamDocumentC::findFeatureInstance(a, mzComStringC("Disk")).getNode(), nullptr);
    EXPECT_EQ(doc.getFeatureInstance(3).getFeatureName().toUtf8(), "Bolt hole");
    EXPECT_EQ(doc.getFeatureInstance(3).getFeatureType().toUtf8(), "Cylinder");
    // The arguments are the location's and then the vector's number, and the result is the number
    // in the document, not the position: instance 1 is at position 0 of {1 2 3}. Instance 2 has
    // the same pair, but the earlier entry wins.
    EXPECT_EQ(doc.getFeature(1).findFeatureInstanceReference(1, 0), 1);
    EXPECT_EQ(doc.getFeature(1).findFeatureInstanceReference(1, 1), -1);
    // Instance 3 is found by name from both model instances.
    EXPECT_EQ(doc.getFeatureInstance(3).getModelInstances().count(), 2);
    // Instance 1 is a "Bolt hole" like instance 3, but neither A nor B lists it, so belonging to
    // the same feature does not make them holders.
    EXPECT_EQ(doc.getFeatureInstance(1).getModelInstances().count(), 0);
    const m3dParamFeatureInstanceC dangling(Doc("PDOC{PFEATIS{PFEATI{PFEATUREREF{9}}}}"), 0);
    EXPECT_EQ(m3dParamDocumentC(dangling.getNode(), 0).getFeatureInstance(0).getFeatureType().toUtf8(), "");
}

TEST_F(ParamEntitiesTest, ModelsAndInstances) {
    metaTreePtrT node =
        Doc("PDOC{PDOCPREFS{ROOTMODEL{\"Flange\"} SELECTEDINSTANCE{\"DN50\"}}"
            "PANNOS{PANNO{TYPE{1}}}"
            "PMODELS{PPART{NAME{\"Flange\"} PMODELIREFS{0 1 2} PANNOREFS{0 0}} PASM{NAME{\"Set\"}}}"
            "PMODELIS{PPARTI{NAME{\"dn50\"}} PPARTI{NAME{\"DN50\"}} PPARTI{NAME{\"DN50\"}}}"
            "PFEATS{PFEAT{PANNOREFS{0}}}}");
    const m3dParamDocumentC doc(node, 0);
    // ROOTMODEL leads to Flange, and SELECTEDINSTANCE is looked up among its instances {0 1 2}.
    // Number 0 differs in case, 1 and 2 both match, and the first match is returned.
    EXPECT_EQ(doc.getSelectedInstance().getNode(), doc.getModelInstance(1).getNode());
    EXPECT_EQ(m3dParamDocumentC::findModelInstance(doc.getModel(0), mzComStringC("DN80")).getNode(), nullptr);
    m3dParamModelC empty = doc.getModel(1);
    // The document does hold instances named DN50, but "Set" lists none, and the search does not
    // go beyond the model's own list.
    EXPECT_EQ(empty.findModelInstanceByName(mzComStringC("DN50")).getNode(), nullptr);
    EXPECT_EQ(empty.getMIdent().toUtf8(), "");
    EXPECT_EQ(empty.scale(2.0), 1);
    // PANNOREFS{0 0} names the annotation twice, so Flange is returned twice; a caller that needs
    // distinct models has to drop the repeats.
    EXPECT_EQ(doc.getAnnotation(0).getModels().count(), 2);
    EXPECT_EQ(doc.getAnnotation(0).getFeatures().count(), 1);
    EXPECT_EQ(m3dParamAnnotationC(Doc("PDOC{PANNOS{PANNO}}"), 0).getFeatures().count(), 0);
    // The kinds are registered under their model lookup classes.
    EXPECT_NE(dynamic_cast<m3dParamPartC*>(
                  metaLookupClassT<m3dParamModelC>::interfaceForTag(mzComStringC("PPART"))),
              nullptr);
    // dynamic_cast gives null both when the tag has no registration and when the registered object
    // is of another class, so one check covers both. PASMI is looked up among the model instances,
    // PPART among the models.
    EXPECT_NE(dynamic_cast<m3dParamAssemblyInstanceC*>(
                  metaLookupClassT<m3dParamModelInstanceC>::interfaceForTag(mzComStringC("PASMI"))),
              nullptr);
    // Without a root model there is no selected instance.
    EXPECT_EQ(m3dParamDocumentC(Doc("PDOC"), 0).getSelectedInstance().getNode(), nullptr);
}

} // namespace

// The model's indexes kept in step through its change log answer what a scan of the part's members
// answers, through random changes, undo, a log that overflows and objects that are no members.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/model/ops.h"

#include <algorithm>
#include <random>

namespace {

using namespace nxopen::model;

class ChangeIndex : public nxtest::Fresh {};

// The reference answer: it visits the members one by one and keeps no state between calls. Results
// come in the order of MembersOfType, and the comparisons below are of whole vectors, so an index
// must match that order too.
std::vector<Tag> Scan(Tag part, int type, const std::function<bool(const Object&)>& accept) {
    std::vector<Tag> out;
    for (Tag t : M().MembersOfType(part, type))
        if (const Object* o = M().Alive(t); o && accept(*o)) out.push_back(t);
    return out;
}

void ExpectAgree(Tag part, const std::vector<std::string>& names, const std::vector<Tag>& features,
                 const std::vector<Tag>& expressions, int step) {
    for (int type : {kTypeSketch, kTypeDatumPlane})
        for (const std::string& name : names) {
            const auto named = Scan(part, type, [&](const Object& o) { return o.name == name; });
            // Starting from the null tag asks for the first object of the name; starting from a
            // found one asks for the next. With no match the answer is the null tag.
            EXPECT_EQ(M().NextNamed(part, type, name, kNullTag), named.empty() ? kNullTag : named.front())
                << "step " << step << " name " << name;
            if (named.size() > 1) {
                EXPECT_EQ(M().NextNamed(part, type, name, named[0]), named[1]) << step;
            }
        }
    EXPECT_EQ(M().ActiveSketches(part),
              Scan(part, kTypeSketch, [](const Object& o) { return o.As<SketchData>().active; }))
        << step;
    EXPECT_EQ(M().ExpressionsInError(part),
              Scan(part, kTypeExpression, [](const Object& o) { return o.As<ExpressionData>().error; }))
        << step;
    for (Tag f : features) {
        EXPECT_EQ(
            M().ObjectsOfFeature(part, kTypeDatumPlane, f),
            Scan(part, kTypeDatumPlane, [&](const Object& o) { return o.As<DatumData>().feature == f; }))
            << step;
        EXPECT_EQ(M().ObjectsOfFeature(part, kTypeSketch, f),
                  Scan(part, kTypeSketch, [&](const Object& o) { return o.As<SketchData>().feature == f; }))
            << step;
    }
    for (Tag e : expressions) {
        const auto users = Scan(part, kTypeFeature, [&](const Object& o) {
            const auto& used = o.As<FeatureData>().recipe.expressions;
            // An expression may stand twice in one recipe, but find stops at the first hit, so the
            // feature is expected once.
            return std::find(used.begin(), used.end(), e) != used.end();
        });
        EXPECT_EQ(M().FeaturesUsing(part, e), users) << step;
    }
}

TEST_F(ChangeIndex, AnswersAsTheScanThroughRandomChangesUndoAndAnOverflowingLog) {
    const Tag part = nxtest::NewPart("indexed")->Tag();
    const Tag other = nxtest::NewPart("other")->Tag();
    // A fixed seed repeats the same sequence in each run, so the step printed by a failure can be
    // reached again.
    std::mt19937 random(79);
    const std::vector<std::string> names = {"A", "B", "C"};
    std::vector<Tag> features, expressions, objects;
    for (int i = 0; i < 4; ++i) {
        // Features and expressions are made before the first mark and never enter the list that
        // deletions draw from, so their tags stay valid throughout.
        expressions.push_back(M().Create(kTypeExpression, 0, part, ExpressionData{}).tag);
        features.push_back(M().Create(kTypeFeature, 0, part, FeatureData{}).tag);
    }
    std::vector<int> marks;
    for (int step = 0; step < 400; ++step) {
        auto pick = [&](const std::vector<Tag>& from) { return from[random() % from.size()]; };
        switch (random() % 8) {
        case 0: { // a sketch or datum of a name, on this part or the other, member or not
            const int type = random() % 2 ? kTypeSketch : kTypeDatumPlane;
            Payload data = type == kTypeSketch ? Payload(SketchData{}) : Payload(DatumData{});
            // About one object in four goes to the other part and one in five is no member.
            // Neither kind may show up in the answers for the part.
            Object& o = M().Create(type, 0, random() % 4 ? part : other, data, true, random() % 5 != 0);
            // The name is written after the object exists, so an index that took the name at
            // creation would miss it.
            o.name = names[random() % names.size()];
            objects.push_back(o.tag);
            break;
        }
        case 1:
            if (!objects.empty()) M().Edit(pick(objects)).name = names[random() % names.size()];
            break;
        case 2:
            // The tag stays in the list, so later steps may edit an object that is already
            // deleted. Scan drops such objects through Alive, and the indexes must do the same.
            if (!objects.empty()) M().Delete(pick(objects));
            break;
        case 3:
            if (!objects.empty()) {
                Object& o = M().Edit(pick(objects));
                if (o.Is<SketchData>()) {
                    o.As<SketchData>().active = !o.As<SketchData>().active;
                    o.As<SketchData>().feature = pick(features);
                } else {
                    o.As<DatumData>().feature = random() % 3 ? pick(features) : kNullTag;
                }
            }
            break;
        case 4:
            M().Edit(pick(expressions)).As<ExpressionData>().error = random() % 2;
            break;
        case 5: {
            std::vector<Tag>& used = M().Edit(pick(features)).As<FeatureData>().recipe.expressions;
            // Replacing the list also takes away earlier users, so an index has to forget entries
            // as well as add them.
            used = {pick(expressions)};
            if (random() % 2) used.push_back(pick(expressions));
            break;
        }
        case 6:
            marks.push_back(SetMark("m", true));
            break;
        case 7:
            if (!marks.empty()) {
                const size_t k = random() % marks.size();
                ASSERT_EQ(UndoToMark(marks[k]), 0);
                // The mark undone to stays usable while later ones are dropped: with three marks
                // and k = 0, one remains.
                marks.resize(k + 1);
                // Undo removes objects made after the mark, and a later pick must not return their
                // tags.
                std::erase_if(objects, [](Tag t) { return !M().Find(t); });
            }
            break;
        }
        // More changes than the log keeps, between two reads.
        if (step % 100 == 99)
            for (int i = 0; i < 70000; ++i)
                M().Edit(features[i % 2], true);
        // Comparing after each step makes the indexes catch up a little at a time, apart from the
        // long bursts above.
        ExpectAgree(part, names, features, expressions, step);
    }
}

} // namespace

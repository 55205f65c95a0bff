// The change log and the indexes kept in step with it: expressions in error, the features that use
// an expression, active sketches, members by name, datum and sketch records by feature, and the bodies
// whose history needs no replay without the kernel.
#include "platform/nxopen/model/model.h"

namespace nxopen::model {

namespace {
// At 65536 entries the older half of the log is dropped.
constexpr size_t kChangeLogSize = size_t{1} << 16;

// Takes the tag out of the set under its old key if it was indexed, and puts it under the new one
// if it is to be. Nothing happens when it is in neither state, or in both with the same key.
template <class Key>
void Move(std::map<Key, std::set<Tag>>& index, const Key& from, const Key& to, bool was, bool is, Tag tag) {
    if (was == is && (!was || from == to)) return;
    if (was)
        if (auto it = index.find(from); it != index.end()) {
            it->second.erase(tag);
            // Empty sets are removed so that keys no longer in use do not pile up.
            if (it->second.empty()) index.erase(it);
        }
    if (is) index[to].insert(tag);
}

void Flag(std::set<Tag>& set, bool is, Tag tag) {
    if (is)
        set.insert(tag);
    else
        set.erase(tag);
}
} // namespace

void Model::NoteChange(Tag tag) const {
    ChangeLog& log = index_.log;
    // Changes come in runs on one object (a flag, then another): one entry stands for the run, as
    // long as no index has read it yet.
    if (!log.tags.empty() && log.tags.back() == tag && log.end() > log.read) return;
    // Dropping 32768 entries raises dropped by as much, so the position of each remaining entry
    // stays the same. A reader whose position lies before dropped has missed changes and can no
    // longer catch up from the log.
    if (log.tags.size() >= kChangeLogSize) {
        const size_t half = log.tags.size() / 2;
        log.tags.erase(log.tags.begin(), log.tags.begin() + static_cast<std::ptrdiff_t>(half));
        log.dropped += half;
    }
    log.tags.push_back(tag);
}

void Model::Learn(ChangeIndex& index, Tag part, Tag tag) const {
    const Object* o = Find(tag);
    if (!o || o->part != part || o->type == kTypePart) return;
    Tag feature = kNullTag;
    if (o->Is<DatumData>()) feature = o->As<DatumData>().feature;
    if (o->Is<SketchData>()) feature = o->As<SketchData>().feature;
    const std::vector<Tag> expressions =
        o->Is<FeatureData>() ? o->As<FeatureData>().recipe.Used() : std::vector<Tag>();
    // Both flags require the object to be alive, so deleting it takes it out of the sets of failed
    // expressions and active sketches.
    const bool failed = o->alive && o->Is<ExpressionData>() && o->As<ExpressionData>().error;
    const bool active = o->alive && o->Is<SketchData>() && o->As<SketchData>().active;
    // Most changes are of something no index holds (a flag, a shape): nothing is copied for them.
    if (const auto it = index.objects.find(tag); it != index.objects.end()) {
        const Seen& seen = it->second;
        if (seen.type == o->type && seen.alive == o->alive && seen.feature == feature &&
            seen.failed == failed && seen.active == active && seen.name == o->name &&
            seen.expressions == expressions)
            return;
    }
    Seen now;
    now.type = o->type;
    now.alive = o->alive;
    now.name = o->name;
    now.feature = feature;
    now.expressions = expressions;
    now.failed = failed;
    now.active = active;
    Seen& was = index.objects[tag];
    // A record just created by the lookup has type 0: there is no old state to take out of the
    // indexes.
    const bool known = was.type != 0;
    const bool wasLive = known && was.alive;
    Move(index.named, {was.type, was.name}, {now.type, now.name}, wasLive, now.alive, tag);
    Move(index.ofFeature, {was.type, was.feature}, {now.type, now.feature},
         wasLive && was.feature != kNullTag, now.alive && now.feature != kNullTag, tag);
    // Any difference in the list removes all the old uses and enters the new ones. A deleted
    // feature only has its old ones removed.
    if (!wasLive || !now.alive || was.expressions != now.expressions) {
        if (wasLive)
            for (Tag e : was.expressions)
                if (auto it = index.users.find(e); it != index.users.end()) it->second.erase(tag);
        if (now.alive)
            for (Tag e : now.expressions)
                index.users[e].insert(tag);
    }
    if (was.failed != now.failed) Flag(index.failed, now.failed, tag);
    if (was.active != now.active) Flag(index.active, now.active, tag);
    // The old record is overwritten last, because its name, feature and expressions were the keys
    // needed to find the entries to remove.
    was = std::move(now);
}

Model::ChangeIndex& Model::Changes(Tag part) const {
    static const TagList none;
    const ChangeLog& log = index_.log;
    ChangeIndex& index = index_.changes[part];
    const Object* p = Find(part);
    const TagList& members = p && p->Is<PartData>() ? p->As<PartData>().members : none;
    // The index can be continued only if the members it covered still begin the list. Having
    // covered three of 5, 8, 9, 12, it finds 5 in front and 9 in third place, and only 12 is left
    // to read.
    const bool extends =
        index.covered <= members.size() &&
        (index.covered == 0 || (members.front() == index.first && members[index.covered - 1] == index.last));
    const bool logged = index.seen >= log.dropped && index.seen <= log.end();
    // Starting over sets covered to zero, so the log is skipped and all members are read below.
    if (!extends || !logged) index = ChangeIndex{};
    // Changes of known members first; members made since then are read as they are now.
    if (index.covered > 0)
        for (uint64_t i = index.seen; i < log.end(); ++i)
            if (const Tag t = log.tags[i - log.dropped]; index.objects.count(t)) Learn(index, part, t);
    for (size_t i = index.covered; i < members.size(); ++i)
        Learn(index, part, members[i]);
    index.covered = members.size();
    if (!members.empty()) index.first = members.front(), index.last = members.back();
    index.seen = log.end();
    // Marks the log as read, so that NoteChange starts a new entry even for the same object. If
    // the last change is at position 100, read becomes 101, and another change of that object gets
    // position 101 instead of being folded into the one already seen.
    index_.log.read = log.end();
    return index;
}

std::vector<Tag> Model::ExpressionsInError(Tag part) const {
    const std::set<Tag>& failed = Changes(part).failed;
    return std::vector<Tag>(failed.begin(), failed.end());
}

std::vector<Tag> Model::FeaturesUsing(Tag part, Tag expression) const {
    const ChangeIndex& index = Changes(part);
    const auto it = index.users.find(expression);
    return it == index.users.end() ? std::vector<Tag>()
                                   : std::vector<Tag>(it->second.begin(), it->second.end());
}

std::vector<Tag> Model::ActiveSketches(Tag part) const {
    const std::set<Tag>& active = Changes(part).active;
    return std::vector<Tag>(active.begin(), active.end());
}

// Steps through objects of one type and name in ascending tag order: pass the tag returned last to
// get the next. With tags 4 and 9, after 4 comes 9, and after 9 the null tag ends the walk.
Tag Model::NextNamed(Tag part, int type, const std::string& name, Tag after) const {
    const ChangeIndex& index = Changes(part);
    const auto it = index.named.find({type, name});
    if (it == index.named.end()) return kNullTag;
    const auto next = it->second.upper_bound(after);
    return next == it->second.end() ? kNullTag : *next;
}

std::vector<Tag> Model::ObjectsOfFeature(Tag part, int type, Tag feature) const {
    const ChangeIndex& index = Changes(part);
    const auto it = index.ofFeature.find({type, feature});
    return it == index.ofFeature.end() ? std::vector<Tag>()
                                       : std::vector<Tag>(it->second.begin(), it->second.end());
}

void Model::SettleBody(Tag body) const {
    // Moving read along with the settled position keeps a later change of the last logged object
    // from being folded into an entry before that position.
    index_.settled[body] = index_.log.read = index_.log.end();
}

void Model::UnsettleBody(Tag body) const {
    index_.settled.erase(body);
}

// False means that the log cannot tell, because the body is not settled or the entries since then
// were dropped; the output list is then left as it was. True with an empty list means that no
// feature of the body has changed.
bool Model::ChangedSinceSettled(Tag body, std::vector<Tag>* changed) const {
    const auto it = index_.settled.find(body);
    const ChangeLog& log = index_.log;
    if (it == index_.settled.end() || it->second < log.dropped || it->second > log.end()) return false;
    changed->clear();
    for (uint64_t i = it->second; i < log.end(); ++i) {
        const Tag f = log.tags[i - log.dropped];
        const Object* o = Find(f);
        // The feature is judged by the body it belongs to now. One that changed in several
        // separate runs is listed more than once.
        if (o && o->Is<FeatureData>() && o->As<FeatureData>().body == body) changed->push_back(f);
    }
    return true;
}

} // namespace nxopen::model

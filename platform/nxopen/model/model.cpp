// The object store, parts, attributes and undo marks.
#include "platform/nxopen/model/model.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace nxopen::model {

// The counter is shared by all Model values and is not part of their state, so restoring a mark
// does not rewind it. Tags used after the mark are therefore not handed out again, which
// MembersOfType relies on.
Tag& Model::Counter() {
    static Tag counter = kFirstTag;
    return counter;
}

// Copy on write, first level: a chunk with another holder is cloned before its slot is handed out,
// and the other holder keeps the old one. The clone copies only pointers, so the objects are still
// shared and Edit must clone the one it changes. The chunk for the index must already exist.
std::shared_ptr<Object>& Model::Slot(size_t index) {
    std::shared_ptr<Chunk>& chunk = objects_[index / kChunk];
    if (chunk.use_count() > 1) chunk = std::make_shared<Chunk>(*chunk);
    return (*chunk)[index % kChunk];
}

// Second level of copy on write: the object is cloned if anything else still holds it. Write
// through the returned reference, since one obtained earlier may refer to the old copy. The tag
// must name an existing object; nothing here checks it. Unless quiet, the edit also marks the
// owning part as modified.
Object& Model::Edit(Tag tag, bool quiet) {
    std::shared_ptr<Object>& p = Slot(tag - kFirstTag);
    if (p.use_count() > 1) p = std::make_shared<Object>(*p);
    NoteChange(tag);
    if (!quiet) {
        if (p->type == kTypePart) {
            p->As<PartData>().modified = true;
        } else if (p->part != kNullTag) {
            const Object* owner = Find(p->part);
            // The test for an already set flag spares the part a further edit on every change to
            // its members. The recursion ends at the part, which takes the branch above.
            if (owner && owner->Is<PartData>() && !owner->As<PartData>().modified)
                Edit(p->part).As<PartData>().modified = true;
        }
    }
    return *p;
}

// Makes the object under a fresh tag, whose distance from kFirstTag is its slot index. With member
// set, it is also appended to the part's list and takes the part's work layer; otherwise it only
// records the part it belongs to.
Object& Model::Create(int type, int subtype, Tag part, Payload data, bool displayable, bool member) {
    const Tag tag = Counter()++;
    const size_t index = tag - kFirstTag;
    // After an undo the counter can be ahead of the store. With size 5 and a new index of 8, the
    // size becomes 9 and indices 5 to 7 hold no object, so the chunks are added in a loop.
    if (size_ <= index) size_ = index + 1;
    while (objects_.size() * kChunk < size_)
        objects_.push_back(std::make_shared<Chunk>());
    auto o = std::make_shared<Object>();
    o->tag = tag;
    o->type = type;
    o->subtype = subtype;
    // A part belongs to itself, so code that reads an object's part needs no special case for it.
    o->part = type == kTypePart ? tag : part;
    o->data = std::move(data);
    o->displayable = displayable;
    Slot(index) = o;
    NoteChange(tag);
    if (type != kTypePart && part != kNullTag && member) {
        // Adding a member goes through a normal edit and so marks the part as modified; NewPart
        // has to clear that flag at its end.
        Object& p = Edit(part);
        PartData& pd = p.As<PartData>();
        pd.members.push_back(tag);
        o->display.layer = pd.workLayer;
    }
    return *o;
}

// Deletion only clears the alive flag. The object keeps its slot and its place in the member list,
// which lets Check tell a deleted tag from an unknown one. Deleting twice, or deleting an unknown
// tag, does nothing.
void Model::Delete(Tag tag) {
    const Object* o = Find(tag);
    if (!o || !o->alive) return;
    Edit(tag).alive = false;
}

// ---- objects -----------------------------------------------------------------------------------

int Check(Tag tag, int type) {
    // Tests run from unknown to deleted to wrong type, so the first reason that applies is
    // reported. A negative type accepts every type, and 0 means success.
    const Object* o = M().Find(tag);
    if (!o) return core::kErrInvalidTag;
    if (!o->alive) return core::kErrDeleted;
    if (type >= 0 && o->type != type) return core::kErrWrongType;
    return 0;
}

int CheckAssembly(Tag tag) {
    const Object* part = M().Find(AssemblyPart(tag));
    if (!part || part->type != kTypePart) return core::kErrInvalidTag;
    return part->alive ? 0 : core::kErrDeleted;
}

// Dereferences without a test, so the tag must have passed Check or come from the model itself. A
// deleted object is returned like a live one.
const Object& Get(Tag tag) {
    return *M().Find(tag);
}

// Trims white space at both ends, then requires 1 to 128 bytes without control characters. " bolt
// a " is stored as "BOLT A", while a tab inside the name is refused. The output is written only on
// success.
bool ValidName(const std::string& name, std::string* stored) {
    size_t a = 0, b = name.size();
    while (a < b && std::isspace(static_cast<unsigned char>(name[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(name[b - 1])))
        --b;
    if (a == b || b - a > 128) return false;
    std::string out;
    for (size_t i = a; i < b; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7f) return false;
        out += static_cast<char>(std::toupper(c));
    }
    *stored = out;
    return true;
}

// Keeps a per-part index by type and extends it on demand, so repeated queries need not scan the
// whole list. Deleted members stay in the result; Members filters them out. The reference leads
// into the index, which a later call can extend or rebuild.
const std::vector<Tag>& Model::MembersOfType(Tag part, int type) const {
    static const std::vector<Tag> none;
    const Object* p = Find(part);
    if (!p || !p->Is<PartData>()) return none;
    const TagList& members = p->As<PartData>().members;
    TypeIndex& index = index_.parts[part];
    // Tags are handed out once, so a list that still holds the first and the last tag seen at the
    // same places extends what was indexed.
    const bool extends =
        index.covered <= members.size() &&
        (index.covered == 0 || (members.front() == index.first && members[index.covered - 1] == index.last));
    // Suppose three tags 10, 11, 12 are indexed. A list 10, 11, 12, 15 only needs 15 added. If an
    // undo and a new object have made it 10, 11, 20, the third tag differs from the last one seen
    // and the index is rebuilt. A list shorter than the indexed length also forces a rebuild.
    if (!extends) index = TypeIndex{};
    for (size_t i = index.covered; i < members.size(); ++i)
        if (const Object* o = Find(members[i])) index.byType[o->type].push_back(members[i]);
    index.covered = members.size();
    if (!members.empty()) index.first = members.front(), index.last = members.back();
    const auto it = index.byType.find(type);
    return it == index.byType.end() ? none : it->second;
}

// Returns a copy of the live members in list order, so the caller may change the model while
// walking it. A negative type selects all types, and an unknown or deleted part gives an empty
// list.
std::vector<Tag> Members(Tag part, int type) {
    std::vector<Tag> out;
    const Object* p = M().Alive(part);
    if (!p || !p->Is<PartData>()) return out;
    auto live = [&](const auto& candidates) {
        for (Tag t : candidates)
            if (M().Alive(t)) out.push_back(t);
    };
    if (type < 0)
        live(p->As<PartData>().members);
    else
        live(M().MembersOfType(part, type));
    return out;
}

// ---- parts -------------------------------------------------------------------------------------

std::string Leaf(const std::string& path) {
    if (IsVaultName(path)) return path; // its fields are not folders
    const size_t slash = path.find_last_of("/\\");
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = leaf.rfind('.');
    // Only a .prt ending is removed, in any letter case: "C:\work\Plate.PRT" gives "Plate", but
    // "Plate.step" stays whole. A leaf that is just ".prt" is kept, as its dot stands at position
    // 0.
    if (dot != std::string::npos && dot > 0) {
        std::string ext = leaf.substr(dot);
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".prt") leaf.resize(dot);
    }
    return leaf;
}

// NX's palette: 216 colours, index 1 + (5-g)·36 + (5-r)·6 + (5-b) over six levels of each primary
// (1 white, 6 yellow, 31 cyan, 36 green, 181 magenta, 186 red, 211 blue, 216 black).
std::vector<Colour> DefaultColours() {
    std::vector<Colour> table(217);
    table[0] = {"Background", {0, 0, 0}};
    for (int g = 0; g < 6; ++g)
        for (int r = 0; r < 6; ++r)
            for (int b = 0; b < 6; ++b) {
                // Levels run downwards as the index grows: r=5, g=5, b=0 gives 1 + 0 + 0 + 5 = 6,
                // the yellow entry.
                const int index = 1 + (5 - g) * 36 + (5 - r) * 6 + (5 - b);
                table[index] = {"Color " + std::to_string(index), {r / 5.0, g / 5.0, b / 5.0}};
            }
    const std::pair<int, const char*> named[] = {{1, "White"},  {6, "Yellow"},    {31, "Cyan"},
                                                 {36, "Green"}, {181, "Magenta"}, {186, "Red"},
                                                 {211, "Blue"}, {216, "Black"},   {87, "Medium Gray"}};
    // Replaces the names only; the colour values stay as computed. Entry 87 is level 3 of each
    // primary, which is 0.6 throughout, a grey.
    for (auto [index, name] : named)
        table[index].name = name;
    return table;
}

namespace {

// The nine numbers are three unit axes in a row, the third being the cross product of the first
// two. For FRONT, (1,0,0) and (0,0,1) give (0,-1,0). An unlisted name gets the identity, the same
// as TOP.
Matrix3 ViewMatrix(const char* name) {
    struct V {
        const char* name;
        Matrix3 m;
    };
    const double s2 = 1 / std::sqrt(2.0), s3 = 1 / std::sqrt(3.0), s6 = 1 / std::sqrt(6.0);
    const V views[] = {
        {"TOP", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"FRONT", {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {"RIGHT", {0, 1, 0, 0, 0, 1, 1, 0, 0}},
        {"BACK", {-1, 0, 0, 0, 0, 1, 0, 1, 0}},
        {"BOTTOM", {1, 0, 0, 0, -1, 0, 0, 0, -1}},
        {"LEFT", {0, -1, 0, 0, 0, 1, -1, 0, 0}},
        {"ISOMETRIC", {s2, s2, 0, -s6, s6, 2 * s6, s3, -s3, s3}},
        {"TRIMETRIC", {s2, s2, 0, -s6, s6, 2 * s6, s3, -s3, s3}},
    };
    for (const V& v : views)
        if (std::string(v.name) == name) return v.m;
    return {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

} // namespace

// Builds a part with its starting members. The part must come first because the others are
// appended to its list, and the matrix must precede the coordinate system that stores its tag. A
// units value other than 2 becomes 1.
Tag NewPart(const std::string& path, int units) {
    Model& m = M();
    PartData pd;
    pd.path = path;
    pd.name = Leaf(path);
    pd.units = units == 2 ? 2 : 1;
    pd.layerStatus.fill(kLayerActive);
    pd.layerStatus[0] = 0;
    pd.layerStatus[1] = kLayerWork;
    pd.colours = DefaultColours();
    pd.distanceTolerance = pd.units == 2 ? 0.001 : 0.0254;
    const Tag part = m.Create(kTypePart, 0, kNullTag, std::move(pd)).tag;
    const Tag matrix = m.Create(kTypeMatrix, 0, part, MatrixData{}).tag;
    CsysData wcs;
    wcs.matrix = matrix;
    const Tag csys = m.Create(kTypeCsys, 1, part, wcs, true).tag;
    Tag workView = kNullTag;
    for (const char* name : {"TOP", "FRONT", "RIGHT", "BACK", "BOTTOM", "LEFT", "ISOMETRIC", "TRIMETRIC"}) {
        ViewData v;
        v.name = name;
        v.matrix = ViewMatrix(name);
        Object& view = m.Create(kTypeView, 0, part, v);
        view.name = name;
        if (std::string(name) == "TRIMETRIC") workView = view.tag;
    }
    // Creating the members marked the part as modified, so the flag is cleared only after them.
    // The edit is quiet so that it does not set the flag itself.
    Object& p = m.Edit(part, true);
    p.As<PartData>().wcs = csys;
    p.As<PartData>().workView = workView;
    p.As<PartData>().modified = false;
    m.parts.push_back(part);
    // Only the first part opened takes over display and work; later ones leave the current choice
    // alone.
    if (m.display == kNullTag) m.display = part;
    if (m.work == kNullTag) m.work = part;
    return part;
}

// Parts are tried in opening order and the first match wins, so when two share a leaf name the
// earlier one is returned. The comparison is exact, including letter case.
Tag FindPart(const std::string& nameOrPath) {
    for (Tag t : M().parts) {
        const Object* o = M().Alive(t);
        if (!o) continue;
        const PartData& p = o->As<PartData>();
        if (p.path == nameOrPath || p.name == nameOrPath || (!p.path.empty() && Leaf(p.path) == nameOrPath))
            return t;
    }
    return kNullTag;
}

// Changing the displayed part also resets the work part and drops the work occurrence, whereas
// SetWork changes the work part alone.
void SetDisplay(Tag part) {
    Model& m = M();
    m.display = part;
    m.work = part;
    m.workOccurrence = kNullTag;
}

void SetWork(Tag part) {
    M().work = part;
}

void ClosePart(Tag part) {
    Model& m = M();
    const Object* p = m.Alive(part);
    if (!p) return;
    const TagList& list = p->As<PartData>().members;
    // The list is copied because deleting a member can edit the part that owns it.
    const std::vector<Tag> members(list.begin(), list.end());
    for (Tag t : members)
        m.Delete(t);
    m.Delete(part);
    m.parts.erase(std::remove(m.parts.begin(), m.parts.end(), part), m.parts.end());
    // With parts A and B open and A both displayed and work, closing A moves both roles to B.
    // Closing the last part leaves both null.
    if (m.display == part) m.display = m.parts.empty() ? kNullTag : m.parts.front();
    if (m.work == part || m.work == kNullTag) m.work = m.display;
    // This test must follow the deletions, since it looks for an occurrence that went away with
    // the part.
    if (m.workOccurrence != kNullTag && !m.Alive(m.workOccurrence)) m.workOccurrence = kNullTag;
}

// ---- attributes --------------------------------------------------------------------------------

const Attribute* FindAttribute(const Object& o, const std::string& title, int type, int index) {
    // The first match in stored order is returned. kAttrAny accepts every type and a negative
    // index every index. The pointer leads into the object's own list and is only good until that
    // list changes.
    for (const Attribute& a : o.attributes) {
        if (a.title != title) continue;
        if (type != kAttrAny && a.type != type) continue;
        if (index >= 0 && a.index != index) continue;
        return &a;
    }
    return nullptr;
}

// Works on a copy, so reading a linked attribute does not alter the stored one. The expression is
// looked up in the owner's part.
Attribute ValueOf(const Object& owner, Attribute a) {
    if (a.expression.empty()) return a;
    const Object* o = M().Alive(FindExpression(owner.part, a.expression));
    if (!o) return a; // a dangling link keeps the last value written
    const ExpressionData& d = o->As<ExpressionData>();
    a.real = d.number;
    // An integer attribute takes the rounded number; one out of range keeps its own value.
    if (std::isfinite(d.number) && std::fabs(d.number) < 9.2e18) a.integer = std::llround(d.number);
    a.boolean = d.boolean;
    a.text = d.text;
    return a;
}

int SetAttribute(Tag object, Attribute a) {
    if (int rc = Check(object)) return rc;
    if (a.title.empty() || a.title.size() > 128) return 512044;
    Object& o = M().Edit(object);
    for (Attribute& old : o.attributes) {
        // Title and index form the key and the type does not, so writing a text over a number of
        // the same title and index replaces it.
        if (old.title != a.title || old.index != a.index) continue;
        if (old.locked) return 512006;
        old = std::move(a);
        return 0;
    }
    o.attributes.push_back(std::move(a));
    return 0;
}

// Scans first and erases second, so a locked or missing attribute is reported before anything
// changes. If one of three matching array elements is locked, all three stay. Unlike in
// FindAttribute, a negative index is no wildcard here; wholeArray serves that purpose.
int DeleteAttribute(Tag object, const std::string& title, int type, int index, bool wholeArray) {
    if (int rc = Check(object)) return rc;
    const Object& ro = Get(object);
    bool any = false;
    for (const Attribute& a : ro.attributes)
        if (a.title == title && (type == kAttrAny || a.type == type) && (wholeArray || a.index == index)) {
            if (a.locked) return 512006;
            any = true;
        }
    if (!any) return core::kErrNotFound;
    Object& o = M().Edit(object);
    // This condition must stay the same as the one in the scan, or an attribute could be erased
    // without its lock having been tested.
    std::erase_if(o.attributes, [&](const Attribute& a) {
        return a.title == title && (type == kAttrAny || a.type == type) && (wholeArray || a.index == index);
    });
    return 0;
}

// ---- undo --------------------------------------------------------------------------------------

int SetMark(const std::string& name, bool visible) {
    core::Host& h = core::H();
    core::UndoMark mark;
    mark.id = h.nextMark++;
    mark.name = name;
    mark.visible = visible;
    mark.snapshot = h.model;
    // The saved extras carry no key; their position alone ties them to a participant when
    // UndoToMark restores them.
    for (const core::UndoParticipant& p : core::UndoParticipants())
        mark.extras.push_back(p.save());
    h.marks.push_back(std::move(mark));
    return h.marks.back().id;
}

// Restores the state held by the mark and keeps the mark itself, so it can be undone to again:
// with marks 4, 5 and 6, undoing to 4 leaves only 4. References to objects obtained earlier should
// not be used afterwards.
int UndoToMark(int id) {
    core::Host& h = core::H();
    for (size_t i = 0; i < h.marks.size(); ++i) {
        if (h.marks[i].id != id) continue;
        h.model = h.marks[i].snapshot;
        const auto& participants = core::UndoParticipants();
        // Bounded by both lists, so a participant without a saved extra in this mark is left as it
        // is.
        for (size_t k = 0; k < participants.size() && k < h.marks[i].extras.size(); ++k)
            participants[k].restore(h.marks[i].extras[k]);
        // The marks set after it described states that are gone.
        h.marks.erase(h.marks.begin() + static_cast<std::ptrdiff_t>(i) + 1, h.marks.end());
        return 0;
    }
    return core::kErrNoMark;
}

// Forgets this one mark without changing the model. The marks around it stay usable, as each holds
// its own snapshot.
int DeleteMark(int id) {
    core::Host& h = core::H();
    auto it =
        std::find_if(h.marks.begin(), h.marks.end(), [&](const core::UndoMark& m) { return m.id == id; });
    if (it == h.marks.end()) return core::kErrNoMark;
    h.marks.erase(it);
    return 0;
}

int FindMark(const std::string& name) {
    const core::Host& h = core::H();
    // Searches from the newest mark back, so a reused name finds its latest mark; 0 reports that
    // there is none.
    for (auto it = h.marks.rbegin(); it != h.marks.rend(); ++it)
        if (it->name == name) return it->id;
    return 0;
}

} // namespace nxopen::model

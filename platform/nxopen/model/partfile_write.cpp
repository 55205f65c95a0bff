// Writing the part file form: the records of a part's objects, one line each, and the closing
// digest (docs/nxopen-part-files.md).
#include "platform/nxopen/model/partfile.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile_digest.h"

#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

namespace nxopen::model {

using partfile::Digest;
using partfile::Hex;

namespace {

// Appends to one string: a part of many objects writes hundreds of thousands of fields.
class Writer {
public:
    // Starts a record but does not end its line: fields chain on behind it and End closes it.
    // Begin("fammember").Str("mname", "A").End() gives the line fammember mname="A". A Begin
    // without its End would run into the next record.
    Writer& Begin(const char* record) {
        out_ += record;
        return *this;
    }
    // Quotes, backslashes and line breaks are escaped so that a value can neither close its own
    // quotes nor split its record over two lines: a"b is written as "a\"b". Other bytes, tabs and
    // UTF-8 among them, go out unchanged.
    Writer& Str(const char* key, const std::string& v) {
        Key(key);
        out_ += '"';
        for (char c : v) {
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += c;
            } else if (c == '\n') {
                out_ += "\\n";
            } else if (c == '\r') {
                out_ += "\\r";
            } else {
                out_ += c;
            }
        }
        out_ += '"';
        return *this;
    }
    Writer& Int(const char* key, int64_t v) {
        Key(key);
        I(v);
        return *this;
    }
    Writer& Num(const char* key, double v) {
        Key(key);
        D(v);
        return *this;
    }
    template <size_t N> Writer& Nums(const char* key, const std::array<double, N>& v) {
        Key(key);
        for (size_t i = 0; i < N; ++i) {
            if (i) out_ += ',';
            D(v[i]);
        }
        return *this;
    }
    // As with the other lists, an empty one still writes its key, with nothing after the equals
    // sign.
    Writer& Reals(const char* key, const std::vector<double>& v) {
        Key(key);
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out_ += ',';
            D(v[i]);
        }
        return *this;
    }
    Writer& Ints(const char* key, const std::vector<int>& v) { return Ints(key, v.data(), v.size()); }
    Writer& Ints(const char* key, std::initializer_list<int> v) { return Ints(key, v.begin(), v.size()); }
    // Tags become file ids, and one the file does not hold is dropped without leaving a gap, so
    // positions can shift: with B unsaved, A, B, C comes out as two ids. A list whose positions
    // carry meaning needs one Ref per entry instead, as the feature's placement has.
    Writer& Tags(const char* key, const std::vector<Tag>& v) {
        Key(key);
        bool first = true;
        for (Tag t : v) {
            if (!Saved(t)) continue;
            if (!first) out_ += ',';
            I(Id(t));
            first = false;
        }
        return *this;
    }
    // Ids begin at 1, which leaves 0 free to mean no object. A tag of something the file does not
    // hold is written the same way as no tag at all.
    Writer& Ref(const char* key, Tag t) { return Int(key, Saved(t) ? Id(t) : 0); }
    // Objects are numbered 1, 2, ... in the order the file holds them, so that a part saved
    // twice gives the same file whatever its tags are.
    Tag Id(Tag t) const { return saved.at(t); }
    void End() { out_ += '\n'; }
    // Goes out without key, quotes or escapes, so the caller supplies the line breaks. It serves
    // the first line, the shape text and the end line.
    void Raw(const std::string& s) { out_ += s; }
    // Moves the text out, so this must be the last use of the writer's output.
    std::string Take() { return std::move(out_); }
    // WritePart fills this completely before the first record, because a record may refer to an
    // object that comes later in the file. A reference written while its object was still missing
    // here would come out as 0.
    std::unordered_map<Tag, Tag> saved; // the objects the file holds, with their ids

private:
    bool Saved(Tag t) const { return saved.count(t) > 0; }
    void Key(const char* key) {
        out_ += ' ';
        out_ += key;
        out_ += '=';
    }
    Writer& Ints(const char* key, const int* v, size_t n) {
        Key(key);
        for (size_t i = 0; i < n; ++i) {
            if (i) out_ += ',';
            I(v[i]);
        }
        return *this;
    }
    void I(int64_t v) {
        char buf[24];
        // to_chars adds no terminating zero, so the text is appended up to the end pointer it
        // returns. The longest 64-bit value takes 20 characters, sign included, and fits the
        // buffer.
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
    // As printf's "%.17g" writes it.
    void D(double v) {
        // Seventeen significant digits are enough to read back exactly the same double, at the
        // price of longer text: 0.1 becomes 0.10000000000000001. Unlike printf, to_chars ignores
        // the locale, so the decimal sign is a point on any machine. The longest result, about 24
        // characters, fits.
        char buf[32];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17).ptr);
    }
    std::string out_;
};

// Entry 0 is copied along with the rest, so the position in the written list is the layer number
// itself.
std::vector<int> ToInts(const std::array<int, kLayerCount + 1>& a) {
    return std::vector<int>(a.begin(), a.end());
}

// Decides what gets an id. An object refused here has no record, Ref writes 0 for it and Tags
// skips it. The list names what is left out, so a new payload type counts as saved until it is
// added here, and it also needs a branch in WritePayload or its record carries no payload fields.
bool SavedKind(const Object& o) {
    return o.alive && !o.Is<FaceEdgeData>() && !o.Is<OccurrenceData>() && !o.Is<FacetData>() &&
           !o.Is<AnnotationData>() && !o.Is<McdData>() && !o.Is<std::monostate>();
}

// Adds the payload's fields to the object's line that WritePart has already begun. Keys therefore
// must not repeat id, type, subtype, name, disp or displayable, which is how ename, sname and
// ftype stay apart from the object's own name and type.
void WritePayload(Writer& w, const Object& o) {
    VisitPayload(o.data, [&](const auto& d) {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, MatrixData>) {
            w.Str("kind", "matrix").Nums("values", d.values);
        } else if constexpr (std::is_same_v<T, CsysData>) {
            w.Str("kind", "csys").Nums("origin", d.origin).Ref("matrix", d.matrix).Nums("values", d.values);
        } else if constexpr (std::is_same_v<T, ViewData>) {
            w.Str("kind", "view").Str("vname", d.name).Nums("matrix", d.matrix).Nums("origin", d.origin);
            w.Num("scale", d.scale);
        } else if constexpr (std::is_same_v<T, ExpressionData>) {
            w.Str("kind", "expression").Str("ename", d.name).Int("ekind", static_cast<int>(d.kind));
            w.Str("unit", d.unit).Int("system", d.system).Str("rhs", d.rhs);
        } else if constexpr (std::is_same_v<T, CurveData>) {
            w.Str("kind", "curve").Int("ckind", static_cast<int>(d.kind)).Nums("start", d.start);
            w.Nums("end", d.end).Nums("centre", d.centre).Num("radius", d.radius).Num("a0", d.startAngle);
            w.Num("a1", d.endAngle)
                .Nums("matrix", d.matrix)
                .Ref("mtag", d.matrixTag)
                .Ref("sketch", d.sketch)
                .Ref("ptexpr", d.expression);
            // Only an ellipse's record has these two keys; other curve kinds go without them.
            if (d.kind == CurveKind::kEllipse) w.Num("minor", d.minorRadius).Num("rot", d.rotation);
        } else if constexpr (std::is_same_v<T, DatumData>) {
            w.Str("kind", "datum").Nums("point", d.point).Nums("dir", d.direction).Ref("feature", d.feature);
            w.Ref("expr", d.expression).Ref("pt", d.pointObject).Ref("dirobj", d.directionObject);
        } else if constexpr (std::is_same_v<T, SketchData>) {
            w.Str("kind", "sketch").Str("sname", d.name).Nums("origin", d.origin).Nums("matrix", d.matrix);
            w.Tags("curves", d.curves).Int("active", d.active).Ref("feature", d.feature);
        } else if constexpr (std::is_same_v<T, SectionData>) {
            w.Str("kind", "section").Tags("curves", d.curves).Num("dtol", d.distanceTolerance);
            w.Num("ctol", d.chainingTolerance).Int("self", d.allowSelfIntersection);
            if (!d.features.empty()) w.Tags("sfeats", d.features);
        } else if constexpr (std::is_same_v<T, FeatureData>) {
            w.Str("kind", "feature").Str("ftype", d.type).Str("fname", d.name).Int("ts", d.timestamp);
            w.Int("supp", d.suppressed).Int("browse", d.browseable).Int("internal", d.internal);
            w.Int("bool", d.boolean).Ref("target", d.target).Tags("parents", d.parents).Ref("body", d.body);
            // The recipe's kind is stored as its enum number, so renumbering the enumerators would
            // change the meaning of files already written. The same holds for ekind and ckind.
            w.Tags("members", d.members).Int("rkind", static_cast<int>(d.recipe.kind));
            w.Nums("point", d.recipe.point).Nums("dir", d.recipe.direction).Nums("xdir", d.recipe.xDirection);
            w.Ref("section", d.recipe.section).Tags("exprs", d.recipe.expressions);
            if (d.recipe.section2 != kNullTag) w.Ref("section2", d.recipe.section2);
            if (!d.recipe.edges.empty()) w.Ints("edges", d.recipe.edges);
            if (d.recipe.kind == FeatureRecipe::Kind::kInstance) w.Nums("xform", d.recipe.transform);
            // Left out for the identity, so a feature without the key has not been moved.
            if (d.recipe.moved != geom::Identity4()) w.Nums("moved", d.recipe.moved);
            // By position, nulls included: a fixed direction between followed values stays fixed.
            if (!d.recipe.placement.empty()) {
                auto at = [&](size_t i) {
                    return i < d.recipe.placement.size() ? d.recipe.placement[i] : kNullTag;
                };
                // A placement shorter than three entries is filled up with nulls. One holding a
                // null and then D gives pe=0, de with D's id, and xe=0; Tags would have dropped
                // the null and put D first.
                w.Ref("pe", at(0)).Ref("de", at(1)).Ref("xe", at(2));
            }
            w.Str("from", d.recipe.importedFrom);
            if (d.thread) {
                const SymbThreadData& t = *d.thread;
                w.Nums("thaxis", t.axis).Nums("thstart", t.start);
                w.Num("thlen", t.drawnLength).Num("thmajor", t.majorDiameter).Num("thminor", t.minorDiameter);
                w.Str("thform", t.form).Str("thpitch", t.pitch).Int("thinternal", t.internal);
            }
            if (d.udf) {
                const UdfData& u = *d.udf;
                // The prompts belonging to these parents and expressions are not on this line.
                // They follow the object as udfprompt records, matched by position in the two
                // lists written here.
                w.Tags("udfparents", u.parents).Tags("udfexprs", u.expressions);
                w.Tags("udffeats", u.features).Str("udfcgm", u.cgm);
            }
        } else if constexpr (std::is_same_v<T, BodyData>) {
            w.Str("kind", "body").Int("sheet", d.sheet);
            // Tests whether a density is set, not its value, so a density of 0 is still written
            // and stays distinct from none.
            if (d.density) w.Num("density", *d.density);
        } else if constexpr (std::is_same_v<T, ReferenceSetData>) {
            w.Str("kind", "refset").Str("rname", d.name).Tags("members", d.members).Nums("origin", d.origin);
            w.Nums("matrix", d.matrix);
        } else if constexpr (std::is_same_v<T, InstanceData>) {
            w.Str("kind", "instance")
                .Str("child", d.childPath)
                .Str("iname", d.name)
                .Str("refset", d.referenceSet);
            w.Nums("origin", d.origin)
                .Nums("matrix", d.matrix)
                .Int("supp", d.suppressed)
                .Int("ilayer", d.layer);
        } else if constexpr (std::is_same_v<T, NoteData>) {
            // The lines are joined into one field, where Str escapes the breaks. The count settles
            // what the joined text cannot: no lines and one empty line both give "", with counts 0
            // and 1.
            std::string lines;
            for (size_t i = 0; i < d.lines.size(); ++i)
                lines += (i ? "\n" : "") + d.lines[i];
            w.Str("kind", "note").Str("lines", lines).Int("count", static_cast<int64_t>(d.lines.size()));
            w.Nums("origin", d.origin).Ref("drawing", d.drawing);
            w.Num("nheight", d.height).Num("nwidth", d.widthFactor).Num("nangle", d.angle);
            w.Int("nalign", d.alignment);
        } else if constexpr (std::is_same_v<T, GroupData>) {
            w.Str("kind", "group").Tags("members", d.members);
        } else if constexpr (std::is_same_v<T, DrawingData>) {
            w.Str("kind", "drawing").Str("dname", d.name).Int("size", d.size).Num("height", d.height);
            w.Num("length", d.length).Num("scale", d.scale).Int("dunits", d.units).Int("proj", d.projection);
        } else if constexpr (std::is_same_v<T, RoutingData>) {
            w.Str("kind", "routing").Nums("point", d.point).Nums("dir", d.direction).Int("flow", d.flow);
            w.Ref("feature", d.feature);
        } else if constexpr (std::is_same_v<T, LayerCategory>) {
            std::string bits;
            // Starts at layer 1, so the first character stands for layer 1. The part record's
            // layers list differs, since it begins with entry 0.
            for (int l = 1; l <= kLayerCount; ++l)
                bits += d.layers.test(l) ? '1' : '0';
            w.Str("kind", "category").Str("cname", d.name).Str("descr", d.description).Str("layers", bits);
        }
    });
}

} // namespace

// Works in two passes over the members: the first hands out ids, the second writes the records in
// the same order, so ids rise through the file. The tag must be that of a part, as its payload is
// taken as PartData.
std::string WritePart(Tag part) {
    Writer w;
    const Object& po = Get(part);
    const PartData& p = po.As<PartData>();
    w.saved.reserve(p.members.size());
    for (Tag t : p.members) {
        const Object* o = M().Alive(t);
        // The size is read before the insertion, so the first object gets 1 and skipped members
        // leave no gap: saved, face, saved gives ids 1 and 2.
        if (o && SavedKind(*o)) w.saved.emplace(t, static_cast<Tag>(w.saved.size() + 1));
    }
    w.Raw(std::string(kPartFileMagic) + "\n");
    w.Begin("part").Int("units", p.units).Str("description", p.description).Int("worklayer", p.workLayer);
    w.Int("timestamp", p.nextTimestamp).Int("pexpr", p.nextExpression).Num("tolerance", p.distanceTolerance);
    w.Int("optimize", p.optimizeCurve).Ref("wcs", p.wcs).Ref("workview", p.workView);
    w.Ref("drawing", p.currentDrawing).Ints("layers", ToInts(p.layerStatus)).Ints("dints", p.draftingInts);
    w.Reals("dreals", p.draftingReals);
    // This key and the next two appear only when set; their absence is how the file says that they
    // are not.
    if (p.familyTemplate) w.Int("famtemplate", 1);
    if (!p.templateFile.empty()) w.Str("templatefile", p.templateFile);
    if (!p.familyMember.empty()) w.Str("templatemember", p.familyMember);
    w.End();
    // The chosen attributes first, in their order, which the reader keeps.
    std::vector<std::pair<int, std::string>> columns;
    // The outer loop runs over the chosen names to get their order: attributes A, B, C with C and
    // A chosen come out as C, A, B. Matching is by name alone, and a chosen name with no family
    // attribute behind it writes nothing.
    for (const std::string& chosen : p.chosenAttributes)
        for (const auto& a : p.familyAttributes)
            if (a.second == chosen) columns.push_back(a);
    for (const auto& [type, name] : p.familyAttributes) {
        const bool chosen =
            std::find(p.chosenAttributes.begin(), p.chosenAttributes.end(), name) != p.chosenAttributes.end();
        if (!chosen) columns.emplace_back(type, name);
    }
    for (const auto& [type, name] : columns) {
        const bool chosen =
            std::find(p.chosenAttributes.begin(), p.chosenAttributes.end(), name) != p.chosenAttributes.end();
        w.Begin("famattr").Int("type", type).Str("name", name).Int("chosen", chosen).End();
    }
    // Members, each followed by its values.
    for (const FamilyMember& m : p.familyMembers) {
        w.Begin("fammember").Str("mname", m.name).End();
        for (const auto& [column, value] : m.values)
            w.Begin("famvalue").Str("column", column).Str("value", value).End();
    }
    // The file's saves, newest first.
    for (const HistoryEvent& e : p.history)
        w.Begin("history")
            .Int("time", e.time)
            .Str("user", e.user)
            .Str("machine", e.machine)
            .Int("version", e.version)
            .End();
    // The colours the part changed from NX's palette.
    static const std::vector<Colour> kPalette = DefaultColours();
    // Colours are compared with the palette entry at the same index, and a difference in name or
    // in rgb is enough for a record. The index counts from 0.
    for (size_t i = 0; i < p.colours.size() && i < kPalette.size(); ++i) {
        const Colour& c = p.colours[i];
        if (c.name == kPalette[i].name && c.rgb == kPalette[i].rgb) continue;
        w.Begin("colour").Int("index", static_cast<int64_t>(i)).Str("cname", c.name).Nums("rgb", c.rgb).End();
    }
    // Attributes name their owner by file id. The part itself has no id and uses 0, which no
    // object can have.
    auto attributes = [&](const Object& o, Tag id) {
        for (const Attribute& a : o.attributes) {
            w.Begin("attr").Int("of", id).Str("title", a.title).Int("index", a.index).Int("type", a.type);
            w.Str("category", a.category).Str("text", a.text).Int("int", a.integer).Num("real", a.real);
            w.Int("bool", a.boolean).Int("time", a.time).Str("unit", a.unit).Str("expr", a.expression);
            w.Int("locked", a.locked).Int("system", a.ownedBySystem).End();
        }
    };
    attributes(po, 0); // the part's own
    for (Tag t : p.members) {
        if (!w.saved.count(t)) continue;
        const Object& o = Get(t);
        const Display& d = o.display;
        w.Begin("object")
            .Int("id", w.Id(t))
            .Int("type", o.type)
            .Int("subtype", o.subtype)
            .Str("name", o.name);
        // Six values told apart by position alone, so their order is part of the file form.
        w.Ints("disp", {d.layer, d.color, d.font, d.width, d.blank, d.translucency});
        w.Int("displayable", o.displayable);
        WritePayload(w, o);
        w.End();
        attributes(o, w.Id(t));
        // A UDF's prompts, numbered as the saved parents and expressions are.
        if (o.Is<FeatureData>() && o.As<FeatureData>().udf) {
            const UdfData& u = *o.As<FeatureData>().udf;
            auto prompts = [&](int list, const std::vector<Tag>& tags,
                               const std::vector<std::string>& texts) {
                // Counts only the saved tags, while i still picks the text. For parents A, a face
                // and B, the prompts of A and B get indexes 0 and 1, matching the udfparents list,
                // though B's text is at 2. A tag without a text gets an empty one.
                int64_t index = 0;
                for (size_t i = 0; i < tags.size(); ++i) {
                    if (!w.saved.count(tags[i])) continue;
                    w.Begin("udfprompt").Int("of", w.Id(t)).Int("list", list).Int("index", index++);
                    w.Str("text", i < texts.size() ? texts[i] : std::string()).End();
                }
            };
            prompts(0, u.parents, u.parentPrompts);
            prompts(1, u.expressions, u.expressionPrompts);
        }
        auto brep = [&](const char* record, const geom::Shape& s) {
            if (s.Empty() || !Evaluating()) return;
            const std::string text = geom::ToBrep(s);
            // Shape text runs over several lines and is not escaped, so the byte count is what
            // tells where it ends. The line break added after it is not counted.
            w.Begin(record).Int("of", w.Id(t)).Int("bytes", static_cast<int64_t>(text.size())).End();
            w.Raw(text);
            w.Raw("\n");
        };
        if (o.Is<RoutingData>())
            for (const Characteristic& c : o.As<RoutingData>().characteristics)
                w.Begin("charac")
                    .Int("of", w.Id(t))
                    .Str("title", c.title)
                    .Int("type", c.type)
                    .Str("text", c.text)
                    .Int("int", c.integer)
                    .Num("real", c.real)
                    .End();
        if (o.Is<BodyData>()) brep("brep", o.As<BodyData>().shape);
        if (o.Is<FeatureData>()) brep("import", o.As<FeatureData>().recipe.imported);
    }
    // Position overrides of deeper components: each level of the path is the instance's place
    // among its part's instances, as the files list them.
    for (const PositionOverride& o : p.overrides) {
        std::vector<int> path;
        for (Tag i : o.path) {
            const Object* io = M().Alive(i);
            if (!io) break;
            // Instances of deeper components belong to other parts and have no id in this file, so
            // each level is given by its position, from 0, in the part that owns it. The third
            // instance here and then the first inside its component give path=2,0.
            const std::vector<Tag> siblings = Members(io->As<InstanceData>().parentPart, kTypeInstance);
            path.push_back(
                static_cast<int>(std::find(siblings.begin(), siblings.end(), i) - siblings.begin()));
        }
        // A dead instance ends the loop early and leaves the path short. The override is then
        // dropped whole, since a shortened path would name a component higher up.
        if (path.size() == o.path.size())
            w.Begin("override").Ints("path", path).Nums("transform", o.transform).End();
    }
    // Added before sealing, so the digest covers this line too.
    w.Raw("end\n");
    return SealPartText(w.Take());
}

std::string SealPartText(std::string records) {
    // The right side is worked out before anything is appended, so the digest covers the text up
    // to its own line and not that line. Text added or changed after sealing would no longer match
    // it.
    records += "digest " + Hex(Digest(records)) + "\n";
    return records;
}

} // namespace nxopen::model

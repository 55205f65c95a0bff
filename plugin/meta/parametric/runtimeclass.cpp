// Runtime class definitions, instances and instantiation. Every walk over classes and instances keeps
// its own stack, so pools and instances of any depth are handled without recursion.
#include "plugin/meta/parametric/runtimeclass.h"

#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

mzComStringC StringOf(const metaObjectVirtualDataBaseC& view, const char* key, int32_t& ok) {
    return metaObjStrC(view.getChild(key), 0).getValue(ok);
}

void SetString(const metaObjectVirtualDataBaseC& view, const char* key, const mzComStringC& value) {
    metaObjStrC(view.getChild(key), 0).setValue(value);
}

// The string value of the view's NAME (created when missing, as getNameValue does) as it lies in the
// store; empty when NAME holds no string. The property searches compare names this way: they run over
// every property of every instance they pass.
std::u16string_view NameText(const metaObjectVirtualDataBaseC& view) {
    metaTreeApi* api = view.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return {};
    metaTreePtrT name =
        meta_detail::findNamedFrom(api, meta_detail::firstChild(api, view.getNode()), u"NAME");
    metaTreePtrT value = meta_detail::firstChild(api, name ? name : view.getChild("NAME"));
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (!value || api->nodeString(value, &text, &length) != metaOk || !text || length < 0) return {};
    return std::u16string_view(text, static_cast<size_t>(length));
}

bool IsNamedNode(metaTreePtrT node, const char* tag) {
    return node && metaObjectC(node, 0).isNamed(tag) != 0;
}

// The pool's definitions by NAME, the first of each name, as findByName finds them; built once per
// operation, so that a chain of n classes costs n lookups rather than n scans.
class DefinitionIndexC {
public:
    explicit DefinitionIndexC(const metaObjElementAccessC& pool) {
        const int32_t n = countClassDefinitions(pool);
        for (int32_t i = 0; i < n; ++i) {
            const mRCClassDefinitionC definition = getClassDefinitionAt(pool, i);
            byName_.try_emplace(definition.getNameValue().toStdWString(), definition.getNode());
        }
    }
    metaTreePtrT find(const mzComStringC& name) const {
        const auto it = byName_.find(name.toStdWString());
        return it == byName_.end() ? nullptr : it->second;
    }

private:
    std::map<std::u16string, metaTreePtrT, std::less<>> byName_;
};

// ---------------------------------------------------------------------------------------------------
// Instantiation. First the classes that an instance would need are measured, depth first with the
// classes on the path and a memo per class: a class met again on its path reaches itself, and an
// instance of more than kRuntimeClassMaxItems properties and instances is refused before anything is
// made. Then the instance is built by a machine of frames instead of the recursion through base
// classes, class properties and arrays: a fill frame fills an instance from a definition (its
// properties, then its bases), a list frame appends the defaults of a property definition list.

// The instance property kind made for a property definition; null for other tags.
const char* InstanceKind(const mRCClassDefinitionPropertyC& definition) {
    return definition.isDoubleProperty()   ? "RCIPD"
           : definition.isStringProperty() ? "RCIPS"
           : definition.isClassProperty()  ? "RCIPCLASS"
           : definition.isArrayProperty()  ? "RCIPA"
                                           : nullptr;
}

class InstantiationC {
public:
    explicit InstantiationC(const metaObjElementAccessC& pool) : index_(pool) {}
    InstantiationC(const InstantiationC&) = delete;
    InstantiationC& operator=(const InstantiationC&) = delete;
    // Nested instances still being built (after an exception) are detached and released.
    ~InstantiationC() {
        metaTreeApi* api = getMetaTreeApi();
        for (const FrameS& frame : frames_)
            if (api && frame.isFill && frame.place) api->releaseNode(frame.target);
    }

    metaTreePtrT find(const mzComStringC& name) const { return index_.find(name); }

    // False, with nothing made, when the definition is refused.
    bool fill(metaTreePtrT instance, metaTreePtrT definition) {
        if (!admit(definition, nullptr)) return false;
        pushFill(instance, definition);
        run();
        return true;
    }
    bool copyDefaults(metaTreePtrT list, metaTreePtrT definitions) {
        if (!admit(nullptr, definitions)) return false;
        frames_.push_back({false, list, definitions});
        run();
        return true;
    }

private:
    // --- Measuring.

    // What a class (or, for the root of copyDefaults, a list) needs: its own items and the classes it
    // instantiates, once per instance it makes of them.
    struct NeedS {
        metaTreePtrT definition = nullptr;
        int64_t items = 0;
        std::vector<metaTreePtrT> classes;
        size_t next = 0;
    };

    static int64_t Add(int64_t a, int64_t b) {
        return a + b > kRuntimeClassMaxItems ? kRuntimeClassMaxItems + 1 : a + b;
    }

    // The items of a property definition list, its arrays included, and the classes of its class
    // properties.
    void needsOfList(metaTreePtrT list, NeedS& need) const {
        std::vector<metaTreePtrT> lists{list};
        while (!lists.empty()) {
            const metaObjListContainerC definitions(lists.back(), 0);
            lists.pop_back();
            const int32_t n = definitions.count();
            for (int32_t i = 0; i < n; ++i) {
                const mRCClassDefinitionPropertyC definition(definitions.at(i), 0);
                if (!InstanceKind(definition)) continue;
                need.items = Add(need.items, 1);
                if (definition.isClassProperty()) {
                    if (metaTreePtrT cls =
                            index_.find(mRCClassDefinitionClassPropertyC(definition).getClassName()))
                        need.classes.push_back(cls);
                } else if (definition.isArrayProperty()) {
                    lists.push_back(mRCClassDefinitionArrayPropertyC(definition).getArrayData().getNode());
                }
            }
        }
    }

    NeedS needsOfClass(metaTreePtrT definition) const {
        NeedS need;
        need.definition = definition;
        need.items = 1;
        const mRCClassDefinitionC d(definition, 0);
        needsOfList(d.getProperties().getNode(), need);
        const mRCBaseClassDefinitionEntriesC entries = d.getBaseClasses();
        for (int32_t i = 0; i < countBaseClassEntries(entries); ++i) {
            const mRCBaseClassDefinitionEntryC entry = entries.at(i);
            if (entry.getItemModifier().getValue() != 0) continue;
            const metaTreePtrT base = index_.find(entry.getNameValue());
            if (mRCClassDefinitionC::isClassDefinitionNode(base)) need.classes.push_back(base);
        }
        return need;
    }

    // The class (or the list, when definition is null) with every class it needs, depth first.
    bool admit(metaTreePtrT definition, metaTreePtrT list) {
        std::vector<NeedS> path;
        std::unordered_set<metaTreePtrT> onPath;
        if (definition) {
            path.push_back(needsOfClass(definition));
            onPath.insert(definition);
        } else {
            path.emplace_back();
            needsOfList(list, path.back());
        }
        while (!path.empty()) {
            NeedS& top = path.back();
            if (top.next < top.classes.size()) {
                const metaTreePtrT cls = top.classes[top.next++];
                if (measured_.count(cls)) continue;
                if (!onPath.insert(cls).second) return false;
                path.push_back(needsOfClass(cls));
                continue;
            }
            int64_t items = top.items;
            for (metaTreePtrT cls : top.classes)
                items = Add(items, measured_.at(cls));
            if (items > kRuntimeClassMaxItems) return false;
            if (top.definition) {
                measured_[top.definition] = items;
                onPath.erase(top.definition);
            }
            path.pop_back();
        }
        return true;
    }

    // --- Building.

    // A nested instance is built detached and attached to its place when it is complete, so that
    // every node is added to a shallow tree: adding below a deep one costs the store its depth.
    struct FrameS {
        bool isFill;
        metaTreePtrT target;          // the instance, or the instance property list
        metaTreePtrT definition;      // the class definition, or the property definition list
        int32_t phase = 0;            // fill: 0 properties to do, 1 bases; list: 1 once counted
        int32_t next = 0;             // the next element or base entry
        int32_t total = 0;            // list: the definitions, counted once
        metaTreePtrT place = nullptr; // a nested instance's: the instance of its bases, or its property
        bool isBase = false;
    };

    void pushNested(metaTreePtrT definition, metaTreePtrT place, bool isBase) {
        FrameS frame{true, nullptr, definition};
        frame.place = place;
        frame.isBase = isBase;
        frames_.push_back(frame);
        frames_.back().target = metaObjectC::createNamed("RCCINS", 0).getNode();
    }

    void pushFill(metaTreePtrT instance, metaTreePtrT definition) {
        frames_.push_back({true, instance, definition});
    }

    void run() {
        // A step may push frames, which moves the vector: each step works on a copy of the top and
        // saves it back before it pushes.
        while (!frames_.empty()) {
            const FrameS top = frames_.back();
            if (top.isFill)
                stepFill(top);
            else
                stepList(top);
        }
    }

    void save(const FrameS& frame) { frames_.back() = frame; }

    void finishFill(const FrameS& frame) {
        frames_.pop_back();
        if (!frame.place) return;
        const metaObjectC place(
            frame.isBase ? mRCClassInstanceC(frame.place, 0).getBaseClasses().getNode() : frame.place, 0);
        if (!place.appendNode(frame.target, 0))
            if (metaTreeApi* api = getMetaTreeApi()) api->releaseNode(frame.target);
    }

    void stepFill(FrameS frame) {
        const mRCClassInstanceC instance(frame.target, 0);
        const mRCClassDefinitionC definition(frame.definition, 0);
        if (frame.phase == 0) {
            instance.setNameValue(definition.getNameValue());
            frame.phase = 1;
            save(frame);
            frames_.push_back(
                {false, instance.getProperties().getNode(), definition.getProperties().getNode()});
            return;
        }
        const mRCBaseClassDefinitionEntriesC entries = definition.getBaseClasses();
        while (frame.next < countBaseClassEntries(entries)) {
            const mRCBaseClassDefinitionEntryC entry = entries.at(frame.next++);
            if (entry.getItemModifier().getValue() != 0) continue;
            const metaTreePtrT base = index_.find(entry.getNameValue());
            if (!mRCClassDefinitionC::isClassDefinitionNode(base)) continue;
            save(frame);
            pushNested(base, frame.target, true);
            return;
        }
        finishFill(frame);
    }

    void stepList(FrameS frame) {
        const mRCClassInstancePropertyListBaseC list(frame.target, 0);
        const metaObjListContainerC definitions(frame.definition, 0);
        if (frame.phase == 0) {
            frame.phase = 1;
            frame.total = definitions.count();
        }
        while (frame.next < frame.total) {
            const mRCClassDefinitionPropertyC definition(definitions.at(frame.next++), 0);
            const char* kind = InstanceKind(definition);
            if (!kind) continue;
            const mRCClassInstancePropertyC property = list.addProperty(kind);
            property.setNameValue(definition.getNameValue());
            if (definition.isDoubleProperty()) {
                mRCClassInstanceDoublePropertyC(property).setValue(
                    mRCClassDefinitionDoublePropertyC(definition).getDefaultValue());
            } else if (definition.isStringProperty()) {
                mRCClassInstanceStringPropertyC(property).setValue(
                    mRCClassDefinitionStringPropertyC(definition).getDefaultValue());
            } else if (definition.isClassProperty()) {
                // Without its class in the pool the property keeps no nested instance.
                const metaTreePtrT cls =
                    index_.find(mRCClassDefinitionClassPropertyC(definition).getClassName());
                if (!cls) continue;
                save(frame);
                pushNested(cls, property.getNode(), false);
                return;
            } else {
                const mRCClassDefinitionArrayPropertyC array(definition);
                const mRCClassInstanceArrayPropertyC target(property);
                const mzComStringC type = array.getType();
                if (type == mzComStringC("RCDPD")) {
                    target.setType("RCIPD");
                } else if (type == mzComStringC("RCDPS")) {
                    target.setType("RCIPS");
                } else if (type == mzComStringC("RCDPCLASS")) {
                    target.setType("RCIPCLASS");
                    target.setSubType(array.getSubType());
                } else if (type == mzComStringC("RCDPA")) {
                    target.setType("RCIPA");
                } else {
                    target.setType("");
                }
                save(frame);
                frames_.push_back({false, target.getArrayData().getNode(), array.getArrayData().getNode()});
                return;
            }
        }
        frames_.pop_back();
    }

    DefinitionIndexC index_;
    std::unordered_map<metaTreePtrT, int64_t> measured_;
    std::vector<FrameS> frames_;
};

// Copies of the children of from appended to to's children.
void AppendChildCopies(metaTreeApi* api, metaTreePtrT from, metaTreePtrT to) {
    metaTreePtrT first = meta_detail::firstChild(api, from);
    if (!first || !to) return;
    metaObjectVirtualDataBaseC(to, 0).appendNode(first, 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Definitions.

mzComStringC mRCClassDefinitionStringPropertyC::getDefaultValue(int32_t& ok) const {
    return StringOf(*this, "DEFVALUE", ok);
}
mzComStringC mRCClassDefinitionStringPropertyC::getDefaultValue() const {
    int32_t ok = 0;
    return getDefaultValue(ok);
}
double mRCClassDefinitionDoublePropertyC::getDefaultValue(int32_t& ok) const {
    return metaObjDoubleC(getChild("DEFVALUE"), 0).getValue(ok);
}
double mRCClassDefinitionDoublePropertyC::getDefaultValue() const {
    int32_t ok = 0;
    return getDefaultValue(ok);
}
mzComStringC mRCClassDefinitionClassPropertyC::getClassName(int32_t& ok) const {
    return StringOf(*this, "CLNM", ok);
}
mzComStringC mRCClassDefinitionClassPropertyC::getClassName() const {
    int32_t ok = 0;
    return getClassName(ok);
}
mzComStringC mRCClassDefinitionArrayPropertyC::getType(int32_t& ok) const {
    return StringOf(*this, "TYPE", ok);
}
mzComStringC mRCClassDefinitionArrayPropertyC::getType() const {
    int32_t ok = 0;
    return getType(ok);
}
mzComStringC mRCClassDefinitionArrayPropertyC::getSubType(int32_t& ok) const {
    return StringOf(*this, "SUBTYPE", ok);
}
mzComStringC mRCClassDefinitionArrayPropertyC::getSubType() const {
    int32_t ok = 0;
    return getSubType(ok);
}

bool mRCClassDefinitionC::isClassDefinitionNode(const metaObjectVirtualDataBaseC& view) {
    return isClassDefinitionNode(view.getNode());
}
bool mRCClassDefinitionC::isClassDefinitionNode(metaTreePtrT node) {
    return IsNamedNode(node, "RCCDEF");
}

mRCClassDefinitionC mRCClassDefinitionC::findByName(const metaObjElementAccessC& pool,
                                                    const mzComStringC& name) {
    const int32_t n = countClassDefinitions(pool);
    for (int32_t i = 0; i < n; ++i) {
        const mRCClassDefinitionC definition = getClassDefinitionAt(pool, i);
        if (definition.getNameValue() == name) return definition;
    }
    return mRCClassDefinitionC();
}

bool mRCClassDefinitionC::isDerivedFrom(const metaObjElementAccessC& pool,
                                        const mzComStringC& baseName) const {
    if (!getNode()) return false;
    const DefinitionIndexC index(pool);
    // Depth first with the classes on the path; a class that answered false once answers false again.
    struct FrameS {
        metaTreePtrT definition;
        int32_t next;
    };
    std::vector<FrameS> frames{{getNode(), 0}};
    std::unordered_set<metaTreePtrT> onPath{getNode()}, answeredFalse;
    while (!frames.empty()) {
        FrameS& frame = frames.back();
        const mRCBaseClassDefinitionEntriesC entries =
            mRCClassDefinitionC(frame.definition, 0).getBaseClasses();
        if (frame.next >= countBaseClassEntries(entries)) {
            onPath.erase(frame.definition);
            answeredFalse.insert(frame.definition);
            frames.pop_back();
            continue;
        }
        const mzComStringC name = entries.at(frame.next++).getNameValue();
        const metaTreePtrT base = index.find(name);
        if (!base) continue;
        if (name == baseName) return true;
        if (onPath.count(base)) return false;
        if (answeredFalse.count(base)) continue;
        onPath.insert(base);
        frames.push_back({base, 0});
    }
    return false;
}

int32_t countBaseClassEntries(const metaObjElementAccessC& list) {
    return list.count("RCBE");
}
int32_t countClassDefinitions(const metaObjElementAccessC& list) {
    return list.count("RCCDEF");
}
int32_t countClassInstances(const metaObjElementAccessC& list) {
    return list.count("RCCINS");
}
mRCClassDefinitionC getClassDefinitionAt(const metaObjElementAccessC& pool, int32_t i) {
    return mRCClassDefinitionC(pool.at(i, "RCCDEF"), 0);
}
mRCClassInstanceC getClassInstanceAt(const metaObjElementAccessC& list, int32_t i) {
    return mRCClassInstanceC(list.at(i, "RCCINS"), 0);
}

// ---------------------------------------------------------------------------------------------------
// Instances.

void mRCClassInstancePropertyC::setExpression(const mzComStringC& expression) const {
    SetString(*this, "EXPR", expression);
}

mzComStringC mRCClassInstanceStringPropertyC::getValue(int32_t& ok) const {
    return StringOf(*this, "VALUE", ok);
}
mzComStringC mRCClassInstanceStringPropertyC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
void mRCClassInstanceStringPropertyC::setValue(const mzComStringC& value) const {
    SetString(*this, "VALUE", value);
}

double mRCClassInstanceDoublePropertyC::getValue(int32_t& ok) const {
    return metaObjDoubleC(getChild("VALUE"), 0).getValue(ok);
}
double mRCClassInstanceDoublePropertyC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
void mRCClassInstanceDoublePropertyC::setValue(double value) const {
    metaObjDoubleC(getChild("VALUE"), 0).setValue(value);
}

void mRCClassInstanceClassPropertyC::setInstance(const mRCClassInstanceC& instance) const {
    getInstance().copyFrom(instance.getNode(), 0);
}

mRCClassInstancePropertyC mRCClassInstancePropertyListBaseC::addProperty(const mzComStringC& kind) const {
    return mRCClassInstancePropertyC(addChild(kind, nullptr, 0), 0);
}
mRCClassInstancePropertyC mRCClassInstancePropertyListBaseC::addProperty(const char* kind) const {
    return mRCClassInstancePropertyC(addChild(kind, nullptr, 0), 0);
}

mzComStringC mRCClassInstanceArrayPropertyC::getType() const {
    int32_t ok = 0;
    return StringOf(*this, "TYPE", ok);
}
mzComStringC mRCClassInstanceArrayPropertyC::getSubType() const {
    int32_t ok = 0;
    return StringOf(*this, "SUBTYPE", ok);
}
void mRCClassInstanceArrayPropertyC::setType(const mzComStringC& type) const {
    SetString(*this, "TYPE", type);
}
void mRCClassInstanceArrayPropertyC::setType(const char* type) const {
    metaObjStrC(getChild("TYPE"), 0).setValue(type);
}
void mRCClassInstanceArrayPropertyC::setSubType(const mzComStringC& subType) const {
    SetString(*this, "SUBTYPE", subType);
}

mRCClassInstanceC mRCClassInstanceBaseClassesC::addInstance() const {
    return mRCClassInstanceC(addChild("RCCINS", nullptr, 0), 0);
}

mRCClassInstanceC mRCClassInstanceC::create(bool owned) {
    mRCClassInstanceC instance;
    instance.setNode(metaObjectC::createNamed("RCCINS", 0).getNode(), owned ? 1 : 0);
    return instance;
}

bool mRCClassInstanceC::isClassInstanceNode(const metaObjectVirtualDataBaseC& view) {
    return isClassInstanceNode(view.getNode());
}
bool mRCClassInstanceC::isClassInstanceNode(metaTreePtrT node) {
    return IsNamedNode(node, "RCCINS");
}

void mRCClassInstanceC::setBaseClasses(const metaObjectVirtualDataBaseC& bases) const {
    getBaseClasses().copyFrom(bases.getNode(), 0);
}

namespace {

// The walk of findProperty, with the name tests given: isKey for a property, isStop for an instance.
template <class IsKey, class IsStop>
mRCClassInstancePropertyC FindProperty(metaTreePtrT start, IsKey&& isKey, IsStop&& isStop, bool includeStop) {
    metaTreeApi* api = start ? getMetaTreeApi() : nullptr;
    // Depth first: an instance's own properties, then its bases in order. A match at the top is the
    // answer; below, a match counts only when it is a name token, and otherwise ends that subtree.
    std::vector<metaTreePtrT> open; // the bases still to search, the next at the back
    metaTreePtrT next = start;
    for (bool top = true;; top = false) {
        if (!top) {
            if (open.empty()) break;
            next = open.back();
            open.pop_back();
        }
        const mRCClassInstanceC instance(next, 0);
        const bool atStop = isStop(instance);
        if (!includeStop && atStop) {
            if (top) return mRCClassInstancePropertyC();
            continue;
        }
        const mRCClassInstancePropertiesC properties = instance.getProperties();
        bool ended = false;
        // Along the sibling chain: reading the names adds members below the properties only.
        for (metaTreePtrT p = api ? meta_detail::firstChild(api, properties.getNode()) : nullptr; p;
             p = meta_detail::nextSibling(api, p)) {
            const mRCClassInstancePropertyC property(p, 0);
            if (!isKey(property)) continue;
            if (top || property.isNameToken()) return property;
            ended = true;
            break;
        }
        if (ended || atStop) {
            if (top) return mRCClassInstancePropertyC();
            continue;
        }
        const mRCClassInstanceBaseClassesC bases = instance.getBaseClasses();
        for (int32_t i = countClassInstances(bases); i-- > 0;)
            open.push_back(getClassInstanceAt(bases, i).getNode());
    }
    return mRCClassInstancePropertyC();
}

} // namespace

mRCClassInstancePropertyC mRCClassInstanceC::findProperty(const mzComStringC& name,
                                                          const mzComStringC& stopClass, bool includeStop,
                                                          bool caseSensitive) const {
    if (caseSensitive) {
        // Exact names are compared where they lie in the store.
        const std::u16string key = name.toStdWString(), stop = stopClass.toStdWString();
        return FindProperty(
            getNode(), [&](const metaObjectVirtualDataBaseC& v) { return NameText(v) == key; },
            [&](const metaObjectVirtualDataBaseC& v) { return NameText(v) == stop; }, includeStop);
    }
    const auto fold = [](mzComStringC text) {
        text.makeLower();
        return text;
    };
    const mzComStringC key = fold(name), stop = fold(stopClass);
    return FindProperty(
        getNode(), [&](const metaObjectVirtualDataBaseC& v) { return fold(v.getNameValue()) == key; },
        [&](const metaObjectVirtualDataBaseC& v) { return fold(v.getNameValue()) == stop; }, includeStop);
}

mRCClassInstancePropertyC mRCClassInstanceC::findProperty(const mzComStringC& name,
                                                          bool caseSensitive) const {
    return findProperty(name, mzComStringC(), true, caseSensitive);
}

mRCClassInstancePropertyC mRCClassInstanceC::findPropertyExact(std::u16string_view name) const {
    return FindProperty(
        getNode(), [&](const metaObjectVirtualDataBaseC& v) { return NameText(v) == name; },
        [](const metaObjectVirtualDataBaseC& v) { return NameText(v).empty(); }, true);
}

void mRCClassInstanceC::collectProperties(pageMemC<mRCClassInstancePropertyC>& out,
                                          const mzComStringC& stopClass, bool includeStop) const {
    std::set<std::u16string> names;
    for (int64_t i = 0; i < out.count(); ++i)
        names.insert(out.at(i).getNameValue().toStdWString());
    std::vector<metaTreePtrT> open{getNode()};
    while (!open.empty()) {
        const mRCClassInstanceC instance(open.back(), 0);
        open.pop_back();
        const mzComStringC own = instance.getNameValue();
        if (own == stopClass && !includeStop) continue;
        const mRCClassInstancePropertiesC properties = instance.getProperties();
        const int32_t n = properties.count();
        for (int32_t i = 0; i < n; ++i) {
            const mRCClassInstancePropertyC property = properties.at(i);
            if (names.insert(property.getNameValue().toStdWString()).second) out.push(property);
        }
        if (own == stopClass) continue;
        const mRCClassInstanceBaseClassesC bases = instance.getBaseClasses();
        for (int32_t i = countClassInstances(bases); i-- > 0;)
            open.push_back(getClassInstanceAt(bases, i).getNode());
    }
}

void mRCClassInstanceC::getAllProperties(pageMemC<mRCClassInstancePropertyC>& out) const {
    collectProperties(out, mzComStringC(), true);
}

mRCClassInstanceC mRCClassInstanceC::findBaseInstance(const mzComStringC& className) const {
    std::vector<metaTreePtrT> open{getNode()};
    while (!open.empty()) {
        const mRCClassInstanceC instance(open.back(), 0);
        open.pop_back();
        if (instance.getNameValue() == className) return instance;
        const mRCClassInstanceBaseClassesC bases = instance.getBaseClasses();
        for (int32_t i = countClassInstances(bases); i-- > 0;)
            open.push_back(getClassInstanceAt(bases, i).getNode());
    }
    return mRCClassInstanceC();
}

bool mRCClassInstanceC::instantiate(const metaObjElementAccessC& pool, const mzComStringC& className,
                                    mRCClassInstanceC& out) {
    InstantiationC build(pool);
    const metaTreePtrT definition = build.find(className);
    if (!definition) return false;
    mRCClassInstanceC instance = create(true);
    if (!build.fill(instance.getNode(), definition)) return false;
    out.setNode(instance.getNode(), 1);
    instance.disown();
    return true;
}

void mRCClassInstanceC::initFromDefinition(const mRCClassDefinitionC& definition,
                                           const metaObjElementAccessC& pool) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    // Built aside, so a refused definition leaves the instance as it was.
    InstantiationC build(pool);
    const mRCClassInstanceC aside = create(true);
    if (!build.fill(aside.getNode(), definition.getNode())) return;
    setNameValue(aside.getNameValue());
    AppendChildCopies(api, aside.getProperties().getNode(), getProperties().getNode());
    if (aside.hasBaseClasses())
        AppendChildCopies(api, aside.getBaseClasses().getNode(), getBaseClasses().getNode());
}

void mRCClassInstanceC::copyPropertyDefaults(const mRCClassInstancePropertyListBaseC& properties,
                                             const metaObjListContainerC& definitions,
                                             const metaObjElementAccessC& pool) {
    metaTreeApi* api = properties.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    InstantiationC build(pool);
    const metaObjectC aside = metaObjectC::createNamed("RCIPL", 1);
    if (!build.copyDefaults(aside.getNode(), definitions.getNode())) return;
    AppendChildCopies(api, aside.getNode(), properties.getNode());
}

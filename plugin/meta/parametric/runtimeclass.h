// Runtime classes: classes that a document carries instead of the system compiling them in. A class
// definition ("RCCDEF") is a named list of typed properties with defaults and a list of base classes
// named by class name; definitions are looked up in a pool, any list of nodes among which the
// "RCCDEF" ones count. An instance ("RCCINS") names its class, holds one value per property and one
// nested instance per instantiated base class; it refers to no definition. Annotations carry
// instances as text in FACD.
//
// Nothing here is registered with the class registry: containers hand out their elements as the view
// class the caller asks for. Every getter creates its member when missing.
//
// Pools come from documents, so every walk over bases, class properties, arrays and nested instances
// keeps its own stack (any depth), and a class that reaches itself is refused: the derivation test
// answers false and instantiation fails, leaving its target as it was. An instantiation that would
// make more than kRuntimeClassMaxItems properties and instances fails the same way (shared bases and
// class properties are copied, so a short pool can ask for an exponential instance).
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"

#include <string_view>

inline constexpr int64_t kRuntimeClassMaxItems = int64_t(1) << 16;

class mRCBaseC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mRCBaseC, metaObjectC)
};

class mRCClassPropertyBaseC : public mRCBaseC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassPropertyBaseC, mRCBaseC)
};

// ---------------------------------------------------------------------------------------------------
// Definitions.

// A property definition; its kind is its node's tag.
class mRCClassDefinitionPropertyC : public mRCClassPropertyBaseC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassDefinitionPropertyC, mRCClassPropertyBaseC)
    bool isStringProperty() const { return isNamed("RCDPS") != 0; }
    bool isDoubleProperty() const { return isNamed("RCDPD") != 0; }
    bool isClassProperty() const { return isNamed("RCDPCLASS") != 0; }
    bool isArrayProperty() const { return isNamed("RCDPA") != 0; }
};

class mRCClassDefinitionStringPropertyC : public mRCClassDefinitionPropertyC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassDefinitionStringPropertyC, mRCClassDefinitionPropertyC)
    static mzComStringC tag() { return mzComStringC("RCDPS"); }
    mzComStringC getDefaultValue(int32_t& ok) const;
    mzComStringC getDefaultValue() const;
};

class mRCClassDefinitionDoublePropertyC : public mRCClassDefinitionPropertyC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassDefinitionDoublePropertyC, mRCClassDefinitionPropertyC)
    static mzComStringC tag() { return mzComStringC("RCDPD"); }
    double getDefaultValue(int32_t& ok) const;
    double getDefaultValue() const;
};

class mRCClassDefinitionClassPropertyC : public mRCClassDefinitionPropertyC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassDefinitionClassPropertyC, mRCClassDefinitionPropertyC)
    static mzComStringC tag() { return mzComStringC("RCDPCLASS"); }
    // CLNM: the class of the nested instance.
    mzComStringC getClassName(int32_t& ok) const;
    mzComStringC getClassName() const;
};

class mRCClassDefinitionArrayDataC
    : public metaObjListObjectCommonBaseTemplateC<mRCClassDefinitionPropertyC> {
public:
    META_VIEW_CONSTRUCTORS(mRCClassDefinitionArrayDataC,
                           metaObjListObjectCommonBaseTemplateC<mRCClassDefinitionPropertyC>)
    static mzComStringC tag() { return mzComStringC("RCDPAP"); }
};

class mRCClassDefinitionArrayPropertyC : public mRCClassDefinitionPropertyC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassDefinitionArrayPropertyC, mRCClassDefinitionPropertyC)
    static mzComStringC tag() { return mzComStringC("RCDPA"); }
    // TYPE: the element kind as a definition tag; SUBTYPE: the element class of class arrays.
    mzComStringC getType(int32_t& ok) const;
    mzComStringC getType() const;
    mzComStringC getSubType(int32_t& ok) const;
    mzComStringC getSubType() const;
    // The initial elements.
    mRCClassDefinitionArrayDataC getArrayData() const {
        return mRCClassDefinitionArrayDataC(getChild("RCDPAP"), 0);
    }
};

class mRCClassDefinitionPropertiesC
    : public metaObjListObjectCommonBaseTemplateC<mRCClassDefinitionPropertyC>,
      public mRCBaseC {
public:
    META_VIEW_CONSTRUCTORS2(mRCClassDefinitionPropertiesC,
                            metaObjListObjectCommonBaseTemplateC<mRCClassDefinitionPropertyC>, mRCBaseC)
    static mzComStringC tag() { return mzComStringC("RCDPL"); }
    mRCClassDefinitionPropertyC at(int32_t i) const { return element(i); }
};

// RCIM: 0 instantiates the base class with the class, any other value does not.
class mRCItemModifierC : public mRCBaseC, public metaObjIntC {
public:
    META_VIEW_CONSTRUCTORS2(mRCItemModifierC, mRCBaseC, metaObjIntC)
    static mzComStringC tag() { return mzComStringC("RCIM"); }
};

class mRCBaseClassDefinitionEntryC : public mRCBaseC {
public:
    META_VIEW_CONSTRUCTORS(mRCBaseClassDefinitionEntryC, mRCBaseC)
    static mzComStringC tag() { return mzComStringC("RCBE"); }
    mRCItemModifierC getItemModifier() const { return mRCItemModifierC(getChild("RCIM"), 0); }
};

class mRCBaseClassDefinitionEntriesC : public metaObjKeyContainerTemplateC<mRCBaseClassDefinitionEntryC>,
                                       public mRCBaseC {
public:
    META_VIEW_CONSTRUCTORS2(mRCBaseClassDefinitionEntriesC,
                            metaObjKeyContainerTemplateC<mRCBaseClassDefinitionEntryC>, mRCBaseC)
    static mzComStringC tag() { return mzComStringC("RCBL"); }
    // The i-th "RCBE" element.
    mRCBaseClassDefinitionEntryC at(int32_t i) const { return element(i); }
};

class mRCClassDefinitionC : public mRCBaseC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassDefinitionC, mRCBaseC)
    static mzComStringC tag() { return mzComStringC("RCCDEF"); }

    mRCClassDefinitionPropertiesC getProperties() const {
        return mRCClassDefinitionPropertiesC(getChild("RCDPL"), 0);
    }
    mRCBaseClassDefinitionEntriesC getBaseClasses() const {
        return mRCBaseClassDefinitionEntriesC(getChild("RCBL"), 0);
    }

    // A name token named "RCCDEF".
    static bool isClassDefinitionNode(const metaObjectVirtualDataBaseC& view);
    static bool isClassDefinitionNode(metaTreePtrT node);
    // The first "RCCDEF" element of the pool whose NAME equals the name (case-sensitive); a view
    // without node when none does.
    static mRCClassDefinitionC findByName(const metaObjElementAccessC& pool, const mzComStringC& name);
    // Depth first over the base entries whose class the pool defines: true when one names the base or
    // its class derives from it. False when a class on the way reaches itself.
    bool isDerivedFrom(const metaObjElementAccessC& pool, const mzComStringC& baseName) const;
};

// Counting by tag over any list: "RCBE", "RCCDEF", "RCCINS" elements.
int32_t countBaseClassEntries(const metaObjElementAccessC& list);
int32_t countClassDefinitions(const metaObjElementAccessC& list);
int32_t countClassInstances(const metaObjElementAccessC& list);
mRCClassDefinitionC getClassDefinitionAt(const metaObjElementAccessC& pool, int32_t i);

// ---------------------------------------------------------------------------------------------------
// Instances.

class mRCClassInstanceC;

class mRCClassInstancePropertyC : public mRCClassPropertyBaseC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassInstancePropertyC, mRCClassPropertyBaseC)
    // EXPR: the expression text of the value.
    void setExpression(const mzComStringC& expression) const;
};

class mRCClassInstanceStringPropertyC : public mRCClassInstancePropertyC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassInstanceStringPropertyC, mRCClassInstancePropertyC)
    static mzComStringC tag() { return mzComStringC("RCIPS"); }
    mzComStringC getValue(int32_t& ok) const;
    mzComStringC getValue() const;
    void setValue(const mzComStringC& value) const;
};

class mRCClassInstanceDoublePropertyC : public mRCClassInstancePropertyC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassInstanceDoublePropertyC, mRCClassInstancePropertyC)
    static mzComStringC tag() { return mzComStringC("RCIPD"); }
    double getValue(int32_t& ok) const;
    double getValue() const;
    void setValue(double value) const;
};

class mRCClassInstanceClassPropertyC : public mRCClassInstancePropertyC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassInstanceClassPropertyC, mRCClassInstancePropertyC)
    static mzComStringC tag() { return mzComStringC("RCIPCLASS"); }
    // The nested instance, its "RCCINS" child.
    mRCClassInstanceC getInstance() const;
    // The child's content := a copy of the instance's content, value included.
    void setInstance(const mRCClassInstanceC& instance) const;
};

class mRCClassInstancePropertyListBaseC
    : public metaObjListObjectCommonBaseTemplateC<mRCClassInstancePropertyC>,
      public mRCBaseC {
public:
    META_VIEW_CONSTRUCTORS2(mRCClassInstancePropertyListBaseC,
                            metaObjListObjectCommonBaseTemplateC<mRCClassInstancePropertyC>, mRCBaseC)
    // A new last child named by the kind tag ("RCIPS", "RCIPD", "RCIPCLASS", "RCIPA").
    mRCClassInstancePropertyC addProperty(const mzComStringC& kind) const;
    mRCClassInstancePropertyC addProperty(const char* kind) const;
    mRCClassInstancePropertyC at(int32_t i) const { return element(i); }
};

class mRCClassInstancePropertiesC : public mRCClassInstancePropertyListBaseC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassInstancePropertiesC, mRCClassInstancePropertyListBaseC)
    static mzComStringC tag() { return mzComStringC("RCIPL"); }
};

class mRCClassInstanceArrayDataC : public mRCClassInstancePropertyListBaseC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassInstanceArrayDataC, mRCClassInstancePropertyListBaseC)
    static mzComStringC tag() { return mzComStringC("RCIPAP"); }
};

class mRCClassInstanceArrayPropertyC : public mRCClassInstancePropertyC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassInstanceArrayPropertyC, mRCClassInstancePropertyC)
    static mzComStringC tag() { return mzComStringC("RCIPA"); }
    mRCClassInstanceArrayDataC getArrayData() const {
        return mRCClassInstanceArrayDataC(getChild("RCIPAP"), 0);
    }
    mzComStringC getType() const;
    mzComStringC getSubType() const;
    void setType(const mzComStringC& type) const;
    void setType(const char* type) const;
    void setSubType(const mzComStringC& subType) const;
};

class mRCClassInstanceBaseClassesC : public metaObjKeyContainerTemplateC<mRCClassInstanceC>, public mRCBaseC {
public:
    META_VIEW_CONSTRUCTORS2(mRCClassInstanceBaseClassesC, metaObjKeyContainerTemplateC<mRCClassInstanceC>,
                            mRCBaseC)
    static mzComStringC tag() { return mzComStringC("RCCIBC"); }
    // A new empty "RCCINS" child, last.
    mRCClassInstanceC addInstance() const;
};

class mRCClassInstanceC : public mRCBaseC {
public:
    META_VIEW_CONSTRUCTORS(mRCClassInstanceC, mRCBaseC)
    static mzComStringC tag() { return mzComStringC("RCCINS"); }

    // A view on a new detached "RCCINS" node, owning it when owned is set.
    static mRCClassInstanceC create(bool owned);
    static bool isClassInstanceNode(const metaObjectVirtualDataBaseC& view);
    static bool isClassInstanceNode(metaTreePtrT node);

    mRCClassInstancePropertiesC getProperties() const {
        return mRCClassInstancePropertiesC(getChild("RCIPL"), 0);
    }
    mRCClassInstanceBaseClassesC getBaseClasses() const {
        return mRCClassInstanceBaseClassesC(getChild("RCCIBC"), 0);
    }
    int32_t hasBaseClasses() const { return hasChild("RCCIBC"); }
    // RCCIBC's content := a copy of the view's content, value included.
    void setBaseClasses(const metaObjectVirtualDataBaseC& bases) const;

    // The property named name: the instance's own first, then, depth first, its base instances'. A
    // stop class S ends the walk at an instance named S (its bases are not searched; with includeStop
    // false not even its own properties). Without caseSensitive names and S are compared after
    // lower-casing. An empty view when there is none.
    mRCClassInstancePropertyC findProperty(const mzComStringC& name, const mzComStringC& stopClass,
                                           bool includeStop, bool caseSensitive) const;
    mRCClassInstancePropertyC findProperty(const mzComStringC& name, bool caseSensitive) const;
    // findProperty (name, true) for a name given as text: the classification search's lookup, which
    // makes no string of its own.
    mRCClassInstancePropertyC findPropertyExact(std::u16string_view name) const;
    // Appends the properties, the instance's own first, then its bases' depth first, skipping names
    // already in out; the same stop class rules (case-sensitive).
    void collectProperties(pageMemC<mRCClassInstancePropertyC>& out, const mzComStringC& stopClass,
                           bool includeStop) const;
    void getAllProperties(pageMemC<mRCClassInstancePropertyC>& out) const;
    // This instance or the first nested base instance, depth first, named className.
    mRCClassInstanceC findBaseInstance(const mzComStringC& className) const;

    // A new instance of the named class into out, which then owns it; false (out unchanged) when the
    // pool does not define the class, or refuses it (see the file's comment).
    static bool instantiate(const metaObjElementAccessC& pool, const mzComStringC& className,
                            mRCClassInstanceC& out);
    // NAME := the definition's, then the property defaults, then one base instance per base entry with
    // item modifier 0 whose class the pool defines. Nothing changes when the definition is refused.
    void initFromDefinition(const mRCClassDefinitionC& definition, const metaObjElementAccessC& pool) const;
    // One instance property per property definition of the four kinds, in order, with its default.
    // Nothing is appended when a class it needs is refused.
    static void copyPropertyDefaults(const mRCClassInstancePropertyListBaseC& properties,
                                     const metaObjListContainerC& definitions,
                                     const metaObjElementAccessC& pool);
};

mRCClassInstanceC getClassInstanceAt(const metaObjElementAccessC& list, int32_t i);

inline mRCClassInstanceC mRCClassInstanceClassPropertyC::getInstance() const {
    return mRCClassInstanceC(getChild("RCCINS"), 0);
}

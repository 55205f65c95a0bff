/*
 * Holds a selection as NX tags, namely a context part, a path of components below it and the
 * chosen object, and translates between these and script proxies. The setters store tags and end
 * in refresh, which removes the old highlight, lets accepted judge the object against context and
 * path, and only then marks it as the live native object. The getters build their proxies and
 * names anew from the tags. An object that fails the test is forgotten, so the context is set
 * first, then the path, then the object. Selection itself only forwards to SelectionImplC inside
 * trace handlers.
 */
#include "plugin/proxy/online/prxSelection.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/ui.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/proxy/core/features/prxComponentFeatureDefinition.h"
#include "plugin/proxy/core/prxFeatureDefinition.h"
#include "plugin/proxy/core/prxGeometryItem.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <algorithm>

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxSelection";
constexpr char kNotSupported[] = "Object Type Currently Not Supported";

constexpr int kTypeAssembly = -1; // NX's component assembly has no object type of its own
constexpr int kTypeComponent = 63;
constexpr int kTypeSolid = 70;
constexpr int kTypeFeature = 205;
constexpr int kTypePart = 65537;
constexpr int kSubtypeFace = 2;
constexpr int kSubtypeEdge = 3;

proxyAutoRegisterT<Selection> g_registerSelection;

// Both outputs start at -3, which matches no case label, so a query that writes nothing ends in
// the default branch of the callers' switches.
void typeAndSubtype(tag_t tag, int& type, int& subtype) {
    type = -3;
    subtype = -3;
    UF_OBJ_ask_type_and_subtype(tag, &type, &subtype);
}

// Answers 0 both for a failed query and for an object without a part. The constructor then falls
// back to the work part, and refresh takes it as a sign that a path step is gone.
tag_t owningPart(tag_t tag) {
    tag_t part = 0;
    if (UF_OBJ_ask_owning_part(tag, &part) != 0) return 0;
    return part;
}

tag_t tagOf(NXOpen::TaggedObject* object) {
    return object ? object->Tag() : 0;
}

// The part a component instantiates, as a part; null when it is none.
NXOpen::Part* prototypePart(NXOpen::Assemblies::Component* component) {
    return component ? dynamic_cast<NXOpen::Part*>(component->Prototype()) : nullptr;
}

// The representation a component feature definition references: its referenced model asked for
// the definition's representation name; null when either is missing.
ProxyPtrT<cadModelRepresentationC>
referencedRepresentation(const ProxyPtrT<cadComponentFeatureDefinitionC>& c) {
    if (!c) return {};
    const ProxyPtrT<cadModelDefinitionC> model = c->GetReferencedModel();
    if (!model) return {};
    return model->GetRepresentationByName(c->GetRepresentationName());
}

// The result can be empty, so the callers test it before reading a handle or a name.
ProxyPtrT<cadComponentFeatureDefinitionC> componentAt(const mzComVariantArrayC& components, int32_t i) {
    return variantToProxy<cadComponentFeatureDefinitionC>(components.at(i));
}

} // namespace

// Splits at slashes after dropping one leading slash: "/Axle/Wheel/" becomes "Axle/Wheel/" and
// then the elements "Axle" and "Wheel". Both "/" and an empty text give no elements, which means
// the context itself.
std::vector<mzComStringC> componentPathElements(const mzComStringC& path) {
    std::vector<mzComStringC> elements;
    mzComStringC rest = path.startsWith('/') ? path.mid(1) : path;
    while (rest.length() > 0)
        elements.push_back(rest.takeToken(mzComStringC("/")));
    return elements;
}

// Derives context, path and point from the object NX handed over. A null object is allowed: tagOf
// makes it 0, and the closing refresh leaves nothing selected.
SelectionImplC::SelectionImplC(Selection* owner, NXOpen::TaggedObject* object)
    : m_owner(owner), m_object(tagOf(object)), m_native(tagOf(object)) {
    m_context = owningPart(m_object);
    // Without an owning part the work part serves as context, so that a path or an object can
    // still be set later.
    if (m_context == 0) m_context = UF_ASSEM_ask_work_part();
    int type = 0, subtype = 0;
    typeAndSubtype(m_object, type, subtype);
    if (type == kTypeComponent) {
        auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(object);
        std::vector<NXOpen::Assemblies::Component*> ancestors; // nearest first, the root left out
        // The root component is left out because the context already stands for it. For root R
        // with A below it, B below A and C below B, selecting C collects B and A. The reversal
        // below stores the path as A, B, outermost first, and the point is A's origin. Selecting A
        // itself collects nothing, leaves the path empty and takes A's own origin.
        for (NXOpen::Assemblies::Component* up = component ? component->Parent() : nullptr;
             up && up->Parent(); up = up->Parent())
            ancestors.push_back(up);
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
            m_path.push_back((*it)->Tag());
        // The point is the origin of the outermost ancestor below the root (the catalog's rule,
        // kept), or the component's own when it hangs under the root.
        NXOpen::Assemblies::Component* placed = ancestors.empty() ? component : ancestors.back();
        if (placed) {
            NXOpen::Point3d origin;
            NXOpen::Matrix3x3 orientation;
            placed->GetPosition(&origin, &orientation);
            m_point = vectorC3d<double>{origin.X, origin.Y, origin.Z};
        }
    }
    // The object is the one NX handed over; nobody highlighted it for this selection.
    refresh();
}

SelectionImplC::~SelectionImplC() {
    try {
        // The tag is copied first because release sets m_native to 0. An object that refresh
        // refused has already left m_native at 0, so nothing is removed from the global selection
        // for it.
        const tag_t tag = m_native;
        release();
        // Only this selection's own object leaves NX's global selection: the user's other
        // selections stay.
        if (tag != 0) {
            NXOpen::Selection* global = NXOpen::UI::GetUI()->SelectionManager();
            // The tag is resolved again at this point, since the object may have been deleted in
            // NX while the selection lived.
            if (global->IsGlobalSelectionActive())
                if (NXOpen::TaggedObject* object = resolveTag(tag))
                    global->RemoveFromGlobalSelectionList(object);
        }
    } catch (const NXOpen::NXException&) {
        // A selection dies quietly: NX refusing to unhighlight is no reason to fail a release.
    }
}

// Takes this selection's highlight off the native object and forgets it.
void SelectionImplC::release() {
    // m_shown records that this selection switched the highlight on. Without that test a highlight
    // set by someone else would be switched off too.
    if (m_native && m_shown)
        if (auto* shown = resolveAs<NXOpen::DisplayableObject>(m_native)) shown->Unhighlight();
    m_shown = false;
    m_native = 0;
}

// Resolves the tag on each call instead of keeping a pointer, so a deleted object shows up as null
// and not as a stale address.
NXOpen::TaggedObject* SelectionImplC::native() const {
    return m_native ? resolveTag(m_native) : nullptr;
}

// Decides whether m_object fits the current context and path. With a path, the last step alone
// counts: the object must be a direct child of that component, the part it instantiates, or a
// feature of that part. Without a path, the object's type chooses the test, and each test ties the
// object to the context part.
bool SelectionImplC::accepted() const {
    if (!m_path.empty()) {
        auto* last = resolveAs<NXOpen::Assemblies::Component>(m_path.back());
        // Only a loaded part: a closed one is no object to resolve or highlight.
        NXOpen::Part* prototype = livePrototype(last);
        // With the path A, B a component directly under B passes, while one directly under A goes
        // on to the tests below and ends in the refusal.
        if (auto* component = resolveAs<NXOpen::Assemblies::Component>(m_object))
            if (last && component->Parent() == last) return true;
        if (prototype && m_object == prototype->Tag()) return true;
        if (auto* feature = resolveAs<NXOpen::Features::Feature>(m_object))
            return prototype && feature->OwningPart() == prototype;
        // Bodies, faces and edges also end here: while a path is set they are not accepted as
        // objects.
        return false;
    }
    int type = 0, subtype = 0;
    typeAndSubtype(m_object, type, subtype);
    switch (type) {
    case kTypeComponent: {
        // Any component of the context part's assembly: the occurrences of an assembly are the
        // assembly part's objects.
        auto* component = resolveAs<NXOpen::Assemblies::Component>(m_object);
        return component && tagOf(component->OwningPart()) == m_context;
    }
    // Faces and edges arrive under this type too, told apart only by their subtype, so they pass
    // by the same ownership test.
    case kTypeSolid: {
        auto* object = resolveAs<NXOpen::NXObject>(m_object);
        return object && tagOf(object->OwningPart()) == m_context;
    }
    case kTypeFeature: {
        auto* feature = resolveAs<NXOpen::Features::Feature>(m_object);
        return feature && tagOf(feature->OwningPart()) == m_context;
    }
    // The only part that can be selected without a path is the context itself.
    case kTypePart:
        return resolveAs<NXOpen::Part>(m_object) && m_object == m_context;
    default:
        return false;
    }
}

// Brings the native side in line with the stored tags and answers 1 when an object is selected, 0
// otherwise. A refused object is erased, not parked: if the object lies in part 10 and the context
// moves to part 20, m_object becomes 0, and moving back to part 10 does not restore it. The object
// must then be set again.
int32_t SelectionImplC::refresh() {
    // The old highlight must go first, because m_native still names the previous object while
    // m_object may already name the next one.
    release();
    if (m_context == 0) {
        m_path.clear();
        m_object = 0;
        return 0;
    }
    // A last step that no longer has an owning part makes the whole path meaningless, so the
    // object below it is dropped as well.
    if (!m_path.empty() && owningPart(m_path.back()) == 0) {
        m_path.clear();
        m_object = 0;
        return 0;
    }
    if (m_object == 0) return 0;
    if (!accepted()) {
        m_object = 0;
        return 0;
    }
    NXOpen::TaggedObject* native = NXOpen::NXObjectManager::Get(m_object);
    if (!native) {
        m_object = 0;
        return 0;
    }
    // Set only after every test has passed; native and isValid rely on a nonzero m_native meaning
    // an accepted object.
    m_native = m_object;
    if (m_highlight)
        if (auto* shown = dynamic_cast<NXOpen::DisplayableObject*>(native)) {
            shown->Highlight();
            m_shown = true;
        }
    return 1;
}

// Looks the tag up again, so an object deleted since the last refresh makes the selection invalid
// without any setter having run.
bool SelectionImplC::isValid() {
    NXOpen::TaggedObject* object = native();
    return object && object->Tag() != 0;
}

ProxyPtrT<cadModelRepresentationC> SelectionImplC::getContext() {
    if (m_context == 0) return {};
    return ProxyPtrT<cadModelRepresentationC>(new ModelRepresentation(m_context));
}

// An empty or foreign representation is an error and leaves the old context in place. The same
// context again answers 1 without a refresh, whether or not an object is selected. A new context
// keeps the stored path; refresh checks only that its last step still has a part.
int32_t SelectionImplC::setContext(const ProxyPtrT<cadModelRepresentationC>& representation) {
    auto* native = dynamic_cast<ModelRepresentation*>(representation.get());
    if (!native) throw cadExceptionC(mzComStringC("Given Model Representation Is Invalid"));
    if (native->tag() == m_context) return 1;
    m_context = native->tag();
    return refresh();
}

// Walks down from the context and finds each stored tag among the components of the current level.
// With the path 11, 12, component 11 named "Axle" is looked up in the context and 12 named "Wheel"
// in the representation that "Axle" references, giving "Axle", "Wheel".
mzComVariantArrayC SelectionImplC::getComponentPathList() {
    mzComVariantArrayC names;
    ProxyPtrT<cadModelRepresentationC> current = getContext();
    if (!current) return names;
    for (const tag_t step : m_path) {
        if (!current) break; // a level without representation ends the list
        const mzComVariantArrayC components = current->GetComponents();
        ProxyPtrT<cadComponentFeatureDefinitionC> found;
        for (int32_t i = 0; i < components.count() && !found; ++i) {
            const ProxyPtrT<cadComponentFeatureDefinitionC> c = componentAt(components, i);
            if (c && FeatureDefinition::getNativeHandle(c) == step) found = c;
        }
        // A step that is not among the components of its level shows that the path no longer
        // matches the context. This getter then changes state: it clears the stored path and
        // answers an empty list, not the names found so far.
        if (!found) {
            m_path.clear();
            return mzComVariantArrayC();
        }
        names.append(mzComVariantC(found->GetName()));
        current = referencedRepresentation(found);
    }
    return names;
}

// Starts and ends with a slash, for example "/Axle/Wheel/", and is "/" for an empty path.
// setComponentPath splits this form back into the same elements.
mzComStringC SelectionImplC::getComponentPath() {
    const mzComVariantArrayC names = getComponentPathList();
    mzComStringC path("/");
    for (int32_t i = 0; i < names.count(); ++i) {
        mzComStringC name;
        names.at(i).toString(name);
        path += name;
        path += "/";
    }
    return path;
}

int32_t SelectionImplC::setComponentPath(const mzComStringC& path) {
    mzComVariantArrayC list;
    for (const mzComStringC& element : componentPathElements(path))
        list.append(mzComVariantC(element));
    return setComponentPathList(list);
}

// Turns names into component tags level by level, starting at the context. An empty list is valid
// and clears the path, so the selection applies to the context directly.
int32_t SelectionImplC::setComponentPathList(const mzComVariantArrayC& list) {
    ProxyPtrT<cadModelRepresentationC> current = getContext();
    if (!current)
        throw cadExceptionC(mzComStringC("Context not set. Before setting the component path enter a valid "
                                         "context model representation."));
    // The path is built aside: a failing element leaves the stored path as it was.
    std::vector<tag_t> path;
    for (int32_t i = 0; i < list.count(); ++i) {
        mzComStringC name;
        list.at(i).toString(name);
        ProxyPtrT<cadComponentFeatureDefinitionC> found;
        if (current) {
            const mzComVariantArrayC components = current->GetComponents();
            for (int32_t k = 0; k < components.count() && !found; ++k) {
                const ProxyPtrT<cadComponentFeatureDefinitionC> c = componentAt(components, k);
                // The first component with the name wins when a level holds duplicates. One
                // without a native handle is skipped, because a 0 in the path would make refresh
                // discard the whole path.
                if (c && FeatureDefinition::getNativeHandle(c) != 0 && c->GetName() == name) found = c;
            }
        }
        // This is also reached when the previous component references no representation. The
        // parent's name in the message is then empty.
        if (!found)
            throw cadExceptionC(mzComStringC("Invalid Component Path. Couldn't find component '") + name +
                                "' under '" + (current ? current->GetName() : mzComStringC()) + "'.");
        path.push_back(FeatureDefinition::getNativeHandle(found));
        current = referencedRepresentation(found);
    }
    m_path = std::move(path);
    // The present object is judged against the new path and dropped when it does not fit. The
    // answer is also 0 when no object has been set yet, so 0 does not mean that the path was
    // refused.
    return refresh();
}

// Chooses the proxy class by the object's NX type. No object gives an empty result, while an
// object that cannot be resolved or represented is an error.
ProxyPtrT<cadObjectC> SelectionImplC::getObject() {
    if (m_object == 0) return {};
    int type = 0, subtype = 0;
    typeAndSubtype(m_object, type, subtype);
    NXOpen::TaggedObject* object = NXOpen::NXObjectManager::Get(m_object);
    if (!object) throw cadExceptionC(mzComStringC(kNotSupported));
    switch (type) {
    case kTypeAssembly: {
        // The assembly stands for its root component; the owner is the part the assembly belongs
        // to (the assembly's own tag names no part).
        auto* assembly = dynamic_cast<NXOpen::Assemblies::ComponentAssembly*>(object);
        NXOpen::Assemblies::Component* root = assembly ? assembly->RootComponent() : nullptr;
        if (!root) break;
        return ProxyPtrT<cadObjectC>(new ComponentFeatureDefinition(owningPart(m_object), root->Tag()));
    }
    case kTypeComponent: {
        auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(object);
        if (!component) break;
        NXOpen::Assemblies::Component* parent = component->Parent();
        // A nested component belongs to the part its parent instantiates, not to the part at the
        // top of the assembly. For C under A under the root, the owner is A's part. The owner is 0
        // when the parent's prototype is no part; a component without a parent uses its own owning
        // part.
        const tag_t owner = parent ? tagOf(prototypePart(parent)) : tagOf(component->OwningPart());
        return ProxyPtrT<cadObjectC>(new ComponentFeatureDefinition(owner, m_object));
    }
    case kTypeSolid:
    case kTypePart: {
        // Subtypes 2 and 3 become geometry items; any other subtype is wrapped whole as a model
        // representation with the object's tag.
        if (subtype == kSubtypeFace || subtype == kSubtypeEdge) {
            tag_t tag = m_object;
            return ProxyPtrT<cadObjectC>(NXGeometryItemC::createGeometryItem(tag));
        }
        return ProxyPtrT<cadObjectC>(new ModelRepresentation(m_object));
    }
    case kTypeFeature: {
        auto* feature = dynamic_cast<NXOpen::Features::Feature*>(object);
        if (!feature) break;
        return ProxyPtrT<cadObjectC>(createFeatureDefinition(tagOf(feature->OwningPart()), m_object));
    }
    default:
        break;
    }
    // The breaks above, taken when an object is not of the class its type promises, meet the
    // default case here.
    throw cadExceptionC(mzComStringC(kNotSupported));
}

// An empty proxy clears the selection and answers 0. A proxy of a supported type that is not this
// plug-in's own class yields tag 0 and has the same effect for features and representations.
int32_t SelectionImplC::setObject(const ProxyPtrT<cadObjectC>& object) {
    if (m_context == 0)
        throw cadExceptionC(mzComStringC(
            "Context not set. Enter a valid context model representation before setting the target object."));
    if (!object) {
        m_object = 0;
    } else {
        const mzComStringC type = object->GetObjectType();
        if (type == mzComStringC("cadFeatureDefinitionC")) {
            auto* native = dynamic_cast<FeatureDefinition*>(object.get());
            m_object = native ? native->getFeatureTag() : 0;
        } else if (type == mzComStringC("cadModelRepresentationC")) {
            auto* native = dynamic_cast<ModelRepresentation*>(object.get());
            m_object = native ? native->tag() : 0;
        } else if (type == mzComStringC("cadGeometryItemC")) {
            m_object = NXGeometryItemC::getNativeHandle(
                ProxyPtrT<cadGeometryItemC>(dynamic_cast<cadGeometryItemC*>(object.get())));
        } else {
            // Thrown before m_object is touched, so an unsupported type leaves the previous
            // selection and its highlight as they were.
            throw cadExceptionC(-1, mzComStringC("RIVU::SelectionImplC::setObject"),
                                mzComStringC(kNotSupported));
        }
    }
    return refresh();
}

// The point is stored without being checked against the object. The refresh may still drop an
// object that no longer fits, yet the answer stays 1.
int32_t SelectionImplC::setPoint(const vectorC3d<double>& point) {
    m_point = point;
    refresh();
    return 1;
}

// Switching off works through refresh: its release takes the highlight away, and the false flag
// keeps it from being put back.
int32_t SelectionImplC::setHighlight(bool enable) {
    m_highlight = enable;
    refresh();
    return 1;
}

Selection::Selection() : m_impl(std::make_unique<SelectionImplC>(this)) {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "Selection::ctor", kTraceLevelInfo);
}

Selection::Selection(NXOpen::TaggedObject* object) {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "Selection::ctor(object)", kTraceLevelInfo);
    // Made after the frame is opened, so the NX calls of the implementation's constructor fall
    // inside this trace frame.
    m_impl = std::make_unique<SelectionImplC>(this, object);
}

Selection::~Selection() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "Selection::dtor", kTraceLevelInfo);
    // Released explicitly while the trace frame is open; otherwise the member would be destroyed
    // after it, and the unhighlighting would fall outside the frame.
    m_impl.reset();
}

NXOpen::TaggedObject* Selection::native() {
    PRX_HANDLER(kTraceFile, "native()", { return m_impl->native(); });
}

// The method table is null because this class adds no script methods of its own; the base
// descriptor stands in the null-terminated list.
const proxyTypeDescriptorC* Selection::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {cadSelectionC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "Selection", &proxyCastT<Selection>, bases, nullptr, nullptr, 0, nullptr};
    return &descriptor;
}

// Answers its own identifier first and leaves the others to the base. The cast by way of
// mzIDispatch fixes which mzIUnknown base the caller receives.
mzStatus Selection::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    static constexpr mzIIDS kOwn{"Selection"};
    if (id == kOwn) {
        out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(this)));
        return mzStatusOk;
    }
    return cadSelectionImplT<cadSelectionC>::queryInterface(id, out);
}

// The handlers from here on hold no state and make no checks of their own; their results and
// exceptions arise in SelectionImplC.
bool Selection::onIsValid() {
    PRX_HANDLER(kTraceFile, "onIsValid()", { return m_impl->isValid(); });
}
ProxyPtrT<cadModelRepresentationC> Selection::onGetContext() {
    PRX_HANDLER(kTraceFile, "onGetContext()", { return m_impl->getContext(); });
}
int32_t Selection::onSetContext(ProxyPtrT<cadModelRepresentationC> value) {
    PRX_HANDLER(kTraceFile, "onSetContext(value)", { return m_impl->setContext(value); });
}
mzComStringC Selection::onGetComponentPath() {
    PRX_HANDLER(kTraceFile, "onGetComponentPath()", { return m_impl->getComponentPath(); });
}
mzComVariantArrayC Selection::onGetComponentPathList() {
    PRX_HANDLER(kTraceFile, "getComponentPathList()", { return m_impl->getComponentPathList(); });
}
int32_t Selection::onSetComponentPath(mzComStringC value) {
    PRX_HANDLER(kTraceFile, "onSetComponentPath(value)", { return m_impl->setComponentPath(value); });
}
// Takes the names as separate elements, so nothing is split at slashes as it is in
// onSetComponentPath.
int32_t Selection::onSetComponentPathList(mzComVariantArrayC value) {
    PRX_HANDLER(kTraceFile, "onSetComponentPathList(value)", { return m_impl->setComponentPathList(value); });
}
ProxyPtrT<cadObjectC> Selection::onGetObject() {
    PRX_HANDLER(kTraceFile, "onGetObject()", { return m_impl->getObject(); });
}
// Needs a context, and a path set earlier narrows what is accepted. An answer of 0 means that
// nothing is selected now.
int32_t Selection::onSetObject(ProxyPtrT<cadObjectC> value) {
    PRX_HANDLER(kTraceFile, "onSetObject(value)", { return m_impl->setObject(value); });
}
vectorC3d<double> Selection::onGetPoint() {
    PRX_HANDLER(kTraceFile, "onGetPoint()", { return m_impl->getPoint(); });
}
int32_t Selection::onSetPoint(vectorC3d<double> value) {
    PRX_HANDLER(kTraceFile, "onSetPoint(value)", { return m_impl->setPoint(value); });
}
// Answers 1 even when nothing could be highlighted; onIsValid tells whether an object is still
// selected.
int32_t Selection::onSetHighlight(bool bEnable) {
    PRX_HANDLER(kTraceFile, "onSetHighlight(bEnable)", { return m_impl->setHighlight(bEnable); });
}

} // namespace TviaCadProxies::RIVU

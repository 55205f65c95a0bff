// Keyed dictionaries: a container whose children are "PAIR" nodes, each with one key child named by
// K::tag() and one value child named by V::tag(). Lookups compare the key child with a probe through
// the store's deep comparison (mode 1).
#pragma once

#include "plugin/TviaMetaApi/metaread/metavalues.h"

template <class K, class V> class metaObjDictPairTemplateC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(metaObjDictPairTemplateC, metaObjectC)
    static mzComStringC tag() { return mzComStringC("PAIR"); }

    // The key and value children, created when missing; not owned.
    K key() const { return K(getChild(K::tag()), 0); }
    V value() const { return V(getChild(V::tag()), 0); }
    static bool isPair(metaTreePtrT node) { return metaObjectC(node, 0).isNamed("PAIR") != 0; }
    static bool isPair(const metaObjectVirtualDataBaseC& view) { return isPair(view.getNode()); }
};

template <class K, class V>
class metaObjDictTemplateC : public metaObjKeyContainerTemplateC<metaObjDictPairTemplateC<K, V>> {
public:
    using pairT = metaObjDictPairTemplateC<K, V>;
    using baseT = metaObjKeyContainerTemplateC<pairT>;
    META_VIEW_CONSTRUCTORS(metaObjDictTemplateC, baseT)

    // A new "PAIR" child, last; a view without node when the dictionary has none.
    pairT add() const {
        if (!this->getNode()) return pairT();
        return pairT(this->appendNode(metaObjectC::createNamed("PAIR", 0).getNode(), 0), 0);
    }
    int32_t count() const { return this->elementCount(); }

    // The first pair whose key child (created when missing) equals the probe; no node when none.
    pairT find(const metaObjectVirtualDataBaseC& probe) const {
        metaTreeApi* api = this->getNode() && probe.getNode() ? getMetaTreeApi() : nullptr;
        if (!api) return pairT();
        metaObjEnumC it = this->enumChildren();
        for (bool more = it.isValid() != 0; more; more = it.next() != 0) {
            metaTreePtrT child = it.current();
            if (!pairT::isPair(child)) continue;
            if (pairT(child, 0).key().equals(probe, 1)) return pairT(child, 0);
        }
        return pairT();
    }

    // The same for a key given as text: a detached key node holding the text is the probe.
    pairT find(const mzComStringC& text) const {
        K probe(metaObjectC::createNamed(K::tag(), 1));
        probe.setValue(text);
        return find(probe);
    }
};

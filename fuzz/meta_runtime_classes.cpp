// Any text as a pool of runtime classes: every definition found by name, tested for derivation from
// every class of the pool and instantiated; every instance of the text searched for properties and
// base instances, and filled and given defaults from the definitions. Cyclic and oversize classes
// must be refused, not followed.
#include "fuzz/meta_fuzz.h"
#include "plugin/meta/parametric/runtimeclass.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using meta_fuzz::Check;

// The RCCINS nodes of the text, in pre-order.
void Instances(metaTreeApi* api, metaTreePtrT root, std::vector<metaTreePtrT>& out) {
    std::vector<metaTreePtrT> open{root};
    while (!open.empty()) {
        metaTreePtrT n = open.back();
        open.pop_back();
        if (mRCClassInstanceC::isClassInstanceNode(n)) out.push_back(n);
        metaTreePtrT c = nullptr;
        for (api->firstChild(n, &c); c; api->nextSibling(c, &c))
            open.push_back(c);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;
    metaTreeApi* api = meta_fuzz::Store();
    std::vector<metaTreePtrT> instances;
    Instances(api, doc.getNode(), instances);

    // A bounded number of classes and instances per input: each operation reads the whole pool.
    const metaObjListContainerC pool(doc.getNode(), 0);
    std::vector<mzComStringC> names;
    for (int32_t i = 0; i < countClassDefinitions(pool) && i < 16; ++i)
        names.push_back(getClassDefinitionAt(pool, i).getNameValue());
    for (size_t k = 0; k < names.size() && k < 8; ++k) {
        const mzComStringC& name = names[k];
        const mRCClassDefinitionC definition = mRCClassDefinitionC::findByName(pool, name);
        Check(definition.getNode() != nullptr);
        for (const mzComStringC& base : names)
            definition.isDerivedFrom(pool, base);
        mRCClassInstanceC instance;
        if (mRCClassInstanceC::instantiate(pool, name, instance)) {
            Check(instance.isOwned() != 0);
            Check(instance.getNameValue() == name);
            pageMemC<mRCClassInstancePropertyC> all;
            instance.getAllProperties(all);
            instance.findProperty(name, mzComStringC("x"), false, false);
            instance.findBaseInstance(name);
        }
    }
    if (instances.size() > 32) instances.resize(32);
    for (metaTreePtrT n : instances) {
        const mRCClassInstanceC instance(n, 0);
        const mzComStringC own = instance.getNameValue();
        instance.findProperty(mzComStringC("CLASSNAME"), true);
        instance.findProperty(own, own, false, false);
        pageMemC<mRCClassInstancePropertyC> some;
        instance.collectProperties(some, own, true);
        instance.findBaseInstance(mzComStringC("A"));
        if (!names.empty()) {
            const mRCClassDefinitionC definition = mRCClassDefinitionC::findByName(pool, names.front());
            metaTreePtrT copy = instance.copyNode(1);
            mRCClassInstanceC(copy, 1).initFromDefinition(definition, pool);
            mRCClassInstanceC::copyPropertyDefaults(instance.getProperties(), definition.getProperties(),
                                                    pool);
        }
    }
    const mzComStringC written = doc.toText(0, 0);
    metaObjectC again(written, 1, 1);
    Check(again.getNode() != nullptr || written.length() == 0);
    return 0;
}

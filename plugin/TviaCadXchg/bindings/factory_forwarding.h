// Forwarding objects of object builders and of the catalog's object factory. Native classes whose
// behaviour is partly script get their script part from the factory's Build under a fixed name.
#pragma once

#include "plugin/TviaCadXchg/bindings/forwarding.h"

namespace TviaCadProxies {

// A builder's answer must hold an object: anything else is the conversion error naming "Build".
template <class T> class cadObjectBuilderVBST : public T {
public:
    explicit cadObjectBuilderVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadObjectBuilder.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

protected:
    mzIDispatchC m_dispatch;
};

// Over the framework's "iface.cadobjectfactory"; without it every call fails with "Call on NULL
// object". The object answers are lenient: anything but an object is a null object, no error.
class cadObjectFactoryVBSC : public cadObjectFactoryC {
public:
    cadObjectFactoryVBSC() : m_dispatch(createDispatchByName(mzComStringC("iface.cadobjectfactory"))) {}
    explicit cadObjectFactoryVBSC(const mzIDispatchC& factory) : m_dispatch(factory) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadObjectFactory.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    mzIDispatchC Build(const mzComStringC& name) override {
        return object("Build", name);
    }
    // The script side spells these two so.
    mzIDispatchC CreateInProcessObject(const mzComStringC& name) override {
        return object("createInProcesObject", name);
    }
    mzIDispatchC GetInProcessObject(const mzComStringC& name) override {
        return object("getInProcessObject", name);
    }

private:
    mzIDispatchC object(const char* method, const mzComStringC& name) {
        return dispatchPtrFromVariant(forwardRaw(m_dispatch, method, name));
    }
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies

// The NX window: NX shows its documents in one main window, so a window proxy stands for that main
// window together with the part (or the session) it was made for. It brings NX to the front, reads
// the main window's rectangle, makes a part the displayed one, closes the displayed part and hands
// out the displayed document and its representation. It holds one tag and looks it up on each call.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/proxy/core/prxFrame.h"

namespace TviaCadProxies {

// The plain window layer: validity and closing through their handlers; the rest is the NX class's.
template <class I> class cadWindowImplT : public I {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    ProxyPtrT<cadScriptingRootC> GetScriptingRoot() override {
        return callProxyMember(this, &cadWindowImplT::onGetScriptingRoot);
    }
    bool IsValid() override { return callProxyMember(this, &cadWindowImplT::onIsValid); }
    int32_t Close() override { return callProxyMember(this, &cadWindowImplT::onClose); }

protected:
    virtual ProxyPtrT<cadScriptingRootC> onGetScriptingRoot() = 0;
    virtual bool onIsValid() = 0;
    virtual int32_t onClose() = 0;
};

// The document window layer: the displayed document and representation and activation through
// their handlers; setting the representation refuses with "Not Implemented".
template <class I> class cadDocumentWindowImplT : public cadWindowImplT<I> {
public:
    ProxyPtrT<cadDocumentC> GetDocument() override {
        return callProxyMember(this, &cadDocumentWindowImplT::onGetDocument);
    }
    ProxyPtrT<cadModelRepresentationC> GetActiveRepresentation() override {
        return callProxyMember(this, &cadDocumentWindowImplT::onGetActiveRepresentation);
    }
    int32_t SetActiveRepresentation(ProxyPtrT<cadModelRepresentationC> representation) override {
        return callProxyMember(this, &cadDocumentWindowImplT::onSetActiveRepresentation, representation);
    }
    int32_t Activate() override { return callProxyMember(this, &cadDocumentWindowImplT::onActivate); }

protected:
    virtual ProxyPtrT<cadDocumentC> onGetDocument() = 0;
    virtual ProxyPtrT<cadModelRepresentationC> onGetActiveRepresentation() = 0;
    virtual int32_t onSetActiveRepresentation(ProxyPtrT<cadModelRepresentationC>) {
        throw cadExceptionC(mzComStringC("Not Implemented"));
    }
    virtual int32_t onActivate() = 0;
};

namespace RIVU {

class Window : public cadDocumentWindowImplT<cadDocumentWindowC> {
public:
    // The tag of a part, or of the NX session object for the application window.
    explicit Window(tag_t tag) : m_tag(tag) {}
    tag_t getTag() const { return m_tag; }

    // "Window" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;

    int32_t Raise() override;
    // Always 1, the document window's type, also for the session's window: the catalog's script
    // side makes its window wrapper by this answer and expects a document window.
    int32_t GetWindowType() override { return 1; }
    // NX's main window rectangle in screen pixels.
    int32_t GetX() override;
    int32_t GetY() override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;

protected:
    ProxyPtrT<cadScriptingRootC> onGetScriptingRoot() override;
    bool onIsValid() override;
    int32_t onClose() override;
    ProxyPtrT<cadDocumentC> onGetDocument() override;
    ProxyPtrT<cadModelRepresentationC> onGetActiveRepresentation() override;
    int32_t onActivate() override;

private:
    const tag_t m_tag;
};

} // namespace RIVU

} // namespace TviaCadProxies

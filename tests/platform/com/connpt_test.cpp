// Connection points: advising and unadvising in slot order, sinks that advise or unadvise while an
// event is fired, enumeration snapshots, the container, and property-change notifications.
#include "platform/com/connpt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using platform::com::ConnectionPoint;

// One log is shared by all sinks of a test, so its text shows the order in which they were called
// as well as who was called.
struct Log {
    std::string text;
};

// A property-notify sink that logs its name and may run an action inside OnChanged.
class Sink final : public platform::com::Object<IPropertyNotifySink> {
public:
    // The log is borrowed and must outlive the sink. Each event appends the name and the id, so
    // sink a told of 7 adds "a7".
    Sink(Log* log, char name) : log_(log), name_(name) {}
    std::function<void()> during;
    HRESULT refuse = S_OK;
    HRESULT STDMETHODCALLTYPE OnChanged(DISPID id) override {
        log_->text += name_;
        log_->text += std::to_string(id);
        // The action runs after the entry is logged, so a sink that unadvises itself still shows
        // the event it was handling.
        if (during) during();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return refuse; }

private:
    // The private destructor keeps sinks off the stack; they go away through Release.
    ~Sink() override = default;
    Log* log_;
    char name_;
};

// An object with one outgoing interface, as a control offers it.
class Source final : public platform::com::Object<IDispatch, platform::com::ConnectionPointContainerImpl> {
public:
    // The point is a member and is already built when the constructor body registers its address.
    // It lives and dies with the source, so the container never has to free it.
    Source() { AddConnectionPoint(&point); }
    ConnectionPoint point{static_cast<IDispatch*>(this), IID_IPropertyNotifySink};
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

private:
    ~Source() override = default;
};

// Each object starts with one reference owned by the fixture, and advising adds the point's own.
// The destructor therefore drops just the fixture's share.
struct Fixture : ::testing::Test {
    Log log;
    Source* source = new Source;
    Sink* a = new Sink(&log, 'a');
    Sink* b = new Sink(&log, 'b');
    Sink* c = new Sink(&log, 'c');
    ~Fixture() override {
        a->Release();
        b->Release();
        c->Release();
        source->Release();
    }
    DWORD Advise(Sink* s) {
        DWORD cookie = 0;
        EXPECT_EQ(source->point.Advise(s, &cookie), S_OK);
        return cookie;
    }
};

TEST_F(Fixture, SinksGetEventsInSlotOrderAndFreedSlotsAreReused) {
    const DWORD ca = Advise(a), cb = Advise(b);
    // Cookies are slot numbers counted from 1, which leaves 0 free to mean no connection.
    EXPECT_EQ(ca, 1u);
    EXPECT_EQ(cb, 2u);
    platform::com::FireOnChanged(source->point, 7);
    EXPECT_EQ(log.text, "a7b7");

    EXPECT_EQ(source->point.Unadvise(ca), S_OK);
    EXPECT_EQ(source->point.Unadvise(ca), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(source->point.Unadvise(0), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(source->point.Unadvise(99), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(Advise(c), 1u); // the lowest empty slot
    log.text.clear();
    platform::com::FireOnChanged(source->point, 1);
    // c took slot 1 after a left it, so it is called before b although it was advised later.
    EXPECT_EQ(log.text, "c1b1");
}

TEST_F(Fixture, SinksAdviseAndUnadviseWhileAnEventIsFired) {
    const DWORD ca = Advise(a);
    const DWORD cb = Advise(b);
    (void)cb;
    // a unadvises itself: b still gets the event.
    a->during = [&] { EXPECT_EQ(source->point.Unadvise(ca), S_OK); };
    platform::com::FireOnChanged(source->point, 1);
    EXPECT_EQ(log.text, "a1b1");
    log.text.clear();
    platform::com::FireOnChanged(source->point, 2);
    EXPECT_EQ(log.text, "b2");

    // b unadvises c (not reached yet) and advises a into the slot c left: neither gets this event.
    EXPECT_EQ(Advise(a), 1u);
    const DWORD cc = Advise(c);
    EXPECT_EQ(cc, 3u);
    // This runs while b, in slot 2, handles the event. Slot 3 is emptied and filled again before
    // the firing reaches it, and d must not be mistaken for the sink that was there when the event
    // began.
    b->during = [&] {
        EXPECT_EQ(source->point.Unadvise(cc), S_OK);
        Sink* d = new Sink(&log, 'd');
        DWORD cookie = 0;
        EXPECT_EQ(source->point.Advise(d, &cookie), S_OK);
        EXPECT_EQ(cookie, 3u);
        d->Release();
        b->during = nullptr;
    };
    // a's new cookie equals ca, so the old action would unadvise it a second time and a4 would be
    // missing below.
    a->during = nullptr;
    log.text.clear();
    platform::com::FireOnChanged(source->point, 3);
    EXPECT_EQ(log.text, "a3b3");
    log.text.clear();
    platform::com::FireOnChanged(source->point, 4);
    EXPECT_EQ(log.text, "a4b4d4");
}

TEST_F(Fixture, ASinkMayReleaseTheLastReferenceToItselfInsideTheEvent) {
    Sink* once = new Sink(&log, 'o');
    DWORD cookie = Advise(once);
    // Unadvising drops the reference taken by Advise while OnChanged is still running in this
    // sink. The firing code needs a reference of its own for the length of the call, or the sink
    // would be destroyed under its own feet.
    once->during = [&] { source->point.Unadvise(cookie); };
    once->Release(); // only the point holds it now
    Advise(b);
    platform::com::FireOnChanged(source->point, 5);
    EXPECT_EQ(log.text, "o5b5");
    EXPECT_EQ(source->point.SinkCount(), 1u);
}

TEST_F(Fixture, AdviseRefusesSinksWithoutTheInterfaceAndNullPointers) {
    DWORD cookie = 5;
    // The source is a valid object but does not answer for IPropertyNotifySink, so the query in
    // Advise fails. The cookie starts at 5 to show that it is reset to 0.
    EXPECT_EQ(source->point.Advise(static_cast<IDispatch*>(source), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(source->point.Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(source->point.Advise(a, nullptr), E_POINTER);
}

TEST_F(Fixture, EnumConnectionsIsASnapshotWithCookiesAndReferences) {
    Advise(a);
    const DWORD cb = Advise(b);
    IEnumConnections* e = nullptr;
    ASSERT_EQ(source->point.EnumConnections(&e), S_OK);
    source->point.Unadvise(cb); // the snapshot still holds b
    CONNECTDATA cd[3] = {};
    ULONG got = 0;
    // Three are asked for and two are there, so Next returns S_FALSE yet still delivers both; the
    // count in got tells how many entries are valid.
    EXPECT_EQ(e->Next(3, cd, &got), S_FALSE);
    ASSERT_EQ(got, 2u);
    EXPECT_EQ(cd[0].dwCookie, 1u);
    EXPECT_EQ(cd[1].dwCookie, 2u);
    EXPECT_EQ(cd[1].pUnk, static_cast<IUnknown*>(b));
    IEnumConnections* clone = nullptr;
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(1), S_OK);
    // The clone starts at the position of the original, which is past the first entry, and so
    // yields cookie 2.
    ASSERT_EQ(e->Clone(&clone), S_OK);
    CONNECTDATA one{};
    EXPECT_EQ(clone->Next(1, &one, nullptr), S_OK);
    EXPECT_EQ(one.dwCookie, 2u);
    EXPECT_EQ(e->Skip(5), S_FALSE);
    // Next adds a reference for each entry it returns. The third entry was never filled and stays
    // null from the initializer.
    for (CONNECTDATA& d : cd)
        if (d.pUnk) d.pUnk->Release();
    one.pUnk->Release();
    clone->Release();
    e->Release();
}

TEST_F(Fixture, TheContainerFindsAndEnumeratesItsPoints) {
    IConnectionPointContainer* cpc = nullptr;
    ASSERT_EQ(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
    IConnectionPoint* cp = nullptr;
    EXPECT_EQ(cpc->FindConnectionPoint(IID_IDispatch, &cp), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(cp, nullptr);
    ASSERT_EQ(cpc->FindConnectionPoint(IID_IPropertyNotifySink, &cp), S_OK);
    EXPECT_EQ(cp, static_cast<IConnectionPoint*>(&source->point));
    IID iid{};
    EXPECT_EQ(cp->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IID_IPropertyNotifySink);
    IConnectionPointContainer* back = nullptr;
    ASSERT_EQ(cp->GetConnectionPointContainer(&back), S_OK);
    // The point leads back to the same container pointer, and the returned reference is released
    // separately from cpc.
    EXPECT_EQ(back, cpc);
    back->Release();

    IEnumConnectionPoints* e = nullptr;
    ASSERT_EQ(cpc->EnumConnectionPoints(&e), S_OK);
    IConnectionPoint* got[2] = {};
    ULONG n = 0;
    EXPECT_EQ(e->Next(2, got, &n), S_FALSE);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(got[0], cp);
    got[0]->Release();
    e->Release();
    cp->Release();
    cpc->Release();
}

TEST_F(Fixture, RequestEditIsRefusedWhenOneSinkAnswersFalse) {
    Advise(a);
    Advise(b);
    EXPECT_TRUE(platform::com::FireOnRequestEdit(source->point, 3));
    // S_FALSE is a success code, so the firing code has to compare with it and cannot rely on
    // FAILED to notice a refusal.
    b->refuse = S_FALSE;
    EXPECT_FALSE(platform::com::FireOnRequestEdit(source->point, 3));
}

} // namespace

// Identifier records, counted pointers, component bases with aggregation, exception chains and the
// class names of types.
#include "platform/catalog/api/application.h"
#include "platform/catalog/api/core_exports.h"
#include "platform/catalog/api/string_service.h"
#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <thread>

namespace TviaCadProxies::RIVU {
class Document {};
} // namespace TviaCadProxies::RIVU

namespace {

// Operation numbers are positions (Itanium pointer-to-virtual-member: 1 + the slot's byte offset).
template <class M> ptrdiff_t Slot(M member) {
    struct {
        ptrdiff_t ptr, adj;
    } rep;
    static_assert(sizeof(member) == sizeof(rep));
    std::memcpy(&rep, &member, sizeof rep);
    return (rep.ptr - 1) / static_cast<ptrdiff_t>(sizeof(void*));
}

TEST(Interfaces, OperationNumbersArePositions) {
    struct Case {
        const char* what;
        ptrdiff_t slot, number;
    } cases[] = {
        {"dispatch", Slot(&mzIDispatch::invokeByName), 3},
        {"exception category", Slot(&mzIException::getCategory), 3},
        {"exception code", Slot(&mzIException::getCode), 7},
        {"factory enumerate", Slot(&mzIClassFactory::enumerateClasses), 4},
        {"symbol flags", Slot(&mzScriptSymbolRefI::symbolFlags), 5},
        {"engine start", Slot(&mzIComEngine::start), 4},
        {"engine application", Slot(&mzIComEngine::applicationObject), 8},
        {"factory create ex", Slot(&mzIComEngineFactory::createInstanceEx), 6},
        {"application identity", Slot(&mzIComApplication::registerIdentity), 3},
        {"application object", Slot(&mzIComApplication::setApplicationObject), 4},
        {"application framework", Slot(&mzIComApplication::framework), 7},
        {"application complete", Slot(&mzIComApplication::completeInitialisation), 8},
        {"application parent", Slot(&mzIComApplication::setParentWindow), 9},
        {"service quit", Slot(&mzIComServiceFramework::quitServiceLoop), 5},
        {"message window", Slot(&mzIComAppMessageIface::showWindowMessage), 4},
        {"message exception", Slot(&mzIComAppMessageIfaceExt::showException), 5},
        {"charset converter", Slot(&mzICharsetFactory::createConverter), 5},
        {"charset convert", Slot(&mzICharsetConverter::convert), 4},
        {"meta node set", Slot(&prxMetaBaseI::setNode), 4},
        {"remote stop", Slot(&mzIComEngineRemote::stop), 5},
        {"remote unregister", Slot(&mzIComEngineRemote::unregisterModule), 7},
        {"factory create", Slot(&mzIComEngineFactory::createInstance), 5},
        {"rot2", Slot(&mzIComEngineROT2::getObjectEx), 6},
        {"marshaller enable", Slot(&mzISystemMarshaller::enable), 25},
        {"marshaller state", Slot(&mzISystemMarshaller::state), 26},
        {"marshal call", Slot(&mzISystemMarshallerV5::invokeOnThread), 30},
        {"log level", Slot(&mzILogService::readLevel), 3},
        {"log write", Slot(&mzILogService::write), 5},
        {"log close", Slot(&mzILogService::close), 11},
        {"variant int", Slot(&mzIVariantService::fromInt), 10},
        {"variant set int", Slot(&mzIVariantService::setInt), 20},
        {"variant release", Slot(&mzIVariantService::releaseValue), 25},
        {"path release", Slot(&mzIPathService2::releasePath), 21},
        {"file release", Slot(&mzIFileService::releaseFile), 5},
        {"variant unknown", Slot(&mzIVariantService::toUnknown), 35},
        {"variant object", Slot(&mzIVariantService::getObject), 44},
        {"variant is array", Slot(&mzIVariantService::isArray), 50},
        {"variant value text", Slot(&mzIVariantService::valueText), 58},
        {"variant register", Slot(&mzIVariantService::registerNativeType), 67},
        {"variant pointer", Slot(&mzIVariantService::getPointer), 75},
        {"array remove", Slot(&mzIVariantArrayService::removeAt), 19},
        {"binary assign", Slot(&mzIBinaryService::assign), 12},
        {"stream double", Slot(&mzIDataStreamService::readDouble), 21},
        {"stream good", Slot(&mzIDataStreamService::isGood), 23},
        {"path absolute", Slot(&mzIPathService::absolutePath), 20},
        {"path temp folder", Slot(&mzIPathService2::tempDirectory), 25},
        {"file close", Slot(&mzIFileService::close), 8},
        {"text write", Slot(&mzITextStreamService::write), 9},
        {"env op 6", Slot(&mzIEnvService::envOperation6), 6},
        {"resolve", Slot(&mzIResolverService::resolve), 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.slot, c.number) << c.what;
}

// --- Identifier records

TEST(Identifiers, NamesCompareByTheFirstOperandAndMapAsOneKey) {
    const mzIIDS lower("mzIUnknown"), upper("MZIUNKNOWN");
    EXPECT_FALSE(lower == upper) << "a name beginning with mzI must match exactly";
    EXPECT_TRUE(upper == lower);
    std::map<mzIIDS, int> map;
    map[lower] = 1;
    map[upper] = 2;
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(lower.compare(upper), 0);
    // A named and a binary identifier never match, even when the bytes spell the name.
    const mzIIDS bytes("mzIUnknown", 10);
    EXPECT_FALSE(bytes == lower);
    EXPECT_FALSE(lower == bytes);
    EXPECT_TRUE(mzIIDS("iface.RIVU").isNamed("IFACE.rivu"));
    // A shorter length comes first; a name (length 0) before any binary identifier.
    EXPECT_LT(lower.compare(bytes), 0);
}

TEST(Identifiers, TextFormsRoundTrip) {
    char text[mzIIDS::kTextSize];
    mzIDispatch::iid().toText(text);
    EXPECT_STREQ(text, "0000:mzIDispatch");
    const unsigned char raw[] = {0xAB, 0x01};
    mzIIDS binary(raw, 2);
    binary.toText(text);
    EXPECT_STREQ(text, "0002:ab01");
    mzIIDS parsed;
    ASSERT_TRUE(parsed.fromText("0002:AB01"));
    EXPECT_TRUE(parsed == binary);
    ASSERT_TRUE(parsed.fromText("0000:iface.rivu"));
    EXPECT_TRUE(parsed.isNamed("iface.rivu"));

    struct Refused {
        const char* text;
        const char* why;
    } refused[] = {
        {"0021:", "33 bytes"},           {"000g:", "a letter beyond F"},
        {"0002:ab0", "a missing digit"}, {"0002:zz01", "not hexadecimal"},
        {"0002ab01", "no colon"},        {"", "empty"},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(parsed.fromText(r.text)) << r.why;
}

TEST(Identifiers, LongNamesAreCutAndUniqueIdentifiersAreFresh) {
    const std::string forty(40, 'n');
    const mzIIDS cut(forty.c_str());
    EXPECT_EQ(std::string(cut.data), std::string(31, 'n'));
    EXPECT_EQ(cut.len, 0u);

    mzIIDS a, b;
    EXPECT_EQ(mzIIDS::makeUnique("pre", a), 0u);
    EXPECT_EQ(mzIIDS::makeUnique("pre", b), 0u);
    EXPECT_GT(a.len, 0u);
    EXPECT_LE(a.len, 32u);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(std::string(a.data, 4), "pre:");
    mzIIDS untouched;
    EXPECT_EQ(mzIIDS::makeUnique("toolong", untouched), 1u);
}

// --- Objects

struct Counted : mzComBaseC {
    int* finalReleases;
    int32_t* countDuringFinal;
    Counted(int* f, int32_t* c) : finalReleases(f), countDuringFinal(c) {}
    ~Counted() override = default;
    void finalRelease() override {
        ++*finalReleases;
        *countDuringFinal = refCount.load();
        // A reference taken during the clean-up cannot destroy the object a second time.
        addRef();
        release();
    }
};

TEST(ComObjects, ReleaseToZeroRunsTheHookOnceWithTheCountAtOne) {
    int finals = 0;
    int32_t during = -1;
    auto* object = new Counted(&finals, &during);
    {
        mzComPtrT<mzIUnknown> p(object);
        mzComPtrT<mzIUnknown> same = p;
        same = p; // self-assignment through another pointer changes no count
        p = p.get();
        EXPECT_EQ(object->addRef(), 3u);
        EXPECT_EQ(object->release(), 2u);
    }
    EXPECT_EQ(finals, 1);
    EXPECT_EQ(during, 1);
    mzComPtrT<mzIUnknown> empty;
    empty.release();
    EXPECT_TRUE(empty.isEmpty());
}

TEST(ComObjects, AnAggregatedObjectCountsOnItsOuterAndAnswersItsIdentity) {
    int finals = 0;
    int32_t during = 0;
    auto* outer = new Counted(&finals, &during);
    mzComPtrT<mzIUnknown> holdOuter(outer);
    auto* inner = new Counted(&finals, &during);
    EXPECT_TRUE(inner->setOuter(outer));
    EXPECT_FALSE(inner->setOuter(nullptr)) << "an outer object is stored once";
    EXPECT_TRUE(inner->isAggregated());
    EXPECT_EQ(inner->controllingObject(), static_cast<mzIUnknown*>(outer));
    EXPECT_EQ(inner->addRef(), 2u) << "the outer object's count";
    mzComPtrT<mzIUnknown> identity;
    EXPECT_EQ(inner->queryInterface(mzIUnknown::iid(), identity), 0u);
    EXPECT_EQ(identity.get(), static_cast<mzIUnknown*>(outer));
    identity.release();
    EXPECT_EQ(inner->release(), 1u);
    EXPECT_EQ(finals, 0);
    // The inner one is not counted itself; it goes with the test.
    delete inner;
}

// A component with two interfaces of its own on the aggregatable base.
class Receivers final : public mzComBaseImplT<mzIByteReceiver, mzIWCharReceiver> {
public:
    mzStatus receive(const char*, int32_t) override { return mzStatusOk; }
    mzStatus receive(const char16_t*, int32_t) override { return mzStatusOk; }
};

TEST(ComObjects, OwnInterfacesAnswerFromTheObjectAndTheRestFromItsBase) {
    int finals = 0;
    int32_t during = 0;
    auto* outer = new Counted(&finals, &during);
    mzComPtrT<mzIUnknown> holdOuter(outer);
    auto* plain = new Receivers;
    mzComPtrT<mzIUnknown> holdPlain(static_cast<mzComBaseC*>(plain));
    auto* inner = new Receivers;
    ASSERT_TRUE(inner->setOuter(outer));

    const mzIUnknown* kOuter = outer;
    const auto byteOf = [](Receivers* r) -> mzIUnknown* { return static_cast<mzIByteReceiver*>(r); };
    const auto wideOf = [](Receivers* r) -> mzIUnknown* { return static_cast<mzIWCharReceiver*>(r); };
    struct Ask {
        Receivers* object;
        mzIIDS iid;
        mzStatus status;
        const mzIUnknown* answer;
    } asks[] = {
        {plain, mzIByteReceiver::iid(), mzStatusOk, byteOf(plain)},
        {plain, mzIWCharReceiver::iid(), mzStatusOk, wideOf(plain)},
        {plain, mzIUnknown::iid(), mzStatusOk, static_cast<mzComBaseC*>(plain)},
        {plain, mzIDispatch::iid(), mzStatusFailed, nullptr},
        // Aggregated: its own interfaces still from itself, its identity and the rest from the outer
        // object (which refuses the dispatch interface).
        {inner, mzIByteReceiver::iid(), mzStatusOk, byteOf(inner)},
        {inner, mzIWCharReceiver::iid(), mzStatusOk, wideOf(inner)},
        {inner, mzIUnknown::iid(), mzStatusOk, kOuter},
        {inner, mzIDispatch::iid(), mzStatusFailed, nullptr},
    };
    for (const Ask& a : asks) {
        SCOPED_TRACE(std::string(a.object == inner ? "aggregated " : "plain ") + a.iid.data);
        // Every part asks the object: the derived form empties the out pointer first.
        for (mzIUnknown* from : {byteOf(a.object), wideOf(a.object)}) {
            mzComPtrT<mzIUnknown> out(outer);
            EXPECT_EQ(from->queryInterface(a.iid, out), a.status);
            EXPECT_EQ(out.get(), a.answer);
        }
    }
    EXPECT_EQ(plain->addRef(), 2u);
    EXPECT_EQ(plain->release(), 1u);
    EXPECT_EQ(byteOf(inner)->addRef(), 2u) << "the outer object's count";
    EXPECT_EQ(wideOf(inner)->release(), 1u);
    delete inner; // not counted itself, as above
}

TEST(ComObjects, CountedPointersAskForTheirInterface) {
    wq5test::InstalledCore core; // for the texts of the exception
    auto exception = mzComMakeException("c", "m");
    mzComPtrT<mzIUnknown> asUnknown(exception.get());
    mzComPtrT<mzIException> back(asUnknown.get());
    EXPECT_EQ(back.get(), exception.get());
    mzComPtrT<mzIDispatch> refused(asUnknown.get());
    EXPECT_TRUE(refused.isEmpty());
    mzComPtrT<mzIDispatch> assigned;
    assigned = asUnknown.get();
    EXPECT_TRUE(assigned.isEmpty());
}

TEST(ComObjects, AssignmentsFromManyThreadsReleaseEveryReplacedReference) {
    wq5test::InstalledCore core;
    std::vector<mzComPtrT<mzIException>> values;
    for (int i = 0; i < 8; ++i)
        values.push_back(mzComMakeException("c", "m"));
    mzComPtrT<mzIException> shared;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
                shared = values[static_cast<size_t>((t + i) % 8)];
        });
    for (auto& th : threads)
        th.join();
    shared.release();
    // Each value is held by the vector alone again.
    for (auto& v : values) {
        EXPECT_EQ(v->addRef(), 2u);
        v->release();
    }
}

// --- Exceptions

TEST(Exceptions, ChainsGrowAtTheEndAndReadAsText) {
    wq5test::InstalledCore core;
    auto first = mzComMakeException("A", "one");
    first->appendInner(mzComMakeException("B", "two").get());
    first->appendInner(mzComMakeException("C", "three").get());
    first->appendInner(mzComMakeException("D", "four").get());
    first->appendInner(nullptr);
    EXPECT_EQ(mzComExceptionText(first, mzComStringC("\n")).toUtf8(), "\nA\none\nB\ntwo\nC\nthree\nD\nfour");
    mzComPtrT<mzIException> inner;
    first->getInner(inner);
    int32_t code = 0;
    inner->getCode(code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(mzComMakeException("x", "y", 7)->getCode(code), 0u);
    EXPECT_EQ(code, 7);

    mzComStringC untouched("kept");
    EXPECT_EQ(mzComExceptionText(mzComPtrT<mzIException>(), untouched, mzComStringC("\n")), 1u);
    EXPECT_EQ(untouched.toUtf8(), "kept");
}

// --- Type names

TEST(TypeNames, CleaningDropsKeywordsBlanksAndTheLastQualifiers) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"class TviaCadProxies::RIVU::Document", "Document"},
        {"class mzComPtrT<struct mzIException>", "mzComPtrT<mzIException>"},
        {"class mzComPtrT<struct ns::inner::mzIException>", "mzComPtrT<mzIException>"},
        {"struct mzSysTables", "mzSysTables"},
        {"const class a::b *", "b*"},
        {"int", "int"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanTypeName(c.in), c.out) << c.in;
}

TEST(TypeNames, TheSameTypeGivesTheSameNameOnEveryThread) {
    wq5test::InstalledCore core;
    EXPECT_EQ(typeNameOf(typeid(TviaCadProxies::RIVU::Document)).toUtf8(), "Document");
    std::string seen[2];
    std::thread a([&] { seen[0] = typeNameOf(typeid(mzComPtrT<mzIException>)).toUtf8(); });
    std::thread b([&] { seen[1] = typeNameOf(typeid(mzComPtrT<mzIException>)).toUtf8(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], "mzComPtrT<mzIException>");
    EXPECT_EQ(seen[1], seen[0]);
}

} // namespace

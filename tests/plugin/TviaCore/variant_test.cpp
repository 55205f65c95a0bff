// Variants, variant arrays, binary data and data streams over the core module's services: which
// service operations each handle operation makes, and the values they carry.
#include "platform/catalog/core/stream_format.h"
#include "platform/testing/seams.h"
#include "platform/win32/message_box.h"
#include "plugin/TviaCore/mzcomdata.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzcomvariant.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/TviaCore/scripted_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace {

using wq5test::InstalledCore;
using Ops = std::vector<std::string>;

TEST(Variants, EachOperationMakesExactlyItsServiceCalls) {
    InstalledCore core;
    struct Case {
        const char* name;
        std::function<void(InstalledCore&)> run; // starts the recording where it matters
        Ops ops;
    };
    const Case cases[] = {
        {"default",
         [](InstalledCore& c) {
             c.start();
             mzComVariantC v;
         },
         {"variant:3", "variant:25"}},
        {"int into a new handle",
         [](InstalledCore& c) {
             c.start();
             mzComVariantC v(int32_t{4});
         },
         {"variant:10", "variant:25"}},
        {"int into a handle",
         [](InstalledCore& c) {
             mzComVariantC v;
             c.start();
             v = int32_t{4};
         },
         {"variant:20", "variant:25"}},
        {"int without a handle",
         [](InstalledCore& c) {
             mzComVariantC v;
             mzComVariantC moved(std::move(v));
             c.start();
             v = int32_t{4};
         },
         {"variant:10", "variant:25", "variant:25"}},
        {"text",
         [](InstalledCore& c) {
             mzComVariantC v;
             c.start();
             v = "x";
         },
         {"string:11", "variant:21", "string:6", "variant:25"}},
        {"copy",
         [](InstalledCore& c) {
             mzComVariantC v(true);
             c.start();
             mzComVariantC w(v);
         },
         {"variant:4", "variant:25", "variant:25"}},
        {"handle-less getters",
         [](InstalledCore& c) {
             mzComVariantC v;
             mzComVariantC moved(std::move(v));
             int32_t i = 5;
             c.start();
             EXPECT_EQ(v.toInt(i), 1u);
             double d = 0;
             EXPECT_EQ(v.getDouble(d), 1u);
             EXPECT_FALSE(v.isValid());
             EXPECT_TRUE(v.isEmpty());
             EXPECT_EQ(v.type(), 0u);
             EXPECT_TRUE(v.differs(moved));
             EXPECT_FALSE(v.equals(moved));
             EXPECT_EQ(i, 5);
             c.stop();
         },
         {}},
        {"count of a null array",
         [](InstalledCore& c) {
             mzComVariantArrayC a;
             mzComVariantArrayC moved(std::move(a));
             c.start();
             EXPECT_EQ(a.count(), 0);
             c.stop();
         },
         {}},
        {"copy of a null array",
         [](InstalledCore& c) {
             mzComVariantArrayC a;
             mzComVariantArrayC moved(std::move(a));
             c.start();
             mzComVariantArrayC copy(a);
             EXPECT_EQ(copy.count(), 0);
         },
         {"array:3", "array:10", "array:5", "array:5"}},
        {"element write",
         [](InstalledCore& c) {
             mzComVariantArrayC a;
             a.resize(2);
             mzComVariantC v(2.5);
             c.start();
             a[1] = v;
         },
         // the reference's copy, the store, the release of the old copy and the new copy; then the
         // reference, the value and the array go
         {"array:8", "array:9", "variant:25", "array:8", "variant:25", "variant:25", "array:5"}},
    };
    for (const auto& test : cases) {
        test.run(core);
        if (core.control()->recordCount() == 0 && test.ops.empty()) continue;
        EXPECT_EQ(core.stop(), test.ops) << test.name;
    }
}

TEST(Variants, ValuesKeepTheirKindAndConvert) {
    InstalledCore core;
    mzComVariantC i(int32_t{42}), d(2.5), b(true), s("7"), l(int64_t{1} << 40),
        p = mzComVariantC::fromPointer(0x1234);
    int32_t ri = 0;
    double rd = 0;
    bool rb = false;
    EXPECT_EQ(i.getInt(ri), 0u);
    EXPECT_EQ(ri, 42);
    EXPECT_EQ(d.getInt(ri), 2u) << "the second family reads the held kind only";
    EXPECT_EQ(d.toInt(ri), 0u);
    EXPECT_EQ(ri, 2);
    EXPECT_EQ(s.toInt(ri), 0u);
    EXPECT_EQ(ri, 7);
    EXPECT_EQ(i.getDouble(rd), 0u);
    EXPECT_EQ(b.getBool(rb), 0u);
    EXPECT_TRUE(rb);
    EXPECT_EQ(l.toInt(ri), 2u) << "out of range";
    uintptr_t rp = 0;
    EXPECT_EQ(p.getPointer(rp), 0u);
    EXPECT_EQ(rp, 0x1234u);
    EXPECT_TRUE(i.isNumber());
    EXPECT_TRUE(s.isString());
    EXPECT_TRUE(i.equals(mzComVariantC(42.0)));
    EXPECT_FALSE(i.equals(mzComVariantC(42.0), 1)) << "flag 1 wants equal kinds";
    EXPECT_EQ(i.typeName().toUtf8(), "int");
    EXPECT_EQ(d.valueText().toUtf8(), "2.5");
    EXPECT_EQ(mzComVariantC().typeName().toUtf8(), "");

    mzComVariantArrayC array;
    array.append(i);
    array.append(s);
    mzComVariantC holder(array);
    EXPECT_TRUE(holder.isArray());
    mzComVariantArrayC back;
    EXPECT_EQ(holder.getVariantArray(back), 0u);
    EXPECT_EQ(back.count(), 2);
    EXPECT_EQ(back.at(1).asString().toUtf8(), "7");
    back.removeAt(0);
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(array.count(), 2) << "values, not references";
}

TEST(Variants, NumbersCompareExactlyAcrossKinds) {
    InstalledCore core;
    constexpr int64_t two53 = int64_t{1} << 53;
    struct Case {
        mzComVariantC a, b;
        bool equal;
    } cases[] = {
        {mzComVariantC(two53 + 1), mzComVariantC(two53), false},
        {mzComVariantC(INT64_MAX), mzComVariantC(INT64_MAX - 1), false},
        {mzComVariantC(INT64_MAX), mzComVariantC(0x1p63), false},
        {mzComVariantC(two53 + 1), mzComVariantC(0x1p53), false},
        {mzComVariantC(two53), mzComVariantC(0x1p53), true},
        {mzComVariantC(INT64_MIN), mzComVariantC(-0x1p63), true},
        {mzComVariantC(int64_t{42}), mzComVariantC(int32_t{42}), true},
        {mzComVariantC(int32_t{-7}), mzComVariantC(int64_t{-7}), true},
        {mzComVariantC(int32_t{42}), mzComVariantC(42.5), false},
        {mzComVariantC(int64_t{0}), mzComVariantC(-0.0), true},
        {mzComVariantC(int64_t{0}), mzComVariantC(std::nan("")), false},
        {mzComVariantC(2.5), mzComVariantC(2.5), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.a.valueText().toUtf8() << " " << c.b.valueText().toUtf8();
        EXPECT_EQ(c.b.equals(c.a), c.equal) << c.a.valueText().toUtf8() << " " << c.b.valueText().toUtf8();
    }
}

TEST(Variants, ObjectsAreHeldWithAReferenceAndReadAsDispatch) {
    InstalledCore core;
    wq5test::ScriptedObject* raw = nullptr;
    auto object = wq5test::Scripted([](const std::string&, uint32_t, const mzComVariantArrayC&,
                                       mzComVariantC&, mzComPtrT<mzIException>&) { return mzStatus{0}; },
                                    &raw);
    mzComVariantC v(object);
    EXPECT_TRUE(v.hasObject());
    EXPECT_TRUE(v.isDispatch());
    mzComPtrT<mzScriptSymbolRefI> symbol;
    EXPECT_EQ(v.getSymbol(symbol), 1u);
    object.release();
    mzComPtrT<mzIDispatch> held;
    EXPECT_EQ(v.getDispatch(held), 0u);
    EXPECT_EQ(held.get(), static_cast<mzIDispatch*>(raw));
    EXPECT_FALSE(mzComVariantC(int32_t{1}).hasObject());
}

TEST(NativeValues, AreRegisteredOnceAndTravelThroughDataStreams) {
    InstalledCore core;
    const uint32_t id = nativeTypeIdOf<matrixC4x4<double>>();
    EXPECT_NE(id, 0u);
    core.start();
    EXPECT_EQ(nativeTypeIdOf<matrixC4x4<double>>(), id);
    EXPECT_TRUE(core.stop().empty()) << "the id is kept in the descriptor";

    matrixC4x4<double> m{};
    for (int k = 0; k < 16; ++k)
        m.m[k / 4][k % 4] = k + 0.5;
    mzComVariantC v = mzComVariantC::fromNativeValue(id, &m);
    matrixC4x4<double> back{};
    EXPECT_EQ(v.toNativeValue(id, &back), 0u);
    EXPECT_EQ(back.m[3][2], 14.5);
    EXPECT_NE(v.toNativeValue(nativeTypeIdOf<vectorC3d<double>>(), &back), 0u);
    EXPECT_EQ(v.typeName().toUtf8(), "matrixC4x4<double>");

    mzComNativeTypeS* type = nativeTypeDescriptor(static_cast<const matrixC4x4<double>*>(nullptr));
    mzComDataStreamC stream;
    core.start();
    EXPECT_TRUE(type->write(&m, &stream));
    const Ops writes = core.stop();
    EXPECT_EQ(writes, Ops(16, "stream:22")) << "success without asking the stream";
    mzComDataStreamC reader = stream.reader();
    matrixC4x4<double> read{};
    core.start();
    EXPECT_TRUE(type->read(&read, &reader));
    Ops reads(16, "stream:21");
    reads.push_back("stream:23");
    EXPECT_EQ(core.stop(), reads);
    EXPECT_EQ(read.m[2][1], 9.5);
    EXPECT_FALSE(type->read(&read, &reader)) << "past the end the stream is bad";
}

// A round trip of the matrix through a variant with the id of the current core.
bool MatrixTravels(double value) {
    matrixC4x4<double> m{};
    m.m[3][2] = value;
    const uint32_t id = nativeTypeIdOf<matrixC4x4<double>>();
    matrixC4x4<double> back{};
    return mzComVariantC::fromNativeValue(id, &m).toNativeValue(id, &back) == 0u && back.m[3][2] == value;
}

TEST(NativeValues, EachCoreGivesItsOwnIdsAskedOnceWhileItServes) {
    InstalledCore first;
    const uint32_t matrixInFirst = nativeTypeIdOf<matrixC4x4<double>>();
    EXPECT_TRUE(MatrixTravels(1.5));
    {
        InstalledCore second;
        // The services resolved anew, as between two tests.
        platform::testing::ResetAll();
        const uint32_t vectorInSecond = nativeTypeIdOf<vectorC3d<double>>();
        EXPECT_EQ(vectorInSecond, matrixInFirst) << "a core numbers its types afresh";
        const uint32_t matrixInSecond = nativeTypeIdOf<matrixC4x4<double>>();
        EXPECT_NE(matrixInSecond, vectorInSecond);
        EXPECT_TRUE(MatrixTravels(2.5));
        second.start();
        EXPECT_EQ(nativeTypeIdOf<matrixC4x4<double>>(), matrixInSecond);
        EXPECT_EQ(nativeTypeIdOf<vectorC3d<double>>(), vectorInSecond);
        EXPECT_TRUE(second.stop().empty()) << "a known id costs no service call";
    }
    platform::testing::ResetAll();
    first.start();
    EXPECT_EQ(nativeTypeIdOf<matrixC4x4<double>>(), matrixInFirst) << "the first core keeps its id";
    EXPECT_EQ(first.stop(), (Ops{"variant:68", "variant:67"})) << "asked, then registered again";
    EXPECT_TRUE(MatrixTravels(3.5));
}

TEST(NativeValues, TheCoreGivesADescriptorOneIdWhateverIdItBrings) {
    InstalledCore core;
    // A descriptor of the test's own (the core keeps a pointer to it).
    static mzComNativeTypeS own = *nativeTypeDescriptor(static_cast<const matrixC4x4<double>*>(nullptr));
    const uint32_t matrixId = nativeTypeIdOf<matrixC4x4<double>>();
    mzIVariantService* service = getVariantService();
    own.typeId = 999;
    ASSERT_EQ(service->registerNativeType(&mzComGetEngine, &own), 0u);
    const uint32_t ownId = own.typeId;
    EXPECT_NE(ownId, 999u) << "an id this core never gave";
    EXPECT_NE(ownId, matrixId);
    mzComNativeTypeS* known = nullptr;
    ASSERT_EQ(service->nativeType(ownId, &known), 0u);
    EXPECT_EQ(known, &own);
    for (const uint32_t brought : {0u, matrixId, ownId}) {
        SCOPED_TRACE(brought);
        own.typeId = brought;
        ASSERT_EQ(service->registerNativeType(&mzComGetEngine, &own), 0u);
        EXPECT_EQ(own.typeId, ownId);
    }
    ASSERT_EQ(service->nativeType(matrixId, &known), 0u);
    EXPECT_EQ(known, nativeTypeDescriptor(static_cast<const matrixC4x4<double>*>(nullptr)));
}

TEST(NativeValues, ThreadsAskingAtOnceRegisterTheTypeOnce) {
    InstalledCore core;
    constexpr int kThreads = 8;
    std::atomic<int> waiting{kThreads};
    std::vector<uint32_t> ids(kThreads);
    core.start();
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                waiting.fetch_sub(1);
                while (waiting.load() > 0) {
                }
                for (int k = 0; k < 1000; ++k)
                    ids[t] = nativeTypeIdOf<matrixC4x4<double>>();
            });
    }
    const Ops ops = core.stop();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "variant:67"), 1);
    EXPECT_NE(ids[0], 0u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ids[0]), kThreads);
    EXPECT_TRUE(MatrixTravels(4.5));
}

TEST(DataStreams, ValuesComeBackInOrderAndAMismatchMakesTheStreamBad) {
    InstalledCore core;
    mzComDataStreamC stream;
    const double x = 1.25;
    stream.writeDouble(&x);
    mzComVariantC value("text");
    getDataStreamService()->writeVariant(stream.handle(), value.handle());
    mzComDataStreamC reader = stream.reader();
    double y = 0;
    EXPECT_EQ(reader.readDouble(&y), 0u);
    EXPECT_EQ(y, 1.25);
    mzComVariantC back;
    EXPECT_EQ(getDataStreamService()->readVariant(reader.handle(), back.handle()), 0u);
    EXPECT_EQ(back.asString().toUtf8(), "text");
    EXPECT_TRUE(reader.isGood());
    EXPECT_NE(reader.readDouble(&y), 0u);
    EXPECT_FALSE(reader.isGood());

    mzComBinaryC bytes("abc", 3);
    EXPECT_EQ(bytes.size(), 3u);
    mzComBinaryC copy(bytes);
    EXPECT_EQ(std::string(static_cast<const char*>(copy.data()), copy.size()), "abc");
}

TEST(DataStreams, TheArraysOfOneReadHoldABoundedNumberOfElementsTogether) {
    InstalledCore core;
    // [[a empties], [b empties]]: 2 + a + b elements in all.
    auto nested = [](size_t a, size_t b) {
        mzComVariantArrayC outer;
        for (size_t n : {a, b}) {
            mzComVariantArrayC inner;
            for (size_t k = 0; k < n; ++k)
                inner.append(mzComVariantC());
            outer.append(mzComVariantC(inner));
        }
        return mzComVariantC(outer);
    };
    constexpr size_t half = platform::catalog::core::kStreamMaxArrayElements / 2;
    struct Case {
        size_t a, b;
        bool read;
    } cases[] = {
        {half, half - 2, true}, {half, half - 1, false}, {2 * half, 0, false}, {2 * half - 2, 0, true}};
    for (const Case& c : cases) {
        mzComDataStreamC stream;
        getDataStreamService()->writeVariant(stream.handle(), nested(c.a, c.b).handle());
        mzComDataStreamC reader = stream.reader();
        mzComVariantC back;
        EXPECT_EQ(getDataStreamService()->readVariant(reader.handle(), back.handle()) == 0, c.read)
            << c.a << " " << c.b;
        EXPECT_EQ(reader.isGood(), c.read);
        mzComVariantArrayC items;
        if (c.read) {
            EXPECT_EQ(back.getVariantArray(items), 0u);
            EXPECT_EQ(items.count(), 2);
        }
    }
}

TEST(Variants, WithoutTheServicesTheFatalMessageShowsAndNothingIsCalled) {
    InstalledCore core(WQ5_TEST_CORE_STRINGS_ONLY);
    mzComVariantC v(int32_t{3});
    int32_t i = 9;
    EXPECT_EQ(v.toInt(i), 1u);
    EXPECT_EQ(i, 9);
    mzComDataStreamC stream;
    EXPECT_FALSE(stream.isGood());
    const auto calls = platform::testing::MessageBoxCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().text, "Error Load Service:getVariantService");
    EXPECT_EQ(calls.back().text, "Error Load Service:getDataStreamService");
}

} // namespace

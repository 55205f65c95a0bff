// The rows that fetch their arguments in another order than first to last: each argument is fetched
// in the row's order, the operation still receives them by position, and when every argument fails
// to convert the mismatch names the one fetched first.
#include "plugin/TviaCadXchg/bindings/thunks.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace wq5test {
namespace {

struct Receiver {
    std::vector<int32_t> fetched;
    std::vector<int32_t> received;
};

// An integer argument that notes the value it read.
Receiver* g_receiver = nullptr;
struct argNoted {
    using type = int32_t;
    static type read(proxyAutoTypeCastC& c, bool pass) {
        const int32_t value = c.toInt(pass);
        g_receiver->fetched.push_back(value);
        return value;
    }
};

int32_t Take2(Receiver& r, int32_t a, int32_t b) {
    r.received = {a, b};
    return 0;
}
int32_t Take3(Receiver& r, int32_t a, int32_t b, int32_t c) {
    r.received = {a, b, c};
    return 0;
}
int32_t Take4(Receiver& r, int32_t a, int32_t b, int32_t c, int32_t d) {
    r.received = {a, b, c, d};
    return 0;
}

template <class Order> proxyThunkF Thunk2() {
    return &thunkOrderedT<&Take2, Order, argNoted, argNoted>::thunk;
}
template <class Order> proxyThunkF Thunk3() {
    return &thunkOrderedT<&Take3, Order, argNoted, argNoted, argNoted>::thunk;
}
template <class Order> proxyThunkF Thunk4() {
    return &thunkOrderedT<&Take4, Order, argNoted, argNoted, argNoted, argNoted>::thunk;
}

struct OrderCase {
    const char* row;
    proxyThunkF thunk;
    std::vector<int32_t> order;
};

TEST(FetchOrders, EachRowFetchesInItsOrderAndTheOperationReceivesTheArgumentsByPosition) {
    InstalledCore core;
    using M = modelRepresentationFetch;
    const std::vector<OrderCase> cases = {
        {"CreateGroup", Thunk2<M::CreateGroup>(), {1, 0}},
        {"ExportToFile", Thunk3<M::ExportToFile>(), {2, 1, 0}},
        {"ExportToFiles", Thunk3<M::ExportToFiles>(), {2, 1, 0}},
        {"CreateAbsoluteCsys", Thunk2<M::CreateAbsoluteCsys>(), {1, 0}},
        {"CreateAbsolutePlane", Thunk2<M::CreateAbsolutePlane>(), {1, 0}},
        {"CreateAbsoluteAxis", Thunk3<M::CreateAbsoluteAxis>(), {2, 1, 0}},
        {"CreateCsysOffsetPlane", Thunk4<M::CreateCsysOffsetPlane>(), {1, 0, 3, 2}},
        {"CreateCsysOffsetMetaFeatures", Thunk2<M::CreateCsysOffsetMetaFeatures>(), {1, 0}},
        {"SearchComponents", Thunk4<M::SearchComponents>(), {3, 1, 0, 2}},
        {"EvaluateNextWorkflowItem", Thunk3<selectionWorkflowFetch::EvaluateNextWorkflowItem>(), {2, 1, 0}},
        {"AddSubscription", Thunk2<eventFetch::AddSubscription>(), {1, 0}},
        {"RegisterEvent", Thunk2<eventManagerFetch::RegisterEvent>(), {1, 0}},
        {"first to last", Thunk3<std::make_index_sequence<3>>(), {0, 1, 2}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.row);
        const auto count = static_cast<int32_t>(c.order.size());
        // Argument i holds the number i.
        mzComVariantArrayC numbers;
        for (int32_t i = 0; i < count; ++i)
            numbers.append(mzComVariantC(i));
        Receiver receiver;
        g_receiver = &receiver;
        proxyArgumentListC list(numbers);
        proxyAutoTypeCastC result;
        proxySignatureT signature = nullptr;
        c.thunk(&receiver, list, result, signature, false);
        EXPECT_EQ(receiver.fetched, c.order);
        std::vector<int32_t> positions(c.order.size());
        for (int32_t i = 0; i < count; ++i)
            positions[static_cast<size_t>(i)] = i;
        EXPECT_EQ(receiver.received, positions);

        // No argument converts: the first fetched is the one the mismatch names.
        mzComVariantArrayC texts;
        for (int32_t i = 0; i < count; ++i)
            texts.append(mzComVariantC("x"));
        Receiver refused;
        g_receiver = &refused;
        proxyArgumentListC bad(texts);
        EXPECT_THROW(c.thunk(&refused, bad, result, signature, true), proxyAutoTypeCastExceptionC);
        EXPECT_EQ(bad.currentIndex(), c.order.front());
        EXPECT_TRUE(refused.received.empty());
    }
    g_receiver = nullptr;
}

} // namespace
} // namespace wq5test

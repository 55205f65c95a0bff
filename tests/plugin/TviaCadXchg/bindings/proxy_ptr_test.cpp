// The counted proxy pointer: a derived proxy taken as its base holds a reference of its own, and
// threads that assign and reset one pointer at once leave every count as it was.
#include "plugin/TviaCore/loader/proxy_ptr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace wq5test {
namespace {

struct Counted {
    virtual ~Counted() = default;
    void addRef() { count.fetch_add(1); }
    void release() { count.fetch_sub(1); }
    std::atomic<int> count{0};
};
struct DerivedCounted : Counted {};

TEST(ProxyPointer, ADerivedProxyTakenAsItsBaseHoldsAReferenceOfItsOwn) {
    DerivedCounted object;
    {
        const ProxyPtrT<DerivedCounted> derived(&object);
        EXPECT_EQ(object.count, 1);
        const ProxyPtrT<Counted> base(derived);
        EXPECT_EQ(base.get(), &object);
        EXPECT_EQ(object.count, 2);
        ProxyPtrT<Counted> assigned;
        assigned = ProxyPtrT<Counted>(derived);
        EXPECT_EQ(object.count, 3);
    }
    EXPECT_EQ(object.count, 0);
    const ProxyPtrT<Counted> none{ProxyPtrT<DerivedCounted>()};
    EXPECT_FALSE(none);
}

TEST(ProxyPointer, ConcurrentAssignmentsAndResetsOfOnePointerKeepEveryCount) {
    Counted a;
    Counted b;
    ProxyPtrT<Counted> shared;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 20000; ++i) {
                switch ((i + t) % 3) {
                case 0:
                    shared = &a;
                    break;
                case 1:
                    shared = &b;
                    break;
                default:
                    shared.release();
                    break;
                }
            }
        });
    }
    go.store(true);
    for (std::thread& thread : threads)
        thread.join();
    Counted* last = shared.get();
    EXPECT_TRUE(last == nullptr || last == &a || last == &b);
    EXPECT_EQ(a.count + b.count, last ? 1 : 0);
    shared.release();
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(b.count, 0);
}

} // namespace
} // namespace wq5test

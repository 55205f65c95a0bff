// Paged arrays: pages of 8 that never move, a page table of 8 bytes per page, copies with
// count / 8 + 1 pages, elements constructed and destroyed page by page, and proxy elements that
// count their references.
#include "plugin/TviaCore/loader/proxy_ptr.h"
#include "plugin/TviaMetaApi/common/pagemem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the live instances, so that a test sees every element of every page destroyed.
struct Counted {
    static inline int live = 0;
    int value = 0;
    Counted() { ++live; }
    Counted(const Counted& o) : value(o.value) { ++live; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
};

TEST(PageMem, GrowsOnePageEveryEightElements) {
    struct Case {
        int pushes;
        int64_t pages;
    } cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}, {100, 13}};
    for (const auto& c : cases) {
        pageMemC<int> a;
        for (int i = 0; i < c.pushes; ++i)
            a.push(i * 3);
        EXPECT_EQ(a.count(), c.pushes);
        EXPECT_EQ(a.pageCount(), c.pages) << c.pushes;
        EXPECT_EQ(a.tableSize(), 8 * c.pages);
        for (int i = 0; i < c.pushes; ++i)
            ASSERT_EQ(a.at(i), i * 3);
    }
}

TEST(PageMem, ResizeAddsPagesUpToCountOverEightPlusOneAndNeverRemoves) {
    struct Case {
        int64_t n;
        int64_t pages;
    } cases[] = {{0, 0}, {1, 1}, {7, 1}, {8, 2}, {15, 2}, {16, 3}};
    for (const auto& c : cases) {
        pageMemC<int> a;
        a.resize(c.n);
        EXPECT_EQ(a.count(), c.n);
        EXPECT_EQ(a.pageCount(), c.pages) << c.n;
    }
    pageMemC<int> a;
    a.resize(40);
    a.resize(3);
    EXPECT_EQ(a.count(), 3);
    EXPECT_EQ(a.pageCount(), 6);
}

TEST(PageMem, CopiesHaveCountOverEightPlusOnePagesAndAssignmentReusesPages) {
    pageMemC<std::string> source;
    for (int i = 0; i < 16; ++i)
        source.push(std::to_string(i));
    const pageMemC<std::string> copy(source);
    EXPECT_EQ(copy.pageCount(), 3);
    ASSERT_EQ(copy.count(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(copy.at(i), std::to_string(i));

    const pageMemC<std::string> empty;
    const pageMemC<std::string> emptyCopy(empty);
    EXPECT_FALSE(emptyCopy.hasPageTable());
    EXPECT_EQ(emptyCopy.pageCount(), 0);

    pageMemC<std::string> target;
    for (int i = 0; i < 40; ++i)
        target.push("x");
    target = source;
    EXPECT_EQ(target.count(), 16);
    EXPECT_EQ(target.pageCount(), 5); // the five pages it had
    EXPECT_EQ(target.at(15), "15");
    target = target;
    EXPECT_EQ(target.at(3), "3");
}

TEST(PageMem, ElementsNeverMove) {
    pageMemC<std::string> a;
    std::string& first = a.push();
    first = "kept";
    const std::string* address = &first;
    for (int i = 0; i < 100; ++i)
        a.push(std::string(40, 'a' + i % 26));
    EXPECT_EQ(&a.at(0), address);
    EXPECT_EQ(a.at(0), "kept");
}

TEST(PageMem, EveryElementOfEveryPageIsConstructedAndDestroyed) {
    Counted::live = 0;
    {
        pageMemC<Counted> a;
        for (int i = 0; i < 9; ++i)
            a.push().value = i;
        EXPECT_EQ(Counted::live, 16); // two full pages, beyond the count too
        pageMemC<Counted> b(a);
        EXPECT_EQ(Counted::live, 32);
        EXPECT_EQ(b.at(8).value, 8);
        b.clear();
        EXPECT_EQ(Counted::live, 16);
        EXPECT_EQ(b.count(), 9); // clear keeps the count: the array is only assigned to now
        EXPECT_FALSE(b.hasPageTable());
        b = a;
        EXPECT_EQ(b.at(8).value, 8);
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(PageMem, ListOperationsOfThe2dModelKeepThePages) {
    pageMemC<int> a;
    for (int i = 0; i < 9; ++i)
        a.push(i);
    a.dropLast(20);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.pageCount(), 2);
    for (int i = 0; i < 5; ++i)
        a.push(i);
    a.dropLast(2);
    EXPECT_EQ(a.count(), 3);
    a.append(a);
    ASSERT_EQ(a.count(), 6);
    EXPECT_EQ(a.at(5), 2);
    a.dropAll();
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.pageCount(), 2);
}

TEST(PageMem, APushAfterClearStaysInsideItsTable) {
    pageMemC<int> a;
    for (int i = 0; i < 20; ++i)
        a.push(i);
    a.clear();
    a.push(7); // count 20 kept: pages are added up to element 20
    EXPECT_EQ(a.count(), 21);
    EXPECT_EQ(a.at(20), 7);
    EXPECT_EQ(a.pageCount(), 3);
}

// A proxy that counts its references.
struct CountedProxy {
    int references = 0;
    void addRef() { ++references; }
    void release() { --references; }
};

TEST(PageMem, ACopyOfProxyPointersAddsOneReferenceEachAndItsEndReleasesThem) {
    CountedProxy proxies[9];
    pageMemC<ProxyPtrT<CountedProxy>> list;
    for (auto& p : proxies)
        list.push(ProxyPtrT<CountedProxy>(&p));
    for (const auto& p : proxies)
        ASSERT_EQ(p.references, 1);
    {
        const pageMemC<ProxyPtrT<CountedProxy>> copy(list);
        EXPECT_EQ(copy.pageCount(), 2);
        EXPECT_EQ(copy.count(), 9);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(proxies[i].references, 2) << i;
            EXPECT_EQ(copy[i].get(), &proxies[i]);
        }
    }
    for (const auto& p : proxies)
        EXPECT_EQ(p.references, 1);
    // Assigning an element releases the old proxy and keeps the new one once.
    list[0] = list[1];
    EXPECT_EQ(proxies[0].references, 0);
    EXPECT_EQ(proxies[1].references, 2);
    list[1] = list[1];
    EXPECT_EQ(proxies[1].references, 2);
}

} // namespace

// The list view history on its own: entries, steps between the stacks and what a step must not
// record.
#include "framework/controls/browser/hlv_history.h"
#include "tests/framework/views/browser/browser_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hierarchy::CHierNodeBase;

// A view that shows one folder at a time and navigates where the history tells it.
class View : public CHLVHistoryView {
public:
    CHierNodeBase* GetSelectedNode() override { return selected; }
    CHierNodeBase* GetCurrentNode() override { return shown; }
    int NavigateFromHistory(CHierNodeBase* folder) override {
        trips.push_back(folder);
        // The navigation shows the folder, and showing records as the list view does.
        if (history) history->Record(true, folder, false, nullptr);
        shown = folder;
        return 1;
    }
    void Go(CHierNodeBase* folder) {
        history->Record(true, folder, false, nullptr);
        shown = folder;
    }
    CHierNodeBase* selected = nullptr;
    CHierNodeBase* shown = nullptr;
    CHLVHistory* history = nullptr;
    std::vector<CHierNodeBase*> trips;
};

class History : public browsertest::BrowserTest {
protected:
    History() {
        Build();
        view_.history = &history_;
    }
    View view_;
    CHLVHistory history_{&view_};
};

TEST_F(History, SteppingWithAnEmptyStackChangesNothing) {
    history_.Back();
    history_.Forward();
    EXPECT_TRUE(view_.trips.empty());
    EXPECT_EQ(history_.BackCount(), 0u);
    EXPECT_EQ(history_.ForwardCount(), 0u);
    EXPECT_FALSE(history_.IsNavigating());
}

TEST_F(History, RecordingNeedsANodeAndNotifyAndEmptiesTheForwardStack) {
    CHierNodeBase* a = Find("A");
    CHierNodeBase* c = Find("c");
    history_.Record(false, a, false, nullptr);
    history_.Record(true, nullptr, false, nullptr);
    EXPECT_EQ(history_.BackCount(), 0u);

    view_.selected = Find("A/A1");
    view_.Go(a);
    ASSERT_EQ(history_.BackCount(), 1u);
    const CHLVHistoryEntry& entry = history_.BackStack().back();
    EXPECT_TRUE(entry.valid);
    EXPECT_EQ(entry.focusNode.Get(), Find("A/A1"));
    EXPECT_EQ(entry.shownNode.Get(), nullptr); // nothing was shown before
    EXPECT_EQ(entry.targetNode.Get(), a);

    view_.Go(c);
    history_.Back();
    EXPECT_EQ(history_.ForwardCount(), 1u);
    view_.Go(Find("b"));
    EXPECT_EQ(history_.ForwardCount(), 0u);
}

TEST_F(History, BackThenForwardComesBackAndAStepIsNotRecorded) {
    CHierNodeBase* a = Find("A");
    CHierNodeBase* c = Find("c");
    view_.Go(a);
    view_.Go(c);
    view_.selected = Find("c/c1");
    ASSERT_EQ(history_.BackCount(), 2u);

    history_.Back();
    ASSERT_EQ(view_.trips.size(), 1u);
    EXPECT_EQ(view_.trips[0], a);
    // The step's own navigation recorded nothing.
    EXPECT_EQ(history_.BackCount(), 1u);
    ASSERT_EQ(history_.ForwardCount(), 1u);
    // The moved entry now remembers where the view was at the step.
    EXPECT_EQ(history_.ForwardStack().back().shownNode.Get(), c);
    EXPECT_EQ(history_.ForwardStack().back().focusNode.Get(), Find("c/c1"));

    history_.Forward();
    EXPECT_EQ(view_.trips.back(), c);
    EXPECT_EQ(view_.shown, c);
    EXPECT_EQ(history_.BackCount(), 2u);
    EXPECT_EQ(history_.ForwardCount(), 0u);
    EXPECT_EQ(history_.BackStack().back().shownNode.Get(), a);
}

TEST_F(History, EntriesHoldTheirNodes) {
    hierarchy::CRef<CHierNodeBase> loose(
        new CHierNodeBase(tree_.Get(), nullptr, new browsertest::Data(store_, "x", false)));
    CHierNodeBase* raw = loose.Get();
    view_.Go(raw);
    loose.Reset(); // the entry's reference keeps the node
    EXPECT_EQ(history_.BackStack().back().targetNode.Get(), raw);
    EXPECT_EQ(history_.BackStack().back().targetNode->GetData()->GetName(), CString("x"));
}

} // namespace

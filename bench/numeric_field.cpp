// One keystroke in a float field, without painting: the edit control's insertion, the change
// notice reflected to the field, and the commit timer set again; and the timer's settled test,
// which evaluates the text once per pause.
#include "framework/controls/numeric_edit.h"
#include "framework/expr/scope.h"
#include "platform/comctl32/commctrl.h"
#include "platform/mfc/wnd.h"

#include <benchmark/benchmark.h>

namespace {

struct FieldWindow {
    CWnd parent;
    float value = 12.5f;
    CQFFloatEdit field{&value, 2};
    CQBScope* scope = CreateExpressionScope();

    FieldWindow() {
        InitCommonControls();
        parent.CreateEx(0, nullptr, "Bench", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr);
        field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 32), &parent, 1001);
        field.SetAutoDelete(false);
        scope->AddDouble("W", 2.0);
        field.SetScope(scope);
        field.SetValue(12.5, false);
        field.SetFocus();
        field.SetSel(4, 4);
    }
    ~FieldWindow() {
        parent.DestroyWindow();
        scope->Release();
    }
};

// A digit typed and taken back: two keystrokes per iteration.
void BM_FloatFieldKeystroke(benchmark::State& state) {
    FieldWindow w;
    for (auto _ : state) {
        w.field.SendMessage(WM_CHAR, '7', 1);
        w.field.SendMessage(WM_CHAR, VK_BACK, 1);
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_FloatFieldKeystroke);

void BM_FloatFieldSettledTest(benchmark::State& state) {
    FieldWindow w;
    w.field.SetWindowText("2*(3+4.5)/W");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.field.IsReadyToCommit());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatFieldSettledTest);

} // namespace

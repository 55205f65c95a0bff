// The dialog arrangement of a main frame with 50 floaters of 4 dialogs each (200 pages): the block
// written and read back (at most 1 ms), written from the windows, and applied to the windows
// (at most 50 ms), alternating between two arrangements that move every dialog to another floater.
#include "bench/framework_bench_app.h"
#include "framework/dialogs/arrangement_block.h"
#include "framework/dialogs/multi_dialog_container.h"
#include "platform/mfc/mdi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kFloaters = 50;
constexpr int kPerFloater = 4;

QFArrangement Arrangement() {
    QFArrangement a;
    QFArrangeContainer docked;
    docked.place[0] = 260;
    a.containers.push_back(docked);
    for (int f = 0; f < kFloaters; ++f) {
        QFArrangeContainer floater;
        floater.title = "Floater " + std::to_string(f);
        floater.place[0] = 100 + f;
        floater.place[1] = 100 + f;
        floater.place[2] = 400 + f;
        floater.place[3] = 500 + f;
        for (int p = 0; p < kPerFloater; ++p)
            floater.bands.push_back(QFArrangeBand{true, -1, {{((f + 1) << 16) | (p + 1), 80, -1}}});
        a.containers.push_back(std::move(floater));
    }
    return a;
}

void BM_ArrangementBlockWriteRead(benchmark::State& state) {
    const QFArrangement a = Arrangement();
    for (auto _ : state) {
        const std::vector<uint8_t> block = WriteArrangementBlock(a);
        QFArrangement back;
        benchmark::DoNotOptimize(ReadArrangementBlock(block.data(), block.size(), &back));
    }
}
BENCHMARK(BM_ArrangementBlockWriteRead)->Unit(benchmark::kMicrosecond);

// A frame whose floaters hold 200 static windows as dialogs.
struct Frame {
    CMDIFrameWnd* frame = new CMDIFrameWnd;
    std::unique_ptr<CQFMultiDlgContainer> multi = std::make_unique<CQFMultiDlgContainer>(2090);
    std::vector<uint8_t> blocks[2];

    Frame() {
        framework_bench::App("arrangement");
        frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 900));
        AfxGetApp()->m_pMainWnd = frame;
        multi->Create(frame, 2090, 0x56000000);
        multi->SetDropTargetMode(2);
        for (int f = 0; f < kFloaters; ++f)
            for (int p = 0; p < kPerFloater; ++p) {
                auto* page = new CWnd;
                page->CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 80, frame->m_hWnd, nullptr);
                int placement = CQFMultiDlgContainer::kFloater;
                multi->AddDialog(((f + 1) << 16) | (p + 1), page, 0, &placement, 0);
            }
        blocks[0] = Save();
        // The second arrangement moves every floater's dialogs on to the next floater.
        QFArrangement moved;
        ReadArrangementBlock(blocks[0].data(), blocks[0].size(), &moved);
        const size_t first = moved.FirstFloater();
        std::vector<QFArrangeBand> keep = moved.containers[first].bands;
        for (size_t c = first; c + 1 < moved.containers.size(); ++c)
            moved.containers[c].bands = moved.containers[c + 1].bands;
        moved.containers.back().bands = keep;
        blocks[1] = WriteArrangementBlock(moved);
    }
    ~Frame() {
        multi.reset();
        AfxGetApp()->m_pMainWnd = nullptr;
        frame->DestroyWindow();
    }
    std::vector<uint8_t> Save() {
        uint8_t* block = nullptr;
        size_t size = 0;
        multi->SaveArrangement(&block, &size);
        std::vector<uint8_t> bytes(block, block + size);
        delete[] block;
        return bytes;
    }
};

void BM_SaveArrangement(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        uint8_t* block = nullptr;
        size_t size = 0;
        f.multi->SaveArrangement(&block, &size);
        delete[] block;
    }
    state.counters["floaters"] = static_cast<double>(f.multi->Floaters().size());
}
BENCHMARK(BM_SaveArrangement)->Unit(benchmark::kMicrosecond);

void BM_RestoreArrangement(benchmark::State& state) {
    Frame f;
    size_t next = 1;
    int refused = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& block = f.blocks[next];
        refused += f.multi->RestoreArrangement(block.data(), block.size(), false) ? 0 : 1;
        next ^= 1;
    }
    state.counters["floaters"] = static_cast<double>(f.multi->Floaters().size());
    state.counters["pages"] = static_cast<double>(f.multi->Floaters()[0]->Container().GetPageCount());
    state.counters["refused"] = refused;
}
BENCHMARK(BM_RestoreArrangement)->Unit(benchmark::kMillisecond);

} // namespace

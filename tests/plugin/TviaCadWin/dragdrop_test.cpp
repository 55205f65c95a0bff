// Drag and drop of the plug-in: the file list dragged out (byte for byte), the drop source's key
// rules, the data object and its enumerator, the drop handler in front of the host's own target,
// and the cursor tracker.
#include "platform/com/com_ptr.h"
#include "platform/com/hglobal.h"
#include "platform/com/object.h"
#include "platform/testing/seams.h"
#include "plugin/TviaCadWin/TviaCadWin.h"
#include "plugin/TviaCadWin/TviaCadWinDragDrop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace TviaCadWin;
using platform::testing::DragStep;

// The drop target the host had: records every call and accepts copies.
class HostTarget final : public platform::com::Object<IDropTarget> {
public:
    std::vector<std::string> calls;
    std::vector<uint8_t> dropped; // the CF_HDROP bytes of the last drop
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        calls.push_back("enter");
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        calls.push_back("over");
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        calls.push_back("leave");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        calls.push_back("drop");
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (data && data->GetData(&format, &medium) == S_OK) {
            const auto* bytes = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
            dropped.assign(bytes, bytes + GlobalSize(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
};

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "TviaCadWinTest";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "TviaCadWinTest", "cad", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window_);
        host_ = new HostTarget;
    }
    void TearDown() override {
        RevokeDragDrop(window_);
        DestroyWindow(window_);
        host_->Release();
    }
    HWND window_ = nullptr;
    HostTarget* host_ = nullptr;
};

// --- Dragging out

std::vector<uint8_t> FileListFixture() {
    // DROPFILES: pFiles 20, pt (0, 0), fNC 0, fWide 1; "C:\a.txt" in UTF-16; NUL NUL.
    std::vector<uint8_t> bytes = {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (char c : std::string("C:\\a.txt")) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    bytes.insert(bytes.end(), 4, 0);
    return bytes;
}

TEST_F(Window, DraggingAFileOutDropsItsFileListOnTheSecondPollWithTheButtonDown) {
    ASSERT_EQ(RegisterDragDrop(window_, host_), S_OK);
    const long locks = moduleLockCount().load();
    platform::testing::ScriptDrag({{150, 150, 0}, {150, 150, MK_LBUTTON}, {150, 150, MK_LBUTTON}});
    EXPECT_EQ(drag_file_out(mzComStringC("C:\\a.txt")), 1);
    EXPECT_EQ(host_->calls, (std::vector<std::string>{"enter", "over", "drop"}));
    EXPECT_EQ(host_->dropped.size(), 40u);
    EXPECT_EQ(host_->dropped, FileListFixture());
    EXPECT_EQ(moduleLockCount().load(), locks) << "the data object and the source are gone";
}

TEST_F(Window, TheRightButtonOrEscapeCancelsTheDragOut) {
    ASSERT_EQ(RegisterDragDrop(window_, host_), S_OK);
    const std::vector<DragStep> cancels[] = {
        {{150, 150, MK_LBUTTON}, {150, 150, MK_LBUTTON | MK_RBUTTON}},
        {{150, 150, MK_LBUTTON}, {150, 150, MK_LBUTTON, true}},
        {{150, 150, 0}, {150, 150, 0}}, // runs out of steps without a drop
    };
    for (const auto& steps : cancels) {
        host_->calls.clear();
        platform::testing::ScriptDrag(steps);
        EXPECT_EQ(drag_file_out(mzComStringC("C:\\a.txt")), 0);
        EXPECT_EQ(std::count(host_->calls.begin(), host_->calls.end(), "drop"), 0);
    }
}

TEST(DropSource, KeyStatesGiveTheAnswersOfTheDragRules) {
    const struct {
        BOOL escape;
        DWORD keys;
        HRESULT answer;
    } polls[] = {
        {FALSE, 0, S_OK},                                // button up: keep dragging
        {FALSE, MK_LBUTTON, S_OK},                       // first poll with the button down
        {FALSE, 0, S_OK},                                // up again: the count stays
        {FALSE, MK_LBUTTON | MK_SHIFT, DRAGDROP_S_DROP}, // second one drops
        {FALSE, MK_LBUTTON, S_OK},                       // counted afresh
        {FALSE, MK_RBUTTON, DRAGDROP_S_CANCEL},
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
    };
    auto* source = new DropSource;
    source->AddRef();
    for (const auto& p : polls)
        EXPECT_EQ(source->QueryContinueDrag(p.escape, p.keys), p.answer) << p.keys;
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    void* other = nullptr;
    EXPECT_EQ(source->QueryInterface(IID_IDataObject, &other), E_NOINTERFACE);
    EXPECT_EQ(source->Release(), 0u);
}

// The data object offering "C:\a.txt" and an enumerator of the formats 1, 2, 3, fresh for each case.
struct Offer {
    Offer() {
        data->AddRef();
        data->addFormat(FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        block = makeFileListBlock(mzComStringC("C:\\a.txt"));
        data->set_hglobal(block);
        formats->AddRef();
        std::vector<FORMATETC> three;
        for (CLIPFORMAT f : {CLIPFORMAT{1}, CLIPFORMAT{2}, CLIPFORMAT{3}})
            three.push_back(FORMATETC{f, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        formats->init(three);
    }
    ~Offer() {
        data->Release();
        formats->Release();
    }
    // The record the enumerator hands out next (0 at the end).
    CLIPFORMAT NextFormat() {
        FORMATETC f{};
        return formats->Next(1, &f, nullptr) == S_OK ? f.cfFormat : 0;
    }
    DataObject* data = new DataObject;
    EnumFORMATETC* formats = new EnumFORMATETC;
    HGLOBAL block = nullptr;
};

TEST(DataTransfer, TheEnumeratorAndTheDataObjectAnswerAsTheirRulesSay) {
    using Check = std::function<std::string(Offer&)>; // what else the case saw, "" when as expected
    auto get = [](CLIPFORMAT format, DWORD tymed) {
        return [=](Offer& o) {
            FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, tymed};
            STGMEDIUM m{};
            const HRESULT hr = o.data->GetData(&f, &m);
            std::string seen;
            if (hr == S_OK) {
                if (m.hGlobal == o.block || m.pUnkForRelease || GlobalSize(m.hGlobal) != 40)
                    seen = "not a copy of 40";
                ReleaseStgMedium(&m);
            }
            return std::to_string(hr) + seen;
        };
    };
    auto query = [](CLIPFORMAT format) {
        return [=](Offer& o) {
            FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            return std::to_string(o.data->QueryGetData(&f));
        };
    };
    // Next from the position after `skipped` records, with or without the fetched count.
    auto next = [](ULONG skipped, ULONG count, bool withFetched) {
        return [=](Offer& o) {
            for (ULONG i = 0; i < skipped; ++i)
                o.NextFormat();
            FORMATETC out[3]{};
            ULONG fetched = 99;
            const HRESULT hr = o.formats->Next(count, out, withFetched ? &fetched : nullptr);
            return std::to_string(hr) + " first " + std::to_string(out[0].cfFormat) +
                   (withFetched ? " fetched " + std::to_string(fetched) : "");
        };
    };
    // Skip from 0, then the record handed out next shows where the position stands.
    auto skip = [](ULONG count) {
        return [=](Offer& o) {
            const HRESULT hr = o.formats->Skip(count);
            return std::to_string(hr) + " then " + std::to_string(o.NextFormat());
        };
    };
    const std::string ok = std::to_string(S_OK), no = std::to_string(S_FALSE);
    const struct {
        const char* title;
        Check run;
        std::string seen;
    } cases[] = {
        {"GetData of CF_HDROP", get(CF_HDROP, TYMED_HGLOBAL), ok},
        {"GetData without global memory", get(CF_HDROP, TYMED_ISTREAM), std::to_string(DV_E_TYMED)},
        {"GetData of another format", get(CF_TEXT, TYMED_HGLOBAL), std::to_string(DV_E_FORMATETC)},
        {"QueryGetData of CF_HDROP", query(CF_HDROP), ok},
        {"QueryGetData of another format", query(CF_TEXT), std::to_string(E_NOTIMPL)},
        {"the other members",
         [](Offer& o) {
             return std::to_string(o.data->GetDataHere(nullptr, nullptr)) + " " +
                    std::to_string(o.data->SetData(nullptr, nullptr, FALSE)) + " " +
                    std::to_string(o.data->DUnadvise(0));
         },
         std::to_string(E_NOTIMPL) + " " + std::to_string(E_NOTIMPL) + " " + std::to_string(E_NOTIMPL)},
        {"EnumFormatEtc without out pointer",
         [](Offer& o) { return std::to_string(o.data->EnumFormatEtc(DATADIR_GET, nullptr)); },
         std::to_string(E_POINTER)},
        {"EnumFormatEtc to set",
         [](Offer& o) {
             IEnumFORMATETC* e = reinterpret_cast<IEnumFORMATETC*>(0x1);
             const HRESULT hr = o.data->EnumFormatEtc(DATADIR_SET, &e);
             return std::to_string(hr) + (e ? " not emptied" : "");
         },
         std::to_string(E_NOTIMPL)},
        {"EnumFormatEtc to get",
         [](Offer& o) {
             IEnumFORMATETC* e = nullptr;
             const HRESULT hr = o.data->EnumFormatEtc(DATADIR_GET, &e);
             FORMATETC f{};
             const HRESULT first = e->Next(1, &f, nullptr);
             e->Release();
             return std::to_string(hr) + " " + std::to_string(first) + " " + std::to_string(f.cfFormat);
         },
         ok + " " + ok + " " + std::to_string(CF_HDROP)},
        {"Next, count 2 without fetched pointer", next(0, 2, false), no + " first 0"},
        {"Next, count 1 without fetched pointer", next(0, 1, false), ok + " first 1"},
        {"Next, count 0", next(0, 0, true), no + " first 0 fetched 0"},
        {"Next, two of three", next(0, 2, true), ok + " first 1 fetched 2"},
        {"Next, two with one left", next(2, 2, true), no + " first 3 fetched 1"},
        {"Next at the end", next(3, 1, true), no + " first 0 fetched 0"},
        {"Skip 2 of 3", skip(2), ok + " then 3"},
        {"Skip exactly to the end", skip(3), no + " then 1"},
        {"Reset",
         [](Offer& o) {
             o.NextFormat();
             o.NextFormat();
             const HRESULT hr = o.formats->Reset();
             return std::to_string(hr) + " then " + std::to_string(o.NextFormat());
         },
         ok + " then 1"},
        {"Clone keeps the position",
         [](Offer& o) {
             o.NextFormat();
             IEnumFORMATETC* copy = nullptr;
             const HRESULT none = o.formats->Clone(nullptr);
             const HRESULT hr = o.formats->Clone(&copy);
             FORMATETC f{};
             copy->Next(1, &f, nullptr);
             copy->Release();
             return std::to_string(none) + " " + std::to_string(hr) + " then " + std::to_string(f.cfFormat) +
                    " and here " + std::to_string(o.NextFormat());
         },
         std::to_string(E_POINTER) + " " + ok + " then 2 and here 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const long locks = moduleLockCount().load();
        HGLOBAL block = nullptr;
        {
            Offer offer;
            block = offer.block;
            EXPECT_EQ(c.run(offer), c.seen);
        }
        EXPECT_EQ(GlobalFlags(block), GMEM_INVALID_HANDLE) << "the block goes with the data object";
        EXPECT_EQ(moduleLockCount().load(), locks) << "every object went";
    }
}

// --- Dropping in

// A data object that offers the named formats: each GetData hands out a fresh block of the format's
// name, released through a counting object when `owned` says so.
class OfferingData final : public platform::com::Object<IDataObject> {
public:
    std::vector<std::u16string> offered;
    bool fail = false;
    int releases = 0;
    std::vector<HGLOBAL> handed;
    // Counts its final release.
    class Releaser final : public IUnknown {
    public:
        explicit Releaser(int* count) : count_(count) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
        ULONG STDMETHODCALLTYPE Release() override {
            if (--refs_ != 0) return refs_;
            ++*count_;
            delete this;
            return 0;
        }

    private:
        virtual ~Releaser() = default;
        int* count_;
        ULONG refs_ = 1;
    };
    bool withReleaser = false;

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
        if (fail || !Offers(f->cfFormat)) return DV_E_FORMATETC;
        const std::string text = "data of " + std::to_string(f->cfFormat);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size());
        std::memcpy(GlobalLock(block), text.data(), text.size());
        GlobalUnlock(block);
        handed.push_back(block);
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = block;
        m->pUnkForRelease = withReleaser ? new Releaser(&releases) : nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
        return Offers(f->cfFormat) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    bool Offers(CLIPFORMAT format) const {
        for (const auto& name : offered)
            if (RegisterClipboardFormatW(name.c_str()) == format) return true;
        return false;
    }
};

class recordingHandlerC final : public TviaDropHandlerC {
public:
    using TviaDropHandlerC::TviaDropHandlerC;
    bool onDrop(const mzComStringC& format, const void* data, size_t size) override {
        drops.push_back(format.toUtf8() + ":" +
                        (data ? std::string(static_cast<const char*>(data), size) : std::string("null")));
        return answer;
    }
    std::vector<std::string> drops;
    bool answer = true;
};

// A target that answers only IUnknown: nobody can take its registration over.
class StubbornTarget final : public IDropTarget {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        *ppv = riid == IID_IUnknown ? static_cast<IUnknown*>(this) : nullptr;
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        if (--refs_ == 0) {
            delete this;
            return 0;
        }
        return refs_;
    }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }

private:
    virtual ~StubbornTarget() = default;
    ULONG refs_ = 1;
};

IDropTarget* RegisteredTarget(HWND window) {
    return static_cast<IDropTarget*>(GetPropA(window, "OleDropTargetInterface"));
}

TEST_F(Window, TheFirstRegisteredFormatOfferedIsChosenAndDroppedWithItsSize) {
    ASSERT_EQ(RegisterDragDrop(window_, host_), S_OK);
    recordingHandlerC handler(window_);
    EXPECT_TRUE(handler.registerFormatHandler(mzComStringC("F1")));
    EXPECT_TRUE(handler.registerFormatHandler(mzComStringC("F2")));
    EXPECT_FALSE(handler.registerFormatHandler(mzComStringC("F1")));
    EXPECT_TRUE(handler.registerFormatHandler(mzComStringC("f1"))) << "names compare with case";
    ASSERT_TRUE(handler.enable());
    IDropTarget* target = RegisteredTarget(window_);
    ASSERT_NE(target, static_cast<IDropTarget*>(host_));

    platform::com::ComPtr<OfferingData> data;
    data.Attach(new OfferingData);
    data->offered = {u"F2", u"F1"};
    DWORD effect = DROPEFFECT_NONE;
    EXPECT_EQ(target->DragEnter(data.Get(), MK_LBUTTON, POINTL{1, 1}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(target->DragOver(MK_LBUTTON, POINTL{2, 2}, &effect), S_OK);
    EXPECT_EQ(target->Drop(data.Get(), 0, POINTL{2, 2}, &effect), S_OK);
    const std::string f1 = std::to_string(RegisterClipboardFormatW(u"F1"));
    EXPECT_EQ(handler.drops, std::vector<std::string>{"F1:data of " + f1});
    EXPECT_TRUE(host_->calls.empty()) << "the host hears nothing of our drags";
    ASSERT_EQ(data->handed.size(), 1u);
    EXPECT_EQ(GlobalFlags(data->handed[0]), GMEM_INVALID_HANDLE) << "the medium was freed";

    // A release object takes the medium back; a refused drop answers S_FALSE.
    data->withReleaser = true;
    handler.answer = false;
    EXPECT_EQ(target->DragEnter(data.Get(), 0, POINTL{}, &effect), S_OK);
    EXPECT_EQ(target->Drop(data.Get(), 0, POINTL{}, &effect), S_FALSE);
    EXPECT_EQ(data->releases, 1);
    EXPECT_NE(GlobalFlags(data->handed[1]), GMEM_INVALID_HANDLE) << "left to the release object";
    GlobalFree(data->handed[1]);

    // A data object that cannot deliver still reaches the handler, with nothing.
    data->fail = true;
    EXPECT_EQ(target->DragEnter(data.Get(), 0, POINTL{}, &effect), S_OK);
    EXPECT_EQ(target->Drop(data.Get(), 0, POINTL{}, &effect), S_FALSE);
    EXPECT_EQ(handler.drops.back(), "F1:null");
    EXPECT_TRUE(handler.disable());
}

TEST_F(Window, DragsOfOtherFormatsReachTheHostsTargetOrGetSFalse) {
    for (bool withHost : {true, false}) {
        SCOPED_TRACE(withHost ? "host target" : "none");
        host_->calls.clear();
        if (withHost) {
            ASSERT_EQ(RegisterDragDrop(window_, host_), S_OK);
        }
        recordingHandlerC handler(window_);
        handler.registerFormatHandler(mzComStringC("F1"));
        ASSERT_TRUE(handler.enable());
        IDropTarget* target = RegisteredTarget(window_);
        platform::com::ComPtr<OfferingData> data;
        data.Attach(new OfferingData);
        data->offered = {u"Other"};
        DWORD effect = DROPEFFECT_NONE;
        const HRESULT expected = withHost ? S_OK : S_FALSE;
        EXPECT_EQ(target->DragEnter(data.Get(), 0, POINTL{}, &effect), expected);
        EXPECT_EQ(target->DragOver(0, POINTL{}, &effect), expected);
        EXPECT_EQ(target->DragLeave(), expected);
        EXPECT_EQ(target->DragEnter(data.Get(), 0, POINTL{}, &effect), expected);
        EXPECT_EQ(target->Drop(data.Get(), 0, POINTL{}, &effect), expected);
        const std::vector<std::string> forwarded =
            withHost ? std::vector<std::string>{"enter", "over", "leave", "enter", "drop"}
                     : std::vector<std::string>{};
        EXPECT_EQ(host_->calls, forwarded);
        EXPECT_TRUE(handler.drops.empty());
        EXPECT_TRUE(handler.disable());
        EXPECT_EQ(RegisteredTarget(window_), withHost ? static_cast<IDropTarget*>(host_) : nullptr);
        RevokeDragDrop(window_);
    }
}

TEST_F(Window, EnablingTakesTheRegistrationOverOnceAndGivesItBack) {
    ASSERT_EQ(RegisterDragDrop(window_, host_), S_OK);
    {
        recordingHandlerC handler(window_);
        EXPECT_TRUE(handler.disable()) << "disabled: nothing changes";
        EXPECT_EQ(RegisteredTarget(window_), static_cast<IDropTarget*>(host_));
        EXPECT_TRUE(handler.enable());
        IDropTarget* ours = RegisteredTarget(window_);
        EXPECT_TRUE(handler.enable());
        EXPECT_EQ(RegisteredTarget(window_), ours) << "registered once";
        EXPECT_TRUE(handler.unregisterFormatHandler(mzComStringC("none")) == false);
    }
    // The destructor gave the window back to the host.
    EXPECT_EQ(RegisteredTarget(window_), static_cast<IDropTarget*>(host_));

    // A registration that fails leaves the host's target in place: here the host's target cannot
    // be taken over (it does not answer IDropTarget), so the window stays registered to it.
    RevokeDragDrop(window_);
    auto* stubborn = new StubbornTarget;
    ASSERT_EQ(RegisterDragDrop(window_, stubborn), S_OK);
    {
        recordingHandlerC handler(window_);
        EXPECT_FALSE(handler.enable());
        EXPECT_EQ(RegisteredTarget(window_), static_cast<IDropTarget*>(stubborn));
    }
    EXPECT_EQ(RegisteredTarget(window_), static_cast<IDropTarget*>(stubborn));
    RevokeDragDrop(window_);
    EXPECT_EQ(stubborn->Release(), 0u);
    ASSERT_EQ(RegisterDragDrop(window_, host_), S_OK);

    recordingHandlerC orphan(reinterpret_cast<HWND>(0x7777));
    EXPECT_FALSE(orphan.enable());
    recordingHandlerC handler(window_);
    RevokeDragDrop(window_);
    DestroyWindow(window_);
    EXPECT_FALSE(handler.enable());
    window_ = CreateWindowExA(0, "TviaCadWinTest", "cad", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
}

TEST_F(Window, TheCursorTrackerCountsTheEdgesAsInside) {
    dragDropHandlerC tracker(window_);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(window_, &rect));
    const struct {
        int x, y, inside;
    } points[] = {{rect.right, rect.bottom, 1},
                  {rect.left, rect.top, 1},
                  {rect.right + 1, rect.top, 0},
                  {rect.left, rect.bottom + 1, 0},
                  {rect.left - 1, rect.top - 1, 0}};
    for (const auto& p : points) {
        SetCursorPos(p.x, p.y);
        EXPECT_EQ(tracker.inside(), p.inside) << p.x << "," << p.y;
    }
    bool done = false;
    SetCursorPos(rect.left + 5, rect.top + 5);
    EXPECT_EQ(tracker.step(done), dragDropHandlerC::stateOutside) << "the first step only leaves the start";
    EXPECT_EQ(tracker.step(done), dragDropHandlerC::stateInside);
    EXPECT_EQ(tracker.step(done), dragDropHandlerC::stateInside);
    SetCursorPos(rect.right + 10, rect.top);
    EXPECT_EQ(tracker.step(done), dragDropHandlerC::stateOutside);
    EXPECT_FALSE(done);
}

} // namespace

// The control's persistence: its own stream format, the persist test, the property bag, the
// document storage it embeds its files in, and the control state record.
#include "platform/com/propbag.h"
#include "platform/com/storage.h"
#include "platform/com/utf16.h"
#include "player/control/control_stream.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/player/control/support.h"
#include "tests/support/bstr.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/importer_writers.h"
#include "tests/support/temp_dir.h"

#include <cstring>

using namespace player;
using namespace playertest;
using platform::com::ComPtr;
using wq5test::Bytes;

namespace {

// Builds an in-memory stream holding the given bytes. TRUE lets the stream own its HGLOBAL, so the
// last release frees the memory and callers have nothing to clean up.
ComPtr<IStream> MemoryStream(const Bytes& bytes = {}) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf()), S_OK);
    ULONG written = 0;
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // Write leaves the seek pointer behind the last byte, so without this rewind a Load would
    // start at the end and find nothing.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    return stream;
}

// Reads the whole stream from its start, wherever the seek pointer stood, and leaves the pointer
// at the end. The loop stops at the first read that fails or returns no bytes, so a failure midway
// yields the bytes gathered so far.
Bytes StreamBytes(IStream* stream) {
    Bytes bytes;
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    BYTE buffer[4096];
    for (ULONG got = 0; SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return bytes;
}

// Appends the value in the machine's byte order, which on Windows is little-endian: 750 (0x2EE)
// becomes EE 02 00 00.
void Put32(Bytes& out, uint32_t value) {
    const BYTE* b = reinterpret_cast<const BYTE*>(&value);
    out.insert(out.end(), b, b + 4);
}

// A record is the dispid, the byte count of the value, then the value itself. PutRecord(out, -1,
// {}) therefore gives the end record FF FF FF FF 00 00 00 00.
void PutRecord(Bytes& out, int32_t dispid, const Bytes& value) {
    Put32(out, static_cast<uint32_t>(dispid));
    Put32(out, static_cast<uint32_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
}

// The four-byte value of a number record; PutRecord supplies the size in front of it.
Bytes Long(int32_t value) {
    Bytes b(4);
    std::memcpy(b.data(), &value, 4);
    return b;
}

// Text is stored as UTF-16 without a terminator, because the record's size already gives its
// length: u"ab" becomes four bytes. Empty text gives an empty value and skips the copy, as the
// vector may then have no buffer.
Bytes Text(const std::u16string& text) {
    Bytes b(text.size() * 2);
    if (!text.empty()) std::memcpy(b.data(), text.data(), b.size());
    return b;
}

using wq5test::NewBstr;

// Takes the length from the BSTR itself, not from a terminator. A null BSTR and an empty one both
// give an empty string, so comparisons made through this helper can't tell them apart.
std::string FromBstr(BSTR value) {
    return value ? platform::com::Utf16ToUtf8(std::u16string_view(value, SysStringLen(value)))
                 : std::string();
}

// Queries for an interface and hands the new reference to the ComPtr. A failed query is recorded
// as a test failure but still returns an empty pointer, which callers here use at once.
template <class I> ComPtr<I> As(IUnknown* object, REFIID iid) {
    ComPtr<I> result;
    EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(result.GetAddressOf())), S_OK);
    return result;
}

// Returns the HRESULT unchecked, since some tests feed in streams that must be refused.
HRESULT LoadStream(IWQ5Player2* control, const Bytes& bytes) {
    ComPtr<IStream> stream = MemoryStream(bytes);
    return As<IPersistStreamInit>(control, IID_IPersistStreamInit)->Load(stream.Get());
}

// Saves through IPersistStreamInit and returns everything written. The TRUE asks the control to
// clear its dirty flag, so this call can change the state of the control it saves.
Bytes SaveStream(IWQ5Player2* control) {
    ComPtr<IStream> stream = MemoryStream();
    EXPECT_EQ(As<IPersistStreamInit>(control, IID_IPersistStreamInit)->Save(stream.Get(), TRUE), S_OK);
    return StreamBytes(stream.Get());
}

// The properties the round trips change and compare, read back as text.
struct Changed {
    const char* name;
    // The setter and getter take the control as an argument, so one entry can change the source
    // and then read the source and both loaded copies in the same way.
    std::function<void(IWQ5Player2*)> put;
    std::function<std::string(IWQ5Player2*)> get;
};

std::vector<Changed> ChangedProperties() {
    // Turns a BSTR getter of the interface into a reader that returns UTF-8 and frees the BSTR it
    // was given, so text properties need no lambda of their own.
    auto text = [](HRESULT (STDMETHODCALLTYPE IWQ5Player2::*get)(BSTR*)) {
        return [get](IWQ5Player2* c) {
            BSTR v = nullptr;
            (c->*get)(&v);
            const std::string s = FromBstr(v);
            SysFreeString(v);
            return s;
        };
    };
    return {
        {"TooltipTimeout", [](IWQ5Player2* c) { c->put_TooltipTimeout(751); },
         [](IWQ5Player2* c) {
             LONG v = 0;
             c->get_TooltipTimeout(&v);
             return std::to_string(v);
         }},
        // A cleared name is a record of size 0; what follows it must still come back.
        {"MenuNameForPreview",
         [](IWQ5Player2* c) {
             BSTR v = SysAllocString(u"");
             c->put_MenuNameForPreview(v);
             SysFreeString(v);
         },
         text(&IWQ5Player2::get_MenuNameForPreview)},
        {"MenuNameFor3D",
         [](IWQ5Player2* c) {
             // The umlaut checks that text is kept as UTF-16: five code units make a ten-byte
             // record, while the UTF-8 form compared later has six bytes.
             BSTR v = SysAllocString(u"Räume");
             c->put_MenuNameFor3D(v);
             SysFreeString(v);
         },
         text(&IWQ5Player2::get_MenuNameFor3D)},
        {"HideControls", [](IWQ5Player2* c) { c->put_HideControls(VARIANT_FALSE); },
         [](IWQ5Player2* c) {
             VARIANT_BOOL v = 0;
             c->get_HideControls(&v);
             return std::to_string(v);
         }},
        {"Phi", [](IWQ5Player2* c) { c->put_Phi(100.0f); },
         [](IWQ5Player2* c) {
             FLOAT v = 0;
             c->get_Phi(&v);
             // std::to_string prints six decimals, so two angles compare equal when they agree to
             // that precision.
             return std::to_string(v);
         }},
        {"Zoom", [](IWQ5Player2* c) { c->put_Zoom(2.5f); },
         [](IWQ5Player2* c) {
             FLOAT v = 0;
             c->get_Zoom(&v);
             return std::to_string(v);
         }},
        {"BackColor", [](IWQ5Player2* c) { c->put_BackColor(0x123456); },
         [](IWQ5Player2* c) {
             OLE_COLOR v = 0;
             c->get_BackColor(&v);
             return std::to_string(v);
         }},
        {"EnabledMenus", [](IWQ5Player2* c) { c->put_EnabledMenus(5); },
         [](IWQ5Player2* c) {
             LONG v = 0;
             c->get_EnabledMenus(&v);
             return std::to_string(v);
         }},
    };
}

class ControlPersistence : public wq5test::EngineTest {
protected:
    // The control's caches and the module's engine are released first, and the base fixture is
    // torn down last.
    void TearDown() override {
        ReleaseCaches();
        // Controls given an ObjectURL started the engine; the module gives it back when it unloads.
        ReleaseModuleEngine();
        EngineTest::TearDown();
    }
};

} // namespace

// The predicate refuses each property and the getter would fail if asked, so only the fixed parts
// remain: four bytes of version, eight of extents and eight of end record.
TEST(ControlStream, TheWriterWithNothingAcceptedGivesTwentyBytes) {
    Bytes bytes;
    Put32(bytes, kControlStreamProperties);
    ASSERT_EQ(AppendControlStreamTail(
                  bytes, SIZEL{1234, 5678}, kPersistedProperties, [](DISPID) { return false; },
                  [](const platform::atl::PropertyEntry&, VARIANT*) { return E_FAIL; }),
              S_OK);
    // Version 1, then 1234 (0x04D2) as D2 04 00 00 and 5678 (0x162E) as 2E 16 00 00, then dispid
    // -1 with size 0.
    const Bytes expected = {1, 0, 0,    0,    0xD2, 0x04, 0, 0, 0x2E, 0x16,
                            0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,    0};
    EXPECT_EQ(bytes, expected);
}

TEST_F(ControlPersistence, TheReaderSkipsWhatItDoesNotKnowAndReadsOnToTheEndRecord) {
    struct Case {
        const char* what;
        Bytes stream;
        HRESULT result;
        // 750 is what an untouched control reports, so a row expecting it says that no tooltip
        // record took effect.
        LONG tooltip; // what TooltipTimeout reads afterwards
    };
    // Builds a version 1 stream with extents 100 by 200 around the given records. Passing false
    // for end leaves out the end record, for streams that break off inside a record.
    auto with = [](std::function<void(Bytes&)> records, bool end = true) {
        Bytes b;
        Put32(b, 1);
        Put32(b, 100);
        Put32(b, 200);
        records(b);
        if (end) PutRecord(b, -1, {});
        return b;
    };
    // The rows fix which damage is tolerated. A version 1 stream that breaks off after its version
    // still loads with S_OK, while an empty stream, an unknown version or an inline object that is
    // cut short must return an error.
    const std::vector<Case> cases = {
        {"ends after the version", Bytes{1, 0, 0, 0}, S_OK, 750},
        {"ends inside the extents", Bytes{1, 0, 0, 0, 5, 0}, S_OK, 750},
        {"unknown dispid of size 6 skipped", with([](Bytes& b) {
             // The reader can step over a dispid it doesn't know only by trusting the size field.
             // If it moved on by anything but six bytes, the tooltip record behind it would be
             // misread and 900 would not arrive.
             PutRecord(b, 0x7777, {1, 2, 3, 4, 5, 6});
             PutRecord(b, 0x19, Long(900));
         }),
         S_OK, 900},
        {"size 0 of a number skipped, reading goes on", with([](Bytes& b) {
             // Dispid 0x19 (25) is TooltipTimeout. The empty record must neither set it nor end
             // the reading, so the second record delivers 901.
             PutRecord(b, 0x19, {});
             PutRecord(b, 0x19, Long(901));
         }),
         S_OK, 901},
        {"a number of the wrong size skipped", with([](Bytes& b) {
             // Two bytes can't fill a four-byte number, so the record is passed over and the
             // tooltip stays at 750 instead of taking a partial value.
             PutRecord(b, 0x19, {1, 2});
             PutRecord(b, 0x22, Long(3));
         }),
         S_OK, 750},
        {"nothing after the end record is read", with([](Bytes& b) {
             // The helper adds a second end record at the close, but reading must stop at this
             // first one, so 902 is never applied.
             PutRecord(b, -1, {});
             PutRecord(b, 0x19, Long(902));
         }),
         S_OK, 750},
        {"a record cut inside its value",
         with([](Bytes& b) { Put32(b, 0x19), Put32(b, 4), b.push_back(7), b.push_back(3); }, false), S_OK,
         750},
        {"an odd text size skipped", with([](Bytes& b) {
             // Three bytes can't be whole UTF-16 units. The text is dropped, but its three bytes
             // must still be consumed for the next record to be found.
             PutRecord(b, 0x27, {'a', 0, 'b'});
             PutRecord(b, 0x19, Long(904));
         }),
         S_OK, 904},
        {"an unknown record longer than the stream",
         with([](Bytes& b) { Put32(b, 0x7777), Put32(b, 0xFFFFFFF0u); }, false), S_OK, 750},
        {"version 3", Bytes{3, 0, 0, 0}, E_FAIL, 750},
        {"empty", Bytes{}, STG_E_READFAULT, 750},
        {"version 2 whose object is cut", Bytes{2, 0, 0, 0, 0x10, 0, 0, 0, 1, 2}, STG_E_READFAULT, 750},
        // 256 MiB announced, two bytes there: refused without taking the memory announced.
        {"version 2 whose length the stream does not back", Bytes{2, 0, 0, 0, 0, 0, 0, 0x10, 1, 2},
         STG_E_READFAULT, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own control, so a tooltip loaded by one row can't satisfy the next.
        ComPtr<IWQ5Player2> control = NewControl();
        EXPECT_EQ(LoadStream(control.Get(), c.stream), c.result);
        LONG tooltip = 0;
        control->get_TooltipTimeout(&tooltip);
        // Checked after failed loads too: a refused stream must leave the property as it was.
        EXPECT_EQ(tooltip, c.tooltip);
    }
    // The extents come from the stream.
    ComPtr<IWQ5Player2> control = NewControl();
    // With no records in between, the stream is just the version, the extents and the end record,
    // so the size read back can only come from the extents.
    ASSERT_EQ(LoadStream(control.Get(), with([](Bytes&) {})), S_OK);
    SIZEL extent{};
    As<IOleObject>(control.Get(), IID_IOleObject)->GetExtent(DVASPECT_CONTENT, &extent);
    EXPECT_EQ(extent.cx, 100);
    EXPECT_EQ(extent.cy, 200);
}

// IsPropertyNonDefault decides which properties a save writes. The test checks its answers on an
// untouched control, then after single changes, then in walkthrough mode, all on the same control.
TEST_F(ControlPersistence, ThePersistTestAgainstAFreshControl) {
    struct Row {
        DISPID dispid;
        // The expected answer before anything is set. True doesn't require a change: dispid 3, for
        // one, is expected to be written even by a fresh control.
        bool fresh;
    };
    const Row rows[] = {
        {2, false},    {3, true},    {5, false},    {6, false},    {9, false},   {10, false},   {11, false},
        {13, false},   {14, false},  {15, false},   {16, false},   {17, false},  {18, false},   {19, false},
        {20, false},   {21, false},  {22, false},   {23, false},   {24, false},  {25, false},   {26, false},
        {28, false},   {29, false},  {31, false},   {32, false},   {33, false},  {34, false},   {35, false},
        {36, false},   {37, false},  {38, false},   {39, false},   {41, false},  {42, false},   {43, false},
        {44, false},   {45, false},  {46, false},   {51, false},   {53, false},  {54, true},    {214, false},
        {-501, false}, {-502, true}, {-504, false}, {-514, false}, {-520, true}, {0x999, true}, {40, true}};
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    for (const Row& row : rows)
        EXPECT_EQ(ctrl->IsPropertyNonDefault(row.dispid), row.fresh) << row.dispid;
    // The smoothed display starts as the settings say; written while it is off.
    EXPECT_EQ(ctrl->IsPropertyNonDefault(27), !ctrl->Antialiasing());

    // Changed values are written; the default value again is not.
    struct Change {
        DISPID dispid;
        std::function<void()> put;
        bool written;
    };
    BSTR empty = SysAllocString(u"");
    BSTR other = SysAllocString(u"Other");
    // The order of the rows matters, because they all act on one control and their effects add up.
    // Tooltip 751 is written and setting 750 straight after withdraws it; the last zoom and Phi
    // stay in force for the walkthrough checks below.
    const std::vector<Change> changes = {
        {25, [&] { control->put_TooltipTimeout(751); }, true},
        {25, [&] { control->put_TooltipTimeout(750); }, false},
        {6, [&] { control->put_ButtonVREnabled(VARIANT_TRUE); }, true},
        {17, [&] { control->put_HideControls(VARIANT_FALSE); }, true},
        {15, [&] { control->put_LoadObjectMenuEnabled(VARIANT_FALSE); }, true},
        {38, [&] { control->put_MenuNameForPreview(empty); }, true},
        {39, [&] { control->put_MenuNameFor3D(other); }, true},
        {-501, [&] { control->put_BackColor(0xFF); }, true},
        {-514, [&] { control->put_Enabled(VARIANT_FALSE); }, true},
        {13, [&] { control->put_Phi(200.0f); }, true},
        {14, [&] { control->put_Psi(30.0f); }, false},
        {20, [&] { control->put_Zoom(1.00005f); }, false},
        {20, [&] { control->put_Zoom(1.5f); }, true},
        {23,
         [&] {
             // Flips whatever the control currently holds, so the row is a real change from either
             // starting value.
             control->put_SaveFilesWithDocument(ctrl->SaveFilesWithDocument() ? VARIANT_FALSE : VARIANT_TRUE);
         },
         true},
    };
    for (const Change& change : changes) {
        change.put();
        EXPECT_EQ(ctrl->IsPropertyNonDefault(change.dispid), change.written) << change.dispid;
    }
    // Walking: the position properties are written, the view's angles, zoom, pans and spins not.
    control->put_SpinPhi(10.0f);
    control->put_Walkthrough(VARIANT_TRUE);
    // Dispids 46 and 51 were expected false on the fresh control; walking alone turns them on,
    // without any position being set.
    for (DISPID d = 46; d <= 51; ++d)
        EXPECT_TRUE(ctrl->IsPropertyNonDefault(d)) << d;
    // Phi (13) and zoom (20) were changed to 200 and 1.5 above and expected to be written then.
    // Walking must suppress them although their values still differ from the defaults.
    for (DISPID d : {13, 14, 20, 21, 22, 32, 33})
        EXPECT_FALSE(ctrl->IsPropertyNonDefault(d)) << d;
    EXPECT_TRUE(ctrl->IsPropertyNonDefault(41));
    // Freed only here because the setters in the table capture these strings by reference and run
    // in the loop above.
    SysFreeString(empty);
    SysFreeString(other);
}

// One changed control is saved both ways, each form is loaded into a fresh control, and the two
// copies are compared with the source property by property.
TEST_F(ControlPersistence, StreamAndPropertyBagRoundTrips) {
    ComPtr<IWQ5Player2> source = NewControl();
    for (const Changed& p : ChangedProperties())
        p.put(source.Get());
    SIZEL extent{3000, 2000};
    As<IOleObject>(source.Get(), IID_IOleObject)->SetExtent(DVASPECT_CONTENT, &extent);

    // Stream: only accepted properties are written (a fresh control's TooltipTimeout is not).
    const Bytes saved = SaveStream(source.Get());
    // Twenty bytes are the version, extents and end record, the least a stream can hold. Stopping
    // here on a shorter one keeps the indexing and the end - 8 below within range.
    ASSERT_GE(saved.size(), 20u);
    EXPECT_EQ(saved[0], 1);
    EXPECT_EQ(Bytes(saved.end() - 8, saved.end()), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    ComPtr<IWQ5Player2> fromStream = NewControl();
    ASSERT_EQ(LoadStream(fromStream.Get(), saved), S_OK);
    // Loading is not an edit: a control just filled from a stream must not report unsaved changes.
    EXPECT_EQ(As<IPersistStreamInit>(fromStream.Get(), IID_IPersistStreamInit)->IsDirty(), S_FALSE);
    SIZEL back{};
    As<IOleObject>(fromStream.Get(), IID_IOleObject)->GetExtent(DVASPECT_CONTENT, &back);
    EXPECT_EQ(back.cx, 3000);
    EXPECT_EQ(back.cy, 2000);

    // Property bag.
    ComPtr<IPropertyBag> bag;
    ASSERT_EQ(platform::com::CreateMemoryPropertyBag(bag.GetAddressOf()), S_OK);
    // The last argument, FALSE, doesn't ask for all properties. The stream save above was already
    // told to clear the dirty flag, so what goes into the bag has to depend on the property values
    // and not on that flag.
    ASSERT_EQ(As<IPersistPropertyBag>(source.Get(), IID_IPersistPropertyBag)->Save(bag.Get(), TRUE, FALSE),
              S_OK);
    const std::vector<std::u16string> names = platform::com::PropertyBagNames(bag.Get());
    auto has = [&](const char16_t* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE(has(u"TooltipTimeout"));
    // Nothing in this test sets DisplayMode, yet it is expected in the bag; Psi, equally
    // untouched, is expected to be absent.
    EXPECT_TRUE(has(u"DisplayMode"));
    EXPECT_FALSE(has(u"Psi"));
    EXPECT_FALSE(has(u"VisuDLL"));
    ComPtr<IWQ5Player2> fromBag = NewControl();
    ASSERT_EQ(As<IPersistPropertyBag>(fromBag.Get(), IID_IPersistPropertyBag)->Load(bag.Get(), nullptr),
              S_OK);

    // Runs after both loads and compares with the source's own getters, so a value the control
    // adjusts when it is set is compared in its adjusted form.
    for (const Changed& p : ChangedProperties()) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.get(fromStream.Get()), p.get(source.Get()));
        EXPECT_EQ(p.get(fromBag.Get()), p.get(source.Get()));
    }
}

// Loads a hand-built stream that carries its object, then checks the control's state record, a
// second save, and a control that has no object.
TEST_F(ControlPersistence, InlineObjectDataRoundTripsWithoutAReload) {
    const Bytes object =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    Bytes stream;
    // Version 2 puts the object's length and bytes between the version and the extents; from the
    // extents on, the layout is that of version 1.
    Put32(stream, 2);
    Put32(stream, static_cast<uint32_t>(object.size()));
    stream.insert(stream.end(), object.begin(), object.end());
    Put32(stream, 100);
    Put32(stream, 100);
    PutRecord(stream, 9, Text(u"http://host/shown.wq5"));
    PutRecord(stream, -1, {});

    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    ASSERT_EQ(LoadStream(control.Get(), stream), S_OK);
    ASSERT_TRUE(ctrl->ObjectsReady());
    // Stops the test before the next line follows the pointer.
    ASSERT_NE(ctrl->Objects().Find(0), nullptr);
    EXPECT_NE(ctrl->Objects().Find(0)->object, nullptr);
    // The address is the inline object's: nothing waits to load it.
    EXPECT_FALSE(ctrl->LoadPending());
    BSTR url = nullptr;
    control->get_ObjectURL(&url);
    EXPECT_EQ(FromBstr(url), "http://host/shown.wq5");
    SysFreeString(url);

    // The state record: identifier, version 2, the kept object, then the control stream's tail.
    BYTE* state = nullptr;
    ULONG size = 0;
    ASSERT_EQ(ctrl->GetControlState(&state, &size), S_OK);
    ASSERT_NE(state, nullptr);
    // The 24 bytes are a 16-byte CLSID, a four-byte version and a four-byte object length. The
    // size must be strictly greater because the extents and records follow the object.
    ASSERT_GT(size, 24 + object.size());
    EXPECT_EQ(std::memcmp(state, &CLSID_WQ5Player, 16), 0);
    // Spells the length out in little-endian order with the two upper bytes fixed at zero, so the
    // comparison holds only for an object smaller than 65536 bytes.
    EXPECT_EQ(Bytes(state + 16, state + 24), (Bytes{2, 0, 0, 0, static_cast<BYTE>(object.size()),
                                                    static_cast<BYTE>(object.size() >> 8), 0, 0}));
    EXPECT_EQ(Bytes(state + 24, state + 24 + object.size()), object);
    // GetControlState hands over a block from the COM task allocator, which the caller has to
    // free.
    CoTaskMemFree(state);

    // Saved again, it loads into another control with its object; the size estimate holds it.
    const Bytes saved = SaveStream(control.Get());
    ULARGE_INTEGER estimate{};
    ASSERT_EQ(As<IPersistStreamInit>(control.Get(), IID_IPersistStreamInit)->GetSizeMax(&estimate), S_OK);
    // The estimate must match exactly, not merely be large enough, so a change to what a save
    // writes has to be matched in GetSizeMax.
    EXPECT_EQ(estimate.QuadPart, saved.size());
    EXPECT_EQ(saved[0], 2);
    ComPtr<IWQ5Player2> second = NewControl();
    ASSERT_EQ(LoadStream(second.Get(), saved), S_OK);
    EXPECT_TRUE(Ctrl(second)->ObjectsReady());
    EXPECT_FALSE(Ctrl(second)->LoadPending());

    // Without an object there is no state.
    ComPtr<IWQ5Player2> none = NewControl();
    // Both outputs start with values that are neither null nor zero, so the checks below prove
    // that the call resets them and doesn't just leave them alone. The pointer is a marker and
    // must never be read or freed.
    state = reinterpret_cast<BYTE*>(1);
    size = 7;
    EXPECT_EQ(Ctrl(none)->GetControlState(&state, &size), S_OK);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(size, 0u);
}

namespace {

// Creates a compound file in memory. As with the streams, TRUE ties the memory's lifetime to the
// object, so the tests leave no file behind.
ComPtr<IStorage> NewStorage() {
    ComPtr<ILockBytes> bytes;
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.GetAddressOf()), S_OK);
    ComPtr<IStorage> storage;
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.GetAddressOf()),
              S_OK);
    return storage;
}

// The element names of a storage, sorted.
std::vector<std::string> Elements(IStorage* storage) {
    std::vector<std::string> names;
    ComPtr<IEnumSTATSTG> items;
    if (FAILED(storage->EnumElements(0, nullptr, 0, items.GetAddressOf()))) return names;
    STATSTG stat{};
    // Next returns S_FALSE once no element is left, which ends the loop.
    while (items->Next(1, &stat, nullptr) == S_OK) {
        // Narrows each UTF-16 unit to one char, which is right only for ASCII names such as those
        // the tests expect.
        names.emplace_back(stat.pwcsName, stat.pwcsName + std::char_traits<char16_t>::length(stat.pwcsName));
        // The enumerator allocates the name for its caller, so it has to be freed on each pass.
        CoTaskMemFree(stat.pwcsName);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A missing element gives no bytes, just like an empty one; the tests tell the two apart through
// Elements. Compound files require streams to be opened with exclusive sharing, hence the flag.
Bytes ElementBytes(IStorage* storage, const char16_t* name) {
    ComPtr<IStream> stream;
    if (FAILED(
            storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.GetAddressOf())))
        return {};
    return StreamBytes(stream.Get());
}

} // namespace

// Saves one control three times into the same storage: with both files allowed, with an object
// that can't be read, and with embedding denied. What each save leaves behind is the starting
// point of the next, so the order matters.
TEST_F(ControlPersistence, TheDocumentStorageEmbedsOnlyFilesTheGateAllows) {
    wq5test::TempDir dir;
    const TemporaryFolder temporary(dir.path());
    const Bytes object =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    const std::string file = dir.write("obj.wq5", std::string(object.begin(), object.end())).string();
    const std::string picture = dir.write("back.bmp", wq5test::Bmp8Bytes(2, 2, {1, 2, 3, 4})).string();

    ComPtr<IWQ5Player2> control = NewControl();
    control->put_SaveFilesWithDocument(VARIANT_TRUE);
    control->put_TooltipTimeout(751);
    BSTR name = NewBstr(file);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(control->LoadObject(name, &ok), S_OK);
    SysFreeString(name);
    ASSERT_EQ(ok, VARIANT_TRUE);
    BSTR back = NewBstr("file://" + picture);
    control->put_BackPictureURL(back);
    SysFreeString(back);

    ComPtr<IStorage> storage = NewStorage();
    auto persist = As<IPersistStorage>(control.Get(), IID_IPersistStorage);
    ASSERT_EQ(persist->Save(storage.Get(), FALSE), S_OK);
    // The names come back sorted, so the expected list has to be in alphabetical order too.
    EXPECT_EQ(Elements(storage.Get()), (std::vector<std::string>{"BackPicture", "Contents", "Object"}));
    EXPECT_EQ(ElementBytes(storage.Get(), u"Object"), object);
    const std::string pictureBytes = wq5test::ReadFileBytes(picture);
    EXPECT_EQ(ElementBytes(storage.Get(), u"BackPicture"), Bytes(pictureBytes.begin(), pictureBytes.end()));

    // Loaded into a new control, the properties and the object come back.
    {
        ComPtr<IWQ5Player2> loaded = NewControl();
        ASSERT_EQ(As<IPersistStorage>(loaded.Get(), IID_IPersistStorage)->Load(storage.Get()), S_OK);
        EXPECT_TRUE(Ctrl(loaded)->ObjectsReady());
        LONG tooltip = 0;
        loaded->get_TooltipTimeout(&tooltip);
        EXPECT_EQ(tooltip, 751);
    }

    // A save that cannot complete leaves the document as it was, with no half-written element.
    BSTR folder = NewBstr(dir.path().string());
    // A folder is a valid value for the property but can't be read as an object file, which makes
    // the next save fail.
    ASSERT_EQ(control->put_ObjectURL(folder), S_OK);
    SysFreeString(folder);
    // Changed before the failing save so that a partial write would show: a document holding 800
    // instead of 751 would mean Contents had been replaced although the save failed.
    control->put_TooltipTimeout(800);
    EXPECT_TRUE(FAILED(persist->Save(storage.Get(), FALSE)));
    EXPECT_EQ(Elements(storage.Get()), (std::vector<std::string>{"BackPicture", "Contents", "Object"}));
    EXPECT_EQ(ElementBytes(storage.Get(), u"Object"), object);
    {
        ComPtr<IWQ5Player2> loaded = NewControl();
        ASSERT_EQ(As<IPersistStorage>(loaded.Get(), IID_IPersistStorage)->Load(storage.Get()), S_OK);
        LONG tooltip = 0;
        loaded->get_TooltipTimeout(&tooltip);
        EXPECT_EQ(tooltip, 751);
    }

    // Declared safe without a site that allows folders: neither file goes into the document, and
    // the copies an earlier save made are gone.
    BSTR again = NewBstr(file);
    // Points back at the readable file, so that the missing Object element below results from the
    // safety option and not from a failed read.
    ASSERT_EQ(control->put_ObjectURL(again), S_OK);
    SysFreeString(again);
    auto safety = As<IObjectSafety>(control.Get(), IID_IObjectSafety);
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              S_OK);
    ASSERT_EQ(persist->Save(storage.Get(), FALSE), S_OK);
    EXPECT_EQ(Elements(storage.Get()), std::vector<std::string>{"Contents"});
}

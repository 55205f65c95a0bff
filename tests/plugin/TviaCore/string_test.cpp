#include "platform/catalog/core/control.h"
#include "platform/win32/modules.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/string_fallback.h"
#include "plugin/TviaCore/string_receivers.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string U8(const mzComStringC& s) {
    return s.toUtf8();
}

// --- Operation numbers are positions in the operation table (Itanium representation of a pointer
// to a virtual member: 1 + the byte offset of its slot).
template <class M> ptrdiff_t Slot(M member) {
    struct {
        ptrdiff_t ptr, adj;
    } rep;
    static_assert(sizeof(member) == sizeof(rep));
    std::memcpy(&rep, &member, sizeof rep);
    return (rep.ptr - 1) / static_cast<ptrdiff_t>(sizeof(void*));
}

TEST(StringService, OperationNumbersArePositions) {
    using S = mzIStringService;
    EXPECT_EQ(Slot(&S::queryInterface), 0);
    EXPECT_EQ(Slot(&S::release), 2);
    struct Case {
        ptrdiff_t slot, number;
    } cases[] = {
        {Slot(&S::create), 3},         {Slot(&S::releaseText), 6},  {Slot(&S::fromAscii), 11},
        {Slot(&S::toLocal8Bit), 13},   {Slot(&S::toBstr), 18},      {Slot(&S::length), 24},
        {Slot(&S::argText), 26},       {Slot(&S::argUInt), 29},     {Slot(&S::compare), 33},
        {Slot(&S::numberDouble), 37},  {Slot(&S::indexOf), 41},     {Slot(&S::reserved43), 43},
        {Slot(&S::toInt), 48},         {Slot(&S::at), 58},          {Slot(&S::setAt), 59},
        {Slot(&S::charIsLetter), 61},  {Slot(&S::charIsDigit), 66}, {Slot(&S::translated), 70},
        {Slot(&S::replaceRegExp), 79}, {Slot(&S::argInt64), 80},    {Slot(&S::numberInt64), 82},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.slot, c.number);
    EXPECT_EQ(Slot(&mzIByteReceiver::receive), 3);
    EXPECT_EQ(Slot(&mzIWCharReceiver::receive), 3);
}

// --- Against the core module's service in its recording mode.

class CoreStrings : public ::testing::Test {
public:
    void SetUp() override {
        HMODULE core = LoadLibraryA((bin / "TviaCore.dll").string().c_str());
        ASSERT_NE(core, nullptr);
        auto get = reinterpret_cast<Wq5CoreControlF>(
            reinterpret_cast<void (*)()>(GetProcAddress(core, kCoreControlExport)));
        ASSERT_NE(get, nullptr);
        control = get();
        ASSERT_NE(getStringService(), builtInStringService());
    }
    void Start() { control->startRecording(); }
    std::vector<int> Stop() {
        control->stopRecording();
        std::vector<int> ops;
        for (size_t i = 0; i < control->recordCount(); ++i)
            ops.push_back(control->recordOperation(i));
        return ops;
    }
    std::string Args(size_t i) { return control->recordArguments(i); }

    wq5test::TempDir dir;
    std::filesystem::path bin = wq5test::InstallCore(dir.path() / "inst", WQ5_TEST_CORE_MODULE);
    wq5test::ScopedEnv veltra{"VELTRA", (dir.path() / "inst").string()};
    wq5test::ScopedEnv noStartFiles{"VELTRA_NOSTARTENV", "1"};
    const Wq5CoreControl* control = nullptr;
};

TEST_F(CoreStrings, EachOperationMakesExactlyItsServiceCalls) {
    using Ops = std::vector<int>;
    struct Case {
        const char* name;
        std::function<void(CoreStrings&)> run; // calls Start() where the recording begins
        Ops ops;
    };
    const Case cases[] = {
        {"default",
         [](CoreStrings& t) {
             t.Start();
             mzComStringC s;
             t.Stop();
         },
         {3}},
        {"copy",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             mzComStringC b(a);
             t.Stop();
         },
         {4}},
        {"move",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             mzComStringC b(std::move(a));
             t.Stop();
         },
         {}},
        {"8-bit",
         [](CoreStrings& t) {
             t.Start();
             mzComStringC s("a");
             t.Stop();
         },
         {11}},
        {"utf-16",
         [](CoreStrings& t) {
             t.Start();
             mzComStringC s(u"a");
             t.Stop();
         },
         {8}},
        {"char",
         [](CoreStrings& t) {
             t.Start();
             mzComStringC s(mzComCharC('a'));
             t.Stop();
         },
         {12}},
        {"bstr",
         [](CoreStrings& t) {
             _bstr_t b(u"x");
             t.Start();
             mzComStringC s(b);
             t.Stop();
         },
         {8}},
        {"destroy",
         [](CoreStrings& t) {
             auto* s = new mzComStringC("a");
             t.Start();
             delete s;
             t.Stop();
         },
         {6}},
        {"destroy moved-from",
         [](CoreStrings& t) {
             mzComStringC a("a");
             mzComStringC b(std::move(a));
             t.Start();
             { mzComStringC gone(std::move(a)); }
             t.Stop();
         },
         {}},
        {"assign",
         [](CoreStrings& t) {
             mzComStringC a("a"), b("b");
             t.Start();
             a = b;
             t.Stop();
         },
         {5}},
        {"move assign",
         [](CoreStrings& t) {
             mzComStringC a("a"), b("b");
             t.Start();
             a = std::move(b);
             t.Stop();
         },
         {6}},
        {"assign 8-bit",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             a = "x";
             t.Stop();
         },
         {11, 6}},
        {"assign utf-16",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             a = u"x";
             t.Stop();
         },
         {8, 6}},
        {"length",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             (void)a.length();
             t.Stop();
         },
         {24}},
        {"at",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             (void)a.at(0);
             t.Stop();
         },
         {58}},
        {"[]",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             (void)a[0];
             t.Stop();
         },
         {58, 58}},
        {"[]=",
         [](CoreStrings& t) {
             mzComStringC a("a");
             auto r = a[0];
             t.Start();
             r = 'b';
             t.Stop();
         },
         {59}},
        {"ref toUpper",
         [](CoreStrings& t) {
             mzComStringC a("a");
             auto r = a[0];
             t.Start();
             r.toUpper();
             t.Stop();
         },
         {52, 59}},
        {"char toUpper",
         [](CoreStrings& t) {
             t.Start();
             (void)mzComCharC('a').toUpper();
             t.Stop();
         },
         {52}},
        {"char isLetter",
         [](CoreStrings& t) {
             t.Start();
             (void)mzComCharC('a').isLetter();
             t.Stop();
         },
         {61}},
        {"==",
         [](CoreStrings& t) {
             mzComStringC a("a"), b("b");
             t.Start();
             (void)(a == b);
             t.Stop();
         },
         {33}},
        {"contains char",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             (void)a.contains('a');
             t.Stop();
         },
         {12, 41, 6}},
        {"startsWith",
         [](CoreStrings& t) {
             mzComStringC a("a"), b("b");
             t.Start();
             (void)a.startsWith(b);
             t.Stop();
         },
         {41}},
        {"endsWith",
         [](CoreStrings& t) {
             mzComStringC a("a"), b("b");
             t.Start();
             (void)a.endsWith(b);
             t.Stop();
         },
         {24, 24, 41}},
        {"endsWith char on empty",
         [](CoreStrings& t) {
             mzComStringC a("");
             t.Start();
             (void)a.endsWith('x');
             t.Stop();
         },
         {24}},
        {"endsWith char",
         [](CoreStrings& t) {
             mzComStringC a("ax");
             t.Start();
             (void)a.endsWith('x');
             t.Stop();
         },
         {24, 12, 41, 6}},
        {"takeToken found",
         [](CoreStrings& t) {
             mzComStringC a("k=v"), sep("=");
             t.Start();
             mzComStringC r = a.takeToken(sep);
             t.Stop();
         },
         {3, 41, 22, 6, 24, 21, 6}},
        {"takeToken missing",
         [](CoreStrings& t) {
             mzComStringC a("kv"), sep("=");
             t.Start();
             mzComStringC r = a.takeToken(sep);
             t.Stop();
         },
         {3, 41, 5, 11, 6}},
        {"+= text",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             a += "b";
             t.Stop();
         },
         {11, 19, 6}},
        {"string + text",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             mzComStringC r = a + "b";
             t.Stop();
         },
         {4, 11, 19, 6}},
        {"text + string",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             mzComStringC r = "b" + a;
             t.Stop();
         },
         {11, 19}},
        {"arg uint",
         [](CoreStrings& t) {
             mzComStringC a("%1");
             t.Start();
             mzComStringC r = a.arg(5u, 10, 3, '0');
             t.Stop();
         },
         {29}},
        {"toStdString",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             (void)a.toStdString();
             t.Stop();
         },
         {13}},
        {"toAscii",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             (void)a.toAscii();
             t.Stop();
         },
         {17}},
        {"toUtf8",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             (void)a.toUtf8();
             t.Stop();
         },
         {16}},
        {"toStdWString",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             (void)a.toStdWString();
             t.Stop();
         },
         {14}},
        {"toBstr",
         [](CoreStrings& t) {
             mzComStringC a("a");
             t.Start();
             (void)a.toBstr();
             t.Stop();
         },
         {18}},
        {"number",
         [](CoreStrings& t) {
             t.Start();
             mzComStringC r = mzComStringC::number(1.5, 'f', 3);
             t.Stop();
         },
         {37}},
        {"toInt",
         [](CoreStrings& t) {
             mzComStringC a("1");
             t.Start();
             (void)a.toInt();
             t.Stop();
         },
         {48}},
        {"translated",
         [](CoreStrings& t) {
             mzComStringC a("a"), d("d");
             t.Start();
             mzComStringC r = a.translated(d);
             t.Stop();
         },
         {70}},
        {"replaceRegExp",
         [](CoreStrings& t) {
             mzComStringC a("a"), p("a"), w("b");
             t.Start();
             a.replaceRegExp(p, w);
             t.Stop();
         },
         {79}},
    };
    for (const auto& c : cases) {
        const size_t before = control->liveTexts();
        c.run(*this);
        EXPECT_EQ(Stop(), c.ops) << c.name;
        EXPECT_EQ(control->liveTexts(), before) << c.name << ": every text made was released";
    }
}

TEST_F(CoreStrings, ArgumentsReachTheServiceInItsOrder) {
    mzComStringC a("VLT_%1");
    Start();
    mzComStringC r = a.arg(123456u, 10, 10, '0');
    a = a; // self-assignment: target and source are the same handle
    (void)(a == r);
    EXPECT_EQ(Stop(), (std::vector<int>{29, 5, 33}));
    const std::string self = Args(1);
    const std::string handle = self.substr(1, self.find(',') - 1);
    EXPECT_EQ(self, "(" + handle + "," + handle + ")");
    EXPECT_NE(Args(0).find("(" + handle + ",123456,10,10,'0')->#"), std::string::npos) << Args(0);
    EXPECT_NE(Args(2).find(",1,*)"), std::string::npos) << "comparisons are case-sensitive: " << Args(2);
    EXPECT_EQ(U8(r), "VLT_0000123456");
    EXPECT_EQ(U8(a), "VLT_%1");
}

TEST_F(CoreStrings, CoreServiceFeaturesThePlugInReliesOn) {
    control->addTranslation("VorOruStatic_md", "Datei", "File");
    EXPECT_EQ(U8(mzComStringC("Datei").translated("VorOruStatic_md")), "File");
    EXPECT_EQ(U8(mzComStringC("Datei").translated("other")), "Datei");
    EXPECT_EQ(U8(mzComStringC("M\xC3\xBCller Hans").replaceRegExp("(\\S+) (\\S+)", "\\2,\\1")),
              "Hans,M\xC3\xBCller");
    EXPECT_EQ(U8(mzComStringC::fromUtf8("stra\xC3\x9F"
                                        "e \xC3\xA4")
                     .toUpper()),
              "STRA\xC3\x9F"
              "E \xC3\x84");
    EXPECT_EQ(mzComStringC("\xC3\xA4").compare("\xC3\x84", 0), 0);
    bool ok = true;
    EXPECT_EQ(mzComStringC(" 42abc").toInt(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(mzComStringC(" 42 ").toInt(&ok), 42);
    EXPECT_TRUE(ok);
    EXPECT_EQ(U8(mzComStringC::number(1.5, 'f', 9)), "1.500000000");
    EXPECT_EQ(U8(mzComStringC::number(255, 16)), "ff");
}

// --- Behaviour that every string service gives, the core module's and the built-in one.

enum class Service { Core, BuiltIn };

class Strings : public ::testing::TestWithParam<Service> {
protected:
    void SetUp() override {
        if (GetParam() == Service::Core) {
            wq5test::InstallCore(dir.path() / "inst", WQ5_TEST_CORE_MODULE);
            veltra.emplace("VELTRA", (dir.path() / "inst").string());
        } else {
            veltra.emplace("VELTRA", std::nullopt);
        }
        ASSERT_EQ(getStringService() == builtInStringService(), GetParam() == Service::BuiltIn);
    }
    wq5test::TempDir dir;
    wq5test::ScopedEnv noStartFiles{"VELTRA_NOSTARTENV", "1"};
    std::optional<wq5test::ScopedEnv> veltra;
};

TEST_P(Strings, TextInAndOut) {
    const mzComStringC local = mzComStringC::fromLocal8Bit("\xC3\xA4");
    const mzComStringC utf8 = mzComStringC::fromUtf8("\xC3\xA4");
    EXPECT_EQ(local.toStdWString(), u"\u00e4");
    EXPECT_EQ(local, utf8);
    // Bytes that are not UTF-8 (a Latin-1 "ä") become U+FFFD instead of failing.
    EXPECT_EQ(mzComStringC::fromLocal8Bit("a\xE4").toStdWString(), u"a\uFFFD");
    const mzComStringC smile(u"\U0001F600");
    EXPECT_EQ(smile.length(), 2);
    EXPECT_EQ(smile.toUtf8(), "\xF0\x9F\x98\x80"); // one code point, four bytes
    EXPECT_EQ(mzComStringC(u"\xD83Dx").toUtf8(), "\xEF\xBF\xBDx");
    const mzComStringC mixed("a\xC3\xA4z");
    EXPECT_EQ(mixed.toStdString(), mixed.toUtf8());
    EXPECT_EQ(mixed.toAscii(), mixed.toUtf8());

    const char16_t zero[] = {u'a', 0, u'b'};
    const mzComStringC withZero = mzComStringC::fromWCharArray(zero, 3);
    EXPECT_EQ(withZero.toStdWString(), std::u16string(zero, 3));
    _bstr_t cut = withZero.toBstr();
    EXPECT_EQ(SysStringLen(cut.GetBSTR()), 1u);
    _bstr_t empty = mzComStringC("").toBstr();
    ASSERT_NE(empty.GetBSTR(), nullptr);
    EXPECT_EQ(SysStringLen(empty.GetBSTR()), 0u);
    EXPECT_EQ(mzComStringC("").toUtf8(), "");
    EXPECT_EQ(mzComStringC("").toStdWString(), u"");
}

TEST_P(Strings, SearchesAndComparisons) {
    const mzComStringC path("a::b::c");
    EXPECT_EQ(path.lastIndexOf("::"), 4);
    EXPECT_EQ(path.lastIndexOf("::", 3), 1);
    EXPECT_EQ(path.indexOf("::", 2), 4);
    EXPECT_EQ(mzComStringC("abc").indexOf("B", 0, 0), 1);
    EXPECT_EQ(mzComStringC("abc").indexOf("B", 0, 1), -1);
    EXPECT_FALSE(mzComStringC("xxab").startsWith("ab"));
    EXPECT_TRUE(mzComStringC("abxx").startsWith("ab"));
    EXPECT_TRUE(mzComStringC("xxab").endsWith("ab"));
    EXPECT_FALSE(mzComStringC("b").endsWith("ab"));
    EXPECT_FALSE(mzComStringC("").endsWith('x'));
    EXPECT_TRUE(mzComStringC("ax").endsWith('x'));
    EXPECT_TRUE(mzComStringC(u"\uFFE4").contains('\xE4')); // a char is sign-extended
    EXPECT_FALSE(mzComStringC(u"\u00E4").contains('\xE4'));
    EXPECT_EQ(mzComStringC("xyz").compare("XYW", 0), 1);
    EXPECT_EQ(mzComStringC("xyz").compare("XYZ", 0), 0);
    EXPECT_EQ(mzComStringC("xy").compare("xyz", 1), -1);
    EXPECT_TRUE(mzComStringC("a") < mzComStringC("b"));
    EXPECT_TRUE(mzComStringC("b") >= mzComStringC("b"));

    const mzComStringC text("0123456");
    const int32_t p = 2;
    EXPECT_EQ(U8(text.mid(p, -1)), "23456");
    EXPECT_EQ(U8(text.right(text.length() - p - 1)), "3456");
    EXPECT_EQ(U8(text.left(3)), "012");
    mzComStringC line("key=value=x");
    EXPECT_EQ(U8(line.takeToken("=")), "key");
    EXPECT_EQ(U8(line), "value=x");
    mzComStringC last("tail=");
    EXPECT_EQ(U8(last.takeToken("=")), "tail");
    EXPECT_EQ(U8(last), "");
    mzComStringC none("whole");
    EXPECT_EQ(U8(none.takeToken("=")), "whole");
    EXPECT_EQ(U8(none), "");
}

TEST_P(Strings, EditingAndFormatting) {
    const mzComStringC pattern("name=%1");
    EXPECT_EQ(U8(pattern.arg("x")), "name=x");
    EXPECT_EQ(U8(pattern), "name=%1");
    EXPECT_EQ(U8(mzComStringC("%2-%1-%1").arg("a")), "%2-a-a");
    EXPECT_EQ(U8(mzComStringC("VLT_%1").arg(123456u, 10, 10, '0')), "VLT_0000123456");
    EXPECT_EQ(U8(mzComStringC("n%1").arg(7u)), "n7");
    EXPECT_EQ(U8(mzComStringC::number(-12)), "-12");
    EXPECT_EQ(U8(mzComStringC::number(int64_t{-5000000000})), "-5000000000");

    EXPECT_EQ(U8(mzComStringC("a:b?c").replaceRegExp("[@*!?:<>|`]", "_")), "a_b_c");
    EXPECT_EQ(U8(mzComStringC("name \t ").replaceRegExp("[ \t]+$", "")), "name");
    EXPECT_EQ(U8(mzComStringC("Doe John").replaceRegExp("(\\w+) (\\w+)", "\\2,\\1")), "John,Doe");
    EXPECT_EQ(U8(mzComStringC("ab").replaceRegExp("b", "[$&$$]")), "a[b$]");
    mzComStringC broken("abc");
    EXPECT_EQ(U8(broken.replaceRegExp("(", "x")), "abc");

    EXPECT_EQ(U8(mzComStringC("aXa").replace("a", "aa")), "aaXaa"); // ends although after holds before
    EXPECT_EQ(U8(mzComStringC("aXa").replace("", "y")), "aXa");
    EXPECT_EQ(U8(mzComStringC("aXA").replace("a", "-", 0)), "-X-");
    EXPECT_EQ(U8(mzComStringC("hello").replace(1, 3, "ipp")), "hippo");
    mzComStringC removed("abcdef");
    EXPECT_EQ(removed.remove(1, 2), mzStatusOk);
    EXPECT_EQ(U8(removed), "adef");
    mzComStringC filled("ab");
    EXPECT_EQ(U8(filled.fill('z', 3)), "zzz");
    EXPECT_EQ(U8(mzComStringC(" \tx \n").trimmed()), "x");

    const mzComStringC escapedText = mzComStringC(u"a\n\\\"b").escaped();
    EXPECT_EQ(U8(escapedText), "a\\n\\\\\\\"b");
    EXPECT_EQ(escapedText.unescaped().toStdWString(), u"a\n\\\"b");
    EXPECT_EQ(mzComStringC(u"a\\nb\\").unescaped().toStdWString(), u"a\nb");

    mzComStringC written("abc");
    written[1] = 'Z';
    auto ref = written[2];
    ref.toUpper();
    EXPECT_EQ(U8(written), "aZC");
    EXPECT_TRUE(written[1] == 'Z');

    bool ok = false;
    EXPECT_EQ(mzComStringC("-17").toInt(&ok), -17);
    EXPECT_TRUE(ok);
    EXPECT_EQ(mzComStringC("abc").toInt(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(mzComStringC("2.5").toDouble(&ok), 2.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(mzComStringC("5000000000").toInt64(&ok), 5000000000);
    EXPECT_TRUE(ok);

    // Shortening a name keeps exactly its letters and digits.
    for (char c : std::string("aZ09"))
        EXPECT_TRUE(mzComCharC(c).isLetter() || mzComCharC(c).isDigit()) << c;
    EXPECT_TRUE(mzComCharC(u'\u00e4').isLetter());
    EXPECT_FALSE(mzComCharC('-').isLetter() || mzComCharC('-').isDigit());
    EXPECT_FALSE(mzComCharC(' ').isLetter() || mzComCharC(' ').isDigit());
    EXPECT_TRUE(mzComCharC(' ').isSpace());
    EXPECT_EQ(mzComCharC('a').toUpper(), mzComCharC('A'));
}

INSTANTIATE_TEST_SUITE_P(BothServices, Strings, ::testing::Values(Service::Core, Service::BuiltIn),
                         [](const auto& info) { return info.param == Service::Core ? "Core" : "BuiltIn"; });

// --- What only the built-in service does.

class BuiltInStrings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(getStringService(), builtInStringService()); }
    wq5test::ScopedEnv noVeltra{"VELTRA", std::nullopt};
    wq5test::ScopedEnv noStartFiles{"VELTRA_NOSTARTENV", "1"};
};

TEST_F(BuiltInStrings, ItsOwnRules) {
    bool ok = false;
    EXPECT_EQ(mzComStringC(" 42abc").toInt(&ok), 42); // the longest number at the start
    EXPECT_TRUE(ok);
    EXPECT_EQ(U8(mzComStringC::number(1.5, 'f', 9)), "1.5");
    EXPECT_EQ(U8(mzComStringC::number(12345.678, 'f', 3)), "12345.678"); // fixed stays fixed
    EXPECT_EQ(U8(mzComStringC::number(0.1, 'g', 3)), "0.1");
    EXPECT_EQ(U8(mzComStringC("Datei").translated("VorOruStatic_md")), "Datei");
    EXPECT_EQ(U8(mzComStringC("stra\xC3\x9F"
                              "e \xC3\xA4")
                     .toUpper()),
              "STRA\xC3\x9F"
              "E \xC3\xA4"); // ASCII only
    // Operations it does not offer answer 1 and store nothing.
    mzStringHandle out = nullptr;
    EXPECT_EQ(getStringService()->derived69(nullptr, &out), mzStatusFailed);
    EXPECT_EQ(out, nullptr);
}

TEST(Receivers, CollectEveryDeliveryInOrder) {
    auto* bytes = new mzIByteReceiverImpl;
    mzComPtrT<mzIByteReceiver> held(static_cast<mzIByteReceiver*>(bytes));
    EXPECT_EQ(held->receive("ab", 2), mzStatusOk);
    EXPECT_EQ(held->receive("", 0), mzStatusOk);
    EXPECT_EQ(held->receive("cd", 2), mzStatusOk);
    EXPECT_EQ(bytes->text(), "abcd");
    mzComPtrT<mzIUnknown> unknown;
    EXPECT_EQ(held->queryInterface(mzIUnknown::iid(), unknown), mzStatusOk);
    mzComPtrT<mzIUnknown> same;
    EXPECT_EQ(held->queryInterface(mzIIDS("mzIByteReceiver"), same), mzStatusOk);
    EXPECT_EQ(static_cast<mzIByteReceiver*>(same.get()), held.get());
    mzComPtrT<mzIUnknown> refused;
    EXPECT_EQ(held->queryInterface(mzIIDS("mzIWCharReceiver"), refused), mzStatusFailed);
    EXPECT_TRUE(refused.isEmpty());
}

} // namespace

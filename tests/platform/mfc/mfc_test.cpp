// The MFC base: run-time classes, CString, exceptions, memory files and COleVariant.
#include "platform/com/bstr.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/mfc/object.h"
#include "platform/mfc/variant.h"
#include "platform/win32/message_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs f and reports whether it threw a CMemoryException. MFC throws exceptions by pointer, so the
// handler has to release the object with Delete; any other exception type passes through to the
// caller.
template <typename F> bool ThrowsMemory(F&& f) {
    try {
        f();
    } catch (CMemoryException* e) {
        e->Delete();
        return true;
    }
    return false;
}

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    // DYNCREATE adds a factory to the run-time class on top of what DYNAMIC gives, which is what
    // lets CreateObject build a CCircle from its name.
    DECLARE_DYNCREATE(CCircle)
public:
    int radius = 3;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

TEST(MfcObjects, RuntimeClassesKnowTheirBasesAndCreateByName) {
    CCircle circle;
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
    CShape shape;
    EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_STREQ(circle.GetRuntimeClass()->m_lpszClassName, "CCircle");

    // The caller owns the returned heap object, hence the delete below. The radius of 3 shows that
    // the default constructor really ran.
    CObject* made = CRuntimeClass::CreateObject("CCircle");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_EQ(static_cast<CCircle*>(made)->radius, 3);
    delete made;
    EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr); // not dynamically creatable
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
}

TEST(MfcString, FindPartsAndFormat) {
    CString s("tObj.GUID='{X}'");
    EXPECT_EQ(s.Find('.'), 4);
    EXPECT_EQ(s.Find("GUID"), 5);
    // GUID begins at index 5, so a search from 6 starts at its U and finds nothing.
    EXPECT_EQ(s.Find("GUID", 6), -1);
    EXPECT_EQ(s.Left(4), "tObj");
    EXPECT_EQ(s.Mid(5, 4), "GUID");
    // Positions and counts out of range give an empty string rather than an error.
    EXPECT_EQ(s.Mid(100), "");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(3), "X}'");
    CString f;
    f.Format("SELECT %s FROM tStrings WHERE ID=%u;", "en", 42u);
    EXPECT_EQ(f, "SELECT en FROM tStrings WHERE ID=42;");
    // The width 5 pads 2.50, four characters long, with one leading space.
    f.Format("%ld|%5.2f|%c", -123456L, 2.5, 'x');
    EXPECT_EQ(f, "-123456| 2.50|x");
    EXPECT_EQ(f.Replace("|", "--"), 2);
    EXPECT_EQ(f, "-123456-- 2.50--x");
}

TEST(MfcString, CompareNoCaseFoldsEveryScript) {
    // Only the sign of the result matters. Capital sigma matches both the medial and the final
    // small form, while ß is not expanded to ss, so the fifth letter decides that row. Malformed
    // UTF-8 bytes must still give a definite order.
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"ID", "id", 0},
        {"ÄB", "äb", 0},
        {"ΣΊΣΥΦΟΣ", "σίσυφος", 0},
        {"Straße", "STRASSE", 1},
        {"apple", "Apples", -1},
        {"b", "A", 1},
        {"Ǆ", "ǆ", 0},
        {"\xC3", "\xC3\xA4", 1},
        {"\xFF", "\xFE", 1},
        {"Привет", "пРИВЕТ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int r = CString(c.a).CompareNoCase(c.b);
        // Reduces any result to -1, 0 or 1: for r = -7 this is 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

TEST(MfcExceptions, MessagesFitTheirBufferAndReportInABox) {
    try {
        AfxThrowFileException(CFileException::fileNotFound, 2, "C:\\db\\objects.mdb");
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        char text[2000];
        ASSERT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_NE(std::string(text).find("objects.mdb"), std::string::npos) << text;
        char small[8];
        // Filled without a terminator, so the length of 7 below holds only if the call cuts the
        // message and writes the final zero itself.
        std::memset(small, 'x', sizeof small);
        e->GetErrorMessage(small, sizeof small);
        EXPECT_EQ(std::strlen(small), 7u);
        e->ReportError();
        const auto boxes = platform::testing::MessageBoxCalls();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        e->Delete();
    }
    EXPECT_TRUE(ThrowsMemory([] { AfxThrowMemoryException(); }));
}

// A memory file whose block management is the subclass's, as the persistence code overrides it.
class CountingMemFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    int allocs = 0, reallocs = 0, frees = 0;
    // Closes while the overrides are still in force; in the base destructor, virtual calls would
    // no longer reach Free here and the release would go uncounted.
    ~CountingMemFile() override { Close(); }

protected:
    BYTE* Alloc(SIZE_T n) override {
        ++allocs;
        return CMemFile::Alloc(n);
    }
    BYTE* Realloc(BYTE* p, SIZE_T n) override {
        ++reallocs;
        return CMemFile::Realloc(p, n);
    }
    void Free(BYTE* p) override {
        ++frees;
        CMemFile::Free(p);
    }
};

TEST(MfcFiles, MemoryFilesGrowThroughTheirOverrides) {
    CountingMemFile file(16);
    std::string data;
    // Ten chunks of six bytes make 60, so the two writes reach 120 bytes: the first allocates the
    // block, the second has to enlarge it.
    for (int i = 0; i < 10; ++i)
        data += "chunk" + std::to_string(i);
    file.Write(data.data(), static_cast<UINT>(data.size()));
    file.Write(data.data(), static_cast<UINT>(data.size()));
    EXPECT_EQ(file.GetLength(), 2 * data.size());
    EXPECT_EQ(file.allocs, 1);
    EXPECT_GE(file.reallocs, 1);
    // Offset 5 is the digit ending chunk0, so five bytes read 0chun; the sixth byte of back stays
    // zero as terminator.
    file.Seek(5, CFile::begin);
    char back[6] = {};
    EXPECT_EQ(file.Read(back, 5), 5u);
    EXPECT_STREQ(back, "0chun");
    file.Seek(0, CFile::end);
    EXPECT_EQ(file.Read(back, 5), 0u);
    file.Close();
    EXPECT_EQ(file.frees, 1);

    BYTE fixed[4];
    CMemFile bounded(fixed, sizeof fixed, 0); // the caller's block cannot grow
    bounded.Write("abcd", 4);
    EXPECT_TRUE(ThrowsMemory([&] { bounded.Write("e", 1); }));
}

TEST(MfcVariant, TextKindsAndByteArrays) {
    COleVariant bytes("Größe", VT_BSTRT);
    ASSERT_EQ(bytes.vt, VT_BSTR);
    // VT_BSTRT keeps the narrow bytes unconverted: 7 in UTF-8, against 5 UTF-16 units (10 bytes)
    // in the wide variant, so the two differ although both are VT_BSTR.
    EXPECT_EQ(SysStringByteLen(bytes.bstrVal), std::strlen("Größe"));
    EXPECT_EQ(std::memcmp(bytes.bstrVal, "Größe", SysStringByteLen(bytes.bstrVal)), 0);
    COleVariant wide("Größe");
    EXPECT_EQ(SysStringLen(wide.bstrVal), 5u); // UTF-16
    EXPECT_FALSE(bytes == wide);

    COleVariant copy(bytes);
    EXPECT_TRUE(copy == bytes);
    // Each variant frees its own string, so a copy needs a separate allocation.
    EXPECT_NE(copy.bstrVal, bytes.bstrVal);
    COleVariant moved(std::move(copy));
    // A move hands the string over and leaves the source empty, so it is not freed twice.
    EXPECT_EQ(copy.vt, VT_EMPTY);
    EXPECT_TRUE(moved == bytes);

    COleVariant number(LONG(5));
    EXPECT_EQ(number.vt, VT_I4);
    // Equality includes the type: a VT_I4 of 5 does not equal a VT_I2 of 5.
    EXPECT_FALSE(number == COleVariant(short(5)));
    COleVariant single(1.5f), dbl(1.5);
    EXPECT_EQ(single.vt, VT_R4);
    EXPECT_EQ(dbl.vt, VT_R8);
}

} // namespace

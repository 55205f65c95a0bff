/*
 * Builds part list entries from codes, texts and a value, and orders them so that they can be
 * sorted or used as keys. Two free functions pass wait cursor calls on to the MFC application
 * object, if there is one.
 */
#include "api/wrappers/part_list.h"

#include "platform/mfc/winapp.h"

namespace qornvis {

qppPartList::qppPartList(BYTE a, BYTE b) : codeA(a), codeB(b) {}

qppPartList::qppPartList(BYTE a, BYTE b, const CString& t1, const CString& t2, const CString& t3,
                         const CString& t4, const CString& t5, const CString& t6, BYTE c, BYTE flag, double v,
                         const CString& t7, const CString& t8, BYTE last, BYTE d)
    : codeA(a), codeB(b), codeC(c), codeD(d), text1(t1), text2(t2), text3(t3), text4(t4), text5(t5),
      text6(t6), valueFlag(flag), value(v), text7(t7), text8(t8), finalCode(last) {}

bool qppPartList::HasNoText3(const qppPartList& other) const {
    return other.text3.IsEmpty() != 0;
}

// The first differing field decides, so the sequence of the tables is the sort priority; text3
// ranks last among the first six texts.
bool qppPartList::operator<(const qppPartList& other) const {
    const BYTE codes[][2] = {
        {valueFlag, other.valueFlag}, {codeC, other.codeC}, {codeA, other.codeA}, {codeB, other.codeB}};
    for (const auto& pair : codes)
        if (pair[0] != pair[1]) return pair[0] < pair[1];
    const CString* texts[][2] = {{&text1, &other.text1}, {&text2, &other.text2}, {&text4, &other.text4},
                                 {&text5, &other.text5}, {&text6, &other.text6}, {&text3, &other.text3}};
    for (const auto& pair : texts)
        if (const int c = pair[0]->Compare(*pair[1]); c != 0) return c < 0;
    if (finalCode != other.finalCode) return finalCode < other.finalCode;
    if (codeD != other.codeD) return codeD < other.codeD;
    // The flags are equal by now, so zero means neither entry uses its value, text7 or text8.
    // Entries that differ only there count as equivalent, and a set would keep just one.
    if (valueFlag == 0) return false;
    if (value != other.value) return value < other.value;
    if (const int c = text7.Compare(other.text7); c != 0) return c < 0;
    return text8.Compare(other.text8) < 0;
}

void BeginAppWaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->BeginWaitCursor();
}

void EndAppWaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->EndWaitCursor();
}

} // namespace qornvis

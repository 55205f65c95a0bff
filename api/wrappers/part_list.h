// One entry of the part list that objects carry, ordered for the persistence layer's map, and the
// application-wide wait cursor.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

namespace qornvis {

class qppPartList {
public:
    // Code C 0, code D 1, texts empty, no value.
    qppPartList(BYTE codeA, BYTE codeB);
    qppPartList(BYTE codeA, BYTE codeB, const CString& text1, const CString& text2, const CString& text3,
                const CString& text4, const CString& text5, const CString& text6, BYTE codeC, BYTE valueFlag,
                double value, const CString& text7, const CString& text8, BYTE finalCode, BYTE codeD);
    qppPartList(const qppPartList&) = default;
    qppPartList& operator=(const qppPartList&) = default;
    virtual ~qppPartList() = default;

    // True when the other entry's text 3 is empty.
    virtual bool HasNoText3(const qppPartList& other) const;

    // Value flag, code C, A, B, texts 1, 2, 4, 5, 6, 3, final code, code D; then, only with the
    // value flag set, the value and texts 7 and 8.
    bool operator<(const qppPartList& other) const;

    BYTE leading = 1;
    BYTE codeA = 0, codeB = 0, codeC = 0, codeD = 1;
    CString text1, text2, text3, text4, text5, text6;
    BYTE valueFlag = 0;
    double value = 0.0;
    CString text7, text8;
    BYTE finalCode = 0;
};

// BeginWaitCursor and EndWaitCursor on the application object; nothing without one.
void BeginAppWaitCursor();
void EndAppWaitCursor();

} // namespace qornvis

// The 2D drawing styles beside the pens, fills and part-list entries: snap settings (qppSnap) and
// text fonts (qppFont). Like the other style records they start with a defined
// flag that their constructors set to 1.
#pragma once

#include "api/wrappers/line_styles.h"
#include "platform/gdi/font.h"

#include <array>
#include <compare>
#include <cstdint>

struct qppSnap {
    BYTE version = kStyleRecordVersion;
    BYTE settings[4] = {1, 254, 0, 1};
    int32_t value = 10;
    BYTE flag = 1;
    float angle = 0.7853982f; // a quarter turn's half: 45 degrees

    // The strict order of the snap table: the settings, the integer, the byte, the float, the
    // defined flag.
    bool operator()(const qppSnap& a, const qppSnap& b) const;
};
bool operator==(const qppSnap& a, const qppSnap& b);

struct qppFont {
    // The process-wide default description, the two given floats and the integer.
    explicit qppFont(float fourth = 0.005291667f, int32_t value = 0, float third = 0.0f);

    // Sets the face name, cut to 31 characters; the bytes after its terminator are zero, so that
    // equal fonts compare and store alike.
    void SetFaceName(const char* face);

    BYTE version = kStyleRecordVersion;
    LOGFONTA description{};
    BYTE byte1 = 1;
    BYTE byte2 = 1;
    float numbers[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    int32_t value = 0;
    BYTE last = 0;
};
// Fonts are equal only when every stored byte matches.
int CompareBytes(const qppFont& a, const qppFont& b);

// Built once from the system's icon-title font: height -11, weight 400, the default character
// set, TrueType only, pitch and family 34, and the face of string 2124 when that is not empty.
const LOGFONTA& DefaultFontDescription();

/*
 * Converts bitmap headers and colour entries between structs and their packed little-endian bytes,
 * one field at a time, so struct padding and host byte order do not matter. Readers advance a
 * shared cursor and rely on its failure being sticky. Writers pass an output pointer along and
 * return the position after the record, so records can be chained; the caller provides the room.
 */
#include "platform/gdi/dib.h"

namespace platform::gdi {

bool ReadBitmapFileHeader(ByteCursor& in, BITMAPFILEHEADER* out) {
    // The record is packed, so its fields are read into locals rather than bound by reference.
    WORD type, reserved1, reserved2;
    DWORD size, offset;
    in.U16(&type);
    in.U32(&size);
    in.U16(&reserved1);
    in.U16(&reserved2);
    // Checking the last read covers the earlier ones too. On failure out is left untouched and the
    // locals are not used.
    if (!in.U32(&offset)) return false;
    out->bfType = type;
    out->bfSize = size;
    out->bfReserved1 = reserved1;
    out->bfReserved2 = reserved2;
    out->bfOffBits = offset;
    return true;
}

// Reads straight into out, so a short input can leave it partly filled. biSize is passed on
// unchecked.
bool ReadBitmapInfoHeader(ByteCursor& in, BITMAPINFOHEADER* out) {
    in.U32(&out->biSize);
    in.I32(&out->biWidth);
    in.I32(&out->biHeight);
    in.U16(&out->biPlanes);
    in.U16(&out->biBitCount);
    in.U32(&out->biCompression);
    in.U32(&out->biSizeImage);
    in.I32(&out->biXPelsPerMeter);
    in.I32(&out->biYPelsPerMeter);
    in.U32(&out->biClrUsed);
    return in.U32(&out->biClrImportant);
}

namespace {
BYTE* Put16(BYTE* out, WORD v) {
    platform::base::StoreU16(out, v);
    return out + 2;
}
BYTE* Put32(BYTE* out, DWORD v) {
    platform::base::StoreU32(out, v);
    return out + 4;
}
// The cast keeps the two's complement bits: a height of -2 is written as FE FF FF FF.
BYTE* PutI32(BYTE* out, LONG v) {
    return Put32(out, static_cast<DWORD>(v));
}
BYTE* PutXyz(BYTE* out, const CIEXYZ& c) {
    out = PutI32(out, c.ciexyzX);
    out = PutI32(out, c.ciexyzY);
    return PutI32(out, c.ciexyzZ);
}
} // namespace

BYTE* StoreBitmapFileHeader(BYTE* out, const BITMAPFILEHEADER& h) {
    out = Put16(out, h.bfType);
    out = Put32(out, h.bfSize);
    out = Put16(out, h.bfReserved1);
    out = Put16(out, h.bfReserved2);
    return Put32(out, h.bfOffBits);
}

BYTE* StoreBitmapInfoHeader(BYTE* out, const BITMAPINFOHEADER& h) {
    out = Put32(out, h.biSize);
    out = PutI32(out, h.biWidth);
    out = PutI32(out, h.biHeight);
    out = Put16(out, h.biPlanes);
    out = Put16(out, h.biBitCount);
    out = Put32(out, h.biCompression);
    out = Put32(out, h.biSizeImage);
    out = PutI32(out, h.biXPelsPerMeter);
    out = PutI32(out, h.biYPelsPerMeter);
    out = Put32(out, h.biClrUsed);
    return Put32(out, h.biClrImportant);
}

// The first eleven fields match the 40-byte info header; masks and colour space add 20 bytes,
// endpoints 36 and gammas 12, giving 108.
BYTE* StoreBitmapV4Header(BYTE* out, const BITMAPV4HEADER& h) {
    out = Put32(out, h.bV4Size);
    out = PutI32(out, h.bV4Width);
    out = PutI32(out, h.bV4Height);
    out = Put16(out, h.bV4Planes);
    out = Put16(out, h.bV4BitCount);
    out = Put32(out, h.bV4V4Compression);
    out = Put32(out, h.bV4SizeImage);
    out = PutI32(out, h.bV4XPelsPerMeter);
    out = PutI32(out, h.bV4YPelsPerMeter);
    out = Put32(out, h.bV4ClrUsed);
    out = Put32(out, h.bV4ClrImportant);
    out = Put32(out, h.bV4RedMask);
    out = Put32(out, h.bV4GreenMask);
    out = Put32(out, h.bV4BlueMask);
    out = Put32(out, h.bV4AlphaMask);
    out = Put32(out, h.bV4CSType);
    out = PutXyz(out, h.bV4Endpoints.ciexyzRed);
    out = PutXyz(out, h.bV4Endpoints.ciexyzGreen);
    out = PutXyz(out, h.bV4Endpoints.ciexyzBlue);
    out = Put32(out, h.bV4GammaRed);
    out = Put32(out, h.bV4GammaGreen);
    return Put32(out, h.bV4GammaBlue);
}

// Blue comes first, so pure red is stored as 00 00 FF, then the reserved byte.
BYTE* StoreRgbQuad(BYTE* out, const RGBQUAD& q) {
    out[0] = q.rgbBlue;
    out[1] = q.rgbGreen;
    out[2] = q.rgbRed;
    out[3] = q.rgbReserved;
    return out + 4;
}

} // namespace platform::gdi

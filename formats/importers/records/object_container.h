// The "wq5!" object container around an object body: a 40-byte header (magic, u32 0, u32 header
// size, u32 compressed flag 0 or 1, u32 body size plus 40 at 16, save time, zeros) and the body,
// stored raw or as a zlib stream from the offset that the header size gives.
#pragma once

#include "platform/win32/base.h"

#include <cstdint>
#include <vector>

inline constexpr BYTE kObjectContainerMagic[4] = {'w', 'q', '5', '!'};
constexpr size_t kObjectContainerHeaderSize = 40;

// The header is right and the body's first 40 bytes are an object body of version 1 (a compressed
// body must inflate that far without an error and without ending).
bool IsObjectContainerData(const BYTE* data, DWORD size);

// The whole body, at most as many bytes as the header's size field announces (a stored body
// longer than that is cut there; a compressed body must inflate without an error). The buffer
// grows with the data actually there, never to a size that only the header claims.
bool UnpackObjectContainer(const BYTE* data, size_t size, std::vector<BYTE>* body);

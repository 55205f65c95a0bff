// The three targets of RenderViewToBitmap: each takes the finished rows of a band (blue, green,
// red, alpha per pixel, width pixels a row) as they come.
#pragma once

#include "player/engine/player_engine.h"

#include <memory>

class PictureWriter {
public:
    virtual ~PictureWriter() = default;
    // Creates the file and writes its header, or prepares the device context; false on failure
    // (nothing is left behind).
    virtual bool Open() = 0;
    virtual bool WriteRows(const BYTE* pixels, UINT rows) = 0;
    // Completes the picture; false when its end cannot be written.
    virtual bool Finish() = 0;
    // Stops: a file is closed and deleted.
    virtual void Abort() = 0;
};

// The writer of the target's kind; null for an unknown kind.
std::unique_ptr<PictureWriter> MakePictureWriter(const PictureTarget& target);

// The bytes of each component's window on the JPEG coefficients that progressive coding keeps in
// a temporary file (8 MiB; tests make it small); the previous value is returned.
size_t SetJpegCoefficientWindowBytes(size_t bytes);

// The JPEG quality of a quality from 0 to 1: rounded to a whole percentage.
int JpegQualityPercent(float quality);

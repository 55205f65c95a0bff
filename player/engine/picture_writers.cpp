// The BMP, JPEG and device-context writers of rendered pictures.
#include "player/engine/picture_writers.h"

#include "platform/base/little_endian.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/crt.h"
#include "platform/win32/files.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

// The platform types already name INT32; libjpeg must not declare it again.
#define XMD_H
#include <jpeglib.h>
// jerror.h after jpeglib.h, which it needs.
#include <jerror.h>

using platform::base::StoreI32;
using platform::base::StoreU16;
using platform::base::StoreU32;

namespace {

constexpr size_t kBmpHeaderSize = 54;
constexpr size_t kJpegBufferSize = 64 * 1024;
constexpr size_t kBmpChunkBytes = 4 * 1024 * 1024;

// A file written through the platform's file calls, deleted when abandoned.
class OutputFile {
public:
    explicit OutputFile(std::string name) : name_(std::move(name)) {}
    ~OutputFile() { Close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool Create(DWORD access) {
        handle_ =
            CreateFileA(name_.c_str(), access, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle_ != INVALID_HANDLE_VALUE;
    }
    bool Write(const void* data, size_t size) {
        DWORD written = 0;
        return handle_ != INVALID_HANDLE_VALUE && size <= 0xFFFFFFFFu &&
               WriteFile(handle_, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    }
    void Close() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
    void Delete() {
        const bool created = handle_ != INVALID_HANDLE_VALUE;
        Close();
        if (created) DeleteFileA(name_.c_str());
    }

private:
    std::string name_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class BmpWriter final : public PictureWriter {
public:
    explicit BmpWriter(const PictureTarget& target)
        : file_(target.fileName), width_(target.width), height_(target.height) {}

    bool Open() override {
        if (!file_.Create(GENERIC_READ | GENERIC_WRITE)) return false;
        const uint32_t rowBytes = (width_ * 3 + 3) & ~3u;
        BYTE header[kBmpHeaderSize] = {'B', 'M'};
        StoreU32(header + 2, rowBytes * height_ + kBmpHeaderSize);
        StoreU32(header + 10, kBmpHeaderSize);
        StoreU32(header + 14, 40);
        StoreI32(header + 18, static_cast<int32_t>(width_));
        StoreI32(header + 22, -static_cast<int32_t>(height_)); // rows top-down
        StoreU16(header + 26, 1);
        StoreU16(header + 28, 24);
        if (!file_.Write(header, sizeof header)) {
            file_.Delete();
            return false;
        }
        row_.assign(rowBytes, 0);
        return true;
    }
    bool WriteRows(const BYTE* pixels, UINT rows) override {
        // In pieces of about 4 MiB, so that the file rows add little to the band's memory.
        const UINT chunk = std::max<UINT>(1, static_cast<UINT>(kBmpChunkBytes / row_.size()));
        for (UINT first = 0; first < rows; first += chunk) {
            const UINT count = std::min(chunk, rows - first);
            rows_.assign(row_.size() * count, 0);
            for (UINT y = 0; y < count; ++y) {
                BYTE* out = rows_.data() + y * row_.size();
                const BYTE* in = pixels + (size_t{first} + y) * width_ * 4;
                for (UINT x = 0; x < width_; ++x, in += 4, out += 3) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                }
            }
            if (!file_.Write(rows_.data(), rows_.size())) return false;
        }
        return true;
    }
    bool Finish() override {
        file_.Close();
        return true;
    }
    void Abort() override { file_.Delete(); }

private:
    OutputFile file_;
    uint32_t width_;
    uint32_t height_;
    std::vector<BYTE> row_;
    std::vector<BYTE> rows_;
};

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// call that started the library work. The functions that set the jump point hold nothing with a
// destructor.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

struct JpegDestination {
    jpeg_destination_mgr manager;
    OutputFile* file;
    JOCTET buffer[kJpegBufferSize];
};

void JpegErrorExit(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void JpegOutputMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX + 2];
    (*info->err->format_message)(info, text);
    std::string line(text);
    line += "\r\n";
    OutputDebugStringA(line.c_str());
}

void JpegInitDestination(j_compress_ptr info) {
    auto* dest = reinterpret_cast<JpegDestination*>(info->dest);
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = kJpegBufferSize;
}

boolean JpegEmptyBuffer(j_compress_ptr info) {
    auto* dest = reinterpret_cast<JpegDestination*>(info->dest);
    if (!dest->file->Write(dest->buffer, kJpegBufferSize)) ERREXIT(info, JERR_FILE_WRITE);
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = kJpegBufferSize;
    return TRUE;
}

void JpegTermDestination(j_compress_ptr info) {
    auto* dest = reinterpret_cast<JpegDestination*>(info->dest);
    const size_t used = kJpegBufferSize - dest->manager.free_in_buffer;
    if (used && !dest->file->Write(dest->buffer, used)) ERREXIT(info, JERR_FILE_WRITE);
}

struct JpegCoder {
    jpeg_compress_struct info;
    JpegError error;
    JpegDestination destination;
    bool created;
};

bool JpegStart(JpegCoder* coder, UINT width, UINT height, int quality) {
    coder->info.err = jpeg_std_error(&coder->error.manager);
    coder->error.manager.error_exit = JpegErrorExit;
    coder->error.manager.output_message = JpegOutputMessage;
    if (setjmp(coder->error.jump)) return false;
    jpeg_create_compress(&coder->info);
    coder->created = true;
    coder->destination.manager.init_destination = JpegInitDestination;
    coder->destination.manager.empty_output_buffer = JpegEmptyBuffer;
    coder->destination.manager.term_destination = JpegTermDestination;
    coder->info.dest = &coder->destination.manager;
    coder->info.image_width = width;
    coder->info.image_height = height;
    coder->info.input_components = 3;
    coder->info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&coder->info);
    coder->info.dct_method = JDCT_FLOAT;
    jpeg_simple_progression(&coder->info);
    jpeg_set_quality(&coder->info, quality, TRUE);
    jpeg_start_compress(&coder->info, TRUE);
    return true;
}

bool JpegWriteRow(JpegCoder* coder, JSAMPROW row) {
    if (setjmp(coder->error.jump)) return false;
    jpeg_write_scanlines(&coder->info, &row, 1);
    return true;
}

bool JpegFinish(JpegCoder* coder) {
    if (setjmp(coder->error.jump)) return false;
    jpeg_finish_compress(&coder->info);
    return true;
}

class JpegWriter final : public PictureWriter {
public:
    explicit JpegWriter(const PictureTarget& target)
        : file_(target.fileName), width_(target.width), height_(target.height),
          quality_(JpegQualityPercent(target.jpegQuality)), coder_(new JpegCoder{}) {}
    ~JpegWriter() override {
        if (coder_->created) jpeg_destroy_compress(&coder_->info);
    }

    bool Open() override {
        if (!file_.Create(GENERIC_WRITE)) return false;
        coder_->destination.file = &file_;
        if (!JpegStart(coder_.get(), width_, height_, quality_)) {
            Abort();
            return false;
        }
        row_.resize(size_t{width_} * 3);
        return true;
    }
    bool WriteRows(const BYTE* pixels, UINT rows) override {
        for (UINT y = 0; y < rows; ++y) {
            const BYTE* in = pixels + size_t{y} * width_ * 4;
            for (UINT x = 0; x < width_; ++x, in += 4) {
                row_[x * 3] = in[2];
                row_[x * 3 + 1] = in[1];
                row_[x * 3 + 2] = in[0];
            }
            if (!JpegWriteRow(coder_.get(), row_.data())) return false;
        }
        return true;
    }
    bool Finish() override {
        if (!JpegFinish(coder_.get())) return false;
        file_.Close();
        return true;
    }
    void Abort() override {
        if (coder_->created) jpeg_abort_compress(&coder_->info);
        file_.Delete();
    }

private:
    OutputFile file_;
    UINT width_;
    UINT height_;
    int quality_;
    std::unique_ptr<JpegCoder> coder_;
    std::vector<BYTE> row_;
};

class DeviceContextWriter final : public PictureWriter {
public:
    explicit DeviceContextWriter(const PictureTarget& target)
        : hdc_(target.hdc), x_(target.x), row_(target.y), width_(target.width) {}

    bool Open() override {
        if (!hdc_) return false;
        graphics_ = std::make_unique<Gdiplus::Graphics>(hdc_);
        // GDI+ on a device context measures in pixels already.
        return graphics_->GetLastStatus() == Gdiplus::Ok;
    }
    bool WriteRows(const BYTE* pixels, UINT rows) override {
        if (rows == 0) return true;
        Gdiplus::Bitmap bitmap(static_cast<INT>(width_), static_cast<INT>(rows), static_cast<INT>(width_ * 4),
                               Gdiplus::PixelFormat32bppARGB, const_cast<BYTE*>(pixels));
        graphics_->DrawImage(&bitmap, static_cast<INT>(x_), static_cast<INT>(row_), static_cast<INT>(width_),
                             static_cast<INT>(rows));
        row_ += rows;
        return true;
    }
    bool Finish() override {
        graphics_.reset();
        return true;
    }
    void Abort() override { graphics_.reset(); }

private:
    HDC hdc_;
    uint32_t x_;
    uint32_t row_;
    UINT width_;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
};

} // namespace

int JpegQualityPercent(float quality) {
    // libjpeg takes 0 to 100 anyway; outside values (and NaN) must not reach the conversion.
    if (!(quality >= 0.0f)) quality = 0.0f;
    if (quality > 1.0f) quality = 1.0f;
    return static_cast<int>(quality * 100.0f + 0.5f);
}

std::unique_ptr<PictureWriter> MakePictureWriter(const PictureTarget& target) {
    switch (target.kind) {
    case kPictureTargetBmp:
        return std::make_unique<BmpWriter>(target);
    case kPictureTargetJpeg:
        return std::make_unique<JpegWriter>(target);
    case kPictureTargetDeviceContext:
        return std::make_unique<DeviceContextWriter>(target);
    default:
        return nullptr;
    }
}

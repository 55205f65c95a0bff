// The BMP, JPEG and device-context writers of rendered pictures.
#include "player/engine/picture_writers.h"

#include "platform/base/little_endian.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/crt.h"
#include "platform/win32/files.h"
#include "platform/win32/temp.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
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
        // The size field is 32 bits: a larger file announces the largest size it can (the
        // readers go by the dimensions), not one wrapped to a small number.
        const uint64_t fileSize = uint64_t{rowBytes} * height_ + kBmpHeaderSize;
        StoreU32(header + 2, static_cast<uint32_t>(std::min<uint64_t>(fileSize, 0xFFFFFFFFu)));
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

// Progressive coding keeps the coefficients of the whole picture until its last scan. They live
// in a temporary file here, each component's array seen through a window of a few MiB, so that a
// JPEG export stays within the band's memory whatever the picture size. libjpeg walks the arrays
// row by row (once when it codes, once per scan when it writes), so one window per array moving
// forward suffices. These functions run inside libjpeg: they report failures through ERREXIT
// and hold nothing with a destructor when they do.
size_t g_coefficientWindowBytes = 8 * 1024 * 1024;

struct CoefficientArray {
    JDIMENSION blocksPerRow = 0;
    JDIMENSION rows = 0;
    JDIMENSION maxAccess = 0;
    JDIMENSION windowRows = 0;
    JDIMENSION firstRow = 0;   // of the window
    JDIMENSION storedRows = 0; // rows below this have been written to the file
    bool dirty = false;
    std::unique_ptr<JBLOCK[]> blocks;
    std::unique_ptr<JBLOCKROW[]> window;
    HANDLE file = INVALID_HANDLE_VALUE;

    CoefficientArray() = default;
    CoefficientArray(const CoefficientArray&) = delete;
    CoefficientArray& operator=(const CoefficientArray&) = delete;
    ~CoefficientArray() {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file); // deleted on close
    }
    size_t RowBytes() const { return size_t{blocksPerRow} * sizeof(JBLOCK); }
};

struct CoefficientStore {
    std::vector<std::unique_ptr<CoefficientArray>> arrays; // room for MAX_COMPONENTS, reserved
    void (*realizeOthers)(j_common_ptr) = nullptr;         // libjpeg's, for any other arrays
};

struct JpegCoder {
    jpeg_compress_struct info;
    JpegError error;
    JpegDestination destination;
    bool created;
    CoefficientStore store;
};

CoefficientStore& StoreOf(j_common_ptr info) {
    return static_cast<JpegCoder*>(info->client_data)->store;
}

jvirt_barray_ptr RequestCoefficients(j_common_ptr info, int pool, boolean, JDIMENSION blocksPerRow,
                                     JDIMENSION rows, JDIMENSION maxAccess) {
    if (pool != JPOOL_IMAGE) ERREXIT1(info, JERR_BAD_POOL_ID, pool);
    CoefficientStore& store = StoreOf(info);
    auto* array = new (std::nothrow) CoefficientArray;
    if (!array) ERREXIT1(info, JERR_OUT_OF_MEMORY, 10);
    array->blocksPerRow = blocksPerRow;
    array->rows = rows;
    array->maxAccess = maxAccess;
    // The vector must not grow (and throw) inside libjpeg.
    if (store.arrays.size() >= store.arrays.capacity()) {
        delete array;
        ERREXIT(info, JERR_VIRTUAL_BUG);
    }
    store.arrays.emplace_back(array);
    return reinterpret_cast<jvirt_barray_ptr>(array);
}

void RealizeCoefficients(j_common_ptr info) {
    CoefficientStore& store = StoreOf(info);
    store.realizeOthers(info);
    for (auto& array : store.arrays) {
        if (array->blocks) continue;
        const size_t rowBytes = array->RowBytes();
        if (rowBytes == 0 || array->rows == 0) ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
        const size_t budgetRows = std::max<size_t>(1, g_coefficientWindowBytes / rowBytes);
        array->windowRows = static_cast<JDIMENSION>(
            std::min<size_t>(array->rows, std::max<size_t>(array->maxAccess, budgetRows)));
        const size_t count = size_t{array->windowRows} * array->blocksPerRow;
        array->blocks.reset(new (std::nothrow) JBLOCK[count]);
        array->window.reset(new (std::nothrow) JBLOCKROW[array->windowRows]);
        if (!array->blocks || !array->window) ERREXIT1(info, JERR_OUT_OF_MEMORY, 11);
        std::memset(array->blocks.get(), 0, count * sizeof(JBLOCK));
        for (JDIMENSION r = 0; r < array->windowRows; ++r)
            array->window[r] = array->blocks.get() + size_t{r} * array->blocksPerRow;
    }
}

bool SeekCoefficients(const CoefficientArray& array, JDIMENSION row) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(uint64_t{row} * array.RowBytes());
    return SetFilePointerEx(array.file, at, nullptr, FILE_BEGIN) != FALSE;
}

// The window's rows go to the file, which is made on the first need.
void FlushCoefficients(j_common_ptr info, CoefficientArray& array) {
    if (array.file == INVALID_HANDLE_VALUE) {
        char folder[MAX_PATH];
        char name[MAX_PATH];
        const DWORD length = GetTempPathA(MAX_PATH, folder);
        if (length == 0 || length >= MAX_PATH || GetTempFileNameA(folder, "jpc", 0, name) == 0)
            ERREXITS(info, JERR_TFILE_CREATE, folder);
        array.file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (array.file == INVALID_HANDLE_VALUE) {
            DeleteFileA(name);
            ERREXITS(info, JERR_TFILE_CREATE, folder);
        }
    }
    const JDIMENSION count = std::min(array.windowRows, array.rows - array.firstRow);
    const size_t bytes = size_t{count} * array.RowBytes();
    DWORD written = 0;
    if (!SeekCoefficients(array, array.firstRow)) ERREXIT(info, JERR_TFILE_SEEK);
    if (bytes > 0xFFFFFFFFu ||
        !WriteFile(array.file, array.blocks.get(), static_cast<DWORD>(bytes), &written, nullptr) ||
        written != bytes)
        ERREXIT(info, JERR_TFILE_WRITE);
    array.storedRows = std::max(array.storedRows, array.firstRow + count);
    array.dirty = false;
}

// The window then starts at first; rows never stored read as zero.
void LoadCoefficients(j_common_ptr info, CoefficientArray& array, JDIMENSION first) {
    array.firstRow = first;
    const JDIMENSION count = std::min(array.windowRows, array.rows - first);
    const JDIMENSION stored = array.storedRows > first ? std::min(count, array.storedRows - first) : 0;
    const size_t storedBytes = size_t{stored} * array.RowBytes();
    if (stored) {
        DWORD got = 0;
        if (!SeekCoefficients(array, first)) ERREXIT(info, JERR_TFILE_SEEK);
        if (storedBytes > 0xFFFFFFFFu ||
            !ReadFile(array.file, array.blocks.get(), static_cast<DWORD>(storedBytes), &got, nullptr) ||
            got != storedBytes)
            ERREXIT(info, JERR_TFILE_READ);
    }
    std::memset(reinterpret_cast<BYTE*>(array.blocks.get()) + storedBytes, 0,
                size_t{array.windowRows} * array.RowBytes() - storedBytes);
}

JBLOCKARRAY AccessCoefficients(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION first, JDIMENSION count,
                               boolean writable) {
    auto* array = reinterpret_cast<CoefficientArray*>(handle);
    if (!array || !array->blocks || count == 0 || count > array->maxAccess || first > array->rows ||
        count > array->rows - first)
        ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    if (first < array->firstRow || first + count > array->firstRow + array->windowRows) {
        if (array->dirty) FlushCoefficients(info, *array);
        // A window that reaches the end holds as many rows as it can.
        const JDIMENSION start = std::min(first, array->rows - array->windowRows);
        LoadCoefficients(info, *array, start);
    }
    if (writable) array->dirty = true;
    return array->window.get() + (first - array->firstRow);
}

// Puts the coefficient store in place of libjpeg's in-memory arrays.
void UseCoefficientStore(JpegCoder* coder) {
    coder->info.client_data = coder;
    coder->store.realizeOthers = coder->info.mem->realize_virt_arrays;
    coder->info.mem->request_virt_barray = RequestCoefficients;
    coder->info.mem->realize_virt_arrays = RealizeCoefficients;
    coder->info.mem->access_virt_barray = AccessCoefficients;
    coder->store.arrays.reserve(MAX_COMPONENTS);
}

bool JpegStart(JpegCoder* coder, UINT width, UINT height, int quality) {
    coder->info.err = jpeg_std_error(&coder->error.manager);
    coder->error.manager.error_exit = JpegErrorExit;
    coder->error.manager.output_message = JpegOutputMessage;
    if (setjmp(coder->error.jump)) return false;
    jpeg_create_compress(&coder->info);
    coder->created = true;
    UseCoefficientStore(coder);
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

size_t SetJpegCoefficientWindowBytes(size_t bytes) {
    const size_t previous = g_coefficientWindowBytes;
    g_coefficientWindowBytes = bytes;
    return previous;
}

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

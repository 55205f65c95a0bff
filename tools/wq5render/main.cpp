// wq5render: renders a model file or an object file, recognised by its content, into a PNG.
#include "api/wrappers/scene_to_bitmap.h"
#include "api/wrappers/view_fitting.h"
#include "converter/drivers/object_file_format.h"
#include "engine/render/all_globals.h"
#include "engine/render/model_entries.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "formats/collada/collada_loader.h"
#include "formats/importers/model_loader.h"
#include "formats/p3d/codec/p3d_decoder.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qornvis;

constexpr char kUsage[] =
    "usage: wq5render <input> <output.png> [options]\n"
    "  --size WxH           picture size in pixels (default 1024x768, at most 16384 each)\n"
    "  --view X,Y,Z         viewing direction, from the eye towards the model (default -1,-2,1 reversed)\n"
    "  --mode shaded|white|outline   render mode (default shaded)\n"
    "  --supersample N      render N times larger and scale down (1 to 4, default 1)\n"
    "  --allow-damaged      render what a damaged object file still holds (with a warning)\n"
    "The input is any model file the loaders know (COLLADA .dae, .kmz and .zae, DirectX, 3D Studio,\n"
    "...) or an object file, recognised by content. Exit codes: 0 written, 1 usage, 2 input\n"
    "unreadable or damaged, 3 rendering failed or nothing of the model drawn, 4 output not written.\n";

// What ParseOptions found. The two paths point into argv and so stay valid for the whole run;
// hasDirection tells a direction that was given from the default one.
struct Options {
    const char* input = nullptr;
    const char* output = nullptr;
    int width = 1024, height = 768;
    bool hasDirection = false;
    D3DXVECTOR3 direction{0, 0, 0};
    uint32_t mode = 0;
    int supersample = 1;
    bool allowDamaged = false;
};

// Prints the message, if there is one, and the usage text to the error stream; the result is the
// exit code for wrong usage.
int Usage(const char* message) {
    if (message) std::fprintf(stderr, "wq5render: %s\n", message);
    std::fputs(kUsage, stderr);
    return 1;
}

// Options and the two paths may be mixed in any order, and a repeated option overrides the earlier
// one. On false the error is set, and the options may be partly filled in, so they are not to be
// used.
bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not see the value again.
        // The value is not tested for a leading dash, which is what lets "--view -1,-2,1" work.
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--size") {
            const char* v = value();
            if (!v) return false;
            char tail = 0;
            // The %c finds text after the size: "640x480" converts two fields and is accepted,
            // "640x480p" converts three and is refused.
            if (std::sscanf(v, "%dx%d%c", &o->width, &o->height, &tail) != 2 || o->width < 1 ||
                o->height < 1 || o->width > 16384 || o->height > 16384) {
                *error = std::string("bad size '") + v + "'";
                return false;
            }
        } else if (arg == "--view") {
            const char* v = value();
            if (!v) return false;
            char tail = 0;
            D3DXVECTOR3& d = o->direction;
            // A vector of length zero has no direction. The %f conversion also accepts "inf" and
            // "nan", which are not equal to 0, so the length must be finite as well.
            if (std::sscanf(v, "%f,%f,%f%c", &d.x, &d.y, &d.z, &tail) != 3 || D3DXVec3Length(&d) == 0 ||
                !std::isfinite(D3DXVec3Length(&d))) {
                *error = std::string("bad view direction '") + v + "'";
                return false;
            }
            o->hasDirection = true;
        } else if (arg == "--mode") {
            const char* v = value();
            if (!v) return false;
            if (!std::strcmp(v, "shaded"))
                o->mode = 0;
            else if (!std::strcmp(v, "white"))
                o->mode = kRenderModeWhiteUnlit;
            else if (!std::strcmp(v, "outline"))
                o->mode = kRenderModeOutlineFirst;
            else {
                *error = std::string("unknown mode '") + v + "'";
                return false;
            }
        } else if (arg == "--supersample") {
            const char* v = value();
            if (!v) return false;
            char* end = nullptr;
            const long n = std::strtol(v, &end, 10);
            // An empty text is refused, and so is one with a rest that strtol did not use: for
            // "2x" end points at the "x".
            if (!*v || *end || n < 1 || n > 4) {
                *error = std::string("bad supersampling factor '") + v + "'";
                return false;
            }
            o->supersample = int(n);
        } else if (arg == "--allow-damaged") {
            o->allowDamaged = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            *error = "unknown option " + arg;
            return false;
        } else {
            positional.push_back(argv[i]);
        }
    }
    // Counted only after the whole line is read, since options may stand between or after the
    // paths.
    if (positional.size() != 2) {
        *error = "an input and an output file are needed";
        return false;
    }
    o->input = positional[0];
    o->output = positional[1];
    return true;
}

// The model loader of the tool: it delivers the bytes of the one input file, under its name.
struct InputFile {
    std::string name;
    std::vector<BYTE> bytes;
};
// The loader callbacks are plain functions, so the file reaches ReadInput through this global.
// ReadInputFile has to fill it before a model is loaded.
InputFile g_input;

// Answers only to the exact name of the input file; a request for any other name is passed on with
// kLoaderNotMine. The data and the reported name are new arrays, which FreeInput deletes.
int ReadInput(const LoaderRequest* request, BYTE** data, DWORD* size, char** reported, DWORD*) {
    if (!request->name || g_input.name != request->name) return kLoaderNotMine;
    *data = new BYTE[g_input.bytes.size() + 1];
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!g_input.bytes.empty()) std::memcpy(*data, g_input.bytes.data(), g_input.bytes.size());
    *size = DWORD(g_input.bytes.size());
    *reported = new char[g_input.name.size() + 1];
    // The added 1 copies the terminating zero as well.
    std::memcpy(*reported, g_input.name.c_str(), g_input.name.size() + 1);
    return kLoaderLoaded;
}

// The counterpart of ReadInput: both blocks were made with new[] and need delete[], which accepts
// null.
void FreeInput(void*, BYTE* data, char* reported, DWORD, LoadedPart_*) {
    delete[] data;
    delete[] reported;
}

// Files up to 2 GiB: the loader table counts bytes in 32 bits.
bool ReadInputFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // A failed tellg gives -1, which the first test catches. The upper limit is 2,147,483,647
    // bytes.
    if (length < 0 || length > 0x7FFFFFFF) return false;
    in.seekg(0);
    g_input.name = path;
    g_input.bytes.resize(size_t(length));
    // An empty file counts as read, and the loaders decide what to make of it.
    return length == 0 || bool(in.read(reinterpret_cast<char*>(g_input.bytes.data()), length));
}

// An object file read and unpacked on a thread of its own while OpenGL and the engine start
// (unpacking needs no engine); the reader is null unless the file is an accepted object file.
struct ObjectFileAhead {
    // The reader is given the address of this buffer, so the vector must not be resized once the
    // reader exists.
    std::vector<BYTE> bytes;
    std::unique_ptr<P3DFileReader> reader;
};

// Runs on its own thread and reports nothing: on any failure the reader stays null and LoadObjects
// decodes from the path instead. It writes to *ahead without a lock, so the caller must leave that
// alone until the thread is done.
void ReadObjectFileAhead(const char* path, ObjectFileAhead* ahead) {
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        in.seekg(0, std::ios::end);
        const std::streamoff length = in.tellg();
        if (length <= 0 || length > 0x7FFFFFFF) return;
        in.seekg(0);
        ahead->bytes.resize(size_t(length));
        if (!in.read(reinterpret_cast<char*>(ahead->bytes.data()), length)) return;
        // The reader stays local until the header is accepted and ReadAhead has returned, so a
        // reader found in ahead has passed both steps.
        auto reader = std::make_unique<P3DFileReader>(ahead->bytes.data(), ahead->bytes.size());
        if (reader->CheckHeader(kObjectFileFormats) != P3DHeaderCheck::kOk) return;
        reader->ReadAhead();
        ahead->reader = std::move(reader);
    } catch (const std::exception&) {
        // Out of memory: the file is decoded the ordinary way, which reports what fails.
        ahead->reader.reset();
    }
}

// What is wrong with an object file that did not read whole: the chunks that failed (from the
// reader, when the file was read ahead), records that ran past their chunk, how reading ended.
std::string DamageOf(const P3DDecodeReport& report, const P3DFileReader* reader) {
    std::vector<std::string> parts;
    // With a reader the failed chunks can be named one by one; without it only the report's count
    // is known.
    if (reader) {
        size_t index = 0, listed = 0, more = 0;
        for (const P3DChunkInfo& chunk : reader->Chunks()) {
            if (chunk.state != P3DChunkState::kSound) {
                // The first three are described and the others only counted: five damaged chunks
                // give three entries and "2 more damaged chunks". The index counts sound chunks
                // too, so it is the position in the file.
                if (listed++ < 3)
                    parts.push_back("chunk " + std::to_string(index) + " at byte " +
                                    std::to_string(chunk.offset) + " " + P3DChunkStateText(chunk.state));
                else
                    ++more;
            }
            ++index;
        }
        if (more) parts.push_back(std::to_string(more) + " more damaged chunks");
    } else if (report.damagedChunks) {
        parts.push_back(std::to_string(report.damagedChunks) + " damaged chunks");
    }
    if (report.damagedRecords)
        parts.push_back(std::to_string(report.damagedRecords) +
                        " chunks with records running past their end");
    // At most one of these is added. The digest is mentioned only if reading reached the end
    // chunk, and trailing bytes only if the digest is valid.
    if (report.stop != P3DStop::kEndChunk)
        parts.push_back(P3DStopText(report.stop));
    else if (report.digest != P3DDigestState::kValid)
        parts.push_back(std::string("digest ") + P3DDigestStateText(report.digest));
    else if (reader && reader->End().trailingBytes)
        parts.push_back(std::to_string(reader->End().trailingBytes) + " bytes after the digest");
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    // Must never be empty, because LoadObjects and main take an empty text to mean that the file
    // is undamaged.
    return text.empty() ? "not whole" : text;
}

// Object files first, then every model format by content. An object file that did not read
// whole says why in damage; its objects are given only when damaged files are allowed, and it is
// never handed to the model loaders.
bool LoadObjects(const char* path, ObjectFileAhead& ahead, bool allowDamaged, ObjectWrapperVector* objects,
                 std::string* damage) {
    // Returns true only with at least one object added. With false, the damage text tells a
    // damaged object file from a file that nothing could read.
    qornVector<Object_*> decoded;
    P3DDecodeReport report;
    // A reader prepared by the thread saves reading and unpacking the file again; without one the
    // file is decoded from its path.
    const HRESULT decodedFile =
        ahead.reader ? P3DDecodeReader(path, kObjectFileFormats, *ahead.reader, &decoded, nullptr, &report)
                     : P3DDecode(path, kObjectFileFormats, &decoded, nullptr, &report);
    // Damage is recorded only if the header was accepted. A file of another format leaves it empty
    // and so goes on to the model loaders.
    if (report.header == P3DHeaderCheck::kOk && !report.whole) *damage = DamageOf(report, ahead.reader.get());
    // Drops the file's bytes and the reader before anything is rendered. It has to follow
    // DamageOf, which still walks the reader's chunks.
    ahead = {};
    if (SUCCEEDED(decodedFile) && (damage->empty() || allowDamaged)) {
        // The wrappers are made before the list is released, as they are what carries the objects
        // on to main.
        for (Object_* object : decoded.items())
            if (object) objects->push_back(qvhObjectWrapper(object));
        ReleaseObjectList(&decoded);
        if (!objects->empty()) return true;
    }
    ReleaseObjectList(&decoded);
    // Also reached when damaged files are allowed but none of the objects could be recovered.
    if (!damage->empty()) return false;
    if (!ReadInputFile(path)) return false;
    LoaderCallbacks callbacks{ReadInput, FreeInput, nullptr, nullptr, nullptr, nullptr, nullptr};
    Loader_* loader = nullptr;
    // The loader is registered for this one load and destroyed straight after it, whether or not
    // the load worked. The same path is used here and in g_input.name, which is how ReadInput
    // recognises the request.
    if (FAILED(CreateLoader(kLoaderKindModel, &callbacks, TRUE, &loader))) return false;
    Model_* model = nullptr;
    const HRESULT loaded = LoadModelWithOptions(path, 0, 1, &model);
    DestroyLoader(&loader);
    if (FAILED(loaded) || !model) return false;
    // The wrapper is built first, and then this function gives up its own reference to the model.
    qvhObjectWrapper object(model, nullptr);
    QVReleaseModel(&model);
    if (!object.IsValid()) return false;
    objects->push_back(object);
    return true;
}

// The triangles the objects' models hold.
uint64_t TriangleCount(const ObjectWrapperVector& objects) {
    // Summed in 64 bits, as many parts together may exceed 32. Objects whose model cannot be had
    // are skipped, so the total covers only what could be counted.
    uint64_t triangles = 0;
    for (const qvhObjectWrapper& o : objects) {
        Model_* model = nullptr;
        if (!o.Get() || FAILED(ObjectGetModel(o.Get(), &model)) || !model) continue;
        for (const ModelPartEntry& part : model->parts)
            triangles += part.triangleCount;
        // ObjectGetModel handed out a reference, which is given back for each object.
        QVReleaseModel(&model);
    }
    return triangles;
}

// Whether anything was drawn: a fitted view leaves a margin, so a picture of one colour throughout
// shows nothing of the model.
bool AnythingDrawn(Gdiplus::Bitmap& picture) {
    // The top left pixel serves as the background colour. The scan ends at the first pixel that
    // differs, so only a blank picture is read in full: 786,432 pixels at 1024 x 768. A pixel that
    // cannot be read does not count as drawn.
    Gdiplus::Color corner, pixel;
    if (picture.GetPixel(0, 0, &corner) != Gdiplus::Ok) return false;
    const INT width = INT(picture.GetWidth()), height = INT(picture.GetHeight());
    for (INT y = 0; y < height; ++y)
        for (INT x = 0; x < width; ++x)
            if (picture.GetPixel(x, y, &pixel) == Gdiplus::Ok && pixel.GetValue() != corner.GetValue())
                return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    // Help is recognised only as the sole argument; next to others, "--help" is reported as an
    // unknown option.
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!ParseOptions(argc, argv, &options, &error)) return Usage(error.c_str());

    ObjectFileAhead ahead;
    // The future from std::async waits for its thread when it is destroyed. It is declared after
    // ahead and so destroyed before it, which means that the early returns below cannot pull ahead
    // away from under the thread.
    auto reading = std::async(std::launch::async, ReadObjectFileAhead, options.input, &ahead);
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
        std::fprintf(stderr, "wq5render: no OpenGL to render with: %s\n", reason.c_str());
        return 3;
    }
    // The backend is chosen before the engine starts and creates its device.
    platform::d3d9::gl::UseOpenGlBackend();
    CoInitialize(nullptr); // the COLLADA reader's XML parser
    EngineStartParams params{};
    params.createTinyBackBuffers = 1;
    if (FAILED(InitEngine(&params))) {
        std::fprintf(stderr, "wq5render: the engine did not start\n");
        return 3;
    }
    InstallModelImporters();
    // COLLADA archives (.kmz, .zae), as the converters read them.
    SetColladaLoader(new CColladaLoader());
    int code = 0;
    {
        // The block ends the life of the objects, view, drawer and picture before the engine is
        // shut down below; moved out of it, they would be released after ExitEngine.
        ObjectWrapperVector objects;
        // From here on the thread has finished and ahead belongs to this one; LoadObjects reads
        // and clears it.
        reading.wait();
        std::string damage;
        const bool loaded = LoadObjects(options.input, ahead, options.allowDamaged, &objects, &damage);
        // Tested before loaded, because a refused damaged file also comes back as not loaded and
        // deserves the message that names --allow-damaged.
        if (!damage.empty() && !options.allowDamaged) {
            std::fprintf(stderr,
                         "wq5render: %s: the object file is damaged (%s); --allow-damaged renders what it "
                         "still holds\n",
                         options.input, damage.c_str());
            code = 2;
        } else if (!loaded) {
            if (damage.empty())
                std::fprintf(stderr, "wq5render: %s: not a model or object file that can be read\n",
                             options.input);
            else
                std::fprintf(stderr,
                             "wq5render: %s: the object file is damaged (%s) and holds nothing to render\n",
                             options.input, damage.c_str());
            code = 2;
        } else {
            // Damage together with loaded objects is possible only with --allow-damaged, so this
            // is a warning and the exit code stays 0.
            if (!damage.empty())
                std::fprintf(
                    stderr,
                    "wq5render: warning: %s: the object file is damaged (%s); rendering what it still "
                    "holds\n",
                    options.input, damage.c_str());
            // Plain pointers borrowed from the wrappers; they hold as long as objects is neither
            // changed nor destroyed.
            std::vector<Object_*> pointers;
            for (const qvhObjectWrapper& o : objects)
                pointers.push_back(o.Get());
            ViewDesc desc;
            InitViewDesc(&desc, 0, 0);
            // The view gets the picture's proportions so that nothing is stretched: 1024 x 768
            // gives -1.333 to 1.333 across and 1 to -1 in height.
            const float aspect = float(options.width) / float(options.height);
            desc.extents = desc.baseExtents = {-aspect, aspect, 1.0f, -1.0f};
            qvhViewWrapper view(desc);
            // The direction runs from the eye to the model; the fit wants the other way.
            const D3DXVECTOR3 towardsEye = options.hasDirection ? -options.direction : DefaultViewDirection();
            RenderRequest request{};
            request.view = view.Get();
            request.flags = options.mode;
            request.edgeColour = 0xFF000000;
            request.lineAmbient = 0xFFFFFFFF;
            request.tintColour = 0xFFFFFFFF;
            request.headlight = 1;
            Gdiplus::Bitmap picture(options.width, options.height, Gdiplus::PixelFormat32bppARGB);
            // The fit is tried only on a valid view, and it sets the view before the drawer is
            // made from the request.
            bool rendered =
                view.IsValid() && view.FitToObjects(UINT(pointers.size()), pointers.data(), &towardsEye);
            if (rendered) {
                CQVSceneDrawerUser user(UINT(pointers.size()), pointers.data(), 0, nullptr);
                CQVSceneToBitmap drawer(&user, request, &picture, nullptr);
                // A factor of 1 skips SetSupersampling altogether; with a larger one, a refusal
                // counts as a failed rendering and Render is not called.
                rendered = (options.supersample < 2 || drawer.SetSupersampling(options.supersample)) &&
                           drawer.Render();
            }
            // Counted so that a blank picture can be judged: without triangles it is accepted and
            // written, with them it means that the drawing failed.
            const uint64_t triangles = rendered ? TriangleCount(objects) : 0;
            if (!rendered) {
                std::fprintf(stderr, "wq5render: %s: rendering failed\n", options.input);
                code = 3;
            } else if (triangles > 0 && !AnythingDrawn(picture)) {
                std::fprintf(stderr, "wq5render: %s: nothing was drawn of its %llu triangles\n",
                             options.input, static_cast<unsigned long long>(triangles));
                code = 3;
            } else {
                CLSID png;
                // The names are UTF-8; GDI+ takes UTF-16.
                const int length = MultiByteToWideChar(CP_UTF8, 0, options.output, -1, nullptr, 0);
                // The first call only measures, and with -1 as the input length its count includes
                // the terminating zero. It gives 0 for a name that cannot be converted; the string
                // still gets one character, and the test below reports the failure.
                std::u16string name(size_t(std::max(length, 1)), u'\0');
                if (length > 0) MultiByteToWideChar(CP_UTF8, 0, options.output, -1, name.data(), length);
                // The tests run from left to right, so Save is reached only with a converted name
                // and an encoder for PNG.
                if (length <= 0 || FindImageEncoder(u"image/png", &png) < 0 ||
                    picture.Save(name.c_str(), &png) != Gdiplus::Ok) {
                    std::fprintf(stderr, "wq5render: %s: could not be written\n", options.output);
                    code = 4;
                } else {
                    std::printf("wrote %s (%d x %d)\n", options.output, options.width, options.height);
                }
            }
        }
    }
    // The pointer is fetched before the slot is cleared, since main kept none of its own when it
    // installed the loader; after that the loader can be released.
    IQVColladaLoader* archives = nullptr;
    GetColladaLoader(&archives);
    SetColladaLoader(nullptr);
    if (archives) archives->Release();
    // Shutdown runs against the order of the start: the loader first, then the engine, and COM
    // last.
    ExitEngine();
    CoUninitialize();
    return code;
}

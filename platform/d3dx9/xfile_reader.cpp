// The X file reader: the 16-byte header ("xof ", version, "txt "/"bin "/"tzip"/"bzip", float
// size), MSZIP inflation, the text and binary token forms, and the data-object tree.
//
// Compressed files: after the header a DWORD gives the inflated size (header included), then
// blocks follow, each a WORD of inflated bytes (at most 32 KB), a WORD of compressed bytes, and
// that many bytes: "CK" and a raw deflate stream whose dictionary is the previous block's output.
//
// Values are read without regard to separators: "1;2;3;;" and "1,2,3" give the same three
// numbers, which is what makes text written by different exporters readable.
#include "platform/d3dx9/xfile.h"

#include "platform/d3dx9/d3dx9xof.h"

#include "platform/base/byte_cursor.h"
#include "platform/base/decimal.h"
#include "platform/inflate/inflate.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

namespace platform::d3dx9::xfile {
namespace {

constexpr size_t kHeaderBytes = 16;

using platform::base::ByteCursor;

HRESULT Inflate(const BYTE* data, size_t size, std::vector<BYTE>* out) {
    ByteCursor in(data, size);
    DWORD declared = 0;
    if (!in.U32(&declared) || declared > kMaxInflatedBytes + kHeaderBytes) return D3DXFERR_BADFILE;
    out->clear();
    size_t previous = 0, previousSize = 0; // the last block, the next one's dictionary
    while (!in.AtEnd()) {
        WORD inflated = 0, compressed = 0;
        const BYTE* block = nullptr;
        if (!in.U16(&inflated) || !in.U16(&compressed) || !in.Span(compressed, &block))
            return D3DXFERR_BADFILE;
        if (compressed < 2 || block[0] != 'C' || block[1] != 'K' || inflated > kMszipBlockBytes ||
            out->size() + inflated > declared)
            return D3DXFERR_BADFILE;
        // Each block must end exactly at its inflated size: one byte more is asked for to see that.
        const size_t at = out->size();
        platform::inflate::InflateOptions options;
        options.format = platform::inflate::Format::kRaw;
        options.limit = size_t{inflated} + 1;
        options.dictionary = platform::base::ByteView(out->data() + previous, previousSize);
        const platform::inflate::Inflated result =
            platform::inflate::Inflate(platform::base::ByteView(block + 2, compressed - 2u), options, out);
        if (result == platform::inflate::Inflated::kNoMemory) return E_OUTOFMEMORY;
        if (result != platform::inflate::Inflated::kEnd || out->size() - at != inflated)
            return D3DXFERR_BADFILE;
        previous = at;
        previousSize = inflated;
    }
    if (out->size() != declared && out->size() + kHeaderBytes != declared) return D3DXFERR_BADFILE;
    return S_OK;
}

// --- Tokens

enum class Tok {
    End,
    Name,
    String,
    Number,
    IntList,
    FloatList,
    Guid,
    OBrace,
    CBrace,
    Separator,
    Template,
    Other,
    Error
};

struct Token {
    Tok kind = Tok::End;
    std::string_view text;      // Name, String; the digits of a text Number
    double number = 0;          // Number
    const BYTE* list = nullptr; // IntList, FloatList: the elements in place
    DWORD count = 0;
};

class Lexer {
public:
    virtual ~Lexer() = default;
    virtual Token Next() = 0;
    // List element i of an IntList or FloatList token.
    virtual double Element(const Token& t, DWORD i) const = 0;
    // After a Number token: the numbers that follow it up to the next token of another kind,
    // appended in order, the separators between them skipped. False where Next would give an
    // Error. Text only: binary files keep their arrays as list tokens.
    virtual bool MoreNumbers(Object&) { return true; }
};

class TextLexer final : public Lexer {
public:
    TextLexer(const BYTE* data, size_t size) : p_(reinterpret_cast<const char*>(data)), end_(p_ + size) {}

    Token Next() override {
        SkipBlanks();
        Token t;
        if (p_ == end_) return t;
        const char c = *p_;
        if (c == '{' || c == '}') {
            ++p_;
            t.kind = c == '{' ? Tok::OBrace : Tok::CBrace;
        } else if (c == ',' || c == ';') {
            ++p_;
            t.kind = Tok::Separator;
        } else if (c == '"') {
            const char* close =
                static_cast<const char*>(std::memchr(p_ + 1, '"', static_cast<size_t>(end_ - p_ - 1)));
            if (!close) return Error();
            t.kind = Tok::String;
            t.text = std::string_view(p_ + 1, static_cast<size_t>(close - p_ - 1));
            p_ = close + 1;
        } else if (c == '<') {
            const char* close =
                static_cast<const char*>(std::memchr(p_, '>', static_cast<size_t>(end_ - p_)));
            if (!close || close - p_ > 64) return Error();
            t.kind = Tok::Guid;
            p_ = close + 1;
        } else if (IsDigit(c) || c == '-' || c == '+' || (c == '.' && p_ + 1 < end_ && IsDigit(p_[1]))) {
            const char* start = p_;
            while (p_ < end_ &&
                   (IsDigit(*p_) || *p_ == '-' || *p_ == '+' || *p_ == '.' || *p_ == 'e' || *p_ == 'E'))
                ++p_;
            if (p_ < end_ && IsNameStart(*p_)) {
                // Exporters write names that begin with a digit ("Mesh 1_mShape {").
                while (p_ < end_ && (IsNameStart(*p_) || IsDigit(*p_) || *p_ == '-'))
                    ++p_;
                t.text = std::string_view(start, static_cast<size_t>(p_ - start));
                t.kind = Tok::Name;
                return t;
            }
            t.text = std::string_view(start, static_cast<size_t>(p_ - start)); // a name only where one goes
            if (!ReadNumber(start, p_, t.number)) return Error();
            t.kind = Tok::Number;
        } else if (IsNameStart(c)) {
            const char* start = p_;
            while (p_ < end_ && (IsNameStart(*p_) || IsDigit(*p_) || *p_ == '-'))
                ++p_;
            t.text = std::string_view(start, static_cast<size_t>(p_ - start));
            t.kind = t.text == "template" ? Tok::Template : Tok::Name;
        } else if (c == '[' || c == ']' || c == '(' || c == ')' || c == '.') {
            ++p_;
            t.kind = Tok::Other;
        } else {
            return Error();
        }
        return t;
    }
    double Element(const Token&, DWORD) const override { return 0; }

    // A mesh's arrays are one long run of numbers, separators and blanks. The run is measured
    // first, ending before anything Next would read otherwise (a name, a brace, a comment, a
    // token cut by a name character), then read in pieces on several threads, each piece's
    // numbers written to their places, so the values are those Next would have given one by one.
    bool MoreNumbers(Object& out) override {
        std::vector<Piece> pieces;
        const char* stop = MeasureRun(pieces);
        const size_t base = out.values.size();
        size_t count = 0;
        for (Piece& piece : pieces) {
            piece.first = base + count;
            count += piece.count;
        }
        out.values.resize(base + count);
        std::atomic<bool> ok{true};
        const auto read = [&](size_t i) {
            if (!ReadPiece(pieces[i], out.values.data() + pieces[i].first)) ok = false;
        };
        RunPieces(pieces.size(), read);
        p_ = stop;
        // The pieces' exact values, in order.
        for (const Piece& piece : pieces)
            for (const auto& [at, value] : piece.exact) {
                out.exactAt.push_back(at);
                out.exact.push_back(value);
            }
        return ok;
    }

private:
    // A stretch of a run starting at a token or a separator, with the number of tokens in it.
    struct Piece {
        const char* begin;
        const char* end;
        size_t count = 0;
        size_t first = 0;                                  // index of its first number in the object
        std::vector<std::pair<size_t, double>> exact = {}; // as Object::exactAt and exact
    };
    static constexpr size_t kFirstPieceBytes = size_t{64} << 10;
    static constexpr size_t kPieceBytes = size_t{1} << 20;
    static constexpr unsigned kMaxThreads = 8;

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool IsBlank(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0';
    }
    static bool IsNumberChar(char c) {
        return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    }

    // The text of a number token as Next reads it: exact, a plus sign allowed, all of it used.
    static bool ReadNumber(const char* start, const char* end, double& value) {
        if (platform::base::ReadPlainDecimal(start, end, value)) return true;
        const char* from = start + (*start == '+' ? 1 : 0);
        const auto parsed = std::from_chars(from, end, value);
        return parsed.ec == std::errc() && parsed.ptr == end;
    }

    // From p_ to the end of the run, in pieces of about kPieceBytes that begin and end between
    // tokens. Most runs are short (a matrix, a colour) and end in the first piece, scanned here;
    // a long one is scanned a window of pieces at a time on several threads.
    const char* MeasureRun(std::vector<Piece>& pieces) const {
        bool stopped = false;
        pieces.push_back(ScanPiece(p_, Bound(p_, kFirstPieceBytes), stopped));
        while (!stopped && pieces.back().end < end_) {
            std::vector<Piece> window;
            for (const char* at = pieces.back().end; window.size() < kMaxThreads && at < end_;) {
                const char* next = Bound(at, kPieceBytes);
                window.push_back({at, next});
                at = next;
            }
            std::vector<char> windowStopped(window.size(), 0);
            RunPieces(window.size(), [&](size_t i) {
                bool stop = false;
                window[i] = ScanPiece(window[i].begin, window[i].end, stop);
                windowStopped[i] = stop;
            });
            for (size_t i = 0; i < window.size() && !stopped; ++i) {
                pieces.push_back(window[i]);
                stopped = windowStopped[i] != 0;
            }
        }
        return pieces.back().end;
    }

    // The first place at or after `bytes` from `at` that is not inside a token.
    const char* Bound(const char* at, size_t bytes) const {
        const char* q = at + std::min(bytes, static_cast<size_t>(end_ - at));
        while (q < end_ && IsNumberChar(*q))
            ++q;
        return q;
    }

    // [begin, limit) of a run, neither inside a token. The piece up to where the run stops (a
    // character Next reads otherwise, also the one at limit), with `stopped` set, or all of it.
    Piece ScanPiece(const char* begin, const char* limit, bool& stopped) const {
        const char* q = begin;
        const char* token = nullptr; // start of the token q is in
        size_t count = 0;
        stopped = false;
        for (; q < limit; ++q) {
            const char c = *q;
            if (c == ',' || c == ';' || IsBlank(c)) {
                token = nullptr;
            } else if (!IsNumberChar(c)) {
                stopped = true;
                break;
            } else if (!token) {
                // Next reads "e1" as a name and a lone "." as punctuation.
                if (!(IsDigit(c) || c == '-' || c == '+' || (c == '.' && q + 1 < end_ && IsDigit(q[1])))) {
                    stopped = true;
                    break;
                }
                token = q;
                ++count;
            }
        }
        if (!stopped && q < end_ && !(*q == ',' || *q == ';' || IsBlank(*q))) stopped = true;
        if (stopped && token) {
            // A token running into what stopped the run ("1_mShape", "2{") is left to Next.
            q = token;
            --count;
        }
        return {begin, q, count};
    }

    static bool ReadPiece(Piece& piece, float* out) {
        const char* p = piece.begin;
        size_t left = piece.count;
        while (p < piece.end) {
            if (!IsNumberChar(*p)) {
                ++p;
                continue;
            }
            const char* start = p;
            while (p < piece.end && IsNumberChar(*p))
                ++p;
            double value = 0;
            if (left-- == 0 || !ReadNumber(start, p, value)) return false;
            const float f = static_cast<float>(value);
            if (Object::NeedsExact(value, f))
                piece.exact.emplace_back(piece.first + (piece.count - left - 1), value);
            *out++ = f;
        }
        return left == 0;
    }

    template <class Work> static void RunPieces(size_t count, const Work& work) {
        const size_t threads =
            std::min<size_t>({count, kMaxThreads, std::max(1u, std::thread::hardware_concurrency())});
        std::atomic<size_t> next{0};
        const auto run = [&] {
            for (size_t i; (i = next++) < count;)
                work(i);
        };
        std::vector<std::thread> pool;
        try {
            for (size_t t = 1; t < threads; ++t)
                pool.emplace_back(run);
        } catch (const std::system_error&) {
            // Fewer threads: the calling thread reads what the others do not.
        }
        run();
        for (std::thread& thread : pool)
            thread.join();
    }

    void SkipBlanks() {
        while (p_ < end_) {
            if (*p_ == '#' || (*p_ == '/' && p_ + 1 < end_ && p_[1] == '/')) {
                while (p_ < end_ && *p_ != '\n' && *p_ != '\r')
                    ++p_;
            } else if (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n' || *p_ == '\f' ||
                       *p_ == '\v' || *p_ == '\0') {
                ++p_;
            } else {
                break;
            }
        }
    }
    Token Error() {
        p_ = end_;
        Token t;
        t.kind = Tok::Error;
        return t;
    }

    const char* p_;
    const char* end_;
};

class BinaryLexer final : public Lexer {
public:
    BinaryLexer(const BYTE* data, size_t size, UINT floatBytes) : in_(data, size), floatBytes_(floatBytes) {}

    Token Next() override {
        Token t;
        if (in_.AtEnd()) return t;
        WORD kind = 0;
        DWORD n = 0;
        if (!in_.U16(&kind)) return Error();
        switch (kind) {
        case kName:
        case kString: {
            const BYTE* p = nullptr;
            if (!in_.U32(&n) || !in_.Span(n, &p)) return Error();
            t.kind = kind == kName ? Tok::Name : Tok::String;
            t.text = std::string_view(reinterpret_cast<const char*>(p), n);
            if (kind == kString) {
                // A string carries its terminator token with it.
                WORD terminator = 0;
                if (!in_.U16(&terminator) || (terminator != kComma && terminator != kSemicolon))
                    return Error();
            }
            return t;
        }
        case kInteger:
            if (!in_.U32(&n)) return Error();
            t.kind = Tok::Number;
            t.number = n;
            return t;
        case kGuid:
            if (!in_.Skip(16)) return Error();
            t.kind = Tok::Guid;
            return t;
        case kIntegerList:
        case kFloatList: {
            const size_t each = kind == kIntegerList ? 4 : floatBytes_;
            if (!in_.U32(&n) || n > in_.Remaining() / each) return Error();
            t.kind = kind == kIntegerList ? Tok::IntList : Tok::FloatList;
            t.count = n;
            in_.Span(n * each, &t.list);
            return t;
        }
        case kOBrace:
            t.kind = Tok::OBrace;
            return t;
        case kCBrace:
            t.kind = Tok::CBrace;
            return t;
        case kComma:
        case kSemicolon:
            t.kind = Tok::Separator;
            return t;
        case kTemplate:
            t.kind = Tok::Template;
            return t;
        default:
            // Brackets, parentheses, angles, dots and the type keywords of template declarations.
            if ((kind >= kOParen && kind <= kDot) || (kind >= kFirstType && kind <= kLastType)) {
                t.kind = Tok::Other;
                return t;
            }
            return Error();
        }
    }

    double Element(const Token& t, DWORD i) const override {
        // The token's list was checked whole when it was read.
        if (t.kind == Tok::IntList) return platform::base::LoadU32(t.list + static_cast<size_t>(i) * 4);
        const BYTE* p = t.list + static_cast<size_t>(i) * floatBytes_;
        return floatBytes_ == 8 ? platform::base::LoadF64(p) : platform::base::LoadF32(p);
    }

private:
    enum : WORD {
        kName = 1,
        kString = 2,
        kInteger = 3,
        kGuid = 5,
        kIntegerList = 6,
        kFloatList = 7,
        kOBrace = 10,
        kCBrace = 11,
        kOParen = 12,
        kDot = 18,
        kComma = 19,
        kSemicolon = 20,
        kTemplate = 31,
        kFirstType = 40,
        kLastType = 52,
    };

    Token Error() {
        Token t;
        t.kind = Tok::Error;
        return t;
    }

    ByteCursor in_;
    UINT floatBytes_;
};

// --- Data objects

class Parser {
public:
    explicit Parser(Lexer& lexer) : lexer_(lexer) {}

    HRESULT Run(Document* out) {
        for (;;) {
            const Token t = lexer_.Next();
            switch (t.kind) {
            case Tok::End:
                return S_OK;
            case Tok::Template:
                if (!SkipTemplate()) return D3DXFERR_PARSEERROR;
                break;
            case Tok::Name: {
                auto object = std::make_unique<Object>();
                object->type = t.text;
                if (!ReadObject(*object, 1)) return D3DXFERR_PARSEERROR;
                out->objects.push_back(std::move(object));
                break;
            }
            case Tok::Separator:
                break;
            default:
                return D3DXFERR_PARSEERROR;
            }
        }
    }

private:
    // Where an object name goes, a name of digits only ("Frame 1 {") is one too.
    static bool IsName(const Token& t) {
        return t.kind == Tok::Name || (t.kind == Tok::Number && !t.text.empty());
    }

    // "template Name { <guid> members [restrictions] }", skipped whole.
    bool SkipTemplate() {
        int depth = 0;
        for (;;) {
            const Token t = lexer_.Next();
            if (t.kind == Tok::End || t.kind == Tok::Error) return false;
            if (t.kind == Tok::OBrace) ++depth;
            if (t.kind == Tok::CBrace && --depth == 0) return true;
            if (t.kind == Tok::CBrace && depth < 0) return false;
        }
    }

    // After the template name: [object name] [guid] "{" values, objects and references "}".
    bool ReadObject(Object& object, int depth) {
        if (depth > kMaxDepth) return false;
        Token t = lexer_.Next();
        if (IsName(t)) {
            object.name = t.text;
            t = lexer_.Next();
        }
        if (t.kind == Tok::Guid) t = lexer_.Next();
        if (t.kind != Tok::OBrace) return false;
        for (;;) {
            t = lexer_.Next();
            switch (t.kind) {
            case Tok::CBrace:
                return true;
            case Tok::Number:
                object.AddNumber(t.number);
                if (!lexer_.MoreNumbers(object)) return false;
                break;
            case Tok::IntList:
            case Tok::FloatList:
                object.values.reserve(object.values.size() + t.count);
                for (DWORD i = 0; i < t.count; ++i)
                    object.AddNumber(lexer_.Element(t, i));
                break;
            case Tok::String:
                object.stringAt.push_back(object.values.size());
                object.values.push_back(0);
                object.strings.emplace_back(t.text);
                break;
            case Tok::Separator:
            case Tok::Guid:
            case Tok::Other:
                break;
            case Tok::Name: {
                Child child;
                child.object = std::make_unique<Object>();
                child.object->type = t.text;
                if (!ReadObject(*child.object, depth + 1)) return false;
                object.children.push_back(std::move(child));
                break;
            }
            case Tok::OBrace: {
                // A reference: "{ name }", "{ name <guid> }" or "{ <guid> }".
                Child child;
                t = lexer_.Next();
                if (IsName(t)) {
                    child.reference = t.text;
                    t = lexer_.Next();
                }
                if (t.kind == Tok::Guid) t = lexer_.Next();
                if (t.kind != Tok::CBrace) return false;
                if (!child.reference.empty()) object.children.push_back(std::move(child));
                break;
            }
            default:
                return false; // the end, a template inside data, or bytes that are no token
            }
        }
    }

    Lexer& lexer_;
};

} // namespace

HRESULT Parse(const BYTE* data, size_t size, Document* out) {
    out->objects.clear();
    if (!data || size < kHeaderBytes || std::memcmp(data, "xof ", 4) != 0) return D3DXFERR_BADFILETYPE;
    const auto digits = [&](size_t at, size_t n) {
        for (size_t i = at; i < at + n; ++i)
            if (data[i] < '0' || data[i] > '9') return false;
        return true;
    };
    if (!digits(4, 4) || std::memcmp(data + 4, "03", 2) != 0) return D3DXFERR_BADFILEVERSION;
    const std::string_view format(reinterpret_cast<const char*>(data + 8), 4);
    const std::string_view floats(reinterpret_cast<const char*>(data + 12), 4);
    if (floats != "0032" && floats != "0064") return D3DXFERR_BADFILEFLOATSIZE;
    const bool text = format == "txt " || format == "tzip";
    const bool zipped = format == "tzip" || format == "bzip";
    if (!text && format != "bin " && !zipped) return D3DXFERR_BADFILETYPE;

    std::vector<BYTE> inflated;
    const BYTE* body = data + kHeaderBytes;
    size_t bodySize = size - kHeaderBytes;
    if (zipped) {
        const HRESULT hr = Inflate(body, bodySize, &inflated);
        if (FAILED(hr)) return hr;
        body = inflated.data();
        bodySize = inflated.size();
    }
    std::unique_ptr<Lexer> lexer;
    if (text)
        lexer = std::make_unique<TextLexer>(body, bodySize);
    else
        lexer = std::make_unique<BinaryLexer>(body, bodySize, floats == "0064" ? 8 : 4);
    const HRESULT hr = Parser(*lexer).Run(out);
    if (FAILED(hr)) out->objects.clear();
    return hr;
}

} // namespace platform::d3dx9::xfile

#include "formats/collada/collada_arrays.h"

#include "formats/collada/collada_numbers.h"

#include "engine/scene/util/parallel_slots.h"
#include "platform/win32/mapping.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// The mark a taken list leaves, followed by its number in the store. A document that already holds
// it anywhere is parsed as it stands, so a mark always means a taken list.
constexpr std::string_view kMark = "``collada-array:";

thread_local ColladaArrayStore* t_store = nullptr;

enum class ListKind { kNone, kFloats, kInts };

ListKind KindOf(std::string_view name) {
    if (name == "float_array") return ListKind::kFloats;
    if (name == "p" || name == "h" || name == "vcount") return ListKind::kInts;
    return ListKind::kNone;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Texts the DOM gives back byte for byte and the number readers read the same way from either:
// digits, signs, points, exponents and blanks only (no entity, no comma, no markup).
bool IsPlain(std::string_view text, ListKind kind) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c - '0') <= 9 || IsBlank(c) || c == '+' || c == '-') continue;
        if (kind == ListKind::kFloats && (c == '.' || c == 'e' || c == 'E')) continue;
        return false;
    }
    return true;
}

size_t Find(std::string_view text, size_t from, std::string_view what) {
    return from > text.size() ? std::string_view::npos : text.find(what, from);
}

// A list found in the document: its kind and where its text lies.
struct Candidate {
    ListKind kind = ListKind::kNone;
    size_t begin = 0, end = 0;
    bool plain = true;
    bool exact = true;
    ColladaNumberList* list = nullptr;
};

// A piece of one list's text, cut at a blank so that no number spans two pieces: the readers'
// separators end every number, so the pieces read one after the other give the list's numbers.
struct Piece {
    size_t candidate = 0;
    std::string_view text;
    bool plain = true;
    size_t count = 0;                          // numbers in the piece
    size_t offset = 0;                         // where they go in the list
    bool exact = true;                         // as many numbers read as counted
    std::pair<size_t, size_t> discarded{0, 0}; // whole pages of the text given back: offset, size
};

// Long lists are read in pieces of about this size, on several threads.
constexpr size_t kPieceText = size_t{1} << 20;
// Text read in one go when the document's pages are given back as the lists are read.
constexpr size_t kBatchText = size_t{32} << 20;

std::vector<Piece> CutPieces(std::string_view doc, const std::vector<Candidate>& found) {
    std::vector<Piece> pieces;
    for (size_t c = 0; c < found.size(); ++c) {
        size_t at = found[c].begin;
        const size_t end = found[c].end;
        while (at < end) {
            size_t cut = end - at > kPieceText ? at + kPieceText : end;
            while (cut < end && !IsBlank(doc[cut]))
                ++cut;
            pieces.push_back({c, doc.substr(at, cut - at)});
            at = cut;
        }
    }
    return pieces;
}

// The lists worth taking, in document order: long texts that their own element's end tag closes;
// nothing when a document type declaration may change what the texts mean.
std::optional<std::vector<Candidate>> FindCandidates(std::string_view doc) {
    std::vector<Candidate> found;
    size_t i = 0;
    while (true) {
        i = doc.find('<', i);
        if (i == std::string_view::npos) break;
        const std::string_view rest = doc.substr(i);
        if (rest.starts_with("<!--")) {
            i = Find(doc, i + 4, "-->");
            if (i == std::string_view::npos) break;
            i += 3;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            i = Find(doc, i + 9, "]]>");
            if (i == std::string_view::npos) break;
            i += 3;
            continue;
        }
        if (rest.starts_with("<?")) {
            i = Find(doc, i + 2, "?>");
            if (i == std::string_view::npos) break;
            i += 2;
            continue;
        }
        // A document type may declare entities that change what texts mean.
        if (rest.starts_with("<!")) return std::nullopt;
        if (rest.starts_with("</")) {
            i += 2;
            continue;
        }
        size_t nameEnd = i + 1;
        while (nameEnd < doc.size() && !IsBlank(doc[nameEnd]) && doc[nameEnd] != '/' && doc[nameEnd] != '>')
            ++nameEnd;
        const std::string_view name = doc.substr(i + 1, nameEnd - i - 1);
        // The end of the start tag, past quoted attribute values.
        size_t end = nameEnd;
        char quote = 0;
        for (; end < doc.size(); ++end) {
            const char c = doc[end];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (end >= doc.size()) break;
        i = end + 1;
        const ListKind kind = KindOf(name);
        if (kind == ListKind::kNone || doc[end - 1] == '/') continue;
        const size_t close = doc.find('<', i);
        if (close == std::string_view::npos) break;
        const std::string_view text = doc.substr(i, close - i);
        // Only a text the element's own end tag closes.
        std::string_view after = doc.substr(close);
        if (!after.starts_with("</") || !after.substr(2).starts_with(name)) continue;
        after.remove_prefix(2 + name.size());
        size_t k = 0;
        while (k < after.size() && IsBlank(after[k]))
            ++k;
        if (k == after.size() || after[k] != '>') continue;
        if (text.size() >= kColladaArrayMinText) found.push_back({kind, i, close});
        i = close;
    }

    return found;
}

// Which pieces are plainly written and how many numbers each holds, on several threads; a list is
// plain when all its pieces are.
void CountPieces(std::vector<Piece>& pieces, std::vector<Candidate>& found) {
    engine::util::RunSlotsInParallel(
        pieces.size(),
        [&](size_t k) {
            Piece& piece = pieces[k];
            const ListKind kind = found[piece.candidate].kind;
            piece.plain = IsPlain(piece.text, kind);
            if (piece.plain)
                piece.count =
                    kind == ListKind::kFloats ? CountFloatList(piece.text) : CountIntList(piece.text);
        },
        engine::util::kMaxLoadThreads);
    for (const Piece& piece : pieces)
        found[piece.candidate].plain = found[piece.candidate].plain && piece.plain;
}

// Reads one piece's numbers into its place in its list; with disposable bytes the whole pages of
// the text read are given back.
void ReadPiece(Piece& piece, const Candidate& candidate, std::string_view doc, char* disposable) {
    if (!candidate.list) return;
    size_t written = 0;
    if (candidate.list->isFloat) {
        written = ParseFloatListInto(piece.text, candidate.list->floats.data() + piece.offset, piece.count);
    } else {
        int32_t* into = candidate.list->ints.data() + piece.offset;
        ForEachInt(piece.text, [&](int32_t v) {
            if (written == piece.count) return false;
            into[written++] = v;
            return true;
        });
    }
    // The counting and the reading see the same numbers; should they ever not, the list
    // is read again on one thread (ReadAgain).
    piece.exact = written == piece.count;
    // A piece read is text no one needs again: the owner lets its pages go now rather
    // than holding the whole document beside its numbers.
    if (disposable && piece.exact) {
        const uintptr_t page = SystemPageSize();
        const auto from = reinterpret_cast<uintptr_t>(piece.text.data());
        const uintptr_t first = (from + page - 1) / page * page;
        const uintptr_t last = (from + piece.text.size()) / page * page;
        if (last > first && DiscardVirtualMemory(reinterpret_cast<void*>(first), last - first) == 0)
            piece.discarded = {first - reinterpret_cast<uintptr_t>(doc.data()), last - first};
    }
}

// Reads every piece of the lists taken.
void ReadPieces(std::vector<Piece>& pieces, const std::vector<Candidate>& found,
                const std::vector<size_t>& sizes, std::string_view doc, char* disposable) {
    // With disposable bytes the lists are read a batch at a time, each list sized just before its
    // batch, so that the numbers made so far and the text still to read are what is held, rather
    // than the whole text beside all the numbers.
    const size_t batchText = disposable ? kBatchText : SIZE_MAX;
    for (size_t first = 0; first < pieces.size();) {
        size_t last = first, text = 0;
        while (last < pieces.size() &&
               (last == first || text < batchText || pieces[last].candidate == pieces[last - 1].candidate)) {
            text += pieces[last].text.size();
            ++last;
        }
        for (size_t k = first; k < last; ++k) {
            ColladaNumberList* list = found[pieces[k].candidate].list;
            if (!list || (k > first && pieces[k].candidate == pieces[k - 1].candidate)) continue;
            if (list->isFloat)
                list->floats.resize(sizes[pieces[k].candidate]);
            else
                list->ints.resize(sizes[pieces[k].candidate]);
        }
        engine::util::RunSlotsInParallel(
            last - first,
            [&](size_t k) {
                ReadPiece(pieces[first + k], found[pieces[first + k].candidate], doc, disposable);
            },
            engine::util::kMaxLoadThreads);
        first = last;
    }
}

// Reads a list again whose pieces did not read as counted. The text of the pieces read may be gone
// when the bytes were disposable: those keep their numbers, the others are read again (pieces end
// at blanks, so this gives the numbers of the whole text).
void ReadAgain(const Candidate& candidate, size_t index, const std::vector<Piece>& pieces,
               std::string_view doc, char* disposable) {
    if (disposable) {
        ColladaNumberList& list = *candidate.list;
        std::vector<float> floats;
        std::vector<int32_t> ints;
        for (const Piece& piece : pieces) {
            if (piece.candidate != index) continue;
            if (list.isFloat && piece.exact) {
                floats.insert(floats.end(), list.floats.begin() + piece.offset,
                              list.floats.begin() + piece.offset + piece.count);
            } else if (piece.exact) {
                ints.insert(ints.end(), list.ints.begin() + piece.offset,
                            list.ints.begin() + piece.offset + piece.count);
            } else if (list.isFloat) {
                std::vector<float> read;
                ParseFloatList(piece.text, read);
                floats.insert(floats.end(), read.begin(), read.end());
            } else {
                std::vector<int32_t> read;
                ParseIntList(piece.text, read);
                ints.insert(ints.end(), read.begin(), read.end());
            }
        }
        list.floats.swap(floats);
        list.ints.swap(ints);
        return;
    }
    const std::string_view text = doc.substr(candidate.begin, candidate.end - candidate.begin);
    if (candidate.list->isFloat) {
        candidate.list->floats.clear();
        ParseFloatList(text, candidate.list->floats);
    } else {
        candidate.list->ints.clear();
        ParseIntList(text, candidate.list->ints);
    }
}

} // namespace

std::optional<std::string> ColladaArrayStore::Extract(std::string_view doc, char* disposable) {
    lists_.clear();
    taken_.clear();
    discarded_.clear();
    if (disposable && disposable != doc.data()) return std::nullopt;
    // UTF-16 and UTF-32 documents: the DOM converts them first.
    if (doc.size() >= 2 && (static_cast<unsigned char>(doc[0]) >= 0xFE || doc[0] == 0 || doc[1] == 0))
        return std::nullopt;
    if (doc.find(kMark) != std::string_view::npos) return std::nullopt;

    std::optional<std::vector<Candidate>> candidates = FindCandidates(doc);
    if (!candidates) return std::nullopt;
    std::vector<Candidate>& found = *candidates;
    std::string out;
    size_t copied = 0; // doc[copied..] is not in out yet

    // Which lists are plainly written and how many numbers each piece holds, on several threads;
    // then the numbers themselves, each piece into its own place in its list.
    std::vector<Piece> pieces = CutPieces(doc, found);
    CountPieces(pieces, found);
    std::vector<size_t> sizes(found.size(), 0);
    for (Piece& piece : pieces) {
        piece.offset = sizes[piece.candidate];
        sizes[piece.candidate] += piece.count;
    }
    for (size_t c = 0; c < found.size(); ++c) {
        Candidate& candidate = found[c];
        if (!candidate.plain) continue;
        auto list = std::make_shared<ColladaNumberList>();
        list->isFloat = candidate.kind == ListKind::kFloats;
        candidate.list = list.get();
        if (out.empty()) out.reserve(doc.size() / 64 + 4096);
        out.append(doc.substr(copied, candidate.begin - copied));
        out.append(kMark);
        out.append(std::to_string(lists_.size()));
        lists_.push_back(std::move(list));
        copied = candidate.end;
    }
    ReadPieces(pieces, found, sizes, doc, disposable);
    for (const Piece& piece : pieces)
        if (piece.discarded.second) discarded_.push_back(piece.discarded);
    for (const Piece& piece : pieces)
        found[piece.candidate].exact = found[piece.candidate].exact && piece.exact;
    for (size_t c = 0; c < found.size(); ++c) {
        const Candidate& candidate = found[c];
        if (!candidate.list || candidate.exact) continue;
        ReadAgain(candidate, c, pieces, doc, disposable);
    }
    if (lists_.empty()) return std::nullopt;
    out.append(doc.substr(copied));
    taken_.resize(lists_.size());
    return out;
}

void ColladaArrayStore::BlankDiscarded(char* document) const {
    for (const auto& [offset, size] : discarded_)
        std::memset(document + offset, ' ', size);
}

std::shared_ptr<ColladaNumberList> ColladaArrayStore::Take(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (!text.starts_with(kMark)) return nullptr;
    text.remove_prefix(kMark.size());
    size_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n >= lists_.size()) return nullptr;
    if (lists_[n]) {
        std::shared_ptr<ColladaNumberList> list = std::move(lists_[n]);
        taken_[n] = list;
        return list;
    }
    return taken_[n].lock();
}

ColladaArrayScope::ColladaArrayScope(ColladaArrayStore* store) : outer_(t_store) {
    t_store = store;
}

ColladaArrayScope::~ColladaArrayScope() {
    t_store = outer_;
}

ColladaArrayStore* CurrentColladaArrays() {
    return t_store;
}

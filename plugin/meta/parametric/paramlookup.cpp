#include "plugin/meta/parametric/paramlookup.h"

#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>

namespace param_lookup {
namespace {

constexpr double kTolerance = 1e-8;
// Cells of 2^-13: wider than the tolerance, and decimal values of up to three places (the usual
// stored lengths and angles) lie far from a cell boundary, so a probe mostly needs a single cell.
constexpr double kCellsPerUnit = 8192.0;
// Beyond this many neighbouring cells a lookup compares every indexed key instead.
constexpr int64_t kMaxCells = 64;

std::atomic<bool> enabled{true};

bool Same(const KeyS& key, const KeyS& probe) {
    if (key.exact != probe.exact || key.values.size() != probe.values.size()) return false;
    for (size_t i = 0; i < key.values.size(); ++i)
        if (!(std::fabs(key.values[i] - probe.values[i]) <= kTolerance)) return false;
    return true;
}

// Monotone in v, so the values within the tolerance of a probe lie in the cells between those of
// its two bounds.
int64_t Cell(double v) {
    const double c = std::floor(v * kCellsPerUnit + 0.5);
    constexpr double kLimit = 4.0e18;
    return c >= kLimit    ? static_cast<int64_t>(kLimit)
           : c <= -kLimit ? -static_cast<int64_t>(kLimit)
                          : static_cast<int64_t>(c);
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

uint64_t Hash(const std::string& exact, const std::vector<int64_t>& cells) {
    uint64_t h = std::hash<std::string>()(exact);
    for (int64_t c : cells)
        h = Mix(h, static_cast<uint64_t>(c));
    return h;
}

bool Finite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

struct IndexS {
    metaTreePtrT collection = nullptr;
    metaTreePtrT last = nullptr; // the last child indexed
    std::vector<metaTreePtrT> nodes;
    std::vector<KeyS> keys;
    std::vector<bool> regular;
    std::vector<int32_t> irregular; // positions the walk's test decides, in order
    std::unordered_map<uint64_t, std::vector<int32_t>> buckets;

    void add(metaTreeApi* api, metaTreePtrT node, ReadKeyF read) {
        const auto position = static_cast<int32_t>(nodes.size());
        KeyS key;
        const bool complete = read(api, node, &key);
        nodes.push_back(node);
        regular.push_back(complete);
        if (!complete) {
            irregular.push_back(position);
        } else if (Finite(key.values)) {
            // A value that is not finite matches nothing: such an entity is never a candidate.
            std::vector<int64_t> cells(key.values.size());
            std::transform(key.values.begin(), key.values.end(), cells.begin(), Cell);
            buckets[Hash(key.exact, cells)].push_back(position);
        }
        keys.push_back(std::move(key));
        last = node;
    }

    // The children appended since the last lookup; the whole collection when it is another node.
    void catchUp(metaTreeApi* api, metaTreePtrT list, ReadKeyF read) {
        if (collection != list) {
            *this = IndexS();
            collection = list;
        }
        for (metaTreePtrT c = last ? meta_detail::nextSibling(api, last) : meta_detail::firstChild(api, list);
             c; c = meta_detail::nextSibling(api, c))
            add(api, c, read);
    }

    // The first complete entity equal to the probe; -1 when none.
    int32_t firstRegular(const KeyS& probe) const {
        if (!Finite(probe.values)) return -1;
        const size_t n = probe.values.size();
        std::vector<int64_t> low(n), high(n), cells(n);
        int64_t combinations = 1;
        for (size_t i = 0; i < n && combinations <= kMaxCells; ++i) {
            // Twice the tolerance: the comparison rounds, the candidates must not miss.
            low[i] = Cell(probe.values[i] - 2 * kTolerance);
            high[i] = Cell(probe.values[i] + 2 * kTolerance);
            combinations *= high[i] - low[i] + 1;
        }
        if (combinations > kMaxCells) {
            for (size_t p = 0; p < keys.size(); ++p)
                if (regular[p] && Same(keys[p], probe)) return static_cast<int32_t>(p);
            return -1;
        }
        int32_t best = -1;
        cells = low;
        for (int64_t k = 0; k < combinations; ++k) {
            const auto bucket = buckets.find(Hash(probe.exact, cells));
            if (bucket != buckets.end())
                for (int32_t p : bucket->second) {
                    if (best >= 0 && p >= best) break;
                    if (Same(keys[p], probe)) {
                        best = p;
                        break;
                    }
                }
            for (size_t i = 0; i < n; ++i) { // the next combination, the first value fastest
                if (cells[i] < high[i]) {
                    ++cells[i];
                    break;
                }
                cells[i] = low[i];
            }
        }
        return best;
    }
};

struct ActiveS {
    metaTreePtrT document = nullptr;
    IndexS indexes[2];
};

// The open scope's indexes; after it closes they are kept with the store's change stamp, and the
// next scope on the same document takes them over when nothing in the store changed in between.
thread_local std::unique_ptr<ActiveS> active;
thread_local std::unique_ptr<ActiveS> kept;
thread_local metaTreeApi* keptApi = nullptr;
thread_local uint32_t keptStamp = 0;
thread_local uint64_t keptEpoch = 0;
thread_local uint64_t keptIdentity = 0;

// A test's store may take the address, the stamps and the node addresses of the one before it: a
// test reset makes every kept index stale.
std::atomic<uint64_t> epoch{1};

void Forget() {
    epoch.fetch_add(1);
}

uint64_t Identity(metaTreeApi* api, metaTreePtrT node) {
    uint64_t identity = 0;
    if (api) api->nodeIdentity(node, &identity);
    return identity;
}

uint32_t Stamp(metaTreeApi* api) {
    uint32_t stamp = 0;
    if (api) api->changeStamp(&stamp);
    return stamp;
}

} // namespace

ScopeC::ScopeC(metaTreePtrT document) {
    if (!document || active || !enabled.load()) return;
    static const bool hooked = (mzAddTestResetHook(Forget), true);
    (void)hooked;
    metaTreeApi* api = getMetaTreeApi();
    if (kept && kept->document == document && keptApi == api && api && keptEpoch == epoch.load() &&
        keptStamp == Stamp(api) && keptIdentity == Identity(api, document)) {
        active = std::move(kept);
    } else {
        kept.reset();
        active = std::make_unique<ActiveS>();
        active->document = document;
    }
    opened_ = true;
}

ScopeC::~ScopeC() {
    if (!opened_) return;
    keptApi = getMetaTreeApi();
    keptStamp = Stamp(keptApi);
    keptEpoch = epoch.load();
    keptIdentity = Identity(keptApi, active->document);
    kept = std::move(active);
}

bool applies(metaTreePtrT document) {
    return active && document && active->document == document;
}

bool find(metaTreePtrT document, KindE kind, metaTreeApi* api, metaTreePtrT collection, const KeyS& probe,
          ReadKeyF read, const std::function<bool(metaTreePtrT)>& walkTest, int32_t* result) {
    if (!active || active->document != document || !collection || !api) return false;
    IndexS& index = active->indexes[static_cast<int32_t>(kind)];
    index.catchUp(api, collection, read);
    int32_t best = index.firstRegular(probe);
    // The walk visits every entity before its answer: those it completes decide by its own test.
    for (int32_t q : index.irregular) {
        if (best >= 0 && q >= best) break;
        if (walkTest(index.nodes[q])) {
            best = q;
            break;
        }
    }
    *result = best;
    return true;
}

void setIndexEnabled(bool on) {
    enabled.store(on);
    kept.reset();
}

} // namespace param_lookup

/*
 * Turns a QFArrangement into a block of 32-bit words with the container titles as text behind
 * them, and back. WriteArrangementBlock collects the words in a WordWriter and writes the newest
 * version; ReadArrangementBlock also takes older ones, whose differences LayoutOf gathers in one
 * Layout that the band readers share. Both sides must keep the same word order. Reading checks
 * counts against the words left before it allocates, and hands over its result only when the whole
 * block has been accepted.
 */
#include "framework/dialogs/arrangement_block.h"

#include "platform/base/little_endian.h"

#include <cstring>
#include <utility>

namespace pb = platform::base;
using qfarrange::kFlagBit;

namespace {

// Count words carry a yes or no in kFlagBit and the count in the other bits.
constexpr uint32_t kCountMask = ~kFlagBit;

// --- Writing

class WordWriter {
public:
    void Put(uint32_t word) { words_.push_back(word); }
    void PutInt(int32_t value) { Put(static_cast<uint32_t>(value)); }
    size_t Size() const { return words_.size(); }
    void Set(size_t at, uint32_t word) { words_[at] = word; }
    const std::vector<uint32_t>& Words() const { return words_; }

private:
    std::vector<uint32_t> words_;
};

void PutRefs(WordWriter& out, const QFArrangeBand& band) {
    for (const QFArrangeRef& ref : band.refs) {
        out.PutInt(ref.id);
        out.PutInt(ref.height);
        out.PutInt(ref.last);
    }
}

uint32_t CountWord(size_t count, bool flag) {
    return (static_cast<uint32_t>(count) & kCountMask) | (flag ? kFlagBit : 0u);
}

// --- Reading: words over the block, each read checked against what is left.

class WordReader {
public:
    WordReader(const uint8_t* data, size_t size) : data_(data), words_(size / 4) {}
    bool Get(uint32_t* word) {
        if (at_ >= words_) return false;
        *word = pb::LoadU32(data_ + 4 * at_++);
        return true;
    }
    bool GetInt(int32_t* value) {
        uint32_t word = 0;
        if (!Get(&word)) return false;
        *value = static_cast<int32_t>(word);
        return true;
    }
    size_t Left() const { return words_ - at_; }
    size_t At() const { return at_; }
    size_t Words() const { return words_; }

private:
    const uint8_t* data_;
    size_t words_;
    size_t at_ = 0;
};

struct Layout {
    uint32_t version;
    size_t refWords;    // 3 from version 4 on, else 2
    bool groupWord;     // tab groups carry their value word (version 4 on)
    bool titles;        // title words and the text area (version 3 on)
    bool entryWord;     // container records end in an entry word (version 5)
    size_t recordWords; // the fixed words of a container record
};

// A container record has 6 fixed words before version 3, 7 with the title word and 8 in version 5
// with the entry word. ReadArrangementBlock divides by this number to bound the container count.
Layout LayoutOf(uint32_t version) {
    Layout layout{};
    layout.version = version;
    layout.refWords = version >= 4 ? 3 : 2;
    layout.groupWord = version >= 4;
    layout.titles = version >= 3;
    layout.entryWord = version >= 5;
    layout.recordWords = 6 + (layout.titles ? 1 : 0) + (layout.entryWord ? 1 : 0);
    return layout;
}

// longForm marks a container's band. Its group value is a word of its own only from version 4 on
// and with two or more references; a single reference supplies it through last, which is -1 in
// older versions. A count of 0 is refused.
bool ReadBand(WordReader& in, const Layout& layout, bool longForm, QFArrangeBand* band) {
    uint32_t head = 0;
    if (!in.Get(&head)) return false;
    const uint32_t count = head & kCountMask;
    if (count == 0) return false;
    band->expanded = (head & kFlagBit) != 0;
    band->groupValue = -1;
    if (longForm && count > 1 && layout.groupWord && !in.GetInt(&band->groupValue)) return false;
    // The references are checked as a whole before anything is reserved for them.
    if (count > in.Left() / layout.refWords) return false;
    // The check above covers the whole list, so the reads in the loop cannot run out and need no
    // test. With 7 words left and 3 per reference, a count of 3 is already refused.
    band->refs.resize(count);
    for (QFArrangeRef& ref : band->refs) {
        in.GetInt(&ref.id);
        in.GetInt(&ref.height);
        ref.last = -1;
        if (layout.refWords == 3) in.GetInt(&ref.last);
    }
    if (count == 1) band->groupValue = band->refs[0].last;
    return true;
}

bool ReadBands(WordReader& in, const Layout& layout, bool longForm, uint32_t count,
               std::vector<QFArrangeBand>* bands) {
    // Every band takes its count word and at least one reference.
    if (count > in.Left() / (1 + layout.refWords)) return false;
    // With 12 words left and 3 per reference, at most 3 bands of 4 words pass, so a corrupt count
    // cannot cause a huge allocation.
    bands->resize(count);
    for (QFArrangeBand& band : *bands)
        if (!ReadBand(in, layout, longForm, &band)) return false;
    return true;
}

} // namespace

// Each band needs at least one reference, and the containers must number at least 1 +
// selectorCount + radioCount, or ReadArrangementBlock refuses the block.
std::vector<uint8_t> WriteArrangementBlock(const QFArrangement& arrangement) {
    WordWriter out;
    std::string text;
    out.Put(qfarrange::kMagic);
    out.Put(qfarrange::kVersion);
    out.Put(static_cast<uint32_t>(arrangement.layouts.size()));
    out.Put(static_cast<uint32_t>(arrangement.containers.size()));
    out.Put(arrangement.radioCount);
    out.Put(arrangement.selectorCount);
    // The text position is known only after the records, so a 0 holds its place until Set fills it
    // in.
    const size_t textStartWord = out.Size();
    out.Put(0);

    for (const QFArrangeLayout& layout : arrangement.layouts) {
        out.PutInt(layout.key);
        out.Put(layout.headerStyle ? 1 : 0);
        out.Put(static_cast<uint32_t>(layout.bands.size()));
        for (const QFArrangeBand& band : layout.bands) {
            out.Put(CountWord(band.refs.size(), band.expanded));
            PutRefs(out, band);
        }
    }
    for (const QFArrangeContainer& container : arrangement.containers) {
        if (container.title.empty()) {
            out.Put(0);
        } else {
            // Title words are byte offsets into the text plus 1, which leaves 0 for no title. A
            // first title of 5 characters gets 1 and takes 6 bytes with its zero, so the next one
            // gets 7.
            out.Put(static_cast<uint32_t>(1 + text.size()));
            text.append(container.title.c_str()); // up to an embedded zero, as it reads back
            text.push_back('\0');
        }
        out.Put(container.headerStyle ? 1 : 0);
        out.Put(CountWord(container.bands.size(), container.shown));
        for (int32_t word : container.place)
            out.PutInt(word);
        out.PutInt(container.entry);
        for (const QFArrangeBand& band : container.bands) {
            out.Put(CountWord(band.refs.size(), band.expanded));
            // Must match ReadBand, which expects this word only for more than one reference.
            if (band.refs.size() > 1) out.PutInt(band.groupValue);
            PutRefs(out, band);
        }
    }
    out.Put(0); // reserved
    out.Set(textStartWord, static_cast<uint32_t>(out.Size()));

    const size_t wordBytes = out.Size() * 4;
    // The text is padded with zeros to whole words: 9 bytes take 12.
    std::vector<uint8_t> block(wordBytes + (text.size() + 3) / 4 * 4, 0);
    for (size_t i = 0; i < out.Size(); ++i)
        pb::StoreU32(block.data() + 4 * i, out.Words()[i]);
    if (!text.empty()) std::memcpy(block.data() + wordBytes, text.data(), text.size());
    return block;
}

bool ReadArrangementBlock(const uint8_t* data, size_t size, QFArrangement* out) {
    if (!data || !out) return false;
    WordReader in(data, size);
    uint32_t magic = 0, version = 0;
    if (!in.Get(&magic) || magic != qfarrange::kMagic) return false;
    if (!in.Get(&version) || version < qfarrange::kOldestVersion || version > qfarrange::kVersion)
        return false;
    const Layout layout = LayoutOf(version);

    uint32_t layoutCount = 0, containerCount = 0, radioCount = 0, selectorCount = 0, textStart = 0;
    if (!in.Get(&layoutCount) || !in.Get(&containerCount)) return false;
    if (version >= 5 && !in.Get(&radioCount)) return false;
    if (!in.Get(&selectorCount)) return false;
    if (layout.titles && !in.Get(&textStart)) return false;
    // The docked container, the selector bar's and the radio frames' records must all be there.
    if (uint64_t{containerCount} < uint64_t{1} + selectorCount + radioCount) return false;

    // Filled aside and moved to out at the end, so a refused block leaves the caller's arrangement
    // unchanged.
    QFArrangement read;
    read.selectorCount = selectorCount;
    read.radioCount = radioCount;

    // An external layout is at least key, flag and band count.
    if (layoutCount > in.Left() / 3) return false;
    read.layouts.resize(layoutCount);
    for (QFArrangeLayout& record : read.layouts) {
        uint32_t flag = 0, bands = 0;
        if (!in.GetInt(&record.key) || !in.Get(&flag) || !in.Get(&bands)) return false;
        record.headerStyle = flag != 0;
        if (!ReadBands(in, layout, false, bands, &record.bands)) return false;
    }

    if (containerCount > in.Left() / layout.recordWords) return false;
    read.containers.resize(containerCount);
    // Titles are looked up after all the records, as textStart can be checked only once their end
    // is known.
    std::vector<uint32_t> titleWords(containerCount, 0);
    for (uint32_t c = 0; c < containerCount; ++c) {
        QFArrangeContainer& record = read.containers[c];
        uint32_t style = 0, bands = 0;
        if (layout.titles && !in.Get(&titleWords[c])) return false;
        if (!in.Get(&style) || !in.Get(&bands)) return false;
        record.headerStyle = style != 0;
        record.shown = (bands & kFlagBit) != 0;
        for (int32_t& word : record.place)
            if (!in.GetInt(&word)) return false;
        if (layout.entryWord && !in.GetInt(&record.entry)) return false;
        if (!ReadBands(in, layout, true, bands & kCountMask, &record.bands)) return false;
    }

    if (layout.titles) {
        // The text area lies after the records and inside the block; each title starts inside it
        // and ends with its zero before the block ends.
        if (textStart < in.At() || uint64_t{textStart} * 4 > size) return false;
        const size_t textBegin = size_t{textStart} * 4;
        for (uint32_t c = 0; c < containerCount; ++c) {
            if (titleWords[c] == 0) continue;
            // With textStart 50 the text begins at byte 200, and title word 7 means byte 206. The
            // 64-bit sum keeps a huge title word from wrapping past the check.
            const uint64_t at = uint64_t{textBegin} + (titleWords[c] - 1);
            if (at >= size) return false;
            // The search stops at the block's end, so a title without its zero is refused.
            const void* zero = std::memchr(data + at, 0, size - static_cast<size_t>(at));
            if (!zero) return false;
            read.containers[c].title.assign(reinterpret_cast<const char*>(data + at),
                                            static_cast<const uint8_t*>(zero) - (data + at));
        }
    }
    *out = std::move(read);
    return true;
}

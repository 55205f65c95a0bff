// The long number lists of a COLLADA document (float_array, p, h, vcount) read straight from the
// file's bytes into numbers, so that neither their text nor a parsed copy of it is held while the
// rest of the document goes through the DOM. Each list taken leaves a short mark in the document
// text that the DOM parses; reading the element's text then gives the numbers back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The numbers of one list: floats for float_array, integers for the others.
struct ColladaNumberList {
    std::vector<float> floats;
    std::vector<int32_t> ints;
    bool isFloat = false;
};

class ColladaArrayStore {
public:
    // The document with its long, plainly written number lists taken out, or nothing when the
    // document is better parsed as it stands (another encoding than an ASCII-compatible one, a
    // document type declaration, a text that already holds the mark, or no list worth taking).
    // The lists' numbers stay in the store.
    // disposable: the document's bytes themselves, when their owner lets them go after the
    // reading: the whole pages of each list read are then given back at once (they read as zeros
    // afterwards), so that the text and the numbers are not held together.
    std::optional<std::string> Extract(std::string_view document, char* disposable = nullptr);
    // Writes blanks where Extract gave pages back: the document then parses as it did, number
    // lists aside (for the DOM to say why a document does not parse).
    void BlankDiscarded(char* document) const;

    // The list a mark stands for, taken out of the store; null for a text that is no mark of
    // this store. A list already taken is given again while someone still holds it.
    std::shared_ptr<ColladaNumberList> Take(std::string_view text);

    size_t Size() const { return lists_.size(); }

private:
    std::vector<std::shared_ptr<ColladaNumberList>> lists_;
    std::vector<std::weak_ptr<ColladaNumberList>> taken_;
    std::vector<std::pair<size_t, size_t>> discarded_; // offset and size in the document
};

// While it lives, element texts read on this thread are looked up in the store.
class ColladaArrayScope {
public:
    explicit ColladaArrayScope(ColladaArrayStore* store);
    ~ColladaArrayScope();
    ColladaArrayScope(const ColladaArrayScope&) = delete;
    ColladaArrayScope& operator=(const ColladaArrayScope&) = delete;

private:
    ColladaArrayStore* outer_;
};
// The store of the innermost scope on this thread, or null.
ColladaArrayStore* CurrentColladaArrays();

// Below this many bytes a list stays in the document text: taking it saves nothing.
inline constexpr size_t kColladaArrayMinText = 1024;

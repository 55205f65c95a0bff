/*
 * Keeps texts as a pointer plus an optional counted block, so that many texts can share one block
 * while others own theirs. Constructors and assignments add uses, Drop gives one back, and the
 * last Release frees the memory. A text without a block points at a literal and needs no freeing.
 */
#include "persistence/container/stored_text.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace persistence {

TextBlock* TextBlock::Adopt(BYTE* data) {
    void* header = std::malloc(sizeof(TextBlock));
    if (header == nullptr) {
        std::free(data);
        return nullptr;
    }
    // The count starts at 1, which is the caller's own use.
    return new (header) TextBlock(data);
}

void TextBlock::Release() noexcept {
    // fetch_sub returns the count before the subtraction, so 1 marks the last use.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Null for a text stored behind its header, where free does nothing and the last free releases
    // both.
    std::free(m_pData);
    this->~TextBlock();
    std::free(this);
}

StoredText::StoredText(LPCSTR text, TextBlock* block) noexcept : m_pText(text), m_pBlock(block) {
    if (m_pBlock) m_pBlock->AddRef();
}

StoredText::StoredText(const StoredText& other) noexcept : m_pText(other.m_pText), m_pBlock(other.m_pBlock) {
    if (m_pBlock) m_pBlock->AddRef();
}

StoredText::StoredText(StoredText&& other) noexcept : m_pText(other.m_pText), m_pBlock(other.m_pBlock) {
    other.m_pText = "";
    other.m_pBlock = nullptr;
}

StoredText& StoredText::operator=(const StoredText& other) noexcept {
    if (other.m_pBlock) other.m_pBlock->AddRef();
    Drop();
    m_pText = other.m_pText;
    m_pBlock = other.m_pBlock;
    return *this;
}

StoredText& StoredText::operator=(StoredText&& other) noexcept {
    if (this != &other) {
        Drop();
        m_pText = std::exchange(other.m_pText, "");
        m_pBlock = std::exchange(other.m_pBlock, nullptr);
    }
    return *this;
}

StoredText& StoredText::operator=(LPCSTR text) {
    // The text may be this one's own: copied before the old block goes.
    StoredText copy(text);
    return *this = std::move(copy);
}

int StoredText::GetLength() const {
    return static_cast<int>(std::strlen(m_pText));
}

void StoredText::Assign(LPCSTR text) {
    if (text == nullptr || text[0] == 0) return;
    const size_t length = std::strlen(text);
    // Header, text and NUL share one allocation: "abc" takes the header size plus 4 bytes.
    void* memory = std::malloc(sizeof(TextBlock) + length + 1);
    if (memory == nullptr) throw std::bad_alloc();
    m_pBlock = new (memory) TextBlock(nullptr);
    char* own = reinterpret_cast<char*>(m_pBlock + 1);
    std::memcpy(own, text, length + 1);
    m_pText = own;
}

void StoredText::Drop() noexcept {
    if (m_pBlock) m_pBlock->Release();
    m_pBlock = nullptr;
    m_pText = "";
}

bool operator==(const StoredText& a, const StoredText& b) {
    return a.m_pText == b.m_pText || std::strcmp(a.m_pText, b.m_pText) == 0;
}

bool operator==(const StoredText& a, LPCSTR b) {
    return std::strcmp(a.m_pText, b ? b : "") == 0;
}

bool operator==(const StoredText& a, const CString& b) {
    return std::strcmp(a.m_pText, b.GetString()) == 0;
}

} // namespace persistence

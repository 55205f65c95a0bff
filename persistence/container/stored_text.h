// The texts that stored tables keep (model reference names): read like a CString, in 16 bytes.
// Texts read from a container share the loader's string chunk, whose block a count of uses keeps
// alive as long as any of them; other texts own one block each, and the empty text none.
#pragma once

#include "platform/mfc/cstring.h"

#include <atomic>
#include <cstdint>

namespace persistence {

// A block of texts shared by the StoredTexts that point into it, freed with its last use.
class TextBlock {
public:
    // Takes over a block of the C heap; null when no header could be made (the data is then freed).
    static TextBlock* Adopt(BYTE* data);
    const BYTE* Data() const { return m_pData; }
    void AddRef() noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept;

    struct Releaser {
        void operator()(TextBlock* block) const { block->Release(); }
    };

private:
    friend class StoredText;
    explicit TextBlock(BYTE* data) : m_pData(data) {}
    ~TextBlock() = default;

    std::atomic<uint32_t> m_refs{1};
    BYTE* m_pData; // null when the text follows the header in the same allocation
};

class StoredText {
public:
    StoredText() = default;
    // Copies the text; null gives the empty text.
    StoredText(LPCSTR text) { Assign(text); }
    StoredText(const CString& text) { Assign(text.GetString()); }
    // Shares a text inside the block (which must hold it up to its NUL).
    StoredText(LPCSTR text, TextBlock* block) noexcept;
    StoredText(const StoredText& other) noexcept;
    StoredText(StoredText&& other) noexcept;
    StoredText& operator=(const StoredText& other) noexcept;
    StoredText& operator=(StoredText&& other) noexcept;
    StoredText& operator=(LPCSTR text);
    StoredText& operator=(const CString& text) { return *this = text.GetString(); }
    ~StoredText() { Drop(); }

    operator LPCSTR() const { return m_pText; }
    LPCSTR GetString() const { return m_pText; }
    int GetLength() const;
    BOOL IsEmpty() const { return m_pText[0] == 0; }

    // By text, never by address.
    friend bool operator==(const StoredText& a, const StoredText& b);
    friend bool operator==(const StoredText& a, LPCSTR b);
    friend bool operator==(const StoredText& a, const CString& b);

private:
    void Assign(LPCSTR text);
    void Drop() noexcept;

    LPCSTR m_pText = "";
    TextBlock* m_pBlock = nullptr;
};

} // namespace persistence

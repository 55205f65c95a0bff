// The guard of a flat entry: no exception leaves an entry of a library. Running out of memory (or
// asking a container for more than it can ever hold) becomes the entry's out-of-memory answer, any
// other exception its failure answer. What the entry owns must be held so that unwinding gives it
// back: the guard only turns the exception into a result.
#pragma once

#include "platform/base/windows_types.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

namespace platform {

// Runs body (which returns Result) for an entry whose results are not HRESULTs.
template <class Result, class Body>
Result GuardEntry(Result outOfMemory, Result failed, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        return outOfMemory;
    } catch (const std::length_error&) {
        return outOfMemory;
    } catch (...) {
        return failed;
    }
}

// Runs body (which returns an HRESULT): E_OUTOFMEMORY or E_FAIL when it throws.
template <class Body> HRESULT GuardEntry(Body&& body) noexcept {
    return GuardEntry<HRESULT>(E_OUTOFMEMORY, E_FAIL, std::forward<Body>(body));
}

// Between entries: a callee's out-of-memory answer goes on as std::bad_alloc, so that the outer
// entry answers it too instead of taking it for refused data.
inline HRESULT ThrowIfOutOfMemory(HRESULT hr) {
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
    return hr;
}

// Undoes a step when the scope is left by an exception, so that what an entry changed half-way does
// not stay: const UndoOnThrow undo([&] { list.pop_back(); });
template <class Undo> class UndoOnThrow {
public:
    explicit UndoOnThrow(Undo undo) : undo_(std::move(undo)), unwinding_(std::uncaught_exceptions()) {}
    ~UndoOnThrow() {
        if (std::uncaught_exceptions() > unwinding_) undo_();
    }
    UndoOnThrow(const UndoOnThrow&) = delete;
    UndoOnThrow& operator=(const UndoOnThrow&) = delete;

private:
    Undo undo_;
    int unwinding_;
};

} // namespace platform

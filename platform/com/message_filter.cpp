#include "platform/com/message_filter.h"

namespace {

// The filter of each thread, with the reference the thread holds. A thread that ends with a filter
// installed lets go of it.
struct ThreadFilter {
    IMessageFilter* filter = nullptr;
    ~ThreadFilter() {
        if (filter) filter->Release();
    }
};

thread_local ThreadFilter t_filter;

} // namespace

HRESULT CoRegisterMessageFilter(IMessageFilter* lpMessageFilter, IMessageFilter** lplpMessageFilter) {
    if (lpMessageFilter) lpMessageFilter->AddRef();
    IMessageFilter* previous = t_filter.filter;
    t_filter.filter = lpMessageFilter;
    if (lplpMessageFilter)
        *lplpMessageFilter = previous;
    else if (previous)
        previous->Release();
    return S_OK;
}

/*
 * Gathers what a model load loses, per thread, and says it once the load is over. Scopes nest
 * through a thread-local chain: a note made in an inner scope lands in the outermost one, whose
 * destructor hands the lines to the sink or to standard error. The sink and its context are shared
 * between threads under g_sinkLock, while the notes need no lock because only their own thread
 * reaches them.
 */
#include "engine/scene/model_loss.h"

#include "platform/testing/seams.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace {

thread_local ModelLossScope* t_scope = nullptr;

std::mutex g_sinkLock;
ModelLossSink g_sink = nullptr;
void* g_context = nullptr;
const bool g_reset = (platform::testing::RegisterReset([] {
                          const std::lock_guard<std::mutex> lock(g_sinkLock);
                          g_sink = nullptr;
                          g_context = nullptr;
                      }),
                      true);

// A file loaded again and again (a texture missing in every part) is said this many times at most.
constexpr size_t kMaxNotesPerLoad = 64;

} // namespace

void NoteModelLoss(const std::string& text) {
    ModelLossScope* scope = t_scope;
    if (!scope) return;
    while (scope->outer_)
        scope = scope->outer_;
    std::vector<std::string>& notes = scope->notes_;
    // The cap also bounds this linear search; once 64 distinct notes are held, further ones are
    // dropped.
    if (notes.size() < kMaxNotesPerLoad && std::find(notes.begin(), notes.end(), text) == notes.end())
        notes.push_back(text);
}

std::string ModelLossFolder() {
    ModelLossScope* scope = t_scope;
    if (!scope) return std::string();
    while (scope->outer_)
        scope = scope->outer_;
    const size_t last = scope->name_.find_last_of("\\/");
    if (last != std::string::npos) return scope->name_.substr(0, last);
    // A plain file name is looked for in the current folder.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string(".") : current.string();
}

ModelLossScope::ModelLossScope(const char* name) : outer_(t_scope), name_(name ? name : "") {
    t_scope = this;
}

ModelLossScope::~ModelLossScope() {
    // Unlinks first, which relies on scopes of a thread ending in the reverse order of their
    // making.
    t_scope = outer_;
    if (outer_ || notes_.empty()) return;
    // Held while the sink runs, and the mutex is not recursive, so a sink must not call
    // SetModelLossSink.
    const std::lock_guard<std::mutex> lock(g_sinkLock);
    for (const std::string& note : notes_) {
        if (g_sink) {
            try {
                const std::string line = name_.empty() ? note : name_ + ": " + note;
                g_sink(g_context, line.c_str());
            } catch (...) {
                // Out of memory for the line: the note is not said.
            }
        } else if (name_.empty()) {
            std::fprintf(stderr, "%s\n", note.c_str());
        } else {
            std::fprintf(stderr, "%s: %s\n", name_.c_str(), note.c_str());
        }
    }
}

void SetModelLossSink(ModelLossSink sink, void* context) {
    const std::lock_guard<std::mutex> lock(g_sinkLock);
    g_sink = sink;
    g_context = context;
}

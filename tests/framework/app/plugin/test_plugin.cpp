// A plug-in double: its entry answers TEST_ENTRY_ANSWER and hands out hooks 1 and 6; hook 6
// answers TEST_HOOK6_RESULT. The counters tell the tests what the manager called.
#include "framework/app/plugin_manager.h"

#include <string>

namespace {

// The index is the hook number, so the length must agree with g_hooks, with the hook count that
// ulmoEntry reports and with the bound in test_hook_calls.
int g_hookCalls[7] = {};
uintptr_t g_lastArgument = 0;
std::string g_keyWord;
uint32_t g_blockSize = 0;

unsigned char Hook1(uintptr_t argument) {
    ++g_hookCalls[1];
    g_lastArgument = argument;
    return 1;
}

unsigned char Hook6(uintptr_t argument) {
    ++g_hookCalls[6];
    g_lastArgument = argument;
    return TEST_HOOK6_RESULT;
}

UlmoHook g_hooks[7] = {nullptr, Hook1, nullptr, nullptr, nullptr, nullptr, Hook6};

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t ulmoEntry(UlmoEntryBlock* block) {
    g_blockSize = block->size;
    // Copied into a string that belongs to the module, so test_key_word can hand out a pointer
    // after the entry has returned; a null key word becomes an empty one.
    g_keyWord = block->keyWord ? block->keyWord : "";
    // A block with another version, or one that already has hooks, is answered 0 and left as it
    // came; its size and key word are recorded by then.
    if (block->version != 1 || block->hookCount != 0 || block->hooks != nullptr) return 0;
    block->hookCount = 7;
    block->hooks = g_hooks;
    return TEST_ENTRY_ANSWER;
}

extern "C" __attribute__((visibility("default"))) int test_hook_calls(int index) {
    return index >= 0 && index < 7 ? g_hookCalls[index] : -1;
}

extern "C" __attribute__((visibility("default"))) uintptr_t test_last_argument() {
    return g_lastArgument;
}

extern "C" __attribute__((visibility("default"))) const char* test_key_word() {
    return g_keyWord.c_str();
}

extern "C" __attribute__((visibility("default"))) uint32_t test_block_size() {
    return g_blockSize;
}

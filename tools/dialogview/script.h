// The scripts of dialogview: what a user does to a dialog, one step a line (or steps separated
// by ';'), '#' starting a comment.
//
//   click X Y | click #ID        a left click at a client point of the dialog, or on a control
//   dblclick X Y | dblclick #ID
//   key [ctrl+][shift+][alt+]K   Tab, Return, Escape, Space, Up, Down, Left, Right, Home, End,
//                                PageUp, PageDown, Delete, Back, F1..F12, or a letter or digit
//   type TEXT                    the rest of the line, typed
//   wait MS                      the test clock moves on (timers fire)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialogview {

struct Step {
    enum class Kind { Click, DoubleClick, Key, Type, Wait };
    Kind kind = Kind::Click;
    int x = 0, y = 0;
    int control = -1; // a control id instead of the point
    int key = 0;
    bool control_key = false, shift = false, alt = false;
    std::string text;
    uint32_t ms = 0;
};

// Scripts are at most this long; longer ones are refused.
constexpr size_t kMaxScriptBytes = 1 << 20;

// False with "line N: ..." in error for anything it cannot read.
bool ParseScript(std::string_view text, std::vector<Step>* steps, std::string* error);

} // namespace dialogview

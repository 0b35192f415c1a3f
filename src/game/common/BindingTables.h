#pragma once
// The actions a player may bind keys and gamepad buttons to, with their defaults, and the keys
// and buttons on offer. A binding is stored as the index of its key in these tables, so the
// tables only ever grow at their ends.
#include <iterator>

struct BindableAction {
    const char* name;   // the buttons' "action" and the stored keys' ending ("bindkeyuse")
    const char* label;  // on the Controls page
    const char* key;    // default keyboard key
    const char* pad;    // default gamepad button
};

inline constexpr BindableAction BINDABLE_ACTIONS[] = {
    {"forward", "Walk forward", "w", "gamepad dpup"},
    {"back", "Walk back", "s", "gamepad dpdown"},
    {"left", "Step left", "a", "gamepad dpleft"},
    {"right", "Step right", "d", "gamepad dpright"},
    {"run", "Run", "left shift", "gamepad leftstick"},
    {"crawl", "Crawl and stand", "c", "gamepad b"},
    {"use", "Use", "e", "gamepad a"},
    {"fire", "Fire", "f", "gamepad x"},
    {"special", "Fire special shell", "g", "gamepad y"},
    {"sense", "Sixth sense", "q", "gamepad leftshoulder"},
    {"map", "Map", "m", "gamepad back"},
    {"pause", "Pause", "p", "gamepad start"},
    {"trap", "Escape a trap", "space", "gamepad rightshoulder"},
};
inline constexpr int BINDABLE_ACTION_COUNT = static_cast<int>(std::size(BINDABLE_ACTIONS));

// Keyboard keys by the input's names. Not on offer: Escape (it cancels a choice and always
// pauses), the arrows (they always walk) and F3, F4, F12 (the window's own).
inline constexpr const char* BINDABLE_KEYS[] = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t",
    "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "return", "tab", "backspace", "left shift", "right shift", "left ctrl", "right ctrl",
    "left alt", "right alt", "page up", "page down", "home", "end", "insert", "delete", "capslock",
    ",", ".", "/", ";", "'", "[", "]", "-", "=", "`", "\\",
    "keypad 0", "keypad 1", "keypad 2", "keypad 3", "keypad 4", "keypad 5", "keypad 6", "keypad 7",
    "keypad 8", "keypad 9", "keypad enter", "keypad +", "keypad -", "keypad *", "keypad /", "keypad .",
    "f1", "f2", "f5", "f6", "f7", "f8", "f9", "f10", "f11",
};
inline constexpr int BINDABLE_KEY_COUNT = static_cast<int>(std::size(BINDABLE_KEYS));

struct BindablePadButton {
    const char* name;   // as the input names it
    const char* shown;  // on the Controls page and the HUD
};
inline constexpr BindablePadButton BINDABLE_PAD_BUTTONS[] = {
    {"gamepad a", "Pad A"}, {"gamepad b", "Pad B"}, {"gamepad x", "Pad X"}, {"gamepad y", "Pad Y"},
    {"gamepad back", "Pad Back"}, {"gamepad start", "Pad Start"},
    {"gamepad leftstick", "Left Stick"}, {"gamepad rightstick", "Right Stick"},
    {"gamepad leftshoulder", "Pad LB"}, {"gamepad rightshoulder", "Pad RB"},
    {"gamepad lefttrigger", "Pad LT"}, {"gamepad righttrigger", "Pad RT"},
    {"gamepad dpup", "D-pad Up"}, {"gamepad dpdown", "D-pad Down"},
    {"gamepad dpleft", "D-pad Left"}, {"gamepad dpright", "D-pad Right"},
};
inline constexpr int BINDABLE_PAD_COUNT = static_cast<int>(std::size(BINDABLE_PAD_BUTTONS));

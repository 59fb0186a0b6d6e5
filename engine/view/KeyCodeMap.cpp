/*
 * Maps a GLFW key number to the engine's key code in two steps. Keys in a contiguous run (letters,
 * digits, keypad digits, F1 to F12) are turned into a code by their distance from the run's first
 * key. Every other key is looked up in a table that is built on first use. A key found in neither
 * place gives KEY_NONE, so callers can test for that single value.
 */
#include "engine/view/KeyCodeMap.h"

#include <GLFW/glfw3.h>

#include <unordered_map>

namespace engine {

namespace {

using K = EventKeyboard::KeyCode;

// Steps an enum value forward through its integer value; for example, offset(K::KEY_A, 2) is the
// code two places after KEY_A. The result is right only while the engine's codes for a run are
// declared consecutively and in the same order as GLFW's keys.
K offset(K first, int distance) { return static_cast<K>(static_cast<int>(first) + distance); }

// A function-local static, so it is built once on the first call, even when threads race, and
// shared after that. The map is not one-to-one: keypad decimal and keypad equal give the main
// period and equal codes, and both super keys give KEY_HYPER, so a listener cannot tell these keys
// apart.
const std::unordered_map<int, K>& namedKeys() {
    static const std::unordered_map<int, K> keys = {
        {GLFW_KEY_SPACE, K::KEY_SPACE},
        {GLFW_KEY_APOSTROPHE, K::KEY_APOSTROPHE},
        {GLFW_KEY_COMMA, K::KEY_COMMA},
        {GLFW_KEY_MINUS, K::KEY_MINUS},
        {GLFW_KEY_PERIOD, K::KEY_PERIOD},
        {GLFW_KEY_SLASH, K::KEY_SLASH},
        {GLFW_KEY_SEMICOLON, K::KEY_SEMICOLON},
        {GLFW_KEY_EQUAL, K::KEY_EQUAL},
        {GLFW_KEY_LEFT_BRACKET, K::KEY_LEFT_BRACKET},
        {GLFW_KEY_BACKSLASH, K::KEY_BACK_SLASH},
        {GLFW_KEY_RIGHT_BRACKET, K::KEY_RIGHT_BRACKET},
        {GLFW_KEY_GRAVE_ACCENT, K::KEY_GRAVE},
        {GLFW_KEY_ESCAPE, K::KEY_ESCAPE},
        {GLFW_KEY_ENTER, K::KEY_ENTER},
        {GLFW_KEY_TAB, K::KEY_TAB},
        {GLFW_KEY_BACKSPACE, K::KEY_BACKSPACE},
        {GLFW_KEY_INSERT, K::KEY_INSERT},
        {GLFW_KEY_DELETE, K::KEY_DELETE},
        {GLFW_KEY_RIGHT, K::KEY_RIGHT_ARROW},
        {GLFW_KEY_LEFT, K::KEY_LEFT_ARROW},
        {GLFW_KEY_DOWN, K::KEY_DOWN_ARROW},
        {GLFW_KEY_UP, K::KEY_UP_ARROW},
        {GLFW_KEY_PAGE_UP, K::KEY_PG_UP},
        {GLFW_KEY_PAGE_DOWN, K::KEY_PG_DOWN},
        {GLFW_KEY_HOME, K::KEY_HOME},
        {GLFW_KEY_END, K::KEY_END},
        {GLFW_KEY_CAPS_LOCK, K::KEY_CAPS_LOCK},
        {GLFW_KEY_SCROLL_LOCK, K::KEY_SCROLL_LOCK},
        {GLFW_KEY_NUM_LOCK, K::KEY_NUM_LOCK},
        {GLFW_KEY_PRINT_SCREEN, K::KEY_PRINT},
        {GLFW_KEY_PAUSE, K::KEY_PAUSE},
        {GLFW_KEY_KP_DECIMAL, K::KEY_PERIOD},
        {GLFW_KEY_KP_DIVIDE, K::KEY_KP_DIVIDE},
        {GLFW_KEY_KP_MULTIPLY, K::KEY_KP_MULTIPLY},
        {GLFW_KEY_KP_SUBTRACT, K::KEY_KP_MINUS},
        {GLFW_KEY_KP_ADD, K::KEY_KP_PLUS},
        {GLFW_KEY_KP_ENTER, K::KEY_KP_ENTER},
        {GLFW_KEY_KP_EQUAL, K::KEY_EQUAL},
        {GLFW_KEY_LEFT_SHIFT, K::KEY_LEFT_SHIFT},
        {GLFW_KEY_LEFT_CONTROL, K::KEY_LEFT_CTRL},
        {GLFW_KEY_LEFT_ALT, K::KEY_LEFT_ALT},
        {GLFW_KEY_LEFT_SUPER, K::KEY_HYPER},
        {GLFW_KEY_RIGHT_SHIFT, K::KEY_RIGHT_SHIFT},
        {GLFW_KEY_RIGHT_CONTROL, K::KEY_RIGHT_CTRL},
        {GLFW_KEY_RIGHT_ALT, K::KEY_RIGHT_ALT},
        {GLFW_KEY_RIGHT_SUPER, K::KEY_HYPER},
        {GLFW_KEY_MENU, K::KEY_MENU},
    };
    return keys;
}

}  // namespace

EventKeyboard::KeyCode keyCodeFromGLFW(int key) {
    // The ranges are tried before the table. For example, GLFW_KEY_C is two past GLFW_KEY_A, so it
    // becomes offset(KEY_A, 2). The keypad digits reuse the main digit codes, so keypad 7 and 7
    // are the same key to the engine.
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return offset(K::KEY_A, key - GLFW_KEY_A);
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return offset(K::KEY_0, key - GLFW_KEY_0);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return offset(K::KEY_0, key - GLFW_KEY_KP_0);
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return offset(K::KEY_F1, key - GLFW_KEY_F1);
    // Two lookups on the same map: a key that no range and no entry covers falls through to
    // KEY_NONE.
    auto it = namedKeys().find(key);
    return it == namedKeys().end() ? K::KEY_NONE : it->second;
}

}  // namespace engine

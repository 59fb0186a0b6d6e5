#pragma once
// The engine's key code of a GLFW key.
#include "engine/events/Event.h"

namespace engine {

/// KEY_NONE for a key the engine has no code for. Letters give the
/// lower-case codes (KEY_A...), the keypad's digits the digit codes; the
/// Escape key is the engine's back key and the context-menu key its menu key.
EventKeyboard::KeyCode keyCodeFromGLFW(int glfwKey);

}  // namespace engine

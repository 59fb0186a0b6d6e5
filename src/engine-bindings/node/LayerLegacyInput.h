#pragma once
// The legacy input API of layers, emulated on the engine's event listeners.
// A layer keeps its input state in a dictionary hung on it as its user
// object ("touchEnabled", "touchMode", "swallowTouches", "priority",
// "keyboardEnabled", "accelerometerEnabled" and the installed listeners);
// input reaches the script engine as legacy Touch, Touches, Keypad and
// Accelerometer script events.
namespace engine {

class Layer;

/// Switches the layer's touch input: stores the flag, removes the installed
/// touch listener and, when enabled, installs a new one of the stored mode,
/// swallowing and priority. Nothing for a null layer.
void installLayerTouchListener(Layer* layer, bool enabled);

}  // namespace engine

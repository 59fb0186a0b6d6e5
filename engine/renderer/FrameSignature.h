#pragma once
// What a frame shows, written down as bytes, so that the director can tell
// whether the frame it is about to draw would look the same as the one on
// the screen, and then leave the screen as it is.
//
// Each queued command adds what decides its pixels (RenderCommand::describe):
// triangles their vertices, indices, texture, program and uniform values,
// blending, transform and order. A command that cannot say what it draws
// (a custom command that was not described, a program that reads the clock)
// makes the signature unknown, and an unknown signature matches nothing: its
// frame is always drawn. New node classes need nothing of their own: what
// they queue describes itself.
//
// Changes that no command carries (a texture's pixels, a render target's
// content, GL used directly by a script) are counted by markPictureChanged:
// a frame is drawn whenever the count moved since the frame on the screen
// was drawn.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class FrameSignature {
public:
    /// Starts a new, known and empty signature.
    void clear() {
        _bytes.clear();
        _known = true;
    }
    void add(const void* bytes, size_t size) {
        if (!_known || size == 0) return;
        const auto* first = static_cast<const unsigned char*>(bytes);
        _bytes.insert(_bytes.end(), first, first + size);
    }
    template <class T>
    void addValue(const T& value) {
        static_assert(std::is_trivially_copyable<T>::value, "only plain values describe a frame");
        add(&value, sizeof value);
    }
    /// Something in the frame draws what no bytes describe.
    void markUnknown() {
        _known = false;
        _bytes.clear();
    }
    bool isKnown() const { return _known; }
    /// Whether both are known and hold the same bytes.
    bool matches(const FrameSignature& other) const { return _known && other._known && _bytes == other._bytes; }
    void swap(FrameSignature& other) {
        _bytes.swap(other._bytes);
        std::swap(_known, other._known);
    }
    size_t size() const { return _bytes.size(); }
    /// The bytes written so far (for a signature nested in a command's description).
    const unsigned char* data() const { return _bytes.data(); }

private:
    std::vector<unsigned char> _bytes;
    bool _known = true;
};

/// Notes that the picture may have changed outside the frame's commands:
/// texture pixels or parameters, a render target drawn into, GL used
/// directly. Any thread.
void markPictureChanged();
/// How many such changes there were so far.
uint64_t pictureChangeCount();

}  // namespace engine

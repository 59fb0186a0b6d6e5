#pragma once
// The statistics a director shows in the window's lower-left corner while
// they are on (Director::setDisplayStats): the vertices and the GL draw calls
// of the last frame drawn, and the frame rate with the time a frame's work
// took, in three lines of white text on a dark band:
//
//   GL verts:   1234
//   GL calls:     12
//   60.0 / 0.002
//
// The text is refreshed twice a second (so the picture changes then, and
// the frames that show it are drawn), not every frame.
#include <chrono>

#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

namespace engine {

class Label;
class LayerColor;
class Renderer;

class DisplayStats : public Node {
public:
    static DisplayStats* create();
    bool init() override;

    /// A frame of the loop starts; `dt` is the time since the previous one.
    void frameStarted(float dt);
    /// The frame's work is done; when it was drawn, its counts.
    void frameEnded(bool drawn, unsigned int drawCalls, unsigned int vertices);
    /// Queues the statistics with their lower-left corner at `origin` (world points).
    void drawAt(Renderer* renderer, const Vec2& origin);

    /// The text shown now.
    const std::string& getText() const;

private:
    void refreshText();

    Label* _label = nullptr;         // a child
    LayerColor* _backing = nullptr;  // a child
    unsigned int _drawCalls = 0;
    unsigned int _vertices = 0;
    float _elapsed = 0.0f;  // since the text was refreshed
    unsigned int _frames = 0;
    double _workSeconds = 0.0;
    bool _textKnown = false;
    std::chrono::steady_clock::time_point _frameStart;
};

}  // namespace engine

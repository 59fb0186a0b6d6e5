/*
 * Keeps a statistics overlay: a dark LayerColor band behind a monospace Label, both children
 * raised to the top global z order. The loop calls frameStarted and then frameEnded for each
 * frame; they sum elapsed time, frames and work seconds, and refreshText turns those sums into the
 * text each half second, then resets them. drawAt queues the node under an identity transform, so
 * its origin is in world points.
 */
#include "engine/scene/DisplayStats.h"

#include <cfloat>
#include <cstdio>

#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

namespace engine {

namespace {

constexpr float kRefreshInterval = 0.5f;
constexpr float kFontSize = 12.0f;
constexpr float kPadding = 3.0f;
// Above every node of the scene: the statistics draw last.
constexpr float kOnTop = FLT_MAX;

}  // namespace

DisplayStats* DisplayStats::create() {
    auto* stats = new DisplayStats();
    stats->init();
    stats->autorelease();
    return stats;
}

bool DisplayStats::init() {
    if (!Node::init()) return false;
    _backing = LayerColor::create(Color4B(0, 0, 0, 160), 0, 0);
    _backing->setGlobalZOrder(kOnTop);
    addChild(_backing);
    _label = Label::createWithSystemFont("", "monospace", kFontSize);
    if (_label) {
        _label->setGlobalZOrder(kOnTop);
        _label->setAnchorPoint(Vec2(0, 0));
        _label->setPosition(kPadding, kPadding);
        addChild(_label);
    }
    refreshText();
    return true;
}

void DisplayStats::frameStarted(float dt) {
    _frameStart = std::chrono::steady_clock::now();
    _elapsed += dt;
    ++_frames;
    if (_elapsed >= kRefreshInterval || !_textKnown) refreshText();
}

void DisplayStats::frameEnded(bool drawn, unsigned int drawCalls, unsigned int vertices) {
    // Work time counts for every frame; a frame not drawn keeps the previous draw-call and vertex
    // counts.
    _workSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - _frameStart).count();
    if (!drawn) return;
    _drawCalls = drawCalls;
    _vertices = vertices;
}

void DisplayStats::refreshText() {
    // Averages over the window since the last refresh: 30 frames in 0.5 s give 60.0 fps.
    const float fps = _elapsed > 0 ? static_cast<float>(_frames) / _elapsed : 0.0f;
    const double perFrame = _frames > 0 ? _workSeconds / _frames : 0.0;
    char text[128];
    std::snprintf(text, sizeof text, "GL verts:%7u\nGL calls:%7u\n%.1f / %.3f", _vertices, _drawCalls,
                  static_cast<double>(fps), perFrame);
    _elapsed = 0;
    _frames = 0;
    _workSeconds = 0;
    _textKnown = true;
    if (!_label) return;
    // Sets the string only when it differs; the band then grows by the padding on each side, so 90
    // x 42 text gives a 96 x 48 band.
    if (_label->getString() != text) _label->setString(text);
    const Size& size = _label->getContentSize();
    _backing->changeWidthAndHeight(size.width + 2 * kPadding, size.height + 2 * kPadding);
}

const std::string& DisplayStats::getText() const {
    static const std::string none;
    return _label ? _label->getString() : none;
}

void DisplayStats::drawAt(Renderer* renderer, const Vec2& origin) {
    if (!renderer) return;
    setPosition(origin);
    visit(renderer, Mat4::IDENTITY, 0);
}

}  // namespace engine

/*
 * A letter draws a copy of its character's quads, moved into its own space, with the fill
 * rectangle as its content and its anchor at the centre. show() and showNothing() invalidate the
 * batch, so the next draw() rebuilds the vertices.
 */
#include "engine/scene/LabelLetter.h"

namespace engine {

LabelLetter* LabelLetter::create() {
    auto* letter = new LabelLetter();
    if (!letter->init()) {
        delete letter;
        return nullptr;
    }
    letter->autorelease();
    return letter;
}

void LabelLetter::show(const std::vector<LabelQuad>& quads, const Rect& fill, const BlendFunc& blend) {
    // The label's blend function is taken only on first placement, so one set on the letter later
    // survives re-layout.
    if (!_placed) setBlendFunc(blend);
    _quads = quads;
    for (LabelQuad& q : _quads) {
        q.destination.origin -= fill.origin;
        q.baseline -= fill.origin.y;
    }
    setContentSize(fill.size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    const Vec2 home(fill.getMidX(), fill.getMidY());
    if (!_placed) setPosition(home);
    else if (home != _home) setPosition(getPosition() + (home - _home));
    _home = home;
    _placed = true;
    _batch.invalidate();
    markSceneChanged();
}

void LabelLetter::showNothing() {
    _quads.clear();
    _batch.invalidate();
    markSceneChanged();
}

void LabelLetter::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_quads.empty()) return;
    if (!_glProgramState) {
        GLProgramState* state = labelProgramState();
        if (!state) return;
        setGLProgramState(state);
    }
    _batch.draw(renderer, this, _quads, _displayedColor, _displayedOpacity, _globalZOrder, _glProgramState,
                getBlendFunc(), transform, flags);
}

}  // namespace engine

#pragma once
// One character of a label as a sprite of its own (Label::getLetter): it
// draws the character's rectangles (fill, and outline, shadow and glow when
// the label has them) around its anchor, tinted with its displayed colour
// and opacity, which include the label's. The label stops drawing the
// character while the letter exists, so that the letter moves, turns,
// scales, tints or hides that character alone.
#include <vector>

#include "engine/scene/LabelQuadBatch.h"
#include "engine/scene/Sprite.h"

namespace engine {

class LabelLetter : public Sprite {
public:
    static LabelLetter* create();

    /// What the letter draws, in the label's space, and the rectangle of the
    /// character's fill there, which becomes the letter's content; the
    /// label's blend function is the letter's until it is given one. The
    /// letter moves by as much as that rectangle moved since it was last
    /// placed, so that a position the script gave it keeps its offset.
    void show(const std::vector<LabelQuad>& quads, const Rect& fill, const BlendFunc& blend);
    /// The character no longer draws anything (its index left the text).
    void showNothing();
    bool showsSomething() const { return !_quads.empty(); }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    LabelLetter() = default;

    std::vector<LabelQuad> _quads;  // in the letter's space
    Vec2 _home;                     // the fill's centre in the label when last placed
    bool _placed = false;
    LabelQuadBatch _batch;
};

}  // namespace engine
